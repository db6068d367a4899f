/*
 * Checks that AfxWinInit stores its values, refuses a null instance without touching them, and
 * resets them on a later call.
 */
#include <gtest/gtest.h>

#include "afxwin.h"

TEST(AfxWinInit, RefusesNullInstanceAndKeepsState)
{
    HINSTANCE hSelf = GetModuleHandleW(nullptr);
    wchar_t cmd[] = L"-Restart";
    ASSERT_TRUE(AfxWinInit(hSelf, nullptr, cmd, SW_SHOW));
    cmd[0] = L'x';  // the state keeps its own copy

    EXPECT_FALSE(AfxWinInit(nullptr, nullptr, nullptr, SW_HIDE));
    EXPECT_EQ(hSelf, AfxGetInstanceHandle());
    EXPECT_EQ(hSelf, AfxGetResourceHandle());
    EXPECT_STREQ(L"-Restart", AfxGetCommandLine());
    EXPECT_EQ(SW_SHOW, AfxGetShowCommand());

    HINSTANCE hOther = GetModuleHandleW(L"kernel32.dll");
    // Any other loaded module will do; only the resource handle may follow it.
    AfxSetResourceHandle(hOther);
    EXPECT_EQ(hOther, AfxGetResourceHandle());
    EXPECT_EQ(hSelf, AfxGetInstanceHandle());

    // A second start replaces everything: a null command line reads as empty and the resource
    // handle returns to the instance.
    ASSERT_TRUE(AfxWinInit(hSelf, nullptr, nullptr, SW_HIDE));
    EXPECT_STREQ(L"", AfxGetCommandLine());
    EXPECT_EQ(hSelf, AfxGetResourceHandle());
}
