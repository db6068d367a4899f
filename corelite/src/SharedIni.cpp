#include "SharedIni.h"

#include <sddl.h>

#include <cwchar>
#include <string>
#include <vector>

namespace
{
// Long enough for any edit of a settings file; a holder that died frees it
// at once (abandoned), so this only bounds a hung one.
const DWORD kLockWaitMs = 10000;

// One name per file, whatever the case or form of the path it is given.
std::wstring MutexName(const wchar_t* pszFile)
{
    wchar_t szFull[MAX_PATH * 2] = {0};
    DWORD n = GetFullPathNameW(pszFile, MAX_PATH * 2, szFull, nullptr);
    std::wstring strPath = n && n < MAX_PATH * 2 ? szFull : pszFile;
    CharUpperBuffW(&strPath[0], static_cast<DWORD>(strPath.size()));
    unsigned long long ullHash = 14695981039346656037ull;
    for (wchar_t ch : strPath)
        ullHash = (ullHash ^ static_cast<unsigned>(ch)) * 1099511628211ull;
    wchar_t szName[64];
    swprintf(szName, 64, L"VelmoraIni-%016llx", ullHash);
    return szName;
}

// Elevated setup programs and the user's own processes share the mutex: every
// one may wait on it and release it, none may change it.
HANDLE OpenMutexFor(const wchar_t* pszFile)
{
    const std::wstring strName = MutexName(pszFile);
    const std::wstring strGlobal = L"Global\\" + strName;
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, FALSE};
    PSECURITY_DESCRIPTOR pSd = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100001;;;WD)",
                                                             SDDL_REVISION_1, &pSd, nullptr))
        sa.lpSecurityDescriptor = pSd;
    HANDLE h = CreateMutexW(&sa, FALSE, strGlobal.c_str());
    if (!h && GetLastError() == ERROR_ACCESS_DENIED)
        h = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, strGlobal.c_str());
    // A system without the global namespace still serialises one session.
    if (!h)
        h = CreateMutexW(&sa, FALSE, strName.c_str());
    if (pSd)
        LocalFree(pSd);
    return h;
}

bool CreateEmpty(const wchar_t* pszPath)
{
    HANDLE hFile = CreateFileW(pszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    const BYTE abyBom[2] = {0xFF, 0xFE};
    DWORD dwWritten = 0;
    bool bOk = WriteFile(hFile, abyBom, sizeof(abyBom), &dwWritten, nullptr) && dwWritten == sizeof(abyBom);
    CloseHandle(hFile);
    return bOk;
}

// A reader that has the old file open at that moment (without delete
// sharing, as the profile functions open it) makes the replacement fail on
// Windows for as long as its read lasts. Readers that follow one another
// leave short gaps, fewer still on a busy machine: the tries go on for a
// time, not a count (200 tries, about a second, once lost a write there).
bool Replace(const wchar_t* pszFrom, const wchar_t* pszTo)
{
    const DWORD dwStart = GetTickCount();
    for (int nTry = 0;; ++nTry)
    {
        if (MoveFileExW(pszFrom, pszTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        DWORD dwError = GetLastError();
        if ((dwError != ERROR_ACCESS_DENIED && dwError != ERROR_SHARING_VIOLATION) ||
            GetTickCount() - dwStart >= kLockWaitMs)
            return false;
        Sleep(nTry < 10 ? 0 : 5);
    }
}

// A fresh name each time: the profile functions cache files by name.
std::wstring CopyName(const wchar_t* pszFile)
{
    static LONG s_nSeq = 0;
    wchar_t szSuffix[48];
    swprintf(szSuffix, 48, L".%lu.%ld.new", GetCurrentProcessId(), InterlockedIncrement(&s_nSeq));
    return std::wstring(pszFile) + szSuffix;
}

bool HasPath(const wchar_t* pszFile) { return pszFile && *pszFile; }

bool SectionIsEmpty(const wchar_t* pszFile, const wchar_t* pszSection)
{
    wchar_t szProbe[8] = {0};
    return GetPrivateProfileSectionW(pszSection, szProbe, 8, pszFile) == 0;
}

// True when the key reads as exactly this value; a missing key never does.
bool HoldsValue(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue)
{
    if (!HasPath(pszFile))
        return false;
    const size_t nLen = wcslen(pszValue);
    // One character more than the value: a longer one reads cut and differs.
    std::vector<wchar_t> buf(nLen + 2, 0);
    const wchar_t* pszMissing = nLen ? L"" : L"\x01";
    CSharedIni::ReadText(pszFile, pszSection, pszKey, pszMissing, buf.data(), static_cast<DWORD>(buf.size()));
    return wcscmp(buf.data(), pszValue) == 0;
}

struct TOneKey
{
    const wchar_t* pszSection;
    const wchar_t* pszKey;
    const wchar_t* pszValue;
};
}

CSharedIni::CLock::CLock(const wchar_t* pszFile) : m_hMutex(nullptr), m_bOwned(false)
{
    if (!HasPath(pszFile))
        return;
    m_hMutex = OpenMutexFor(pszFile);
    if (m_hMutex)
    {
        // An abandoned mutex is owned all the same; the file it guarded is
        // whole, since it is only ever replaced whole.
        DWORD dwWait = WaitForSingleObject(m_hMutex, kLockWaitMs);
        m_bOwned = dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED;
    }
}

CSharedIni::CLock::~CLock()
{
    if (m_bOwned)
        ReleaseMutex(m_hMutex);
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

bool CSharedIni::Edit(const wchar_t* pszFile, PFN_EDIT pfnEdit, void* pContext)
{
    if (!HasPath(pszFile) || !pfnEdit)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    CLock lock(pszFile);
    const std::wstring strCopy = CopyName(pszFile);
    bool bOk;
    if (GetFileAttributesW(pszFile) != INVALID_FILE_ATTRIBUTES)
        bOk = CopyFileW(pszFile, strCopy.c_str(), FALSE) != FALSE;
    else
        bOk = GetLastError() == ERROR_FILE_NOT_FOUND && CreateEmpty(strCopy.c_str());
    if (bOk)
        bOk = pfnEdit(strCopy.c_str(), pContext);
    if (bOk)
    {
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, strCopy.c_str());
        bOk = Replace(strCopy.c_str(), pszFile);
    }
    if (bOk)
        return true;
    const DWORD dwError = GetLastError();
    DeleteFileW(strCopy.c_str());
    SetLastError(dwError ? dwError : ERROR_CANCELLED);
    return false;
}

bool CSharedIni::Write(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                       const wchar_t* pszValue)
{
    if (!pszSection)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A login writes a dozen keys that already hold their values, and each
    // replacement of the file costs 10 to 30 ms: a key that reads the same
    // stays as it is.
    if (pszKey && pszValue && HoldsValue(pszFile, pszSection, pszKey, pszValue))
        return true;
    TOneKey key = {pszSection, pszKey, pszValue};
    return Edit(
        pszFile,
        [](const wchar_t* pszCopy, void* p) {
            const TOneKey* pKey = static_cast<const TOneKey*>(p);
            return WritePrivateProfileStringW(pKey->pszSection, pKey->pszKey, pKey->pszValue, pszCopy) != FALSE;
        },
        &key);
}

DWORD CSharedIni::ReadText(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                           const wchar_t* pszDefault, wchar_t* pszOut, DWORD cchOut)
{
    if (!pszOut || !cchOut)
        return 0;
    const wchar_t* pszDef = pszDefault ? pszDefault : L"";
    DWORD n = GetPrivateProfileStringW(pszSection, pszKey, pszDef, pszOut, cchOut, pszFile);
    if (!HasPath(pszFile) || !pszSection || !pszKey || wcscmp(pszOut, pszDef) != 0 ||
        !SectionIsEmpty(pszFile, pszSection))
        return n;
    CLock lock(pszFile);
    return GetPrivateProfileStringW(pszSection, pszKey, pszDef, pszOut, cchOut, pszFile);
}

UINT CSharedIni::ReadInt(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, int nDefault)
{
    UINT uValue = GetPrivateProfileIntW(pszSection, pszKey, nDefault, pszFile);
    if (!HasPath(pszFile) || !pszSection || !pszKey || uValue != static_cast<UINT>(nDefault) ||
        !SectionIsEmpty(pszFile, pszSection))
        return uValue;
    CLock lock(pszFile);
    return GetPrivateProfileIntW(pszSection, pszKey, nDefault, pszFile);
}
