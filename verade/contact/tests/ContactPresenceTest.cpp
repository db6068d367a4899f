// Presence: notifications of one jid and in batches, the own account on
// other terminals, the own state answers, state-query answers and the
// single query, each arriving through the event road as the SDK sends it.
#include "ContactTestSupport.h"

#include <cstring>

#include "VerAdeContactMsg.h"
#include "ZqvMtIm.h"
#include "ZqvSimIm.h"

namespace
{
// Bob is the one roster contact. The other jids used below, such as zed, are strangers, so the
// tests cover presence with and without a roster entry.
TAccountSpec Alice()
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.groups = {{"1", "Friends"}};
    a.contacts = {{"c1", "1", "bob@im.test"}};
    return a;
}

// The zeroed struct leaves the notice flags, the self flag and the extra values at 0 until a test
// sets them. It also ends the jid, as strncpy copies at most one byte less than the field.
TZqvImPresenceNtf Ntf(const char* jid, uint32_t type, uint32_t termState, uint32_t overall)
{
    TZqvImPresenceNtf t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achJid, jid, sizeof(t.achJid) - 1);
    t.dwTerminalType = type;
    t.dwTerminalState = termState;
    t.dwState = overall;
    return t;
}

}

class ContactPresenceTest : public ContactWorld
{
protected:
    // Session handle from the login; the injected events carry it to be taken as belonging to this
    // session.
    uint32_t h = 0;
    void SetUp() override
    {
        ContactWorld::SetUp();
        h = StartLoggedIn(Alice());
    }
    // The event body is the handle followed by the raw notification. Settle has to run before any
    // check, as the messages are handled after Inject.
    void Push(const TZqvImPresenceNtf& t)
    {
        Inject(EV_ZQVMT_IM_PRESENCE_NTF, HandleBody(h), Bytes(t));
        Settle();
    }
};

struct TPresenceCase
{
    const char* name;
    TZqvImPresenceNtf ntf;
    uint32_t notice1, notice2;
    uint32_t wantOverall;
    int wantEntry;          // entry the terminal state lands in, -1 none
    // Expected lParam of the UI message: 1 when the first notice is set without the second,
    // otherwise 0.
    LPARAM wantNotice;
};

// The terminal type picks the entry: type 1 goes to index 0, type 5 to index 1, type 8 to index 7,
// and type 7 to none. The case names count entries from one, the wantEntry column from zero.
TEST_F(ContactPresenceTest, NotificationsOfOtherJidsUpdateTheCacheAndNotify)
{
    const TPresenceCase cases[] = {
        {"new jid, terminal 1", Ntf("zed@im.test", 1, 3, 3), 0, 0, 3, 0, 0},
        {"terminal 5 is entry 2", Ntf("zed@im.test", 5, 4, 4), 0, 0, 4, 1, 0},
        {"terminal 8 is entry 8", Ntf("bob@im.test", 8, 2, 2), 0, 0, 2, 7, 0},
        {"terminal 7 changes no entry", Ntf("bob@im.test", 7, 5, 5), 0, 0, 5, -1, 0},
        {"first notice alone", Ntf("bob@im.test", 1, 3, 3), 1, 0, 3, 0, 1},
        {"both notices", Ntf("bob@im.test", 1, 3, 3), 1, 1, 3, 0, 0},
    };
    for (const TPresenceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the seen messages but not the presence cache, so a later case for the same jid
        // runs on top of the state an earlier one left.
        ClearSeen();
        TZqvImPresenceNtf t = c.ntf;
        t.bNotice1 = c.notice1;
        t.bNotice2 = c.notice2;
        t.adwTermValue[0] = 77;
        t.dwValue1 = 11;
        Push(t);
        std::vector<TSeenMsg> seen = SeenOf(MTC_UI_CONTACT_ONLINE_STATE_CHANGE);
        ASSERT_EQ(1u, seen.size());
        const TContactState& st = seen[0].As<TContactState>();
        EXPECT_STREQ(c.ntf.achJid, st.achJid);
        EXPECT_EQ(c.wantOverall, st.dwState);
        EXPECT_EQ(11u, st.dwValue1);
        EXPECT_EQ(c.wantNotice, seen[0].lParam);
        if (c.wantEntry >= 0)
        {
            EXPECT_EQ(c.ntf.dwTerminalState, st.atTerminal[c.wantEntry].dwState);
            EXPECT_EQ(77u, st.atTerminal[c.wantEntry].adwValue[0]);
        }
        // 1 is the state of an entry nothing was written to. The type 7 case sends state 5, which
        // would show up here if it were stored.
        EXPECT_EQ(1u, st.atTerminal[6].dwState) << "entry 7 is never written";
        EXPECT_EQ(0u, st.atTerminal[6].adwValue[0]);
        TContactState cached;
        ASSERT_EQ(1, Contact()->GetContactState(c.ntf.achJid, &cached, 0));
        // Compares the whole record byte by byte, so the UI message and the cache must agree in
        // every field, not just in those checked above.
        EXPECT_EQ(0, memcmp(&cached, &st, sizeof(st)));
    }
}

TEST_F(ContactPresenceTest, OwnAccountOnAnotherTerminalCountsItsChange)
{
    // The steps build on each other, as lParam tells how the terminal's state moved. From the
    // initial 1 to 3 gives 1, from 3 to 2 gives 0, and back to 1 gives -1. Type 7 has no entry and
    // state 0 counts as no change, so both give 0. Reordering the rows changes the expected
    // values.
    struct
    {
        uint32_t type, state;
        LPARAM want;
    } const steps[] = {{5, 3, 1}, {5, 2, 0}, {5, 1, -1}, {7, 3, 0}, {2, 0, 0}};
    for (const auto& s : steps)
    {
        ClearSeen();
        TZqvImPresenceNtf t = Ntf("alice@im.test", s.type, s.state, 3);
        // The self flag sends the notification down another path: the UI gets the other-device
        // message and no contact state message.
        t.bSelf = 1;
        Push(t);
        std::vector<TSeenMsg> seen = SeenOf(MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF);
        ASSERT_EQ(1u, seen.size()) << s.type << "/" << s.state;
        EXPECT_EQ(s.want, seen[0].lParam) << s.type << "/" << s.state;
        EXPECT_EQ(0, CountSeen(MTC_UI_CONTACT_ONLINE_STATE_CHANGE));
    }
    EXPECT_EQ(1u, Contact()->GetSelfState()->atTerminal[1].dwState);
}

// Each batch entry carries its own handle. The foreign one sits in the middle on purpose, which
// shows that it is skipped without ending the loop: zed after it still arrives.
TEST_F(ContactPresenceTest, BatchNotificationTakesOnlyEntriesOfItsSession)
{
    std::vector<TZqvImPresenceBatchEntry> entries(3);
    memset(entries.data(), 0, entries.size() * sizeof(entries[0]));
    entries[0].dwHandle = h;
    entries[0].tNtf = Ntf("bob@im.test", 1, 3, 3);
    entries[1].dwHandle = h + 1;
    entries[1].tNtf = Ntf("eve@im.test", 1, 3, 3);
    entries[2].dwHandle = h;
    entries[2].tNtf = Ntf("zed@im.test", 1, 2, 2);
    Inject(EV_ZQVMT_IM_PRESENCE_BATCH_NTF, Counted(entries, 3));
    Settle();
    std::vector<TSeenMsg> seen = SeenOf(MTC_UI_CONTACT_ONLINE_STATE_CHANGE);
    ASSERT_EQ(2u, seen.size());
    EXPECT_STREQ("bob@im.test", seen[0].As<TContactState>().achJid);
    EXPECT_STREQ("zed@im.test", seen[1].As<TContactState>().achJid);
    // The dropped entry must not reach the cache either, not just the UI.
    EXPECT_EQ(0, Contact()->GetContactState("eve@im.test", nullptr, 0));

    ClearSeen();
    const char* const jids[] = {"bob@im.test", "zed@im.test"};
    // The same road again, with the batch built by the simulator instead of by hand: two jids, two
    // messages.
    ASSERT_EQ(1, ZqvSimIm_PushPresenceBatch(jids, 2, 1, 4));
    Settle();
    EXPECT_EQ(2, CountSeen(MTC_UI_CONTACT_ONLINE_STATE_CHANGE));
}

TEST_F(ContactPresenceTest, OwnStateChangeAndGkOnlyAnswer)
{
    ASSERT_EQ(0, Contact()->ModifySelfState(CONTACT_STATE_LEAVE));
    Settle();
    std::vector<TSeenMsg> acks = SeenOf(MTC_UI_MODIFY_SELF_STATE_ACK);
    ASSERT_EQ(1u, acks.size());
    EXPECT_EQ(CONTACT_STATE_LEAVE, acks[0].As<TContactState>().atTerminal[0].dwState);
    EXPECT_EQ(CONTACT_STATE_LEAVE, Contact()->GetSelfState()->dwState);

    ClearSeen();
    // The GK value lands in adwValue[2] of entry 0 and leaves the overall state alone, so the
    // earlier LEAVE must survive it.
    ASSERT_EQ(0, Contact()->ModifyGKState(1));
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_MODIFY_SELF_STATE_ACK)) << "a GK change tells the UI nothing";
    EXPECT_EQ(1u, Contact()->GetSelfState()->atTerminal[0].adwValue[2]);
    EXPECT_EQ(CONTACT_STATE_LEAVE, Contact()->GetSelfState()->dwState);

    // The failure has to be armed before the request. Its code 31 comes back as wParam of the
    // NACK, and the own state stays at LEAVE because a refused change is not applied.
    ZqvSimIm_FailNext("ZqvMt_IMModifySelfStateReq", 31);
    Contact()->ModifySelfState(CONTACT_STATE_ONLINE);
    Settle();
    ASSERT_EQ(1, CountSeen(MTC_UI_MODIFY_SELF_STATE_NACK));
    EXPECT_EQ(31u, SeenOf(MTC_UI_MODIFY_SELF_STATE_NACK)[0].wParam);
    EXPECT_EQ(CONTACT_STATE_LEAVE, Contact()->GetSelfState()->dwState);
}

// Of 25 states sent, 20 fit. The empty first one keeps its slot, so u1 to u19 fill slots 1 to 19,
// and u20 to u24 are dropped.
TEST_F(ContactPresenceTest, StateAnswerSkipsAnEmptyJidAndClampsItsCount)
{
    std::vector<TZqvImUserState> states(25);
    memset(states.data(), 0, states.size() * sizeof(states[0]));
    for (size_t i = 1; i < states.size(); ++i)
    {
        snprintf(states[i].achJid, sizeof(states[i].achJid), "u%zu@im.test", i);
        states[i].dwState = 3;
        // Type 7 comes first with state 4 and type 1 second with state 3. Entry 0 of the result
        // must therefore hold 3: the type decides the place, not the position in the answer.
        states[i].atTerminal[0].dwTerminalType = 7;
        states[i].atTerminal[0].dwState = 4;
        states[i].atTerminal[1].dwTerminalType = 1;
        states[i].atTerminal[1].dwState = 3;
    }
    Inject(EV_ZQVMT_IM_USERS_STATE_ACK, HandleBody(h), Counted(states, 25));
    Settle();
    std::vector<TSeenMsg> seen = SeenOf(MTC_UI_IM_QUERY_USER_STATE_ACK);
    ASSERT_EQ(1u, seen.size());
    const TContactStateQueryResult& r = seen[0].As<TContactStateQueryResult>();
    EXPECT_EQ(20u, r.dwCount) << "never more than the record holds";
    EXPECT_STREQ("", r.atState[0].achJid);
    EXPECT_EQ(1u, r.atState[0].dwState);
    EXPECT_STREQ("u19@im.test", r.atState[19].achJid);
    EXPECT_EQ(3u, r.atState[19].atTerminal[0].dwState);
    EXPECT_EQ(1u, r.atState[19].atTerminal[6].dwState) << "terminal type 7 is ignored";
    // A state cut off by the limit is not cached either.
    EXPECT_EQ(0, Contact()->GetContactState("u20@im.test", nullptr, 0));
}

// The last argument allows a request to the server. With 0 a cache miss just returns 0. With 1 it
// also returns 0 at once but sends the query, and the answer fills the cache during Settle, so the
// next call succeeds without a second request.
TEST_F(ContactPresenceTest, SingleQueryAsksOnceAndTheAnswerFillsTheCache)
{
    TContactState st;
    EXPECT_EQ(0, Contact()->GetContactState("zed@im.test", &st, 0));
    EXPECT_EQ(0, CountCalls("ZqvMt_IMGetUsersStateExReq"));
    EXPECT_EQ(0, Contact()->GetContactState("zed@im.test", &st, 1));
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_IMGetUsersStateExReq 1"}), Calls("ZqvMt_IMGetUsersStateExReq"));
    Settle();
    EXPECT_EQ(1, Contact()->GetContactState("zed@im.test", &st, 1));
    EXPECT_STREQ("zed@im.test", st.achJid);
    EXPECT_EQ(1, CountCalls("ZqvMt_IMGetUsersStateExReq"));
    // An empty jid yields 0 even when asking is allowed.
    EXPECT_EQ(0, Contact()->GetContactState("", &st, 1));
}
