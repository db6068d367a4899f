// Changes of groups and contacts against the simulated IM server: each
// request with its answer or its failure, the effect on the lists and the
// notification the contact window sees.
#include "ContactTestSupport.h"

#include <cstring>
#include <functional>

#include "VerAdeContactMsg.h"
#include "ZqvSimIm.h"

namespace
{
// The starting point the expected numbers rest on: two groups, and two contacts that are both in
// group "1". Group "g2" starts empty, so whatever a test finds there it has put there itself.
TAccountSpec Alice()
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.e164 = "1001";
    a.groups = {{"1", "Friends"}, {"g2", "Work"}};
    a.contacts = {{"c1", "1", "bob@im.test", "Bobby", 1, "Bob", "1002", ""},
                  {"c2", "1", "carol@im.test", "", 1, "Carol", "1003", ""}};
    return a;
}

// No member serial number is set, as a contact not yet added has none. The strings must fit their
// fields, since strcpy does not check.
tagTImMemberInfo_Api NewContact(const char* jid, const char* group, const char* remark)
{
    tagTImMemberInfo_Api t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achJid, jid);
    strcpy(t.achGroupSn, group);
    strcpy(t.achRemarkName, remark);
    t.dwContactType = 1;
    return t;
}

// The result points into the contact list itself, so use it before further events change the list.
const tagTImMemberInfo_Api* FindSn(IMtcContact* p, const char* sn)
{
    for (const tagTImMemberInfo_Api& r : *p->GetMemberList())
        if (strcmp(r.achMemberSn, sn) == 0)
            return &r;
    return nullptr;
}

// One row per kind of change. The act sends the request, sdkFunc names the library call that is
// counted in one test and made to fail in the other, and the two message numbers are the
// notifications expected for success and failure. checkAck then inspects the lists and the
// messages seen.
struct TChange
{
    const char* name;
    const char* sdkFunc;
    std::function<int(IMtcContact*)> act;
    UINT uAck;
    UINT uNack;
    std::function<void(IMtcContact*, const std::vector<TSeenMsg>&)> checkAck;
};

// Both table tests run each row on a freshly built world, so rows may reuse "c2" and "g2" without
// regard to order. Moving and copying have no success message of their own here: both are seen as
// a contact update, and a failed copy is reported as a failed add.
const TChange kChanges[] = {
    {"AddGroup", "ZqvMt_IMAddGroupInfoReq", [](IMtcContact* p) { return p->AddGroup("Family", "0", 1); },
     MTC_UI_ADD_GROUP_ACK, MTC_UI_ADD_GROUP_NACK,
     [](IMtcContact* p, const std::vector<TSeenMsg>& s) {
         EXPECT_STREQ("Family", s[0].As<TContactGroupInfo>().achGroupName);
         // Two groups at the start plus the new one.
         EXPECT_EQ(3, p->GetContactGroupCount());
         EXPECT_EQ(1, p->IsGroupExist("0", "Family"));
     }},
    {"ModifyGroup", "ZqvMt_IMModifyGroupInfoReq", [](IMtcContact* p) { return p->ModifyGroup("g2", "Job"); },
     MTC_UI_MODIFY_GROUP_ACK, MTC_UI_MODIFY_GROUP_NACK,
     [](IMtcContact* p, const std::vector<TSeenMsg>&) {
         TContactGroupInfo g;
         ASSERT_EQ(1, p->GetGroupBySn("g2", &g));
         EXPECT_STREQ("Job", g.achGroupName);
     }},
    {"DelGroup", "ZqvMt_IMDelGroupInfoReq", [](IMtcContact* p) { return p->DelGroup("g2", 1); },
     MTC_UI_DELETE_GROUP_ACK, MTC_UI_DELETE_GROUP_NACK,
     [](IMtcContact* p, const std::vector<TSeenMsg>& s) {
         EXPECT_EQ("g2", s[0].text);
         EXPECT_EQ(1, s[0].lParam) << "the move flag";
         // A null output pointer makes this a pure test for existence.
         EXPECT_EQ(0, p->GetGroupBySn("g2", nullptr));
     }},
    {"AddContact", "ZqvMt_IMAddMemberInfoReq",
     [](IMtcContact* p) {
         // The record dies when the lambda returns, before the answer is pumped, so AddContact
         // must not keep the pointer.
         tagTImMemberInfo_Api t = NewContact("dan@im.test", "g2", "Danny");
         return p->AddContact(&t);
     },
     MTC_UI_ADD_CONTACT_ACK, MTC_UI_ADD_CONTACT_NACK,
     [](IMtcContact* p, const std::vector<TSeenMsg>& s) {
         EXPECT_STREQ("dan@im.test", s[0].As<tagTImMemberInfo_Api>().achJid);
         EXPECT_EQ(CONTACT_ADD_SINGLE, s[0].lParam);
         EXPECT_EQ(1, p->IsContactInGroup("dan@im.test", "g2"));
     }},
    {"DelContact", "ZqvMt_IMDelMemberInfoReq", [](IMtcContact* p) { return p->DelContact("c2"); },
     MTC_UI_DELETE_CONTACT_ACK, MTC_UI_DELETE_CONTACT_NACK,
     [](IMtcContact* p, const std::vector<TSeenMsg>& s) {
         EXPECT_EQ("c2", s[0].text);
         EXPECT_EQ(nullptr, FindSn(p, "c2"));
     }},
    {"ModifyContact", "ZqvMt_IMModifyMemberInfoReq", [](IMtcContact* p) { return p->ModifyContact("c2", "Caro"); },
     MTC_UI_MODIFY_CONTACT_ACK, MTC_UI_MODIFY_CONTACT_NACK,
     [](IMtcContact* p, const std::vector<TSeenMsg>& s) {
         EXPECT_STREQ("Caro", s[0].As<tagTImMemberInfo_Api>().achRemarkName);
         ASSERT_NE(nullptr, FindSn(p, "c2"));
         EXPECT_STREQ("Caro", FindSn(p, "c2")->achRemarkName);
     }},
    {"MoveContact", "ZqvMt_IMMoveMemberInfoReq", [](IMtcContact* p) { return p->MoveContact("c2", "1", "g2"); },
     MTC_UI_CONTACT_INFO_UPDATE_NTF, MTC_UI_MOVE_CONTACT_NACK,
     [](IMtcContact* p, const std::vector<TSeenMsg>& s) {
         EXPECT_STREQ("g2", s[0].As<tagTImMemberInfo_Api>().achGroupSn);
         // A move must both leave the old group and enter the new one; checking "g2" alone would
         // also accept a copy.
         EXPECT_EQ(0, p->IsContactInGroup("carol@im.test", "1"));
         EXPECT_EQ(1, p->IsContactInGroup("carol@im.test", "g2"));
     }},
    {"CopyContact", "ZqvMt_IMCopyMemberReq",
     [](IMtcContact* p) {
         tagTImMemberInfo_Api t = NewContact("carol@im.test", "g2", "");
         return p->CopyContact(&t);
     },
     MTC_UI_CONTACT_INFO_UPDATE_NTF, MTC_UI_ADD_CONTACT_NACK,
     [](IMtcContact* p, const std::vector<TSeenMsg>&) {
         EXPECT_EQ(1, p->IsContactInGroup("carol@im.test", "1"));
         EXPECT_EQ(1, p->IsContactInGroup("carol@im.test", "g2"));
         // The copy is a member entry of its own: two at the start plus one, with carol counted in
         // both groups.
         EXPECT_EQ(3, p->GetContactMemberCount());
     }},
};
}

class ContactChangeTest : public ContactWorld
{
protected:
    void SetUp() override
    {
        ContactWorld::SetUp();
        // Every test starts logged in, with the lists above loaded.
        StartLoggedIn(Alice());
    }
};

TEST_F(ContactChangeTest, EachAnswerChangesTheListsAndNotifies)
{
    for (const TChange& c : kChanges)
    {
        SCOPED_TRACE(c.name);
        // The world is rebuilt by hand for each row, because the framework does so only once per
        // test. Without it the deletion of "c2" would make the later rows that change, move or
        // copy carol fail.
        TearDown();
        SetUp();
        ASSERT_EQ(0, c.act(Contact()));
        Settle();
        // One request must lead to exactly one library call, with no repeat.
        EXPECT_EQ(1, CountCalls(c.sdkFunc));
        std::vector<TSeenMsg> acks = SeenOf(c.uAck);
        // At least one message is required here, not exactly one; the row's check looks at the
        // first.
        ASSERT_FALSE(acks.empty());
        EXPECT_EQ(3, acks[0].nKind);
        EXPECT_EQ(0, CountSeen(c.uNack));
        c.checkAck(Contact(), acks);
    }
}

TEST_F(ContactChangeTest, EachFailureLeavesTheListsAndReportsTheError)
{
    for (const TChange& c : kChanges)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Taken after the rebuild and before the request, as the state the failure has to
        // preserve.
        int nGroups = Contact()->GetContactGroupCount();
        int nMembers = Contact()->GetContactMemberCount();
        // The number is arbitrary and only has to come back unchanged in the notification's
        // wParam.
        ZqvSimIm_FailNext(c.sdkFunc, 4711);
        // The result is ignored, since the failure is expected through the notification.
        c.act(Contact());
        Settle();
        std::vector<TSeenMsg> nacks = SeenOf(c.uNack);
        ASSERT_EQ(1u, nacks.size());
        EXPECT_EQ(4711u, nacks[0].wParam);
        // Only the sizes are compared, so a renamed or moved entry would not be noticed here.
        EXPECT_EQ(nGroups, Contact()->GetContactGroupCount());
        EXPECT_EQ(nMembers, Contact()->GetContactMemberCount());
    }
}

TEST_F(ContactChangeTest, FailedAddNamesTheContactOfTheRequest)
{
    ZqvSimIm_FailNext("ZqvMt_IMAddMemberInfoReq", 9);
    tagTImMemberInfo_Api t = NewContact("dan@im.test", "1", "Danny");
    Contact()->AddContact(&t);
    Settle();
    ASSERT_EQ(1, CountSeen(MTC_UI_ADD_CONTACT_NACK));
    // The failure text is the remark name given in the request, not the address, so the window can
    // say who was not added.
    EXPECT_EQ("Danny", SeenOf(MTC_UI_ADD_CONTACT_NACK)[0].text);
}

TEST_F(ContactChangeTest, BatchAnswersCarryMarkersZeroZeroTwoAndASingleAddOne)
{
    std::vector<TBatchAddContactItem> items(3);
    memset(items.data(), 0, items.size() * sizeof(items[0]));
    strcpy(items[0].achJid, "x1@im.test");
    strcpy(items[1].achJid, "x2@im.test");
    strcpy(items[2].achJid, "x3@im.test");
    // The pending count has to be set before the batch is sent, as it decides the markers: the
    // first two of the three answers say that more follow, and the third closes the batch.
    EXPECT_EQ(3, Contact()->SetAddContactPending(3));
    Contact()->AddContact(items, "g2");
    // The batch must be finished before the single add starts, or its answer could be counted as
    // part of the batch.
    Settle();
    tagTImMemberInfo_Api t = NewContact("dan@im.test", "1", "");
    Contact()->AddContact(&t);
    Settle();
    std::vector<TSeenMsg> acks = SeenOf(MTC_UI_ADD_CONTACT_ACK);
    ASSERT_EQ(4u, acks.size());
    EXPECT_EQ(CONTACT_ADD_MORE_FOLLOW, acks[0].lParam);
    EXPECT_EQ(CONTACT_ADD_MORE_FOLLOW, acks[1].lParam);
    EXPECT_EQ(CONTACT_ADD_BATCH_LAST, acks[2].lParam);
    EXPECT_EQ(CONTACT_ADD_SINGLE, acks[3].lParam);
    // The count has run down to 0, which is why the fourth answer is marked as a single add.
    EXPECT_EQ(0, Contact()->GetAddContactPending());
    // Only the batch went to "g2"; dan was added to group "1".
    EXPECT_EQ(3u, ZqvSimIm_CountContacts("alice", "g2"));
}

TEST_F(ContactChangeTest, BatchMoveAndDeleteArriveAsMemberEvents)
{
    Contact()->MoveBatchContact({CUIString(L"c1"), CUIString(L"c2")}, "g2");
    Settle();
    // A batch move shows up as one deletion per contact, followed by the contacts being found in
    // the new group.
    EXPECT_EQ(2, CountSeen(MTC_UI_DELETE_CONTACT_ACK));
    EXPECT_EQ(1, Contact()->IsContactInGroup("bob@im.test", "g2"));
    EXPECT_EQ(1, Contact()->IsContactInGroup("carol@im.test", "g2"));
    // The old serial numbers still name the contacts after the move.
    Contact()->DelBatchContact({CUIString(L"c1"), CUIString(L"c2")});
    Settle();
    EXPECT_EQ(0, Contact()->GetContactMemberCount());
    EXPECT_EQ(0u, ZqvSimIm_CountContacts("alice", nullptr));
}

TEST_F(ContactChangeTest, ADeletedRecentContactStaysSubscribed)
{
    Contact()->AddRecentContact(L"carol@im.test");
    Settle();
    // Adding a recent contact may call the library too; forgetting those calls leaves only what
    // the deletion causes.
    ForgetCalls();
    Contact()->DelContact("c2");
    Settle();
    // Deleting carol from the contacts would end her presence updates, so a temporary subscription
    // takes over while she is still in the recent list.
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_IMTempSubscribeReq carol@im.test"}), Calls("ZqvMt_IMTempSubscribeReq"));
    ForgetCalls();
    Contact()->DelContact("c1");
    Settle();
    EXPECT_EQ(0, CountCalls("ZqvMt_IMTempSubscribeReq")) << "bob is no recent contact";
}

TEST_F(ContactChangeTest, UnknownSerialNumbersSendNothing)
{
    EXPECT_EQ(0, Contact()->ModifyContact("nope", "x"));
    EXPECT_EQ(0, Contact()->ModifyGroup("nope", "x"));
    Settle();
    // Both requests stop at the lookup of the serial number, before any library call is made.
    EXPECT_EQ(0, CountCalls("ZqvMt_IM"));
}

TEST_F(ContactChangeTest, WithoutASessionNoRequestReachesTheSdk)
{
    LogOut();
    // Drops the calls made by the login and the logout itself.
    ForgetCalls();
    tagTImMemberInfo_Api t = NewContact("dan@im.test", "1", "");
    // The lambdas capture by reference, so the contact above must live until the loop has run
    // them. Group "1" and contact "c1" existed during the session, so the requests name things
    // that were valid before the logout.
    std::vector<std::function<int()>> requests = {
        [&] { return Contact()->AddGroup("a", "0", 1); },
        [&] { return Contact()->ModifyGroup("1", "a"); },
        [&] { return Contact()->DelGroup("1", 0); },
        [&] { return Contact()->AddContact(&t); },
        [&] { return Contact()->AddContact(std::vector<TBatchAddContactItem>(1), "1"); },
        [&] { return Contact()->MoveBatchContact({CUIString(L"c1")}, "1"); },
        [&] { return Contact()->DelBatchContact({CUIString(L"c1")}); },
        [&] { return Contact()->CopyContact(&t); },
        [&] { return Contact()->MoveContact("c1", "1", "g2"); },
        [&] { return Contact()->DelContact("c1"); },
        [&] { return Contact()->ModifyContact("c1", "a"); },
        [&] { return Contact()->ModifySelfState(3); },
        [&] { return Contact()->ModifyGKState(1); },
        [&] { return Contact()->AddTempSubscribeCmd("bob@im.test"); },
        [&] { return Contact()->SendReadyCmd(); },
    };
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(0, requests[i]()) << "request " << i;
    TContactState st;
    // A state query for an unknown address also returns 0 and must not fall back on asking the
    // server.
    EXPECT_EQ(0, Contact()->GetContactState("nobody@im.test", &st, 1));
    EXPECT_EQ(0, CountCalls("ZqvMt_IM"));
}
