// Conference start, members, join success, roles and requests in the module.
#include "ConfTestSupport.h"

#include "loginmgr/LoginMsg.h"

// Drives the conference module with injected events and checks three outlets: the messages
// recorded by the host, the state its getters return, and the SDK calls it makes. Every test
// starts inside a multipoint conference as terminal 1/2 with number 8001, so an event naming that
// label concerns the module's own terminal. Events carry raw records and labels, while texts such
// as aliases come from the member list, which a test must raise first when it expects names.
// Messages and calls accumulate, so tests clear them before the step they want to count.
class ConfMembersTest : public ConfModuleTest
{
protected:
    void SetUp() override
    {
        ConfModuleTest::SetUp();
        RaiseWords(EV_ZQVMT_GK_REGIST_IND, ZQVMT_PROTOCOL_H323, ZQVMT_GK_REG_OK);
        TMtLabel self = {1, 2};
        RaiseRecord(EV_ZQVMT_CONF_LABEL_ASSIGN, self);
        // The assigned label carries only the two ids, so the number is added to a copy of the
        // stored entry, which is then written back. 8001 is also the number Alice has in the lists
        // below.
        TConfMtInfo tSelf = *conf->GetSelfLabel();
        tSelf.m_strE164Name = L"8001";
        conf->SetSelfLabel(tSelf);
        RaiseRecord(EV_ZQVMT_CONF_MCONF_STARTED, LinkState("Team", "7000", 1024, ZQVMT_CALL_KIND_MCU, 1));
        // Cleared last, so that messages caused by the setup itself don't enter the counts of a
        // test.
        host.sent.clear();
    }

    // Sends the records as the event's first part and their number as a separate four-byte second
    // part. Here the two agree; the tests of a wrong count call Raise directly.
    void List(const std::vector<TConfMtRecord>& records)
    {
        uint32_t dwCount = static_cast<uint32_t>(records.size());
        Raise(EV_ZQVMT_CONF_TER_LIST_NTF, records.data(), dwCount * sizeof(TConfMtRecord), &dwCount, 4);
    }
};

TEST_F(ConfMembersTest, StartedConferenceIsMultipoint)
{
    EXPECT_EQ(1, conf->IsInMConf());
    EXPECT_EQ(1, conf->IsInConf());
    EXPECT_EQ(1u, conf->GetSelfLabel()->m_dwMcuId);
    EXPECT_EQ(2u, conf->GetSelfLabel()->m_dwTerId);
}

// Join success comes once, by whichever of the information and the own
// appearance in the list arrives second.
TEST_F(ConfMembersTest, JoinSuccessOnceInEitherOrder)
{
    // Pass 0 raises the list first, pass 1 the information first. Each starts from a reset
    // conference and an empty message log, so the second pass can't be satisfied by the first
    // one's success.
    for (int bInfoFirst = 0; bInfoFirst < 2; ++bInfoFirst)
    {
        conf->ResetConfState();
        host.sent.clear();
        auto info = [&] { RaiseRecord(EV_ZQVMT_CONF_INFO_NTF, ConfInfo("Team", "7000", {1, 1})); };
        auto list = [&] { List({MemberRecord(1, 1, "Bob", "8002"), MemberRecord(1, 2, "Alice", "8001")}); };
        if (bInfoFirst)
            info();
        else
            list();
        EXPECT_EQ(0, host.Count(MTC_UI_JOIN_CONF_SUCCESS));
        if (bInfoFirst)
            list();
        else
            info();
        EXPECT_EQ(1, host.Count(MTC_UI_JOIN_CONF_SUCCESS)) << bInfoFirst;
        // Both events again, now that the join has been reported: the count has to stay at 1.
        list();
        RaiseRecord(EV_ZQVMT_CONF_INFO_NTF, ConfInfo("Team", "7000", {1, 1}));
        EXPECT_EQ(1, host.Count(MTC_UI_JOIN_CONF_SUCCESS)) << bInfoFirst;
    }
}

TEST_F(ConfMembersTest, SingleUpdateMergesAndMovesToTheEnd)
{
    List({MemberRecord(1, 1, "Bob", "8002"), MemberRecord(1, 3, "Carol", "8003")});
    host.sent.clear();
    // A list of one record updates that member and leaves Carol in place. The record brings no
    // alias or number, so Bob and 8002 are kept, while the entry moves behind Carol and becomes
    // back(). No message goes to the UI.
    List({MemberRecord(1, 1, "", "")});
    EXPECT_TRUE(host.sent.empty());
    ASSERT_EQ(2u, conf->GetConfMtList()->size());
    const TConfMtInfo& last = conf->GetConfMtList()->back();
    EXPECT_EQ(1u, last.m_dwTerId);
    EXPECT_EQ("Bob", Narrow(last.m_strAlias));
    EXPECT_EQ("8002", Narrow(last.m_strE164Name));
    // A list without records is no order to empty the member list; both entries stay.
    List({});
    EXPECT_EQ(2u, conf->GetConfMtList()->size());
}

// The count comes from outside: it never reads past the body it came with.
TEST_F(ConfMembersTest, CountPastTheBodyIsClamped)
{
    std::vector<TConfMtRecord> records = {MemberRecord(1, 1, "Bob", "8002"), MemberRecord(1, 3, "Carol", "8003")};
    // 5000 is claimed, but the body has the length of two records, so two members are stored.
    uint32_t dwCount = 5000;
    Raise(EV_ZQVMT_CONF_TER_LIST_NTF, records.data(), 2 * sizeof(TConfMtRecord), &dwCount, 4);
    EXPECT_EQ(2u, conf->GetConfMtList()->size());
    // Ten bytes are less than one record, and the last event has no body at all. With the claim
    // still at 5000, neither may add a member or disturb the two already stored.
    Raise(EV_ZQVMT_CONF_TER_LIST_NTF, records.data(), 10, &dwCount, 4);
    EXPECT_EQ(2u, conf->GetConfMtList()->size());
    Raise(EV_ZQVMT_CONF_TER_LIST_NTF, nullptr, 0, &dwCount, 4);
    EXPECT_EQ(2u, conf->GetConfMtList()->size());
}

TEST_F(ConfMembersTest, LeaverIsToldWithItsTexts)
{
    List({MemberRecord(1, 1, "Bob", "8002"), MemberRecord(1, 2, "Alice", "8001")});
    host.sent.clear();
    TMtLabel gone = {1, 1};
    RaiseRecord(EV_ZQVMT_CONF_TER_LEFT, gone);
    ASSERT_EQ(1, host.Count(MTC_UI_TER_LEFT_IND));
    EXPECT_EQ(1u, conf->GetConfMtList()->size());
    // Terminal 9 was never listed, so its leaving produces no message and the count stays at 1.
    TMtLabel unknown = {1, 9};
    RaiseRecord(EV_ZQVMT_CONF_TER_LEFT, unknown);
    EXPECT_EQ(1, host.Count(MTC_UI_TER_LEFT_IND));
}

TEST_F(ConfMembersTest, InformationSetsTheRoles)
{
    List({MemberRecord(1, 1, "Bob", "8002"), MemberRecord(1, 2, "Alice", "8001")});
    // The first label is the chairman, here the own terminal 1/2, and the second the speaker, 1/1.
    // The event gives the speaker by label; the alias Bob is found through the list raised before.
    RaiseRecord(EV_ZQVMT_CONF_INFO_NTF, ConfInfo("Team", "7000", {1, 2}, {1, 1}));
    EXPECT_EQ(1, conf->IsChairman());
    EXPECT_EQ(0, conf->IsSpeaker());
    EXPECT_EQ("Bob", Narrow(conf->GetSpeakerLabel()->m_strAlias));
    EXPECT_EQ(1, host.videoManager.back());
    EXPECT_EQ("7000", conf->GetConfE164());
}

TEST_F(ConfMembersTest, TwentyFirstRequestDropsTheOldest)
{
    // Terminals 101 to 121 ask in turn. The list holds 20, so the last request pushes out 101 and
    // leaves 102 at the front.
    for (uint32_t i = 1; i <= 21; ++i)
    {
        TMtLabel l = {1, 100 + i};
        RaiseRecord(EV_ZQVMT_CONF_APPLY_CHAIR_NTF, l);
    }
    ASSERT_EQ(20u, conf->GetChairReqList()->size());
    EXPECT_EQ(102u, conf->GetChairReqList()->front().m_dwTerId);
    // Terminal 110 is already waiting: asking again moves it to the end instead of adding a second
    // entry, so nobody else is dropped.
    TMtLabel again = {1, 110};
    RaiseRecord(EV_ZQVMT_CONF_APPLY_CHAIR_NTF, again);
    EXPECT_EQ(20u, conf->GetChairReqList()->size());
    EXPECT_EQ(110u, conf->GetChairReqList()->back().m_dwTerId);
    ASSERT_TRUE(host.Last(MTC_UI_MT_REQUSTING));
    EXPECT_EQ(static_cast<WPARAM>(MT_REQ_CHAIR), host.Last(MTC_UI_MT_REQUSTING)->wParam);
    // Accepting one applicant settles the matter for all: the command names 102, the front entry,
    // and the other 19 requests are discarded too.
    conf->AcceptChairman(conf->GetChairReqList()->front());
    EXPECT_TRUE(conf->GetChairReqList()->empty());
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_ConfChairSpecNewChairCmd 1 102 0"}),
              Calls("ZqvMt_ConfChairSpecNewChairCmd"));
}

TEST_F(ConfMembersTest, ChairTokens)
{
    // The rows run in order and build on each other, starting as chairman. An unasked token of 1
    // keeps the chair and reports a change. A 0 that answers an own request is only a refusal, so
    // the chair stays and nothing is reported. An unasked 0 takes the chair away, reports the
    // change and makes the module ask who holds it now.
    struct TCase
    {
        bool bRequested;
        uint32_t dwGot;
        int bChairAfter;
        int nChanged;
        int nWhoIs;
    } cases[] = {{false, 1, 1, 1, 0}, {true, 0, 1, 0, 0}, {false, 0, 0, 1, 1}};
    RaiseWord(EV_ZQVMT_CONF_CHAIR_TOKEN_NTF, 1);
    for (const TCase& c : cases)
    {
        host.sent.clear();
        ForgetCalls();
        if (c.bRequested)
            conf->ReqChairman();
        RaiseWord(EV_ZQVMT_CONF_CHAIR_TOKEN_NTF, c.dwGot);
        EXPECT_EQ(c.bChairAfter, conf->IsChairman());
        EXPECT_EQ(c.nChanged, host.Count(MTC_UI_MT_CHANGED));
        EXPECT_EQ(c.nWhoIs, static_cast<int>(Calls("ZqvMt_ConfWhoIsChairCmd").size()));
    }
}

// A chairman who is not a member must not carry the previous chairman's name.
TEST_F(ConfMembersTest, ChairmanOutsideTheListHasNoOldTexts)
{
    List({MemberRecord(1, 1, "Bob", "8002"), MemberRecord(1, 2, "Alice", "8001")});
    TMtLabel bob = {1, 1};
    RaiseRecord(EV_ZQVMT_CONF_CHAIR_POS_NTF, bob);
    EXPECT_EQ("Bob", Narrow(conf->GetChairmanLabel()->m_strAlias));
    // This label has no entry in the list, so only its ids can be taken over.
    TMtLabel stranger = {1, 9};
    RaiseRecord(EV_ZQVMT_CONF_CHAIR_POS_NTF, stranger);
    EXPECT_EQ(9u, conf->GetChairmanLabel()->m_dwTerId);
    EXPECT_EQ("", Narrow(conf->GetChairmanLabel()->m_strAlias));
}

TEST_F(ConfMembersTest, ChimeTimerFailsAPendingRequestOnly)
{
    // Each request kills the timer before setting it, so a second request restarts the wait and
    // never leaves two timers running.
    conf->ReqChime();
    conf->ReqChime();
    EXPECT_EQ((std::vector<std::string>{"kill 12085", "set 12085 20000", "kill 12085", "set 12085 20000"}),
              host.timers);
    Raise(CONF_TIMER_CHIME);
    ASSERT_EQ(1, host.Count(MTC_UI_MT_REQUSTING));
    EXPECT_EQ(static_cast<WPARAM>(MT_REQ_CHIME_FAIL), host.Last(MTC_UI_MT_REQUSTING)->wParam);
    EXPECT_EQ(1, host.Last(MTC_UI_MT_REQUSTING)->lParam);
    // The first expiry used up the pending request, so a second one finds nothing to fail and
    // stays silent.
    Raise(CONF_TIMER_CHIME);
    EXPECT_EQ(1, host.Count(MTC_UI_MT_REQUSTING));

    // This request is answered before the timer fires. Together with the two state events it adds
    // exactly one message, taking the count from 1 to 2.
    conf->ReqChime();
    RaiseWord(EV_ZQVMT_CONF_CHIME_STATE_IND, 1);
    EXPECT_EQ(1, conf->IsChimeIn());
    RaiseWord(EV_ZQVMT_CONF_CHIME_STATE_IND, 0);
    EXPECT_EQ(0, conf->IsChimeIn());
    EXPECT_EQ(2, host.Count(MTC_UI_MT_REQUSTING));
}

TEST_F(ConfMembersTest, StatusOfAnotherTerminalIsForwarded)
{
    List({MemberRecord(1, 1, "Bob", "8002"), MemberRecord(1, 2, "Alice", "8001")});
    TMtTerStatus status = {};
    status.tMt = {1, 1};
    status.tStatus.bIsMute = 1;
    RaiseRecord(EV_ZQVMT_CONF_TER_STATUS_RSP, status);
    ASSERT_EQ(1, host.Count(MTC_UI_CONF_MTSTATUS));
    // The same status under a label missing from the list is not forwarded.
    status.tMt = {1, 9};
    RaiseRecord(EV_ZQVMT_CONF_TER_STATUS_RSP, status);
    EXPECT_EQ(1, host.Count(MTC_UI_CONF_MTSTATUS));
}

TEST_F(ConfMembersTest, EndResetsAndRunsTheWaitingJoin)
{
    RaiseRecord(EV_ZQVMT_CONF_INFO_NTF, ConfInfo("Team", "7000"));
    TJoinConfParam join = {};
    // Joining the number the conference already has succeeds at once and leaves nothing waiting.
    // Only another number, 7001 below, has to wait until the present conference ends.
    strcpy(join.achConfE164, "7000");
    EXPECT_EQ(0u, conf->JoinConf(&join, "Team", 0, 0));
    EXPECT_EQ(0, conf->IsJoinPending());
    strcpy(join.achConfE164, "7001");
    strcpy(join.achPassword, "pw");
    conf->JoinConf(&join, "Other", 0, 0);
    EXPECT_EQ(1, conf->IsJoinPending());
    host.sent.clear();
    ForgetCalls();
    RaiseWord(EV_ZQVMT_CONF_MCONF_ENDED, 44);
    EXPECT_EQ(0, conf->IsJoinPending());
    ASSERT_EQ(1, host.Count(MTC_UI_CONF_LEAVE));
    // The order matters: the module reports idle for the old conference before it reports joining
    // the new one. Other messages in between are ignored.
    std::vector<WPARAM> states;
    for (const TSentMsg& m : host.sent)
        if (m.wId == MTC_UI_CHANGE_CONF_STATE)
            states.push_back(m.wParam);
    EXPECT_EQ((std::vector<WPARAM>{em_State_Idle, em_State_JoinConf}), states);
    // The call log keeps the number, never the password.
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_ConfJoinConfCmd 7001"}), Calls("ZqvMt_ConfJoinConfCmd"));
    TJoinConfParam logged = {};
    ZqvSim_GetLastRecord("ZqvMt_ConfJoinConfCmd", &logged, sizeof(logged));
    EXPECT_STREQ("", logged.achPassword);
}

TEST_F(ConfMembersTest, LongConferencePasswordIsRefused)
{
    // 34 characters are refused with a nonzero result before any SDK call is made; the 32
    // characters below are accepted and sent.
    EXPECT_NE(0u, conf->UpdateConfPWD(1, "0123456789012345678901234567890123"));
    EXPECT_TRUE(Calls("ZqvMt_ConfSetConfPwdCmd").empty());
    EXPECT_EQ(0u, conf->UpdateConfPWD(1, "01234567890123456789012345678901"));
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_ConfSetConfPwdCmd 1"}), Calls("ZqvMt_ConfSetConfPwdCmd"));
}

TEST_F(ConfMembersTest, DataConferenceInvitationOnlyForThisConference)
{
    RaiseRecord(EV_ZQVMT_CONF_INFO_NTF, ConfInfo("Team", "7000"));
    host.sent.clear();
    // The second part is the number of the conference the invitation belongs to, its length
    // counting the terminating zero. 7001 is not the current 7000, so the UI hears nothing.
    Raise(EV_ZQVMT_CONF_JOIN_DATA_CONF, "wb", 3, "7001", 5);
    EXPECT_EQ(0, host.Count(MTC_UI_JOIN_DATA_CONF_NTF));
    Raise(EV_ZQVMT_CONF_JOIN_DATA_CONF, "wb", 3, "7000", 5);
    EXPECT_EQ(1, host.Count(MTC_UI_JOIN_DATA_CONF_NTF));
    // After the reset there is no conference to which an invitation could belong, so the count
    // stays at 1.
    conf->ResetConfState();
    Raise(EV_ZQVMT_CONF_JOIN_DATA_CONF, "wb", 3, "", 1);
    EXPECT_EQ(1, host.Count(MTC_UI_JOIN_DATA_CONF_NTF));
}
