// Video between two processes under the display: in a call each side's first
// window shows the other's band, its preview its own, and the frame counters
// move; the dual stream's sender's pictures show in the receiver's second window; a
// window of 1 is not drawn; a snapshot is a picture of the peer; the
// statistics carry the world's loss, the encryption type the conference's.
#include "ConfPeerFixture.h"

#include <gdiplus.h>
#include "IMtcCam.h"
#include "IMtcConfig.h"
#include "IMtcMonitor.h"
#include "VideoProbe.h"
#include "ZqvSimContent.h"
#include "ZqvSimMedia.h"

namespace
{
const UINT kUiStatistics = 12013;   // MTC_UI_STATISTIC_INFO_NTF
}

class ConfVideoPeer : public ConfPeerFixture
{
protected:
    // The conference section closed early so that the world's devices and
    // media stand beside it.
    void StartWithMedia()
    {
        StartHere("}, \"devices\": {\"videoCapture\": [{\"name\": \"Front\", \"id\": \"cam-1\"}]}, "
                  "\"media\": {\"loss\": {\"recv\": 7, \"send\": 3}, \"dual\": {\"width\": 1280, \"height\": 720}");
    }
    ::testing::AssertionResult Shows(HWND h, uint32_t dwStream, const char* pszNumber)
    {
        if (TestSupport::PumpUntil([&] { return TestSupport::ShowsSource(h, dwStream, pszNumber); }, 15000))
            return ::testing::AssertionSuccess();
        char sz[40] = {};
        ZqvSimMedia_GetSource(dwStream, sz, sizeof(sz));
        return ::testing::AssertionFailure() << "stream " << dwStream << " shows '" << sz << "' after "
                                             << ZqvSimMedia_GetFrameCount(dwStream) << " frames, band 0x" << std::hex
                                             << TestSupport::BandColour(h) << " not 0x" << ZqvSimMedia_ColourOf(pszNumber);
    }
    // Ends the multipoint conference, lets every peer's script run out in the order started, and takes the
    // test's windows back from the platform.
    void EndConference(const std::vector<std::wstring>& reports)
    {
        GetConfPtr()->EndMConf();
        for (size_t i = 0; i < reports.size(); ++i)
            EXPECT_EQ(0u, PeerExit(i)) << ConfSession::ReadText(reports[i]);
        GetMonitorPtr()->SetVideoHandle(nullptr, nullptr, nullptr);
    }
};

TEST_F(ConfVideoPeer, CallShowsEachOthersPictureAndTheDualStream)
{
    StartWithMedia();
    std::wstring bob = StartPeer("bob", "Bob-pw1",
                                 "wait 12031\nanswer\nwait 12032\nvideo\nuntilpixel 1 8001\nuntilpixel 0 8002\n"
                                 "await dual\ndual start\nwait 12008\nawait nodual\ndual stop\nwait 12009\n"
                                 "wait 12033\n");
    TestSupport::CVideoWindows windows(20);
    IMtcMonitor* p = GetMonitorPtr();
    ASSERT_EQ(1, p->SetVideoHandle(windows.Get(0), windows.Get(1), windows.Get(7)));
    EXPECT_EQ(0, p->SetVideoHandle(windows.Get(0), windows.Get(1), windows.Get(7)));
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED));

    ASSERT_TRUE(Shows(windows.Get(1), 1, "8002"));
    ASSERT_TRUE(Shows(windows.Get(0), 0, "8001"));
    EXPECT_NE(ZqvSimMedia_ColourOf("8001"), ZqvSimMedia_ColourOf("8002"));
    uint32_t dwFrames = ZqvSimMedia_GetFrameCount(1);
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return ZqvSimMedia_GetFrameCount(1) >= dwFrames + 3; }, 20000));
    ASSERT_TRUE(WaitReport(bob, "pixel 0 8002")) << ConfSession::ReadText(bob);
    EXPECT_TRUE(WaitReport(bob, "pixel 1 8001")) << ConfSession::ReadText(bob);
    // Nobody sends a second stream yet: the second window stays undrawn.
    EXPECT_EQ(0u, ZqvSimMedia_GetFrameCount(7));

    // A snapshot of the first stream is a picture of bob.
    std::wstring pic = Folder() + L"snap.bmp";
    char szPath[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, pic.c_str(), -1, szPath, sizeof(szPath), nullptr, nullptr);
    EXPECT_EQ(0u, GetCamPtr()->SavePicCmd(1, 0, 0, szPath));
    {
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token, &input, nullptr));
        {
            Gdiplus::Bitmap bmp(pic.c_str());
            ASSERT_EQ(Gdiplus::Ok, bmp.GetLastStatus());
            EXPECT_EQ(352u, bmp.GetWidth());
            Gdiplus::Color c;
            bmp.GetPixel(176, 10, &c);
            EXPECT_EQ(ZqvSimMedia_ColourOf("8002"), RGB(c.GetR(), c.GetG(), c.GetB()));
        }
        Gdiplus::GdiplusShutdown(token);
    }

    // Bob sends the desktop: the second window shows him.
    ClearSeen();
    Signal("bob", "dual");
    ASSERT_TRUE(WaitSeen(MTC_UI_DUAL_RECV_IND, 1, 60000)) << ConfSession::ReadText(bob);
    EXPECT_EQ(1u, SeenOf(MTC_UI_DUAL_RECV_IND)[0].wParam);
    EXPECT_EQ(1, p->IsRecvDual());
    // Its frames are pictures of his screen, drawn into the second window (the content stream's own test).
    char szSource[16] = {};
    EXPECT_TRUE(TestSupport::PumpUntil([&] {
        TSimContentFrame f = {};
        return ZqvSimMedia_GetSource(7, szSource, sizeof(szSource)) && strcmp(szSource, "8002") == 0 &&
               ZqvSimContent_GetLastFrame(&f, nullptr, 0) && strcmp(f.achFrom, "8002") == 0 &&
               ZqvSimMedia_GetFrameCount(7) >= 3;
    }, 15000)) << "stream 7 shows '" << szSource << "'";
    ASSERT_TRUE(WaitReport(bob, "12008")) << ConfSession::ReadText(bob);

    // The first window given up (1): no longer drawn.
    p->SetVideoHandle(windows.Get(0), reinterpret_cast<HWND>(1), windows.Get(7));
    TestSupport::PumpFor(300);
    dwFrames = ZqvSimMedia_GetFrameCount(1);
    TestSupport::PumpFor(600);
    EXPECT_EQ(dwFrames, ZqvSimMedia_GetFrameCount(1));

    // Statistics and the encryption type of the call.
    ClearSeen();
    p->ReqStatisticInfo();
    ASSERT_TRUE(WaitSeen(kUiStatistics));
    uint32_t dwLoss = 0;
    memcpy(&dwLoss, p->GetStatisticInfo()->abyData + ZQVMT_STAT_VIDEO_LOSS_RECV, 4);
    EXPECT_EQ(7u, dwLoss);
    EXPECT_EQ(7u, SeenOf(kUiStatistics)[0].wParam);
    // A test's own loss stands in for the world's until it is taken back.
    const auto lossNow = [&](int32_t nRecv, int32_t nSend) {
        ZqvSimMedia_SetCallLoss(nRecv, nSend);
        ClearSeen();
        p->ReqStatisticInfo();
        std::vector<uint32_t> v(3);
        if (!WaitSeen(kUiStatistics))
            return v;
        const size_t aOffsets[3] = {ZQVMT_STAT_VIDEO_LOSS_RECV, ZQVMT_STAT_VIDEO_LOSS_SEND1,
                                    ZQVMT_STAT_VIDEO_LOSS_SEND2};
        for (size_t i = 0; i < 3; ++i)
            memcpy(&v[i], p->GetStatisticInfo()->abyData + aOffsets[i], 4);
        return v;
    };
    EXPECT_EQ((std::vector<uint32_t>{61, 35, 35}), lossNow(61, 35));
    EXPECT_EQ((std::vector<uint32_t>{7, 3, 3}), lossNow(-1, -1));
    p->GetEncryptTypeReq();
    ASSERT_TRUE(WaitSeen(MTC_UI_GET_METTING_ENCRYPTION_TYPE));
    EXPECT_EQ(0u, p->GetEncryptType());

    ClearSeen();
    Signal("bob", "nodual");
    ASSERT_TRUE(WaitSeen(MTC_UI_DUAL_RECV_IND, 1, 60000)) << ConfSession::ReadText(bob);
    EXPECT_EQ(0u, SeenOf(MTC_UI_DUAL_RECV_IND)[0].wParam);
    EXPECT_EQ(0, p->IsRecvDual());
    ASSERT_TRUE(WaitReport(bob, "12009")) << ConfSession::ReadText(bob);

    GetConfPtr()->EndP2PConf();
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_ENDED));
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(bob);
    p->SetVideoHandle(nullptr, nullptr, nullptr);
}

// A multipoint conference shows somebody in its first stream from its start, before anyone is made speaker:
// the creator, who is the chair, sees the other member, and the member sees the chair.
TEST_F(ConfVideoPeer, AMultipointConferenceShowsTheChairOrTheSpeakerBeforeAnyoneIsSeen)
{
    StartWithMedia();
    std::wstring bob = StartPeer("bob", "Bob-pw1",
                                 "wait 12031\nanswer\nwait 12063\nvideo\nuntilpixel 1 8001\nwait 12041\n");
    TestSupport::CVideoWindows windows(20);
    IMtcMonitor* p = GetMonitorPtr();
    ASSERT_EQ(1, p->SetVideoHandle(windows.Get(0), windows.Get(1), windows.Get(7)));
    CreateWith("Weekly", {"8002"});
    ASSERT_TRUE(WaitSeen(MTC_UI_JOIN_CONF_SUCCESS, 1, 60000));
    EXPECT_TRUE(Shows(windows.Get(1), 1, "8002"));
    EXPECT_TRUE(WaitReport(bob, "pixel 1 8001")) << ConfSession::ReadText(bob);

    EndConference({bob});
}

// The camera switch reaches the other side of a call: with the encoder off its picture stops, with the
// static picture on the static picture comes, and both switched back the camera's picture returns.
TEST_F(ConfVideoPeer, TheCameraSwitchStopsThePictureAndSendsTheStaticOneToThePeer)
{
    StartWithMedia();
    std::wstring bob = StartPeer("bob", "Bob-pw1",
                                 "wait 12031\nanswer\nwait 12032\nvideo\nuntilpixel 1 8001\nuntilstill 1\n"
                                 "untilstatic 1\nawait camera\nuntilpixel 1 8001\nwait 12033\n");
    TestSupport::CVideoWindows windows(20);
    IMtcMonitor* p = GetMonitorPtr();
    ASSERT_EQ(1, p->SetVideoHandle(windows.Get(0), windows.Get(1), windows.Get(7)));
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED));
    ASSERT_TRUE(WaitReport(bob, "pixel 1 8001")) << ConfSession::ReadText(bob);

    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    // The camera's check is in: with it switched back on, the camera's picture follows the static one.
    DetectDevice();
    ASSERT_TRUE(TestSupport::PumpUntil([] { return GetCamPtr()->IsCamAvailable() != 0; }, 10000));
    pConfig->VidCapCtrlCmd(0);
    EXPECT_TRUE(WaitReport(bob, "still 1")) << ConfSession::ReadText(bob);
    pConfig->VidCapCtrlCmd(1);
    SendStatic(1, 3, 1);
    EXPECT_EQ(0, pConfig->GetVidCapCtrl()) << "the static picture leaves the camera off";
    EXPECT_TRUE(WaitReport(bob, "static 1")) << ConfSession::ReadText(bob);
    SendStatic(0, 3, 1);
    EXPECT_EQ(1, pConfig->GetVidCapCtrl());
    Signal("bob", "camera");
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return CountReportLines(bob, "pixel 1 8001") == 2; }, 30000))
        << ConfSession::ReadText(bob);

    GetConfPtr()->EndP2PConf();
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_ENDED));
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(bob);
    p->SetVideoHandle(nullptr, nullptr, nullptr);
}

// What a terminal sends as its video reaches those who join after it switched: the peer of a call made
// with the static picture on, and in a conference both the member who joined with it on and one invited
// later; the camera's picture comes back to all once it is switched back.
TEST_F(ConfVideoPeer, WhoJoinsAfterTheCameraSwitchSeesTheStaticPicture)
{
    StartWithMedia();
    std::wstring bob = StartPeer("bob", "Bob-pw1",
                                 "wait 12031\nanswer\nwait 12032\nvideo\nuntilstatic 1\nuntilpixel 1 8001\nwait 12033\n"
                                 "wait 12031 2\nanswer\nwait 12063\nuntilstatic 1\nawait camera\nuntilpixel 1 8001\n"
                                 "wait 12041\n");
    std::wstring carol = StartPeer("carol", "Carol-pw1",
                                   "wait 12031\nanswer\nwait 12063\nvideo\nuntilstatic 1\nawait camera\n"
                                   "untilpixel 1 8001\nwait 12041\n");
    TestSupport::CVideoWindows windows(20);
    IMtcMonitor* p = GetMonitorPtr();
    ASSERT_EQ(1, p->SetVideoHandle(windows.Get(0), windows.Get(1), windows.Get(7)));
    DetectDevice();
    ASSERT_TRUE(TestSupport::PumpUntil([] { return GetCamPtr()->IsCamAvailable() != 0; }, 10000));

    SendStatic(1, 3, 1);
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED));
    EXPECT_TRUE(WaitReport(bob, "static 1")) << ConfSession::ReadText(bob);
    SendStatic(0, 3, 1);
    EXPECT_TRUE(WaitReport(bob, "pixel 1 8001")) << ConfSession::ReadText(bob);
    GetConfPtr()->EndP2PConf();
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_ENDED));

    // Switched on between the calls: bob's platform last heard of the camera.
    SendStatic(1, 3, 1);
    CreateWith("Weekly", {"8002"});
    ASSERT_TRUE(WaitSeen(MTC_UI_JOIN_CONF_SUCCESS, 1, 60000));
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return CountReportLines(bob, "static 1") == 2; }, 60000))
        << ConfSession::ReadText(bob);
    GetConfPtr()->Invite(ConfSession::Address("8003"));
    EXPECT_TRUE(WaitReport(carol, "static 1")) << ConfSession::ReadText(carol);

    SendStatic(0, 3, 1);
    Signal("bob", "camera");
    Signal("carol", "camera");
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return CountReportLines(bob, "pixel 1 8001") == 2; }, 30000))
        << ConfSession::ReadText(bob);
    EXPECT_TRUE(WaitReport(carol, "pixel 1 8001")) << ConfSession::ReadText(carol);

    EndConference({bob, carol});
}

// A member who joins while another shares is told of the share as the others were at its start: the
// shared window's picture comes into its second stream's window with no further event.
TEST_F(ConfVideoPeer, WhoJoinsWhileAnotherSharesSeesTheSharedPicture)
{
    StartWithMedia();
    std::wstring bob = StartPeer("bob", "Bob-pw1",
                                 "wait 12031\nanswer\nwait 12063\nawait share\ndual window C03090\nwait 12008\n"
                                 "wait 12041\n");
    std::wstring carol = StartPeer("carol", "Carol-pw1",
                                   "wait 12031\nanswer\nwait 12063\nvideo\nuntilband 7 C03090\nwait 12041\n");
    TestSupport::CVideoWindows windows(20);
    IMtcMonitor* p = GetMonitorPtr();
    ASSERT_EQ(1, p->SetVideoHandle(windows.Get(0), windows.Get(1), windows.Get(7)));
    CreateWith("Weekly", {"8002"});
    ASSERT_TRUE(WaitSeen(MTC_UI_JOIN_CONF_SUCCESS, 1, 60000));
    ASSERT_TRUE(WaitReport(bob, "12063")) << ConfSession::ReadText(bob);
    Signal("bob", "share");
    ASSERT_TRUE(WaitReport(bob, "12008")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitSeen(MTC_UI_DUAL_RECV_IND, 1, 60000)) << ConfSession::ReadText(bob);

    GetConfPtr()->Invite(ConfSession::Address("8003"));
    EXPECT_TRUE(WaitReport(carol, "band 7 C03090")) << ConfSession::ReadText(carol);

    EndConference({bob, carol});
}

// Once a member other than the chair is named speaker, the others see him in the first stream, the chair
// included: the conference's big area shows the speaker.
TEST_F(ConfVideoPeer, TheOthersSeeTheSpeakerOnceHeIsNamed)
{
    StartWithMedia();
    std::wstring bob = StartPeer("bob", "Bob-pw1",
                                 "wait 12031\nanswer\nwait 12063\nvideo\nuntilpixel 1 8001\nawait speaker\n"
                                 "untilpixel 1 8003\nwait 12041\n");
    std::wstring carol = StartPeer("carol", "Carol-pw1", "wait 12031\nanswer\nwait 12063\nwait 12041\n");
    TestSupport::CVideoWindows windows(20);
    IMtcMonitor* p = GetMonitorPtr();
    ASSERT_EQ(1, p->SetVideoHandle(windows.Get(0), windows.Get(1), windows.Get(7)));
    CreateWith("Weekly", {"8002", "8003"});
    ASSERT_TRUE(WaitSeen(MTC_UI_JOIN_CONF_SUCCESS, 1, 60000));
    ASSERT_TRUE(WaitReport(bob, "pixel 1 8001")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitReport(carol, "12063")) << ConfSession::ReadText(carol);
    ASSERT_TRUE(TestSupport::PumpUntil(
        [] { return ConfSession::MemberByNumber(GetConfPtr(), "8003").m_dwTerId != 0; }, 30000));

    GetConfPtr()->SpecifySpeaker(ConfSession::MemberByNumber(GetConfPtr(), "8003"));
    Signal("bob", "speaker");
    EXPECT_TRUE(Shows(windows.Get(1), 1, "8003"));
    EXPECT_TRUE(WaitReport(bob, "pixel 1 8003")) << ConfSession::ReadText(bob);

    EndConference({bob, carol});
}
