// The UI thread's longest time without serving messages, seen from outside
// Velmora.exe: a watcher thread sends a null message to the main window every
// 10 ms and times each answer. Measured over the start to the login panel and
// the login to the main panel on the demo world, then on the demo world with a
// company of 100,000 people: its first download, and the login again from its
// cache file. The company is described to the simulated platform by its size,
// so that its 26-MiB listing is not what the program waits for.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "LoginDriver.h"

namespace {

const DWORD kWaitMs = 120000;

ULONGLONG FileTimeNow()
{
    FILETIME ft = {};
    GetSystemTimeAsFileTime(&ft);
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Where the program writes its start and login steps, in ms since its creation.
std::wstring StepFilePath()
{
    wchar_t szDir[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szDir);
    return std::wstring(szDir) + L"velmora_stall_steps.txt";
}

// Times the main window's answers from the moment it exists; the longest
// answer of the running phase is kept.
class CStallWatcher
{
public:
    explicit CStallWatcher(const PROCESS_INFORMATION& pi) : m_dwPid(pi.dwProcessId)
    {
        FILETIME ftCreate = {}, ftExit = {}, ftKernel = {}, ftUser = {};
        if (GetProcessTimes(pi.hProcess, &ftCreate, &ftExit, &ftKernel, &ftUser))
            m_ullCreated = (static_cast<ULONGLONG>(ftCreate.dwHighDateTime) << 32) | ftCreate.dwLowDateTime;
        m_hThread = CreateThread(nullptr, 0, &CStallWatcher::Run, this, 0, nullptr);
    }
    ~CStallWatcher()
    {
        m_bStop = true;
        WaitForSingleObject(m_hThread, 30000);
        CloseHandle(m_hThread);
    }
    // Starts a phase: the longest answer from now on.
    void Phase() { m_dMaxUs = 0; }
    double MaxMs() const { return m_dMaxUs / 1000.0; }
    // When the longest answer was asked for, in ms since the program's creation (the steps' clock).
    double MaxAtMs() const { return m_dMaxAtMs; }

private:
    static DWORD WINAPI Run(LPVOID p)
    {
        static_cast<CStallWatcher*>(p)->Loop();
        return 0;
    }
    void Loop()
    {
        HWND hMain = nullptr;
        while (!m_bStop && !hMain)
        {
            LoginDriver::TFindWindow find = {m_dwPid, 0, L"CMainFrameWnd", nullptr, true};
            EnumWindows(LoginDriver::FindWindowOf, reinterpret_cast<LPARAM>(&find));
            hMain = find.hFound;
            if (!hMain)
                Sleep(2);
        }
        double dNext = BenchNowMs();
        while (!m_bStop && IsWindow(hMain))
        {
            const double t0 = BenchNowMs();
            const ULONGLONG ullAsked = FileTimeNow();
            DWORD_PTR r = 0;
            if (!SendMessageTimeoutW(hMain, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &r))
                break;
            const double dUs = (BenchNowMs() - t0) * 1000.0;
            if (dUs > m_dMaxUs)
            {
                m_dMaxUs = dUs;
                m_dMaxAtMs = ullAsked > m_ullCreated ? static_cast<double>(ullAsked - m_ullCreated) / 10000.0 : 0;
            }
            dNext += 10;
            const double dNow = BenchNowMs();
            if (dNext > dNow)
                Sleep(static_cast<DWORD>(dNext - dNow));
            else
                dNext = dNow;
        }
    }
    DWORD m_dwPid;
    ULONGLONG m_ullCreated = 0;
    HANDLE m_hThread;
    std::atomic<bool> m_bStop{false};
    std::atomic<double> m_dMaxUs{0};
    std::atomic<double> m_dMaxAtMs{0};
};

// The program's steps about a moment: the last one before it and the first
// after it, with their times, or empty.
std::string StepsAbout(double dAtMs, double dLongMs)
{
    std::ifstream in(StepFilePath().c_str());
    std::string strLine, strBefore, strAfter;
    double dBefore = -1, dAfter = -1;
    while (std::getline(in, strLine))
    {
        const size_t nTab = strLine.find('\t');
        if (nTab == std::string::npos)
            continue;
        const double dMs = atof(strLine.c_str());
        const size_t nTab2 = strLine.find('\t', nTab + 1);
        const std::string strStep = strLine.substr(nTab + 1, nTab2 == std::string::npos ? nTab2 : nTab2 - nTab - 1);
        if (dMs <= dAtMs)
        {
            dBefore = dMs;
            strBefore = strStep;
        }
        else if (dAfter < 0)
        {
            dAfter = dMs;
            strAfter = strStep;
        }
    }
    if (dBefore < 0 && dAfter < 0)
        return std::string();
    char sz[512];
    snprintf(sz, sizeof sz, " [from %.0f ms to %.0f ms after the start; last step before: %s at %.0f, next: %s at %.0f]",
             dAtMs, dAtMs + dLongMs, dBefore < 0 ? "none" : strBefore.c_str(), dBefore,
             dAfter < 0 ? "none" : strAfter.c_str(), dAfter);
    return sz;
}

// What a program that showed no login panel did instead: ended with a code,
// or the top-level windows it shows.
struct TWindowsOf
{
    DWORD dwPid;
    std::string strList;
};

BOOL CALLBACK ListWindowOf(HWND hWnd, LPARAM lp)
{
    TWindowsOf* p = reinterpret_cast<TWindowsOf*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid != p->dwPid)
        return TRUE;
    wchar_t szClass[64] = {}, szText[128] = {};
    GetClassNameW(hWnd, szClass, 64);
    DWORD_PTR r = 0;
    SendMessageTimeoutW(hWnd, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(szText), SMTO_ABORTIFHUNG, 2000, &r);
    char sz[512];
    snprintf(sz, sizeof sz, "%s%ls \"%ls\"%s", p->strList.empty() ? "" : ", ", szClass, szText,
             IsWindowVisible(hWnd) ? "" : " (hidden)");
    p->strList += sz;
    return TRUE;
}

std::string DescribeProgram(const PROCESS_INFORMATION& pi)
{
    DWORD dwCode = 0;
    char sz[64];
    if (GetExitCodeProcess(pi.hProcess, &dwCode) && dwCode != STILL_ACTIVE)
    {
        snprintf(sz, sizeof sz, "it ended with code %lu", static_cast<unsigned long>(dwCode));
        return sz;
    }
    TWindowsOf windows = {pi.dwProcessId, std::string()};
    EnumWindows(ListWindowOf, reinterpret_cast<LPARAM>(&windows));
    return "it still runs; its windows: " + (windows.strList.empty() ? std::string("none") : windows.strList);
}

// The organisation cache file under the data folder, or empty.
std::wstring FindArchFile(const std::wstring& dir, int nDepth = 0)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::wstring found;
    do
    {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            if (nDepth < 3)
                found = FindArchFile(dir + name + L"\\", nDepth + 1);
        }
        else if (name == L"archtecture.data")
            found = dir + name;
    } while (found.empty() && FindNextFileW(h, &fd));
    FindClose(h);
    return found;
}

// A copy of the demo world beside it (its relative paths hold) with the company added.
std::wstring WriteLargeWorld()
{
    const std::wstring strDemo = BenchProgramPath(L"platform.json");
    HANDLE h = CreateFileW(strDemo.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::string text(GetFileSize(h, nullptr), '\0');
    DWORD dw = 0;
    const BOOL bRead = ReadFile(h, &text[0], static_cast<DWORD>(text.size()), &dw, nullptr);
    CloseHandle(h);
    const size_t at = text.find("\"organisation\"");
    const size_t brace = at == std::string::npos ? at : text.find('{', at);
    if (!bRead || brace == std::string::npos)
        return std::wstring();
    text.insert(brace + 1, "\"generated\": {\"departments\": 5000, \"people\": 100000, "
                           "\"domain\": \"im.demo.velmora.com\", \"firstDepartment\": 1000, \"parent\": 1}, ");
    const std::wstring strLarge = BenchProgramPath(L"platform-stall-bench.json");
    h = CreateFileW(strLarge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::wstring();
    const BOOL bWritten = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &dw, nullptr);
    CloseHandle(h);
    return bWritten ? strLarge : std::wstring();
}

void DeleteArchFiles()
{
    for (std::wstring f = FindArchFile(LoginDriver::DataDir()); !f.empty(); f = FindArchFile(LoginDriver::DataDir()))
        if (!DeleteFileW(f.c_str()))
            break;
}

bool WaitLoggedIn(double dMs)
{
    const double t0 = BenchNowMs();
    while (BenchNowMs() - t0 < dMs)
    {
        if (LoginDriver::ReadIni(L"UserNum", L"Num0") == L"demo1")
            return true;
        Sleep(10);
    }
    return false;
}

struct TRun
{
    double dStartMs;  // longest answer from the main window's creation to the login panel shown and settled
    double dLoginMs;  // from BtnLogin until the phase's end
    std::string strStartAt, strLoginAt;  // the steps about each longest answer
    std::string strFailed;
};

// One start, one login; the login phase ends dLoginSettleMs after the main
// panel shows, or, with bWaitArchFile, that long after the organisation cache
// file is written.
bool OneRun(const std::wstring& strExe, double dLoginSettleMs, TRun& r, const char*& pszFailed,
            bool bWaitArchFile = false)
{
    LoginDriver::ClearAccounts();
    DeleteFileW(StepFilePath().c_str());
    PROCESS_INFORMATION pi = {};
    if (!LoginDriver::StartProgram(strExe, pi))
    {
        pszFailed = "the program did not start";
        return false;
    }
    CStallWatcher watcher(pi);
    HWND hMain = LoginDriver::WaitWindow(pi.dwProcessId, 0, L"CMainFrameWnd", kWaitMs);
    if (!hMain)
    {
        pszFailed = "no login panel";
        r.strFailed = DescribeProgram(pi);
        LoginDriver::EndProgram(pi, nullptr);
        return false;
    }
    Sleep(1000);
    r.dStartMs = watcher.MaxMs();
    r.strStartAt = StepsAbout(watcher.MaxAtMs(), r.dStartMs);
    if (!LoginDriver::FillLoginForm(hMain, L"demo1", L"Demo-123"))
    {
        pszFailed = "the login form took no text";
        LoginDriver::EndProgram(pi, hMain);
        return false;
    }
    watcher.Phase();
    LoginDriver::ClickAt(hMain, LoginDriver::kLoginButton.x, LoginDriver::kLoginButton.y, 0);
    bool bOk = WaitLoggedIn(kWaitMs);
    const double tLogin = BenchNowMs();
    while (bOk && bWaitArchFile && FindArchFile(LoginDriver::DataDir()).empty())
    {
        if (BenchNowMs() - tLogin > kWaitMs)
        {
            pszFailed = "no organisation cache file";
            bOk = false;
        }
        Sleep(50);
    }
    Sleep(static_cast<DWORD>(dLoginSettleMs));
    r.dLoginMs = watcher.MaxMs();
    r.strLoginAt = StepsAbout(watcher.MaxAtMs(), r.dLoginMs);
    LoginDriver::EndProgram(pi, hMain);
    if (!bOk && !*pszFailed)
        pszFailed = "no main panel";
    return bOk;
}

}  // namespace

int main()
{
    LoginDriver::CDemoStartScope demo;
    SetEnvironmentVariableW(L"VELMORA_START_STEPS", StepFilePath().c_str());
    // The demo world's runs start without the cache file a run of the large world left.
    DeleteArchFiles();
    const std::wstring strExe = BenchProgramPath(L"Velmora.exe");
    const char* pszFailed = "";
    TRun worst = {};
    for (int i = 0; i < 3; ++i)
    {
        TRun r = {};
        if (!OneRun(strExe, 3000, r, pszFailed))
        {
            printf("ui stall, demo world: run %d failed: %s (%s)\n", i + 1, pszFailed, r.strFailed.c_str());
            return 1;
        }
        if (r.dStartMs > worst.dStartMs)
        {
            worst.dStartMs = r.dStartMs;
            worst.strStartAt = r.strStartAt;
        }
        if (r.dLoginMs > worst.dLoginMs)
        {
            worst.dLoginMs = r.dLoginMs;
            worst.strLoginAt = r.strLoginAt;
        }
    }
    printf("longest UI-thread stall, start to the login panel (demo world, 3 starts): %.0f ms (aim 100)%s\n",
           worst.dStartMs, worst.strStartAt.c_str());
    printf("longest UI-thread stall, login to the main panel and 3 s after (demo world): %.0f ms (aim 100)%s\n",
           worst.dLoginMs, worst.strLoginAt.c_str());

    const std::wstring strWorld = WriteLargeWorld();
    if (strWorld.empty())
    {
        printf("ui stall, 100,000 people: the world could not be written\n");
        return 1;
    }
    SetEnvironmentVariableW(L"ZQVSIM_WORLD", strWorld.c_str());
    DeleteArchFiles();
    TRun first = {}, cached = {};
    bool bOk = OneRun(strExe, 3000, first, pszFailed, true);
    WIN32_FILE_ATTRIBUTE_DATA fa = {};
    const std::wstring strArch = FindArchFile(LoginDriver::DataDir());
    const bool bSized = !strArch.empty() && GetFileAttributesExW(strArch.c_str(), GetFileExInfoStandard, &fa);
    if (bOk)
        printf("longest UI-thread stall, login to the main panel with 100,000 people downloaded for the first time, "
               "to 3 s after their cache file is written: %.0f ms (aim 100; the file %.1f MB)%s\n",
               first.dLoginMs, bSized ? static_cast<double>(fa.nFileSizeLow) / 1e6 : 0.0, first.strLoginAt.c_str());
    bOk = bOk && OneRun(strExe, 8000, cached, pszFailed);
    if (bOk)
        printf("longest UI-thread stall, login to the main panel and 8 s after, the 100,000 people from their cache "
               "file: %.0f ms (aim 100)%s; start to the login panel %.0f ms\n",
               cached.dLoginMs, cached.strLoginAt.c_str(), cached.dStartMs);
    SetEnvironmentVariableW(L"ZQVSIM_WORLD", nullptr);
    DeleteFileW(strWorld.c_str());
    if (!bOk)
    {
        printf("ui stall, 100,000 people: %s (%s)\n", pszFailed, first.strFailed.empty() ? cached.strFailed.c_str() : first.strFailed.c_str());
        return 1;
    }
    return 0;
}
