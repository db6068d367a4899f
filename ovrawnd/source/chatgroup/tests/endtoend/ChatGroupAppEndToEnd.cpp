// A chat group made in Velmora.exe, driven from outside the program as a
// user drives it: mainpanel-run has made a fresh prefix and started the
// client on the demo world with this driver's IM router. demo1 logs in,
// opens the create-group dialog from the more tab, adds demo2 with a double
// click and confirms; chat_peer.exe, logged in as demo2, reports the
// invitation and both members. In the group's window "@" offers demo2, Enter
// takes the pick and Enter sends it; the peer's answer mentioning demo1 is
// kept in the group's chat-record file with its tag block.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "VerAdeChatMsg.h"
#include "ZqvSimChat.h"
#include "chatdlg/tests/endtoend/ChatDriver.h"
#include "chatgroup/ChatTagReplacer.h"
#include "chatgroup/tests/endtoend/CreateGroupPlaces.h"

namespace LD = LoginDriver;
using namespace PanelDriver;
using namespace ChatDriver;
using namespace CreateGroupPlaces;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
const char kDemo1Jid[] = "demo1@im.demo.velmora.com";
const char kDemo2Jid[] = "demo2@im.demo.velmora.com";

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
    const std::string said = std::to_string(MTC_UI_SEND_MULTI_SMS_NTF);
    // The peer takes room messages once its own loading is done.
    ASSERT_TRUE(peer.Start(strWorld, "life 300\nloadfin\nready\nwait " + std::to_string(MTC_UI_MULTI_CHAT_CREATE_NTF) +
                                         "\nmembers 2\nwait " + said + "\nmention " + kDemo1Jid +
                                         " got it\nsleep 300\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();

    // The more tab, then "Create Fixed Group".
    HWND hDlg = OpenFromMorePage(hMain, dwPid, kPersistGroup, L"CCreateChatGroupDlg");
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
    // The group's window opens on the maker's side, its input focused.
    HWND hChat = LD::WaitWindow(dwPid, 0, L"CChatDlgWnd", kStepMs);
    ASSERT_NE(nullptr, hChat) << "the group's window never opened" << LD::ShownWindows(dwPid);
    Sleep(1000);  // the dialog's shadow gone, the members listed
    CGrab(hChat).Save(L"chatgroup-window");

    // "@" and demo2's account offer demo2 alone; Enter takes the pick, a second Enter sends.
    LD::ClickAt(hChat, kGroupInput.x, kGroupInput.y, 300);
    TypeText(hChat, L"@demo2");
    HWND hRefer = LD::WaitWindow(dwPid, 0, L"CChatReferDlg", 10000);
    if (!hRefer)
        CGrab(hChat).Save(L"chatgroup-typed");
    ASSERT_NE(nullptr, hRefer) << "\"@\" showed no mention picker" << LD::ShownWindows(dwPid);
    CGrab(hChat).Save(L"chatgroup-picker");
    PressKey(hChat, VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hRefer); }, 10000)) << "Enter left the picker up";
    PressKey(hChat, VK_RETURN);
    EXPECT_TRUE(peer.WaitText(said + " <\\@" + kDemo2Jid + ">", kStepMs)) << peer.Report();

    // The peer's answer mentions demo1: the group's file keeps its text with
    // the tag counted and marked as an object.
    const std::string prefix = std::to_string(MTC_UI_MULTI_CHAT_CREATE_NTF) + " ";
    const std::string report = peer.Report();
    const size_t nAt = report.find(prefix);
    ASSERT_NE(std::string::npos, nAt) << report;
    const std::string room = report.substr(nAt + prefix.size(), report.find(' ', nAt + prefix.size()) -
                                                                    nAt - prefix.size());
    std::vector<TChatRecordItem> items;
    auto answered = [&] {
        items = StoredGroupRecords(room);
        for (const TChatRecordItem& item : items)
            if (std::wstring(item.szText).find(L"got it") != std::wstring::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor(answered, kStepMs)) << "the answer was never stored in the group's file; " << items.size()
                                            << " records of " << room << "\n" << peer.Report();
    CGrab(hChat).Save(L"chatgroup-answered");
    for (const TChatRecordItem& item : items)
    {
        if (std::wstring(item.szText).find(L"got it") == std::wstring::npos)
            continue;
        EXPECT_NE(std::wstring::npos, std::wstring(item.szText).find(L"<\\@demo1"));
        TChatTagRecord tTags;
        memcpy(&tTags, item.abyExtra, sizeof(tTags));
        EXPECT_EQ(1, tTags.nCount);
        EXPECT_TRUE(IsChatTagMarked(tTags, 0)) << "the mention became an object";
    }
    CGrab(hMain).Save(L"chatgroup-after");
    const std::wstring strOut = Env(L"VELMORA_TEST_OUT");
    if (!strOut.empty())
        CopyFileW(peer.ReportPath().c_str(), (strOut + L"\\peer-report.txt").c_str(), FALSE);
    ZqvSimChat_StopRouter();
}
