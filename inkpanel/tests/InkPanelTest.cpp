#include <gtest/gtest.h>

#include <vector>

#include "InkPanel.h"

namespace {

BOOL CALLBACK CollectSink(HWND h, LPARAM lp)
{
    wchar_t title[64] = {};
    GetWindowTextW(h, title, 64);
    if (wcscmp(title, L"CSdkMsgHandleWnd") == 0)
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

// The sink is a top-level window of this thread named after its class.
std::vector<HWND> Sinks()
{
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), CollectSink, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

// One process-wide life: initialise twice, quit, initialise again.
TEST(InkPanel, InitialisesOnceAndStaysInitialisedAfterQuit)
{
    EXPECT_EQ(0, IsWbInited());
    InitWb();
    InitWb();
    EXPECT_EQ(1, IsWbInited());
    std::vector<HWND> sinks = Sinks();
    ASSERT_EQ(1u, sinks.size());
    EXPECT_FALSE(IsWindowVisible(sinks[0]));

    QuitWb();
    EXPECT_FALSE(IsWindow(sinks[0]));
    EXPECT_EQ(1, IsWbInited());
    InitWb();
    EXPECT_TRUE(Sinks().empty()) << "a later InitWb must not start the whiteboard again";
    QuitWb();
}
