// A multipoint conference of three processes on the simulated conference
// server: this test (alice, 8001) creates it with bob and carol, peers in
// processes of their own, as invitees; the chair moves to bob, who mutes
// carol, whose own audio module is told; carol quits and bob ends the conference.
#include "ConfPeerFixture.h"

#include "IMtcAudio.h"

class ConfMultiPeer : public ConfPeerFixture
{
protected:
    // The list, labels and chair as a member reports them, without its own TerId.
    static std::string Shared(const std::string& membersLine)
    {
        return membersLine.substr(0, membersLine.find(" self="));
    }
    bool WaitHere(const std::function<bool()>& done) { return TestSupport::PumpUntil(done, 60000); }
};

TEST_F(ConfMultiPeer, CreatedWithTwoInviteesChairMovesMuteQuitAndEnd)
{
    StartHere();
    std::wstring bob = LaunchPeer("bob", "Bob-pw1",
                                  "wait 12031\nanswer\nwait 12063\nmembers 3\nuntil chair\nmute @8003 1\n"
                                  "wait 12053\nwait 12065\nawait end\nend\nwait 12041\nstate\n");
    std::wstring carol = LaunchPeer("carol", "Carol-pw1",
                                    "wait 12031\nanswer\nwait 12063\nmembers 3\nawait quit\nquit\nwait 12041\nstate\n");
    ASSERT_TRUE(WaitReport(bob, "ready")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitReport(carol, "ready")) << ConfSession::ReadText(carol);

    IMtcConf* p = GetConfPtr();
    CreateWith("Weekly", {"8002", "8003"});

    ASSERT_TRUE(WaitSeen(MTC_UI_JOIN_CONF_SUCCESS, 1, 60000));
    ASSERT_TRUE(WaitHere([&] { return p->GetConfMtList()->size() == 3; }));
    EXPECT_EQ(1, p->IsInMConf());
    EXPECT_EQ(1, p->IsChairman());
    std::string here = ConfSession::MembersLine(p);
    EXPECT_EQ("members 1:8001", here.substr(0, 14));
    EXPECT_NE(std::string::npos, here.find(" chair=1 self=1:8001")) << here;
    ASSERT_TRUE(WaitReport(bob, "members ")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitReport(carol, "members ")) << ConfSession::ReadText(carol);
    EXPECT_EQ(Shared(here), Shared(ReportLine(bob, "members ")));
    EXPECT_EQ(Shared(here), Shared(ReportLine(carol, "members ")));
    // Each joiner is told its own join success once, and sees the others join.
    EXPECT_EQ(1, CountSeen(MTC_UI_JOIN_CONF_SUCCESS));
    EXPECT_EQ(1, CountReportLines(bob, "12063 "));
    EXPECT_EQ(1, CountReportLines(carol, "12063 "));
    TConfMtInfo tBob = ConfSession::MemberByNumber(p, "8002");
    TConfMtInfo tCarol = ConfSession::MemberByNumber(p, "8003");
    ASSERT_TRUE(tBob.IsValid() && tCarol.IsValid());
    std::string joinBob = "12062 ter=" + std::to_string(tBob.m_dwTerId);
    std::string joinCarol = "12062 ter=" + std::to_string(tCarol.m_dwTerId);
    EXPECT_TRUE(WaitHere([&] {
        std::vector<TSeenMsg> joins = SeenOf(MTC_UI_TER_JOIN_IND);
        int n = 0;
        for (const TSeenMsg& m : joins)
            n += ConfSession::SeenLine(m) == joinBob || ConfSession::SeenLine(m) == joinCarol;
        return n >= 2;
    }));
    // Whoever answered first sees the later one join.
    EXPECT_GE(CountReportLines(bob, joinCarol) + CountReportLines(carol, joinBob), 1)
        << ConfSession::ReadText(bob) << ConfSession::ReadText(carol);

    // The chair handed over to bob.
    ClearSeen();
    p->SpecifyChairman(tBob);
    ASSERT_TRUE(WaitHere([&] { return p->IsChairman() == 0; }));
    EXPECT_GE(CountSeen(MTC_UI_MT_CHANGED), 1);
    ASSERT_TRUE(WaitReport(bob, "state calling=0 wait=0 p2p=0 mconf=1 chair=1")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitHere([&] {
        TConfMtInfo* pChair = p->GetChairmanLabel();
        return pChair && pChair->IsSame(tBob);
    }));

    // The new chair mutes carol: the other two are told, carol's microphone is off.
    std::string muted = "12053 ter=" + std::to_string(tCarol.m_dwTerId) + " mute=1";
    ASSERT_TRUE(WaitHere([&] {
        for (const TSeenMsg& m : SeenOf(MTC_UI_CONF_MTSTATUS))
            if (ConfSession::SeenLine(m).rfind(muted, 0) == 0)
                return true;
        return false;
    }));
    EXPECT_TRUE(WaitReport(bob, muted)) << ConfSession::ReadText(bob);
    EXPECT_TRUE(WaitReport(carol, "mute 1")) << "carol's audio module was not told: " << ConfSession::ReadText(carol);
    char szState[4096] = {};
    ZqvSimConf_Describe(szState, sizeof(szState));
    EXPECT_NE(std::string::npos,
              std::string(szState).find(",\"terId\":" + std::to_string(tCarol.m_dwTerId) + ",\"mute\":true"))
        << szState;

    // Carol quits: the others see her leave.
    Signal("carol", "quit");
    std::string leftCarol = "12065 ter=" + std::to_string(tCarol.m_dwTerId) + " e164=8003";
    ASSERT_TRUE(WaitSeen(MTC_UI_TER_LEFT_IND, 1, 60000));
    EXPECT_EQ(leftCarol, ConfSession::SeenLine(SeenOf(MTC_UI_TER_LEFT_IND)[0]));
    EXPECT_TRUE(WaitReport(bob, leftCarol)) << ConfSession::ReadText(bob);
    EXPECT_TRUE(WaitReport(carol, "state calling=0 wait=0 p2p=0 mconf=0")) << ConfSession::ReadText(carol);
    EXPECT_EQ(2u, p->GetConfMtList()->size());

    // Bob, the chair, ends it for everyone.
    Signal("bob", "end");
    ASSERT_TRUE(WaitSeen(MTC_UI_CONF_LEAVE, 1, 60000));
    ASSERT_TRUE(WaitHere([&] {
        for (const TSeenMsg& m : SeenOf(MTC_UI_CHANGE_CONF_STATE))
            if (m.wParam == static_cast<WPARAM>(em_State_Idle))
                return true;
        return false;
    }));
    EXPECT_EQ(0, p->IsInMConf());
    EXPECT_EQ(0u, p->GetConfMtList()->size());
    EXPECT_TRUE(WaitReport(bob, "state calling=0 wait=0 p2p=0 mconf=0")) << ConfSession::ReadText(bob);
    EXPECT_EQ(0u, PeerExit(0)) << ConfSession::ReadText(bob);
    EXPECT_EQ(0u, PeerExit(1)) << ConfSession::ReadText(carol);
}

// The create request of the call-meeting dialog names its members by kind:
// an E.164 number, an account id with its domain and a telephone number; the
// creator's own entry is the creator, not an invitee.
TEST_F(ConfMultiPeer, NewCreateInvitesMembersByKind)
{
    StartHere();
    const std::string script = "wait 12031\nanswer\nwait 12063\nmembers 3\nwait 12041\nstate\n";
    std::wstring bob = LaunchPeer("bob", "Bob-pw1", script);
    std::wstring carol = LaunchPeer("carol", "Carol-pw1", script);
    ASSERT_TRUE(WaitReport(bob, "ready")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitReport(carol, "ready")) << ConfSession::ReadText(carol);

    TCreateConfParam* ptParam = new TCreateConfParam();
    memset(ptParam, 0, sizeof(*ptParam));
    strcpy(ptParam->achConfName, "By kind");
    strcpy(ptParam->achPassword, "5517");
    ptParam->nBitRate = 1024;
    const struct { const char* address; int kind; } members[] = {
        {"8001", emMemberE164}, {"8002", emMemberE164}, {"carol@conf.test", emMemberAccountId},
        {"13900001111", emMemberTelephone}, {"nobody@conf.test", emMemberAccountId},
    };
    for (const auto& m : members)
    {
        TConfMemberEntry& e = ptParam->atMember[ptParam->nMemberCount++].tMember;
        strcpy(e.achNumber, m.address);
        e.nAddrKind = m.kind;
    }
    IMtcConf* p = GetConfPtr();
    p->NewCreateConf(ptParam, 0, 0);
    delete ptParam;

    ASSERT_TRUE(WaitSeen(MTC_UI_JOIN_CONF_SUCCESS, 1, 60000));
    char szState[8192] = {};
    const bool bAll = WaitHere([&] { return p->GetConfMtList()->size() == 3; });
    ZqvSimConf_Describe(szState, sizeof(szState));
    ASSERT_TRUE(bAll) << szState << ConfSession::ReadText(bob) << ConfSession::ReadText(carol);
    EXPECT_TRUE(ConfSession::MemberByNumber(p, "8002").IsValid());
    EXPECT_TRUE(ConfSession::MemberByNumber(p, "8003").IsValid());
    ASSERT_TRUE(WaitReport(bob, "members ")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitReport(carol, "members ")) << ConfSession::ReadText(carol);
    ZqvSimConf_Describe(szState, sizeof(szState));
    const std::string state = szState;
    EXPECT_NE(std::string::npos, state.find(" 1 8002\"")) << state;
    EXPECT_NE(std::string::npos, state.find(" 1 8003\"")) << state;
    EXPECT_NE(std::string::npos, state.find(" 3 13900001111\"")) << state;
    EXPECT_EQ(std::string::npos, state.find(" 1 8001\"")) << state;
    EXPECT_NE(std::string::npos, state.find("\"rate\":1024,\"hasPassword\":true")) << state;

    p->EndMConf();
    EXPECT_TRUE(WaitReport(bob, "state calling=0 wait=0 p2p=0 mconf=0")) << ConfSession::ReadText(bob);
    EXPECT_TRUE(WaitReport(carol, "state calling=0 wait=0 p2p=0 mconf=0")) << ConfSession::ReadText(carol);
    EXPECT_EQ(0u, PeerExit(0)) << ConfSession::ReadText(bob);
    EXPECT_EQ(0u, PeerExit(1)) << ConfSession::ReadText(carol);
}

// A member's own microphone, switched at its audio module, reaches the others as its status; its speaker
// the same.
TEST_F(ConfMultiPeer, AMembersOwnMicrophoneAndSpeakerAreTheOthersStatus)
{
    StartHere();
    std::wstring bob = LaunchPeer("bob", "Bob-pw1", "wait 12031\nanswer\nmembers 2\nawait finish 120\n");
    ASSERT_TRUE(WaitReport(bob, "ready")) << ConfSession::ReadText(bob);
    IMtcConf* p = GetConfPtr();
    CreateWith("Weekly", {"8002"});
    ASSERT_TRUE(WaitHere([&] { return p->GetConfMtList()->size() == 2; }));
    ASSERT_TRUE(WaitReport(bob, "members ")) << ConfSession::ReadText(bob);
    const std::string strSelf = std::to_string(p->GetSelfLabel()->m_dwTerId);

    ASSERT_NE(nullptr, GetAudioPtr());
    GetAudioPtr()->MuteLocalMic(1);
    EXPECT_TRUE(WaitReport(bob, "12053 ter=" + strSelf + " mute=1 quiet=0")) << ConfSession::ReadText(bob);
    GetAudioPtr()->MuteLocalSpeaker(1);
    EXPECT_TRUE(WaitReport(bob, "12053 ter=" + strSelf + " mute=1 quiet=1")) << ConfSession::ReadText(bob);
    GetAudioPtr()->MuteLocalMic(0);
    EXPECT_TRUE(WaitReport(bob, "12053 ter=" + strSelf + " mute=0 quiet=1")) << ConfSession::ReadText(bob);
    // The own terminal is told by its audio module only, not by a status of itself.
    for (const TSeenMsg& m : SeenOf(MTC_UI_CONF_MTSTATUS))
        EXPECT_NE(0u, ConfSession::SeenLine(m).rfind("12053 ter=" + strSelf + " ", 0)) << ConfSession::SeenLine(m);

    Signal("bob", "finish");
    p->QuitConf(1);
    EXPECT_EQ(0u, PeerExit(0)) << ConfSession::ReadText(bob);
}
