// What a conference of three processes shows: the chair's poll of two seen by
// all, paused, then stopped when its only terminal leaves; a composition at
// cells 0 and 2 stored with three cells everywhere; a custom view only at its
// owner; watching a member, and the speaker seen by all.
#include "ConfPeerFixture.h"

class ConfModesPeer : public ConfPeerFixture
{
protected:
    bool WaitHere(const std::function<bool()>& done) { return TestSupport::PumpUntil(done, 60000); }
    std::string Ter(const TConfMtInfo& t) { return std::to_string(t.m_dwTerId); }
};

TEST_F(ConfModesPeer, PollCompositionCustomViewAndWatching)
{
    StartHere();
    std::wstring bob = LaunchPeer("bob", "Bob-pw1",
                                  "wait 12031\nanswer\nwait 12063\nmembers 3\n"
                                  "untilmodes poll=1 paused=0 polled=@8002,@8003\n"
                                  "untilmodes poll=1 paused=1 polled=@8002,@8003\n"
                                  "untilmodes vmp=1 count=3 cells=0:@8002,2:@8003\n"
                                  "myvmp 0=@8003\nwait 12059\nuntilmodes custom=0:@8003\n"
                                  "wait 12069\nwait 12066\nuntilmodes poll=1 paused=0 polled=@8003\n"
                                  "untilmodes poll=0\nawait end\nwait 12041\n");
    std::wstring carol = LaunchPeer("carol", "Carol-pw1",
                                    "wait 12031\nanswer\nwait 12063\nmembers 3\n"
                                    "untilmodes poll=1 paused=0 polled=@8002,@8003\n"
                                    "untilmodes poll=1 paused=1 polled=@8002,@8003\n"
                                    "untilmodes vmp=1 count=3 cells=0:@8002,2:@8003\n"
                                    "wait 12066\nuntilmodes polled=@8003\nawait quit\nquit\nwait 12041\n");
    ASSERT_TRUE(WaitReport(bob, "ready")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitReport(carol, "ready")) << ConfSession::ReadText(carol);

    IMtcConf* p = GetConfPtr();
    CreateWith("Review", {"8002", "8003"});
    ASSERT_TRUE(WaitHere([&] { return p->GetConfMtList()->size() == 3; }));
    ASSERT_EQ(1, p->IsChairman());
    TConfMtInfo tBob = ConfSession::MemberByNumber(p, "8002");
    TConfMtInfo tCarol = ConfSession::MemberByNumber(p, "8003");
    ASSERT_TRUE(tBob.IsValid() && tCarol.IsValid());
    ASSERT_TRUE(WaitReport(bob, "members ")) << ConfSession::ReadText(bob);
    ASSERT_TRUE(WaitReport(carol, "members ")) << ConfSession::ReadText(carol);

    // A poll of two, seen by all, then paused with its list kept.
    std::string polled = " polled=" + Ter(tBob) + "," + Ter(tCarol);
    p->StartPoll(3, 5, {tBob, tCarol});
    ASSERT_TRUE(WaitHere([&] { return p->IsPolling() && p->GetPollList()->size() == 2; }));
    EXPECT_EQ(1, p->IsInPollList(tCarol));
    EXPECT_TRUE(WaitReport(bob, "modes poll=1 paused=0" + polled)) << ConfSession::ReadText(bob);
    EXPECT_TRUE(WaitReport(carol, "modes poll=1 paused=0" + polled)) << ConfSession::ReadText(carol);
    p->PausePoll();
    ASSERT_TRUE(WaitHere([&] { return p->IsPollingPaused() == 1; }));
    EXPECT_EQ(2u, p->GetPollList()->size());
    EXPECT_TRUE(WaitReport(bob, "modes poll=1 paused=1" + polled)) << ConfSession::ReadText(bob);
    EXPECT_TRUE(WaitReport(carol, "modes poll=1 paused=1" + polled)) << ConfSession::ReadText(carol);

    // A composition at cells 0 and 2: three cells in use everywhere.
    ClearSeen();
    TVmpParam tVmp = {};
    tVmp.emVmpMode = 1;
    tVmp.emStyle = 3;
    tVmp.atMember[0] = {0, 1, tBob.m_dwMcuId, tBob.m_dwTerId, 0};
    tVmp.atMember[2] = {0, 1, tCarol.m_dwMcuId, tCarol.m_dwTerId, 0};
    tVmp.dwCount = ZQVMT_VMP_CELLS;
    p->StartVMP(tVmp);
    ASSERT_TRUE(WaitSeen(MTC_UI_CONF_START_VMP_RSP));
    EXPECT_EQ(1, SeenOf(MTC_UI_CONF_START_VMP_RSP)[0].wParam);
    EXPECT_EQ(0, SeenOf(MTC_UI_CONF_START_VMP_RSP)[0].lParam);
    ASSERT_TRUE(WaitHere([&] { return p->GetVmpParam()->dwCount == 3; }));
    EXPECT_EQ(1, p->IsCustomVMP());
    EXPECT_EQ(tBob.m_dwTerId, p->GetVmpParam()->atMember[0].dwTerId);
    EXPECT_EQ(tCarol.m_dwTerId, p->GetVmpParam()->atMember[2].dwTerId);
    std::string cells = "vmp=1 count=3 cells=0:" + Ter(tBob) + ",2:" + Ter(tCarol);
    EXPECT_NE(std::string::npos, ConfSession::ModesLine(p).find(cells)) << ConfSession::ModesLine(p);

    // Bob's own view: his alone.
    std::string custom = " custom=0:" + Ter(tCarol) + " ";
    ASSERT_TRUE(WaitReport(bob, "12059 1 1")) << ConfSession::ReadText(bob);
    auto reported = [&](const std::wstring& report, const std::string& text) {
        return WaitHere([&] { return ConfSession::ReadText(report).find(text) != std::string::npos; });
    };
    EXPECT_TRUE(reported(bob, custom)) << ConfSession::ReadText(bob);
    EXPECT_TRUE(reported(carol, cells)) << ConfSession::ReadText(carol);
    EXPECT_TRUE(reported(carol, " style=3")) << ConfSession::ReadText(carol);
    EXPECT_EQ(std::string::npos, ConfSession::ReadText(carol).find(custom)) << ConfSession::ReadText(carol);
    TCustomVmpParam tMine;
    EXPECT_EQ(0u, p->ConfGetCurCustomVmpParam(&tMine)->dwCount);

    // Watching bob: here the answer, there the notice.
    p->ReqConfSendThisTer(tBob, 3, 0);
    ASSERT_TRUE(WaitSeen(MTC_UI_SEND_TER_RSP));
    EXPECT_EQ(1, SeenOf(MTC_UI_SEND_TER_RSP)[0].wParam);
    EXPECT_EQ(1, p->IsSeeingTer(tBob));
    EXPECT_EQ(0, p->IsSeeingTer(tCarol));
    ASSERT_TRUE(WaitReport(bob, "12069 0 0")) << ConfSession::ReadText(bob);

    // A new speaker is seen by every member.
    p->SpecifySpeaker(tCarol);
    ASSERT_TRUE(WaitSeen(MTC_UI_YOU_ARE_SEEING_NTF));
    EXPECT_EQ(tCarol.m_dwTerId, p->GetSeeingTer()->dwTerId);
    EXPECT_TRUE(WaitReport(carol, "12066 0 0")) << ConfSession::ReadText(carol);

    // A poll of carol alone ends when she leaves.
    p->StartPoll(3, 5, {tCarol});
    ASSERT_TRUE(WaitHere([&] { return p->GetPollList()->size() == 1 && !p->IsPollingPaused(); }));
    ASSERT_TRUE(WaitReport(carol, "modes poll=1 paused=0 polled=" + Ter(tCarol))) << ConfSession::ReadText(carol);
    // Bob looks for that poll too: once carol has gone it is over, and he would wait for it in vain.
    ASSERT_TRUE(WaitReport(bob, "modes poll=1 paused=0 polled=" + Ter(tCarol) + " ")) << ConfSession::ReadText(bob);
    Signal("carol", "quit");
    ASSERT_TRUE(WaitSeen(MTC_UI_TER_LEFT_IND, 1, 60000));
    ASSERT_TRUE(WaitHere([&] { return p->IsPolling() == 0; }));
    EXPECT_TRUE(p->GetPollList()->empty());
    EXPECT_TRUE(WaitReport(bob, "modes poll=0")) << ConfSession::ReadText(bob);

    Signal("bob", "end");
    p->EndMConf();
    EXPECT_EQ(0u, PeerExit(0)) << ConfSession::ReadText(bob);
    EXPECT_EQ(0u, PeerExit(1)) << ConfSession::ReadText(carol);
}
