// The content stream between two processes under the display: bob shares his desktop, on which this
// test shows a window of four solid quadrants; the frames that reach this process are pictures of the
// screen with the marker's colours, follow a change of them, are drawn into the second window and into
// its snapshot, and stop with the stream. A shared window that is gone fails the start and sends nothing.
#include "ConfPeerFixture.h"

#include "ContentMarker.h"
#include "IMtcCam.h"
#include "IMtcMonitor.h"
#include "VideoProbe.h"
#include "ZqvSimContent.h"
#include "ZqvSimMedia.h"

namespace
{
// The last frame received with its rows.
struct TFrame
{
    TSimContentFrame info = {};
    std::vector<uint8_t> bgr;
};

bool LastFrame(TFrame& f)
{
    f.bgr.assign(1280 * 1024 * 3, 0);
    return ZqvSimContent_GetLastFrame(&f.info, f.bgr.data(), static_cast<uint32_t>(f.bgr.size())) == 1;
}
}

class ConfContentPeer : public ConfPeerFixture
{
};

TEST_F(ConfContentPeer, TheSharedDesktopArrivesAsPicturesOfTheScreenAndStopsWithTheStream)
{
    StartHere();
    std::wstring bob = StartPeer("bob", "Bob-pw1",
                                 "wait 12031\nanswer\nwait 12032\nawait dual\ndual start\nwait 12008\nawait nodual\n"
                                 "dual stop\nwait 12009\nwait 12033\n");
    TestSupport::CContentMarker marker(420, 360, 320, 240);
    TestSupport::CVideoWindows windows(20);
    IMtcMonitor* p = GetMonitorPtr();
    ASSERT_EQ(1, p->SetVideoHandle(windows.Get(0), windows.Get(1), windows.Get(7)));
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED));
    Signal("bob", "dual");
    ASSERT_TRUE(WaitSeen(MTC_UI_DUAL_RECV_IND, 1, 60000)) << ConfSession::ReadText(bob);

    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    TFrame f;
    std::string why;
    ASSERT_TRUE(TestSupport::PumpUntil([&] {
        if (!LastFrame(f) || f.info.dwFrame < 2)
            return false;
        why = marker.Check(f.bgr.data(), f.info.dwWidth, f.info.dwHeight, screenW, screenH);
        return why.empty();
    }, 20000)) << why << " frame " << f.info.dwFrame << ConfSession::ReadText(bob);
    EXPECT_STREQ("8002", f.info.achFrom);
    EXPECT_LE(f.info.dwWidth, 1280u);
    EXPECT_LE(f.info.dwHeight, 1024u);
    EXPECT_EQ(static_cast<long long>(f.info.dwWidth) * screenH, static_cast<long long>(f.info.dwHeight) * screenW)
        << "the frame is not the screen's shape";
    // A mostly flat screen packs far below its rows.
    EXPECT_LT(f.info.dwPackedLen, f.info.dwWidth * f.info.dwHeight * 3 / 4);

    // The second window shows the frame, not the stand-in's band: the marker's left-top colour at its place.
    RECT rcWnd;
    GetClientRect(windows.Get(7), &rcWnd);
    const RECT rcMarker = marker.Rect();
    const int mx = (rcMarker.left + (rcMarker.right - rcMarker.left) / 4) * rcWnd.right / screenW;
    const int my = (rcMarker.top + (rcMarker.bottom - rcMarker.top) / 4) * rcWnd.bottom / screenH;
    COLORREF cShown = CLR_INVALID;
    EXPECT_TRUE(TestSupport::PumpUntil([&] {
        HDC hdc = GetDC(windows.Get(7));
        cShown = GetPixel(hdc, mx, my);
        ReleaseDC(windows.Get(7), hdc);
        return abs(GetRValue(cShown) - GetRValue(marker.Colour(0))) <= 8 &&
               abs(GetGValue(cShown) - GetGValue(marker.Colour(0))) <= 8 &&
               abs(GetBValue(cShown) - GetBValue(marker.Colour(0))) <= 8;
    }, 5000)) << "the second window shows " << std::hex << cShown << " at " << std::dec << mx << "," << my;

    // A snapshot of the stream is the received picture too (352 x 288).
    const std::wstring pic = Folder() + L"dual-snap.bmp";
    char szPath[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, pic.c_str(), -1, szPath, sizeof(szPath), nullptr, nullptr);
    EXPECT_EQ(0u, GetCamPtr()->SavePicCmd(7, 0, 0, szPath));
    uint32_t dwSnapW = 0, dwSnapH = 0;
    std::vector<uint8_t> snap;
    ASSERT_TRUE(TestSupport::ReadBmp24(pic, dwSnapW, dwSnapH, snap));
    EXPECT_EQ("", marker.Check(snap.data(), dwSnapW, dwSnapH, screenW, screenH));

    // The colours change: a later frame shows them within two seconds.
    const uint32_t dwBefore = f.info.dwFrame;
    marker.Swap();
    const DWORD t0 = GetTickCount();
    ASSERT_TRUE(TestSupport::PumpUntil([&] {
        if (!LastFrame(f) || f.info.dwFrame <= dwBefore)
            return false;
        why = marker.Check(f.bgr.data(), f.info.dwWidth, f.info.dwHeight, screenW, screenH);
        return why.empty();
    }, 5000)) << why;
    EXPECT_LE(GetTickCount() - t0, 2000u);

    // The stream stops: no frame comes after it.
    ClearSeen();
    Signal("bob", "nodual");
    ASSERT_TRUE(WaitSeen(MTC_UI_DUAL_RECV_IND, 1, 60000)) << ConfSession::ReadText(bob);
    TestSupport::PumpFor(600);
    LastFrame(f);
    const uint32_t dwReceived = f.info.dwReceived;
    TestSupport::PumpFor(1000);
    LastFrame(f);
    EXPECT_EQ(dwReceived, f.info.dwReceived);

    GetConfPtr()->EndP2PConf();
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_ENDED));
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(bob);
    p->SetVideoHandle(nullptr, nullptr, nullptr);
}

TEST_F(ConfContentPeer, AWindowThatIsGoneFailsTheStartWithItsReasonAndSendsNothing)
{
    StartHere();
    std::wstring bob = StartPeer("bob", "Bob-pw1", "wait 12031\nanswer\nwait 12032\nawait over\ndualframes 0\nwait 12033\n");
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED));
    HWND hGone;
    {
        TestSupport::CContentMarker marker(10, 10, 40, 40);
        hGone = marker.Get();
    }
    IMtcMonitor* p = GetMonitorPtr();
    p->SetDualHwnd(hGone);
    p->SendPcAssStream(1);
    ASSERT_TRUE(WaitSeen(MTC_UI_STOP_DUAL, 1, 20000)) << "the stream was not stopped";
    EXPECT_EQ(0, p->IsSendDual());
    uint32_t dwFrames = 99;
    uint64_t qwBytes = 0;
    char szReason[128] = {};
    ZqvSimContent_GetSent(&dwFrames, &qwBytes, szReason, sizeof(szReason));
    EXPECT_EQ(0u, dwFrames);
    EXPECT_NE(nullptr, strstr(szReason, "is gone")) << szReason;
    // Nothing reached bob: his stream ended as it began, without a picture.
    Signal("bob", "over");
    EXPECT_TRUE(WaitReport(bob, "dualframes 0 0 ")) << ConfSession::ReadText(bob);
    GetConfPtr()->EndP2PConf();
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_ENDED));
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(bob);
}
