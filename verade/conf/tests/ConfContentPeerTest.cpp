// The content stream between two processes under the display: bob shares his desktop, on which this
// test shows a window of four solid quadrants; the frames that reach this process are pictures of the
// screen with the marker's colours, follow a change of them, are drawn into the second window and into
// its snapshot, and stop with the stream. A shared window that is gone fails the start and sends nothing;
// one that closes while shared ends the stream.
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

TEST_F(ConfContentPeer, AWindowThatIsGoneFailsTheStartWithItsReasonAndOneThatClosesEndsTheStream)
{
    StartHere();
    std::wstring bob = StartPeer("bob", "Bob-pw1", "wait 12031\nanswer\nwait 12032\nawait over\ndualframes 0\n"
                                                   "await closed\ndualframes 1 10\nwait 12033\n");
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

    // A shared window that closes while it is sent ends the stream the same way.
    {
        TestSupport::CContentMarker marker(300, 300, 200, 160);
        ClearSeen();
        p->SetDualHwnd(marker.Get());
        p->SendPcAssStream(1);
        ASSERT_TRUE(WaitSeen(MTC_UI_START_DUAL, 1, 20000));
        ASSERT_TRUE(TestSupport::PumpUntil([&] {
            ZqvSimContent_GetSent(&dwFrames, &qwBytes, szReason, sizeof(szReason));
            return dwFrames >= 2;
        }, 10000));
    }
    ASSERT_TRUE(WaitSeen(MTC_UI_STOP_DUAL, 1, 20000)) << "the stream outlived its window";
    EXPECT_EQ(0, p->IsSendDual());
    ZqvSimContent_GetSent(&dwFrames, &qwBytes, szReason, sizeof(szReason));
    EXPECT_NE(nullptr, strstr(szReason, "is gone")) << szReason;
    Signal("bob", "closed");
    // Its second count, after the first of none.
    std::string strBob;
    EXPECT_TRUE(TestSupport::PumpUntil([&] {
        strBob = ConfSession::ReadText(bob);
        const size_t first = strBob.find("dualframes ");
        return first != std::string::npos && strBob.find("dualframes ", first + 1) != std::string::npos;
    }, 20000)) << strBob;
    const size_t at = strBob.rfind("dualframes ");
    EXPECT_EQ(std::string::npos, strBob.find("dualframes 0 0 ", at)) << strBob;
    EXPECT_NE(std::string::npos, strBob.find("200x160 8001", at)) << "bob got no picture of the window alone: " << strBob;
    GetConfPtr()->EndP2PConf();
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_ENDED));
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(bob);
}

namespace
{
// A terminal that speaks the conference road itself, to send what no platform sends: frames out of turn
// and damaged ones. What the server sends it is read and dropped.
class CRawTerminal
{
public:
    CRawTerminal(uint16_t wPort, const char* pszNumber)
    {
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(wPort);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0)
            return;
        TSimConfHello hello = {};
        strncpy(hello.achNumber, pszNumber, sizeof(hello.achNumber) - 1);
        strncpy(hello.achName, pszNumber, sizeof(hello.achName) - 1);
        // Reachable only once the server has answered: a call to the number sent before may find nobody.
        DWORD dwTimeout = 30000;
        setsockopt(m_s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout));
        m_bOk = Frame(SIMCONF_FRAME_HELLO, &hello, sizeof(hello)) && AwaitHelloAnswer(m_s, pszNumber);
        dwTimeout = 0;
        setsockopt(m_s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout));
        m_hReader = CreateThread(nullptr, 0, &CRawTerminal::Drain, reinterpret_cast<void*>(m_s), 0, nullptr);
    }
    ~CRawTerminal()
    {
        closesocket(m_s);
        if (m_hReader)
        {
            WaitForSingleObject(m_hReader, 5000);
            CloseHandle(m_hReader);
        }
    }
    bool Ok() const { return m_bOk; }
    bool Frame(uint32_t dwType, const void* p, uint32_t n)
    {
        std::vector<char> f(8 + n);
        const uint32_t len = 4 + n;
        memcpy(f.data(), &len, 4);
        memcpy(f.data() + 4, &dwType, 4);
        memcpy(f.data() + 8, p, n);
        return send(m_s, f.data(), static_cast<int>(f.size()), 0) == static_cast<int>(f.size());
    }
    bool Command(const char* pszFunc, uint32_t dwArg, const void* pRecord = nullptr, uint32_t dwLen = 0)
    {
        std::vector<uint8_t> body(sizeof(TSimConfCommandHead) + dwLen);
        TSimConfCommandHead head = {};
        strncpy(head.achFunc, pszFunc, sizeof(head.achFunc) - 1);
        head.dwArg = dwArg;
        head.dwRecordLen = dwLen;
        memcpy(body.data(), &head, sizeof(head));
        if (dwLen)
            memcpy(body.data() + sizeof(head), pRecord, dwLen);
        return Frame(SIMCONF_FRAME_COMMAND, body.data(), static_cast<uint32_t>(body.size()));
    }
    // A content frame of a w x h picture of one colour, its rows in a stored (uncompressed) zlib stream;
    // dwRawLen as given lies about the rows' size when it differs.
    bool Picture(uint32_t dwFrame, uint32_t w, uint32_t h, COLORREF c, uint32_t dwRawLen)
    {
        std::vector<uint8_t> rows(static_cast<size_t>(w) * 3 * h);
        for (size_t i = 0; i < rows.size(); i += 3)
        {
            rows[i] = GetBValue(c);
            rows[i + 1] = GetGValue(c);
            rows[i + 2] = GetRValue(c);
        }
        std::vector<uint8_t> z = {0x78, 0x01, 0x01, static_cast<uint8_t>(rows.size() & 0xFF),
                                  static_cast<uint8_t>(rows.size() >> 8), static_cast<uint8_t>(~rows.size() & 0xFF),
                                  static_cast<uint8_t>((~rows.size() >> 8) & 0xFF)};
        z.insert(z.end(), rows.begin(), rows.end());
        uint32_t s1 = 1, s2 = 0;
        for (uint8_t b : rows)
        {
            s1 = (s1 + b) % 65521;
            s2 = (s2 + s1) % 65521;
        }
        const uint32_t adler = (s2 << 16) | s1;
        for (int i = 3; i >= 0; --i)
            z.push_back(static_cast<uint8_t>(adler >> (8 * i)));
        TSimContentHead head = {};
        head.dwFrame = dwFrame;
        head.dwWidth = w;
        head.dwHeight = h;
        head.dwRawLen = dwRawLen;
        strncpy(head.achFrom, "8002", sizeof(head.achFrom) - 1);   // a sender it is not
        std::vector<uint8_t> body(sizeof(head) + z.size());
        memcpy(body.data(), &head, sizeof(head));
        memcpy(body.data() + sizeof(head), z.data(), z.size());
        return Frame(SIMCONF_FRAME_CONTENT, body.data(), static_cast<uint32_t>(body.size()));
    }

private:
    static DWORD WINAPI Drain(void* p)
    {
        SOCKET s = reinterpret_cast<SOCKET>(p);
        char buf[4096];
        while (recv(s, buf, sizeof(buf), 0) > 0)
        {
        }
        return 0;
    }
    SOCKET m_s = INVALID_SOCKET;
    HANDLE m_hReader = nullptr;
    bool m_bOk = false;
};
}

TEST_F(ConfContentPeer, OnlyTheStreamsSenderReachesTheOthersAndADamagedFrameIsDropped)
{
    StartHere();
    CRawTerminal carol(m_wPort, "8003");
    ASSERT_TRUE(carol.Ok());
    Call("8003");
    ASSERT_TRUE(TestSupport::PumpUntil([] {
        static char sz[65536];
        sz[0] = 0;
        ZqvSimConf_Describe(sz, sizeof(sz));
        return strstr(sz, "\"state\":\"ringing\"") != nullptr;
    }, 10000));
    ASSERT_TRUE(carol.Command("ZqvMt_ConfAcceptCmd", 0));
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED));

    // Before carol starts a stream her pictures reach nobody.
    const COLORREF cGreen = RGB(10, 200, 30);
    ASSERT_TRUE(carol.Picture(1, 4, 2, cGreen, 4 * 3 * 2));
    TestSupport::PumpFor(500);
    TSimContentFrame f = {};
    EXPECT_EQ(0, ZqvSimContent_GetLastFrame(&f, nullptr, 0));

    TTransAddr none = {};
    ASSERT_TRUE(carol.Command("ZqvMt_VNCSndPcAssStreamReq", 1, &none, sizeof(none)));
    ASSERT_TRUE(WaitSeen(MTC_UI_DUAL_RECV_IND, 1, 20000));
    // Rows that are not what the head says, a size past the largest picture: dropped, and the next whole
    // frame still comes, named by the server after its real sender.
    ASSERT_TRUE(carol.Picture(2, 4, 2, cGreen, 4 * 3 * 2 + 3));
    ASSERT_TRUE(carol.Picture(3, 5000, 1, cGreen, 5000 * 3));
    ASSERT_TRUE(carol.Picture(4, 4, 2, cGreen, 4 * 3 * 2));
    std::vector<uint8_t> rows(4 * 3 * 2);
    ASSERT_TRUE(TestSupport::PumpUntil([&] {
        return ZqvSimContent_GetLastFrame(&f, rows.data(), static_cast<uint32_t>(rows.size())) == 1;
    }, 10000));
    EXPECT_EQ(4u, f.dwFrame);
    EXPECT_EQ(1u, f.dwReceived);
    EXPECT_STREQ("8003", f.achFrom);
    EXPECT_EQ(GetRValue(cGreen), rows[2]);
    EXPECT_EQ(GetGValue(cGreen), rows[1]);
    EXPECT_EQ(GetBValue(cGreen), rows[0]);
    GetConfPtr()->EndP2PConf();
    EXPECT_TRUE(WaitSeen(MTC_UI_P2P_ENDED));
}
