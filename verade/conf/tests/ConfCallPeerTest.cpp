// Point-to-point calls between two processes on the simulated conference
// server: this test logged in as alice (8001) and conf_peer.exe as bob (8002),
// following a script. Calls both ways, refusal, no answer, busy and unknown
// numbers, a join that waits for the call to end, a broken link, and a
// registration told only once the server holds the number.
#include "ConfPeerFixture.h"

#include <cstring>

// Sets a module in this process against a scripted second process on the same simulated server,
// with no shared memory between the two tests' sides. Calls start here or in the script, and the
// proof is the window messages seen here together with the report text the peer writes. The waits
// on both sides put the steps in order, so a script line and the matching step here have to change
// together. Where a peer is started, its exit code is read near the end, after the call has been
// ended. The last test has no peer and stands up its own listener instead.
class ConfCallPeer : public ConfPeerFixture
{
};

TEST_F(ConfCallPeer, CallAnsweredAndHungUpBothWays)
{
    StartHere();
    std::wstring report = StartPeer("bob", "Bob-pw1",
                                    "wait 12031\nanswer\nwait 12032\nstate\nwait 12033\n"
                                    "call 8001\nwait 12032 2\nstate\nhangup\nwait 12033 2\n");
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_CALLING));
    EXPECT_EQ(ZQVMT_CALL_KIND_TERMINAL, SeenOf(MTC_UI_CALLING)[0].lParam);
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED));
    IMtcConf* p = GetConfPtr();
    EXPECT_EQ(1, p->IsInP2PConf());
    EXPECT_STREQ("8001_8002", p->GetP2PConfCallId());
    // StateLine holds "peer=" followed by the number: adding 5 to the found position steps over
    // "peer=", and four characters from there give "8002".
    EXPECT_EQ("8002", ConfSession::StateLine(p).substr(ConfSession::StateLine(p).find("peer=") + 5, 4));
    // The start told here says nothing about how far bob's script has got, so his state line is
    // waited for in the report rather than read at once.
    ASSERT_TRUE(WaitReport(report, "state calling=0 wait=0 p2p=1 mconf=0")) << ConfSession::ReadText(report);
    EXPECT_NE(std::string::npos, ConfSession::ReadText(report).find("callid=8001_8002 peer=8001"));
    p->EndP2PConf();
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_ENDED));
    EXPECT_EQ(0, p->IsInP2PConf());

    // The other way: bob calls, alice answers, bob hangs up. The call id is read
    // while the start is told, since bob may hang up before the test looks.
    std::string callId;
    // The listener holds callId by reference, so it has to be taken off before this local goes out
    // of scope.
    TestSupport::SetListener([&](const TSeenMsg& m) {
        if (m.uId == MTC_UI_P2P_STARTED)
            callId = GetConfPtr()->GetP2PConfCallId();
    });
    ASSERT_TRUE(WaitSeen(MTC_UI_CALLED));
    EXPECT_EQ(1, p->IsWaitAnswer());
    p->Accept();
    // Nothing was cleared since the first call, so the second start is awaited as the second
    // message of its kind; a plain wait would be met by the old one.
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED, 2));
    // The caller's number comes first: 8001_8002 when alice called, 8002_8001 now that bob did.
    EXPECT_EQ("8002_8001", callId);
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_ENDED, 2));
    TestSupport::SetListener(nullptr);
    EXPECT_EQ(0, p->IsInConf());
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(report);
}

TEST_F(ConfCallPeer, RefusedCallEndsWithItsReason)
{
    StartHere();
    std::wstring report = StartPeer("bob", "Bob-pw1", "wait 12031\nrefuse 3\nwait 12030\n");
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_CANCELED));
    // The 3 given to "refuse" in the script comes through unchanged as wParam.
    EXPECT_EQ(3u, SeenOf(MTC_UI_CANCELED)[0].wParam);
    EXPECT_EQ(0, GetConfPtr()->IsCalling());
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(report);
}

TEST_F(ConfCallPeer, UnansweredCallIsMissedThere)
{
    // A ring time of 2 lets the no-answer end fall well within the 10000 ms allowed for it below.
    m_uRingSeconds = 2;
    StartHere();
    std::wstring report = StartPeer("bob", "Bob-pw1", "wait 12031\nwait 12030\nwait 12034\n");
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_CANCELED, 1, 10000));
    EXPECT_EQ(static_cast<WPARAM>(ZQVMT_REASON_NOANSWER), SeenOf(MTC_UI_CANCELED)[0].wParam);
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(report);
    EXPECT_TRUE(WaitReport(report, "12034 "));
}

TEST_F(ConfCallPeer, BusyAndUnknownNumbersEndAtOnce)
{
    StartHere();
    struct TCase
    {
        const char* number;
        const char* rule;
        uint32_t reason;
    } cases[] = {{"8002", "busy", ZQVMT_REASON_PEER_BUSY}, {"8099", "", ZQVMT_REASON_PEER_UNREACHABLE}};
    for (const TCase& c : cases)
    {
        // No process stands behind 8002 in this test; the rule set on the server is what makes the
        // number busy.
        ZqvSimConf_SetTerminalRule(c.number, c.rule);
        // Without this the second pass would be satisfied by the first pass's message, and index 0
        // would give the wrong reason.
        ClearSeen();
        Call(c.number);
        ASSERT_TRUE(WaitSeen(MTC_UI_CANCELED)) << c.number;
        EXPECT_EQ(c.reason, SeenOf(MTC_UI_CANCELED)[0].wParam) << c.number;
        EXPECT_EQ(0, GetConfPtr()->IsCalling());
        ZqvSimConf_SetTerminalRule(c.number, "");
    }
}

TEST_F(ConfCallPeer, JoinDuringACallWaitsForItsEnd)
{
    StartHere();
    std::wstring report = StartPeer("bob", "Bob-pw1", "wait 12031\nanswer\nwait 12033\n");
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED));
    IMtcConf* p = GetConfPtr();
    TJoinConfParam join = {};
    strcpy(join.achConfE164, "7100");
    // Joining in a call succeeds with 0 but starts nothing yet: the request is kept and shows as
    // pending.
    EXPECT_EQ(0u, p->JoinConf(&join, "Room", 0, 0));
    EXPECT_EQ(1, p->IsJoinPending());
    // Cleared between the join and the hang-up, so that states[0] below is the first change the
    // hang-up causes.
    ClearSeen();
    p->EndP2PConf();
    ASSERT_TRUE(WaitSeen(MTC_UI_CONF_STARTED));
    std::vector<TSeenMsg> states = SeenOf(MTC_UI_CHANGE_CONF_STATE);
    ASSERT_GE(states.size(), 2u);
    // The order matters: the ended call first brings the state back to idle, and the kept join
    // moves it on from there.
    EXPECT_EQ(static_cast<WPARAM>(em_State_Idle), states[0].wParam);
    EXPECT_EQ(static_cast<WPARAM>(em_State_JoinConf), states[1].wParam);
    EXPECT_EQ(1, p->IsInMConf());
    EXPECT_EQ(0, p->IsJoinPending());
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(report);
}

TEST_F(ConfCallPeer, BrokenLinkEndsTheCall)
{
    StartHere();
    std::wstring report = StartPeer("bob", "Bob-pw1", "wait 12031\nanswer\nwait 12033\nstate\n");
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED));
    ASSERT_EQ(1, ZqvSimConf_BreakLink("8002"));
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_ENDED));
    EXPECT_EQ(static_cast<WPARAM>(ZQVMT_REASON_PEER_DROPPED), SeenOf(MTC_UI_P2P_ENDED)[0].wParam);
    // Bob's process outlives its link: the script goes on past its wait and reports that his side
    // has left the call too.
    ASSERT_TRUE(WaitReport(report, "state calling=0 wait=0 p2p=0")) << ConfSession::ReadText(report);
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(report);
}

TEST_F(ConfCallPeer, ShortMessagesGoBothWaysInACall)
{
    const UINT kShortMsgRecved = 12056;
    StartHere();
    std::wstring report = StartPeer("bob", "Bob-pw1",
                                    "wait 12031\nanswer\nwait 12032\nwait 12056\nsms hello alice\nwait 12033\n");
    std::string heard;
    TConfMtInfo tSender;
    TestSupport::SetListener([&](const TSeenMsg& m) {
        if (m.uId == kShortMsgRecved && m.lParam)
        {
            const TMtConfSms& t = *reinterpret_cast<const TMtConfSms*>(m.lParam);
            // The text is copied while the message is being told, so the checks below do not
            // depend on how long the record lives; strnlen stops at the array's end if there is no
            // terminator.
            heard = std::string(t.achText, strnlen(t.achText, sizeof(t.achText)));
            tSender = TConfMtInfo::FromLabel(t.tSender);
        }
    });
    Call("8002");
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_STARTED));
    IMtcConf* p = GetConfPtr();
    TMtConfSms* ptSms = new TMtConfSms();
    memset(ptSms, 0, sizeof(*ptSms));
    // A sender written by the terminal is not what the other side is told.
    ptSms->tSender = {7, 7};
    ptSms->byCount = 1;
    strcpy(ptSms->achText, "alice:\r\nhello bob");
    // The record is deleted straight after this returns, so the send must be done with the pointer
    // by then.
    EXPECT_EQ(0u, p->SendConfSmsCmd(ptSms));
    delete ptSms;
    ASSERT_TRUE(WaitReport(report, "sms alice:")) << ConfSession::ReadText(report);
    // Looked for apart from "sms alice:", so the check does not depend on how the report writes
    // the line break between them.
    EXPECT_NE(std::string::npos, ConfSession::ReadText(report).find("hello bob"));
    ASSERT_TRUE(WaitSeen(kShortMsgRecved));
    EXPECT_EQ("hello alice", heard);
    EXPECT_FALSE(tSender.m_dwMcuId == 7 && tSender.m_dwTerId == 7);
    TestSupport::SetListener(nullptr);
    p->EndP2PConf();
    ASSERT_TRUE(WaitSeen(MTC_UI_P2P_ENDED));
    EXPECT_EQ(0u, PeerExit()) << ConfSession::ReadText(report);
}

namespace
{
// A conference server of the test's own that answers the hello only after a pause.
struct TLateServer
{
    SOCKET listen = INVALID_SOCKET;
    HANDLE hDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);   // the test has looked
    volatile LONG answered = 0;
    ~TLateServer() { CloseHandle(hDone); }

    static DWORD WINAPI Run(void* p)
    {
        TLateServer& t = *static_cast<TLateServer*>(p);
        // Blocks until the login connects, or until the test closes the listening socket.
        SOCKET c = accept(t.listen, nullptr, nullptr);
        uint32_t dwType = 0;
        std::vector<char> payload;
        if (c != INVALID_SOCKET && ReadConfFrame(c, dwType, payload) && dwType == SIMCONF_FRAME_HELLO)
        {
            Sleep(1500);
            // Set before the send: set after it, the login could finish on the answer while the
            // test still reads 0.
            InterlockedExchange(&t.answered, 1);
            std::vector<char> frame(8);
            // The length counts the four type bytes and the payload but not itself: a payload of
            // 100 bytes gives 104 and a frame of 108.
            const uint32_t head[2] = {static_cast<uint32_t>(payload.size() + 4), SIMCONF_FRAME_HELLO};
            memcpy(frame.data(), head, sizeof(head));
            frame.insert(frame.end(), payload.begin(), payload.end());
            send(c, frame.data(), static_cast<int>(frame.size()), 0);
            // Holds the connection open until the test has checked the link; the limit lets the
            // thread end even if the event is not set.
            WaitForSingleObject(t.hDone, 30000);
        }
        if (c != INVALID_SOCKET)
            closesocket(c);
        return 0;
    }
};
}

// Told registered before the server holds the number, a peer's "ready" could send the test's call on its way
// ahead of the hello, to find nobody.
TEST_F(ConfCallPeer, TheRegistrationIsToldOnlyOnceTheServerHasAnsweredTheHello)
{
    TLateServer late;
    late.listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof(a);
    ASSERT_EQ(0, bind(late.listen, reinterpret_cast<sockaddr*>(&a), sizeof(a)));
    ASSERT_EQ(0, listen(late.listen, 1));
    // The port was left 0 for the system to choose, so the chosen one is read back here for the
    // world's "server" entry.
    ASSERT_EQ(0, getsockname(late.listen, reinterpret_cast<sockaddr*>(&a), &len));
    HANDLE h = CreateThread(nullptr, 0, &TLateServer::Run, &late, 0, nullptr);
    ASSERT_NE(nullptr, h);
    LoadWorldJson(ConfSession::WorldJson(Accounts(), "\"server\": " + std::to_string(ntohs(a.sin_port))));
    EXPECT_TRUE(ConfSession::LogIn("alice", "Alice-pw1", "8001"));
    EXPECT_EQ(1, late.answered) << "registered before the server answered";
    EXPECT_EQ(1, ZqvSimConf_IsLinked());
    ConfSession::Stop();
    SetEvent(late.hDone);
    closesocket(late.listen);
    // The thread works on the local "late", so it must have ended before the test returns; the
    // event and the closed listener above release it from either of its waits.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 20000));
    CloseHandle(h);
}
