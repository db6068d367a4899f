// The chairman's member management in Velmora.exe, driven from outside the program as a user drives it:
// mainpanel-run has made a fresh prefix and started the client on the demo world with this driver's IM
// router and conference server. demo2 creates a conference with demo3 and demo1 and hands demo1 the chair;
// demo1 mutes demo3, makes demo2 speaker and hangs demo3 up from the member dialog, then composes the
// conference's screen of demo2 and itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "confctrl/tests/endtoend/ChairmanRun.h"

namespace LD = LoginDriver;
namespace PD = PanelDriver;
namespace CK = ConfRunKit;
namespace CR = ChairmanRun;
using CR::kStepMs;

namespace {

// The member dialog (730 x 452): its list under the search row, 28 in; the manage columns' centres.
const int kMicColumn = 29 + 254 + 30;
const int kRoleColumn = 29 + 254 + 60 + 60 + 83;
const int kHangUpColumn = 29 + 254 + 60 + 60 + 166 + 66 + 33;
const int kRowsTop = 50 + 40 + 30;
const int kRoleItemHeight = 30;
const int kRowsBottom = 452 - 62;
// The layout editor (690 x 452): the two-cell style, the preview at (20, 138) with style 3's cells,
// the member list right of it (rows of 45 under a 42 header), Start at the bottom.
const POINT kVmpOn = {20 + 130 + 8 + 46, 50 + 4 + 18};
const POINT kStyleTwo = {20 + 20 + 8 + 112 + 20, 50 + 44 + 7 + 15};
const POINT kPreview = {20, 50 + 44 + 44};
const POINT kCellCentre[2] = {{kPreview.x + 7 + 96, kPreview.y + 64 + 54}, {kPreview.x + 205 + 96, kPreview.y + 64 + 54}};
const int kVmpRowX = 445 + 100;
const int kVmpRowsTop = kPreview.y + 1 + 42;
const int kVmpRowHeight = 45;
const POINT kVmpStart = {690 - 20 - 99 - 10 - 50, 452 - 15 - 16};
// The polling dialog (690 x 452): its bottom row under the member tiles, select-all's box at the left,
// Start and Stop at the right end.
const int kPollRowY = 50 + 37 + 1 + 290 + 15 + 16;
const POINT kPollSelectAll = {30 + 8, kPollRowY};
const POINT kPollStartStop = {690 - 30 - 50, kPollRowY};

// A pixel of a row's picture: neither the list's white nor its hot or selected colour.
bool IsInk(DWORD rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::min(r, std::min(g, b)) < 0xC8;
}

// The centres of the pictures drawn down one column of the window, top to bottom.
std::vector<int> PicturesDown(HWND hWnd, int x, int yFrom, int yTo)
{
    const PD::CGrab grab(hWnd);
    std::vector<int> centres;
    int nStart = -1;
    for (int y = yFrom; y <= yTo; ++y)
    {
        bool bInk = false;
        for (int dx = -3; dx <= 3 && !bInk; ++dx)
            bInk = IsInk(grab.At(x + dx, y));
        if (bInk && nStart < 0)
            nStart = y;
        if ((!bInk || y == yTo) && nStart >= 0)
        {
            if (y - nStart >= 8)
                centres.push_back((nStart + y) / 2);
            nStart = -1;
        }
    }
    return centres;
}

std::vector<DWORD> BoxAt(HWND hWnd, int x, int y, int nHalf)
{
    return PD::CGrab(hWnd).Box(x - nHalf, y - nHalf, 2 * nHalf, 2 * nHalf);
}

// Presses on a point, moves in steps with the button held and lets go on another, as a drag does.
void DragTo(HWND hWnd, POINT from, POINT to)
{
    PostMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
    PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    Sleep(100);
    const int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
    {
        const int x = from.x + (to.x - from.x) * i / kSteps, y = from.y + (to.y - from.y) * i / kSteps;
        PostMessageW(hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        Sleep(60);
    }
    PostMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    Sleep(300);
}

}  // namespace

TEST(ConfCtrlEndToEnd, TheChairmanManagesMembersAndComposesTheScreen)
{
    CR::CChairmanRun run;
    const std::string strBegun = run.Begin("until speaker\nawait layout\nuntilmodes cells=0:@8002,1:@" +
                                               CK::kDemo1E164 +
                                               "\nawait poll\nuntilmodes poll=1\nuntilmodes poll=0\nawait finish\n",
                                           "await dropped\nwait 12041\nawait finish\n");
    ASSERT_EQ("", strBegun);
    const HWND hMain = run.hMain;
    const DWORD dwPid = run.dwPid;
    const CR::TPeer &peer2 = run.peer2, &peer3 = run.peer3;
    const std::wstring &strReport2 = peer2.strReport, &strReport3 = peer3.strReport;
    PD::CGrab(hMain).Save(L"confctrl-e2e-conference");

    // The member dialog, in manage mode: a microphone for each of the three rows.
    HWND hDlg = CR::ChooseFromBarMenu(hMain, dwPid, CR::kBtnManage, CR::kManageMembers, L"CConfCtrlDlg");
    ASSERT_NE(nullptr, hDlg) << "\"Manage\" opened no member dialog" << LD::ShownWindows(dwPid);
    std::vector<int> rows;
    const bool bRows = PD::WaitFor([&] {
        rows = PicturesDown(hDlg, kMicColumn, kRowsTop, kRowsBottom);
        return rows.size() == 3;
    }, kStepMs);
    PD::CGrab(hDlg).Save(L"confctrl-e2e-members");
    ASSERT_TRUE(bRows) << rows.size() << " microphones in the member dialog";

    // demo3's microphone: its peer's audio module is muted, the button shows the off picture.
    const std::vector<DWORD> vtMicOn = BoxAt(hDlg, kMicColumn, rows[2], 10);
    LD::ClickAt(hDlg, kMicColumn, rows[2]);
    EXPECT_TRUE(CK::WaitLine(strReport3, "mute 1", kStepMs)) << CK::ReadAll(strReport3);
    EXPECT_TRUE(PD::WaitFor([&] { return BoxAt(hDlg, kMicColumn, rows[2], 10) != vtMicOn; }, 10000))
        << "the microphone button kept its picture";
    PD::CGrab(hDlg).Save(L"confctrl-e2e-muted");

    // The chairman's own role box names its role; demo2's: Speaker, the item under Chairman.
    LD::ClickAt(hDlg, kRoleColumn, rows[1]);
    HWND hDrop = LD::WaitWindow(dwPid, 0, L"ComboWnd", 5000);
    ASSERT_NE(nullptr, hDrop) << "the role box opened no list";
    Sleep(300);
    RECT rcDrop = {};
    GetClientRect(hDrop, &rcDrop);
    LD::ClickAt(hDrop, rcDrop.right / 2, kRoleItemHeight + kRoleItemHeight / 2);
    EXPECT_TRUE(CK::WaitLine(strReport2, "state calling=0 wait=0 p2p=0 mconf=1 chair=0 speaker=1", kStepMs))
        << CK::ReadAll(strReport2);

    // demo3's hang-up, confirmed: the server drops it and the console lists two.
    ASSERT_TRUE(peer3.Signal("dropped"));
    Sleep(500);
    std::vector<int> rowsNow = PicturesDown(hDlg, kMicColumn, kRowsTop, kRowsBottom);
    ASSERT_EQ(3u, rowsNow.size());
    LD::ClickAt(hDlg, kHangUpColumn, rowsNow[2]);
    HWND hBox = LD::WaitWindow(dwPid, 0, L"CMessageBoxDlg", 10000);
    ASSERT_NE(nullptr, hBox) << "hanging up asked nothing" << LD::ShownWindows(dwPid);
    Sleep(300);
    PD::CGrab(hBox).Save(L"confctrl-e2e-hangup");
    LD::ClickAt(hBox, CR::kBoxOk.x, CR::kBoxOk.y);
    EXPECT_TRUE(CK::WaitLine(strReport3, "12041", kStepMs)) << CK::ReadAll(strReport3);
    EXPECT_TRUE(CK::WaitTermState("8005", "idle")) << CK::TermState("8005");
    const std::string strMembers = ConsoleClient::MembersAfter(run.wConsole, "nSize = 2.", kStepMs);
    EXPECT_NE(std::string::npos, strMembers.find("nSize = 2.")) << strMembers;
    EXPECT_EQ(std::string::npos, strMembers.find("achE164 = 8005")) << strMembers;
    EXPECT_TRUE(PD::WaitFor([&] { return PicturesDown(hDlg, kMicColumn, kRowsTop, kRowsBottom).size() == 2; },
                            kStepMs))
        << "demo3's row stays";
    PostMessageW(hDlg, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PD::WaitFor([&] { return !IsWindow(hDlg); }, 10000));

    // The conference's layout: two cells, demo2's row (the speaker's, second) into the first, demo1's into
    // the second, Start: the composition reaches demo2 with both in that order.
    HWND hVmp = CR::ChooseFromBarMenu(hMain, dwPid, CR::kBtnManage, CR::kManageLayout, L"CConfCtrlVMPDlg");
    ASSERT_NE(nullptr, hVmp) << "\"Manage\" opened no layout editor" << LD::ShownWindows(dwPid);
    LD::ClickAt(hVmp, kVmpOn.x, kVmpOn.y, 500);
    LD::ClickAt(hVmp, kStyleTwo.x, kStyleTwo.y, 500);
    PD::CGrab(hVmp).Save(L"confctrl-e2e-layout");
    DragTo(hVmp, {kVmpRowX, kVmpRowsTop + kVmpRowHeight + kVmpRowHeight / 2}, kCellCentre[0]);
    DragTo(hVmp, {kVmpRowX, kVmpRowsTop + kVmpRowHeight / 2}, kCellCentre[1]);
    PD::CGrab(hVmp).Save(L"confctrl-e2e-layout-placed");
    ASSERT_TRUE(peer2.Signal("layout"));
    LD::ClickAt(hVmp, kVmpStart.x, kVmpStart.y);
    EXPECT_TRUE(CK::WaitLine(strReport2, "modes ", kStepMs)) << CK::ReadAll(strReport2);
    const std::string strModes = CK::ReadAll(strReport2);
    EXPECT_EQ(std::string::npos, strModes.find("timeout modes")) << strModes;
    EXPECT_NE(std::string::npos, strModes.find(" style=3")) << strModes;
    if (IsWindow(hVmp))
        PostMessageW(hVmp, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PD::WaitFor([&] { return !IsWindow(hVmp) || !IsWindowVisible(hVmp); }, 10000));

    // Polling: the dialog paints and the conference's clock goes on; every member selected, Start, then
    // Stop: demo2 sees the poll run, then end.
    EXPECT_TRUE(CR::ClockRuns(hMain)) << "the conference's clock stands before the polling dialog opens";
    bool bPainted = false;
    HWND hPoll = CR::ChooseFromBarMenu(hMain, dwPid, CR::kBtnManage, CR::kManagePoll, L"CConfPollViewDlg", &bPainted);
    ASSERT_NE(nullptr, hPoll) << "\"Manage\" opened no polling dialog" << LD::ShownWindows(dwPid);
    PD::CGrab(hPoll).Save(L"confctrl-e2e-poll");
    EXPECT_TRUE(bPainted) << "the polling dialog was not drawn";
    EXPECT_TRUE(CR::ClockRuns(hMain)) << "the conference's clock stands with the polling dialog open";
    ASSERT_TRUE(peer2.Signal("poll"));
    LD::ClickAt(hPoll, kPollSelectAll.x, kPollSelectAll.y, 500);
    LD::ClickAt(hPoll, kPollStartStop.x, kPollStartStop.y, 500);
    EXPECT_TRUE(CK::WaitLine(strReport2, "modes poll=1", kStepMs)) << CK::ReadAll(strReport2);
    PD::CGrab(hPoll).Save(L"confctrl-e2e-polling");
    LD::ClickAt(hPoll, kPollStartStop.x, kPollStartStop.y, 500);
    EXPECT_TRUE(CK::WaitLine(strReport2, "modes poll=0", kStepMs)) << CK::ReadAll(strReport2);
    PostMessageW(hPoll, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PD::WaitFor([&] { return !IsWindow(hPoll) || !IsWindowVisible(hPoll); }, 10000));
}
