// A chat group made in Velmora.exe, driven from outside the program as a
// user drives it: mainpanel-run has made a fresh prefix and started the
// client on the demo world with this driver's IM router. demo1 logs in,
// opens the create-group dialog from the more tab, adds demo2 with a double
// click and confirms; chat_peer.exe, logged in as demo2, reports the
// invitation and both members.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "VerAdeChatMsg.h"
#include "ZqvSimChat.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
const char kDemo1Jid[] = "demo1@im.demo.velmora.com";
const char kDemo2Jid[] = "demo2@im.demo.velmora.com";

// The more page's grid: rows of 78 under the tabs, 12 apart, from 14 below
// them; columns of 68, 18 apart, from 12 in. The fixed group is row 2, column 1.
const POINT kPersistGroup = {12 + 34, kTabTop + 40 + 14 + 78 + 12 + 39};
// The dialog (690 x 490): the contact picker's rows from 106 (a group row of
// 30, then contact rows of 54), OK at the bottom right.
const POINT kPickerGroupRow = {162, 106 + 15};
const POINT kPickerFirstContact = {162, 106 + 30 + 27};
const POINT kOk = {690 - 16 - 99 - 10 - 50, 490 - 12 - 16 - 12};


void DoubleClickAt(HWND hWnd, POINT pt)
{
    const LPARAM lp = MAKELPARAM(pt.x, pt.y);
    PostMessageW(hWnd, WM_MOUSEMOVE, 0, lp);
    PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(hWnd, WM_LBUTTONUP, 0, lp);
    PostMessageW(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
    PostMessageW(hWnd, WM_LBUTTONUP, 0, lp);
    Sleep(300);
}


}  // namespace

TEST(ChatGroupEndToEnd, TheMorePageMakesAGroupThatReachesThePeer)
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

    CPeer peer;
    const std::string created = std::to_string(MTC_UI_MULTI_CHAT_CREATE_NTF) + " ";
    ASSERT_TRUE(peer.Start(strWorld, "life 300\nready\nwait " + std::to_string(MTC_UI_MULTI_CHAT_CREATE_NTF) +
                                         "\nmembers 2\nsleep 300\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();

    // The more tab, then "Create Fixed Group".
    const int nLeft = PanelLeft(hMain);
    HWND hDlg = nullptr;
    for (int nTry = 0; nTry < 3 && !hDlg; ++nTry)
    {
        LD::ClickAt(hMain, nLeft + 3 * kTabWidth + kTabWidth / 2, kTabTop + 20);
        WaitFor([&] { return CurrentTab(CGrab(hMain), nLeft) == 3; }, 10000);
        Sleep(600);  // the slide
        LD::ClickAt(hMain, nLeft + kPersistGroup.x, kPersistGroup.y);
        hDlg = LD::WaitWindow(dwPid, 0, L"CCreateChatGroupDlg", 10000);
    }
    ASSERT_NE(nullptr, hDlg) << "the more page opened no dialog" << LD::ShownWindows(dwPid);
    CGrab(hMain).Save(L"chatgroup-more-page");
    wchar_t szName[64] = {};
    GetWindowTextW(hDlg, szName, 64);
    EXPECT_STREQ(L"CCreateChatGroupDlg", szName);
    CGrab(hDlg).Save(L"chatgroup-dialog");

    // demo2 heads the first contact group: a double click adds the row, OK
    // closes the dialog. A group shown closed opens with a click first.
    DoubleClickAt(hDlg, kPickerFirstContact);
    LD::ClickAt(hDlg, kOk.x, kOk.y);
    if (!WaitFor([&] { return !IsWindow(hDlg) || !IsWindowVisible(hDlg); }, 5000))
    {
        CGrab(hDlg).Save(L"chatgroup-dialog-refused");
        LD::ClickAt(hDlg, kPickerGroupRow.x, kPickerGroupRow.y, 500);
        DoubleClickAt(hDlg, kPickerFirstContact);
        LD::ClickAt(hDlg, kOk.x, kOk.y);
    }
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hDlg) || !IsWindowVisible(hDlg); }, 10000))
        << "OK left the dialog open";

    // The peer is invited to the group and sees both members.
    EXPECT_TRUE(peer.WaitText(created, kStepMs)) << peer.Report();
    EXPECT_TRUE(peer.WaitText(std::string("members 2 ") + kDemo1Jid + " " + kDemo2Jid, kStepMs) ||
                peer.WaitText(std::string("members 2 ") + kDemo2Jid + " " + kDemo1Jid, 1000))
        << peer.Report();
    // The maker's side opens the group's window? Its look, for a person.
    if (HWND hChat = LD::WaitWindow(dwPid, 0, L"CChatDlgWnd", 10000))
        CGrab(hChat).Save(L"chatgroup-window");
    CGrab(hMain).Save(L"chatgroup-after");
    const std::wstring strOut = Env(L"VELMORA_TEST_OUT");
    if (!strOut.empty())
        CopyFileW(peer.ReportPath().c_str(), (strOut + L"\\peer-report.txt").c_str(), FALSE);
    ZqvSimChat_StopRouter();
}
