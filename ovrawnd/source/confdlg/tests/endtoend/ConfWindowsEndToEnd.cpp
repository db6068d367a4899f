// The chairman's conference windows in Velmora.exe, driven from outside the program as a user drives it:
// mainpanel-run has made a fresh prefix and started the client on the demo world with this driver's IM
// router and conference server; demo2 creates a conference with demo3 and demo1 and hands demo1 the chair.
// demo2 applies to speak and demo1 agrees; demo1 then works demo3's camera from the far-end camera panel,
// and calls a telephone that dropped out again.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>

#include "ZqvSimConf.h"
#include "confctrl/tests/endtoend/ChairmanRun.h"

namespace LD = LoginDriver;
namespace PD = PanelDriver;
namespace CK = ConfRunKit;
namespace CR = ChairmanRun;

namespace {

// The far-end camera list (175 wide): the search row under its 40-high title, the rows of 31 below it
// and the list's empty header.
const POINT kCamSearchEdit = {60, 40 + 15};
const POINT kCamSearchButton = {175 - 2 - 14, 40 + 15};
const POINT kCamFirstRow = {80, 40 + 30 + 4 + 23 + 15};
// The camera panel (370 x 144): zoom-plus, the right button of its third row.
const POINT kZoomPlus = {16 + 86 + 8 + 40 + 8 + 20, 12 + 3 * 34 + 2 * 8 - 17};

// The recall question (340 x 210): Yes left of No in the bottom row.
const POINT kRecallYes = {340 - 15 - 90 - 10 - 45, 210 - 50 + 16};
// The first telephone without a process the server adds.
const char kPhone[] = "900001";

// The commands demo3's peer counted of one kind ("ZqvMt_FeccCameraZoomCmd ..."), by their action word:
// 1 a start, 2 a stop.
int CountCommands(const std::string& strReport, const std::string& strFunc, unsigned dwAction)
{
    std::istringstream lines(strReport);
    std::string line;
    int n = 0;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string strWord, strName;
        unsigned dwCamera = 0, dwValue = 0, dwGot = 0;
        if (words >> strWord >> strName >> dwCamera >> dwValue >> dwGot && strWord == "farend" &&
            strName == strFunc && dwGot == dwAction)
            ++n;
    }
    return n;
}

}  // namespace

TEST(ConfWindowsEndToEnd, AnApplicantIsAgreedAFarCameraZoomsAndADroppedTelephoneIsCalledAgain)
{
    CR::CChairmanRun run;
    const std::string strBegun =
        run.Begin("await apply\nspeaker apply\nuntil speaker\nawait finish\n", "await counted\nfarend 1\nawait finish\n");
    ASSERT_EQ("", strBegun);
    const HWND hMain = run.hMain;
    const DWORD dwPid = run.dwPid;

    // demo2 applies to speak: the chairman is asked, and Agree makes demo2 the speaker.
    ASSERT_TRUE(run.peer2.Signal("apply"));
    HWND hApply = LD::WaitWindow(dwPid, 0, L"CConfAnswerApplyDlg", CR::kStepMs);
    ASSERT_NE(nullptr, hApply) << "nobody asked about demo2's application" << LD::ShownWindows(dwPid)
                               << run.peer2.Report();
    EXPECT_TRUE(CR::WaitPainted(hApply));
    PD::CGrab(hApply).Save(L"confwindows-e2e-apply");
    LD::ClickAt(hApply, CR::kBoxOk.x, CR::kBoxOk.y);
    EXPECT_TRUE(run.peer2.WaitLine("state calling=0 wait=0 p2p=0 mconf=1 chair=0 speaker=1")) << run.peer2.Report();
    EXPECT_TRUE(PD::WaitFor([&] { return !IsWindow(hApply) || !IsWindowVisible(hApply); }, 10000))
        << "the question stays after Agree";

    // The far-end camera list, searched for demo3's number; its row opens the camera panel, whose zoom-plus
    // held for a second starts the zoom at once and every 250 ms, and stops it once on release.
    HWND hRemote = CR::ChooseFromPanelMenu(hMain, dwPid, CR::kMenuRemoteCamera, L"CConfRemoteCtrlWnd");
    ASSERT_NE(nullptr, hRemote) << "the panel's menu opened no far-end camera list" << LD::ShownWindows(dwPid);
    HWND hRows = CK::FindBelow(hRemote, L"ControlWndUI");
    ASSERT_NE(nullptr, hRows) << "the list holds no members' window";
    ASSERT_TRUE(LD::TypeAt(hRows, kCamSearchEdit, L"8005", true)) << "no search field";
    LD::ClickAt(hRows, kCamSearchButton.x, kCamSearchButton.y, 500);
    PD::CGrab(hRemote).Save(L"confwindows-e2e-cameras");
    LD::ClickAt(hRows, kCamFirstRow.x, kCamFirstRow.y, 500);
    HWND hCam = nullptr;
    ASSERT_TRUE(PD::WaitFor([&] {
        hCam = LD::WaitWindow(dwPid, 0, L"CCameraCtrlDlg", 0);
        if (!hCam)
            hCam = CK::FindBelow(hMain, L"CCameraCtrlDlg");
        return hCam && IsWindowVisible(hCam);
    }, 10000)) << "demo3's row opened no camera panel" << LD::ShownWindows(dwPid);
    Sleep(500);
    PD::CGrab(hCam).Save(L"confwindows-e2e-camera");
    const LPARAM lpZoom = MAKELPARAM(kZoomPlus.x, kZoomPlus.y);
    PostMessageW(hCam, WM_MOUSEMOVE, 0, lpZoom);
    PostMessageW(hCam, WM_LBUTTONDOWN, MK_LBUTTON, lpZoom);
    Sleep(1000);
    PostMessageW(hCam, WM_LBUTTONUP, 0, lpZoom);
    Sleep(1000);
    ASSERT_TRUE(run.peer3.Signal("counted"));
    ASSERT_TRUE(run.peer3.WaitLine("farend ")) << run.peer3.Report();
    const std::string strReport3 = run.peer3.Report();
    const int nStarts = CountCommands(strReport3, "ZqvMt_FeccCameraZoomCmd", 1);
    EXPECT_GE(nStarts, 4) << strReport3;
    EXPECT_LE(nStarts, 6) << strReport3;
    EXPECT_EQ(1, CountCommands(strReport3, "ZqvMt_FeccCameraZoomCmd", 2)) << strReport3;

    // A telephone without a process joins and drops out: the chairman is asked whether to call it again,
    // and Yes brings it back under a new terminal id.
    const std::string strState = run.peer2.Report();
    const size_t nConf = strState.find(" conf=");
    ASSERT_NE(std::string::npos, nConf) << strState;
    const std::string strConf = strState.substr(nConf + 6, strState.find_first_of(" \r\n", nConf + 6) - nConf - 6);
    ASSERT_EQ(1u, ZqvSimConf_AddTerminals(strConf.c_str(), 1, 1)) << "no conference " << strConf;
    std::string strMembers = ConsoleClient::MembersAfter(run.wConsole, "nSize = 4.", CR::kStepMs);
    ASSERT_NE(std::string::npos, strMembers.find("nSize = 4.")) << strMembers;
    ASSERT_EQ(1, ZqvSimConf_HangUpPhone(strConf.c_str(), kPhone));
    HWND hRecall = LD::WaitWindow(dwPid, 0, L"CTelQuitConfDlg", CR::kStepMs);
    ASSERT_NE(nullptr, hRecall) << "nobody asked about the dropped telephone" << LD::ShownWindows(dwPid);
    EXPECT_TRUE(CR::WaitPainted(hRecall));
    PD::CGrab(hRecall).Save(L"confwindows-e2e-recall");
    strMembers = ConsoleClient::MembersAfter(run.wConsole, "nSize = 3.", CR::kStepMs);
    EXPECT_NE(std::string::npos, strMembers.find("nSize = 3.")) << strMembers;
    LD::ClickAt(hRecall, kRecallYes.x, kRecallYes.y);
    strMembers = ConsoleClient::MembersAfter(run.wConsole, "nSize = 4.", CR::kStepMs);
    EXPECT_NE(std::string::npos, strMembers.find("nSize = 4.")) << strMembers;
    EXPECT_NE(std::string::npos, strMembers.find(std::string("achE164 = ") + kPhone)) << strMembers;
    EXPECT_TRUE(PD::WaitFor([&] { return !IsWindow(hRecall) || !IsWindowVisible(hRecall); }, 10000));
}
