// The contact list's menus in Velmora.exe, driven from outside as a user
// drives them: mainpanel-run has made a fresh prefix and starts the client on
// the demo world this driver writes, with its IM router. demo1 logs in,
// right-clicks the group 我的联系人 (demo2 and the reception's telephone) and
// picks the discussion-group item. chat_peer.exe, logged in as demo2, is
// invited to the temporary room named after demo1, whose members are demo1
// and demo2: the telephone takes no part.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "../../../organization/tests/endtoend/ScreenMarks.h"
#include "ZqvSimChat.h"

namespace LD = LoginDriver;
using namespace PanelDriver;
using namespace ScreenMarks;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
// A group's menu: rows of 32 under a 4-pixel inset; add contact, add group,
// a 1-pixel separator, then the discussion group.
const POINT kMenuGroupChat = {60, 4 + 2 * 32 + 1 + 16};
// "%s的分组" with demo1's name, in UTF-8.
const char kRoomName[] = "\xe6\xbc\x94\xe7\xa4\xba\xe4\xb8\x80\xe5\x8f\xb7\xe7\x9a\x84\xe5\x88\x86\xe7\xbb\x84";
const char kMembers[] = "members 2 demo1@im.demo.velmora.com demo2@im.demo.velmora.com";

}  // namespace

TEST(ContactMenusEndToEnd, ADiscussionGroupFromTheGroupMenuInvitesItsAccounts)
{
    ASSERT_FALSE(Env(L"MAINPANEL_WORK").empty()) << "run by mainpanel-run";
    const uint16_t wPort = ZqvSimChat_StartRouter();
    ASSERT_NE(0, wPort);
    const std::string world = DemoWorldWithRouter(wPort);
    ASSERT_FALSE(world.empty()) << "the demo world could not be read or has a chat section already";
    const std::wstring strWorld = Work() + L"world.json";
    ASSERT_TRUE(WriteAll(strWorld, world));

    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    CPeer peer;
    ASSERT_TRUE(peer.Start(strWorld, "life 300\nready\nwait 12210\nmembers 2\nsleep 300\n"));
    ASSERT_TRUE(peer.WaitLine("ready", kStepMs)) << peer.Report();

    std::vector<TMark> marks;
    const bool bGroups = WaitFor(
        [&] {
            CGrab grab(hMain);
            marks = MarksOf(grab, hMain);
            return CurrentTab(grab, PanelLeft(hMain)) == 0 && marks.size() >= 2;
        },
        kStepMs);
    ASSERT_TRUE(bGroups) << "no group rows on the contacts tab:" << Describe(marks) << LD::ShownWindows(dwPid);
    // 我的联系人 comes last.
    const TMark mine = marks.back();
    bool bChosen = false;
    for (int nTry = 0; nTry < 3 && !bChosen; ++nTry)
    {
        RightClickAt(hMain, PanelLeft(hMain) + kPanelWidth / 2, (mine.top + mine.bottom) / 2);
        HWND hMenu = LD::WaitWindow(dwPid, 0, L"CMenuWnd", 10000);
        if (!hMenu)
            continue;
        Sleep(300);
        CGrab(hMenu).Save(L"contactmenus-group-menu");
        LD::ClickAt(hMenu, kMenuGroupChat.x, kMenuGroupChat.y, 500);
        bChosen = WaitFor([&] { return !IsWindow(hMenu); }, 10000);
    }
    ASSERT_TRUE(bChosen) << "the group menu did not open or close" << LD::ShownWindows(dwPid);

    // The peer is invited to a room of demo1's default name, with demo1 and itself.
    EXPECT_TRUE(peer.WaitText(std::string(" ") + kRoomName + "\n", kStepMs)) << peer.Report();
    EXPECT_TRUE(peer.WaitLine(kMembers, kStepMs)) << peer.Report();
    CGrab(hMain).Save(L"contactmenus-done");
    EXPECT_TRUE(peer.WaitEnd(kStepMs)) << peer.Report();
    EXPECT_TRUE(QuitProgram(hMain, dwPid, kStepMs)) << "the program did not quit" << LD::ShownWindows(dwPid);
    ZqvSimChat_StopRouter();
}
