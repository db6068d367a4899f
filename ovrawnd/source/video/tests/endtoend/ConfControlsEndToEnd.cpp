// The conference buttons of the video view in Velmora.exe, driven from outside the program as a user drives
// them: mainpanel-run has made a fresh prefix and started the client on the demo world with this driver's IM
// router and conference server. demo2 creates a conference with demo1, who answers; the big area shows the
// chair demo2 and demo2 sees demo1; demo1's microphone button mutes it where demo2 sees it, its camera button
// sends demo2 the static picture and a second press the camera's again, demo2's share takes demo1's big area
// until it stops, and the hang-up button's confirmation leaves the conference.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZqvSimMedia.h"
#include "login/tests/ConfRunKit.h"

namespace LD = LoginDriver;
namespace PD = PanelDriver;
namespace CK = ConfRunKit;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
// The quit confirmation (400 x 250): OK left of Cancel in the bottom row.
const POINT kQuitOk = {400 - 15 - 99 - 10 - 50, 250 - 18 - 16};
// The camera is the bar's fourth picture.
const int kCameraPicture = 3;
const char kDemo2E164[] = "8002";
// The colour of the window demo2 shares.
const char kSharedHex[] = "C03090";
const DWORD kShared = 0xC03090;

// Near a colour, as scaling and the stream leave it.
bool Near(DWORD a, DWORD b)
{
    for (int nShift = 0; nShift <= 16; nShift += 8)
        if (abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)) > 40)
            return false;
    return true;
}

DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

std::string Hex6(DWORD rgb)
{
    char sz[8];
    snprintf(sz, sizeof(sz), "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return sz;
}

// The band of the simulated picture as the screen shows it: the big area's top sixteenth, in its middle.
DWORD ScreenBand(HWND h)
{
    RECT rc = {};
    GetWindowRect(h, &rc);
    return PD::CGrab(h).At((rc.right - rc.left) / 2, (rc.bottom - rc.top) / 16);
}

// Where the big area stands, for a failure to tell a black picture from a window gone or covered.
std::string BigState(HWND hMain, HWND hBig)
{
    RECT rc = {};
    GetWindowRect(hBig, &rc);
    const HWND hNow = CK::FindBelow(hMain, L"BigVideoWnd");
    const POINT ptBand = {(rc.left + rc.right) / 2, rc.top + (rc.bottom - rc.top) / 16};
    const HWND hTop = WindowFromPoint(ptBand);
    char szTop[64] = {};
    if (hTop)
        GetClassNameA(hTop, szTop, sizeof(szTop));
    return std::string("; the big area ") + (IsWindow(hBig) ? "" : "gone, ") + (IsWindowVisible(hBig) ? "shown" : "hidden") +
           " at " + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom) + (hNow == hBig ? "" : ", another one now") + ", over its band " + szTop;
}

// demo1's TerId in the peer's "members 1:8002 2:0512000008001 ..." line; 0 when not there.
unsigned TerIdOf(const std::string& strReport, const std::string& strE164)
{
    const size_t nLine = strReport.rfind("members ");
    const size_t nAt = nLine == std::string::npos ? nLine : strReport.find(":" + strE164, nLine);
    if (nAt == std::string::npos)
        return 0;
    size_t nStart = nAt;
    while (nStart > 0 && isdigit(static_cast<unsigned char>(strReport[nStart - 1])))
        --nStart;
    return static_cast<unsigned>(atoi(strReport.substr(nStart, nAt - nStart).c_str()));
}

}  // namespace

TEST(ConfControlsEndToEnd, TheMicrophoneMutesForTheOthersAndTheHangUpLeavesAfterItsConfirmation)
{
    ASSERT_FALSE(PD::Env(L"MAINPANEL_WORK").empty()) << "run by mainpanel-run";
    const CK::CAppWorld world;
    ASSERT_TRUE(world.IsReady()) << "no router, conference server or world of the driver's own";

    const std::wstring strScript = PD::Work() + L"demo2.txt", strReport = strScript + L".report";
    ASSERT_TRUE(PD::WriteAll(strScript, "ready\nawait create\ncreate Weekly " + CK::kDemo1E164 +
                                            "\nmembers 2 120\nvideo\nuntilpixel 1 " + CK::kDemo1E164 +
                                            "\nawait camera\nuntilstatic 1\nawait camback\nuntilpixel 1 " +
                                            CK::kDemo1E164 + "\nawait dual\ndual window " + kSharedHex +
                                            "\nawait nodual\ndual stop\nawait finish 600\n"));
    const CK::TPeerRun peer(CK::StartConfPeer(world.Path(), L"demo2", L"Demo-456", strScript, strReport),
                            strScript + L".go");
    ASSERT_NE(nullptr, peer.h) << CK::PeerStartFailure();
    ASSERT_TRUE(CK::WaitLine(strReport, "ready", kStepMs)) << CK::ReadAll(strReport);

    DWORD dwPid = 0;
    ASSERT_TRUE(PD::WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = PD::TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(CK::WaitServer("\"number\":\"" + CK::kDemo1E164 + "\"")) << "Velmora.exe never registered";
    ASSERT_TRUE(CK::WaitMainView(hMain)) << "the panel never showed" << LD::ShownWindows(dwPid);

    // demo2 creates the conference with demo1, whose incoming-call pop-up's Reply answers.
    ASSERT_TRUE(peer.Signal("create"));
    ASSERT_TRUE(CK::ReplyUntil(dwPid, [&](DWORD dwMs) { return CK::WaitTermState(CK::kDemo1E164, "conf", dwMs); }))
        << CK::ReadAll(strReport) << LD::ShownWindows(dwPid);
    ASSERT_TRUE(CK::WaitLine(strReport, "members ", kStepMs)) << CK::ReadAll(strReport);
    const unsigned uDemo1 = TerIdOf(CK::ReadAll(strReport), CK::kDemo1E164);
    ASSERT_NE(0u, uDemo1) << CK::ReadAll(strReport);
    const DWORD dwOwn = Rgb(ZqvSimMedia_ColourOf(CK::kDemo1E164.c_str()));
    HWND hBig = nullptr;
    ASSERT_TRUE(PD::WaitFor([&] { return (hBig = CK::FindBelow(hMain, L"BigVideoWnd")) && IsWindowVisible(hBig); }, kStepMs));
    PD::CGrab(hMain).Save(L"confcontrols-e2e-conference");

    // The bar settles on the conference's buttons, the hang-up last, before any is looked for: the
    // buttons stand centred and move as the bar fills.
    POINT ptCallBar = {};
    ASSERT_TRUE(PD::WaitFor([&] { return CK::BarButton(hMain, true, ptCallBar); }, kStepMs)) << "no hang-up button";
    Sleep(500);

    // The microphone: demo2 hears demo1's status turn to muted.
    // The bar is laid out again as the conference settles: the button is taken from the bar with the hang-up
    // button, once two looks agree.
    POINT ptMic = {}, ptSeen = {-1, -1}, ptInCall = {};
    const bool bMic = PD::WaitFor(
        [&] {
            const POINT ptLast = ptSeen;
            if (!CK::BarButton(hMain, true, ptInCall) || !CK::BarButton(hMain, false, ptSeen))
                return false;
            Sleep(200);
            ptMic = ptSeen;
            return ptSeen.x == ptLast.x && ptSeen.y == ptLast.y;
        },
        kStepMs);
    if (!bMic)
        PD::CGrab(hMain).Save(L"confcontrols-e2e-nobar");
    RECT rcBig = {};
    GetWindowRect(hBig, &rcBig);
    ASSERT_TRUE(bMic) << "the bar shows no microphone and hang-up under the big area at " << rcBig.left << ","
                      << rcBig.top << "," << rcBig.right << "," << rcBig.bottom;
    LD::ClickAt(hMain, ptMic.x, ptMic.y);
    const std::string strMuted = "12053 ter=" + std::to_string(uDemo1) + " mute=1";
    EXPECT_TRUE(CK::WaitLine(strReport, strMuted, kStepMs)) << CK::ReadAll(strReport);
    PD::CGrab(hMain).Save(L"confcontrols-e2e-muted");

    // The big area shows the chair, demo2, and demo2 sees demo1.
    const DWORD dwDemo2 = Rgb(ZqvSimMedia_ColourOf(kDemo2E164));
    EXPECT_TRUE(PD::WaitFor([&] { return ScreenBand(hBig) == dwDemo2; }, kStepMs))
        << "big " << Hex6(ScreenBand(hBig)) << ", want demo2's " << Hex6(dwDemo2);
    EXPECT_TRUE(CK::WaitLine(strReport, "pixel 1 " + CK::kDemo1E164, kStepMs)) << CK::ReadAll(strReport);

    // The camera button: demo2 sees demo1's static picture come.
    POINT ptCamera = {};
    ASSERT_TRUE(PD::WaitFor([&] { return CK::BarButton(hMain, false, ptCamera, kCameraPicture); }, kStepMs));
    ASSERT_TRUE(peer.Signal("camera"));
    LD::ClickAt(hMain, ptCamera.x, ptCamera.y);
    EXPECT_TRUE(CK::WaitLine(strReport, "static 1", kStepMs)) << CK::ReadAll(strReport);
    PD::CGrab(hMain).Save(L"confcontrols-e2e-camera");

    // The same button now opens the camera: it has not gone back to closing it, and demo2 sees demo1 again.
    ASSERT_TRUE(peer.Signal("camback"));
    ASSERT_TRUE(PD::WaitFor([&] { return CK::BarButton(hMain, false, ptCamera, kCameraPicture); }, kStepMs));
    LD::ClickAt(hMain, ptCamera.x, ptCamera.y);
    const std::string strSeen = "\npixel 1 " + CK::kDemo1E164;
    auto seenTwice = [&] {
        const std::string strAll = "\n" + CK::ReadAll(strReport);
        const size_t nAt = strAll.find(strSeen);
        return nAt != std::string::npos && strAll.find(strSeen, nAt + 1) != std::string::npos;
    };
    EXPECT_TRUE(PD::WaitFor(seenTwice, kStepMs)) << CK::ReadAll(strReport);
    PD::CGrab(hMain).Save(L"confcontrols-e2e-camback");

    // demo2 shares: the shared picture takes demo1's big area, and leaves it when the share stops.
    ASSERT_TRUE(peer.Signal("dual"));
    EXPECT_TRUE(PD::WaitFor([&] { return Near(ScreenBand(hBig), kShared); }, kStepMs))
        << "big " << Hex6(ScreenBand(hBig)) << " while demo2 shares, want " << kSharedHex << BigState(hMain, hBig);
    PD::CGrab(hMain).Save(L"confcontrols-e2e-share");
    ASSERT_TRUE(peer.Signal("nodual"));
    EXPECT_TRUE(PD::WaitFor([&] { return ScreenBand(hBig) == dwDemo2; }, kStepMs))
        << "big " << Hex6(ScreenBand(hBig)) << " after the share" << BigState(hMain, hBig);

    // The hang-up button asks first; OK leaves, demo2 sees demo1 go, and the big area shows demo1's camera.
    POINT ptHangUp = {};
    ASSERT_TRUE(PD::WaitFor([&] { return CK::BarButton(hMain, true, ptHangUp); }, kStepMs)) << "no hang-up button";
    LD::ClickAt(hMain, ptHangUp.x, ptHangUp.y);
    HWND hQuit = LD::WaitWindow(dwPid, 0, L"CQuitConfDlg", 10000);
    ASSERT_NE(nullptr, hQuit) << "hanging up asked nothing" << LD::ShownWindows(dwPid);
    Sleep(300);
    PD::CGrab(hQuit).Save(L"confcontrols-e2e-quit");
    EXPECT_TRUE(CK::TermState(CK::kDemo1E164).find("conf") != std::string::npos) << "left before the confirmation";
    LD::ClickAt(hQuit, kQuitOk.x, kQuitOk.y);
    EXPECT_TRUE(CK::WaitLine(strReport, "12065 ter=" + std::to_string(uDemo1), kStepMs)) << CK::ReadAll(strReport);
    EXPECT_TRUE(CK::WaitTermState(CK::kDemo1E164, "idle")) << CK::TermState(CK::kDemo1E164);
    EXPECT_TRUE(PD::WaitFor([&] { return IsWindowVisible(hBig) && ScreenBand(hBig) == dwOwn; }, kStepMs))
        << "big " << Hex6(ScreenBand(hBig)) << ", want demo1's " << Hex6(dwOwn);
    PD::CGrab(hMain).Save(L"confcontrols-e2e-left");
}
