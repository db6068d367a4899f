// The user detail cache on the simulated platform: the query in batches of
// five, its answers, "detailinfo.data" written and read back, the own record
// restored from it, and files that do not belong to the account.
#include "ContactTestSupport.h"

#include <cstring>
#include <memory>

#include "VerAdeContactMsg.h"
#include "ZqvMtOrg.h"
#include "ZqvSimOrg.h"
#include "contact/Contact.h"

namespace
{
// No contact is given a name here, so the names checked later come from the people in DetailOrg.
// With 0 the loop does not run and the roster stays empty, which the test of foreign files relies
// on.
TAccountSpec DetailAlice(int nContacts)
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.e164 = "1001";
    a.email = "alice@mail.test";
    a.groups = {{"1", "Friends"}};
    for (int i = 1; i <= nContacts; ++i)
        a.contacts.push_back({"c" + std::to_string(i), "1", "u" + std::to_string(i) + "@im.test", "", 1});
    return a;
}

// The contacts as people of the organisation, so that the platform knows them.
std::string DetailOrg(int nPeople)
{
    std::string people;
    // The number is glued on as text, not added: person 7 gets e164 "207", person 12 gets "2012".
    // The comma goes before each entry but the first, so the JSON array is valid for one person
    // and for none.
    for (int i = 1; i <= nPeople; ++i)
        people += std::string(i > 1 ? "," : "") + "{\"jid\":\"u" + std::to_string(i) + "@im.test\",\"name\":\"User " +
                  std::to_string(i) + "\",\"e164\":\"20" + std::to_string(i) + "\",\"department\":1}";
    return "{\"version\":1,\"departments\":[{\"id\":1,\"name\":\"Company\",\"parent\":0}],\"people\":[" + people + "]}";
}

std::vector<unsigned char> DetailHeader(uint32_t dwErrorId)
{
    // Apart from the error field the header stays zero. ZQVMT_REST_OK marks a good answer in the
    // table further down, 1500 a failed one.
    TZqvRestHeader h;
    memset(&h, 0, sizeof(h));
    h.dwErrorID = dwErrorId;
    return Bytes(h);
}

// A detail file as the module writes it.
std::vector<unsigned char> DetailFile(const std::string& owner, const TAccountInfo& self,
                                      const std::vector<TAccountInfo>& records)
{
    // The literal offsets below fit a TAccountInfo of 10960 bytes: 96 + 10960 = 11056 for the
    // count, and 4 more give 11060 for the first record. If the struct changes size, they must
    // change too, here and in the tests. The vector starts zeroed, so the gaps after the texts
    // read as terminators.
    std::vector<unsigned char> b(96 + sizeof(TAccountInfo) + 4 + records.size() * sizeof(TAccountInfo));
    strcpy(reinterpret_cast<char*>(b.data()), "UserDetailInfo Version2.1");
    // At most 63 characters go into the 64 bytes before the own record, so the last of these bytes
    // stays zero and ends the owner's name.
    strncpy(reinterpret_cast<char*>(b.data()) + 32, owner.c_str(), 63);
    memcpy(b.data() + 96, &self, sizeof(self));
    uint32_t n = static_cast<uint32_t>(records.size());
    memcpy(b.data() + 11056, &n, 4);
    for (size_t i = 0; i < records.size(); ++i)
        memcpy(b.data() + 11060 + i * sizeof(TAccountInfo), &records[i], sizeof(TAccountInfo));
    return b;
}

// The record is over ten thousand bytes long, so it lives on the heap and the caller owns it.
// Zeroing it first leaves the fields not named here empty; tests that need achE164 or a right set
// it afterwards.
std::unique_ptr<TAccountInfo> Account(const char* jid, const char* name, const char* brief = "")
{
    std::unique_ptr<TAccountInfo> p(new TAccountInfo());
    memset(p.get(), 0, sizeof(*p));
    strcpy(p->achJid, jid);
    strcpy(p->achName, name);
    strcpy(p->achBrief, brief);
    return p;
}
}

class ContactDetailTest : public ContactWorld
{
protected:
    std::wstring DetailPath() { return UserFolder() + L"detailinfo.data"; }
    // Logs in; the detail query starts once the roster and the platform API are both there.
    void Start(int nContacts, const std::string& org)
    {
        LoadWorld({DetailAlice(nContacts)}, "{}", org);
        ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
        // Waits for the first request; Settle then lets its answer be handled, so a test begins
        // with the first batch complete. With one to four contacts the whole query is over by
        // then.
        ASSERT_TRUE(PumpUntil([&] { return CountCalls("ZqvMt_QueryUserInfoReq") > 0; }));
        Settle();
    }
    std::vector<std::string> Batches() { return Calls("ZqvMt_QueryUserInfoReq"); }
};

// 12 = 5 + 5 + 2: Start brings the first five, each tick the next batch. A batch of fewer than
// five shows that the roster is used up, so its answer ends the query without a further tick.
TEST_F(ContactDetailTest, TwelveContactsAreAskedFiveFiveAndTwoThenTheQueryEnds)
{
    Start(12, DetailOrg(12));
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_QueryUserInfoReq 5"}), Batches());
    Tick(CONTACT_TIMER_DETAIL_QUERY);
    // Ten contacts are asked by now and two remain, so no end may be reported yet.
    EXPECT_EQ(0, CountSeen(MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN));
    Tick(CONTACT_TIMER_DETAIL_QUERY);
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_QueryUserInfoReq 5", "ZqvMt_QueryUserInfoReq 5",
                                        "ZqvMt_QueryUserInfoReq 2"}),
              Batches());
    // The answer to the short batch ends the query; a later tick finds it ended.
    EXPECT_EQ(1, CountSeen(MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN));
    EXPECT_EQ(3, CountSeen(MTC_UI_GET_BATCH_INFO_ACK));
    EXPECT_EQ(3, SeenOf(MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN)[0].nKind);

    // Every roster entry carries its account, and the cache has it.
    for (const tagTImMemberInfo_Api& rec : *Contact()->GetMemberList())
        EXPECT_STRNE("", rec.tAccount.achName) << rec.achJid;
    // Value-initialised, so achJid is empty beforehand and the check below can show that the
    // lookup does not write it.
    std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api());
    EXPECT_EQ(1, Contact()->GetCachedUserInfo("u12@im.test", p.get()));
    EXPECT_STREQ("User 12", p->tAccount.achName);
    EXPECT_STREQ("", p->achJid) << "only the embedded account is filled";
    EXPECT_EQ(0, Contact()->GetCachedUserInfo("nobody@im.test", p.get()));
    EXPECT_EQ(0, Contact()->GetCachedUserInfo("", p.get()));

    // The file: version, owner, own record, then the records in key order.
    std::vector<unsigned char> file = ReadFileBytes(DetailPath());
    // The count lies in bytes 11056 to 11059, so a shorter file has to stop the test before the
    // reads below.
    ASSERT_GE(file.size(), 11060u);
    EXPECT_STREQ("UserDetailInfo Version2.1", reinterpret_cast<const char*>(file.data()));
    EXPECT_STREQ("alice@im.test", reinterpret_cast<const char*>(file.data() + 32));
    uint32_t n = 0;
    memcpy(&n, file.data() + 11056, 4);
    EXPECT_EQ(12u, n);
    // An exact size, not a minimum: twelve records and nothing behind them.
    EXPECT_EQ(11060u + 12u * sizeof(TAccountInfo), file.size());
    // "u10@" sorts before "u1@": '0' comes before '@'.
    EXPECT_STREQ("u10@im.test", reinterpret_cast<const char*>(file.data() + 11060 + 65));
    // As text the keys run u10, u11, u12, u1, u2 and on to u9. The second record starts one
    // sizeof(TAccountInfo) after the first, and its jid is read 65 bytes into it.
    EXPECT_STREQ("u11@im.test", reinterpret_cast<const char*>(file.data() + 11060 + sizeof(TAccountInfo) + 65));
}

TEST_F(ContactDetailTest, AFailedLastAnswerStillEndsTheQuery)
{
    Start(7, DetailOrg(7));
    // Armed only after Start, when the batch of five is already answered, so the failure hits the
    // batch of two. u7 was asked in that one and stays unknown, while u5 came with the first and
    // is kept.
    ZqvSimOrg_FailNext("ZqvMt_QueryUserInfoReq", 1500);
    Tick(CONTACT_TIMER_DETAIL_QUERY);
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_QueryUserInfoReq 5", "ZqvMt_QueryUserInfoReq 2"}), Batches());
    EXPECT_EQ(1, CountSeen(MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN));
    std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api());
    EXPECT_EQ(0, Contact()->GetCachedUserInfo("u7@im.test", p.get()));
    EXPECT_EQ(1, Contact()->GetCachedUserInfo("u5@im.test", p.get()));
}

// The second batch is full, so it does not show that it was the last. That comes out at the next
// tick, which finds nobody left, sends no request and reports the end.
TEST_F(ContactDetailTest, TenContactsEndOnTheTickAfterTheSecondBatch)
{
    Start(10, DetailOrg(10));
    Tick(CONTACT_TIMER_DETAIL_QUERY);
    EXPECT_EQ(2u, Batches().size());
    EXPECT_EQ(0, CountSeen(MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN));
    Tick(CONTACT_TIMER_DETAIL_QUERY);
    EXPECT_EQ(2u, Batches().size()) << "none left to ask";
    EXPECT_EQ(1, CountSeen(MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN));
    Tick(CONTACT_TIMER_DETAIL_QUERY);
    EXPECT_EQ(2u, Batches().size());
}

TEST_F(ContactDetailTest, AnswersAsATable)
{
    Start(2, DetailOrg(2));
    ASSERT_EQ(1, CountSeen(MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN)) << "two contacts are one short batch";
    std::unique_ptr<TAccountInfo> pNumber = Account("", "By Number");
    strcpy(pNumber->achE164, "3100000000001");
    std::unique_ptr<TAccountInfo> pBoth = Account("u2@im.test", "Renamed");
    struct
    {
        const char* name;
        uint32_t dwError;
        std::vector<unsigned char> body;
        const char* key;
        // Serves two checks: the result of the cache lookup and the number of
        // MTC_UI_GET_BATCH_INFO_ACK messages. An accepted answer gives 1 for both, a refused one 0
        // for both.
        int want;
        const char* wantName;
    } const cases[] = {
        {"no jid: kept under its number", ZQVMT_REST_OK, Counted(std::vector<TAccountInfo>{*pNumber}, 1),
         "3100000000001", 1, "By Number"},
        {"a roster contact again", ZQVMT_REST_OK, Counted(std::vector<TAccountInfo>{*pBoth}, 1), "u2@im.test", 1,
         "Renamed"},
        {"a count beyond the body", ZQVMT_REST_OK, Counted(std::vector<TAccountInfo>{*Account("x@im.test", "X")}, 9),
         "x@im.test", 1, "X"},
        {"a failed answer", 1500, Counted(std::vector<TAccountInfo>{*Account("y@im.test", "Y")}, 1), "y@im.test", 0,
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Makes the counts below belong to this row alone; it also removes the end message that
        // Start has already produced.
        ClearSeen();
        Inject(EV_ZQVMT_QUERY_USER_INFO_ACK, DetailHeader(c.dwError), c.body);
        Settle();
        // A fresh zeroed record for each row, so that after a miss the name is compared with ""
        // and not with what the row before it found.
        std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api());
        EXPECT_EQ(c.want, Contact()->GetCachedUserInfo(c.key, p.get()));
        EXPECT_STREQ(c.wantName, p->tAccount.achName);
        EXPECT_EQ(c.want, CountSeen(MTC_UI_GET_BATCH_INFO_ACK));
        EXPECT_EQ(0, CountSeen(MTC_UI_QUERY_CONTACT_DETAIL_INFO_FIN)) << "the query has ended already";
    }
    tagTImMemberInfo_Api rec;
    // After Start this contact was "User 2". The second row must have changed the copy in the
    // roster as well as the one in the cache.
    ASSERT_EQ(4, Contact()->GetContactInfo("u2@im.test", &rec));
    EXPECT_STREQ("Renamed", rec.tAccount.achName) << "the roster entry took the answer";
}

TEST_F(ContactDetailTest, TheNextLoginRestoresTheOwnRecordAndTheCache)
{
    // Alice is not in the organisation: the platform never answers for her,
    // so what the own record holds came from the file.
    std::unique_ptr<TAccountInfo> pSelf = Account("alice@im.test", "Cached Alice", "cached brief");
    // Differs on purpose from the account's own 1001, as bEnableHD does from the validated 0, so
    // that a restore which overwrote validated fields would show.
    strcpy(pSelf->achE164, "9999");
    pSelf->bEnableHD = 1;
    std::unique_ptr<TAccountInfo> pZed = Account("zed@im.test", "Zed");
    std::unique_ptr<TAccountInfo> pSelfCached = Account("alice@im.test", "Alice In Cache", "cache brief");
    // The file has to be in place before Start, because the login reads it. It names Alice twice,
    // as own record and as cached record, with different names, which shows the one applied last.
    ASSERT_TRUE(WriteFileBytes(DetailPath(), DetailFile("alice@im.test", *pSelf, {*pSelfCached, *pZed})));
    Start(2, DetailOrg(2));
    TAccountInfo* pOwn = Contact()->GetSelfDetailInfo();
    EXPECT_STREQ("1001", pOwn->achE164) << "the validated number stays";
    EXPECT_STREQ("alice@im.test", pOwn->achJid);
    EXPECT_EQ(0, pOwn->bEnableHD) << "rights stay as validated";
    EXPECT_STREQ("Alice In Cache", pOwn->achName) << "the cached record of the own jid came last";
    std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api());
    // Zed is neither in the roster nor in the organisation, so this record can only have come from
    // the file.
    EXPECT_EQ(1, Contact()->GetCachedUserInfo("zed@im.test", p.get()));
    EXPECT_STREQ("Zed", p->tAccount.achName);
}

TEST_F(ContactDetailTest, FilesThatDoNotBelongAreDeleted)
{
    // The own record carries a foreign jid and the brief "foreign" in each file built from it. The
    // brief tells below whether the record was restored, the jid whether it displaced Alice's.
    std::unique_ptr<TAccountInfo> pSelf = Account("mallory@im.test", "Mallory", "foreign");
    std::unique_ptr<TAccountInfo> pZed = Account("zed@im.test", "Zed");
    struct
    {
        const char* name;
        std::vector<unsigned char> bytes;
        bool bOwnRecordWhole;   // the validation restores from a file whose head and own record are good
    } const cases[] = {
        {"another owner", DetailFile("mallory@im.test", *pSelf, {*pZed}), false},
        {"another version",
         [&] {
             std::vector<unsigned char> b = DetailFile("alice@im.test", *pSelf, {*pZed});
             // Index 20 is the 'o' of "Version", so the text becomes "VersiXn2.1" while the owner
             // and the records stay correct.
             b[20] = 'X';
             return b;
         }(),
         false},
        {"a cut record",
         [&] {
             std::vector<unsigned char> b = DetailFile("alice@im.test", *pSelf, {*pZed});
             // The file holds one record and the cut takes its last 10 bytes. The head and the own
             // record are untouched, hence true for this row.
             b.resize(b.size() - 10);
             return b;
         }(),
         true},
        {"a count beyond the file",
         [&] {
             std::vector<unsigned char> b = DetailFile("alice@im.test", *pSelf, {*pZed});
             // Claims 2147483647 records where one is present. Unlike a platform answer, which is
             // read as far as its body goes, such a file yields no record: zed must stay unknown.
             uint32_t n = 0x7FFFFFFF;
             memcpy(b.data() + 11056, &n, 4);
             return b;
         }(),
         true},
        {"a short header", std::vector<unsigned char>(40, 'v'), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(DetailPath(), c.bytes));
        // No contacts and no organisation, so no detail answer can fill the cache. There is no
        // detail request to wait for either; the recent contact message marks the progress of the
        // login instead.
        LoadWorld({DetailAlice(0)});
        ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
        ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_RECENT_CONTACT_LOADED_NTF) > 0; }));
        Settle();
        std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api());
        EXPECT_EQ(0, Contact()->GetCachedUserInfo("zed@im.test", p.get()));
        EXPECT_EQ(c.bOwnRecordWhole, std::string(Contact()->GetSelfDetailInfo()->achBrief) == "foreign");
        EXPECT_STREQ("alice@im.test", Contact()->GetSelfDetailInfo()->achJid);
        // Looked at while still logged in, so it is the login that must have removed the file.
        EXPECT_FALSE(FileExists(DetailPath()));
        LogOut();
        // Without this the PumpUntil of the next row would be satisfied at once by the message of
        // this row.
        ClearSeen();
    }
}
