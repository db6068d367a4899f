// Answers for another session or after log-out change nothing and notify
// nothing; malformed bodies are refused or read within their lengths.
#include "ContactTestSupport.h"

#include <cstring>
#include <functional>

#include "VerAdeContactMsg.h"
#include "ZqvMtIm.h"
#include "ZqvSimIm.h"
#include "loginmgr/LoginMsg.h"

namespace
{
// One group and two contacts: the counts 1 and 2 that the tests below expect to find unchanged, or
// raised by a known number.
TAccountSpec Alice()
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.groups = {{"1", "Friends"}};
    a.contacts = {{"c1", "1", "bob@im.test"}, {"c2", "1", "carol@im.test"}};
    return a;
}


// The declared count is separate from the number of entries, so a test can claim more than the
// body carries. The entries are numbered n0, n1 and so on and belong to group 1.
std::vector<unsigned char> Members(uint32_t declared, const std::vector<const char*>& jids)
{
    std::vector<unsigned char> b(4 + jids.size() * sizeof(tagTImMemberInfo_Api));
    memcpy(b.data(), &declared, 4);
    for (size_t i = 0; i < jids.size(); ++i)
    {
        tagTImMemberInfo_Api m;
        memset(&m, 0, sizeof(m));
        snprintf(m.achMemberSn, sizeof(m.achMemberSn), "n%zu", i);
        strcpy(m.achGroupSn, "1");
        strcpy(m.achJid, jids[i]);
        m.dwContactType = 1;
        memcpy(b.data() + 4 + i * sizeof(m), &m, sizeof(m));
    }
    return b;
}

std::vector<unsigned char> Sn(const char* sn)
{
    // Zero padded to the full field, so the body has the length the handler expects and the text
    // is terminated as long as it is shorter than ZQVMT_IM_SN_LEN.
    std::vector<unsigned char> b(ZQVMT_IM_SN_LEN, 0);
    memcpy(b.data(), sn, strlen(sn));
    return b;
}

TZqvImPresenceNtf Presence(const char* jid)
{
    TZqvImPresenceNtf t;
    memset(&t, 0, sizeof(t));
    // Copying one byte less than the field keeps the last zero of the memset as terminator. A test
    // that wants an unterminated jid overwrites the field afterwards.
    strncpy(t.achJid, jid, sizeof(t.achJid) - 1);
    t.dwTerminalType = 1;
    t.dwTerminalState = t.dwState = 3;
    return t;
}

// One event of each handler kind, built for a given handle, and what it
// would show when accepted.
struct TGateCase
{
    const char* name;
    // Takes the handle at call time, so the very same event can be sent for a foreign session, for
    // the own one and after the log-out.
    std::function<void(uint32_t)> inject;
    UINT uWouldSend;
};

std::vector<TGateCase> GateCases()
{
    // g and self are locals, so the lambdas that use them capture by value; references would
    // dangle once the list is returned.
    TContactGroupInfo g;
    memset(&g, 0, sizeof(g));
    strcpy(g.achGroupSn, "g7");
    strcpy(g.achGroupName, "New");
    strcpy(g.achParentSn, "0");
    TZqvImSelfState self;
    memset(&self, 0, sizeof(self));
    strcpy(self.achJid, "alice");
    self.dwImState = 2;
    self.bImChange = 1;
    return {
        {"group added", [=](uint32_t h) { Inject(EV_ZQVMT_IM_ADD_GROUP_ACK, HandleBody(h), Bytes(g)); },
         MTC_UI_ADD_GROUP_ACK},
        {"group add failed", [](uint32_t h) { Inject(EV_ZQVMT_IM_ADD_GROUP_NACK, ErrHandleBody(5, h)); },
         MTC_UI_ADD_GROUP_NACK},
        {"group deleted",
         [](uint32_t h) {
             // The handle is the second member here, so the event brings its own acknowledgement
             // struct in place of HandleBody. Group 1 really exists, so a deletion wrongly
             // accepted would show in the group count.
             TZqvImGroupDelAck ack = {0, h, 0};
             Inject(EV_ZQVMT_IM_DEL_GROUP_ACK, Bytes(ack), Sn("1"));
         },
         MTC_UI_DELETE_GROUP_ACK},
        {"contact deleted", [](uint32_t h) { Inject(EV_ZQVMT_IM_DEL_MEMBER_ACK, HandleBody(h), Sn("c1")); },
         MTC_UI_DELETE_CONTACT_ACK},
        {"presence", [](uint32_t h) { Inject(EV_ZQVMT_IM_PRESENCE_NTF, HandleBody(h), Bytes(Presence("bob@im.test"))); },
         MTC_UI_CONTACT_ONLINE_STATE_CHANGE},
        {"own state", [=](uint32_t h) { Inject(EV_ZQVMT_IM_SELF_STATE_ACK, ErrHandleBody(0, h), Bytes(self)); },
         MTC_UI_MODIFY_SELF_STATE_ACK},
        {"state answer",
         [](uint32_t h) {
             std::vector<unsigned char> b(4 + sizeof(TZqvImUserState), 0);
             // The body is a 4-byte count followed by the entries; setting its lowest byte gives a
             // count of 1 on a little-endian machine.
             b[0] = 1;
             strcpy(reinterpret_cast<char*>(b.data() + 4), "bob@im.test");
             Inject(EV_ZQVMT_IM_USERS_STATE_ACK, HandleBody(h), b);
         },
         MTC_UI_IM_QUERY_USER_STATE_ACK},
        {"members", [](uint32_t h) { Inject(EV_ZQVMT_IM_MEMBERS_IND, HandleBody(h), Members(1, {"zed@im.test"})); },
         MTC_UI_CONTACT_INFO_UPDATE_NTF},
    };
}
}

class ContactEventGateTest : public ContactWorld
{
protected:
    uint32_t h = 0;
    void SetUp() override
    {
        ContactWorld::SetUp();
        // Keeps the handle of the live session; the tests use h for events that belong to it and h
        // + 1 for those that do not.
        h = StartLoggedIn(Alice());
    }
};

// The events would move the counts if taken: g7 would make two groups, deleting "1" none, deleting
// c1 would leave one contact, and zed would make three. With the foreign handle they stay 1 and 2.
TEST_F(ContactEventGateTest, AnswersOfAnotherSessionChangeNothing)
{
    for (const TGateCase& c : GateCases())
    {
        SCOPED_TRACE(c.name);
        ClearSeen();
        c.inject(h + 1);
        Settle();
        EXPECT_EQ(0, CountSeen(c.uWouldSend));
        EXPECT_EQ(1, Contact()->GetContactGroupCount());
        EXPECT_EQ(2, Contact()->GetContactMemberCount());
    }
    // The same events with the session's own handle are taken.
    for (const TGateCase& c : GateCases())
    {
        SCOPED_TRACE(c.name);
        ClearSeen();
        c.inject(h);
        Settle();
        EXPECT_GE(CountSeen(c.uWouldSend), 1);
    }
}

TEST_F(ContactEventGateTest, AnswersAfterLogOutChangeNothing)
{
    // h still holds the number of the session that has just ended, so an event is refused even
    // though its handle was once right.
    LogOut();
    ClearSeen();
    for (const TGateCase& c : GateCases())
    {
        SCOPED_TRACE(c.name);
        c.inject(h);
        Settle();
        EXPECT_EQ(0, CountSeen(c.uWouldSend));
    }
    // The members row would have brought zed in and the presence row a state for bob, so zero for
    // both shows that neither was stored.
    EXPECT_EQ(0, Contact()->GetContactMemberCount());
    EXPECT_EQ(0, Contact()->GetContactStateCount());
}

TEST_F(ContactEventGateTest, LoginAnswer31002IsIgnored)
{
    Inject(EV_ZQVMT_IM_LOGIN_RSP, ErrHandleBody(ZQVMT_IM_LOGIN_IGNORED, 0));
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_LOGIN_IM_ACK));
    EXPECT_EQ(0, CountSeen(MTC_UI_LOGIN_IM_NACK));
    EXPECT_EQ(CONTACT_STATE_ONLINE, Contact()->GetSelfState()->dwState);
    EXPECT_EQ(0, Contact()->SendReadyCmd()) << "the session is kept";
}

TEST_F(ContactEventGateTest, CountsAreClampedToTheirBodies)
{
    // Declares 50 members but carries one, so the roster grows from 2 to 3.
    Inject(EV_ZQVMT_IM_MEMBERS_IND, HandleBody(h), Members(50, {"zed@im.test"}));
    std::vector<TZqvImPresenceBatchEntry> one(1);
    memset(one.data(), 0, sizeof(one[0]));
    // In a batch each entry names its own session, so the event is injected without a handle body
    // of its own.
    one[0].dwHandle = h;
    one[0].tNtf = Presence("bob@im.test");
    std::vector<unsigned char> batch(4 + sizeof(one[0]));
    uint32_t declared = 1000;
    memcpy(batch.data(), &declared, 4);
    memcpy(batch.data() + 4, one.data(), sizeof(one[0]));
    Inject(EV_ZQVMT_IM_PRESENCE_BATCH_NTF, batch);
    std::vector<unsigned char> groups(4 + sizeof(TContactGroupInfo), 0);
    // Seven groups are declared and one is carried: "g8" joins the existing group, which gives the
    // 2 checked below.
    declared = 7;
    memcpy(groups.data(), &declared, 4);
    strcpy(reinterpret_cast<char*>(groups.data() + 4), "g8");
    Inject(EV_ZQVMT_IM_GROUPLIST_ACK, HandleBody(h), groups);
    Settle();
    EXPECT_EQ(3, Contact()->GetContactMemberCount());
    EXPECT_EQ(1, CountSeen(MTC_UI_CONTACT_ONLINE_STATE_CHANGE));
    EXPECT_EQ(2, Contact()->GetContactGroupCount());
}

TEST_F(ContactEventGateTest, ShortBodiesAreDropped)
{
    std::vector<unsigned char> shortNtf = Bytes(Presence("bob@im.test"));
    // Ends in the middle of the record. The bodies that follow are each too short in their own
    // way, and the last two do not even hold a complete 4-byte count or handle.
    shortNtf.resize(60);
    Inject(EV_ZQVMT_IM_PRESENCE_NTF, HandleBody(h), shortNtf);
    Inject(EV_ZQVMT_IM_ADD_GROUP_ACK, HandleBody(h), std::vector<unsigned char>(50, 'x'));
    Inject(EV_ZQVMT_IM_ADD_MEMBER_ACK, HandleBody(h), std::vector<unsigned char>(200, 0));
    Inject(EV_ZQVMT_IM_LOGIN_RSP, std::vector<unsigned char>(4, 0));
    Inject(EV_ZQVMT_IM_MEMBERS_IND, HandleBody(h), std::vector<unsigned char>(2, 9));
    // Here the first body is the short one: the handle cannot be read, so the event is dropped
    // whatever its second body holds.
    Inject(EV_ZQVMT_IM_USERS_STATE_ACK, std::vector<unsigned char>(2, 0), std::vector<unsigned char>(8, 0));
    Settle();
    EXPECT_EQ(0, CountSeen(MTC_UI_CONTACT_ONLINE_STATE_CHANGE));
    EXPECT_EQ(0, CountSeen(MTC_UI_ADD_GROUP_ACK));
    EXPECT_EQ(0, CountSeen(MTC_UI_ADD_CONTACT_ACK));
    EXPECT_EQ(0, CountSeen(MTC_UI_LOGIN_IM_ACK) + CountSeen(MTC_UI_LOGIN_IM_NACK));
    EXPECT_EQ(0, CountSeen(MTC_UI_IM_QUERY_USER_STATE_ACK));
    EXPECT_EQ(2, Contact()->GetContactMemberCount());
}

TEST_F(ContactEventGateTest, UnterminatedTextsAreReadWithinTheirFields)
{
    TZqvImPresenceNtf t = Presence("");
    // Fills the field to its last byte, leaving no terminator inside it.
    memset(t.achJid, 'j', sizeof(t.achJid));
    Inject(EV_ZQVMT_IM_PRESENCE_NTF, HandleBody(h), Bytes(t));
    std::vector<unsigned char> sn(ZQVMT_IM_SN_LEN, 's');
    Inject(EV_ZQVMT_IM_DEL_MEMBER_ACK, HandleBody(h), sn);
    Settle();
    std::vector<TSeenMsg> seen = SeenOf(MTC_UI_CONTACT_ONLINE_STATE_CHANGE);
    ASSERT_EQ(1u, seen.size());
    // The limit is 65, so an unterminated text would give 65. A result of 64 means the module cut
    // the jid and put the terminator at index 64.
    EXPECT_EQ(64u, strnlen(seen[0].As<TContactState>().achJid, 65));
    std::vector<TSeenMsg> del = SeenOf(MTC_UI_DELETE_CONTACT_ACK);
    ASSERT_EQ(1u, del.size());
    // The serial number is taken up to 20 characters. No contact has it, so the deletion is
    // reported while the roster keeps its two entries.
    EXPECT_EQ(std::string(20, 's'), del[0].text);
    EXPECT_EQ(2, Contact()->GetContactMemberCount());
}

TEST_F(ContactEventGateTest, FieldsCompareAsTextsUpToTheirTerminator)
{
    // The SDK leaves bytes after a text's terminator; an added contact that a
    // refresh reports again for its group still keeps one roster entry.
    tagTImMemberInfo_Api added;
    memset(&added, 0, sizeof(added));
    // The fill must come before the strcpy calls below: each then leaves text, terminator and
    // leftover letters. The entry built by Members has zeros there, so comparing whole fields
    // would take the two for different contacts and give 4 entries.
    memset(added.achJid, 'q', sizeof(added.achJid));
    memset(added.achGroupSn, 'z', sizeof(added.achGroupSn));
    strcpy(added.achMemberSn, "n0");
    strcpy(added.achGroupSn, "1");
    strcpy(added.achJid, "zed@im.test");
    added.dwContactType = 1;
    Inject(EV_ZQVMT_IM_ADD_MEMBER_ACK, HandleBody(h), Bytes(added));
    Settle();
    ASSERT_EQ(3, Contact()->GetContactMemberCount());
    Inject(EV_ZQVMT_IM_MEMBERS_IND, HandleBody(h), Members(1, {"zed@im.test"}));
    Settle();
    EXPECT_EQ(3, Contact()->GetContactMemberCount()) << "the refreshed entry replaces the added one";
    EXPECT_EQ(1, Contact()->IsContactInGroup("zed@im.test", "1"));

    // A renamed group's record reaches the window with its texts terminated.
    TContactGroupInfo g;
    // Every byte becomes a letter, so the group name has no terminator at all. The serial number
    // is then set to that of the existing group, so the rename finds its target.
    memset(&g, 'n', sizeof(g));
    strcpy(g.achGroupSn, "1");
    memset(g.achParentSn, 'p', sizeof(g.achParentSn));
    Inject(EV_ZQVMT_IM_MODIFY_GROUP_ACK, HandleBody(h), Bytes(g));
    Settle();
    std::vector<TSeenMsg> renamed = SeenOf(MTC_UI_MODIFY_GROUP_ACK);
    ASSERT_EQ(1u, renamed.size());
    const TContactGroupInfo& r = renamed[0].As<TContactGroupInfo>();
    // One less than the field size means that the terminator is in the last byte and no more of
    // the text was lost than that needs.
    EXPECT_EQ(sizeof(r.achGroupName) - 1, strnlen(r.achGroupName, sizeof(r.achGroupName)));
    EXPECT_EQ(sizeof(r.achParentSn) - 1, strnlen(r.achParentSn, sizeof(r.achParentSn)));
    TContactGroupInfo stored;
    // The module's own copy is checked as well as the message, since the name is later read from
    // there as a plain C string.
    ASSERT_EQ(1, Contact()->GetGroupBySn("1", &stored));
    EXPECT_EQ(std::string(sizeof(stored.achGroupName) - 1, 'n'), std::string(stored.achGroupName));
}
