// The organisation on the simulated platform: the download after the platform
// API login, versions and retries, refusals, the API connection ending, and
// the platform's accounts: information queue, update, searches, employees.
#include "ContactTestSupport.h"

#include <cstring>
#include <cstdio>
#include <functional>
#include <memory>

#include "CorvaneString.h"
#include "config/ProfileIni.h"
#include "contact/Contact.h"
#include "contact/OrgStoreStats.h"
#include "loginmgr/LoginMsg.h"

#include "IMDataProc.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtOrg.h"
#include "ZqvSimIm.h"
#include "ZqvSimOrg.h"

namespace
{
// Bob is a contact as well as an employee in SmallOrg. Carol and Dan are employees alone, so they
// serve as the keys that the contact list cannot answer.
TAccountSpec OrgAlice()
{
    TAccountSpec a;
    a.account = "alice";
    a.password = "Alice-pw1";
    a.e164 = "1001";
    a.email = "alice@mail.test";
    a.groups = {{"1", "Friends"}};
    a.contacts = {{"c1", "1", "bob@im.test", "", 1}};
    return a;
}

std::string Person(const char* jid, const char* name, const char* e164, unsigned dep, const char* portrait = "")
{
    return std::string("{\"jid\":\"") + jid + "\",\"name\":\"" + name + "\",\"e164\":\"" + e164 + "\",\"email\":\"" +
           name + "@mail.test\",\"department\":" + std::to_string(dep) + ",\"portrait\":\"" + portrait +
           "\",\"domain\":\"d-1\",\"brief\":\"old brief\",\"seat\":\"S1\",\"ext\":\"77\"}";
}

// Company 1 with Sales (2) and R&D (3); dan sits in both.
std::string SmallOrg(unsigned long long version = 42, const std::string& extraDeps = "")
{
    // The departments are listed as 1, 3, 2, so a test that sees requests in ascending order
    // proves that the module sorts them. Dan is listed twice, which makes five user records for
    // four people. Text in extraDeps follows the last department directly and must therefore start
    // with a comma.
    return "{\"version\":" + std::to_string(version) +
           ",\"departments\":[{\"id\":1,\"name\":\"Company\",\"parent\":0},{\"id\":3,\"name\":\"R&D\",\"parent\":1},"
           "{\"id\":2,\"name\":\"Sales\",\"parent\":1}" + extraDeps + "],\"people\":[" +
           Person("alice@im.test", "Alice", "1001", 2) + "," + Person("bob@im.test", "Bob", "1002", 2, "p/bob.png") +
           "," + Person("carol@im.test", "Carol", "1003", 3, "http://evil.test/x.png") + "," +
           Person("dan@im.test", "Dan", "1004", 2, "../../secret") + "," + Person("dan@im.test", "Dan", "1004", 3) +
           "]}";
}

// Company 1 with departments 2 and 3 and 3,001 people: a file of about 7.6 MB,
// long enough in the writing to be caught at it.
std::string ThreeDepartmentOrg(unsigned long long version)
{
    // People alternate between departments 2 and 3, 1,500 each, and Alice makes 1,501 in
    // department 2. The company itself has no users.
    std::string people = Person("alice@im.test", "Alice", "1001", 2);
    for (int i = 0; i < 3000; ++i)
        people += "," + Person(("p" + std::to_string(i) + "@im.test").c_str(), "P", "2000", 2 + i % 2);
    return "{\"version\":" + std::to_string(version) +
           ",\"departments\":[{\"id\":1,\"name\":\"Company\",\"parent\":0},"
           "{\"id\":2,\"name\":\"Two\",\"parent\":1},{\"id\":3,\"name\":\"Three\",\"parent\":1}],"
           "\"people\":[" + people + "]}";
}
// The header takes 48 bytes, each department 152 (a record of 148 and a user count of 4) and each
// user 2,532. That gives 48 + 456 + 7,598,532 = 7,599,036 bytes. A change of either record's size
// changes the file format and this sum.
const size_t kThreeDepartmentFileBytes = 48u + 3 * 152 + 3001u * 2532;

// The walk's callback gets no context argument, so the count lives in a global. Whoever starts a
// walk has to set it to zero first.
int g_nOrgUsersWalked = 0;
int CountOrgUser(_USER*)
{
    ++g_nOrgUsersWalked;
    // Returning 1 lets the walk go on to the next record.
    return 1;
}
int g_nOrgDepsWalked = 0;
int CountOrgDep(_DEPARTMENT*, void*)
{
    ++g_nOrgDepsWalked;
    return 1;
}

// The first body of an injected REST answer: all zero apart from the error id, so that nothing but
// the id decides how the answer is taken.
std::vector<unsigned char> RestHeader(uint32_t dwErrorId)
{
    TZqvRestHeader h;
    memset(&h, 0, sizeof(h));
    h.dwErrorID = dwErrorId;
    return Bytes(h);
}
}

// Tests call Start, which logs in without loading the organisation, and then Load or one of the
// module's own calls. The store behind IMDataProc::Instance is shared by the tests of the process,
// so every one has to leave it empty by logging out.
class OrgLoadTest : public ContactWorld
{
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves a test's body early, so the log-out is done here as well. It
        // comes before the base class takes its world down, and a test that has already logged out
        // simply does it a second time.
        LogOut();
        ContactWorld::TearDown();
    }
    // Logs in and waits for the platform API; the organisation loads on demand.
    void Start(const std::string& org)
    {
        LoadWorld({OrgAlice()}, "{}", org);
        ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
        // The organisation comes over the platform API, whose login is separate from the IM login,
        // so both have to be through before a test may load.
        ASSERT_TRUE(PumpUntil([&] { return Contact()->IsPlatformApiLoginSuc() != 0; }));
        Settle();
        // Cleared after settling, so that what the tests count later comes from their own steps
        // and not from the login.
        ClearSeen();
        ForgetCalls();
    }
    // True means that the load came to an end, either complete or unavailable, so a test still has
    // to check which. Messages seen earlier count as well: before a second load in the same login
    // the caller has to call ClearSeen, or the wait ends at once.
    bool Load()
    {
        Contact()->LoadArchFromFileThread();
        bool bEnded = PumpUntil([&] {
            return CountSeen(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND) > 0 || CountSeen(MTC_UI_ARCH_UNAVAILABLE_NTF) > 0;
        });
        // Lets messages that follow the end notice, such as the employee count, arrive before the
        // caller counts them.
        Settle();
        return bEnded;
    }
    // Counts records, not people: Dan sits in two departments of SmallOrg and is counted twice,
    // which gives 5.
    int StoreUsers()
    {
        g_nOrgUsersWalked = 0;
        IMDataProc::Instance()->ListForEachUserFromHash(&CountOrgUser);
        return g_nOrgUsersWalked;
    }
    int StoreDepartments()
    {
        g_nOrgDepsWalked = 0;
        IMDataProc::Instance()->ListForEachDepFromHash(&CountOrgDep, nullptr);
        return g_nOrgDepsWalked;
    }
};

TEST_F(OrgLoadTest, WithoutAFileTheWholeOrganisationIsDownloaded)
{
    Start(SmallOrg(42));
    ASSERT_TRUE(Load());
    EXPECT_EQ(1, CountSeen(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND));
    EXPECT_EQ(0, CountSeen(MTC_UI_ARCH_UNAVAILABLE_NTF));
    std::vector<TSeenMsg> versions = SeenOf(MTC_UI_GET_DEPARTMENT_VER_INFO_ACK);
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(versions.empty());
    EXPECT_EQ(42u, versions.back().wParam);
    EXPECT_EQ(42u, Contact()->GetDepartmentFileVersion());
    EXPECT_EQ(42u, Contact()->GetDepartmentServerVersion());
    EXPECT_EQ(1, Contact()->IsDepPrepareFin());
    ASSERT_EQ(1, CountSeen(MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_ACK));
    EXPECT_EQ(5u, SeenOf(MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_ACK)[0].wParam);
    for (const TSeenMsg& m : Seen())
    {
        // The ids from the first to the last of this range belong to the contact window, so each
        // message in it has to arrive there, as kind 3. The id is printed on failure to show which
        // one went elsewhere.
        if (m.uId >= MTC_UI_GET_ACCOUNT_INFO_ACK_IND && m.uId <= MTC_UI_ARCH_LOAD_PROGRESS_NTF)
        {
            EXPECT_EQ(3, m.nKind) << m.uId;
        }
    }

    // Users are asked department by department, in ascending order.
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_GetDepartmentUserReq 1", "ZqvMt_GetDepartmentUserReq 2",
                                        "ZqvMt_GetDepartmentUserReq 3"}),
              Calls("ZqvMt_GetDepartmentUserReq"));
    EXPECT_EQ(3, StoreDepartments());
    EXPECT_EQ(5, StoreUsers());
    _DEPARTMENT* pRoot = Contact()->GetRootDepartment();
    ASSERT_NE(nullptr, pRoot);
    EXPECT_EQ(1u, pRoot->tDepartment.dwDepartmentId);
    // The module and the tests have to work on the same store, or the counts taken here would say
    // nothing about the module.
    EXPECT_EQ(Contact()->GetDataProc(), IMDataProc::Instance());
    ASSERT_NE(nullptr, Contact()->GetDepartmentById(3));
    EXPECT_STREQ("R&D", Contact()->GetDepartmentById(3)->tDepartment.achName);

    // Portrait paths: a plain relative path becomes an address, others nothing.
    const tagTMTWbParse_Zorvik_User_Api* pBob = IMDataProc::Instance()->QueryEmploreeInfo("bob@im.test");
    ASSERT_NE(nullptr, pBob);
    std::string bob = pBob->achPortraitUrl;
    EXPECT_EQ(0u, bob.find("http://")) << bob;
    // Checks that the address ends with the path: the last place where the ten characters of
    // "/p/bob.png" occur must be ten before the end.
    EXPECT_EQ(bob.size() - strlen("/p/bob.png"), bob.rfind("/p/bob.png")) << bob;
    EXPECT_STREQ("", IMDataProc::Instance()->QueryEmploreeInfo("carol@im.test")->achPortraitUrl);
    EXPECT_STREQ("", IMDataProc::Instance()->QueryEmploreeInfo("dan@im.test")->achPortraitUrl);

    // The organisation's presence is asked once the own domain is known.
    EXPECT_EQ(1, CountCalls("ZqvMt_IMGetOrganizationStateReq"));
}

TEST_F(OrgLoadTest, ALaterVersionIsOnlyReportedUntilARefresh)
{
    Start(SmallOrg(7));
    ASSERT_TRUE(Load());
    // Only the number changes; the people stay the same. Version 9 as the file version below can
    // therefore come only from the refresh.
    ZqvSimOrg_SetVersion(9);
    ClearSeen();
    ForgetCalls();
    Contact()->RefreshArchitecture();
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND) > 0; }));
    Settle();
    EXPECT_EQ(9u, Contact()->GetDepartmentFileVersion());
    // One request for each department since ForgetCalls: the refresh downloads afresh and does not
    // read the saved file.
    EXPECT_EQ(3, CountCalls("ZqvMt_GetDepartmentUserReq"));
    EXPECT_EQ(5, StoreUsers()) << "the refresh started from an empty store";
}

TEST_F(OrgLoadTest, EmptyAndDuplicateListsAsATable)
{
    // Without people no user request goes out, the organisation does not become ready and no
    // notice of unavailability is sent. Without departments the notice is sent. A department
    // listed twice gives three requests for four entries, because the second entry with id 2 is
    // dropped.
    struct
    {
        const char* name;
        std::string org;
        int wantUserRequests;
        bool wantReady;
        int wantUnavailable;
    } const cases[] = {
        {"no people", "{\"version\":3,\"departments\":[{\"id\":1,\"parent\":0}],\"people\":[]}", 0, false, 0},
        {"no departments", "{\"version\":3,\"departments\":[],\"people\":[" + Person("x@im.test", "X", "1", 1) + "]}", 0,
         false, 1},
        {"a department twice", SmallOrg(5, ",{\"id\":2,\"name\":\"Again\",\"parent\":1}"), 3, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start(c.org);
        Contact()->LoadArchFromFileThread();
        // The result is left unchecked because a row may end without an employee count; the wait
        // then runs out and the checks below decide.
        PumpUntil([&] { return CountSeen(MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_ACK) > 0; });
        Settle();
        EXPECT_EQ(c.wantUserRequests, CountCalls("ZqvMt_GetDepartmentUserReq"));
        EXPECT_EQ(c.wantReady ? 1 : 0, Contact()->IsDepPrepareFin());
        EXPECT_EQ(c.wantUnavailable, CountSeen(MTC_UI_ARCH_UNAVAILABLE_NTF));
        if (c.wantReady)
        {
            EXPECT_STREQ("Sales", Contact()->GetDepartmentById(2)->tDepartment.achName) << "the first one is kept";
        }
        LogOut();
    }
}

TEST_F(OrgLoadTest, FailedVersionAnswersRetryUntilOneSucceeds)
{
    Start(SmallOrg(42));
    // One call arms one failure, so every attempt that is meant to fail needs its own.
    ZqvSimOrg_FailNext("ZqvMt_GetDepartmentVersionReq", 1500);
    Contact()->LoadArchFromFileThread();
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_GET_DEPARTMENT_VER_INFO_NACK) == 1; }));
    // Each round arms a failure and then fires the retry timer by hand, so the number of refusals
    // follows i: 2 after the first round and 3 after the second.
    for (int i = 2; i <= 3; ++i)
    {
        ZqvSimOrg_FailNext("ZqvMt_GetDepartmentVersionReq", 1500);
        Tick(CONTACT_TIMER_DEP_VERSION);
        EXPECT_EQ(i, CountSeen(MTC_UI_GET_DEPARTMENT_VER_INFO_NACK));
    }
    EXPECT_EQ(0, Contact()->IsDepPrepareFin());
    // No failure is armed now, so this attempt succeeds. The refusals stay at 3 and the load goes
    // on to its end without a new call from outside.
    Tick(CONTACT_TIMER_DEP_VERSION);
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND) == 1; }));
    EXPECT_EQ(3, CountSeen(MTC_UI_GET_DEPARTMENT_VER_INFO_NACK));
    EXPECT_EQ(1, Contact()->IsDepPrepareFin());
}

TEST_F(OrgLoadTest, AFailedUsersRequestBacksOffAndGivesUp)
{
    Start(SmallOrg(42));
    // One failure: asked again after the pause, and the load completes.
    ZqvSimOrg_FailNext("ZqvMt_GetDepartmentUserReq", 1500);
    Contact()->LoadArchFromFileThread();
    ASSERT_TRUE(PumpUntil([&] { return CountCalls("ZqvMt_GetDepartmentUserReq") == 1; }));
    // The request has been counted but its failure may still be on the way. Settling lets the
    // module handle it, so that the next check can show that no repeat goes out before the timer.
    Settle();
    EXPECT_EQ(1, CountCalls("ZqvMt_GetDepartmentUserReq")) << "not asked again at once";
    Tick(CONTACT_TIMER_DEP_USERS);
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND) == 1; }));
    EXPECT_EQ(5, StoreUsers());

    // Failing every time: given up with 12297 after the cap.
    ClearSeen();
    ForgetCalls();
    ZqvSimOrg_FailNext("ZqvMt_GetDepartmentUserReq", 1500);
    // The refresh starts the retry count anew: the one retry used above does not shorten the full
    // number allowed here.
    Contact()->RefreshArchitecture();
    ASSERT_TRUE(PumpUntil([&] { return CountCalls("ZqvMt_GetDepartmentUserReq") == 1; }));
    Settle();
    // The first request went out with the refresh, so the total is 1 plus the cap. The last
    // failure in this loop uses up the cap and brings the notice of unavailability.
    for (int i = 0; i < CONTACT_ORG_USERS_RETRY_MAX; ++i)
    {
        ZqvSimOrg_FailNext("ZqvMt_GetDepartmentUserReq", 1500);
        Tick(CONTACT_TIMER_DEP_USERS);
    }
    EXPECT_EQ(1 + CONTACT_ORG_USERS_RETRY_MAX, CountCalls("ZqvMt_GetDepartmentUserReq"));
    EXPECT_EQ(1, CountSeen(MTC_UI_ARCH_UNAVAILABLE_NTF));
    EXPECT_EQ(0, CountSeen(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND));
    // No failure is armed, so a request sent now would succeed. The unchanged count shows that the
    // timer has nothing left to do after giving up.
    Tick(CONTACT_TIMER_DEP_USERS);
    EXPECT_EQ(1 + CONTACT_ORG_USERS_RETRY_MAX, CountCalls("ZqvMt_GetDepartmentUserReq")) << "nothing left to ask";
}

TEST_F(OrgLoadTest, AnswersAreRefusedAfterTheImLinkDropped)
{
    Start(SmallOrg(42));
    ZqvSimIm_DropLink();
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_IM_DISCONNECT_IND) > 0; }));
    tagTMTWbParse_Zorvik_User_Api u;
    memset(&u, 0, sizeof(u));
    strcpy(u.achJid, "late@im.test");
    u.dwDepartmentId = 1;
    ClearSeen();
    // The answer is well formed, reports success and carries one user, so the dropped IM link is
    // the one reason to refuse it. The user must not reach the store, and the module reports the
    // API as disconnected instead.
    Inject(EV_ZQVMT_DEPARTMENT_USER_ACK, RestHeader(ZQVMT_REST_OK), Counted(std::vector<tagTMTWbParse_Zorvik_User_Api>{u}, 1));
    Settle();
    EXPECT_EQ(1, CountSeen(MTC_UI_API_DISCONNECT_NTF));
    EXPECT_EQ(nullptr, IMDataProc::Instance()->QueryEmploreeInfo("late@im.test"));
}

TEST_F(OrgLoadTest, ALimitedAccountLoadsNothing)
{
    Start(SmallOrg(42));
    // Set directly in the module's own record after the login, which works because
    // GetSelfDetailInfo hands out the record itself and not a copy.
    Contact()->GetSelfDetailInfo()->m_bLimited = 1;
    // The return value is 1 here too, so it does not tell a caller that a load has begun.
    EXPECT_EQ(1, Contact()->LoadArchFromFileThread());
    Settle();
    // Allows a little more time, so that a request sent late would still be counted.
    PumpFor(100);
    EXPECT_EQ(0, CountCalls("ZqvMt_GetDepartmentVersionReq"));
    EXPECT_EQ(0, Contact()->IsDepPrepareFin());
}

TEST_F(OrgLoadTest, TheApiConnectionEndingBeforeTheOrganisationIsReady)
{
    // Three ways for the API connection to end, all with the same result. Load is not called, so
    // the organisation is not ready when the link goes.
    const uint32_t events[] = {EV_ZQVMT_PLATFORM_API_DISCONNECT, EV_ZQVMT_PLATFORM_API_EXPIRED,
                               EV_ZQVMT_PLATFORM_API_HEARTBEAT_LOST};
    for (uint32_t ev : events)
    {
        SCOPED_TRACE(ev);
        // Every event ends the link, so each round needs a new login.
        Start(SmallOrg(42));
        ZqvSimOrg_EndApiLink(ev);
        ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_ARCH_UNAVAILABLE_NTF) > 0; }));
        EXPECT_EQ(3, SeenOf(MTC_UI_ARCH_UNAVAILABLE_NTF)[0].nKind);
        EXPECT_EQ(0, Contact()->IsPlatformApiLoginSuc());
        LogOut();
    }
}

TEST_F(OrgLoadTest, LogOutLeavesNothingOfTheOrganisation)
{
    Start(SmallOrg(42));
    ASSERT_TRUE(Load());
    // Asserted so that the empty store below is the work of the log-out and not of a load that
    // failed.
    ASSERT_EQ(5, StoreUsers());
    LogOut();
    EXPECT_EQ(0, StoreUsers());
    EXPECT_EQ(nullptr, Contact()->GetRootDepartment());
    EXPECT_EQ(0u, Contact()->GetDepartmentFileVersion());
    EXPECT_EQ(0, Contact()->IsDepPrepareFin());
}

// ---- accounts ----

TEST_F(OrgLoadTest, UnknownKeysAreAskedOneAtATime)
{
    // The organisation is not loaded, so the store cannot answer and the platform has to be asked.
    Start(SmallOrg(42));
    tagTImMemberInfo_Api out;
    // A result of 1 means that the platform is being asked and the record is not filled yet. A
    // result of 6 further down means that it was filled from an answer kept earlier.
    EXPECT_EQ(1, Contact()->GetContactInfo("carol@im.test", &out));
    EXPECT_EQ(1, Contact()->GetContactInfo("1004", &out));
    // The same key again while it still waits. It is not queued a second time: two requests go out
    // in all, not three.
    EXPECT_EQ(1, Contact()->GetContactInfo("1004", &out));
    // Only the first went out; the second waits for its answer.
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_GetAccountInfoReq carol@im.test"}), Calls("ZqvMt_GetAccountInfoReq"));
    // The simulator finishes its answer first and the messages are pumped after that. The second
    // request goes out only when the first answer is handled.
    ZqvSim_WaitIdle(2000);
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_GET_ACCOUNT_INFO_ACK_IND) >= 2; }));
    Settle();
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_GetAccountInfoReq carol@im.test", "ZqvMt_GetAccountInfoReq 1004"}),
              Calls("ZqvMt_GetAccountInfoReq"));
    EXPECT_STREQ("Carol", SeenOf(MTC_UI_GET_ACCOUNT_INFO_ACK_IND)[0].As<TAccountInfo>().achName);
    EXPECT_EQ(6, Contact()->GetContactInfo("carol@im.test", &out)) << "kept from the answer";
    EXPECT_STREQ("Carol", out.tAccount.achName);
    EXPECT_EQ(6, Contact()->GetContactInfo("1004", &out));
    EXPECT_EQ(2, CountCalls("ZqvMt_GetAccountInfoReq"));
}

TEST_F(OrgLoadTest, AnUpdateOfTheBriefCarriesThePlatformsOtherValues)
{
    Start(SmallOrg(42));
    TAccountUpdateReq req;
    memset(&req, 0, sizeof(req));
    strcpy(req.achKey, "alice@im.test");
    strcpy(req.achBrief, "new brief");
    strcpy(req.achName, "should not be sent");
    // The mask selects the brief alone. The name is filled in too, to show that a field outside
    // the mask is not taken from the request.
    req.dwMask = ZQVMT_ACCOUNT_UPDATE_BRIEF;
    Contact()->UpdateAccountInfo(&req);
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_UPDATE_ACCOUNT_INFO_ACK_IND) > 0; }));
    Settle();
    ASSERT_EQ(1, CountCalls("ZqvMt_UpdateAccountInfoReq"));
    char sz[200];
    const char* const kept[][2] = {{"brief", "new brief"}, {"name", "Alice"}, {"seat", "S1"}, {"ext", "77"},
                                   {"email", "Alice@mail.test"}};
    for (const auto& f : kept)
    {
        ASSERT_EQ(1, ZqvSimOrg_GetField("alice@im.test", f[0], sz, sizeof(sz))) << f[0];
        EXPECT_STREQ(f[1], sz) << f[0];
    }
    EXPECT_STREQ("new brief", Contact()->GetSelfDetailInfo()->achBrief);
    EXPECT_EQ(0, CountSeen(MTC_UI_UPDATE_ACCOUNT_INFO_NACK_IND));
}

TEST_F(OrgLoadTest, SearchesThatFindNothing)
{
    Start(SmallOrg(42));
    TZqvListByStrQuery text;
    memset(&text, 0, sizeof(text));
    strcpy(text.achText, "nobody");
    Contact()->SendListByStrQueryCmd(&text);
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_LIST_BY_STR_QUERY_NACK) > 0; }));
    EXPECT_EQ(0, CountSeen(MTC_UI_LIST_BY_STR_QUERY_ACK));

    // The condition is a byte array that is used as text; the memset provides its closing zero.
    TZqvConditionQuery cond;
    memset(&cond, 0, sizeof(cond));
    strcpy(reinterpret_cast<char*>(cond.abyCondition), "nobody");
    Contact()->SendAccountInfoQueryCmd(&cond, 77);
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_ACCOUNT_INFO_QUERY_NACK) > 0; }));
    // The first try finds nothing and is repeated with the word at 1. The caller hears of it once,
    // after the second try, and not for each.
    EXPECT_EQ((std::vector<std::string>{"ZqvMt_ConditionQueryReq 0", "ZqvMt_ConditionQueryReq 1"}),
              Calls("ZqvMt_ConditionQueryReq")) << "repeated once with the retry word set";
    EXPECT_EQ(1, CountSeen(MTC_UI_ACCOUNT_INFO_QUERY_NACK));

    // One that finds someone hands back the caller's value.
    ClearSeen();
    memset(&cond, 0, sizeof(cond));
    strcpy(reinterpret_cast<char*>(cond.abyCondition), "1002");
    Contact()->SendAccountInfoQueryCmd(&cond, 78);
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_ACCOUNT_INFO_QUERY_ACK) > 0; }));
    EXPECT_NE(0, SeenOf(MTC_UI_ACCOUNT_INFO_QUERY_ACK)[0].lParam);
}

TEST_F(OrgLoadTest, EmployeesAsContactsAndNames)
{
    Start(SmallOrg(42));
    ASSERT_TRUE(Load());
    tagTMTWbParse_Zorvik_User_Api user;
    struct
    {
        const char* key;
        int want;
        const char* jid;
    } const finds[] = {{"dan@im.test", 1, "dan@im.test"}, {"1003", 1, "carol@im.test"},
                       {"Bob@mail.test", 1, "bob@im.test"}, {"DAN@im.test", 0, ""}, {"", 0, ""}};
    for (const auto& f : finds)
    {
        EXPECT_EQ(f.want, Contact()->GetEmployeeInfo(f.key, &user)) << f.key;
        // The record is compared only on a hit, since nothing here says what it holds after a
        // miss.
        if (f.want)
        {
            EXPECT_STREQ(f.jid, user.achJid) << f.key;
        }
    }
    tagTImMemberInfo_Api rec;
    // A result of 5 means that the record was made from the organisation's store, in contrast to 6
    // for an account answer kept from the platform. The department's name is looked up as well:
    // Carol's id 3 gives "R&D".
    EXPECT_EQ(5, Contact()->GetContactInfo("carol@im.test", &rec));
    EXPECT_STREQ("carol@im.test", rec.achJid);
    EXPECT_STREQ("Carol", rec.achRemarkName);
    EXPECT_EQ(3u, rec.tAccount.atDept[0].dwDeptId);
    EXPECT_STREQ("R&D", rec.tAccount.atDept[0].achDeptName);
    EXPECT_EQ(1u, rec.dwContactType);
    EXPECT_EQ(256, rec.wValue);
    EXPECT_EQ(0, CountCalls("ZqvMt_GetAccountInfoReq")) << "found without asking";

    ASSERT_EQ(1, Contact()->GetEmployeeInfo("bob@im.test", &user));
    // A jid that the store does not know comes back unchanged as its own name.
    EXPECT_TRUE(Contact()->GetEmployeeShowName(CUIString(L"bob@im.test")) == CUIString(L"Bob"));
    EXPECT_TRUE(Contact()->GetEmployeeShowName(CUIString(L"who@im.test")) == CUIString(L"who@im.test"));
    memset(user.achName, 0, sizeof(user.achName));
    EXPECT_TRUE(Contact()->GetUserShowName(&user) == CUIString(L"Bob@mail.test"));
    memset(user.achentMail, 0, sizeof(user.achentMail));
    memset(user.achE164, 0, sizeof(user.achE164));
    EXPECT_TRUE(Contact()->GetUserShowName(&user) == CUIString(L"bob"));
    EXPECT_TRUE(Contact()->GetUserShowId(&user).IsEmpty());
}

// ---- the cache file ----

class OrgFileTest : public OrgLoadTest
{
public:
    // These helpers are public because the table of bad files calls them through an OrgFileTest
    // pointer. C++ refuses protected members there, as the calling code belongs to a class derived
    // from OrgFileTest.
    std::wstring ArchFile() { return UserFolder() + L"archtecture.data"; }
    std::wstring ConfigIni() { return UserFolder() + L"config.ini"; }
    // Has to follow every change a test makes to the file. Otherwise the digest no longer fits and
    // the file is thrown away for that, before the check the test is after is reached.
    void RecordDigest()
    {
        CProfileIni::SetText(ConfigIni().c_str(), L"ArchDataMD5", L"MD5", MD5File(ArchFile().c_str()));
    }
    // The save runs on its own thread: done once the file is in place, its
    // digest recorded and nothing half-written is left beside it.
    bool WaitSaved()
    {
        return PumpUntil([&] {
            // The ".new" file is the copy being written, so while it exists the save is not over,
            // even if an older file is already in place.
            if (!FileExists(ArchFile()) || FileExists(ArchFile() + L".new"))
                return false;
            const CUIString recorded = CProfileIni::GetText(ConfigIni().c_str(), L"ArchDataMD5", L"MD5", L"", 260);
            // Comparing with the digest of the file as it is now also rejects a digest left over
            // from an earlier save.
            return !recorded.IsEmpty() && recorded == MD5File(ArchFile().c_str());
        });
    }
    // The version is the eight bytes at offset 32 of the 48-byte header. A file that is absent or
    // shorter than its header gives 0, which none of the tests uses as a version.
    uint64_t FileVersion()
    {
        std::vector<unsigned char> b = ReadFileBytes(ArchFile());
        uint64_t v = 0;
        if (b.size() >= 48)
            memcpy(&v, b.data() + 32, 8);
        return v;
    }

protected:
    // A first login downloads and saves; the caller then changes the file.
    void DownloadOnce(unsigned long long version)
    {
        Start(SmallOrg(version));
        ASSERT_TRUE(Load());
        // The writer has to be done before the caller touches the file, or it could replace what
        // the test has put there.
        ASSERT_TRUE(WaitSaved());
        LogOut();
    }
};

TEST_F(OrgFileTest, ASecondLoginReadsTheFileAndRequestsNoDepartment)
{
    DownloadOnce(7);
    std::vector<unsigned char> saved = ReadFileBytes(ArchFile());
    ASSERT_GE(saved.size(), 48u);
    // The 25 bytes are the 24 characters of the text and one closing zero. The spelling is part of
    // the format: a file with another text is rejected and deleted.
    EXPECT_EQ(0, memcmp(saved.data(), "Archtecture Version5.0.0\0", 25));
    uint32_t total = 0, deps = 0;
    memcpy(&total, saved.data() + 40, 4);
    memcpy(&deps, saved.data() + 44, 4);
    EXPECT_EQ(5u, total);
    EXPECT_EQ(3u, deps);

    // The platform now has version 9 while the file holds 7. The file is still used; the
    // difference is reported and nothing is downloaded.
    ZqvSimOrg_SetVersion(9);
    Start(SmallOrg(9));
    ASSERT_TRUE(Load());
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_GET_DEPARTMENT_VER_INFO_ACK) > 0; }));
    Settle();
    EXPECT_EQ(0, CountCalls("ZqvMt_GetDepartmentCompanyReq"));
    EXPECT_EQ(0, CountCalls("ZqvMt_GetDepartmentUserReq"));
    EXPECT_EQ(7u, Contact()->GetDepartmentFileVersion());
    EXPECT_EQ(9u, SeenOf(MTC_UI_GET_DEPARTMENT_VER_INFO_ACK).back().wParam) << "the platform's version is reported";
    EXPECT_EQ(5, StoreUsers());
    ASSERT_NE(nullptr, Contact()->GetRootDepartment());
    EXPECT_EQ(5u, SeenOf(MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_ACK).at(0).wParam) << "the file's user total";
    // Fewer than 90 users: one stage-5 notice per department that has users.
    int nFileNotices = 0;
    for (const TSeenMsg& m : SeenOf(MTC_UI_ARCH_LOAD_PROGRESS_NTF))
        nFileNotices += m.lParam == ARCH_PROGRESS_FILE_USERS ? 1 : 0;
    // Departments 2 and 3 have users and the company has none, so two notices come from three
    // departments.
    EXPECT_EQ(2, nFileNotices);
}

// A host on a world of 200 people in ten departments under the company: the
// account answer reaches the account window, the download's end the contact
// window, and the exported store holds the world; the next login reads the file.
TEST_F(OrgFileTest, AHostOnATwoHundredPersonWorldDownloadsItOnceThenReadsTheFile)
{
    std::string org = "{\"version\":11,\"departments\":[{\"id\":1,\"name\":\"Company\",\"parent\":0}";
    // Departments 2 to 11 and the company make eleven, which is also the number of user requests
    // at the first login.
    for (int d = 2; d <= 11; ++d)
        org += ",{\"id\":" + std::to_string(d) + ",\"name\":\"Dep" + std::to_string(d) + "\",\"parent\":1}";
    org += "],\"people\":[" + Person("alice@im.test", "Alice", "1001", 2);
    for (int i = 1; i < 200; ++i)
    {
        const std::string n = "p" + std::to_string(i);
        // The remainder of i by 10 spreads the 199 people over departments 2 to 11; p199 lands in
        // 2 + 9 = 11. Alice brings the total to 200.
        org += "," + Person((n + "@im.test").c_str(), n.c_str(), std::to_string(2000 + i).c_str(), 2 + i % 10);
    }
    org += "]}";
    for (int nLogin = 1; nLogin <= 2; ++nLogin)
    {
        SCOPED_TRACE(testing::Message() << "login " << nLogin);
        // Start is not used because it clears the seen messages after the login, and the account
        // window's answer is checked here.
        LoadWorld({OrgAlice()}, "{}", org);
        ClearSeen();
        ForgetCalls();
        ASSERT_TRUE(LogIn("alice", "Alice-pw1"));
        ASSERT_TRUE(PumpUntil([&] { return Contact()->IsPlatformApiLoginSuc() != 0; }));
        Settle();
        const std::vector<TSeenMsg> acks = SeenOf(12287);
        ASSERT_EQ(1u, acks.size());
        EXPECT_EQ(6, acks[0].nKind);
        ASSERT_TRUE(Load());
        const std::vector<TSeenMsg> fins = SeenOf(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND);
        ASSERT_EQ(1u, fins.size());
        EXPECT_EQ(3, fins[0].nKind);
        EXPECT_EQ(200, StoreUsers());
        EXPECT_EQ(11, StoreDepartments());
        ASSERT_NE(nullptr, IMDataProc::Instance()->QueryEmploreeInfo("p199@im.test"));
        EXPECT_EQ(nLogin == 1 ? 11 : 0, CountCalls("ZqvMt_GetDepartmentUserReq"));
        if (nLogin == 1)
        {
            // The second login can only read a finished file, so the first has to wait for its
            // save.
            EXPECT_TRUE(WaitSaved());
        }
        else
        {
            EXPECT_EQ(0, CountCalls("ZqvMt_GetDepartmentCompanyReq"));
        }
        LogOut();
    }
}

TEST_F(OrgFileTest, ABadFileIsDeletedAndTheOrganisationDownloaded)
{
    // Each row damages a good file in one way. Where the content is changed the digest is recorded
    // again, so the loader has to find the damage in the file itself; the second row leaves the
    // file alone and removes the digest.
    struct
    {
        const char* name;
        std::function<void(OrgFileTest*)> spoil;
    } const cases[] = {
        {"last record cut",
         [](OrgFileTest* t) {
             std::vector<unsigned char> b = ReadFileBytes(t->ArchFile());
             // A user record is 2,532 bytes, so with 100 bytes gone the last one is incomplete.
             // The records before it are whole and may already have been read, which is why the
             // store is checked for leftovers.
             b.resize(b.size() - 100);
             WriteFileBytes(t->ArchFile(), b);
             t->RecordDigest();
         }},
        {"no digest", [](OrgFileTest* t) { CProfileIni::DeleteKey(t->ConfigIni().c_str(), L"ArchDataMD5", L"MD5"); }},
        {"other version text",
         [](OrgFileTest* t) {
             std::vector<unsigned char> b = ReadFileBytes(t->ArchFile());
             // Byte 12 is the V of "Version": eleven letters and a space come before it.
             b[12] = 'v';
             WriteFileBytes(t->ArchFile(), b);
             t->RecordDigest();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DownloadOnce(42);
        c.spoil(this);
        Start(SmallOrg(42));
        ASSERT_TRUE(Load());
        EXPECT_EQ(1, CountCalls("ZqvMt_GetDepartmentCompanyReq")) << "downloaded again";
        EXPECT_EQ(5, StoreUsers()) << "nothing of the bad file is left";
        EXPECT_TRUE(WaitSaved()) << "saved afresh";
        LogOut();
    }
}

namespace
{
// An organisation file as the module writes it: the header, then per
// department its record, its user count and its users.
struct TFileDep
{
    uint32_t id, parent;
    std::vector<std::string> users;
};

// The total is an argument and is not counted from the lists. That lets a test announce 900 users
// and write 32, because the announced number sets how often progress is reported. All numbers are
// copied in the machine's own byte order, as the tests also read them.
std::vector<unsigned char> OrgFileBytes(uint64_t version, uint32_t total, const std::vector<TFileDep>& deps)
{
    // Starts as 48 zero bytes, so what the four header fields do not cover stays zero. The fields
    // are the text at 0, the version at 32, the user total at 40 and the number of departments at
    // 44.
    std::vector<unsigned char> b(48, 0);
    strcpy(reinterpret_cast<char*>(b.data()), "Archtecture Version5.0.0");
    memcpy(b.data() + 32, &version, 8);
    memcpy(b.data() + 40, &total, 4);
    uint32_t d = static_cast<uint32_t>(deps.size());
    memcpy(b.data() + 44, &d, 4);
    for (const TFileDep& dep : deps)
    {
        tagTMTWbParse_Zorvik_Department_Api r;
        memset(&r, 0, sizeof(r));
        r.dwDepartmentId = dep.id;
        r.dwParentId = dep.parent;
        // The name tells where a department came from: "File 3" can only have been read from this
        // file.
        snprintf(r.achName, sizeof(r.achName), "File %u", dep.id);
        std::vector<unsigned char> rb = Bytes(r);
        b.insert(b.end(), rb.begin(), rb.end());
        // The count stands directly after the 148-byte record and is written for an empty
        // department too; the reader needs it to find the next block.
        uint32_t m = static_cast<uint32_t>(dep.users.size());
        b.insert(b.end(), reinterpret_cast<unsigned char*>(&m), reinterpret_cast<unsigned char*>(&m) + 4);
        for (const std::string& jid : dep.users)
        {
            std::unique_ptr<tagTMTWbParse_Zorvik_User_Api> u(new tagTMTWbParse_Zorvik_User_Api());
            memset(u.get(), 0, sizeof(*u));
            strcpy(u->achJid, jid.c_str());
            u->dwDepartmentId = dep.id;
            std::vector<unsigned char> ub = Bytes(*u);
            b.insert(b.end(), ub.begin(), ub.end());
        }
    }
    return b;
}

std::vector<std::string> Users(const char* prefix, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(prefix + std::to_string(i) + "@im.test");
    return out;
}

int g_nOrgCollected = 0;
// Collects the ids in the order of the visit, so it has to be cleared before each walk.
std::vector<uint32_t> g_vecOrgIds;
int CollectOrgDep(_DEPARTMENT* p, void*)
{
    g_vecOrgIds.push_back(p->tDepartment.dwDepartmentId);
    return 1;
}
}

TEST_F(OrgFileTest, TheFileFollowsTheBucketOrderAndReadsBackIntoTheSameTree)
{
    std::string org = "{\"version\":4,\"departments\":[{\"id\":1,\"name\":\"Company\",\"parent\":0},"
                      "{\"id\":2,\"name\":\"Two\",\"parent\":1},{\"id\":102,\"name\":\"Hundred and two\",\"parent\":1}],"
                      "\"people\":[" + Person("alice@im.test", "Alice", "1001", 1) + "]}";
    Start(org);
    ASSERT_TRUE(Load());
    ASSERT_TRUE(WaitSaved());
    std::vector<unsigned char> b = ReadFileBytes(ArchFile());
    uint32_t total = 0, deps = 0, id = 0;
    memcpy(&total, b.data() + 40, 4);
    memcpy(&deps, b.data() + 44, 4);
    EXPECT_EQ(1u, total);
    ASSERT_EQ(3u, deps);
    std::vector<uint32_t> ids;
    size_t at = 48;
    // Walks the file block by block, and the second condition keeps the reads inside the file if a
    // count is wrong. The company has one user: its block runs from 48 to 48 + 152 + 2,532 =
    // 2,732, and the two empty departments add 152 each, ending at 3,036.
    for (uint32_t d = 0; d < deps && at + 152 <= b.size(); ++d)
    {
        memcpy(&id, b.data() + at, 4);
        ids.push_back(id);
        uint32_t m = 0;
        memcpy(&m, b.data() + at + 148, 4);
        at += 152 + static_cast<size_t>(m) * 2532;
    }
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 102}), ids);
    // The walk has to end exactly at the file's end: no bytes are left over and none are lacking.
    EXPECT_EQ(b.size(), at);
    LogOut();

    Start(org);
    ASSERT_TRUE(Load());
    EXPECT_EQ(0, CountCalls("ZqvMt_GetDepartmentCompanyReq"));
    _DEPARTMENT* pRoot = Contact()->GetRootDepartment();
    ASSERT_NE(nullptr, pRoot);
    g_vecOrgIds.clear();
    IMDataProc::Instance()->ListForEachDepFromTree(pRoot, &CollectOrgDep, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{2, 102, 1}), g_vecOrgIds) << "children first, then the root";
}

TEST_F(OrgFileTest, ProgressStepsAndHeldDepartmentsAsATable)
{
    // The announced total divided by 90 gives the step: 900 gives 10 and 50 gives 0. In the first
    // row 25 users bring notices at 10 and 20 and none for the last five, while the department of
    // 7 reports once at its end. In the held row the 4 users of department 2 are passed over, so 1
    // + 2 = 3 users are stored and the notices are 1 and 2.
    struct
    {
        const char* name;
        uint32_t total;
        std::vector<TFileDep> deps;
        bool bHoldTwo;
        std::vector<WPARAM> wantNotices;
        int wantUsers;
    } const cases[] = {
        // 900 users: a notice every 10 users of a large department, one at the end of a small one.
        {"step 10", 900, {{1, 0, Users("a", 25)}, {2, 1, Users("b", 7)}}, false, {10, 10, 7}, 32},
        // Fewer than 90: one notice per department that has users.
        {"step 0", 50, {{1, 0, Users("a", 3)}, {2, 1, {}}, {3, 1, Users("c", 2)}}, false, {3, 2}, 5},
        // A department the store holds keeps its copy; the next block is read in line.
        {"held", 50, {{1, 0, Users("a", 1)}, {2, 1, Users("b", 4)}, {3, 1, Users("c", 2)}}, true, {1, 2}, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start(SmallOrg(8));
        // Written after the login and before the load, so this is the file the loader finds.
        ASSERT_TRUE(WriteFileBytes(ArchFile(), OrgFileBytes(8, c.total, c.deps)));
        RecordDigest();
        if (c.bHoldTwo)
        {
            // Puts department 2 into the store ahead of the loader, under another name. The loader
            // then has to pass over its block, the four user records included, to read department
            // 3 from the right place.
            tagTMTWbParse_Zorvik_Department_Api held;
            memset(&held, 0, sizeof(held));
            held.dwDepartmentId = 2;
            held.dwParentId = 1;
            strcpy(held.achName, "Held");
            ASSERT_EQ(1, IMDataProc::Instance()->InsertDepartment(&held));
        }
        ASSERT_TRUE(Load());
        EXPECT_EQ(0, CountCalls("ZqvMt_GetDepartmentCompanyReq")) << "read from the file";
        std::vector<WPARAM> notices;
        for (const TSeenMsg& m : SeenOf(MTC_UI_ARCH_LOAD_PROGRESS_NTF))
            if (m.lParam == ARCH_PROGRESS_FILE_USERS)
                notices.push_back(m.wParam);
        // Comparing the lists checks the order and the size of every notice as well as their
        // number.
        EXPECT_EQ(c.wantNotices, notices);
        EXPECT_EQ(c.wantUsers, StoreUsers());
        if (c.bHoldTwo)
        {
            EXPECT_STREQ("Held", Contact()->GetDepartmentById(2)->tDepartment.achName);
            EXPECT_STREQ("File 3", Contact()->GetDepartmentById(3)->tDepartment.achName);
        }
        LogOut();
    }
}

// The window holds a record: a save on the window's own thread would take the
// lock again and finish at once; the writer's thread waits for it.
TEST_F(OrgFileTest, TheFileIsWrittenBesideTheWindowFromAStoreItCannotTear)
{
    Start(SmallOrg(7));
    {
        COrgRecordScope hold;
        ASSERT_TRUE(Load());
        // Gives the writer's thread time to produce a file if it did not respect the lock.
        PumpFor(200);
        EXPECT_FALSE(FileExists(ArchFile())) << "no user record copied while the window changes one";
    }
    // Outside the braces, because the save cannot finish while this thread still holds the record.
    ASSERT_TRUE(WaitSaved());
    EXPECT_EQ(7u, FileVersion());
    LogOut();
    // A second login that reads the file without a download shows that the file written after the
    // wait is complete.
    Start(SmallOrg(7));
    ASSERT_TRUE(Load());
    EXPECT_EQ(0, CountCalls("ZqvMt_GetDepartmentCompanyReq"));
    EXPECT_EQ(5, StoreUsers());
}

// The wait ends when the writer does, not before: the file is in place, whole
// and digested the moment it returns, with no message pumped.
TEST_F(OrgFileTest, WaitingForTheWriterEndsWithTheFileComplete)
{
    Start(ThreeDepartmentOrg(9));
    {
        COrgRecordScope hold;
        ASSERT_TRUE(Load());
        // The 300 milliseconds pass and the result is false, which means that the writer is still
        // running and not that it has failed.
        EXPECT_FALSE(CContact::WaitArchFileWriter(300)) << "the writer waits for the record this thread holds";
        EXPECT_FALSE(FileExists(ArchFile()));
    }
    ASSERT_TRUE(CContact::WaitArchFileWriter(60000));
    ASSERT_TRUE(FileExists(ArchFile()));
    EXPECT_FALSE(FileExists(ArchFile() + L".new"));
    EXPECT_EQ(kThreeDepartmentFileBytes, ReadFileBytes(ArchFile()).size());
    EXPECT_EQ(9u, FileVersion());
    // The digest is read directly here because WaitSaved pumps messages, and this test is about
    // the state before any message is handled.
    const CUIString recorded = CProfileIni::GetText(ConfigIni().c_str(), L"ArchDataMD5", L"MD5", L"", 260);
    EXPECT_FALSE(recorded.IsEmpty());
    EXPECT_TRUE(recorded == MD5File(ArchFile().c_str()));
    EXPECT_TRUE(CContact::WaitArchFileWriter(0)) << "nothing left running";
    LogOut();
}

// A refresh while the first save still runs: the file ends as the second
// download's, whole, and never as a mix of the two or an emptied store.
TEST_F(OrgFileTest, ASecondDownloadReplacesTheSaveStillRunning)
{
    Start(ThreeDepartmentOrg(5));
    {
        // Holding the record during the load keeps the first save from finishing, so it is still
        // at work or about to start when the refresh begins.
        COrgRecordScope hold;
        ASSERT_TRUE(Load());
    }
    // The new number marks the second download, so the file's version tells which of the two saves
    // won.
    ZqvSimOrg_SetVersion(6);
    ClearSeen();
    Contact()->RefreshArchitecture();
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND) > 0; }, 30000));
    ASSERT_TRUE(WaitSaved());
    EXPECT_EQ(6u, FileVersion());
    std::vector<unsigned char> b = ReadFileBytes(ArchFile());
    uint32_t total = 0, deps = 0;
    memcpy(&total, b.data() + 40, 4);
    memcpy(&deps, b.data() + 44, 4);
    EXPECT_EQ(3001u, total);
    EXPECT_EQ(3u, deps);
    EXPECT_EQ(kThreeDepartmentFileBytes, b.size());
    LogOut();
}

// A log-out in the middle of one flat department of 9,000 people: the loader
// stops within a user or two, not at the department's end (90 notices of 100).
TEST_F(OrgFileTest, ALogOutStopsTheFileLoaderInsideALargeDepartment)
{
    Start(SmallOrg(8));
    // A total of 9,000 gives a step of 100, so the loader reports many times inside this one
    // department and can be stopped in the middle of it.
    ASSERT_TRUE(WriteFileBytes(ArchFile(), OrgFileBytes(8, 9000, {{1, 0, Users("f", 9000)}})));
    RecordDigest();
    ClearSeen();
    // Called directly because Load would wait for the end of the load, and the cancel has to come
    // before that.
    Contact()->LoadArchFromFileThread();
    auto fileNotices = [&] {
        int n = 0;
        for (const TSeenMsg& m : SeenOf(MTC_UI_ARCH_LOAD_PROGRESS_NTF))
            n += m.lParam == ARCH_PROGRESS_FILE_USERS ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return fileNotices() > 0; }, 30000));
    const int nAtCancel = fileNotices();
    // Called without a full log-out, to cancel the load alone. The store has to be empty when it
    // returns, since no message is pumped before the checks.
    Contact()->ResetArchLoadState();
    // One further notice is allowed because the loader may have been sending it when the cancel
    // came. Reading on to the department's end would bring the number to 90.
    EXPECT_LE(fileNotices(), nAtCancel + 1) << "the loader read on after the cancel";
    EXPECT_EQ(0, StoreUsers());
    EXPECT_TRUE(FileExists(ArchFile())) << "a cancelled load keeps a good file";
}
