// Polling, discussion, composition and watching in the module, over injected
// events and the SDK calls it makes.
#include "ConfTestSupport.h"

#include "ZqvMtConfLists.h"

// Checks both directions of the module's conference modes: commands are read back as text from the
// SDK call log, and injected events must change the getters and post the right messages. Sending a
// poll command does not change the poll state; that follows the server's events. The setup assigns
// the own label 1/2 but starts no conference and gives no chair, so a test that depends on members
// or on being chairman arranges that itself. Messages add up within a test unless it clears them.
class ConfModesTest : public ConfModuleTest
{
protected:
    void SetUp() override
    {
        ConfModuleTest::SetUp();
        TMtLabel self = {1, 2};
        RaiseRecord(EV_ZQVMT_CONF_LABEL_ASSIGN, self);
        host.sent.clear();
    }

    // Fills in the ids only, which is enough for the poll list and watching checks, since they
    // find a terminal by its label.
    static TConfMtInfo Mt(uint32_t dwTerId)
    {
        TConfMtInfo t;
        t.m_dwMcuId = 1;
        t.m_dwTerId = dwTerId;
        return t;
    }

    // Raises a poll state: 1 is running, 2 stopped, 3 paused. A nonzero byClaimed replaces the
    // true count, so a record can claim more terminals than it fills in. The interval 7 and media
    // type 1 are fixed values that the getters are checked against.
    void PollState(uint32_t dwState, std::vector<uint32_t> terIds, uint8_t byClaimed = 0)
    {
        TPollParam p = {};
        p.emMtMediaType = 1;
        p.emAction = dwState;
        p.wInterval = 7;
        for (size_t i = 0; i < terIds.size(); ++i)
            p.atMt[i] = {1, terIds[i]};
        p.byMtNum = byClaimed ? byClaimed : static_cast<uint8_t>(terIds.size());
        RaiseRecord(EV_ZQVMT_CONF_POLL_STATE_IND, p);
    }

    // Makes the own terminal chairman through a label event followed by the token, then drops the
    // messages this caused. A failing assertion here leaves only this helper, not the test that
    // called it.
    void BeChair()
    {
        TMtLabel self = {1, 2}, none = {0, 0};
        Raise(EV_ZQVMT_CONF_SIMPLE_INFO_IND, &none, sizeof(none), &self, sizeof(self));
        RaiseWord(EV_ZQVMT_CONF_CHAIR_TOKEN_NTF, 1);
        ASSERT_EQ(1, conf->IsChairman());
        host.sent.clear();
    }
};

TEST_F(ConfModesTest, StartPollSendsAtMostOneHundredTwentyEight)
{
    // 130 terminals are two more than one command takes, so the last figure of the logged call is
    // 128.
    std::vector<TConfMtInfo> mts;
    for (uint32_t i = 1; i <= 130; ++i)
        mts.push_back(Mt(i));
    EXPECT_EQ(0u, conf->StartPoll(3, 10, mts));
    std::vector<std::string> calls = Calls("ZqvMt_ConfMtChairPollCmd");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("ZqvMt_ConfMtChairPollCmd 1 3 10 128", calls[0]);
    // The poll state only moves with the server's indication.
    EXPECT_EQ(0, conf->IsPolling());
    // The first figure of the command is the action: 1 starts, 3 pauses. A pause names no interval
    // and no terminals, hence the zeros.
    conf->PausePoll();
    calls = Calls("ZqvMt_ConfMtChairPollCmd");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("ZqvMt_ConfMtChairPollCmd 3 0 0 0", calls[1]);
}

TEST_F(ConfModesTest, PollStatesKeepOrEmptyTheList)
{
    PollState(1, {3, 4});
    EXPECT_EQ(1, conf->IsPolling());
    EXPECT_EQ(2u, conf->GetPollList()->size());
    EXPECT_EQ(1, conf->IsInPollList(Mt(4)));
    EXPECT_EQ(0, conf->IsInPollList(Mt(5)));
    EXPECT_EQ(7, conf->GetPollInterval());
    EXPECT_EQ(1u, conf->GetPollMediaType());
    // A pause arrives without terminals and must not wipe the two already known, as the poll can
    // go on with them. The stop below also comes without terminals, but does empty the list.
    PollState(3, {});
    EXPECT_EQ(1, conf->IsPollingPaused());
    EXPECT_EQ(2u, conf->GetPollList()->size());
    PollState(2, {});
    EXPECT_EQ(0, conf->IsPolling());
    EXPECT_TRUE(conf->GetPollList()->empty());
    EXPECT_EQ(0, conf->IsInPollList(Mt(4)));
    EXPECT_EQ(3, host.Count(MTC_UI_CONFPOLL_UPDATED));
    // A count past the record's 128 terminals is cut there.
    PollState(1, {3}, 200);
    EXPECT_EQ(128u, conf->GetPollList()->size());
}

TEST_F(ConfModesTest, OnlyPolledMemberLeavingStopsThePoll)
{
    RaiseRecord(EV_ZQVMT_CONF_MCONF_STARTED, LinkState("Team", "7000", 1024, ZQVMT_CALL_KIND_MCU, 1));
    std::vector<TConfMtRecord> list = {MemberRecord(1, 2, "Alice", "8001"), MemberRecord(1, 3, "Bob", "8002")};
    uint32_t n = 2;
    Raise(EV_ZQVMT_CONF_TER_LIST_NTF, list.data(), n * sizeof(TConfMtRecord), &n, 4);
    // Terminal 3 is the only one polled, so when it leaves there is nobody left to show. The
    // module then sends the stop itself, action 2, exactly once.
    PollState(1, {3});
    ForgetCalls();
    TMtLabel bob = {1, 3};
    RaiseRecord(EV_ZQVMT_CONF_TER_LEFT, bob);
    std::vector<std::string> calls = Calls("ZqvMt_ConfMtChairPollCmd");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("ZqvMt_ConfMtChairPollCmd 2 0 0 0", calls[0]);
}

// Discussion answers that do not fit the conference's state are dropped.
TEST_F(ConfModesTest, DiscussionAnswersFollowTheConferenceState)
{
    // Both answers are raised in every row, and exactly one may reach the UI: the start answer in
    // modes 0 and 2, the stop answer in modes 1 and 4.
    struct Case
    {
        uint32_t dwMode;
        int nStart, nStop;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {4, 0, 1}, {2, 1, 0}};
    for (const Case& c : cases)
    {
        host.sent.clear();
        // The information has to come first, because the mode it stores decides which of the two
        // answers is let through.
        tagTMtConfInfo_Api info = ConfInfo("Team", "7000");
        info.dwDiscussMode = c.dwMode;
        RaiseRecord(EV_ZQVMT_CONF_INFO_NTF, info);
        RaiseWord(EV_ZQVMT_CONF_START_DISCUSS_RSP, 1);
        RaiseWord(EV_ZQVMT_CONF_STOP_DISCUSS_RSP, 1);
        EXPECT_EQ(c.nStart, host.Count(MTC_UI_CONF_START_DISCUSS_RSP)) << c.dwMode;
        EXPECT_EQ(c.nStop, host.Count(MTC_UI_CONF_STOP_DISCUSS_RSP)) << c.dwMode;
    }
}

TEST_F(ConfModesTest, CompositionCommandPacksCellsWithTheirPositions)
{
    TVmpParam t = {};
    t.emVmpMode = 1;
    t.emStyle = 4;
    t.bAddMmbAlias = 1;
    t.atMember[0] = {0, 1, 1, 3, 0};
    t.atMember[2] = {0, 1, 1, 4, 0};
    t.atMember[5] = {0, 1, 0, 9, 0};   // no MCU: skipped
    // The count spans cells 0 to 5, of which three are filled. Empty cells and the one without an
    // MCU are left out, so the command carries two members.
    t.dwCount = 6;
    ASSERT_EQ(0u, conf->StartVMP(t));
    std::vector<std::string> calls = Calls("ZqvMt_ConfStartConfVMPCmd");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("ZqvMt_ConfStartConfVMPCmd 2", calls[0]);
    // The other modes carry no member.
    t.emVmpMode = 2;
    conf->StartCustomVMP(t);
    calls = Calls("ZqvMt_ConfStartCustomVMPCmd");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("ZqvMt_ConfStartCustomVMPCmd 6", calls[0]);
}

// A received custom composition is indexed by cell: the count is one past the
// highest cell filled; cells outside the layout are skipped.
TEST_F(ConfModesTest, ReceivedCompositionIsIndexedByCell)
{
    // Each row gives the positions sent, the claimed count, the count expected and one cell to
    // look at. Positions 0 and 2 put terminal 11 into cell 2 and give a count of 3, although only
    // two members came. Position 30 lies outside the layout, so only cell 1 is filled and the
    // count is 2. A claim of 999 gives the same 3 as an honest 2.
    struct Case
    {
        std::vector<uint32_t> positions;   // member i holds TerId 10 + i
        uint32_t dwClaimed, dwCount, dwCell, dwTerId;
    } cases[] = {{{0, 1}, 2, 2, 1, 11}, {{0}, 1, 1, 0, 10}, {{0, 2}, 2, 3, 2, 11},
                 {{30, 1}, 2, 2, 1, 11}, {{0, 2}, 999, 3, 2, 11}};
    for (const Case& c : cases)
    {
        TVmpParam t = {};
        t.emVmpMode = 1;
        t.emStyle = 3;
        for (size_t i = 0; i < c.positions.size(); ++i)
            t.atMember[i] = {c.positions[i], 1, 1, static_cast<uint32_t>(10 + i), 0};
        t.dwCount = c.dwClaimed;
        RaiseRecord(EV_ZQVMT_CONF_VMP_PARAM_RSP, t);
        const TVmpParam* p = conf->GetVmpParam();
        EXPECT_EQ(c.dwCount, p->dwCount) << c.dwClaimed;
        EXPECT_EQ(1, conf->IsCustomVMP());
        EXPECT_EQ(c.dwTerId, p->atMember[c.dwCell].dwTerId);
        // Once stored, the index is the cell, and the position field is back at zero: the member
        // sent with position 2 sits in atMember[2] with dwPos 0.
        EXPECT_EQ(0u, p->atMember[c.dwCell].dwPos);
    }
    // The log is not cleared between rows, so this is one message for each of the five
    // compositions.
    EXPECT_EQ(5, host.Count(MTC_UI_VMP));
}

TEST_F(ConfModesTest, CompositionAnswersReachTheUiOncePerOwnRequest)
{
    // Nothing has been requested yet, so this answer is dropped.
    RaiseWord(EV_ZQVMT_CONF_START_VMP_RSP, 1);
    EXPECT_EQ(0, host.Count(MTC_UI_CONF_START_VMP_RSP));
    TVmpParam t = {};
    conf->StartVMP(t);
    RaiseWord(EV_ZQVMT_CONF_START_VMP_RSP, 1);   // not chairman
    EXPECT_EQ(0, host.Count(MTC_UI_CONF_START_VMP_RSP));
    BeChair();
    // Now both conditions hold, an own request and the chair. The first answer uses the request
    // up, so the second posts nothing.
    conf->StartVMP(t);
    RaiseWord(EV_ZQVMT_CONF_START_VMP_RSP, 1);
    RaiseWord(EV_ZQVMT_CONF_START_VMP_RSP, 1);
    ASSERT_EQ(1, host.Count(MTC_UI_CONF_START_VMP_RSP));
    EXPECT_EQ(0, host.Last(MTC_UI_CONF_START_VMP_RSP)->lParam);
    // The answer for a custom composition arrives as the same UI message; lParam 1 sets it apart
    // from the 0 of the conference's composition.
    RaiseWord(EV_ZQVMT_CONF_START_CUSTOM_VMP_RSP, 1);
    EXPECT_EQ(2, host.Count(MTC_UI_CONF_START_VMP_RSP));
    EXPECT_EQ(1, host.Last(MTC_UI_CONF_START_VMP_RSP)->lParam);
    // A stop answer of 1 clears the composition even unasked.
    TVmpParam auto2 = {};
    // An automatic composition is received first, so that the stop answer has something to clear.
    // It is cleared, yet no stop message goes out because no stop had been requested here.
    auto2.emVmpMode = 2;
    RaiseRecord(EV_ZQVMT_CONF_VMP_PARAM_RSP, auto2);
    EXPECT_EQ(1, conf->IsAutoVMP());
    RaiseWord(EV_ZQVMT_CONF_STOP_VMP_RSP, 1);
    EXPECT_EQ(0, conf->IsAutoVMP());
    EXPECT_EQ(0, host.Count(MTC_UI_CONF_STOP_VMP_RSP));
}

TEST_F(ConfModesTest, WatchingFollowsAnswersAndNotices)
{
    conf->ReqConfSendThisTer(Mt(5), 1, 1);
    std::vector<std::string> calls = Calls("ZqvMt_ConfSeeSpecTerCmd");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("ZqvMt_ConfSeeSpecTerCmd 1 5 1", calls[0]);
    // The answer has two parts, the result and the label of the terminal now watched. Both must
    // arrive before the module counts terminal 5 as seen.
    uint32_t dwSeeing = 1;
    TMtLabel five = {1, 5};
    Raise(EV_ZQVMT_CONF_SEND_TER_RSP, &dwSeeing, 4, &five, sizeof(five));
    EXPECT_EQ(1, conf->IsConfSeeingTer());
    EXPECT_EQ(1, conf->IsSeeingTer(Mt(5)));
    ASSERT_NE(nullptr, host.Last(MTC_UI_SEND_TER_RSP));
    EXPECT_EQ(1, host.Last(MTC_UI_SEND_TER_RSP)->wParam);
    EXPECT_EQ(1, host.Last(MTC_UI_SEND_TER_RSP)->lParam);

    // Being told one sees oneself counts whatever the watch flag says.
    conf->CancelConfSeeTer();
    EXPECT_EQ(0, conf->IsConfSeeingTer());
    TMtYouAreSeeing see = {};
    // 1/2 is the own label from the setup, which is what turns this notice into seeing oneself.
    // The same label with bySeeing 0 ends it.
    see.dwMcuId = 1;
    see.dwTerId = 2;
    see.bySeeing = 1;
    RaiseRecord(EV_ZQVMT_CONF_YOU_ARE_SEEING, see);
    EXPECT_EQ(1, conf->IsSeeingMyself());
    EXPECT_EQ(1, host.Count(MTC_UI_YOU_ARE_SEEING_NTF));
    see.bySeeing = 0;
    RaiseRecord(EV_ZQVMT_CONF_YOU_ARE_SEEING, see);
    EXPECT_EQ(0, conf->IsSeeingMyself());

    // These two notices come without a body, and each produces one message of its own.
    Raise(EV_ZQVMT_CONF_SEEN_BY_OTHER);
    Raise(EV_ZQVMT_CONF_CANCEL_SEEN_BY_OTHER);
    EXPECT_EQ(1, host.Count(MTC_UI_SEEN_BY_OTHER_IND));
    EXPECT_EQ(1, host.Count(MTC_UI_CANCEL_SEEN_BY_OTHER_IND));
    // A short seeing notice is refused.
    Raise(EV_ZQVMT_CONF_YOU_ARE_SEEING, &see, 8);
    // The 2 are the whole notices raised above, one beginning and one ending. Eight bytes cover no
    // more than the two ids, so the cut notice adds nothing.
    EXPECT_EQ(2, host.Count(MTC_UI_YOU_ARE_SEEING_NTF));
}
