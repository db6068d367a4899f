// The live and VOD module: the login and its address, the authorisation
// ids, live-room and VOD batches with empty names and counts past a batch,
// error 47 and its back-off, time-outs, the token, the configuration wiped
// at log-out; and on the simulated recording server, the whole sequence and
// the live rooms' streams as a player reads them.
#include <winsock2.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "IMtcChat.h"
#include "IMtcLive.h"
#include "../../media/tests/MediaTestSupport.h"
#include "SimWorldTest.h"
#include "VerAde.h"
#include "ZqvMtMedia.h"
#include "ZqvSimMedia.h"
#include "live/Live.h"

using namespace mediatest;

namespace
{
// Records timer requests instead of running them, so a test decides when the timer event is
// raised. Id and delay share one number: 12084 with 55000 ms becomes 1208455000. This stays
// readable because delays of up to a minute are below 100000.
class LiveHost : public FakeMediaHost
{
public:
    std::vector<unsigned> timers;
    void SetTimer(unsigned uId, unsigned uMs) override { timers.push_back(uId * 100000 + uMs); }
};

// The tests move this clock by hand. It is not put back between tests, so they rely on differences
// and not on absolute values.
DWORD g_dwTicks = 1000;
DWORD FakeTicks() { return g_dwTicks; }

// An enabled configuration whose password is passed in, so that a test can look for that very text
// later.
TVrsSvrCfg Cfg(const char* pszPassword)
{
    TVrsSvrCfg t = {};
    t.dwEnable = 1;
    strcpy(t.achAddr, "recsrv");
    strcpy(t.achAccount, "alice");
    strcpy(t.achPassword, pszPassword);
    return t;
}
}

class LiveModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZqvSim_Reset();
        // The host and the clock are in place before the module is built, and the log is marked
        // afterwards, so calls made during construction are not counted.
        SetMediaHost(&host);
        CLive::SetTickSource(&FakeTicks);
        live = new CLive();
        log.Mark();
    }
    void TearDown() override
    {
        // The module goes first, while its host and its clock are still installed.
        delete live;
        CLive::SetTickSource(nullptr);
        SetMediaHost(nullptr);
        ZqvSim_Reset();
    }
    // Raises an event whose first body is one 32-bit value, the form of the login, authorisation
    // and list-end notices.
    void Word(uint32_t dwEvent, uint32_t v) { Raise(live, dwEvent, &v, 4); }
    // Counts the logged SDK calls since the last Mark that begin with the given text.
    size_t Count(const char* pszPrefix) { return log.Calls(pszPrefix).size(); }

    LiveHost host;
    CLive* live = nullptr;
    CallLog log;
};

// The rows run in order on one module, so each expectation includes the rights left by the row
// before. Id 5 after 3 gives both rights without a notice, 8 keeps what 2 granted, and 4 after 7
// takes nothing away.
TEST_F(LiveModuleTest, AuthorisationIdsGrantLiveAndVod)
{
    struct Step
    {
        uint32_t dwAuth;
        int bLive, bVod;
        unsigned short wTold;   // 0: nothing told
    } steps[] = {{3, 1, 0, 0}, {5, 1, 1, 0}, {0, 0, 0, 12120}, {2, 1, 0, 0}, {8, 1, 0, 0}, {1, 0, 0, 12120},
                 {7, 1, 1, 12121}, {4, 1, 1, 0}};
    for (const Step& s : steps)
    {
        host.sent.clear();
        log.Mark();
        Word(EV_ZQVMT_VOD_AUTH_NTF, s.dwAuth);
        EXPECT_EQ(1, live->IsVodAuthorized());
        EXPECT_EQ(s.bLive, live->HasLivePermission()) << s.dwAuth;
        EXPECT_EQ(s.bVod, live->HasVodPermission()) << s.dwAuth;
        // Exactly one notice or none: a partial grant stays silent.
        EXPECT_EQ(s.wTold ? 1u : 0u, host.sent.size()) << s.dwAuth;
        if (s.wTold)
        {
            EXPECT_EQ(s.wTold, host.sent[0].wId);
            // Only the refusal carries the authorisation id; the success notice has wParam 0.
            EXPECT_EQ(s.wTold == 12120 ? s.dwAuth : 0u, host.sent[0].wParam);
        }
        // Both rights ask for the live rooms at once.
        EXPECT_EQ(s.dwAuth >= 6 && s.dwAuth <= 7 ? 1u : 0u, Count("ZqvMt_VodVrsGetRoomListInfoCmd")) << s.dwAuth;
    }
}

// The address comes from the SDK's own record, not from a configuration given to the module, which
// has none here. The cases cover a name alone, a name with a port, a numeric address that wins
// over the name, and a port without any address.
TEST_F(LiveModuleTest, LoginSuccessNamesTheServerAndFailuresAreTold)
{
    struct Case
    {
        uint32_t dwIp, dwPort;
        const char* pszText;
        const wchar_t* pszAddr;
    } cases[] = {{0, 0, "recsrv", L"recsrv"},
                 {0, 8080, "recsrv", L"recsrv:8080"},
                 {0x0401A8C0, 8080, "recsrv", L"192.168.1.4:8080"},
                 {0, 8080, "", L""}};
    for (const Case& c : cases)
    {
        TVrsSvrCfg t = {};
        t.dwIp = c.dwIp;
        t.dwPort = c.dwPort;
        strcpy(t.achAddr, c.pszText);
        // Plants the record that the module fetches from the SDK when a login succeeds.
        ZqvSimMedia_SetRecord("vrsServer", &t, sizeof(t));
        Word(EV_ZQVMT_VOD_LOGIN_NTF, 0);
        EXPECT_STREQ(c.pszAddr, static_cast<const wchar_t*>(live->GetVrsServerAddr()));
        EXPECT_EQ(1, live->IsVodLoginSuccess());
    }
    EXPECT_EQ(0, host.Count(12118));
    // An error other than 47, so it is reported without a new login attempt.
    Word(EV_ZQVMT_VOD_LOGIN_NTF, 12);
    EXPECT_EQ(0, live->IsVodLoginSuccess());
    ASSERT_EQ(1, host.Count(12118));
    EXPECT_EQ(12u, host.Last(12118)->wParam);
    // The log-out notice clears the answer flag, which the failed login had left set.
    Word(EV_ZQVMT_VOD_LOGOUT_NTF, 0);
    EXPECT_EQ(0, live->IsVodLogin());
    EXPECT_EQ(1, host.Count(12119));
}

// Selection goes by achPath for rooms and by nVodNo for programmes. The room names stay empty
// throughout, which shows that a missing name alone does not drop an entry.
TEST_F(LiveModuleTest, BatchesKeepNamedEntriesAndClampTheirCounts)
{
    TLiveRoomBatch* b = new TLiveRoomBatch();
    memset(b, 0, sizeof(*b));
    // Every fifth entry keeps an empty path, so 10 of the 50 are dropped and 40 remain.
    for (int i = 0; i < ZQVMT_LIVE_BATCH; ++i)
        if (i % 5 != 4)
            snprintf(b->at[i].achPath, sizeof(b->at[i].achPath), "/live/%d.json", i);
    b->dwCount = 50;
    uint32_t dwErr = 0;
    Raise(live, EV_ZQVMT_VOD_ROOM_LIST_NTF, &dwErr, 4, b, sizeof(*b));
    EXPECT_EQ(40u, live->GetLiveRoomList()->size());
    // A count past the batch reads no further than it; an unterminated name is cut.
    memset(b->at[0].achPath, 'x', sizeof(b->at[0].achPath));
    b->dwCount = 5000;
    Raise(live, EV_ZQVMT_VOD_ROOM_LIST_NTF, &dwErr, 4, b, sizeof(*b));
    // The second batch is appended to the first: another 40 entries make 80.
    EXPECT_EQ(80u, live->GetLiveRoomList()->size());
    // Index 40 is the first entry of the second batch, whose path was filled to the last byte; the
    // module gives up that byte for the terminator.
    EXPECT_EQ(sizeof(b->at[0].achPath) - 1, strlen(live->GetLiveRoomList()->at(40).achPath));
    Raise(live, EV_ZQVMT_VOD_ROOM_LIST_NTF, &dwErr, 4, b, 100);   // short: ignored
    EXPECT_EQ(80u, live->GetLiveRoomList()->size());
    // With an error code the batch is not read, although its body is complete.
    dwErr = 9;
    Raise(live, EV_ZQVMT_VOD_ROOM_LIST_NTF, &dwErr, 4, b, sizeof(*b));
    EXPECT_EQ(1, host.Count(12122));
    Word(EV_ZQVMT_VOD_ROOM_LIST_FIN_NTF, 0);
    EXPECT_EQ(1, host.Count(12123));
    Word(EV_ZQVMT_VOD_ROOM_LIST_FIN_NTF, 3);
    EXPECT_EQ(2, host.Count(12122));
    // The list is empty as soon as the request is made, before any reply.
    live->RefreshLiveList();
    EXPECT_TRUE(live->GetLiveRoomList()->empty());
    delete b;

    TVodRoomBatch* r = new TVodRoomBatch();
    memset(r, 0, sizeof(*r));
    // The middle entry has no path, so two of the three are kept.
    strcpy(r->at[0].achPath, "/vod/1.json");
    strcpy(r->at[2].achPath, "/vod/3.json");
    r->dwCount = 3;
    Raise(live, EV_ZQVMT_VOD_PLAY_LIST_NTF, r, sizeof(*r));
    EXPECT_EQ(2u, live->GetVodPlayList()->size());
    // An empty batch is valid: it adds nothing and reports nothing.
    r->dwCount = 0;
    Raise(live, EV_ZQVMT_VOD_PLAY_LIST_NTF, r, sizeof(*r));
    EXPECT_EQ(2u, live->GetVodPlayList()->size());
    // The flag is set but the second word is not 47, so this is a plain failure and the UI is
    // told.
    r->dwError = 1;
    Raise(live, EV_ZQVMT_VOD_PLAY_LIST_NTF, r, sizeof(*r));
    EXPECT_EQ(1, host.Count(12126));
    delete r;

    TVodProgramBatch* p = new TVodProgramBatch();
    memset(p, 0, sizeof(*p));
    p->at[0].nVodNo = 11;
    p->at[1].nVodNo = 0;
    p->at[2].nVodNo = 13;
    p->dwCount = 3;
    Raise(live, EV_ZQVMT_VOD_PLAY_DETAIL_NTF, p, sizeof(*p));
    EXPECT_EQ(2u, live->GetVodPlayDetailList()->size());
    // The closing notice needs no body; its arrival alone reports success.
    Raise(live, EV_ZQVMT_VOD_PLAY_LIST_FIN_NTF, nullptr, 0);
    EXPECT_EQ(1, host.Count(12125));
    delete p;

    // A new read of the VOD lists empties the rooms and their programmes.
    log.Mark();
    live->RefreshVodPlayList();
    EXPECT_TRUE(live->GetVodPlayList()->empty());
    EXPECT_TRUE(live->GetVodPlayDetailList()->empty());
    EXPECT_EQ(1u, Count("ZqvMt_VodVrsGetPrgsInfoCmd"));

    // The value 3 belongs to neither list, so each time-out notice is counted exactly once.
    for (uint8_t by : {2, 4, 3})
        Raise(live, EV_ZQVMT_VOD_REQ_TIMEOUT_NTF, &by, 1);
    EXPECT_EQ(1, host.Count(12124));
    EXPECT_EQ(1, host.Count(12127));
}

TEST_F(LiveModuleTest, ErrorFortySevenLogsInAgainAtMostOnceAMinute)
{
    TVrsSvrCfg t = Cfg("Vrs-pw1");
    live->SetVRSCfg(&t);
    // The 1 after the command's name marks the enabled record; a log-out is logged with 0.
    EXPECT_EQ(1u, Count("ZqvMt_CFGSetVRSCfgCmd 1"));
    log.Mark();
    // At once after the last attempt: not again at once, but on a timer.
    g_dwTicks += 5000;
    Word(EV_ZQVMT_VOD_LOGIN_NTF, 47);
    EXPECT_EQ(0u, Count("ZqvMt_CFGSetVRSCfgCmd"));
    ASSERT_EQ(1u, host.timers.size());
    // The attempt was 5000 ms ago, so 60000 - 5000 = 55000 ms remain.
    EXPECT_EQ(12084u * 100000 + 55000, host.timers[0]);
    EXPECT_EQ(1, host.Count(12118));
    EXPECT_EQ(47u, host.Last(12118)->wParam);
    // More 47s while it waits add nothing.
    uint32_t dwErr = 47;
    TLiveRoomBatch* b = new TLiveRoomBatch();
    memset(b, 0, sizeof(*b));
    // The list reply meets the flag set by the login failure: no second timer, and no 12122 for
    // the UI either.
    Raise(live, EV_ZQVMT_VOD_ROOM_LIST_NTF, &dwErr, 4, b, sizeof(*b));
    delete b;
    EXPECT_EQ(1u, host.timers.size());
    EXPECT_EQ(0, host.Count(12122));
    // The recording host runs no timers, so the event is raised by hand. The attempt it starts
    // begins a new one-minute gap.
    Raise(live, LIVE_TIMER_REAPPLY, nullptr, 0);
    EXPECT_EQ(1u, Count("ZqvMt_CFGSetVRSCfgCmd 1"));
    // A minute later one more goes at once.
    log.Mark();
    // 61000 ms after the timed attempt the gap is over, so the login goes out directly and the
    // timer count stays at 1.
    g_dwTicks += 61000;
    Word(EV_ZQVMT_VOD_LOGIN_NTF, 47);
    EXPECT_EQ(1u, Count("ZqvMt_CFGSetVRSCfgCmd 1"));
    EXPECT_EQ(1u, host.timers.size());
}

TEST_F(LiveModuleTest, ClearingWipesTheConfigurationAndToken)
{
    TVrsSvrCfg t = Cfg("Vrs-pw1");
    live->SetVRSCfg(&t);
    char szToken[ZQVMT_SSO_TOKEN_LEN + 10];
    memset(szToken, 'k', sizeof(szToken));   // unterminated and longer than the field
    Raise(live, EV_ZQVMT_VOD_SSO_TOKEN_NTF, szToken, sizeof(szToken));
    // The token is ten bytes too long and has no terminator, so it is cut to the field less one
    // byte.
    EXPECT_EQ(ZQVMT_SSO_TOKEN_LEN - 1, strlen(live->GetVrsSsoToken()));
    EXPECT_STREQ("Vrs-pw1", live->GetVrsCfg().achPassword);
    log.Mark();
    live->ClearVRSCfg();
    // The record sent at log-out is the zeroed one, not the stored configuration.
    EXPECT_EQ(1u, Count("ZqvMt_CFGSetVRSCfgCmd 0 0"));
    EXPECT_STREQ("", live->GetVrsCfg().achPassword);
    EXPECT_STREQ("", live->GetVrsCfg().achAccount);
    EXPECT_STREQ("", live->GetVrsSsoToken());
    // No log line of the SDK call carries the password.
    for (const std::string& call : log.Calls("ZqvMt_CFGSetVRSCfgCmd"))
        EXPECT_EQ(std::string::npos, call.find("Vrs-pw1"));

    // Pins positions in the interface's virtual table. Callers built against the header call by
    // position, so inserting or moving a virtual method would send them to the wrong one; these
    // numbers catch that.
    EXPECT_EQ(2, SlotOf(&IMtcLive::ClearVRSCfg));
    EXPECT_EQ(4, SlotOf(&IMtcLive::SetVRSCfg));
    EXPECT_EQ(7, SlotOf(&IMtcLive::RefreshLiveList));
    EXPECT_EQ(9, SlotOf(&IMtcLive::GetLiveRoomList));
    EXPECT_EQ(12, SlotOf(&IMtcLive::GetVrsSsoToken));
    EXPECT_EQ(13, SlotOf(&IMtcLive::RefreshVodPlayList));
    EXPECT_EQ(16, SlotOf(&IMtcLive::HasVodPermission));
}

// The module on the simulated recording server.
class LiveOnPlatform : public SimWorldTest
{
protected:
    LiveOnPlatform() : SimWorldTest(L"live") {}
    // The client's live module logged in on the world's server, its live rooms listed.
    void LogInAndList(IMtcLive*& p)
    {
        // A failed ASSERT only leaves this helper, which is why the module is handed out by
        // reference and callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(TestSupport::StartClient({1, 2, 3, 4, 5}));
        GetChatPtr()->SetSwitchtoMainUISuccess();
        p = GetLivePtr();
        ASSERT_NE(nullptr, p);
        TVrsSvrCfg t = Cfg("Vrs-pw1");
        // Forgets earlier notices, so that the 12123 awaited below belongs to this login.
        ClearSeen();
        p->SetVRSCfg(&t);
        // The end of the room list is the last step of the chain: login, both rights, request,
        // batches, closing notice. Once it is seen, the earlier steps are done.
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12123) >= 1; }, 20000));
    }
};

TEST_F(LiveOnPlatform, LoginListsAndTimeOut)
{
    std::string rooms;
    // Rooms 9, 19 and so on up to 119 have an empty name: 12 of the 120. The remaining 108 are
    // more than one batch holds, so the list has to be joined from several.
    for (int i = 0; i < 120; ++i)
        rooms += std::string(i ? "," : "") + "{\"name\": \"" + (i % 10 == 9 ? "" : "Live " + std::to_string(i)) + "\"}";
    LoadWorldJson("{\"vrs\": {\"address\": \"recsrv\", \"port\": 8080, \"rights\": [\"live\", \"vod\"], "
                  "\"token\": \"sso-123\", \"liveRooms\": [" + rooms + "], \"vodRooms\": [{\"name\": \"Town hall\"}, "
                  "{\"name\": \"\"}], \"programs\": [{\"id\": 1, \"name\": \"Q1\"}, {\"id\": 2, \"name\": \"Q2\"}]}}");
    IMtcLive* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(LogInAndList(p));
    EXPECT_EQ(1, CountSeen(12121));
    EXPECT_EQ(1, p->IsVodLoginSuccess());
    EXPECT_STREQ(L"recsrv:8080", static_cast<const wchar_t*>(p->GetVrsServerAddr()));
    EXPECT_STREQ("sso-123", p->GetVrsSsoToken());
    EXPECT_EQ(108u, p->GetLiveRoomList()->size());

    p->RefreshVodPlayList();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12125) >= 1; }, 20000));
    // The VOD room without a name is left out; both programmes have an id and stay.
    EXPECT_EQ(1u, p->GetVodPlayList()->size());
    EXPECT_EQ(2u, p->GetVodPlayDetailList()->size());

    // The log-out notice reaches the module (the UI is not told of it).
    p->ClearVRSCfg();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsVodLogin() == 0; }, 20000));

    // A request the server lets time out.
    LoadWorldJson("{\"vrs\": {\"timeout\": \"vod\"}}");
    // The successful read above already produced a 12125, which would spoil the check that none
    // follows the time-out.
    ClearSeen();
    p->RefreshVodPlayList();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12127) >= 1; }, 20000));
    EXPECT_EQ(0, CountSeen(12125));
}

namespace
{
// A player of a live room's stream on the loopback.
class StreamPlayer
{
public:
    // Connects to the room's stream and asks for the room by sending its id as four raw bytes.
    // m_bConnected is true only when both steps worked.
    StreamPlayer(const TLiveRoomInfo& room)
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // Bounds each receive to 20 seconds, so a silent server makes Read fail instead of hanging
        // the test.
        DWORD dwTimeout = 20000;
        setsockopt(m_s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwTimeout), sizeof(dwTimeout));
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        // The address is already in network order and is used unchanged, while the port is in host
        // order and needs htons.
        a.sin_addr.s_addr = room.dwStreamIp;
        a.sin_port = htons(static_cast<u_short>(room.dwStreamPort));
        m_bConnected = connect(m_s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
        const uint32_t dwId = room.dwRoomId;
        m_bConnected = m_bConnected && send(m_s, reinterpret_cast<const char*>(&dwId), 4, 0) == 4;
    }
    ~StreamPlayer()
    {
        closesocket(m_s);
        // Balances the WSAStartup of the constructor; Winsock counts these calls, so several
        // players can exist at once.
        WSACleanup();
    }
    // TCP may deliver a block in pieces, so it reads on until n bytes are there. The end of the
    // stream, an error or a time-out gives false, possibly with part of the buffer filled.
    bool Read(void* p, size_t n)
    {
        char* c = static_cast<char*>(p);
        while (n)
        {
            int k = recv(m_s, c, static_cast<int>(n), 0);
            if (k <= 0)
                return false;
            c += k;
            n -= static_cast<size_t>(k);
        }
        return true;
    }
    // The next frame's number and the colour of its top band; false at the stream's end.
    bool Frame(const TZqvLiveStreamHeader& h, uint32_t& dwFrame, COLORREF& band)
    {
        TZqvLiveStreamFrame f = {};
        // The size must match the header's picture at 3 bytes a pixel, 76032 bytes for 176 x 144;
        // otherwise the reads that follow would lose step with the stream.
        if (!Read(&f, sizeof(f)) || f.dwMagic != ZQVMT_LIVE_FRAME_MAGIC || f.dwBytes != h.dwWidth * h.dwHeight * 3)
            return false;
        std::vector<uint8_t> bgr(f.dwBytes);
        if (!Read(bgr.data(), bgr.size()))
            return false;
        // Takes the middle pixel of the third row, inside the top band. For a width of 176 that is
        // byte (352 + 88) * 3 = 1320. Bytes come as blue, green, red, hence the reversed order for
        // RGB.
        const uint8_t* px = &bgr[(2 * h.dwWidth + h.dwWidth / 2) * 3];
        band = RGB(px[2], px[1], px[0]);
        dwFrame = f.dwFrame;
        return true;
    }
    bool m_bConnected = false;

private:
    SOCKET m_s = INVALID_SOCKET;
};
}

TEST_F(LiveOnPlatform, LiveRoomsAreServedToPlayersUntilTheLogOut)
{
    LoadWorldJson("{\"vrs\": {\"address\": \"recsrv\", \"liveRooms\": [{\"name\": \"All hands\", \"number\": \"7001\"}, "
                  "{\"name\": \"\"}, {\"name\": \"Review\", \"number\": \"7003\"}]}}");
    IMtcLive* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(LogInAndList(p));
    // A copy, so the rooms stay valid whatever the module later does to its own list.
    const std::vector<TLiveRoomInfo> rooms = *p->GetLiveRoomList();
    ASSERT_EQ(2u, rooms.size());
    EXPECT_EQ(1u, rooms[0].dwRoomId);
    // Ids follow the position in the world's list, counted from 1, and the unnamed second room
    // still uses up its number.
    EXPECT_EQ(3u, rooms[1].dwRoomId);
    EXPECT_STREQ("7003", rooms[1].achE164);
    for (const TLiveRoomInfo& r : rooms)
    {
        EXPECT_EQ(0x0100007Fu, r.dwStreamIp) << "127.0.0.1";
        EXPECT_NE(0u, r.dwStreamPort);
    }

    // Two players at once, each on its room: the band is the broadcast's colour, the frames count on.
    StreamPlayer first(rooms[0]), second(rooms[1]);
    ASSERT_TRUE(first.m_bConnected && second.m_bConnected);
    for (int n = 0; n < 2; ++n)
    {
        StreamPlayer& player = n ? second : first;
        TZqvLiveStreamHeader h = {};
        // The header comes once at the start of a stream; after it there are only frames.
        ASSERT_TRUE(player.Read(&h, sizeof(h)));
        EXPECT_EQ(ZQVMT_LIVE_STREAM_MAGIC, h.dwMagic);
        EXPECT_EQ(rooms[n].dwRoomId, h.dwRoomId);
        EXPECT_EQ(10u, h.dwFramesPerSecond);
        uint32_t dwLast = 0;
        for (int i = 0; i < 3; ++i)
        {
            uint32_t dwFrame = 0;
            COLORREF band = 0;
            ASSERT_TRUE(player.Frame(h, dwFrame, band)) << i;
            EXPECT_EQ(ZqvSimMedia_ColourOf(n ? "7003" : "7001"), band) << i;
            // Strictly rising numbers, and the first one must already be above 0.
            EXPECT_GT(dwFrame, dwLast);
            dwLast = dwFrame;
        }
    }

    // A room the list does not hold is refused without a header.
    TLiveRoomInfo unnamed = rooms[0];
    // Id 2 is the unnamed room, which the server knows but does not list. The refusal shows as a
    // stream that ends before its first byte.
    unnamed.dwRoomId = 2;
    StreamPlayer refused(unnamed);
    uint8_t by = 0;
    EXPECT_FALSE(refused.Read(&by, 1));

    // The log-out ends the streams.
    p->ClearVRSCfg();
    // Frame uses only the picture size from this header. It has to match what the server sends, or
    // the first call would return false and the loop would end before the stream does.
    TZqvLiveStreamHeader h = {1, 1, 176, 144, 10};
    uint32_t dwFrame = 0;
    COLORREF band = 0;
    bool bPlaying = true;
    // Frames already buffered can still arrive after the log-out, so up to 100 are read, ten
    // seconds' worth at 10 frames a second, before the stream counts as still running.
    for (int i = 0; i < 100 && bPlaying; ++i)
        bPlaying = first.Frame(h, dwFrame, band);
    EXPECT_FALSE(bPlaying);
}
