// A new user's first run, driven from outside the program: newuser-run has
// made a fresh prefix and started Velmora.exe as `make run` does, with
// nothing written for it. The first-start guide is clicked through, the demo
// account typed into the login panel, and the main panel must follow.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "../LoginDriver.h"

namespace LD = LoginDriver;

namespace {

const DWORD kStartMs = 120000;  // a fresh prefix starts its services first
const DWORD kLoginMs = 30000;

}  // namespace

TEST(NewUser, TheGuideThenTheDemoLoginFromAFreshStart)
{
    DWORD dwPid = 0;
    const DWORD dwStart = GetTickCount();
    while (!dwPid && GetTickCount() - dwStart < kStartMs)
        dwPid = LD::ProgramPid();
    ASSERT_NE(0u, dwPid) << "neither the guide nor the main window showed";
    EXPECT_TRUE(LD::ReadIni(L"UserNum", L"Num0").empty()) << "a stored account on a fresh machine";

    // The first start shows the guide before anything else; the user pages
    // through it and leaves with the experience button in the same place.
    HWND hGuide = LD::WaitWindow(dwPid, 0, L"CVlStartDlg", 10000);
    ASSERT_NE(nullptr, hGuide) << "no first-start guide";
    for (int nClick = 0; nClick < 8 && IsWindow(hGuide) && IsWindowVisible(hGuide); ++nClick)
        LD::ClickAt(hGuide, 229, 278, 400);
    EXPECT_FALSE(IsWindow(hGuide) && IsWindowVisible(hGuide)) << "the guide did not close";

    HWND hMain = LD::WaitWindow(dwPid, 0, L"CMainFrameWnd", 30000);
    ASSERT_NE(nullptr, hMain) << "the main window never showed";
    Sleep(500);
    ASSERT_TRUE(LD::FillLoginForm(hMain, L"demo1", L"Demo-123")) << LD::TypeAtWhy();
    const DWORD dwClick = GetTickCount();
    LD::ClickAt(hMain, LD::kLoginButton.x, LD::kLoginButton.y, 0);

    // The account is stored right after the main panel replaced the login.
    bool bIn = false;
    while (!bIn && GetTickCount() - dwClick < kLoginMs)
    {
        bIn = LD::ReadIni(L"UserNum", L"Num0") == L"demo1";
        if (!bIn)
            Sleep(50);
    }
    const DWORD dwMs = GetTickCount() - dwClick;
    ASSERT_TRUE(bIn) << "demo1 did not reach the main panel within " << kLoginMs << " ms";
    printf("new user: from the login click to the main panel %lu ms\n", static_cast<unsigned long>(dwMs));
    EXPECT_TRUE(IsWindow(hMain)) << "the main window went away";
}
