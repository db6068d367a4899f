// The program's notices and hot keys as a user meets them, driven from
// outside: mainpanel-run has made a fresh prefix and started Velmora.exe on
// the demo world with this driver's IM router. demo1's settings ask for
// on-line notices; chat_peer.exe logs in as demo2 and the notice slides up at
// the bottom right. The hot keys are registered for real; Ctrl+Alt+Z brings
// the minimised main window back; the more tab's screenshot, without a
// capture library, ends at once.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "ZqvSimChat.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
// The more page's screen-shot button: row 1, column 3 of the grid.
const POINT kScreenShot = {12 + 2 * (68 + 18) + 34, kTabTop + 40 + 14 + 39};


std::wstring UserConfigIni() { return LD::DataDir() + L"Users\\demo1\\config.ini"; }

std::wstring ReadUserIni(const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t sz[64] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", sz, 64, UserConfigIni().c_str());
    return sz;
}

struct TFound
{
    DWORD dwPid;
    const wchar_t* pszTitle;
    HWND hWnd;
};

BOOL CALLBACK FindVisibleTitled(HWND hWnd, LPARAM lp)
{
    TFound* p = reinterpret_cast<TFound*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    wchar_t sz[64] = {};
    GetWindowTextW(hWnd, sz, 64);
    if (dwPid == p->dwPid && IsWindowVisible(hWnd) && wcscmp(sz, p->pszTitle) == 0)
    {
        p->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND VisibleTitled(DWORD dwPid, const wchar_t* pszTitle)
{
    TFound found = {dwPid, pszTitle, nullptr};
    EnumWindows(FindVisibleTitled, reinterpret_cast<LPARAM>(&found));
    return found.hWnd;
}

void PressCtrlAltZ()
{
    INPUT in[6] = {};
    const WORD keys[3] = {VK_CONTROL, VK_MENU, 'Z'};
    for (int i = 0; i < 3; ++i)
    {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[5 - i].type = INPUT_KEYBOARD;
        in[5 - i].ki.wVk = keys[i];
        in[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(6, in, sizeof(INPUT));
}


}  // namespace

TEST(PopupsEndToEnd, ANoticeSlidesUpTheHotKeysAreRegisteredAndCtrlAltZBringsTheWindowBack)
{
    const std::wstring strWorld = WriteWorldWithRouter();
    ASSERT_FALSE(strWorld.empty()) << "run by mainpanel-run, with the router and the demo world";

    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    // demo1's settings as the settings window leaves them: every contact's
    // coming on-line is announced.
    CreateDirectoryW((LD::DataDir() + L"Users").c_str(), nullptr);
    CreateDirectoryW((LD::DataDir() + L"Users\\demo1").c_str(), nullptr);
    ASSERT_TRUE(WritePrivateProfileStringW(L"OnlineNotify", L"OnlineModel", L"1", UserConfigIni().c_str()));
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 0; }, kStepMs))
        << "the panel never showed" << LD::ShownWindows(dwPid);

    // The three keys were registered when the main view came up.
    EXPECT_TRUE(WaitFor([] { return ReadUserIni(L"HotKeySetting", L"HKSnapgrabState") == L"0"; }, kStepMs));
    EXPECT_EQ(L"0", ReadUserIni(L"HotKeySetting", L"HKRcvMsgState"));
    EXPECT_EQ(L"0", ReadUserIni(L"HotKeySetting", L"HKAcceptCallState"));

    // demo2 comes on-line: the notice stands at the bottom right, then goes.
    CPeer peer;
    ASSERT_TRUE(peer.Start(strWorld, "life 120\nready\nsleep 60000\n"));
    HWND hPop = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (hPop = VisibleTitled(dwPid, L"pop")) != nullptr; }, kStepMs))
        << "no notice came; peer: " << peer.Report() << LD::ShownWindows(dwPid);
    RECT rcWork = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    RECT rcPop = {};
    EXPECT_TRUE(WaitFor([&] {
        GetWindowRect(hPop, &rcPop);
        return rcPop.bottom == rcWork.bottom;
    }, 5000)) << "the notice did not come to rest at the work area's bottom";
    EXPECT_EQ(rcWork.right, rcPop.right);
    EXPECT_EQ(260, rcPop.right - rcPop.left);
    EXPECT_EQ(180, rcPop.bottom - rcPop.top);
    CGrab(hPop).Save(L"popups-online");
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(hPop) || !IsWindowVisible(hPop); }, 30000))
        << "the notice stayed past its 12 seconds";

    // Put away, by its own minimise button (into the tray) and as the taskbar
    // minimises it, Ctrl+Alt+Z brings the main window back in front.
    RECT rcMain = {};
    GetClientRect(hMain, &rcMain);
    const struct
    {
        const char* pszHow;
        bool bButton;
    } kWays[] = {{"the title's minimise button", true}, {"minimised", false}};
    for (const auto& w : kWays)
    {
        if (w.bButton)
            LD::ClickAt(hMain, rcMain.right - 3 - 28 * 2 - 14, 4 + 14);
        else
            ShowWindow(hMain, SW_MINIMIZE);
        ASSERT_TRUE(WaitFor([&] { return IsIconic(hMain) || !IsWindowVisible(hMain); }, 10000)) << w.pszHow;
        Sleep(300);
        PressCtrlAltZ();
        if (!WaitFor([&] { return !IsIconic(hMain) && IsWindowVisible(hMain); }, 5000))
        {
            // Wine raises no hot key from injected input: the message the system posts.
            std::printf("PopupsEndToEnd: no hot key from SendInput (%s); WM_HOTKEY posted as the system posts it\n",
                        w.pszHow);
            PostMessageW(hMain, WM_HOTKEY, 60000, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'Z'));
        }
        EXPECT_TRUE(WaitFor([&] { return !IsIconic(hMain) && IsWindowVisible(hMain); }, 10000))
            << w.pszHow << ": the main window did not come back";
    }

    // The more tab's screenshot without a capture library: nothing shows.
    EXPECT_TRUE(ShowTab(hMain, 3, 20000)) << "the more tab never became current" << LD::ShownWindows(dwPid);
    Sleep(600);
    LD::ClickAt(hMain, PanelLeft(hMain) + kScreenShot.x, kScreenShot.y, 2000);
    EXPECT_EQ(nullptr, LD::WaitWindow(dwPid, 0, L"CMessageBoxDlg", 0)) << LD::ShownWindows(dwPid);
    EXPECT_TRUE(IsWindowVisible(hMain));
    CGrab(hMain).Save(L"popups-more-page");

    const std::wstring strOut = Env(L"VELMORA_TEST_OUT");
    if (!strOut.empty())
        CopyFileW(UserConfigIni().c_str(), (strOut + L"\\config.ini").c_str(), FALSE);
    ZqvSimChat_StopRouter();
}
