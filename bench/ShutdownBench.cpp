// Close to exit: Velmora.exe is started as a user starts it, left to settle,
// then its main window gets WM_CLOSE; the time until the process has ended.
// A second start in that time is refused as a running instance, so it is the
// time a user waits before starting again. One line per measure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "DataDir.h"

namespace {

const int kRuns = 5;
const DWORD kStartWaitMs = 60000;
const DWORD kSettleMs = 3000;
const DWORD kExitWaitMs = 30000;

struct TFind
{
    DWORD dwPid;
    HWND hFound;
};

BOOL CALLBACK FindMain(HWND hWnd, LPARAM lp)
{
    TFind* p = reinterpret_cast<TFind*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    wchar_t szClass[32] = {};
    GetClassNameW(hWnd, szClass, 32);
    if (dwPid == p->dwPid && wcscmp(szClass, L"CMainFrameWnd") == 0 && IsWindowVisible(hWnd))
    {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds from WM_CLOSE to the end of the process; negative on failure.
double OneRun(const std::wstring& strExe)
{
    std::wstring strCmd = L"\"" + strExe + L"\"";
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    CloseHandle(pi.hThread);
    TFind find = {pi.dwProcessId, nullptr};
    for (DWORD t = 0; t < kStartWaitMs && !find.hFound; t += 100)
    {
        if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0)
            break;
        EnumWindows(FindMain, reinterpret_cast<LPARAM>(&find));
    }
    double dMs = -1;
    if (find.hFound)
    {
        Sleep(kSettleMs);
        const double dStart = BenchNowMs();
        PostMessageW(find.hFound, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi.hProcess, kExitWaitMs) == WAIT_OBJECT_0)
            dMs = BenchNowMs() - dStart;
    }
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT)
    {
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hProcess);
    return dMs;
}

}  // namespace

int main()
{
    wchar_t szData[MAX_PATH] = {};
    GetDataDir(szData, MAX_PATH);
    CreateDirectoryW(szData, nullptr);
    const std::wstring strIni = std::wstring(szData) + L"login.ini";
    // Not a first start: the guide would hold the start until closed.
    WritePrivateProfileStringW(L"SoftUpdate", L"FirstStart", L"0", strIni.c_str());

    const std::wstring strExe = BenchProgramPath(L"Velmora.exe");
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
    {
        const double d = OneRun(strExe);
        if (d < 0)
        {
            printf("close to exit: run %d failed (no main window, or no exit within %lu ms)\n", i + 1,
                   static_cast<unsigned long>(kExitWaitMs));
            return 1;
        }
        times.push_back(d);
    }
    std::sort(times.begin(), times.end());
    printf("close to exit of Velmora.exe (WM_CLOSE before login): median %.0f ms, min %.0f ms, max %.0f ms over %d runs\n",
           times[times.size() / 2], times.front(), times.back(), kRuns);
    return 0;
}
