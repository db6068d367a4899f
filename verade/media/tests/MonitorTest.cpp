// The video-window module: the drawing windows handed to the SDK, the local
// ports of the assistant stream, its start, bit-rate changes and stop, the
// frame and size fitted to the desktop, the bit rate and the peer (as a table
// over injected display modes), the display mode chosen, the receive state,
// the sender, statistics and the encryption type.
#include <winsock2.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "IMtcMonitor.h"
#include "MediaTestSupport.h"
#include "ZqvMtMedia.h"
#include "media/Monitor.h"

using namespace mediatest;

namespace
{
// Checks the video-window module by raising SDK events or calling its methods, then comparing the
// logged SDK calls and the notices sent to its host. This host extends the recording one with the
// surroundings that the module asks about: addresses, peer, conference size and display modes, all
// plain fields that a test sets before it acts. The stream tests first inject a channel, because
// fitting the frame and starting the stream both work on the stored channel parameters. State
// stays in the module between steps, so later checks build on earlier ones.
class VideoHost : public FakeMediaHost
{
public:
    std::vector<std::pair<DWORD, DWORD>> modes = {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}, {1920, 1200}};
    DWORD dwDesktopW = 1920, dwDesktopH = 1200;
    bool bExtended = true;
    bool bLocalIp = true;
    std::string peer;
    size_t nMembers = 0;
    CUIString GetBestIP() override { return CUIString(L"127.0.0.1"); }
    bool GetBestLocalIpToGk(std::string& ip, std::string& gk) override
    {
        gk = "127.0.50.4";
        // Without a local address the string is emptied and the result is false, while the other
        // address is still filled in.
        ip = bLocalIp ? "127.0.0.1" : "";
        return bLocalIp;
    }
    bool HasExtendedCallCap() override { return bExtended; }
    std::string GetP2PPeerId() override { return peer; }
    size_t GetConfMtCount() override { return nMembers; }
    bool GetDisplayMode(DWORD iMode, DEVMODEW* p) override
    {
        memset(p, 0, sizeof(*p));
        p->dmSize = sizeof(*p);
        // ENUM_CURRENT_SETTINGS is the largest DWORD value, so it has to be handled before the
        // range check, which would otherwise take it for an index past the end.
        if (iMode == ENUM_CURRENT_SETTINGS)
        {
            p->dmPelsWidth = dwDesktopW;
            p->dmPelsHeight = dwDesktopH;
            return true;
        }
        // False past the last entry is how an enumeration that counts up from 0 learns that the
        // list has ended.
        if (iMode >= modes.size())
            return false;
        p->dmPelsWidth = modes[iMode].first;
        p->dmPelsHeight = modes[iMode].second;
        return true;
    }
};

// Makes a window handle from a bare number, with no window behind it. The SDK log prints handles
// in decimal, so 0x100 shows up as 256 and 0x200 as 512.
HWND Handle(uintptr_t v)
{
    return reinterpret_cast<HWND>(v);
}
}

class MonitorModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZqvSim_Reset();
        SetMediaHost(&host);
        monitor = new CMonitor();
        log.Mark();
    }
    void TearDown() override
    {
        // The module is deleted before its host is taken away, and the simulator is reset last, so
        // that nothing carries over to the next test.
        delete monitor;
        SetMediaHost(nullptr);
        ZqvSim_Reset();
    }
    size_t Count(const char* pszPrefix) { return log.Calls(pszPrefix).size(); }
    // The channel the SDK opens for the assistant stream.
    void Channel(uint32_t dwFormat, uint32_t F, uint32_t B, uint32_t P, uint32_t W, uint32_t H)
    {
        TAssChanParam ch = {};
        ch.tRtp.dwIp = ch.tRtcp.dwIp = htonl(INADDR_LOOPBACK);
        ch.tRtp.dwPort = 6880;
        ch.tRtcp.dwPort = 6881;
        ch.tEnc = {0, dwFormat, {0, 0, 0}, F, B, P, W, H};
        ch.byPayload = 106;
        Raise(monitor, EV_ZQVMT_PCASS_CHAN_PARAM_NTF, &ch, sizeof(ch));
    }

    VideoHost host;
    CMonitor* monitor = nullptr;
    CallLog log;
};

TEST_F(MonitorModuleTest, VideoWindowsReachTheSdkOnlyWhenChanged)
{
    // Three null handles equal what a new module holds, so nothing has changed: the result is 0
    // and no SDK call is made.
    EXPECT_EQ(0, monitor->SetVideoHandle(nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, Count("ZqvMt_"));

    // A new preview clears both remote windows first; a window of 1 is not drawn.
    EXPECT_EQ(1, monitor->SetVideoHandle(Handle(0x100), Handle(1), Handle(1)));
    std::vector<std::string> calls = log.Calls("ZqvMt_");
    // The first number picks the window: 0 the preview, 1 the first remote and 7 the second. A
    // handle of 1 is still passed on to the SDK like the others.
    const std::vector<std::string> kFirst = {"ZqvMt_ClearWindowCmd 1 0", "ZqvMt_ClearWindowCmd 7 0",
                                             "ZqvMt_SetPlayHwndCmd 0 0 256", "ZqvMt_SetPlayHwndCmd 1 0 1",
                                             "ZqvMt_SetPlayHwndCmd 7 0 1"};
    ASSERT_EQ(kFirst.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(0u, calls[i].find(kFirst[i])) << calls[i];

    // Only the first window changes: it is handed over, then cleared.
    log.Mark();
    // The preview and the second window are repeated unchanged and cause no call. The clear comes
    // after the handover here, whereas a new preview clears before it.
    EXPECT_EQ(1, monitor->SetVideoHandle(Handle(0x100), Handle(0x200), Handle(1)));
    calls = log.Calls("ZqvMt_");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(0u, calls[0].find("ZqvMt_SetPlayHwndCmd 1 0 512"));
    EXPECT_EQ(0u, calls[1].find("ZqvMt_ClearWindowCmd 1 0"));
    EXPECT_EQ(Handle(0x200), monitor->GetFirstVideoHwnd());
    EXPECT_EQ(Handle(0x100), monitor->GetPreviewHwnd());
    EXPECT_EQ(Handle(1), monitor->GetSecondVideoHwnd());

    // A preview of 1 clears nothing.
    log.Mark();
    monitor->SetVideoHandle(Handle(1), Handle(0x200), Handle(1));
    EXPECT_EQ(0u, Count("ZqvMt_ClearWindowCmd"));
    EXPECT_EQ(1u, Count("ZqvMt_SetPlayHwndCmd 0 0 1"));
}

TEST_F(MonitorModuleTest, PortsAreTheFirstFreeOnesFilledFromTheLastSlot)
{
    // A null buffer and a count of zero are both refused.
    EXPECT_FALSE(CMonitor::GetRandomUdpPorts(nullptr, 2));
    uint16_t ports[2] = {0, 0};
    EXPECT_FALSE(CMonitor::GetRandomUdpPorts(ports, 0));

    monitor->SendPcAssStream(1);
    // The last slot is filled first and gets the lowest free port, 6780, which is the RTCP one;
    // RTP gets 6781. The request carries 6780. These numbers hold only while both ports are free
    // on the machine running the test.
    EXPECT_EQ(6781u, monitor->GetRtpPort());
    EXPECT_EQ(6780u, monitor->GetRtcpPort());
    EXPECT_EQ(1u, Count("ZqvMt_VNCSndPcAssStreamReq 127.0.0.1 6780 1"));

    // A port in use is passed over.
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(6780);
    ASSERT_EQ(0, bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)));
    // The socket stays open across this call, because closing it would free 6780 again. With 6780
    // taken, the search gives 6781 to the last slot and 6782 to the first.
    monitor->InitUdpPorts();
    EXPECT_EQ(6782u, monitor->GetRtpPort());
    EXPECT_EQ(6781u, monitor->GetRtcpPort());
    closesocket(s);

    // A stop request names no address.
    log.Mark();
    // The module still holds the ports 6782 and 6781 at this point, yet the stop request sends
    // zeros for both address and port.
    monitor->SendPcAssStream(0);
    EXPECT_EQ(1u, Count("ZqvMt_VNCSndPcAssStreamReq 0.0.0.0 0 0"));
}

// AdjustFrame over injected desktops: size, frame rate and the display mode asked for.
TEST_F(MonitorModuleTest, FrameFitsTheDesktopTheRateAndThePeer)
{
    struct Case
    {
        const char* pszWhat;
        DWORD dwDeskW, dwDeskH;
        bool bExtended;
        const char* pszPeer;
        // The channel as the SDK would open it. Rows differ in few inputs so that the effect can
        // be read off: at 512 kbit/s the 1920 x 1200 desktop brings 30 frames down to 5, while
        // 1920 x 1080 allows 15 and asks for no display mode.
        uint32_t dwFormat, F, B, P, W, H;
        uint32_t wantW, wantH, wantF;
        // The mode need not equal the frame size: a frame of 352 x 288 asks for 800 x 600, the
        // smallest mode that this host offers.
        int nModeW, nModeH;   // the 12014 asked for; 0: none
    } cases[] = {
        {"16:10 desktop keeps 1080p, 5 fps", 1920, 1200, true, "", 2, 30, 512, 2, 1920, 1080, 1920, 1080, 5, 1920, 1080},
        {"16:9 desktop: other sizes' column", 1920, 1080, true, "", 2, 30, 512, 2, 1920, 1080, 1920, 1080, 15, 0, 0},
        {"16:9 desktop, H.264 baseline", 1920, 1080, true, "", 4, 30, 512, 0, 1920, 1080, 1920, 1080, 10, 0, 0},
        {"no extended capability", 1920, 1200, false, "", 2, 30, 4000, 2, 1920, 1080, 1024, 768, 5, 1024, 768},
        {"a rate below the cap is kept", 1920, 1200, true, "", 2, 3, 512, 2, 1920, 1080, 1920, 1080, 3, 1920, 1080},
        {"format 3 is capped at 5", 1920, 1080, true, "", 3, 30, 4000, 2, 1920, 1080, 1920, 1080, 5, 0, 0},
        {"720p at 150 kbit/s shrinks", 1920, 1200, true, "", 2, 30, 150, 2, 1280, 720, 1024, 768, 5, 1024, 768},
        {"CIF at 100 kbit/s", 1920, 1200, true, "", 2, 30, 100, 2, 352, 288, 352, 288, 10, 800, 600},
        {"4CIF H4 at 200 kbit/s becomes CIF", 1920, 1200, true, "", 4, 30, 200, 1, 704, 576, 352, 288, 10, 800, 600},
        {"a room terminal takes at most XGA", 1920, 1200, true, "Office VR-HD2 Pro", 2, 30, 3000, 2, 1920, 1080, 1024, 768,
         15, 1024, 768},
        {"our desktop client takes SXGA", 1920, 1200, true, "velmora-desktop", 2, 30, 3000, 2, 1920, 1080, 1280, 1024,
         15, 1280, 1024},
    };
    for (const Case& c : cases)
    {
        host.sent.clear();
        host.dwDesktopW = c.dwDeskW;
        host.dwDesktopH = c.dwDeskH;
        host.bExtended = c.bExtended;
        host.peer = c.pszPeer;
        // AdjustFrame writes its result into the stored channel. Without a new channel for each
        // case, a row would start from the size and rate that the row before had been reduced to.
        Channel(c.dwFormat, c.F, c.B, c.P, c.W, c.H);
        monitor->AdjustFrame();
        const TVideoEncParam& e = monitor->GetAssChanParam().tEnc;
        EXPECT_EQ(c.wantW, e.dwWidth) << c.pszWhat;
        EXPECT_EQ(c.wantH, e.dwHeight) << c.pszWhat;
        EXPECT_EQ(c.wantF, e.dwFrameRate) << c.pszWhat;
        // The bit rate is the input to the fitting and has to come out unchanged; only size and
        // frame rate give way.
        EXPECT_EQ(c.B, e.dwBitrate) << c.pszWhat;
        if (c.nModeW)
        {
            // This stops the test when no notice was sent, as Last would then return null and the
            // next line reads through it.
            ASSERT_EQ(1, host.Count(12014)) << c.pszWhat;
            EXPECT_EQ(static_cast<WPARAM>(c.nModeW), host.Last(12014)->wParam) << c.pszWhat;
            EXPECT_EQ(c.nModeH, host.Last(12014)->lParam) << c.pszWhat;
        }
        else
            EXPECT_EQ(0, host.Count(12014)) << c.pszWhat;
    }
}

TEST_F(MonitorModuleTest, DisplayModeIsTheNearestTheDisplayOffers)
{
    // Modes are compared by pixel count: 480,000, then 1,049,088, 1,310,720, 1,600,000 and
    // 2,073,600. A request for 1280 x 720 is 921,600 pixels, so the next larger one is 1366 x 768.
    host.modes = {{800, 600}, {1366, 768}, {1280, 1024}, {1600, 1000}, {1920, 1080}};
    struct Case
    {
        uint32_t w, h, wantW, wantH;
    } cases[] = {
        {1920, 1080, 1920, 1080},   // offered
        {1280, 720, 1366, 768},     // the next larger count, then 1366 x 768 becomes 1024 x 768
        {1280, 1000, 1280, 1024},   // 1,280,000 -> 1,310,720
        {4000, 3000, 1920, 1080},   // larger than all: the largest
        {1600, 1000, 1600, 1000},
    };
    for (const Case& c : cases)
    {
        uint32_t w = 0, h = 0;
        monitor->ChooseDisplayResolution(c.w, c.h, &w, &h);
        // 1,049,088 is 1366 x 768. The table names the mode picked from the list, and this turns
        // it into the 1024 x 768 that is really handed out and told.
        uint32_t wantW = c.wantW * c.wantH == 1049088 ? 1024 : c.wantW;
        uint32_t wantH = c.wantW * c.wantH == 1049088 ? 768 : c.wantH;
        EXPECT_EQ(wantW, w) << c.w << "x" << c.h;
        EXPECT_EQ(wantH, h) << c.w << "x" << c.h;
        // The record is not cleared between cases, so the check reads the newest notice rather
        // than a count.
        EXPECT_EQ(static_cast<WPARAM>(wantW), host.Last(12014)->wParam);
    }
}

TEST_F(MonitorModuleTest, DualStreamStartsOnceAdaptsAndStops)
{
    host.dwDesktopW = 1920;
    host.dwDesktopH = 1080;
    monitor->SetDualHwnd(GetDesktopWindow());
    EXPECT_EQ(1, monitor->IsDeskDual());
    // The channel has to come before the start event, which has no body: the remote address,
    // format, size and bit rate of the stream are taken from here.
    Channel(4, 30, 1024, 2, 1920, 1080);
    Raise(monitor, EV_ZQVMT_PCASS_START_ENC_NTF, nullptr, 0);
    EXPECT_EQ(1, monitor->IsSendDual());
    EXPECT_EQ(1, host.Count(12008));
    // The calls that a start must make, in order. The local ports 6780 and 6781 are picked during
    // the start, as no request was sent before. Format, payload type 106 and bit rate 1024 come
    // from the channel, and the 30 frames asked for have become 15.
    const char* const kOrder[] = {"ZqvMt_VNCSetDeskDrawHwnd", "ZqvMt_VNCStartVideoCap", "ZqvMt_VNCStartVideoEnc",
                                  "ZqvMt_CFGGetLostPackResendCfg", "ZqvMt_VNCSetNetSndVideoParam 1 127.0.0.1:6780 "
                                  "127.0.0.1:6781 -> 127.0.0.1:6880 127.0.0.1:6881",
                                  "ZqvMt_VideoEnableRtpExStrip 0", "ZqvMt_VNCVideoSendEnableNatTraversal 0",
                                  "ZqvMt_VNCSetVidEncryptKey 0 1", "ZqvMt_VNCSetSndNetBand 1024",
                                  "ZqvMt_VNCSetVideoActivePT 106 106", "ZqvMt_VNCSetVideoEncParam 4 1920x1080 15 fps",
                                  "ZqvMt_VNCVideoSetVidCapToEncZoomPolicy 2", "ZqvMt_VNCSetNetFeedbackVideoParam 40 1",
                                  "ZqvMt_VNCStartSendVideo 0", "ZqvMt_VNCSetFastUpdate 1", "ZqvMt_VNCSetChanActive 1"};
    std::vector<std::string> calls = log.Calls("ZqvMt_");
    size_t at = 0;
    for (const char* want : kOrder)
    {
        // The search goes on from the last match and never back, so other calls may stand in
        // between but a wrong order fails. Once one entry is missing, the search is at the end and
        // the entries after it fail too.
        while (at < calls.size() && calls[at].find(want) != 0)
            ++at;
        EXPECT_LT(at, calls.size()) << want;
    }
    // A second start changes nothing.
    log.Mark();
    Raise(monitor, EV_ZQVMT_PCASS_START_ENC_NTF, nullptr, 0);
    EXPECT_EQ(0u, Count("ZqvMt_"));
    EXPECT_EQ(1, host.Count(12008));

    // Bit rates: the same and zero change nothing, a new one re-fits the encoder.
    for (uint32_t dwRate : {1024u, 0u})
        Raise(monitor, EV_ZQVMT_PCASS_SET_BITRATE_NTF, &dwRate, 4);
    EXPECT_EQ(0u, Count("ZqvMt_VNCSetVideoEncParam"));
    uint32_t dwRate = 256;
    Raise(monitor, EV_ZQVMT_PCASS_SET_BITRATE_NTF, &dwRate, 4);
    // A quarter of the bit rate keeps the full size here and lowers the frame rate from 15 to 5.
    EXPECT_EQ(1u, Count("ZqvMt_VNCSetVideoEncParam 4 1920x1080 5 fps 256"));

    // The statistics ask the encoder too while sending.
    log.Mark();
    monitor->ReqStatisticInfo();
    EXPECT_EQ(1u, Count("ZqvMt_VNCReportEncoderStatistic"));
    EXPECT_EQ(1u, Count("ZqvMt_DiagnoseCallStatisticsInfoReq"));

    log.Mark();
    Raise(monitor, EV_ZQVMT_PCASS_STOP_NTF, nullptr, 0);
    EXPECT_EQ(0, monitor->IsSendDual());
    EXPECT_EQ(1, host.Count(12009));
    // Each of these must appear exactly once; their order is not checked.
    for (const char* want : {"ZqvMt_VNCStopSendVideo", "ZqvMt_VNCStopVideoEnc", "ZqvMt_VNCStopVideoCap",
                             "ZqvMt_VNCSetVideoSendId 0", "ZqvMt_VNCVideoSendEnableNatTraversal 0"})
        EXPECT_EQ(1u, Count(want)) << want;
    log.Mark();
    monitor->ReqStatisticInfo();
    EXPECT_EQ(0u, Count("ZqvMt_VNCReportEncoderStatistic"));
}

TEST_F(MonitorModuleTest, DualStreamWithoutALocalAddressFailsTheStart)
{
    // The missing address shows only at the start, after the channel was accepted. The module then
    // tells 12009, the notice a stop gives, instead of 12008, and sends the SDK a stop request, so
    // the far side is not left waiting for a stream.
    host.bLocalIp = false;
    Channel(4, 30, 1024, 2, 1920, 1080);
    Raise(monitor, EV_ZQVMT_PCASS_START_ENC_NTF, nullptr, 0);
    EXPECT_EQ(0, monitor->IsSendDual());
    EXPECT_EQ(0, host.Count(12008));
    EXPECT_EQ(1, host.Count(12009));
    EXPECT_EQ(1u, Count("ZqvMt_VNCSndPcAssStreamReq 0.0.0.0 0 0"));
    EXPECT_EQ(0u, Count("ZqvMt_VNCStartSendVideo"));
    EXPECT_EQ(0u, Count("ZqvMt_VNCSetNetSndVideoParam"));
}

TEST_F(MonitorModuleTest, ReceiveStateSenderStatisticsAndEncryption)
{
    struct Case
    {
        uint8_t byCount;
        uint32_t abActive[3];
        // Only a change is told, so the rows depend on each other. Row 2 stays active and is
        // silent, row 3 turns inactive and tells 0. Row 4 has a count of 0, so its flags do not
        // count; in row 5 the active entry is the third of a count of 2 and is passed over. Row 6
        // counts three and tells 1.
        int nTold;       // 12011 sent with this wParam; -1 none
    } cases[] = {{1, {1, 0, 0}, 1}, {2, {0, 1, 0}, -1}, {3, {0, 0, 0}, 0}, {0, {1, 1, 1}, -1}, {2, {0, 0, 1}, -1},
                 {3, {0, 0, 1}, 1}};
    for (const Case& c : cases)
    {
        host.sent.clear();
        TAssRcvStatus st = {};
        st.byCount = c.byCount;
        for (int i = 0; i < 3; ++i)
            st.at[i].bActive = c.abActive[i];
        Raise(monitor, EV_ZQVMT_ASS_RCV_STATUS_NTF, &st, sizeof(st));
        ASSERT_EQ(c.nTold < 0 ? 0 : 1, host.Count(12011)) << int(c.byCount);
        if (c.nTold >= 0)
            EXPECT_EQ(static_cast<WPARAM>(c.nTold), host.Last(12011)->wParam);
    }
    EXPECT_EQ(1, monitor->IsRecvDual());

    // The sender is told only while the conference lists terminals.
    TDualSender d = {1, 4};
    uint32_t bGrabbed = 1;
    Raise(monitor, EV_ZQVMT_ASS_SENDER_NTF, &d, sizeof(d), &bGrabbed, 4);
    // Without listed terminals the notice is held back, but the sender is stored all the same, as
    // the next line shows.
    EXPECT_EQ(0, host.Count(12010));
    EXPECT_EQ(4u, monitor->GetDualSender()->dwTerId);
    host.nMembers = 3;
    Raise(monitor, EV_ZQVMT_ASS_SENDER_NTF, &d, sizeof(d), &bGrabbed, 4);
    ASSERT_EQ(1, host.Count(12010));
    // The notice carries the address of the module's own record and, as lParam, the value of the
    // second body rather than its address.
    EXPECT_EQ(reinterpret_cast<WPARAM>(monitor->GetDualSender()), host.Last(12010)->wParam);
    EXPECT_EQ(1, host.Last(12010)->lParam);

    TMtCallStatistic* ptStat = new TMtCallStatistic();
    memset(ptStat, 0, sizeof(*ptStat));
    // The rest of the record is zero, so the two places alone decide the 7 and 9 that the notice
    // carries.
    ptStat->abyData[ZQVMT_STAT_WORD_A] = 7;
    ptStat->abyData[ZQVMT_STAT_WORD_B] = 9;
    Raise(monitor, EV_ZQVMT_CALL_STATISTIC_NTF, ptStat, 100);   // short: ignored
    EXPECT_EQ(0, host.Count(12013));
    Raise(monitor, EV_ZQVMT_CALL_STATISTIC_NTF, ptStat, sizeof(*ptStat));
    ASSERT_EQ(1, host.Count(12013));
    EXPECT_EQ(7u, host.Last(12013)->wParam);
    EXPECT_EQ(9, host.Last(12013)->lParam);
    // The values are also found in the module's own record, which stays readable after the event's
    // body is freed.
    EXPECT_EQ(7, monitor->GetStatisticInfo()->abyData[ZQVMT_STAT_WORD_A]);
    delete ptStat;

    uint32_t dwType = 2;
    Raise(monitor, EV_ZQVMT_CONF_ENCRYPT_TYPE_NTF, &dwType, 4);
    EXPECT_EQ(2u, monitor->GetEncryptType());
    EXPECT_EQ(2u, host.Last(12111)->wParam);
}

TEST_F(MonitorModuleTest, SettingsAndSlotOrder)
{
    IMtcMonitor* p = monitor;
    p->SetLostPackResendCfg();
    EXPECT_EQ(1u, Count("ZqvMt_CFGSetLostPackResendCfgCmd 1 40"));
    p->SetPcAssVideoPriorCfg(3);
    EXPECT_EQ(1u, Count("ZqvMt_CFGSetPcAssVideoPriorCfgCmd 3"));
    // The value is read back through the module's getter; dw starts at 0 so that the 2 must come
    // from the call.
    p->SetAudioPrecedenceCfg(2);
    uint32_t dw = 0;
    p->GetAudioPrecedence(&dw);
    EXPECT_EQ(2u, dw);
    p->ResetVidBitRationCfg();
    EXPECT_EQ(1u, Count("ZqvMt_CFGSetVidBitRationCfgCmd"));
    p->SetVideoForbidden(1);
    EXPECT_EQ(1, p->IsVideoForbidden());
    // The filling with 0xCC makes the zeros meaningful. First and last byte are checked, so the
    // caller's buffer must have room for all ZQVMT_CHAN_INFO_SIZE bytes.
    std::vector<uint8_t> info(ZQVMT_CHAN_INFO_SIZE, 0xCC);
    p->GetChanInfo(info.data());
    EXPECT_EQ(0, info[0]);
    EXPECT_EQ(0, info[ZQVMT_CHAN_INFO_SIZE - 1]);

    // Fixed positions in the interface's function table, counted with the destructor as 0 and
    // OnEvent as 1. A new virtual function placed before any of these moves it and fails the
    // check.
    EXPECT_EQ(2, SlotOf(&IMtcMonitor::SetVideoForbidden));
    EXPECT_EQ(5, SlotOf(&IMtcMonitor::GetStatisticInfo));
    EXPECT_EQ(9, SlotOf(&IMtcMonitor::GetChanInfo));
    EXPECT_EQ(12, SlotOf(&IMtcMonitor::GetDualSender));
    EXPECT_EQ(18, SlotOf(&IMtcMonitor::SendPcAssStream));
    EXPECT_EQ(25, SlotOf(&IMtcMonitor::SetPcAssVideoPriorCfg));
    EXPECT_EQ(26, SlotOf(&IMtcMonitor::SetVideoHandle));
    EXPECT_EQ(30, SlotOf(&IMtcMonitor::GetSavedDisplayMode));
}
