// Unread messages in Velmora.exe, driven from outside the program as a user
// meets them: mainpanel-run has made a fresh prefix and started the client on
// the demo world with this driver's IM router; chat_peer.exe is demo2. demo1
// logs in and leaves every chat closed; demo2 sends three messages. The tray's
// callback, posted as the shell posts it when the mouse rests on the icon,
// shows the message box with one row; a click on the row opens demo2's chat
// and hides the box, and the next hover shows none. What the row shows and
// how the icon blinks, the in-process suite of the same name checks.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "ZqvSimChat.h"
#include "mainframe/MainFrameMsg.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
const char kDemo1Jid[] = "demo1@im.demo.velmora.com";
// The tray icon's id and the box's shipped layout: one row of 54 under the
// 50-pixel title band, the list 8 in from each side of the 260-wide box.
const UINT kTrayIconId = 572;
const int kOneRowHeight = 146;
const POINT kFirstRow = {130, 50 + 27};

void Hover(HWND hMain) { PostMessageW(hMain, WM_TRAY_NOTIFY, kTrayIconId, WM_MOUSEMOVE); }

HWND ShownBox(DWORD dwPid) { return LD::WaitWindow(dwPid, 0, L"CMsgBoxTipDlg", 300); }

}  // namespace

TEST(UnreadBoxEndToEnd, TheTrayHoverShowsTheSenderAndItsRowOpensTheChat)
{
    const std::wstring strWorld = WriteWorldWithRouter();
    ASSERT_FALSE(strWorld.empty()) << "run by mainpanel-run, with the router and the demo world";

    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 0; }, kStepMs))
        << "the panel never showed" << LD::ShownWindows(dwPid);
    // Nothing is unread yet: the hover shows nothing.
    Hover(hMain);
    Sleep(1000);
    EXPECT_EQ(nullptr, ShownBox(dwPid)) << "a box before any message";

    CPeer peer;
    std::string script = "life 300\nloadfin\nready\n";
    for (const char* pszText : {"first", "second", "third"})
        script += std::string("send ") + kDemo1Jid + " " + pszText + "\n";
    ASSERT_TRUE(peer.Start(strWorld, script + "sleep 3000\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();

    // The hover, as the shell gives it, until the box shows.
    HWND hBox = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        Hover(hMain);
        return (hBox = ShownBox(dwPid)) != nullptr;
    }, kStepMs)) << "the hover never showed the box" << LD::ShownWindows(dwPid) << "\n" << peer.Report();
    wchar_t szClass[64] = {};
    GetClassNameW(hBox, szClass, 64);
    EXPECT_STREQ(L"CMsgBoxTipDlg", szClass);
    // All three messages in; the one sender still makes one row.
    Sleep(2000);
    Hover(hMain);
    Sleep(500);
    RECT rc = {};
    GetWindowRect(hBox, &rc);
    EXPECT_EQ(260, rc.right - rc.left);
    EXPECT_EQ(kOneRowHeight, rc.bottom - rc.top) << "one row for one sender";
    CGrab(hBox).Save(L"unreadbox-app-box");

    // A click on the row opens demo2's chat and hides the box.
    LD::ClickAt(hBox, kFirstRow.x, kFirstRow.y, 500);
    HWND hChat = LD::WaitWindow(dwPid, 0, L"CChatDlgWnd", kStepMs);
    ASSERT_NE(nullptr, hChat) << "the row opened no chat" << LD::ShownWindows(dwPid);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hBox); }, 5000)) << "the box stayed up";
    Sleep(1000);
    CGrab(hChat).Save(L"unreadbox-app-chat");

    // Nothing waits any more: the next hover shows no box.
    Hover(hMain);
    Sleep(1500);
    EXPECT_FALSE(IsWindowVisible(hBox)) << "a box with nothing unread";
    const std::wstring strOut = Env(L"VELMORA_TEST_OUT");
    if (!strOut.empty())
        CopyFileW(peer.ReportPath().c_str(), (strOut + L"\\unreadbox-peer-report.txt").c_str(), FALSE);
    ZqvSimChat_StopRouter();
}
