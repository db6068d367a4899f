// Ten starts of Velmora.exe on the demo world, driven from outside as a user
// drives it: the time from the start to the login panel, from the click on
// BtnLogin to the main panel (the account is saved right after the panel
// swap), and the working set at the login dialog. One line per measure,
// then the program's own step times (ms since its process was created),
// median over the starts, in the order the first start wrote them.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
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

// The program appends "<ms>\t<step>" lines here.
std::wstring StepFilePath()
{
    wchar_t szDir[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szDir);
    return std::wstring(szDir) + L"velmora_start_steps.txt";
}

struct TSteps
{
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> workingSets;
    // Each step's own time in a start: from the step its start wrote before it.
    std::map<std::string, std::vector<double>> costs;
};

// A step a start wrote twice counts at its first time; the login's steps
// ("login: ...") count from the click.
void ReadSteps(const std::wstring& strPath, TSteps& steps)
{
    std::ifstream in(strPath.c_str());
    std::string strLine;
    std::map<std::string, bool> seen;
    double dClick = 0;
    double dPrevious = -1;
    while (std::getline(in, strLine))
    {
        const size_t nTab = strLine.find('\t');
        if (nTab == std::string::npos)
            continue;
        const size_t nTab2 = strLine.find('\t', nTab + 1);
        const std::string strStep = strLine.substr(nTab + 1, nTab2 == std::string::npos ? std::string::npos
                                                                                        : nTab2 - nTab - 1);
        if (seen[strStep])
            continue;
        seen[strStep] = true;
        double dMs = atof(strLine.substr(0, nTab).c_str());
        steps.costs[strStep].push_back(dPrevious < 0 ? 0 : dMs - dPrevious);
        dPrevious = dMs;
        if (strStep == "login: button")
            dClick = dMs;
        if (strStep.compare(0, 7, "login: ") == 0)
            dMs -= dClick;
        std::vector<double>& v = steps.times[strStep];
        if (v.empty())
            steps.order.push_back(strStep);
        v.push_back(dMs);
        if (nTab2 != std::string::npos)
            steps.workingSets[strStep].push_back(atof(strLine.substr(nTab2 + 1).c_str()));
    }
}

// False with a reason when a step did not happen in time.
bool OneRun(const std::wstring& strExe, TRun& r, const char*& pszFailed)
{
    LoginDriver::ClearAccounts();
    DeleteFileW(StepFilePath().c_str());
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
    SetEnvironmentVariableW(L"VELMORA_START_STEPS", StepFilePath().c_str());
    std::vector<double> panel, login, workingSet;
    TSteps steps;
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
        ReadSteps(StepFilePath(), steps);
        panel.push_back(r.dPanelMs);
        login.push_back(r.dLoginMs);
        workingSet.push_back(r.dWorkingSetMiB);
    }
    if (nStatus)
        return nStatus;
    PrintMeasure("start of Velmora.exe to the login panel", panel, "ms", 0);
    PrintMeasure("BtnLogin to the main panel (demo1 on the demo world)", login, "ms", 0);
    PrintMeasure("working set at the login dialog", workingSet, "MiB", 1);
    printf("steps in Velmora.exe, median ms since its process was created (the login's since the click), median "
           "ms since the step before in the same start, and working set:\n");
    for (const std::string& strStep : steps.order)
    {
        std::vector<double> v = steps.times[strStep];
        std::sort(v.begin(), v.end());
        std::vector<double> ws = steps.workingSets[strStep];
        std::sort(ws.begin(), ws.end());
        std::vector<double> c = steps.costs[strStep];
        std::sort(c.begin(), c.end());
        printf("  %8.1f ms %7.1f ms %6.1f MiB  %s (%d of %d starts)\n", v[v.size() / 2], c[c.size() / 2],
               ws.empty() ? -1.0 : ws[ws.size() / 2], strStep.c_str(), static_cast<int>(v.size()), kRuns);
    }
    DeleteFileW(StepFilePath().c_str());
    return 0;
}
