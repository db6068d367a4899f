// A user whose stored access server points away from the demo world, driven
// from outside the program: serverconfig-run has made a fresh prefix and runs
// this program twice, before the client starts and beside it. The server
// settings open from the login panel's menu; the demo world's access server
// is typed over the wrong one and saved, and the login then succeeds.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../LoginDriver.h"

namespace LD = LoginDriver;

namespace {

const DWORD kStartMs = 120000;  // a fresh prefix starts its services first
const DWORD kLoginMs = 30000;
const wchar_t kWrongServer[] = L"127.0.50.99";
const wchar_t kDemoServer[] = L"127.0.50.10";

// The title bar's menu button: 28 wide, left of the minimise and close
// buttons (28 each) and the bar's right inset of 3; 4 below its top. After
// login the switch and maximise buttons stand beside them too.
POINT MenuButton(HWND hMain, bool bLoggedIn)
{
    RECT rc = {};
    GetClientRect(hMain, &rc);
    return POINT{rc.right - 3 - 28 * (bLoggedIn ? 4 : 2) - 14, 4 + 14};
}

// The title menu opened and its first item, "Settings", clicked: 30 high
// below the menu's inset of 4.
bool ClickSettingsItem(DWORD dwPid, HWND hMain, bool bLoggedIn)
{
    const POINT pt = MenuButton(hMain, bLoggedIn);
    LD::ClickAt(hMain, pt.x, pt.y, 300);
    HWND hMenu = LD::WaitWindow(dwPid, 0, L"CMenuWnd", 5000);
    if (!hMenu)
        return false;
    LD::ClickAt(hMenu, 60, 4 + 15, 300);
    return true;
}

// Points of the server-settings window, from its layout: the address box
// below the list (51 title, 24 label, 136 list, 8 + 24 label, 30 row), 20 in
// from the left and left of the 100-wide add button; OK left of Cancel (99
// each, 10 apart) in the bottom row, 20 in from the right and 18 up.
POINT ServerBox(HWND hWnd)
{
    RECT rc = {};
    GetClientRect(hWnd, &rc);
    return POINT{20 + (rc.right - 20 - 100 - 10 - 20) / 2, 51 + 24 + 136 + 8 + 24 + 15};
}

POINT OkButton(HWND hWnd)
{
    RECT rc = {};
    GetClientRect(hWnd, &rc);
    return POINT{rc.right - 20 - 99 - 10 - 50, rc.bottom - 18 - 16};
}

}  // namespace

TEST(ServerConfigE2E, AnEarlierRunLeftAWrongServer)
{
    CreateDirectoryW(LD::DataDir().c_str(), nullptr);
    const std::wstring strIni = LD::LoginIni();
    ASSERT_TRUE(WritePrivateProfileStringW(L"SoftUpdate", L"FirstStart", L"0", strIni.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Server", L"SerCount", L"1", strIni.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Server", L"ServerAddr0", kWrongServer, strIni.c_str()));
}

TEST(ServerConfigE2E, TheUserSetsTheServerFromTheLoginMenuAndLogsIn)
{
    ASSERT_EQ(kWrongServer, LD::ReadIni(L"Server", L"ServerAddr0")) << "the first step left no wrong server";
    DWORD dwPid = 0;
    const DWORD dwStart = GetTickCount();
    while (!dwPid && GetTickCount() - dwStart < kStartMs)
        dwPid = LD::ProgramPid();
    ASSERT_NE(0u, dwPid) << "the main window never showed";
    HWND hMain = LD::WaitWindow(dwPid, 0, L"CMainFrameWnd", 30000);
    ASSERT_NE(nullptr, hMain);
    Sleep(500);

    ASSERT_TRUE(ClickSettingsItem(dwPid, hMain, false)) << "the title menu did not open;" << LD::ShownWindows(dwPid);
    HWND hServer = LD::WaitWindow(dwPid, 0, L"MirvoServerConfig", 5000);
    ASSERT_NE(nullptr, hServer) << "no server settings;" << LD::ShownWindows(dwPid);
    wchar_t szTitle[64] = {};
    GetWindowTextW(hServer, szTitle, 64);
    EXPECT_NE(std::wstring(L""), szTitle);

    ASSERT_TRUE(LD::TypeAt(hServer, ServerBox(hServer), kDemoServer, true)) << "the address box took no text";
    const POINT ptOk = OkButton(hServer);
    LD::ClickAt(hServer, ptOk.x, ptOk.y, 300);
    for (DWORD t = 0; t < 5000 && IsWindow(hServer); t += 20)
        Sleep(20);
    EXPECT_FALSE(IsWindow(hServer)) << "OK left the window open";
    EXPECT_EQ(kDemoServer, LD::ReadIni(L"Server", L"ServerAddr0"));
    EXPECT_EQ(L"1", LD::ReadIni(L"Server", L"SerCount"));

    ASSERT_TRUE(LD::FillLoginForm(hMain, L"demo1", L"Demo-123")) << LD::TypeAtWhy();
    LD::ClickAt(hMain, LD::kLoginButton.x, LD::kLoginButton.y, 0);
    bool bIn = false;
    const DWORD dwClick = GetTickCount();
    while (!bIn && GetTickCount() - dwClick < kLoginMs)
    {
        bIn = LD::ReadIni(L"UserNum", L"Num0") == L"demo1";
        if (!bIn)
            Sleep(50);
    }
    ASSERT_TRUE(bIn) << "demo1 did not log in on the server typed;" << LD::ShownWindows(dwPid);

    // Logged in, the same menu item opens the settings, no more the server settings.
    Sleep(1500);
    ASSERT_TRUE(ClickSettingsItem(dwPid, hMain, true)) << "the title menu did not open;" << LD::ShownWindows(dwPid);
    EXPECT_NE(nullptr, LD::WaitWindow(dwPid, 0, L"MirvoConfig", 5000)) << "no settings;" << LD::ShownWindows(dwPid);
    EXPECT_EQ(nullptr, LD::WaitWindow(dwPid, 0, L"MirvoServerConfig", 200)) << "the server settings after login";
}
