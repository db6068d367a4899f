#pragma once
// Files that only the current Windows user may open: a crash report holds
// whatever the process had on its stacks. Built once, before a crash, from
// fixed buffers, so the crash path needs no heap.
#include <windows.h>

class CUserOnlyFileSecurity
{
public:
    // The current user's SID, in a protected DACL that grants that user alone.
    bool Build()
    {
        m_ok = false;
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return false;
        DWORD got = 0;
        BOOL haveUser = GetTokenInformation(token, TokenUser, m_user, sizeof m_user, &got);
        CloseHandle(token);
        if (!haveUser)
            return false;
        PSID sid = reinterpret_cast<TOKEN_USER*>(m_user)->User.Sid;
        PACL acl = reinterpret_cast<PACL>(m_acl);
        if (!IsValidSid(sid) || !InitializeAcl(acl, sizeof m_acl, ACL_REVISION) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
            !InitializeSecurityDescriptor(&m_sd, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&m_sd, TRUE, acl, FALSE) ||
            !SetSecurityDescriptorControl(&m_sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            return false;
        m_sa.nLength = sizeof m_sa;
        m_sa.lpSecurityDescriptor = &m_sd;
        m_sa.bInheritHandle = FALSE;
        m_ok = true;
        return true;
    }
    bool IsBuilt() const { return m_ok; }
    PSID UserSid() const { return m_ok ? reinterpret_cast<const TOKEN_USER*>(m_user)->User.Sid : nullptr; }

    // CreateFileW with the private descriptor. A file that existed before
    // keeps its own descriptor on opening, so it is given the private one.
    HANDLE Create(const wchar_t* path, DWORD access, DWORD share, DWORD disposition) const
    {
        if (!m_ok || !path)
            return INVALID_HANDLE_VALUE;
        HANDLE h = CreateFileW(path, access | WRITE_DAC, share, const_cast<SECURITY_ATTRIBUTES*>(&m_sa), disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return h;
        if (GetLastError() == ERROR_ALREADY_EXISTS &&
            !SetKernelObjectSecurity(h, DACL_SECURITY_INFORMATION, const_cast<SECURITY_DESCRIPTOR*>(&m_sd))) {
            CloseHandle(h);
            return INVALID_HANDLE_VALUE;
        }
        return h;
    }

    // Copies a file into a private one, replacing what is at the target.
    bool Copy(const wchar_t* from, const wchar_t* to) const
    {
        HANDLE in = CreateFileW(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (in == INVALID_HANDLE_VALUE)
            return false;
        HANDLE out = Create(to, GENERIC_WRITE, 0, CREATE_ALWAYS);
        bool ok = out != INVALID_HANDLE_VALUE;
        char buf[16 * 1024];
        DWORD got = 0, put = 0;
        while (ok) {
            if (!ReadFile(in, buf, sizeof buf, &got, nullptr))
                ok = false;
            else if (!got)
                break;
            else
                ok = WriteFile(out, buf, got, &put, nullptr) && put == got;
        }
        CloseHandle(in);
        if (out != INVALID_HANDLE_VALUE)
            CloseHandle(out);
        if (!ok)
            DeleteFileW(to);
        return ok;
    }

private:
    BYTE m_user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    BYTE m_acl[sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE] = {};
    SECURITY_DESCRIPTOR m_sd = {};
    SECURITY_ATTRIBUTES m_sa = {};
    bool m_ok = false;
};
