#pragma once
// What the update chain's tests share: signed packages made with the build's
// development key, a scratch installation with stand-in programs, a tree
// snapshot, the update log read from a mark, and programs run to their end
// while their message boxes are read and answered.
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HelperDataDir.h"
#include "SetupManifest.h"
#include "TestFolder.h"
#include "TreeSnapshot.h"
#include "UpdateSignature.h"
#include "ZipFixture.h"

namespace UpdateTest
{
using TFiles = std::vector<std::pair<std::string, std::string>>;

using SetupTest::ReadBytes;
using SetupTest::Snapshot;

inline const std::string& DevKey()
{
    static const std::string s_key = ReadBytes(UPDATE_DEV_KEY);
    return s_key;
}

inline std::string StandInBytes() { return ReadBytes(std::wstring(UPDATE_HELPER_DIR) + L"\\update_chain_standin.exe"); }

// The items of a package of these files, its manifest signed with the key.
inline std::vector<SetupTest::TItem> SignedItems(const TFiles& files, const std::string& strVersion,
                                                 const std::string& strKey = DevKey())
{
    const std::string manifest = SetupTest::ManifestOf(files, strVersion);
    std::string sig;
    UpdateSignature::Sign(strKey, manifest, sig);
    std::vector<SetupTest::TItem> items = {{kManifestName, manifest}, {kSignatureName, sig}, {"velmora_files/", ""}};
    for (const auto& f : files)
        items.push_back({"velmora_files/" + f.first, f.second});
    return items;
}

// The update log of today from a mark on.
class CLogMark
{
public:
    CLogMark()
    {
        CreateDirectoryW(HelperPaths::DataDir().c_str(), nullptr);
        CreateDirectoryW((HelperPaths::DataDir() + L"log").c_str(), nullptr);
        SYSTEMTIME st;
        GetLocalTime(&st);
        wchar_t sz[32];
        _snwprintf(sz, 31, L"%04d-%02d-%02d", st.wYear, st.wMonth, st.wDay);
        sz[31] = 0;
        m_strFile = HelperPaths::DataDir() + L"log\\" + sz + L"_update_log.txt";
        m_nMark = ReadBytes(m_strFile).size();
    }
    std::wstring Since() const
    {
        const std::string bytes = ReadBytes(m_strFile);
        size_t from = m_nMark < bytes.size() ? m_nMark : bytes.size();
        if (from == 0 && bytes.size() >= 2)
            from = 2;  // the byte-order mark
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + from), (bytes.size() - from) / 2);
    }
    const std::wstring& File() const { return m_strFile; }

private:
    std::wstring m_strFile;
    size_t m_nMark = 0;
};

struct TRun
{
    DWORD dwExit = STILL_ACTIVE;
    std::vector<std::wstring> vecBoxes;  // the texts of the message boxes, each answered with OK
    bool bAnyWindow = false;             // a visible top-level window of the program appeared
};

inline BOOL CALLBACK LongestStatic(HWND hwnd, LPARAM lParam)
{
    wchar_t szClass[32] = {};
    GetClassNameW(hwnd, szClass, 32);
    if (lstrcmpiW(szClass, L"Static") == 0)
    {
        wchar_t sz[1024] = {};
        GetWindowTextW(hwnd, sz, 1024);
        std::wstring& best = *reinterpret_cast<std::wstring*>(lParam);
        if (wcslen(sz) > best.size())
            best = sz;
    }
    return TRUE;
}

struct TBoxSearch
{
    DWORD dwPid;
    HWND hBox;
    bool bAny;
};

inline BOOL CALLBACK FindBox(HWND hwnd, LPARAM lParam)
{
    TBoxSearch& s = *reinterpret_cast<TBoxSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t szClass[32] = {};
    GetClassNameW(hwnd, szClass, 32);
    if (pid != s.dwPid || !IsWindowVisible(hwnd))
        return TRUE;
    s.bAny = true;
    if (wcscmp(szClass, L"#32770") == 0)
    {
        s.hBox = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Runs a program to its end (at most a minute and a half), reading and
// answering every message box it shows.
inline TRun RunToEnd(const std::wstring& strExe, const std::wstring& strArgs)
{
    TRun run;
    std::wstring command = L"\"" + strExe + L"\" " + strArgs;
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return run;
    std::vector<HWND> answered;
    const ULONGLONG tEnd = GetTickCount64() + 90000;
    while (WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT && GetTickCount64() < tEnd)
    {
        TBoxSearch search = {pi.dwProcessId, nullptr, false};
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        run.bAnyWindow = run.bAnyWindow || search.bAny;
        if (!search.hBox)
            continue;
        if (std::find(answered.begin(), answered.end(), search.hBox) == answered.end())
        {
            std::wstring text;
            EnumChildWindows(search.hBox, LongestStatic, reinterpret_cast<LPARAM>(&text));
            run.vecBoxes.push_back(text);
            answered.push_back(search.hBox);
        }
        PostMessageW(search.hBox, WM_COMMAND, IDOK, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(pi.hProcess, 99);
    GetExitCodeProcess(pi.hProcess, &run.dwExit);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return run;
}

// The lines the stand-ins wrote: the program's name, "|", its command line.
inline std::vector<std::string> StartedLines(const std::wstring& strFile, DWORD dwWaitMs = 0)
{
    // A started program writes its line a moment after it was started.
    const ULONGLONG tEnd = GetTickCount64() + dwWaitMs;
    std::string bytes;
    do
    {
        bytes = ReadBytes(strFile);
        if (!bytes.empty())
            break;
        Sleep(50);
    } while (GetTickCount64() < tEnd);
    std::vector<std::string> lines;
    for (size_t pos = 0, end; pos < bytes.size(); pos = end + 1)
    {
        end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(pos, end - pos));
    }
    return lines;
}
}  // namespace UpdateTest
