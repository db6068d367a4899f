// Timer-library timers of the login: a timer stopped, or its owner destroyed,
// while the library's thread is inside a tick must not touch the owner.
#include <gtest/gtest.h>

#include <windows.h>
#include <cstring>

#include "loginmgr/ApsWatchdog.h"
#include "loginmgr/DcsReloginTimer.h"

namespace
{
template <class TTimer>
void DestroyWhileTicking()
{
    HWND hTarget = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hTarget);
    for (int i = 0; i < 200; ++i)
    {
        TTimer* pTimer = new TTimer;
        ASSERT_TRUE(pTimer->Start(hTarget, 1));
        Sleep(i % 3);
        delete pTimer;
        // Reuse the freed memory at once, so a tick that still read the owner would
        // find garbage there.
        unsigned char* pJunk = new unsigned char[sizeof(TTimer)];
        memset(pJunk, 0xCD, sizeof(TTimer));
        Sleep(2);
        for (size_t b = 0; b < sizeof(TTimer); ++b)
            ASSERT_EQ(0xCD, pJunk[b]) << "a tick wrote into freed memory, round " << i;
        delete[] pJunk;
    }
    Sleep(20);
    MSG msg;
    while (PeekMessageW(&msg, hTarget, 0, 0, PM_REMOVE))
    {
    }
    DestroyWindow(hTarget);
}
}

TEST(TimerTicket, WatchdogDestroyedWhileTickingLeavesItsOwnerAlone)
{
    DestroyWhileTicking<CApsWatchdog>();
}

TEST(TimerTicket, DcsTimerDestroyedWhileTickingLeavesItsOwnerAlone)
{
    DestroyWhileTicking<CDcsReloginTimer>();
}

TEST(TimerTicket, StoppedTimerKeepsItsLastCountAndRestartsFromZero)
{
    HWND hTarget = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    CDcsReloginTimer timer;
    ASSERT_TRUE(timer.Start(hTarget, 5));
    DWORD dwStart = GetTickCount();
    while (timer.GetTicks() < 2 && GetTickCount() - dwStart < 5000)
        Sleep(5);
    ASSERT_GE(timer.GetTicks(), 2);
    EXPECT_TRUE(timer.Stop());
    long nLast = timer.GetTicks();
    EXPECT_GE(nLast, 2);
    Sleep(30);
    EXPECT_EQ(nLast, timer.GetTicks()) << "a stopped timer no longer counts";
    EXPECT_FALSE(timer.Stop());
    ASSERT_TRUE(timer.Start(hTarget, 60000));
    EXPECT_EQ(0, timer.GetTicks());
    timer.Stop();
    DestroyWindow(hTarget);
}
