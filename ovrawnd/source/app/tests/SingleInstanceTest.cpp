/*
 * Checks the helpers a second start relies on: masking the password in a command line, and
 * bringing a window back onto the screen. The first two tests run tables of inputs through
 * functions that need no window, while the last uses a real one.
 */
#include <gtest/gtest.h>

#include "app/SingleInstance.h"

// The value ends at the next # or at the end of the line, and a line without a password comes back
// unchanged.
TEST(SingleInstance, CommandLineLosesOnlyThePasswordValue)
{
    struct Case
    {
        const wchar_t* pszLine;
        const wchar_t* pszLogged;
    };
    const Case cases[] = {
        {L"loginPlatform=3#serverAddr=h#account=a#password=s3cret", L"loginPlatform=3#serverAddr=h#account=a#password=******"},
        {L"password=s3cret#account=a", L"password=******#account=a"},
        {L"-Restart", L"-Restart"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszLogged, MaskCmdLinePassword(c.pszLine));
}

TEST(SingleInstance, OffScreenWindowGoesBackOntoTheScreen)
{
    struct Case
    {
        RECT rc;
        LONG nLeft, nTop;
    };
    // Edge 2, screen 1024 wide; windows 300 by 200.
    const Case cases[] = {
        {{100, -500, 400, -300}, 100, 0},    // above: to the top
        {{100, -4, 400, 196}, 100, -4},      // just inside the tolerance
        {{-500, 100, -200, 300}, 0, 100},    // left: to the left edge
        {{-500, -500, -200, -300}, -500, 0}, // above and left: only the top moves
        {{900, 100, 1200, 300}, 724, 100},   // past the right edge: ends at it
        {{100, 100, 400, 300}, 100, 100},
    };
    for (const Case& c : cases)
    {
        // For the window from 900 to 1200, 300 wide, the left side becomes 1024 - 300 = 724 and
        // the top stays 100.
        POINT pt = KeepOnScreen(c.rc, 2, 1024);
        EXPECT_EQ(c.nLeft, pt.x) << c.rc.left << "," << c.rc.top;
        EXPECT_EQ(c.nTop, pt.y) << c.rc.left << "," << c.rc.top;
    }
}

TEST(SingleInstance, HiddenOffScreenInstanceIsRestoredAndMoved)
{
    // Created without WS_VISIBLE, so showing it is left to BringInstanceForward.
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"instance", WS_POPUP, 100, -500, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(nullptr, hWnd);
    BringInstanceForward(hWnd);
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    EXPECT_TRUE(IsWindowVisible(hWnd));
    EXPECT_EQ(100, rc.left);
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(300, rc.right - rc.left);
    DestroyWindow(hWnd);
}
