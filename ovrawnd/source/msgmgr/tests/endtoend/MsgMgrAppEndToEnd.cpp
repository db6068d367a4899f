// The message manager in Velmora.exe, driven from outside the program as a
// user opens it: mainpanel-run has made a fresh prefix and started the client
// on the demo world with this driver's IM router. The more page's "Message
// Manager" opens one window; minimised with its own button, a second click
// brings the same window back, and its close button destroys it. What the
// window lists and shows, the in-process suite of the same name checks.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "../../../msgbox/tests/endtoend/AppDriver.h"
#include "ZqvSimChat.h"

namespace LD = LoginDriver;
using namespace PanelDriver;
using namespace AppDriver;

namespace {


// The more page's grid: rows of 78 under the tabs, 12 apart, from 14 below
// them; columns of 68, 18 apart, from 12 in. The manager is row 2, column 3.
const POINT kMsgManage = {12 + 2 * (68 + 18) + 34, kTabTop + 40 + 14 + 78 + 12 + 39};
// The manager's title band (layout 1493: 51 high in a 1-pixel border, 8 in at
// the right) ends with 35-wide minimise, maximise and close buttons.
const int kTitleButtonY = 1 + 8 + 17;
const int kCloseFromRight = 1 + 8 + 17;
const int kMinimiseFromRight = 1 + 8 + 2 * 35 + 17;

BOOL CALLBACK CollectManagers(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    if (dwPid == p->first && wcscmp(szClass, L"CMsgMgrDlg") == 0)
        p->second.push_back(hWnd);
    return TRUE;
}

// The program's manager windows, shown or not.
std::vector<HWND> Managers(DWORD dwPid)
{
    std::pair<DWORD, std::vector<HWND>> found(dwPid, {});
    EnumWindows(CollectManagers, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

void ClickTitleButton(HWND hDlg, int nFromRight)
{
    RECT rc = {};
    GetClientRect(hDlg, &rc);
    LD::ClickAt(hDlg, rc.right - nFromRight, kTitleButtonY, 300);
}

}  // namespace

TEST(MsgMgrEndToEnd, TheMorePageOpensOneManagerBringsItBackAndItsCloseButtonDestroysIt)
{
    TDemo1 demo;
    std::string strWhy;
    ASSERT_TRUE(StartDemo1(&demo, &strWhy)) << strWhy;
    const DWORD dwPid = demo.dwPid;
    HWND hMain = demo.hMain;
    EXPECT_TRUE(Managers(dwPid).empty()) << "a manager before any click";

    HWND hDlg = OpenFromMorePage(hMain, dwPid, kMsgManage, L"CMsgMgrDlg");
    ASSERT_NE(nullptr, hDlg) << "the more page opened no manager" << LD::ShownWindows(dwPid);
    Sleep(1500);  // filled and painted
    CGrab(hDlg).Save(L"msgmgr-app-open");
    EXPECT_EQ(std::vector<HWND>{hDlg}, Managers(dwPid));

    // Minimised with its own button, then the more page's button again: the same window, restored.
    ClickTitleButton(hDlg, kMinimiseFromRight);
    ASSERT_TRUE(WaitFor([&] { return IsIconic(hDlg) != FALSE; }, 10000)) << "the minimise button did nothing";
    CGrab(hMain).Save(L"msgmgr-app-minimised");
    LD::ClickAt(hMain, PanelLeft(hMain) + kMsgManage.x, kMsgManage.y, 300);
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(hDlg) && IsWindowVisible(hDlg); }, 10000))
        << "the second click left the manager minimised";
    EXPECT_EQ(std::vector<HWND>{hDlg}, Managers(dwPid)) << "a second manager";
    Sleep(500);
    CGrab(hDlg).Save(L"msgmgr-app-again");

    // The close button destroys it.
    ClickTitleButton(hDlg, kCloseFromRight);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(hDlg); }, 10000)) << "the close button left the window";
    EXPECT_TRUE(Managers(dwPid).empty());
    ZqvSimChat_StopRouter();
}
