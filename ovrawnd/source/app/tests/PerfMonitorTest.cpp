// The performance monitor's decisions, and its thread's life: started only
// when enabled, reporting to the UI thread by a posted message, stopped on
// request.
#include <gtest/gtest.h>

#include <string>

#include "app/PerfMonitor.h"
#include "login/LoginLogic.h"
#include "system/AppPaths.h"

namespace {

TEST(PerfMonitor, MemoryLimitScalesOnlyTheDefault)
{
    struct
    {
        UINT totalMb, workingSetMb, ratio, expected;
    } cases[] = {
        {8192, 50, 45, 182},  // 8192 / 45
        {2048, 50, 45, 50},   // 45 is below the default
        {8192, 80, 45, 80},   // configured values stand
        {65536, 49, 45, 49},
        {8192, 50, 0, 50},    // a ratio of 0 keeps the default
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CPerfMonitor::MemoryLimitMb(c.totalMb, c.workingSetMb, c.ratio)) << c.totalMb;
}

TEST(PerfMonitor, CpuPercentBetweenSamples)
{
    // 1000 units of system time (kernel 600 with idle 250, user 400); the
    // process used 150 of them.
    TCpuSample prev = {1000, 5000, 7000, 100, 200};
    TCpuSample cur = {1250, 5600, 7400, 150, 300};
    int nTotal = -1, nOwn = -1;
    ASSERT_TRUE(CPerfMonitor::CpuPercent(prev, cur, &nTotal, &nOwn));
    EXPECT_EQ(75, nTotal);
    EXPECT_EQ(15, nOwn);

    // No system time passed: no measurement, outputs untouched.
    nTotal = nOwn = -1;
    EXPECT_FALSE(CPerfMonitor::CpuPercent(cur, cur, &nTotal, &nOwn));
    EXPECT_EQ(-1, nTotal);
    EXPECT_EQ(-1, nOwn);
}

TEST(PerfMonitor, TrimsOnlyWhenLoggedInOutOfConferenceAndQuiet)
{
    struct
    {
        bool login, inConf;
        UINT ws, cpu, disk;
        bool trim;
    } cases[] = {
        {true, false, 200, 10, 30, true},
        {true, false, 100, 10, 30, false},  // at the limit is not high
        {true, true, 900, 0, 0, false},     // never during a conference
        {false, false, 900, 0, 0, false},   // not before the login completes
        {true, false, 200, 16, 30, false},  // CPU busy
        {true, false, 200, 15, 61, false},  // disk busy
        {true, false, 200, 15, 60, true},   // both at their limits
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.trim, CPerfMonitor::ShouldTrim(c.login, c.inConf, c.ws, 100, c.cpu, 15, c.disk, 60))
            << c.ws << " " << c.cpu << " " << c.disk;
}

TEST(PerfMonitor, ProcessCpuUsageStaysInRange)
{
    CPerfMonitor& monitor = CPerfMonitor::Instance();
    // Burn a little CPU so that system time passes between the samples.
    monitor.GetProcessCpuUsage();
    volatile unsigned n = 0;
    for (unsigned i = 0; i < 20000000; ++i)
        n += i;
    const int nOwn = monitor.GetProcessCpuUsage();
    EXPECT_GE(nOwn, 0);
    EXPECT_LE(nOwn, 100);
}

TEST(PerfMonitor, DisabledInLoginIniStartsNoThread)
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring dir = std::wstring(szTemp) + L"perfmon_test\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    RedirectAppDataDir(dir.c_str());
    const std::wstring ini = dir + L"login.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"PerfmOptim", L"PerfmOptimEnable", L"0", ini.c_str()));

    CPerfMonitor& monitor = CPerfMonitor::Instance();
    EXPECT_FALSE(monitor.Start(nullptr, WM_APP));
    EXPECT_FALSE(monitor.IsRunning());

    WritePrivateProfileStringW(L"PerfmOptim", L"PerfmOptimEnable", L"1", ini.c_str());
    EXPECT_TRUE(monitor.Start(nullptr, WM_APP));
    EXPECT_TRUE(monitor.IsRunning());
    monitor.Stop();

    RedirectAppDataDir(L"");
    DeleteFileW(ini.c_str());
    RemoveDirectoryW(dir.c_str());
}

TEST(PerfMonitor, ThreadPostsItsFiguresAndStops)
{
    const UINT kMsg = WM_APP + 77;
    // A message-only window of this thread receives the figures.
    HWND hWnd = CreateWindowExW(0, L"Static", L"perf", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hWnd);
    CPerfMonitor& monitor = CPerfMonitor::Instance();
    TPerfSettings settings = {50, 45, 1, 15, 60, 0};
    ASSERT_TRUE(monitor.StartWith(settings, hWnd, kMsg));
    EXPECT_TRUE(monitor.IsRunning());
    EXPECT_FALSE(monitor.StartWith(settings, hWnd, kMsg)) << "one thread at a time";

    MSG msg = {};
    bool bGot = false;
    const DWORD dwEnd = GetTickCount() + 10000;
    while (!bGot && GetTickCount() < dwEnd)
    {
        if (PeekMessageW(&msg, hWnd, kMsg, kMsg, PM_REMOVE))
            bGot = true;
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
    EXPECT_TRUE(bGot);
    if (bGot)
    {
        EXPECT_LE(msg.wParam, 100u);
        EXPECT_LE(msg.lParam, 100);
    }

    const DWORD dwStop = GetTickCount();
    monitor.Stop();
    EXPECT_FALSE(monitor.IsRunning());
    EXPECT_LT(GetTickCount() - dwStop, 3000u) << "the stop must not wait out a cycle";

    // Nothing is posted after the stop.
    while (PeekMessageW(&msg, hWnd, kMsg, kMsg, PM_REMOVE))
    {
    }
    Sleep(200);
    EXPECT_FALSE(PeekMessageW(&msg, hWnd, kMsg, kMsg, PM_REMOVE));
    monitor.Stop();  // a second stop does nothing
    DestroyWindow(hWnd);
}

// Waits for the process's priority class to become dwClass.
bool PriorityBecomes(DWORD dwClass, DWORD dwMs)
{
    for (DWORD t = 0; t <= dwMs; t += 50, Sleep(50))
        if (GetPriorityClass(GetCurrentProcess()) == dwClass)
            return true;
    return false;
}

TEST(PerfMonitor, PriorityIsHighUntilTheLoginCompletesThenNormal)
{
    CLoginLogic& login = CLoginLogic::Instance();
    const DWORD dwStart = GetPriorityClass(GetCurrentProcess());
    login.SetLoginSuccess(false);
    CPerfMonitor::AdjustPriorityByLogin(0);
    EXPECT_EQ(dwStart, GetPriorityClass(GetCurrentProcess())) << "without the raise flag nothing changes";
    CPerfMonitor::AdjustPriorityByLogin(1);
    EXPECT_EQ(static_cast<DWORD>(HIGH_PRIORITY_CLASS), GetPriorityClass(GetCurrentProcess()));
    login.SetLoginSuccess(true);
    CPerfMonitor::AdjustPriorityByLogin(1);
    EXPECT_EQ(static_cast<DWORD>(NORMAL_PRIORITY_CLASS), GetPriorityClass(GetCurrentProcess()));

    // The monitor applies it every cycle, so a completed login lowers it.
    login.SetLoginSuccess(false);
    CPerfMonitor& monitor = CPerfMonitor::Instance();
    TPerfSettings settings = {50, 45, 1, 15, 60, 1};
    ASSERT_TRUE(monitor.StartWith(settings, nullptr, WM_APP));
    EXPECT_TRUE(PriorityBecomes(HIGH_PRIORITY_CLASS, 5000)) << "not raised while logging in";
    login.SetLoginSuccess(true);
    EXPECT_TRUE(PriorityBecomes(NORMAL_PRIORITY_CLASS, 5000)) << "not lowered after the login";
    monitor.Stop();

    login.SetLoginSuccess(false);
    SetPriorityClass(GetCurrentProcess(), dwStart);
}

}  // namespace
