// The chairman's conference windows in Velmora.exe, driven from outside the program as a user drives it:
// mainpanel-run has made a fresh prefix and started the client on the demo world with this driver's IM
// router and conference server; demo2 creates a conference with demo3 and demo1, makes demo1 the speaker
// and hands it the chair. demo1 shares its desktop, on which this driver shows a marker window, and
// demo2's platform saves the pictures it receives; demo2 then applies to speak and demo1 agrees; demo1
// works demo3's camera from the far-end camera panel, and calls a telephone that dropped out again.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZqvSimConf.h"
#include "confctrl/tests/endtoend/ChairmanRun.h"
#include "../../verade/tests/support/ContentMarker.h"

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

// The share chooser (690 x 452): OK left of Cancel in the bottom row. The bar while the desktop is shared
// (342 x 36): its stop button at the right end.
const POINT kShareOk = {690 - 30 - 99 - 10 - 50, 452 - 18 - 16};
const POINT kStopShare = {342 - 8 - 48, 4 + 12};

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

std::string Utf8(const std::wstring& s)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 1 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

// The newest picture demo2's platform saved in the folder ("dual-N.bmp"): N, 0 when there is none.
uint32_t NewestFrame(const std::wstring& strFolder, std::wstring& strPath)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\dual-*.bmp").c_str(), &fd);
    uint32_t dwNewest = 0;
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do
    {
        const uint32_t n = static_cast<uint32_t>(wcstoul(fd.cFileName + 5, nullptr, 10));
        if (n > dwNewest)
        {
            dwNewest = n;
            strPath = strFolder + L"\\" + fd.cFileName;
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return dwNewest;
}

// Until a picture numbered above dwAfter shows the marker's colours (or dwMs pass): its number, 0 when none
// did; strWhy says what the last one showed.
uint32_t WaitMarkerFrame(const std::wstring& strFolder, uint32_t dwAfter, const TestSupport::CContentMarker& marker,
                         DWORD dwMs, std::string& strWhy)
{
    const int nScreenW = GetSystemMetrics(SM_CXSCREEN), nScreenH = GetSystemMetrics(SM_CYSCREEN);
    uint32_t dwFound = 0;
    strWhy = "no picture came";
    PD::WaitFor([&] {
        marker.Raise();
        std::wstring strPath;
        const uint32_t n = NewestFrame(strFolder, strPath);
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> bgr;
        // The platform removes the one before once the next is whole: a vanished file is looked for again.
        if (n <= dwAfter || !TestSupport::ReadBmp24(strPath, w, h, bgr))
            return false;
        strWhy = marker.Check(bgr.data(), w, h, nScreenW, nScreenH);
        if (!strWhy.empty())
            return false;
        dwFound = n;
        return true;
    }, dwMs);
    return dwFound;
}

}  // namespace

TEST(ConfWindowsEndToEnd, TheDesktopIsSharedAnApplicantIsAgreedAFarCameraZoomsAndADroppedTelephoneIsCalledAgain)
{
    const std::wstring strFrames = PD::Work() + L"dual";
    ASSERT_TRUE(CreateDirectoryW(strFrames.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    CR::CChairmanRun run;
    const std::string strBegun =
        run.Begin("dualsave " + Utf8(strFrames) + "\nawait apply\nspeaker apply\nuntil speaker\nawait finish\n",
                  "await counted\nfarend 1\nawait finish\n", "speaker @" + CK::kDemo1E164 + "\n");
    ASSERT_EQ("", strBegun);
    const HWND hMain = run.hMain;
    const DWORD dwPid = run.dwPid;
    ASSERT_TRUE(run.peer2.WaitLine("dualsave 1")) << run.peer2.Report();

    // The desktop shared from the chooser, whose desktop choice is made at open: the bar stands at the top
    // centre, and demo2 receives pictures of the screen with the marker's four colours.
    auto pMarker = std::make_unique<TestSupport::CContentMarker>(120, 560, 320, 240);
    TestSupport::CContentMarker& marker = *pMarker;
    ASSERT_TRUE(IsWindowVisible(hMain));
    RECT rcMainBefore = {};
    GetWindowRect(hMain, &rcMainBefore);
    const bool bMainZoomed = IsZoomed(hMain) != FALSE;
    ASSERT_TRUE(CR::ClickBarButton(hMain, CR::kBtnShare)) << "the bar shows no share button";
    HWND hChooser = CR::WaitOpened(dwPid, L"CConfShareSetDlg", nullptr);
    ASSERT_NE(nullptr, hChooser) << "the share button opened no share chooser" << LD::ShownWindows(dwPid);
    PD::CGrab(hChooser).Save(L"confwindows-e2e-share");
    LD::ClickAt(hChooser, kShareOk.x, kShareOk.y);
    HWND hBar = nullptr;
    ASSERT_TRUE(PD::WaitFor([&] {
        hBar = LD::WaitWindow(dwPid, 0, L"CConfDualHideDlg", 0);
        return hBar && IsWindowVisible(hBar);
    }, CR::kStepMs)) << "no share bar" << LD::ShownWindows(dwPid) << run.peer2.Report();
    RECT rcBar = {};
    GetWindowRect(hBar, &rcBar);
    // Its edge stands above the screen.
    EXPECT_LE(rcBar.top, 0);
    EXPECT_GT(rcBar.bottom, 20);
    EXPECT_LE(std::abs((rcBar.left + rcBar.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    std::string strWhy;
    const uint32_t dwFirst = WaitMarkerFrame(strFrames, 1, marker, CR::kStepMs, strWhy);
    const std::wstring strOut = PD::Env(L"VELMORA_TEST_OUT");
    if (!dwFirst && !strOut.empty())
    {
        std::wstring strPath;
        if (NewestFrame(strFrames, strPath))
            CopyFileW(strPath.c_str(), (strOut + L"\\dual_failed.bmp").c_str(), FALSE);
    }
    ASSERT_NE(0u, dwFirst) << strWhy << run.peer2.Report();
    // The colours swapped: a later picture shows them within two seconds.
    marker.Swap();
    const DWORD dwSwapped = GetTickCount();
    const uint32_t dwLater = WaitMarkerFrame(strFrames, dwFirst, marker, 5000, strWhy);
    ASSERT_NE(0u, dwLater) << strWhy;
    EXPECT_LE(GetTickCount() - dwSwapped, 2000u);
    if (!strOut.empty())
    {
        std::wstring strPath;
        if (NewestFrame(strFrames, strPath))
            CopyFileW(strPath.c_str(), (strOut + L"\\dual_frame.bmp").c_str(), FALSE);
        const RECT rc = marker.Rect();
        std::ostringstream line;
        line << GetSystemMetrics(SM_CXSCREEN) << ' ' << GetSystemMetrics(SM_CYSCREEN) << ' ' << rc.left << ' ' << rc.top
             << ' ' << rc.right - rc.left << ' ' << rc.bottom - rc.top;
        for (int i = 0; i < 4; ++i)
            line << ' ' << TestSupport::CContentMarker::Hex(marker.Colour(i));
        PD::WriteAll(strOut + L"\\marker.txt", line.str() + "\n");
    }
    // The bar's stop ends the pictures.
    LD::ClickAt(hBar, kStopShare.x, kStopShare.y);
    EXPECT_TRUE(PD::WaitFor([&] { return !IsWindow(hBar) || !IsWindowVisible(hBar); }, 10000)) << "the bar stays";
    Sleep(800);
    std::wstring strPath;
    const uint32_t dwStopped = NewestFrame(strFrames, strPath);
    Sleep(1500);
    EXPECT_EQ(dwStopped, NewestFrame(strFrames, strPath)) << "pictures still come after the stop";
    // Nothing of the driver's covers the windows of the steps below.
    pMarker.reset();
    // The main window the share hid comes back where and as it was.
    EXPECT_TRUE(PD::WaitFor([&] { return IsWindowVisible(hMain) != FALSE; }, 5000)) << "the main window stays hidden";
    RECT rcMainAfter = {};
    GetWindowRect(hMain, &rcMainAfter);
    EXPECT_TRUE(EqualRect(&rcMainBefore, &rcMainAfter) != FALSE)
        << rcMainAfter.left << "," << rcMainAfter.top << " " << rcMainAfter.right - rcMainAfter.left << "x"
        << rcMainAfter.bottom - rcMainAfter.top;
    EXPECT_EQ(bMainZoomed, IsZoomed(hMain) != FALSE);
    EXPECT_FALSE(IsIconic(hMain));
    PD::CGrab(hMain).Save(L"confwindows-e2e-main-after-share");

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
    // held starts the zoom at once and every 250 ms, and stops it once on release.
    HWND hRemote = CR::ChooseFromBarMenu(hMain, dwPid, CR::kBtnMore, CR::kMoreRemoteCamera, L"CConfRemoteCtrlWnd");
    ASSERT_NE(nullptr, hRemote) << "\"More\" opened no far-end camera list" << LD::ShownWindows(dwPid);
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
    const DWORD dwDown = GetTickCount();
    Sleep(1500);
    PostMessageW(hCam, WM_LBUTTONUP, 0, lpZoom);
    const DWORD dwHeld = GetTickCount() - dwDown;
    Sleep(1000);
    ASSERT_TRUE(run.peer3.Signal("counted"));
    ASSERT_TRUE(run.peer3.WaitLine("farend ")) << run.peer3.Report();
    const std::string strReport3 = run.peer3.Report();
    const int nStarts = CountCommands(strReport3, "ZqvMt_FeccCameraZoomCmd", 1);
    // The repeats come from a timer: a loaded machine may run fewer of them than the time held allows,
    // never more.
    EXPECT_GE(nStarts, 3) << strReport3;
    EXPECT_LE(nStarts, static_cast<int>(dwHeld / 250) + 2) << "held " << dwHeld << " ms; " << strReport3;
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
