// The UI thread's longest time without serving messages, seen from outside
// Velmora.exe: a watcher thread sends a null message to the main window every
// 10 ms and times each answer. Measured over the start to the login panel and
// the login to the main panel on the demo world, one line per situation.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "LoginDriver.h"

namespace {

const DWORD kWaitMs = 120000;

// Times the main window's answers from the moment it exists; the longest
// answer of the running phase is kept.
class CStallWatcher
{
public:
    explicit CStallWatcher(DWORD dwPid) : m_dwPid(dwPid)
    {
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
            DWORD_PTR r = 0;
            if (!SendMessageTimeoutW(hMain, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &r))
                break;
            const double dUs = (BenchNowMs() - t0) * 1000.0;
            if (dUs > m_dMaxUs)
                m_dMaxUs = dUs;
            dNext += 10;
            const double dNow = BenchNowMs();
            if (dNext > dNow)
                Sleep(static_cast<DWORD>(dNext - dNow));
            else
                dNext = dNow;
        }
    }
    DWORD m_dwPid;
    HANDLE m_hThread;
    std::atomic<bool> m_bStop{false};
    std::atomic<double> m_dMaxUs{0};
};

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
};

// One start, one login; the login phase ends dLoginSettleMs after the main panel shows.
bool OneRun(const std::wstring& strExe, double dLoginSettleMs, TRun& r, const char*& pszFailed)
{
    LoginDriver::ClearAccounts();
    PROCESS_INFORMATION pi = {};
    if (!LoginDriver::StartProgram(strExe, pi))
    {
        pszFailed = "the program did not start";
        return false;
    }
    CStallWatcher watcher(pi.dwProcessId);
    HWND hMain = LoginDriver::WaitWindow(pi.dwProcessId, 0, L"CMainFrameWnd", kWaitMs);
    if (!hMain)
    {
        pszFailed = "no login panel";
        LoginDriver::EndProgram(pi, nullptr);
        return false;
    }
    Sleep(1000);
    r.dStartMs = watcher.MaxMs();
    if (!LoginDriver::FillLoginForm(hMain, L"demo1", L"Demo-123"))
    {
        pszFailed = "the login form took no text";
        LoginDriver::EndProgram(pi, hMain);
        return false;
    }
    watcher.Phase();
    LoginDriver::ClickAt(hMain, LoginDriver::kLoginButton.x, LoginDriver::kLoginButton.y, 0);
    const bool bOk = WaitLoggedIn(kWaitMs);
    Sleep(static_cast<DWORD>(dLoginSettleMs));
    r.dLoginMs = watcher.MaxMs();
    LoginDriver::EndProgram(pi, hMain);
    if (!bOk)
        pszFailed = "no main panel";
    return bOk;
}

}  // namespace

int main()
{
    LoginDriver::CDemoStartScope demo;
    const std::wstring strExe = BenchProgramPath(L"Velmora.exe");
    const char* pszFailed = "";
    double dStart = 0, dLogin = 0;
    for (int i = 0; i < 3; ++i)
    {
        TRun r = {};
        if (!OneRun(strExe, 3000, r, pszFailed))
        {
            printf("ui stall, demo world: run %d failed: %s\n", i + 1, pszFailed);
            return 1;
        }
        dStart = std::max(dStart, r.dStartMs);
        dLogin = std::max(dLogin, r.dLoginMs);
    }
    printf("longest UI-thread stall, start to the login panel (demo world, 3 starts): %.0f ms (aim 100)\n", dStart);
    printf("longest UI-thread stall, login to the main panel and 3 s after (demo world): %.0f ms (aim 100)\n", dLogin);
    return 0;
}
