// Ten starts of Velmora.exe on the demo world, driven from outside as a user
// drives it: the time from the start to the login panel, from the click on
// BtnLogin to the main panel (the account is saved right after the panel
// swap), and the working set at the login dialog. One line per measure.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "LoginDriver.h"

namespace {

const int kRuns = 10;
const DWORD kWaitMs = 60000;
const DWORD kSettleMs = 1000;

struct TRun
{
    double dPanelMs;
    double dLoginMs;
    double dWorkingSetMiB;
};

// False with a reason when a step did not happen in time.
bool OneRun(const std::wstring& strExe, TRun& r, const char*& pszFailed)
{
    LoginDriver::ClearAccounts();
    PROCESS_INFORMATION pi = {};
    const double dStart = BenchNowMs();
    if (!LoginDriver::StartProgram(strExe, pi))
    {
        pszFailed = "the program did not start";
        return false;
    }
    HWND hMain = LoginDriver::WaitWindow(pi.dwProcessId, 0, L"CMainFrameWnd", kWaitMs);
    if (!hMain)
    {
        pszFailed = "no login panel";
        LoginDriver::EndProgram(pi, nullptr);
        return false;
    }
    r.dPanelMs = BenchNowMs() - dStart;
    Sleep(kSettleMs);
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    r.dWorkingSetMiB = GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc)
                           ? static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0)
                           : -1;
    if (!LoginDriver::FillLoginForm(hMain, L"demo1", L"Demo-123"))
    {
        pszFailed = "the login form took no text";
        LoginDriver::EndProgram(pi, hMain);
        return false;
    }
    const double dClick = BenchNowMs();
    LoginDriver::ClickAt(hMain, LoginDriver::kLoginButton.x, LoginDriver::kLoginButton.y, 0);
    bool bIn = false;
    while (!bIn && BenchNowMs() - dClick < kWaitMs)
    {
        bIn = LoginDriver::ReadIni(L"UserNum", L"Num0") == L"demo1";
        if (!bIn)
            Sleep(10);
    }
    r.dLoginMs = BenchNowMs() - dClick;
    LoginDriver::EndProgram(pi, hMain);
    if (!bIn)
    {
        pszFailed = "no main panel";
        return false;
    }
    return true;
}

void PrintMeasure(const char* pszWhat, std::vector<double> v, const char* pszUnit, int nDigits)
{
    std::sort(v.begin(), v.end());
    printf("%s: median %.*f %s, min %.*f %s, max %.*f %s over %d starts\n", pszWhat, nDigits, v[v.size() / 2],
           pszUnit, nDigits, v.front(), pszUnit, nDigits, v.back(), pszUnit, static_cast<int>(v.size()));
}

}  // namespace

int main()
{
    LoginDriver::CDemoStartScope demo;
    const std::wstring strExe = BenchProgramPath(L"Velmora.exe");
    std::vector<double> panel, login, workingSet;
    int nStatus = 0;
    for (int i = 0; i < kRuns; ++i)
    {
        TRun r = {};
        const char* pszFailed = "";
        if (!OneRun(strExe, r, pszFailed))
        {
            printf("start of Velmora.exe: run %d failed: %s\n", i + 1, pszFailed);
            nStatus = 1;
            break;
        }
        panel.push_back(r.dPanelMs);
        login.push_back(r.dLoginMs);
        workingSet.push_back(r.dWorkingSetMiB);
    }
    if (nStatus)
        return nStatus;
    PrintMeasure("start of Velmora.exe to the login panel", panel, "ms", 0);
    PrintMeasure("BtnLogin to the main panel (demo1 on the demo world)", login, "ms", 0);
    PrintMeasure("working set at the login dialog", workingSet, "MiB", 1);
    return 0;
}
