// The UI thread's longest time without serving messages, seen from outside
// Velmora.exe: a watcher thread sends a null message to the main window every
// 10 ms and times each answer. Measured over the start to the login panel and
// the login to the main panel on the demo world, then on the demo world with a
// company of 100,000 people: its first download, and the login again from its
// cache file, and a search of it typed into the main panel's search box. The
// company is described to the simulated platform by its size, so that its
// 26-MiB listing is not what the program waits for. Then, in this process on
// the product's own windows, watched the same way: the history window of a
// chat of 100,000 stored records opened to its first page drawn, and the copy
// of a full chat display pasted into a chat input.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "ChatBenchKit.h"
#include "ChatRecordBenchKit.h"
#include "LoginDriver.h"
#include "RichEditUI.h"
#include "app/StartSteps.h"
#include "chat/RichEditUINotify.h"
#include "chathistory/ChatRecordDlg.h"
#include "chathistory/ChatRecordPageModel.h"
#include "chatrecord/P2PChatRecord.h"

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

// Times the answers of the program's main window from the moment it exists,
// or of a window of this process's UI thread; the longest answer of the
// running phase is kept.
class CStallWatcher
{
public:
    CStallWatcher(DWORD dwPid, HANDLE hProcess, HWND hWatched = nullptr) : m_dwPid(dwPid), m_hWatched(hWatched)
    {
        FILETIME ftCreate = {}, ftExit = {}, ftKernel = {}, ftUser = {};
        if (GetProcessTimes(hProcess, &ftCreate, &ftExit, &ftKernel, &ftUser))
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
        HWND hMain = m_hWatched;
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
    HWND m_hWatched;
    ULONGLONG m_ullCreated = 0;
    HANDLE m_hThread;
    std::atomic<bool> m_bStop{false};
    std::atomic<double> m_dMaxUs{0};
    std::atomic<double> m_dMaxAtMs{0};
};

// The program's steps about a moment: the last one before it, the first
// after it and those within it, with their times, or empty.
std::string StepsAbout(double dAtMs, double dLongMs)
{
    std::ifstream in(StepFilePath().c_str());
    std::string strLine, strBefore, strAfter, strWithin;
    double dBefore = -1, dAfter = -1;
    int nWithin = 0;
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
        if (dMs > dAtMs && dMs <= dAtMs + dLongMs && ++nWithin <= 12)
        {
            char szStep[160];
            snprintf(szStep, sizeof szStep, "%s%s at %.0f", strWithin.empty() ? "" : ", ", strStep.c_str(), dMs);
            strWithin += szStep;
        }
    }
    if (dBefore < 0 && dAfter < 0)
        return std::string();
    char sz[512];
    snprintf(sz, sizeof sz, " [from %.0f ms to %.0f ms after the start; last step before: %s at %.0f, next: %s at %.0f",
             dAtMs, dAtMs + dLongMs, dBefore < 0 ? "none" : strBefore.c_str(), dBefore,
             dAfter < 0 ? "none" : strAfter.c_str(), dAfter);
    std::string strAbout = sz;
    if (nWithin > 0)
        strAbout += "; within it: " + strWithin + (nWithin > 12 ? ", ..." : "");
    return strAbout + "]";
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
    double dSearchMs;  // from the first key of the organisation's search to its rows shown and settled
    std::string strStartAt, strLoginAt, strSearchAt;  // the steps about each longest answer
    std::string strFailed;
};

// Whether the program wrote a step of that name.
bool StepWritten(const char* pszStep)
{
    std::ifstream in(StepFilePath().c_str());
    std::string strLine;
    while (std::getline(in, strLine))
        if (strLine.find(std::string("\t") + pszStep + "\t") != std::string::npos)
            return true;
    return false;
}

// The main panel fills the right 265 pixels of the main window's client area
// under the title bar (35); its tabs, 66 wide, stand 80 under the title bar,
// the organisation's third; the bar 20 above its foot, 40 high, holds the
// search box 24 high, 24 in and 8 down.
const int kPanelWidth = 265;
POINT OrgTab(HWND hMain)
{
    RECT rc = {};
    GetClientRect(hMain, &rc);
    return {rc.right - kPanelWidth + 2 * 66 + 33, 35 + 80 + 20};
}
POINT SearchBox(HWND hMain)
{
    RECT rc = {};
    GetClientRect(hMain, &rc);
    return {rc.right - kPanelWidth + 24 + 60, rc.bottom - 20 - 40 + 8 + 12};
}

// The organisation tab, then a name typed into the search box and Enter, as a
// user types; the phase ends 2 s after the page says it shows the rows.
bool SearchOrganisation(HWND hMain, CStallWatcher& watcher, TRun& r, const char*& pszFailed)
{
    const POINT tab = OrgTab(hMain);
    LoginDriver::ClickAt(hMain, tab.x, tab.y, 0);
    // The page loads the organisation when first shown, and takes no search before it is in.
    for (const double t0 = BenchNowMs(); !StepWritten("org: shown"); Sleep(50))
        if (BenchNowMs() - t0 > kWaitMs)
        {
            pszFailed = "the organisation was never shown";
            return false;
        }
    Sleep(2000);
    watcher.Phase();
    const POINT box = SearchBox(hMain);
    if (!LoginDriver::TypeAt(hMain, box, L"zhang"))
    {
        pszFailed = "the search box took no text";
        r.strFailed = LoginDriver::TypeAtWhy();
        return false;
    }
    LoginDriver::TEditAt at = {box, nullptr};
    ClientToScreen(hMain, &at.pt);
    EnumChildWindows(hMain, LoginDriver::FindEditFieldAt, reinterpret_cast<LPARAM>(&at));
    if (!at.hEdit)
    {
        pszFailed = "the search box closed before Enter";
        return false;
    }
    PostMessageW(at.hEdit, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(at.hEdit, WM_KEYUP, VK_RETURN, 0xC0000001);
    const double t0 = BenchNowMs();
    while (!StepWritten("organisation search: rows shown"))
    {
        if (StepWritten("organisation search: no match") || StepWritten("organisation search: not ready") ||
            BenchNowMs() - t0 > kWaitMs)
        {
            pszFailed = "the search showed no rows";
            return false;
        }
        Sleep(20);
    }
    Sleep(2000);
    r.dSearchMs = watcher.MaxMs();
    r.strSearchAt = StepsAbout(watcher.MaxAtMs(), r.dSearchMs);
    return true;
}

// One start, one login; the login phase ends dLoginSettleMs after the main
// panel shows, or, with bWaitArchFile, that long after the organisation cache
// file is written; with bSearch the organisation is searched after it.
bool OneRun(const std::wstring& strExe, double dLoginSettleMs, TRun& r, const char*& pszFailed,
            bool bWaitArchFile = false, bool bSearch = false)
{
    LoginDriver::ClearAccounts();
    DeleteFileW(StepFilePath().c_str());
    PROCESS_INFORMATION pi = {};
    if (!LoginDriver::StartProgram(strExe, pi))
    {
        pszFailed = "the program did not start";
        return false;
    }
    CStallWatcher watcher(pi.dwProcessId, pi.hProcess);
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
    if (bOk && bSearch)
        bOk = SearchOrganisation(hMain, watcher, r, pszFailed);
    LoginDriver::EndProgram(pi, hMain);
    if (!bOk && !*pszFailed)
        pszFailed = "no main panel";
    return bOk;
}

// A window of this thread for the watcher to time: its answers wait for
// whatever the thread does between two looks at its messages.
HWND ProbeWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"UiStallProbe";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
}

void PumpFor(DWORD dwMs)
{
    const double t0 = BenchNowMs();
    while (BenchNowMs() - t0 < dwMs)
    {
        Pump();
        Sleep(1);
    }
}

// A phase starts on a thread that has answered what the watcher asked
// while the set-up held it.
void StartPhase(CStallWatcher& watcher)
{
    PumpFor(200);
    watcher.Phase();
}

// Messages handled for a while after a phase's work, the phase's longest
// answer then read with the steps about it.
void EndPhase(CStallWatcher& watcher, DWORD dwSettleMs, double& dMs, std::string& strAt)
{
    PumpFor(dwSettleMs);
    dMs = watcher.MaxMs();
    strAt = StepsAbout(watcher.MaxAtMs(), dMs);
}

// The history of 100,000 records opened and a full display's copy pasted, on
// this thread's windows.
int InProcessStalls()
{
    DeleteFileW(StepFilePath().c_str());
    CRecordBenchRun run(L"ui_stall_bench");
    if (!run.Start("ui_stall_bench"))
        return 1;
    if (!Seed(run.ChatDb(), "peer@x", 0, 100000, "needle"))
    {
        printf("ui stall, chat history: the records could not be written\n");
        return 1;
    }
    // The history opens from the chat's pane, whose store was made with the pane.
    CP2PChatRecord paneStore(L"peer@x", 0, 1);
    const HWND hProbe = ProbeWindow();
    CStallWatcher watcher(GetCurrentProcessId(), GetCurrentProcess(), hProbe);
    double dMs = 0;
    std::string strAt;

    StartPhase(watcher);
    MarkStartStep(L"history window asked");
    CChatRecordDlg* p = CChatRecordDlg::OpenFor(L"peer@x", 1, new CP2PChatRecord(L"peer@x", 0, 1), nullptr);
    if (!p)
    {
        printf("ui stall, chat history: the window did not open\n");
        return 1;
    }
    MarkStartStep(L"history window made");
    p->SetChatTitle(L"Peer");
    ::RedrawWindow(p->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    MarkStartStep(L"history first page drawn");
    EndPhase(watcher, 2000, dMs, strAt);
    const int nRecords = p->GetPageModel()->GetRecordCount();
    printf("longest UI-thread stall, the history window of a chat of 100,000 records opened to its first page drawn "
           "and 2 s after: %.0f ms (aim 100; %d records counted)%s\n",
           dMs, nRecords, strAt.c_str());
    CChatRecordDlgMgr::Instance().CloseAll();
    Pump();

    CChatDlg* pFrom = OpenFullDisplay(L"stall-from@demo.velmora");
    CChatDialogContainer& c = CChatDialogContainer::Instance();
    c.CreateChat(L"stall-to@demo.velmora");
    CChatDlg* pTo = c.FindChatDlg(L"stall-to@demo.velmora");
    if (!pFrom || !pTo)
    {
        printf("ui stall, paste: the chat windows did not open\n");
        return 1;
    }
    pFrom->GetDisplay()->SetSelAll();
    pFrom->GetDisplayNotify()->CopySelection();
    pTo->SetCurrentEdit(pTo->GetInput());
    pTo->GetInput()->SetText(L"");
    StartPhase(watcher);
    MarkStartStep(L"paste asked");
    pTo->PasteToInput();
    MarkStartStep(L"paste done");
    EndPhase(watcher, 2000, dMs, strAt);
    printf("longest UI-thread stall, the copy of a full display (%ld characters) pasted into a chat input and 2 s "
           "after: %.0f ms (aim 100; the input holds %ld)%s\n",
           pFrom->GetDisplay()->GetTextLength(), dMs, pTo->GetInput()->GetTextLength(), strAt.c_str());
    c.CloseAllChat();
    Pump();
    DestroyWindow(hProbe);
    return 0;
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
    bOk = bOk && OneRun(strExe, 8000, cached, pszFailed, false, true);
    if (bOk)
    {
        printf("longest UI-thread stall, login to the main panel and 8 s after, the 100,000 people from their cache "
               "file: %.0f ms (aim 100)%s; start to the login panel %.0f ms\n",
               cached.dLoginMs, cached.strLoginAt.c_str(), cached.dStartMs);
        printf("longest UI-thread stall, a search of the 100,000 people typed into the main panel's search box, to "
               "its rows shown and 2 s after: %.0f ms (aim 100)%s\n",
               cached.dSearchMs, cached.strSearchAt.c_str());
    }
    SetEnvironmentVariableW(L"ZQVSIM_WORLD", nullptr);
    DeleteFileW(strWorld.c_str());
    if (!bOk)
    {
        printf("ui stall, 100,000 people: %s (%s)\n", pszFailed, first.strFailed.empty() ? cached.strFailed.c_str() : first.strFailed.c_str());
        return 1;
    }
    return InProcessStalls();
}
