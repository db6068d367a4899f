/*
 * Gives the tests a folder of their own, filled-in rows and queries, raw file access and a second
 * process that writes rows. Paths are handled as UTF-8 strings and converted to wide text just
 * before a Windows call. CScratchDir owns the folder and closes the library's files before
 * removing it; CWriterProcess owns the child and its pipe and ends the child when destroyed.
 * Declare the folder before the objects that use files in it, so that it is destroyed after them.
 */
#pragma once
// What the library's tests share: a scratch folder of their own, rows built
// field by field, file bytes.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "Bussiness.h"
#include "ChatRecordRows.h"
#include "TestFolder.h"

namespace pellarctest {

// The length of -1 makes the first call count the terminator too: "ab" gives n = 3 and a string of
// 2, and the second call writes its terminator over the string's own. An empty text gives 1 and a
// failure 0; both return an empty string without a second call.
inline std::string WideToUtf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

inline std::wstring Utf8ToWide(const std::string& s)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], n);
    return w;
}

inline void RemoveTree(const std::wstring& dir) { VelmoraTest::RemoveFolderTree(dir); }

// A folder of the test's own under the temporary folder, removed at the end.
class CScratchDir
{
public:
    // The tag "refer" in process 1234 gives the folder pellarc_refer_1234. Two objects with the
    // same tag must not live at once in a process, since the second would delete the first one's
    // files. The tag may have up to 43 characters, which with a ten-digit process id just fits the
    // 64 of the buffer.
    explicit CScratchDir(const wchar_t* tag)
    {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        wchar_t name[64];
        swprintf(name, 64, L"pellarc_%ls_%lu\\", tag, GetCurrentProcessId());
        m_dir = std::wstring(tmp) + name;
        // A run that was killed may have left a folder of this name behind, and its files would
        // spoil the new test.
        RemoveTree(m_dir);
        CreateDirectoryW(m_dir.c_str(), nullptr);
    }
    ~CScratchDir()
    {
        // Windows may refuse to delete files that are still open, so the handles go first. This
        // releases every file of the library, not just those in this folder.
        GetBussinessPtr()->ReleaseHandle();
        RemoveTree(m_dir);
    }
    const std::wstring& Dir() const { return m_dir; }
    // The folder name already ends in a backslash, so the file name is simply appended.
    std::string Path(const char* file) const { return WideToUtf8(m_dir) + file; }

private:
    std::wstring m_dir;
};

// Fills the rest of the field with zeros, so no old bytes remain. A text as long as the field or
// longer is cut and has no terminator: "abcdef" in a field of 4 leaves "abcd". Readers of such a
// field must stop at its width, as Text does.
inline void SetText(char* field, size_t width, const std::string& text)
{
    memset(field, 0, width);
    memcpy(field, text.data(), text.size() < width ? text.size() : width);
}

// A row as this program writes it: body with copies of sender, target and text.
inline _CHAT_RECORD MakeRow(const std::string& account, const std::string& target, const std::string& time,
                            const std::string& text, const std::string& sender = "")
{
    _CHAT_RECORD r;
    memset(&r, 0, sizeof(r));
    SetText(r.achAccount, sizeof(r.achAccount), account);
    SetText(r.achSender, sizeof(r.achSender), sender);
    SetText(r.achTime, sizeof(r.achTime), time);
    SetText(r.achText, sizeof(r.achText), text);
    SetText(r.achTarget, sizeof(r.achTarget), target);
    SetText(r.achVersion, sizeof(r.achVersion), "5.0.0");
    unsigned char* body = r.abyBody;
    // Non-zero filler for the start of the body: byte 0 is 1, byte 37 is 260 cut to 4, and none of
    // the 60 comes out as 0. Bytes 60 to 67 stay zero.
    for (int i = 0; i < 60; ++i)
        body[i] = static_cast<unsigned char>(i * 7 + 1);
    // The copies sit at fixed offsets: sender at 68 to 131, target at 132 to 195, text at 992 to
    // 2015. The body must therefore hold at least 2016 bytes, and longer texts are cut to these
    // widths.
    SetText(reinterpret_cast<char*>(body + 68), 64, sender);
    SetText(reinterpret_cast<char*>(body + 132), 64, target);
    SetText(reinterpret_cast<char*>(body + 992), 1024, text);
    return r;
}

// Asks for kind 2 from the first row with a very high count, so a test gets its rows in one
// lookup. A text search needs nSearchKind set to 1 and achSearchText filled in afterwards.
inline _QUERY_RECORD MakeQuery(const std::string& account, const std::string& target, int start = 0,
                               int count = 1000000)
{
    _QUERY_RECORD q;
    memset(&q, 0, sizeof(q));
    q.nStart = start;
    q.nCount = count;
    q.nSearchKind = 2;
    SetText(q.achAccount, sizeof(q.achAccount), account);
    SetText(q.achTarget, sizeof(q.achTarget), target);
    return q;
}

inline std::string Text(const _CHAT_RECORD& r)
{
    return std::string(r.achText, strnlen(r.achText, sizeof(r.achText)));
}

// Shares reading and writing, so it also works on a file that another handle is writing. A file
// that cannot be opened gives the same empty result as an empty one; a test that needs the
// difference must check for it.
inline std::vector<char> ReadBytes(const std::string& path)
{
    std::vector<char> bytes;
    HANDLE h = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(h, nullptr), got = 0;
    bytes.resize(size);
    if (size)
        ReadFile(h, bytes.data(), size, &got, nullptr);
    bytes.resize(got);
    CloseHandle(h);
    return bytes;
}

// Replaces the whole file and opens it without sharing, so it returns false while any other handle
// is open. An empty vector skips the write and still succeeds, as 0 bytes were wanted and 0 were
// put.
inline bool WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    HANDLE h = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    const BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(h);
    return ok && put == bytes.size();
}

inline bool FileExists(const std::string& path)
{
    return GetFileAttributesW(Utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The writer program beside the tests, with its output on a pipe.
class CWriterProcess
{
public:
    CWriterProcess(const std::string& path, const char* tag, int count, int commitDelayMs = 0, int batch = 1)
    {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
        HANDLE hWrite = nullptr;
        CreatePipe(&m_hRead, &hWrite, &sa, 0);
        // Both pipe ends were created inheritable, but the child needs just the writing one.
        SetHandleInformation(m_hRead, HANDLE_FLAG_INHERIT, 0);
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring cmd = exe;
        cmd = cmd.substr(0, cmd.find_last_of(L'\\') + 1) + L"pellarc_writer.exe";
        cmd = L"\"" + cmd + L"\" \"" + Utf8ToWide(path) + L"\" " + Utf8ToWide(tag) + L" " + std::to_wstring(count);
        // The writer reads its arguments by position, so a batch size needs a delay before it: a
        // batch of 5 without delay adds "0 5", a delay of 200 alone adds "200".
        if (commitDelayMs > 0 || batch > 1)
            cmd += L" " + std::to_wstring(commitDelayMs);
        if (batch > 1)
            cmd += L" " + std::to_wstring(batch);
        STARTUPINFOW si = {sizeof(si)};
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = hWrite;
        si.hStdError = hWrite;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may change the command line in place, so it gets the string's own
        // writable buffer.
        m_bStarted = CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
        // The parent must give up its copy of the writing end, or ReadLine would wait forever
        // after the child has ended.
        CloseHandle(hWrite);
        if (m_bStarted)
        {
            CloseHandle(pi.hThread);
            m_hProcess = pi.hProcess;
        }
    }
    ~CWriterProcess()
    {
        if (m_hProcess)
        {
            TerminateProcess(m_hProcess, 9);
            // Termination is not immediate. Waiting lets the child's file handles close before the
            // scratch folder is removed.
            WaitForSingleObject(m_hProcess, 10000);
            CloseHandle(m_hProcess);
        }
        CloseHandle(m_hRead);
    }
    bool Started() const { return m_bStarted != FALSE; }
    // The next whole line of output; false at its end.
    bool ReadLine(std::string* pLine)
    {
        // A read can end in the middle of a line: after "ok 1\nok" the caller gets "ok 1", and
        // "ok" waits in the buffer for the next read. A last piece without a newline is not
        // returned, and a carriage return before the newline stays in the line.
        for (;;)
        {
            const size_t nl = m_buffer.find('\n');
            if (nl != std::string::npos)
            {
                *pLine = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return true;
            }
            char chunk[256];
            DWORD got = 0;
            if (!ReadFile(m_hRead, chunk, sizeof(chunk), &got, nullptr) || got == 0)
                return false;
            m_buffer.append(chunk, got);
        }
    }
    // Keeps the process handle open, so Wait and the destructor can still use it.
    void Kill()
    {
        TerminateProcess(m_hProcess, 9);
        WaitForSingleObject(m_hProcess, 10000);
    }
    // Returns the exit code, which is 9 after Kill. If the writer is still running after two
    // minutes, the result is 259, the Windows code for a process still active.
    DWORD Wait()
    {
        WaitForSingleObject(m_hProcess, 120000);
        DWORD code = 0;
        GetExitCodeProcess(m_hProcess, &code);
        return code;
    }

private:
    HANDLE m_hRead = nullptr;
    HANDLE m_hProcess = nullptr;
    BOOL m_bStarted = FALSE;
    std::string m_buffer;
};

}  // namespace pellarctest
