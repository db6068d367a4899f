// The console thread's work on the UI thread: only what a thread of this
// process hands over runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include "console/UiCall.h"
#include "core/MsgDriver.h"

namespace
{
void PumpFor(DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    do
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(1);
    } while (GetTickCount() - dwStart < dwMs);
}

class UiCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMsgDriver* pDriver = CMsgDriver::Instance();
        ASSERT_TRUE(pDriver && pDriver->GetHwnd());
        ASSERT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(pDriver->GetHwnd(), nullptr));
        m_hDriver = pDriver->GetHwnd();
    }
    // Runs on a thread of its own while this (the UI) thread serves its messages.
    template <class F>
    void OnOtherThread(F f)
    {
        std::atomic<bool> bDone(false);
        std::thread t([&] {
            f();
            bDone = true;
        });
        const DWORD dwStart = GetTickCount();
        while (!bDone && GetTickCount() - dwStart < 10000)
            PumpFor(5);
        t.join();
    }
    HWND m_hDriver = nullptr;
};

TEST_F(UiCallTest, WorkHandedOverRunsOnTheUiThreadAndIsWaitedFor)
{
    DWORD dwRanOn = 0;
    bool bResult = false;
    OnOtherThread([&] { bResult = RunOnUiThread([&] { dwRanOn = GetCurrentThreadId(); }); });
    EXPECT_TRUE(bResult);
    EXPECT_EQ(GetCurrentThreadId(), dwRanOn);
    // On the UI thread itself it runs at once.
    dwRanOn = 0;
    EXPECT_TRUE(RunOnUiThread([&] { dwRanOn = GetCurrentThreadId(); }));
    EXPECT_EQ(GetCurrentThreadId(), dwRanOn);
}

// The dispatch window is a top-level window: another program on the desktop
// may send it this message with a pointer of its own address space, which
// here points at anything.
TEST_F(UiCallTest, AMessageNamingWorkNobodyHandedOverRunsNothing)
{
    std::atomic<int> nRuns(0);
    const std::function<void()> notHandedOver = [&] { ++nRuns; };
    LRESULT lr[2] = {-1, -1};
    OnOtherThread([&] {
        lr[0] = SendMessageW(m_hDriver, WM_VERADE_RUN_ON_UI, 0, reinterpret_cast<LPARAM>(&notHandedOver));
        lr[1] = SendMessageW(m_hDriver, WM_VERADE_RUN_ON_UI, 0, 0);
    });
    EXPECT_EQ(0, lr[0]);
    EXPECT_EQ(0, lr[1]);
    EXPECT_EQ(0, nRuns.load());
}

}  // namespace
