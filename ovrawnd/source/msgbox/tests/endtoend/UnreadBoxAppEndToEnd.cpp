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
#include "AppDriver.h"
#include "ZqvSimChat.h"

namespace LD = LoginDriver;
using namespace PanelDriver;
using namespace AppDriver;

namespace {

const char kDemo1Jid[] = "demo1@im.demo.velmora.com";

}  // namespace

TEST(UnreadBoxEndToEnd, TheTrayHoverShowsTheSenderAndItsRowOpensTheChat)
{
    TDemo1 demo;
    std::string strWhy;
    ASSERT_TRUE(StartDemo1(&demo, &strWhy)) << strWhy;
    const std::wstring& strWorld = demo.strWorld;
    const DWORD dwPid = demo.dwPid;
    HWND hMain = demo.hMain;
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
    HWND hBox = HoverUntilBox(hMain, dwPid, kStepMs);
    ASSERT_NE(nullptr, hBox) << "the hover never showed the box" << LD::ShownWindows(dwPid) << "\n" << peer.Report();
    wchar_t szClass[64] = {};
    GetClassNameW(hBox, szClass, 64);
    EXPECT_STREQ(L"CMsgBoxTipDlg", szClass);
    // All three messages in; the one sender still makes one row.
    Sleep(2000);
    Hover(hMain);
    Sleep(500);
    RECT rc = {};
    GetWindowRect(hBox, &rc);
    EXPECT_EQ(kBoxWidth, rc.right - rc.left);
    EXPECT_EQ(kOneRowHeight, rc.bottom - rc.top) << "one row for one sender";
    CGrab(hBox).Save(L"unreadbox-app-box");

    // A click on the row opens demo2's chat and hides the box.
    HWND hChat = OpenNewestRow(hBox, dwPid, kStepMs);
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
