// The contact module end to end on the simulated platform: the XMPP login
// through the login manager, the roster chain, the presence refresh, a lost
// link and its re-login, a drop by the server and a second account.
#include "ContactTestSupport.h"

#include <cstring>

#include "VerAdeContactMsg.h"
#include "ZqvMtIm.h"
#include "ZqvSim.h"
#include "ZqvSimIm.h"
#include "ZqvSimLogin.h"
#include "contact/Contact.h"
#include "loginmgr/LoginMsg.h"

namespace
{
const char* const kRecentName = CONTACT_GROUP_RECENT_NAME;

TAccountSpec Alice()
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.e164 = "1001";
    a.email = "alice@mail.test";
    // The third group bears the reserved name and is there to be deleted at login, which leaves
    // two listed.
    a.groups = {{"1", "Friends"}, {"g2", "Work"}, {"g9", kRecentName}};
    // Bob is in two groups under different serial numbers, so two people make three roster
    // entries.
    a.contacts = {{"c1", "1", "bob@im.test", "Bobby", 1, "Bob", "1002", "bob@mail.test"},
                  {"c2", "1", "carol@im.test", "", 1, "Carol", "1003", ""},
                  {"c3", "g2", "bob@im.test", "", 1, "Bob", "1002", "bob@mail.test"}};
    return a;
}

// Shares no contact with Alice, though his group has the same serial number "1", so anything of
// hers left behind after a change of account can be told apart.
TAccountSpec Dave()
{
    TAccountSpec d;
    d.account = "dave";
    d.password = "Dave-pw1";
    d.e164 = "1004";
    d.groups = {{"1", "Mine"}};
    d.contacts = {{"d1", "1", "erin@im.test", "", 1, "Erin", "1005", ""}};
    return d;
}

TZqvImUserLoginParam ImRecord(const char* account)
{
    TZqvImUserLoginParam t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achAccount, account, sizeof(t.achAccount) - 1);
    strcpy(t.achDomain, "im.test");
    // The first octet sits in the lowest byte, so the value is 0x0300097F.
    t.dwServerIp = 3u << 24 | 0u << 16 | 9u << 8 | 127u;   // 127.9.0.3
    return t;
}
}

class ContactLoginTest : public ContactWorld
{
};

TEST_F(ContactLoginTest, LogsInAndLoadsTheRosterGroupByGroup)
{
    LoadWorld({Alice()});
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));

    std::vector<TSeenMsg> acks = SeenOf(MTC_UI_LOGIN_IM_ACK);
    ASSERT_FALSE(acks.empty());
    EXPECT_EQ(1, acks[0].nKind);
    std::vector<TSeenMsg> groups = SeenOf(MTC_UI_QUERY_CONTACT_INFO_BY_GROUP_SN_FIN);
    // Group g9 gets no end message of its own, because the module removes it instead of loading
    // its members; the other two finish in the order of the account's list.
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ("1", groups[0].text);
    EXPECT_EQ("g2", groups[1].text);
    EXPECT_EQ(3, groups[0].nKind);
    EXPECT_EQ(1, CountSeen(MTC_UI_QUERY_CONTACT_INFO_FIN));

    IMtcContact* p = Contact();
    // The server's group of the reserved name is deleted, never listed.
    ASSERT_EQ(2, p->GetContactGroupCount());
    EXPECT_EQ(1, CountCalls("ZqvMt_IMDelGroupInfoReq g9 0"));
    // Counted on the simulated server: three groups were set up, so 2 shows that the deletion took
    // effect there and not just in the module.
    EXPECT_EQ(2u, ZqvSimIm_CountGroups("alice"));
    // A contact in two groups is two roster entries.
    ASSERT_EQ(3, p->GetContactMemberCount());
    EXPECT_EQ(1, p->IsContactInGroup("bob@im.test", "g2"));
    // Without a detail cache entry the account part holds the jid's account only.
    EXPECT_STREQ("bob", (*p->GetMemberList())[0].tAccount.achKaid);
    EXPECT_EQ(CONTACT_STATE_ONLINE, p->GetSelfState()->dwState);
    char szTime[32];
    EXPECT_EQ(1, p->GetImLoginTime(szTime, sizeof(szTime)));
    EXPECT_EQ(19u, strlen(szTime));
}

// 41 contacts are 20 + 20 + 1. The first batch goes out with the login and each tick sends the
// next.
TEST_F(ContactLoginTest, RefreshesPresenceInBatchesOfTwentyTwoSecondsApart)
{
    TAccountSpec a = Alice();
    a.groups = {{"1", "Many"}};
    a.contacts.clear();
    for (int i = 0; i < 41; ++i)
        a.contacts.push_back({"m" + std::to_string(i), "1", "user" + std::to_string(i) + "@im.test"});
    // The one user given a state is the last of the roster, index 40, so this state can arrive
    // only with the batch of one.
    LoadWorld({a}, "{\"user40@im.test\":{\"1\":3}}");
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));

    EXPECT_EQ((std::vector<std::string>{"ZqvMt_IMGetUsersStateExReq 20"}), Calls("ZqvMt_IMGetUsersStateExReq"));
    Tick(CONTACT_TIMER_STATE_QUERY);
    Tick(CONTACT_TIMER_STATE_QUERY);
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_IMGetUsersStateExReq 20", "ZqvMt_IMGetUsersStateExReq 20",
                                        "ZqvMt_IMGetUsersStateExReq 1"}),
              Calls("ZqvMt_IMGetUsersStateExReq"));
    std::vector<TSeenMsg> answers = SeenOf(MTC_UI_IM_QUERY_USER_STATE_ACK);
    ASSERT_EQ(3u, answers.size());
    EXPECT_EQ(1u, answers[2].As<TContactStateQueryResult>().dwCount);
    EXPECT_STREQ("user40@im.test", answers[2].As<TContactStateQueryResult>().atState[0].achJid);
    TContactState st;
    ASSERT_EQ(1, Contact()->GetContactState("user40@im.test", &st, 0));
    EXPECT_EQ(CONTACT_STATE_ONLINE, st.dwState);
    // One state for each contact asked, including the forty for whom the world sets no presence.
    EXPECT_EQ(41, Contact()->GetContactStateCount());
    // The last batch stopped the timer: no fourth request follows.
    PumpFor(2300);
    // The pump before this runs a little longer than the two seconds between batches, so a timer
    // left running would have sent a request by now.
    EXPECT_EQ(3, CountCalls("ZqvMt_IMGetUsersStateExReq"));
}

TEST_F(ContactLoginTest, PushedPresenceReachesTheContactWindow)
{
    LoadWorld({Alice()});
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    // Drops the messages of the login, so that the single state change expected below is the
    // pushed one.
    ClearSeen();
    ASSERT_EQ(1, ZqvSimIm_PushPresence("carol@im.test", 5, CONTACT_STATE_NODISTURB));
    Settle();
    std::vector<TSeenMsg> seen = SeenOf(MTC_UI_CONTACT_ONLINE_STATE_CHANGE);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(3, seen[0].nKind);
    const TContactState& st = seen[0].As<TContactState>();
    EXPECT_STREQ("carol@im.test", st.achJid);
    EXPECT_EQ(CONTACT_STATE_NODISTURB, st.dwState);
    // The 5 given to the push is not an index: the state of that terminal is found in
    // atTerminal[1].
    EXPECT_EQ(CONTACT_STATE_NODISTURB, st.atTerminal[1].dwState);
}

TEST_F(ContactLoginTest, LinkLostKeepsTheJidsAndTheReloginRefreshes)
{
    LoadWorld({Alice()}, "{\"bob@im.test\":{\"1\":3}}");
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    Contact()->AddRecentContact(L"zed@im.test");
    Contact()->AddRecentContact(L"carol@im.test");
    Settle();
    // The module's copy of the recent contacts comes from the file at the next login.
    ASSERT_EQ(0u, Contact()->GetTempContactList()->size());
    // Kept to show after the new login that a new session was opened and the old one not taken up
    // again.
    uint32_t dwFirst = ZqvSimIm_GetHandle();

    ZqvSimIm_DropLink();
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_IM_DISCONNECT_IND) > 0; }));
    EXPECT_EQ(1, SeenOf(MTC_UI_IM_DISCONNECT_IND)[0].nKind);
    TContactState st;
    // The result 1 means the entry for bob survived the loss of the link; its state alone went
    // from online to offline.
    ASSERT_EQ(1, Contact()->GetContactState("bob@im.test", &st, 0));
    EXPECT_EQ(CONTACT_STATE_OFFLINE, st.dwState);
    EXPECT_EQ(3, Contact()->GetContactMemberCount());
    EXPECT_EQ(0, Contact()->AddGroup("x", "0", 1)) << "no session, no request";

    // From here on the recorded calls belong to the second login. The seen messages are not
    // cleared, which matters for the last check.
    ForgetCalls();
    TZqvImUserLoginParam rec = ImRecord("alice");
    Contact()->UpdateIm(&rec);
    Settle();
    EXPECT_NE(dwFirst, ZqvSimIm_GetHandle());
    EXPECT_EQ(1, CountCalls("ZqvMt_IMSetReadyReq"));
    std::vector<std::string> queries = Calls("ZqvMt_IMGetUsersStateExReq");
    ASSERT_FALSE(queries.empty());
    // All three roster entries fit in one batch. The refresh goes by entry and not by person, so
    // bob counts twice.
    EXPECT_EQ("ZqvMt_IMGetUsersStateExReq 3", queries[0]) << "the refresh starts again at entry 0";
    EXPECT_EQ(0, CountCalls("ZqvMt_IMTempSubscribeReq")) << "no recent contact loaded in this login";
    EXPECT_EQ(3, Contact()->GetContactMemberCount());
    // Counted since the start of the test, so the single message is that of the first login.
    EXPECT_EQ(1, CountSeen(MTC_UI_QUERY_CONTACT_INFO_FIN)) << "the roster is not loaded again";
}

TEST_F(ContactLoginTest, ReloginSubscribesOncePerRecentContact)
{
    LoadWorld({Alice()});
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    Contact()->AddRecentContact(L"zed@im.test");
    Contact()->AddRecentContact(L"bob@im.test");
    Settle();
    // A full log-out and login is needed here: the recent contacts just added reach the module's
    // list only when a login reads them from the file.
    LogOut();
    ClearSeen();
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    ASSERT_EQ(2u, Contact()->GetTempContactList()->size());
    EXPECT_EQ(1, CountSeen(MTC_UI_RECENT_CONTACT_LOADED_NTF));

    ZqvSimIm_DropLink();
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_IM_DISCONNECT_IND) > 0; }));
    ForgetCalls();
    TZqvImUserLoginParam rec = ImRecord("alice");
    Contact()->UpdateIm(&rec);
    Settle();
    // One request for each recent contact, in the order they were added. Bob is subscribed too,
    // although he is also in the roster.
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_IMTempSubscribeReq zed@im.test", "ZqvMt_IMTempSubscribeReq bob@im.test"}),
              Calls("ZqvMt_IMTempSubscribeReq"));
}

TEST_F(ContactLoginTest, DroppedByTheServerNotifiesAndEndsTheLogin)
{
    LoadWorld({Alice()}, "{\"bob@im.test\":{\"1\":3}}");
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    ZqvSimIm_DropUser();
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_USER_DISCONNECT_BY_IM_NOTIFY) > 0; }));
    EXPECT_EQ(1, SeenOf(MTC_UI_USER_DISCONNECT_BY_IM_NOTIFY)[0].nKind);
    // A drop by the server has its own message. It must not be reported as a lost link as well,
    // which is the case that leads to a new login.
    EXPECT_EQ(0, CountSeen(MTC_UI_IM_DISCONNECT_IND));
    // The login manager logs out on it: the module keeps no session.
    Settle();
    EXPECT_EQ(0, Contact()->SendReadyCmd());
}

TEST_F(ContactLoginTest, RefusedLoginReportsItsCode)
{
    LoadWorld({Alice()});
    // Set after the world is loaded and before the login, so the accounts are valid and the
    // refusal comes from the IM server.
    ASSERT_EQ(1, ZqvSim_SetServerState("im", "refuse"));
    ASSERT_FALSE(LogIn("alice", "Alice-pw1"));
    ASSERT_EQ(1, CountSeen(MTC_UI_LOGIN_IM_NACK));
    EXPECT_EQ(0u, Contact()->GetContactMemberCount());
    EXPECT_EQ(0, Contact()->SendReadyCmd());
}

TEST_F(ContactLoginTest, ASecondAccountSeesNothingOfTheFirst)
{
    LoadWorld({Alice(), Dave()});
    ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
    Contact()->AddRecentContact(L"bob@im.test");
    Settle();
    // Shows that there is a file to be set aside; otherwise the checks at the end would prove
    // nothing about its owner.
    ASSERT_TRUE(FileExists(UserFolder() + L"RecentContact.htr"));
    LogOut();
    EXPECT_EQ(0, Contact()->GetContactMemberCount());
    EXPECT_EQ(0, Contact()->GetContactGroupCount());

    ClearSeen();
    ASSERT_TRUE(LogIn("dave", "Dave-pw1"));
    EXPECT_EQ(1, Contact()->GetContactMemberCount());
    EXPECT_EQ(0, Contact()->IsMyContact("bob@im.test"));
    EXPECT_EQ(0u, Contact()->GetTempContactList()->size());
    // Only the result matters, so no record is passed to receive the state; 0 means nothing is
    // known of bob.
    EXPECT_EQ(0, Contact()->GetContactState("bob@im.test", nullptr, 0));
    // Alice's file names another owner: it is set aside whole, not read.
    EXPECT_FALSE(FileExists(UserFolder() + L"RecentContact.htr"));
    EXPECT_TRUE(FileExists(UserFolder() + L"RecentContact.htr.owner"));
    // Removes the file set aside, so that it is not left in the user folder for the tests that run
    // later.
    DeleteFileW((UserFolder() + L"RecentContact.htr.owner").c_str());
}
