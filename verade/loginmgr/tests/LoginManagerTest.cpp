/*
 * Drives a LoginManager and a LoginStateMachine, wired to each other, over a fake service layer
 * that records outgoing calls as text. The tests play the servers: Login asks the access server,
 * the account answer queues the logins of the other servers as posted steps, and further messages
 * carry the servers' answers that move the state machine. Results are read in three places: the
 * recorded calls, the state names per server, and the notices seen by the test windows. The seen
 * notices and the captured log are shared by the whole process, so SetUp clears them. Posted steps
 * run only while a test pumps messages, which lets a test stop between two of them.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <cstring>
#include <functional>
#include <memory>

#include "FakeLoginServices.h"
#include "LoginTestSupport.h"
#include "login/LoginLog.h"
#include "core/StateMachine.h"
#include "core/VeradeSettings.h"
#include "login/LoginStateMachine.h"
#include "loginmgr/LoginManager.h"
#include "loginmgr/LoginMsg.h"
#include "system/SystemInfo.h"

namespace
{
// The log sink is a plain function without a context argument, so the captured lines go to a
// global that SetUp empties before each test.
std::vector<std::wstring> g_log;
void CaptureLog(const wchar_t* line) { g_log.push_back(line); }

// The record is zeroed first, so fields not set here are empty. The strings are copied without a
// length check; callers must pass ones that fit the fields.
TLoginUserInfo Record(const char* account, const char* password)
{
    TLoginUserInfo t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achNum, account);
    strcpy(t.achPwd, password);
    strcpy(t.achUserName, account);
    return t;
}

// Carries only the JID, the identity and the XMPP and API addresses. The NMS, GK and DCS addresses
// in the expected calls are not set here, so a change to this answer does not move them.
TValidateAccountInfo Reply()
{
    TValidateAccountInfo r;
    memset(&r, 0, sizeof(r));
    strcpy(r.achJid, "alice@velmora-test.com");
    strcpy(r.achIdentity, "velmora-test.com");
    r.tXmpp.dwIp = TestAddr(10, 0, 0, 3);
    r.tXmpp.wPort = 5222;
    r.tApi.dwIp = TestAddr(10, 0, 0, 2);
    return r;
}

// Fills in nothing but the code; the other fields of the error stay zero.
TZqvApsError Error(unsigned code)
{
    TZqvApsError e;
    memset(&e, 0, sizeof(e));
    e.dwErrCode = code;
    return e;
}

// Looks at the whole field, not only up to the first terminator: a password with just its first
// character cleared would read as an empty string but still fails here.
bool AllZero(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}
}

// The members are declared so that the services and modules, which the manager and the state
// machine point to, are destroyed after both of them.
class LoginManagerTest : public ::testing::Test
{
protected:
    CFakeLoginServices svc;
    CTestModules mods;
    std::unique_ptr<LoginManager> lm;
    std::unique_ptr<LoginStateMachine> sm;
    LoginLogSink old = nullptr;
    TLoginUserInfo record = Record("alice", "Secret-1");
    // Messages carry the address of this answer in a WPARAM or LPARAM, so it is a member and lives
    // as long as the test.
    TValidateAccountInfo reply = Reply();

    void SetUp() override
    {
        ClearSeen();
        g_log.clear();
        // Installed before the manager is built, so that lines logged during its construction are
        // captured too.
        old = SetLoginLogSink(CaptureLog);
        lm.reset(new LoginManager(&svc, nullptr));
        sm.reset(new LoginStateMachine(lm.get(), &mods));
        // The state machine takes the manager in its constructor, so the link back can be set only
        // once both exist.
        lm->SetServerStates(sm.get());
        lm->SetProtocolServiceStarted(1);
        SetDispatchTarget(lm.get());
        sm->SetEvent(1);
        sm->SetEvent(2);
    }
    void TearDown() override
    {
        // The order matters. The dispatch target is cut first so that it never points to a
        // destroyed manager, and the resolver's threads get up to ten seconds to end. The state
        // machine goes before the manager it points to, and the last pump empties the queue for
        // the next test. The log sink is restored at the end, so lines written during the
        // destruction are still captured.
        SetDispatchTarget(nullptr);
        lm->GetResolver().WaitThreads(10000);
        sm.reset();
        lm.reset();
        PumpFor(0);
        SetLoginLogSink(old);
    }

    std::string St(EmServerKind k) const { return sm->GetCurStateName(k); }
    // The handler runs inside this call: tests read states and calls right after it, and a pointer
    // passed in w or l may refer to a local of the caller.
    void Msg(unsigned short id, WPARAM w = 0, LPARAM l = 0) { lm->SendMsg(id, w, l); }
    // The answer, and the server logins it starts, each a posted step.
    void Validate()
    {
        Msg(MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&reply));
        // Without queued steps the condition holds at once, so this also serves tests that send an
        // answer after a cancel. A failed ASSERT returns only from this helper, not from the test
        // that called it.
        ASSERT_TRUE(PumpUntil([&] { return !lm->HasFollowUps(); }, 5000));
    }
    void AnswerAll()
    {
        // This acknowledgement makes the manager log in to the platform API, so it has to come
        // before the API's own answer on the next line.
        Msg(MTC_UI_SET_PLATFORM_ACCOUNT_ACK);
        Msg(MTC_UI_LOGIN_PLATFORM_API_ACK, reinterpret_cast<WPARAM>("alice"));
        Msg(MTC_UI_LOGIN_IM_ACK);
        Msg(MTC_UI_GK_REGIST_IND, 1, 0);
        // The NMS answer passes the address of its flag, unlike the GK's, which carries the flag
        // in the WPARAM itself. Non-zero means registered in both.
        unsigned dwNms = 1;
        Msg(MTC_UI_NMS_REG_NOTIFY, reinterpret_cast<WPARAM>(&dwNms));
        sm->SetEvent(Event_Login_VRS_Success);   // the live manager, at the authorisation
        Msg(MTC_UI_LOGIN_DCS_SUCCESS);
    }
    void FullLogin()
    {
        // A record must be accepted and all steps run before the servers may answer. Only the IM
        // state is checked at the end; the other servers' states after the same steps are checked
        // in the manual login test.
        ASSERT_EQ(1, lm->Login(&record));
        Validate();
        AnswerAll();
        ASSERT_EQ("ImLoginSuccess", St(emServerIm));
    }
    // Finds the first call that begins with the prefix. A missing call gives npos, the largest
    // size_t, which in a comparison counts as later than every real position.
    size_t IndexOf(const std::string& prefix) const
    {
        for (size_t i = 0; i < svc.calls.size(); ++i)
            if (svc.calls[i].compare(0, prefix.size(), prefix) == 0)
                return i;
        return std::string::npos;
    }
};

TEST_F(LoginManagerTest, ManualLoginReachesEveryServerInTheStateMachinesOrder)
{
    ASSERT_EQ(1, lm->Login(&record));
    EXPECT_EQ("ApsLogining", St(emServerAps));
    ASSERT_TRUE(svc.Called("LoginAps alice"));
    // A manual login sends a list of exactly one address, marked as manual and as a numeric
    // address rather than a name.
    EXPECT_EQ(1, svc.lastXap.byCount);
    EXPECT_EQ(1u, svc.lastXap.atEntry[0].dwManual);
    EXPECT_EQ(TestAddr(10, 0, 0, 1), svc.lastXap.atEntry[0].dwIp);
    EXPECT_EQ(1u, svc.lastXap.atEntry[0].bIsIp);
    // The watchdog covers the wait for the access server: it runs from Login until the account
    // answer, after which it must be off.
    EXPECT_TRUE(lm->GetWatchdog().IsRunning());

    Validate();
    EXPECT_FALSE(lm->GetWatchdog().IsRunning());
    // Platform API, IM, NMS, GK, VRS, DCS: the order the events are raised in.
    const char* const order[] = {"GetPlatformToken 10.0.0.2", "LoginIm alice 10.0.0.3", "LoginNms 10.0.0.5",
                                 "RegisterGk 10.0.0.4 1001", "LoginVrs alice 1 0", "LoginDcs 10.0.0.7 6000"};
    // Starting at 0 with a strict comparison also requires some call before the first step; the
    // access server login has been recorded by then.
    size_t last = 0;
    for (const char* step : order)
    {
        size_t at = IndexOf(step);
        ASSERT_NE(std::string::npos, at) << step;
        EXPECT_GT(at, last) << step;
        last = at;
    }
    AnswerAll();
    EXPECT_EQ("ApsLoginSuccess", St(emServerAps));
    EXPECT_EQ("APILoginSuccess", St(emServerApi));
    EXPECT_EQ("ImLoginSuccess", St(emServerIm));
    EXPECT_EQ("GKLoginSuccess", St(emServerGk));
    EXPECT_EQ("NMSLoginSuccess", St(emServerNms));
    EXPECT_EQ("VRSLoginSuccess", St(emServerVrs));
    EXPECT_EQ("DCSLoginSuccess", St(emServerDcs));
    EXPECT_TRUE(svc.Called("SetSelfJid alice@velmora-test.com"));
    EXPECT_TRUE(svc.Called("SetTerminalName 1001 alice"));
    EXPECT_TRUE(svc.Called("ApplyLogoName alice"));
    // Each window kind has its own notices: kind 1 hears of the start and the IM login, kind 6 of
    // the account answer. Whole lists are compared, so a doubled or stray notice fails as well.
    EXPECT_EQ((std::vector<UINT>{MTC_UI_START_LOGIN_APS, MTC_UI_LOGIN_IM_ACK}), SeenIds(1));
    EXPECT_EQ((std::vector<UINT>{MTC_UI_VALID_ACCOUNT_ACK}), SeenIds(6));
    EXPECT_EQ(1u, Seen().back().wParam) << "first IM login";
}

TEST_F(LoginManagerTest, AccountAnswerStartsTheServerLoginsAfterItsHandlerReturned)
{
    ASSERT_EQ(1, lm->Login(&record));
    ClearSeen();
    // Sent without pumping, so only what the handler does itself has happened when the next checks
    // run: the access server's state has changed, and no other server has been called.
    Msg(MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&reply));
    EXPECT_EQ("ApsLoginSuccess", St(emServerAps));
    EXPECT_EQ(std::string::npos, IndexOf("GetPlatformToken")) << "run inside the answer's handler";
    EXPECT_EQ(0, CountSeen(MTC_UI_VALID_ACCOUNT_ACK));
    // Another window's message queued behind the first step is handled before the last.
    PostMessageW(KindWindow(2), 12999, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return CountSeen(MTC_UI_VALID_ACCOUNT_ACK) == 1; }, 5000));
    // Kind 0 takes in notices of different windows: 12999 went to kind 2 and the account answer to
    // kind 6. That 12999 comes first shows that the steps are posted one after another and leave
    // room for other messages.
    EXPECT_EQ((std::vector<UINT>{12999, MTC_UI_VALID_ACCOUNT_ACK}), SeenIds(0));
    EXPECT_NE(std::string::npos, IndexOf("LoginDcs 10.0.0.7 6000"));
    EXPECT_FALSE(lm->HasFollowUps());
}

TEST_F(LoginManagerTest, AnAnswerWhileServerLoginsWaitRunsThemFirstInTheirOrder)
{
    ASSERT_EQ(1, lm->Login(&record));
    Msg(MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&reply));
    ASSERT_TRUE(lm->HasFollowUps());
    // The platform's answer overtook the posted steps in the queue.
    Msg(MTC_UI_SET_PLATFORM_ACCOUNT_ACK);
    // The handler of the overtaking answer ran all waiting steps before doing its own work, so
    // nothing is left although no message was pumped.
    EXPECT_FALSE(lm->HasFollowUps());
    const char* const order[] = {"GetPlatformToken 10.0.0.2", "LoginIm alice 10.0.0.3", "LoginNms 10.0.0.5",
                                 "RegisterGk 10.0.0.4 1001", "LoginVrs alice 1 0", "LoginDcs 10.0.0.7 6000",
                                 "LoginPlatformApi alice"};
    size_t last = 0;
    for (const char* step : order)
    {
        const size_t at = IndexOf(step);
        ASSERT_NE(std::string::npos, at) << step;
        EXPECT_GE(at, last) << step;
        last = at;
    }
    EXPECT_EQ(1, CountSeen(MTC_UI_VALID_ACCOUNT_ACK)) << "the user interface heard of the answer first";
    // Messages posted for the steps may still be in the queue. When they arrive they must find no
    // work, so the counts stay at 1.
    PumpFor(100);
    EXPECT_EQ(1, svc.CountPrefix("LoginIm"));
    EXPECT_EQ(1, CountSeen(MTC_UI_VALID_ACCOUNT_ACK));
}

// Hands the queued messages over one at a time until the condition holds.
bool DispatchOneByOneUntil(const std::function<bool()>& done)
{
    // The elapsed time is an unsigned difference, which stays right even if the tick counter wraps
    // between the two readings.
    const DWORD dwStart = GetTickCount();
    // The condition is tested before every message, so nothing behind the message that fulfilled
    // it is dispatched. The test below needs this to stop exactly between two steps.
    while (!done())
    {
        MSG msg;
        // The five seconds are looked at only when the queue is empty; the short sleep then keeps
        // the wait from using a full processor.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        else if (GetTickCount() - dwStart > 5000)
            return false;
        else
            Sleep(1);
    }
    return true;
}

// One way for a login to end while steps are still waiting. The name becomes the suffix of the
// test's name.
struct TFollowUpStop
{
    const char* name;
    // A plain function pointer, so the lambdas passed for it must not capture anything; they get
    // the manager and the state machine as arguments.
    void (*stop)(LoginManager& lm, LoginStateMachine& sm);
};

class FollowUpsStopped : public LoginManagerTest, public ::testing::WithParamInterface<TFollowUpStop> {};

TEST_P(FollowUpsStopped, NoServerLoginStartsAfterTheLoginEnded)
{
    ASSERT_EQ(1, lm->Login(&record));
    Msg(MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&reply));
    // The platform API step runs; the end comes before the IM's.
    ASSERT_TRUE(DispatchOneByOneUntil([&] { return IndexOf("GetPlatformToken") != std::string::npos; }));
    // Proves that the stop falls between the first and the second step. Had the IM login already
    // run, the checks after the stop would say nothing about dropped steps.
    ASSERT_EQ(std::string::npos, IndexOf("LoginIm"));
    GetParam().stop(*lm, *sm);
    // Gives the step message still in the queue time to arrive; it must not start any login.
    PumpFor(200);
    EXPECT_FALSE(lm->HasFollowUps());
    EXPECT_EQ(std::string::npos, IndexOf("LoginIm"));
    EXPECT_EQ(std::string::npos, IndexOf("LoginNms"));
    EXPECT_EQ(std::string::npos, IndexOf("RegisterGk"));
    EXPECT_EQ(std::string::npos, IndexOf("LoginDcs"));
    EXPECT_EQ(0, CountSeen(MTC_UI_VALID_ACCOUNT_ACK));
    EXPECT_EQ("ImUnLogin", St(emServerIm));
}

// The login ends once through the manager and twice through events at the state machine, since the
// waiting steps must be dropped whichever side ends it.
INSTANTIATE_TEST_SUITE_P(Ends, FollowUpsStopped, ::testing::Values(
    TFollowUpStop{"Cancel", [](LoginManager& l, LoginStateMachine&) { EXPECT_EQ(1, l.CancelLogin()); }},
    TFollowUpStop{"LogOut", [](LoginManager&, LoginStateMachine& s) { s.SetEvent(Event_LogOut); }},
    TFollowUpStop{"AccessServerLost", [](LoginManager&, LoginStateMachine& s) { s.SetEvent(Event_Login_Aps_Failed); }}),
    [](const ::testing::TestParamInfo<TFollowUpStop>& i) { return std::string(i.param.name); });

TEST_F(LoginManagerTest, ANewLoginDropsTheStepsOfTheOneBefore)
{
    ASSERT_EQ(1, lm->Login(&record));
    Msg(MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&reply));
    // The cancel comes while the first login's steps still wait, and nothing is pumped before the
    // second login, so a step message of the first is still queued when the second begins.
    ASSERT_EQ(1, lm->CancelLogin());
    ASSERT_EQ(1, lm->Login(&record));
    // Cleared after the second Login, so the checks below count only what the pumped messages
    // start.
    svc.calls.clear();
    // The first login's posted step finds the second one still at the access server.
    PumpFor(200);
    EXPECT_EQ(std::string::npos, IndexOf("GetPlatformToken"));
    Validate();
    AnswerAll();
    EXPECT_EQ("ImLoginSuccess", St(emServerIm));
    // One IM login for the second attempt; a step surviving from the first would make it two.
    EXPECT_EQ(1, svc.CountPrefix("LoginIm"));
    EXPECT_EQ(1, CountSeen(MTC_UI_VALID_ACCOUNT_ACK));
}

TEST_F(LoginManagerTest, PasswordNeverReachesTheLog)
{
    FullLogin();
    sm->SetEvent(Event_LogOut);
    for (const std::wstring& line : g_log)
        EXPECT_EQ(std::wstring::npos, line.find(L"Secret-1")) << line;
    // An empty log would let the loop above pass without having looked at a single line.
    EXPECT_FALSE(g_log.empty());
}

// A refusal code, the fake's answer on whether the main window has taken over, and whether the
// user is to be told.
struct TRefusal
{
    unsigned code;
    int mainUiSwitched;
    bool told;
};

class AccountRefusal : public LoginManagerTest, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(AccountRefusal, EndsTheLoginAndTellsTheUserUnlessTheMainWindowTookOver)
{
    svc.mainUiSwitched = GetParam().mainUiSwitched;
    ASSERT_EQ(1, lm->Login(&record));
    TZqvApsError err = Error(GetParam().code);
    // The account is passed along with the refusal as well, which shows that its presence alone
    // does not turn these codes into a success.
    Msg(MTC_UI_VALID_ACCOUNT_NACK, reinterpret_cast<WPARAM>(&err), reinterpret_cast<LPARAM>(&reply));
    EXPECT_FALSE(lm->GetWatchdog().IsRunning());
    EXPECT_EQ(GetParam().told ? 1 : 0, CountSeen(MTC_UI_VALID_ACCOUNT_NACK));
    EXPECT_EQ(GetParam().told ? 1 : 0, CountSeen(MTC_UI_LOGIN_APS_FAILED));
    // Once the main window has taken over, the refusal stops the watchdog but leaves the access
    // server's state at logging in and sends no notices.
    EXPECT_EQ(GetParam().told ? "ApsUnLogin" : "ApsLogining", St(emServerAps));
    EXPECT_FALSE(svc.Called("LoginIm alice 10.0.0.3"));
    // The password is wiped where the refusal ended the login; the other case makes no claim about
    // it.
    if (GetParam().told)
        EXPECT_TRUE(AllZero(lm->GetLoginRecord().achPwd, sizeof(lm->GetLoginRecord().achPwd)));
}

INSTANTIATE_TEST_SUITE_P(Codes, AccountRefusal,
                         ::testing::Values(TRefusal{ZQVMT_APS_ERR_BAD_PASSWORD, 0, true},
                                           TRefusal{ZQVMT_APS_ERR_UNKNOWN_ACCOUNT, 0, true},
                                           TRefusal{ZQVMT_APS_ERR_BAD_PASSWORD, 1, false}));

TEST_F(LoginManagerTest, BackupSystemAnswerKeepsTheLoginAndStopsTheWatchdog)
{
    // With 15 ms the third tick, from which the watchdog gives up, falls at about 45 ms, so the
    // 200 ms pumped below would show a watchdog left running.
    lm->SetApsWatchdogPeriods(15, 15);
    ASSERT_EQ(1, lm->Login(&record));
    TZqvApsError err = Error(ZQVMT_APS_ERR_BACKUP_SYSTEM);
    Msg(MTC_UI_VALID_ACCOUNT_NACK, reinterpret_cast<WPARAM>(&err), reinterpret_cast<LPARAM>(&reply));
    EXPECT_EQ("ApsLoginSuccess", St(emServerAps));
    EXPECT_FALSE(lm->GetWatchdog().IsRunning());
    PumpFor(200);
    EXPECT_EQ("ApsLoginSuccess", St(emServerAps)) << "the watchdog tore down a login that worked";
    EXPECT_EQ(0, CountSeen(MTC_UI_QUERY_DOMAIN_ERROR));
    EXPECT_EQ(0, CountSeen(MTC_UI_LOGIN_APS_FAILED));
    // The access server counts as logged in, yet neither the notice of a valid account nor the
    // login to the IM server follows from this answer.
    EXPECT_EQ(0, CountSeen(MTC_UI_VALID_ACCOUNT_ACK));
    EXPECT_EQ(0, svc.CountPrefix("LoginIm"));
}

TEST_F(LoginManagerTest, BackupSystemCodeWithoutTheAccountIsARefusal)
{
    ASSERT_EQ(1, lm->Login(&record));
    TZqvApsError err = Error(ZQVMT_APS_ERR_BACKUP_SYSTEM);
    // The same code as in the test before, but without an account in the LPARAM: both are needed
    // for the login to be kept.
    Msg(MTC_UI_VALID_ACCOUNT_NACK, reinterpret_cast<WPARAM>(&err), 0);
    EXPECT_EQ("ApsUnLogin", St(emServerAps));
    EXPECT_EQ(1, CountSeen(MTC_UI_VALID_ACCOUNT_NACK));
    EXPECT_EQ(1, CountSeen(MTC_UI_LOGIN_APS_FAILED));
}

TEST_F(LoginManagerTest, GkAddressChangeAnswerDropsOnlyTheGk)
{
    FullLogin();
    // Arrives after a complete login, where this code must not be taken for a refusal of the
    // account: only the GK is unregistered, and the IM link stays.
    TZqvApsError err = Error(ZQVMT_APS_ERR_GK_CHANGED);
    Msg(MTC_UI_VALID_ACCOUNT_NACK, reinterpret_cast<WPARAM>(&err), 0);
    EXPECT_EQ("GKUnLogin", St(emServerGk));
    EXPECT_EQ("ImLoginSuccess", St(emServerIm));
    EXPECT_TRUE(svc.Called("UnRegisterGk"));
}

// The mode selects which of the two periods counts: the first argument of SetApsWatchdogPeriods is
// for a manual login, the second for an automatic one.
struct TWatchdogCase
{
    int autoLogin;
    unsigned periodMs;
};

class Watchdog : public LoginManagerTest, public ::testing::WithParamInterface<TWatchdogCase> {};

TEST_P(Watchdog, GivesUpOnceFromTheThirdTick)
{
    svc.autoLogin = GetParam().autoLogin;
    svc.autoAddrs = {"10.0.0.1"};
    // The period of the other mode is long: only the chosen one may fire.
    if (GetParam().autoLogin)
        lm->SetApsWatchdogPeriods(60000, GetParam().periodMs);
    else
        lm->SetApsWatchdogPeriods(GetParam().periodMs, 60000);
    DWORD dwStart = GetTickCount();
    ASSERT_EQ(1, lm->Login(&record));
    ASSERT_TRUE(PumpUntil([] { return CountSeen(MTC_UI_LOGIN_APS_FAILED) > 0; }, 5000));
    // The 16 ms allow for the coarse steps of GetTickCount. With a 20 ms period the third tick is
    // due at 60 ms, and a measured 44 ms or more is accepted.
    EXPECT_GE(GetTickCount() - dwStart + 16, 3 * GetParam().periodMs) << "fired before the third tick";
    EXPECT_GE(lm->GetWatchdog().GetTicks(), 3);
    // Six more periods pass, enough for two further rounds of three ticks, to show that the
    // failure is told once and not repeated.
    PumpFor(6 * GetParam().periodMs);
    EXPECT_EQ(1, CountSeen(MTC_UI_QUERY_DOMAIN_ERROR));
    EXPECT_EQ(1, CountSeen(MTC_UI_LOGIN_APS_FAILED));
    EXPECT_EQ("ApsUnLogin", St(emServerAps));
    EXPECT_FALSE(lm->GetWatchdog().IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Modes, Watchdog, ::testing::Values(TWatchdogCase{0, 20}, TWatchdogCase{1, 30}));

TEST_F(LoginManagerTest, ADomainWithoutDnsServerStopsTheLoginAtOnce)
{
    // The server is given by name and the user's DNS setting is not a valid address, so there is
    // no way to resolve it. Login then returns 0 and sends nothing to the access server.
    svc.serverAddr = "aps.velmora-test.com";
    svc.dnsType = 1;
    svc.dnsAddr = "not-an-address";
    EXPECT_EQ(0, lm->Login(&record));
    EXPECT_EQ(1, CountSeen(MTC_UI_QUERY_DOMAIN_IP_FAILED));
    EXPECT_EQ(0, svc.CountPrefix("LoginAps"));
    EXPECT_EQ("ApsUnLogin", St(emServerAps));
}

TEST_F(LoginManagerTest, LoginWhileLoggingInDoesNothing)
{
    ASSERT_EQ(1, lm->Login(&record));
    // The second call is refused with 0 while the first still waits for the access server, and no
    // second request goes out.
    EXPECT_EQ(0, lm->Login(&record));
    EXPECT_EQ(1, svc.CountPrefix("LoginAps"));
}

struct TAutoCase
{
    std::vector<std::string> addrs;
    int entries;   // -1: no list sent
};

class AutoLogin : public LoginManagerTest, public ::testing::WithParamInterface<TAutoCase> {};

TEST_P(AutoLogin, SendsTheUsableAddressesUpToTen)
{
    svc.autoLogin = 1;
    svc.autoAddrs = GetParam().addrs;
    ASSERT_EQ(1, lm->Login(&record));
    // With no usable address, Login still returns 1, but neither a list nor a login request
    // reaches the services.
    if (GetParam().entries < 0)
    {
        EXPECT_EQ(0, svc.CountPrefix("SetXapList"));
        EXPECT_EQ(0, svc.CountPrefix("LoginAps"));
        return;
    }
    EXPECT_EQ(GetParam().entries, svc.lastXap.byCount);
    // The exclusive or gives 0 only if the field is exactly 1, so any other non-zero value fails
    // too.
    EXPECT_EQ(0u, svc.lastXap.bAuto ^ 1u);
    // Each counted entry must hold an address: the skipped ones leave no gaps in the list.
    for (int i = 0; i < svc.lastXap.byCount; ++i)
        EXPECT_NE(0u, svc.lastXap.atEntry[i].dwIp);
    EXPECT_EQ(1, svc.CountPrefix("LoginAps"));
}

INSTANTIATE_TEST_SUITE_P(Lists, AutoLogin, ::testing::Values(
    TAutoCase{{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6", "10.0.0.7", "10.0.0.8",
               "10.0.0.9", "10.0.0.10", "10.0.0.11"}, 10},
    TAutoCase{{"", "", ""}, -1},
    TAutoCase{{"999.0.0.1", "10.0.0.1", "aps.velmora-test.com"}, 1}));

TEST_F(LoginManagerTest, LostImLinkIsLoggedInAgain)
{
    FullLogin();
    ClearSeen();
    // Counted before the loss, because the full login has already logged in to the NMS once.
    int nmsBefore = svc.CountPrefix("LoginNms");
    Msg(MTC_UI_IM_DISCONNECT_IND);
    EXPECT_EQ("ImRelogin", St(emServerIm));
    // The NMS login depends on the IM link: it is dropped with it and made again when the IM login
    // succeeds, as the count below shows.
    EXPECT_EQ("NMSUnLogin", St(emServerNms));
    ASSERT_EQ(1, CountSeen(MTC_UI_IM_DISCONNECT_IND));
    // 0 tells the window that an established link was lost and is being logged in again; a loss
    // during the login is told with 1.
    EXPECT_EQ(0u, Seen()[0].wParam);

    Msg(MTC_UI_LOGIN_IM_ACK);
    EXPECT_EQ("ImLoginSuccess", St(emServerIm));
    EXPECT_EQ(nmsBefore + 1, svc.CountPrefix("LoginNms"));
    ASSERT_EQ(1, CountSeen(MTC_UI_LOGIN_IM_ACK));
    EXPECT_EQ(0u, Seen().back().wParam) << "not a first login";
}

TEST_F(LoginManagerTest, ImLostWhileLoggingInDropsEveryServer)
{
    ASSERT_EQ(1, lm->Login(&record));
    Validate();
    // No IM acknowledgement has been sent, so the loss counts as a failed login: all servers are
    // dropped instead of the IM going to its re-login state.
    Msg(MTC_UI_IM_DISCONNECT_IND);
    EXPECT_EQ("ApsUnLogin", St(emServerAps));
    EXPECT_EQ("ImUnLogin", St(emServerIm));
    ASSERT_EQ(1, CountSeen(MTC_UI_IM_DISCONNECT_IND));
    for (const TSeen& s : Seen())
        if (s.uId == MTC_UI_IM_DISCONNECT_IND)
            EXPECT_EQ(1u, s.wParam);
}

TEST_F(LoginManagerTest, LogOutWipesThePasswordAndASecondLoginWorks)
{
    FullLogin();
    sm->SetEvent(Event_LogOut);
    EXPECT_TRUE(AllZero(lm->GetLoginRecord().achPwd, sizeof(lm->GetLoginRecord().achPwd)));
    EXPECT_TRUE(svc.Called("UnRegisterGk"));
    EXPECT_TRUE(svc.Called("LogoutNms"));
    EXPECT_TRUE(svc.Called("LogoutVrs"));
    EXPECT_EQ("ApsUnLogin", St(emServerAps));

    // Without this the first login's recorded call would satisfy the check for the second one.
    svc.calls.clear();
    TLoginUserInfo second = Record("alice", "Other-22");
    ASSERT_EQ(1, lm->Login(&second));
    EXPECT_TRUE(svc.Called("LoginAps alice"));
    EXPECT_EQ("Other-22", svc.lastPassword);
    Validate();
    AnswerAll();
    EXPECT_EQ("ImLoginSuccess", St(emServerIm));
    EXPECT_EQ("Other-22", svc.lastPassword) << "the platform API and VRS logins use the new password";
}

TEST_F(LoginManagerTest, CancelIsIgnoredOnceLoggedInAndSilencesLateAnswers)
{
    FullLogin();
    // Once the login is complete, a cancel returns 0 and changes nothing; ending it takes a
    // log-out.
    EXPECT_EQ(0, lm->CancelLogin());
    EXPECT_EQ("ApsLoginSuccess", St(emServerAps));

    sm->SetEvent(Event_LogOut);
    ASSERT_EQ(1, lm->Login(&record));
    EXPECT_EQ(1, lm->CancelLogin());
    EXPECT_EQ("ApsUnLogin", St(emServerAps));
    ClearSeen();
    // Plays an access server answer that arrives after the cancel. It must neither queue steps nor
    // reach a window nor move the state.
    Validate();
    EXPECT_EQ(0, CountSeen(MTC_UI_VALID_ACCOUNT_ACK));
    EXPECT_EQ("ApsUnLogin", St(emServerAps));
}

// The reason sent and the reason remembered are separate fields, because not every reason is
// stored.
struct TGkCase
{
    const char* name;
    bool fromRelogin;
    int reason;
    const char* state;
    int reasonAfter;
};

class GkFailure : public LoginManagerTest, public ::testing::WithParamInterface<TGkCase> {};

TEST_P(GkFailure, MovesTheGkAsTheReasonSays)
{
    ASSERT_EQ(1, lm->Login(&record));
    Validate();
    Msg(MTC_UI_LOGIN_IM_ACK);
    ASSERT_EQ("GKLogining", St(emServerGk));
    if (GetParam().fromRelogin)
    {
        // Reason 2 first brings the GK into its re-login state, so the reason under test meets a
        // GK that is already retrying.
        Msg(MTC_UI_GK_REGIST_IND, 0, 2);
        ASSERT_EQ("GKRelogin", St(emServerGk));
    }
    Msg(MTC_UI_GK_REGIST_IND, 0, GetParam().reason);
    EXPECT_EQ(GetParam().state, St(emServerGk));
    EXPECT_EQ(GetParam().reasonAfter, lm->GetLastGkReason());
}

// Reason 90 neither moves the GK nor is remembered, so the last reason stays 0. The other reasons
// end in the re-login state and are stored as sent.
INSTANTIATE_TEST_SUITE_P(Reasons, GkFailure, ::testing::Values(
    TGkCase{"Refused", false, 2, "GKRelogin", 2},
    TGkCase{"NoChange", false, 90, "GKLogining", 0},
    TGkCase{"UnreachableStopsRetries", true, 1, "GKRelogin", 1},
    TGkCase{"RetriesAgain", true, 3, "GKRelogin", 3}),
    [](const ::testing::TestParamInfo<TGkCase>& i) { return std::string(i.param.name); });

TEST_F(LoginManagerTest, GkReloginTimerRegistersAgain)
{
    ASSERT_EQ(1, lm->Login(&record));
    Validate();
    Msg(MTC_UI_GK_REGIST_IND, 0, 3);
    ASSERT_EQ("GKRelogin", St(emServerGk));
    int before = svc.CountPrefix("RegisterGk");
    // The timer's message is sent directly, so the test neither waits for the period nor depends
    // on it.
    Msg(LOGIN_TIMER_GK_RELOGIN);
    EXPECT_EQ(before + 1, svc.CountPrefix("RegisterGk"));

    // Reason 2 makes a registration only rewrite the terminal name.
    Msg(MTC_UI_GK_REGIST_IND, 0, 2);
    int names = svc.CountPrefix("SetTerminalName");
    Msg(LOGIN_TIMER_GK_RELOGIN);
    // The count stays where the first timer message left it: the second one took the renaming path
    // and did not register.
    EXPECT_EQ(before + 1, svc.CountPrefix("RegisterGk"));
    EXPECT_EQ(names, svc.CountPrefix("SetTerminalName"));
    EXPECT_EQ(1, svc.CountPrefix("RewriteStoredTerminalName"));
    Msg(MTC_UI_GK_REGIST_IND, 1, 0);
    EXPECT_EQ("GKLoginSuccess", St(emServerGk));
}

TEST_F(LoginManagerTest, AddressChangeReRegistersTheGkWithoutBlocking)
{
    FullLogin();
    ClearSeen();
    // The notice of a coming change only drops the GK registration and tells the windows; the new
    // address arrives with the second message below.
    Msg(MTC_UI_IP_ADDR_CHANGE_NTF);
    EXPECT_EQ("GKUnLogin", St(emServerGk));
    EXPECT_EQ(1, CountSeen(MTC_UI_IM_IP_CHANGE_NTF));

    lm->SetGkAfterAddrChangeDelay(60);
    int before = svc.CountPrefix("RegisterGk");
    DWORD dwStart = GetTickCount();
    Msg(MTC_UI_IP_ADDR_CHANGE, TestAddr(10, 0, 0, 200));
    // The limit lies below the 60 ms delay set above, so a handler that slept through the delay
    // would fail here.
    EXPECT_LT(GetTickCount() - dwStart, 50u) << "the UI thread waited";
    EXPECT_TRUE(svc.Called("UpdateUsedIp 10.0.0.200"));
    // No registration yet: it is due after the delay and comes only through the pumping that
    // follows.
    EXPECT_EQ(before, svc.CountPrefix("RegisterGk"));
    ASSERT_TRUE(PumpUntil([&] { return svc.CountPrefix("RegisterGk") > before; }, 3000));
    EXPECT_EQ("GKLogining", St(emServerGk));
    EXPECT_EQ((std::vector<UINT>{MTC_UI_IP_ADDR_CHANGE_NTF}), SeenIds(4));
}

TEST_F(LoginManagerTest, PortraitHostsAreResolvedOnlyWhenNamedByDomain)
{
    // A DNS server is available, so an empty slot below means that no lookup was wanted, not that
    // none was possible.
    svc.adapterDns = "10.0.0.53";
    Msg(MTC_UI_QUERY_PORTAIT_DOMAIN, reinterpret_cast<WPARAM>("10.0.0.9"));
    EXPECT_EQ("", lm->GetDomain(LoginManager::SlotPortrait));
    Msg(MTC_UI_QUERY_PORTAIT_DOMAIN, reinterpret_cast<WPARAM>("127.0.0.1"));
    EXPECT_EQ("", lm->GetDomain(LoginManager::SlotPortrait));

    const char* longHost = "portrait-server-with-a-very-long-name.velmora-test.com";
    Msg(MTC_UI_QUERY_PORTAIT_DOMAIN, reinterpret_cast<WPARAM>(longHost));
    // The slot keeps the first 31 characters, here "portrait-server-with-a-very-lon".
    EXPECT_EQ(std::string(longHost, 31), lm->GetDomain(LoginManager::SlotPortrait));
}

TEST_F(LoginManagerTest, GkFailReasonTexts)
{
    EXPECT_EQ(L"Server is unreachable.", LoginManager::GetGKFailReasonText(1));
    EXPECT_EQ(L"Alias is reduplicative.", LoginManager::GetGKFailReasonText(3));
    // A code without a text gives an empty string.
    EXPECT_EQ(L"", LoginManager::GetGKFailReasonText(100));
    EXPECT_EQ(L"Conference server is connecting", LoginManager::GetGKFailReasonText(77));
}

TEST_F(LoginManagerTest, UpgradeServerUnreachableTellsTheUpdateWindowWhy)
{
    svc.susAddr = "sus.velmora-test.com";
    lm->LoginSUS();
    ASSERT_EQ(1, CountSeen(MTC_UI_SUS_UNREACHABLE));
    EXPECT_EQ(2u, Seen().back().wParam) << "no DNS server";

    // A numeric address needs no lookup, so the check goes out at once even though there is still
    // no DNS server.
    svc.susAddr = "10.0.0.8";
    lm->LoginSUS();
    EXPECT_TRUE(svc.Called("CheckUpgrade 10.0.0.8"));
}

TEST_F(LoginManagerTest, OlderPlatformRegistersTheFirstSixteenCharactersOfTheAccount)
{
    mods.platform = 1;
    // Twenty characters, of which sixteen are kept: the account ends at "p", both in the
    // registration and in the stored record.
    TLoginUserInfo v4 = Record("abcdefghijklmnopqrst", "Secret-1");
    ASSERT_EQ(1, lm->LoginV4(&v4));
    EXPECT_EQ("PV4Logining", St(emServerPv4));
    EXPECT_EQ("GKLogining", St(emServerGk));
    EXPECT_TRUE(svc.Called("RegisterGk 10.0.0.4 abcdefghijklmnop")) << "registration with the cut account";
    EXPECT_EQ(std::string("abcdefghijklmnop"), lm->GetLoginRecord().achNum);

    // On the older platform the GK registration is the login itself, so this one answer completes
    // both states.
    Msg(MTC_UI_GK_REGIST_IND, 1, 0);
    EXPECT_EQ("PV4LoginSuccess", St(emServerPv4));
    EXPECT_EQ("GKLoginSuccess", St(emServerGk));
    EXPECT_EQ((std::vector<UINT>{MTC_UI_START_LOGIN_PV4, MTC_UI_START_LOGIN_PV4, MTC_UI_LOGIN_PV4_SUCCESS,
                                 MTC_UI_CHANGE_V4_ALIAS}),
              SeenIds(1));
    EXPECT_EQ(0, lm->CancelLogin()) << "a finished login on the older platform is not cancelled";
}

TEST_F(LoginManagerTest, ImLossAfterACancelTellsOfAFailedImLogin)
{
    ASSERT_EQ(1, lm->Login(&record));
    Validate();
    // Raised at the state machine directly, without going through CancelLogin. The IM loss that
    // follows is then told as a failed IM login and not as a lost link.
    sm->SetEvent(Event_Cancel_Login);
    ClearSeen();
    Msg(MTC_UI_IM_DISCONNECT_IND);
    EXPECT_EQ((std::vector<UINT>{MTC_UI_LOGIN_IM_NACK}), SeenIds());
}

TEST_F(LoginManagerTest, RateNoticesAreForwardedToTheConferenceWindow)
{
    Msg(MTC_UI_BANDWIDTH_NTF, 11, 22);
    Msg(MTC_UI_UP_DOWN_RATE, 33, 44);
    // Two messages make three notices: the bandwidth goes to kind 4, the rates to kind 4 and then
    // to kind 9, with both parameters passed on unchanged.
    ASSERT_EQ(3u, Seen().size());
    EXPECT_EQ(4, Seen()[0].nKind);
    EXPECT_EQ(4, Seen()[1].nKind);
    EXPECT_EQ(9, Seen()[2].nKind) << "the up and down rates reach the diagnosis window too";
    EXPECT_EQ(11u, Seen()[0].wParam);
    EXPECT_EQ(44, Seen()[1].lParam);
    EXPECT_EQ(33u, Seen()[2].wParam);
}

// The callback is a plain function pointer without a context, so the count is global and is reset
// by the test that uses it.
int g_nRatesHeard = 0;
void CountRates(uint32_t dwId, uint32_t, uint32_t)
{
    // Other notices may reach the callback as well; they are left out so that the count speaks
    // only for the rates.
    if (dwId == MTC_UI_UP_DOWN_RATE)
        ++g_nRatesHeard;
}

TEST_F(LoginManagerTest, TheCallbackHearsTheRatesOnceThoughTwoWindowsDo)
{
    // Mode and callback are settings of the whole process and are put back before the results are
    // checked. No ASSERT may stand in between: its early return would leave the callback set for
    // later tests.
    const int nMode = CVeradeSettings::GetMode();
    const PFN_VerAdeMsgCallBack pfnBefore = CVeradeSettings::GetCallBack();
    CVeradeSettings::SetMode(1);
    CVeradeSettings::SetCallBack(&CountRates);
    g_nRatesHeard = 0;
    Msg(MTC_UI_UP_DOWN_RATE, 33, 44);
    CVeradeSettings::SetCallBack(pfnBefore);
    CVeradeSettings::SetMode(nMode);
    EXPECT_EQ(1, g_nRatesHeard);
    EXPECT_EQ(2u, Seen().size());
}

TEST_F(LoginManagerTest, OlderPlatformRefusalReturnsToTheLoginWindow)
{
    mods.platform = 1;
    TLoginUserInfo v4 = Record("carol", "Secret-1");
    ASSERT_EQ(1, lm->LoginV4(&v4));
    // On the older platform a refused GK registration ends the whole login, where on the newer one
    // the GK only goes to its re-login state.
    Msg(MTC_UI_GK_REGIST_IND, 0, 4);
    EXPECT_EQ("PV4UnLogin", St(emServerPv4));
    EXPECT_TRUE(svc.Called("SetCsuCfgFlag 0"));
    ASSERT_EQ(1, CountSeen(MTC_UI_LOGIN_PV4_FAILED));
    EXPECT_EQ(0u, Seen().back().wParam) << "not cancelled by the user";
    EXPECT_TRUE(AllZero(lm->GetLoginRecord().achPwd, sizeof(lm->GetLoginRecord().achPwd)));
}

TEST_F(LoginManagerTest, LostDcsLinkIsLoggedInAgainOnRequest)
{
    FullLogin();
    int before = svc.CountPrefix("LoginDcs");
    Msg(MTC_UI_DCS_DISCONNECT_IND);
    EXPECT_EQ("DCSRelogin", St(emServerDcs));
    // Nothing is pumped in this test, so the counted login comes from this request and not from
    // the re-login timer.
    Msg(MTC_UI_RELOGIN_DCS);
    EXPECT_EQ(before + 1, svc.CountPrefix("LoginDcs"));
    Msg(MTC_UI_LOGIN_DCS_SUCCESS);
    EXPECT_EQ("DCSLoginSuccess", St(emServerDcs));
    Msg(MTC_UI_RELOGIN_DCS);
    EXPECT_EQ(before + 1, svc.CountPrefix("LoginDcs")) << "already connected";
}

TEST_F(LoginManagerTest, AutoLoginAsksAgainForANameThatResolvedToNothing)
{
    // The answers are handed in by the test; nothing is pumped, so the
    // resolver's own late answers never reach the manager.
    svc.autoLogin = 1;
    svc.adapterDns = "10.0.0.53";
    svc.autoAddrs = {"aps.demo.velmora.com", "10.0.0.9"};
    ASSERT_EQ(1, lm->Login(&record));
    EXPECT_EQ("aps.demo.velmora.com", lm->GetDomain(LoginManager::SlotAps));
    // The second address is numeric and usable, but the login waits until the name before it has
    // been answered.
    EXPECT_EQ(0, svc.CountPrefix("LoginAps"));

    // Emptied by hand, so that a filled slot after the next answer proves a second query.
    lm->SetDomain(LoginManager::SlotAps, "");
    // An address of 0 means that the name resolved to nothing.
    Msg(MTC_UI_QUERY_ACCOUNT_SER_SUCCESS, 0);
    EXPECT_EQ("aps.demo.velmora.com", lm->GetDomain(LoginManager::SlotAps)) << "not asked again";
    EXPECT_EQ(0, svc.CountPrefix("LoginAps"));

    Msg(MTC_UI_QUERY_ACCOUNT_SER_SUCCESS, TestAddr(10, 0, 0, 8));
    ASSERT_EQ(1, svc.CountPrefix("LoginAps"));
    ASSERT_EQ(2, svc.lastXap.byCount);
    // The list keeps the configured order: the resolved name first, marked as not numeric, then
    // the numeric address.
    EXPECT_EQ(TestAddr(10, 0, 0, 8), svc.lastXap.atEntry[0].dwIp);
    EXPECT_EQ(0u, svc.lastXap.atEntry[0].bIsIp) << "a domain name";
    EXPECT_EQ(TestAddr(10, 0, 0, 9), svc.lastXap.atEntry[1].dwIp);
    EXPECT_EQ(1u, svc.lastXap.atEntry[1].bIsIp);
}

TEST_F(LoginManagerTest, NmsGetsTheHardwareRecordBeforeItsLoginAndARegisteredNmsReleasesTheWaitingSteps)
{
    ASSERT_EQ(1, lm->Login(&record));
    Validate();
    size_t hw = IndexOf("SetNmsClientHwInfo");
    ASSERT_NE(std::string::npos, hw);
    EXPECT_LT(hw, IndexOf("LoginNms 10.0.0.5"));
    const TZqvNmsClientHwInfo& info = svc.lastHwInfo;
    // Compared with what the same helpers report on the machine running the test, so no fixed
    // numbers are needed.
    EXPECT_EQ(static_cast<u32>(GetProcessorCount()), info.dwCpuCount);
    EXPECT_GE(info.dwCpuCount, 1u);
    EXPECT_EQ(static_cast<u32>(GetTotalPhysMemMB()), info.dwMemoryMB);
    EXPECT_EQ(GetCpuMHz(), info.dwCpuMHz);
    // A name too long for its field must still be terminated, so the last byte has to be zero.
    EXPECT_EQ('\0', info.achOsName[sizeof(info.achOsName) - 1]);
    EXPECT_EQ('\0', info.achCpuName[sizeof(info.achCpuName) - 1]);
    wchar_t szOs[200] = {};
    MultiByteToWideChar(CP_UTF8, 0, info.achOsName, -1, szOs, 200);
    // The name may have been cut to fit the field, so only as many characters as arrived are
    // compared with the full name.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GetOSFullName())).substr(0, wcslen(szOs)), szOs);

    // A refusal leaves the bandwidth detection and the report waiting.
    unsigned dwRefused = 0;
    Msg(MTC_UI_NMS_REG_NOTIFY, reinterpret_cast<WPARAM>(&dwRefused));
    EXPECT_EQ(0, svc.CountPrefix("SetBandwidthPending"));
    EXPECT_EQ(0, svc.CountPrefix("SetNmsReachable"));
    EXPECT_NE("NMSLoginSuccess", St(emServerNms));

    Msg(MTC_UI_NMS_REG_NOTIFY, reinterpret_cast<WPARAM>(&dwRefused));
    // Starts the NMS login again after the refusals, so that the positive answer below meets an
    // NMS that is logging in.
    lm->LoginNMS();
    unsigned dwRegistered = 1;
    Msg(MTC_UI_NMS_REG_NOTIFY, reinterpret_cast<WPARAM>(&dwRegistered));
    EXPECT_TRUE(svc.Called("SetBandwidthPending 1"));
    EXPECT_TRUE(svc.Called("SetNmsReachable 1"));
}

struct TDnsCase
{
    const char* name;
    int dnsType;
    const char* userDns;
    bool usedOk;
    const char* used1;
    const char* used2;
    const char* machine1;     // "" : the machine's list cannot be read
    int result;
    const char* sent;         // the DNS server handed to the SDK, "" for none
};

TEST_F(LoginManagerTest, DnsServerComesFromTheAdapterInUseThenFromTheMachine)
{
    // An automatic setting takes the first server of the adapter in use, then that of the
    // machine's list if the adapter is unreadable or has none. A server set by the user has no
    // such fallback: an invalid one fails although both other sources hold a good address.
    const TDnsCase cases[] = {
        {"adapter in use", 0, "", true, "10.1.0.53", "10.1.0.54", "10.0.0.53", 1, "10.1.0.53"},
        {"adapter unreadable", 0, "", false, "", "", "10.0.0.53", 1, "10.0.0.53"},
        {"adapter without servers", 0, "", true, "", "", "10.0.0.53", 1, "10.0.0.53"},
        {"nothing readable", 0, "", false, "", "", "", 0, ""},
        {"machine list without a valid first server", 0, "", false, "", "", "not-an-address", 0, ""},
        {"set by the user", 1, "10.9.9.9", true, "10.1.0.53", "", "10.0.0.53", 1, "10.9.9.9"},
        {"set by the user but invalid", 1, "10.9.9", true, "10.1.0.53", "", "10.0.0.53", 0, ""},
    };
    for (const TDnsCase& c : cases)
    {
        // All cases share one manager and one fake, so the record of the previous case must go
        // before the calls are counted.
        svc.calls.clear();
        g_log.clear();
        svc.dnsType = c.dnsType;
        svc.dnsAddr = c.userDns;
        svc.usedAdapterOk = c.usedOk;
        svc.usedAdapterDns = c.used1;
        svc.usedAdapterDns2 = c.used2;
        svc.adapterDns = c.machine1;
        EXPECT_EQ(c.result, lm->QueryDomainIP()) << c.name;
        EXPECT_EQ(c.sent[0] ? 1 : 0, svc.CountPrefix("SendUsedDnsServer")) << c.name;
        if (c.sent[0])
            EXPECT_TRUE(svc.Called(std::string("SendUsedDnsServer ") + c.sent)) << c.name;
    }
}

TEST_F(LoginManagerTest, DnsLogNamesBothServersOfTheAdapter)
{
    svc.usedAdapterOk = true;
    svc.usedAdapterDns = "10.1.0.53";
    svc.usedAdapterDns2 = "10.1.0.54";
    ASSERT_EQ(1, lm->QueryDomainIP());
    bool found = false;
    for (const std::wstring& line : g_log)
        found = found || (line.find(L"10.1.0.53") != std::wstring::npos && line.find(L"10.1.0.54") != std::wstring::npos);
    EXPECT_TRUE(found);
}

// Only a proxy together with a changed address asks for a restart of the stacks; either alone
// leads straight to the registration.
struct TProxyCase
{
    const char* name;
    int proxy;
    bool addrChanged;
    bool restarted;
    bool registered;
};

TEST_F(LoginManagerTest, OlderPlatformRestartsTheStacksBehindAProxyBeforeRegistering)
{
    const TProxyCase cases[] = {
        {"proxy, new address", 1, true, true, false},
        {"no proxy, new address", 0, true, false, true},
        {"proxy, same address", 1, false, false, true},
    };
    mods.platform = 1;
    for (const TProxyCase& c : cases)
    {
        svc.calls.clear();
        svc.h323Proxy = c.proxy;
        // The address counts as changed when the one in use differs from the fake's best one,
        // which the expected call shows to be 10.0.0.100.
        svc.usedIp = c.addrChanged ? TestAddr(10, 0, 0, 99) : svc.bestIp;
        TLoginUserInfo v4 = Record("dave", "Secret-1");
        ASSERT_EQ(1, lm->LoginV4(&v4)) << c.name;
        EXPECT_EQ(c.restarted ? 1 : 0, svc.CountPrefix("RestartConfStacks")) << c.name;
        // After a restart the registration is not made within the same call, so that case expects
        // none.
        EXPECT_EQ(c.registered ? 1 : 0, svc.CountPrefix("RegisterGk 10.0.0.4 dave")) << c.name;
        EXPECT_EQ(c.addrChanged, svc.Called("UpdateUsedIp 10.0.0.100")) << c.name;
        // Ends the login, so that the next case can start one on the same manager.
        ASSERT_EQ(1, lm->CancelLogin()) << c.name;
    }
}

TEST_F(LoginManagerTest, OlderPlatformResolvedGkBehindAProxyRestartsTheStacksAndRegisters)
{
    mods.platform = 1;
    // Without a stored GK address the server's name has to be resolved first, and the login waits
    // in the GK slot.
    svc.gk.dwIp = 0;
    svc.serverAddr = "gk.velmora-test.com";
    svc.adapterDns = "10.0.0.53";
    svc.h323Proxy = 1;
    svc.usedIp = TestAddr(10, 0, 0, 99);
    TLoginUserInfo v4 = Record("erin", "Secret-1");
    ASSERT_EQ(1, lm->LoginV4(&v4));
    EXPECT_EQ("gk.velmora-test.com", lm->GetDomain(LoginManager::SlotGk));
    EXPECT_EQ(0, svc.CountPrefix("RegisterGk"));

    Msg(MTC_UI_QUERY_GK_SUCCESS, TestAddr(10, 0, 0, 4));
    // Here the one answer leads to both the restart and the registration, unlike the login with a
    // known address, where the restart leaves the registration out.
    EXPECT_EQ(1, svc.CountPrefix("RestartConfStacks"));
    EXPECT_TRUE(svc.Called("RegisterGk 10.0.0.4 erin"));
}

TEST_F(LoginManagerTest, OlderPlatformResolvedGkWithoutARouteEndsTheLogin)
{
    mods.platform = 1;
    svc.gk.dwIp = 0;
    svc.serverAddr = "gk.velmora-test.com";
    svc.adapterDns = "10.0.0.53";
    TLoginUserInfo v4 = Record("erin", "Secret-1");
    ASSERT_EQ(1, lm->LoginV4(&v4));
    // The route is taken away only after LoginV4 was accepted, so the failure arises while the
    // resolver's answer is handled.
    svc.bestIp = 0;
    Msg(MTC_UI_QUERY_GK_SUCCESS, TestAddr(10, 0, 0, 4));
    EXPECT_EQ("PV4UnLogin", St(emServerPv4));
    EXPECT_TRUE(svc.Called("SetCsuCfgFlag 0"));
    EXPECT_EQ(1, CountSeen(MTC_UI_QUERY_DOMAIN_ERROR));
    EXPECT_EQ(0, svc.CountPrefix("RegisterGk"));
}

TEST_F(LoginManagerTest, OlderPlatformAddressChangeRestartsTheStacksBehindAProxy)
{
    mods.platform = 1;
    svc.h323Proxy = 1;
    TLoginUserInfo v4 = Record("dave", "Secret-1");
    ASSERT_EQ(1, lm->LoginV4(&v4));
    Msg(MTC_UI_GK_REGIST_IND, 1, 0);
    ASSERT_EQ("PV4LoginSuccess", St(emServerPv4));
    // Ten seconds lie beyond the end of the test, so the delayed GK registration cannot come into
    // it; only the restart inside the handler counts.
    lm->SetGkAfterAddrChangeDelay(10000);
    Msg(MTC_UI_IP_ADDR_CHANGE, TestAddr(10, 0, 0, 200));
    EXPECT_EQ(1, svc.CountPrefix("RestartConfStacks"));
}

TEST(DcsReloginTimerTicks, FirstThreeThenEveryThird)
{
    std::vector<long> posting;
    // Tick 0 posts nothing, ticks 1 to 3 each post, and after that only multiples of three do: 4
    // and 5 are skipped, 6 posts.
    for (long n = 0; n <= 12; ++n)
        if (CDcsReloginTimer::Posts(n))
            posting.push_back(n);
    EXPECT_EQ((std::vector<long>{1, 2, 3, 6, 9, 12}), posting);
}

TEST_F(LoginManagerTest, LostDcsLinkIsLoggedInAgainByTheTimerUntilItIsBack)
{
    lm->SetDcsReloginPeriod(30);
    FullLogin();
    EXPECT_FALSE(lm->GetDcsReloginTimer().IsRunning());
    int before = svc.CountPrefix("LoginDcs");
    Msg(MTC_UI_DCS_DISCONNECT_IND);
    ASSERT_EQ("DCSRelogin", St(emServerDcs));
    ASSERT_TRUE(lm->GetDcsReloginTimer().IsRunning());
    // Two logins beyond the count before the loss show that the timer repeats; no DCS answer is
    // sent in between, so the link stays lost.
    ASSERT_TRUE(PumpUntil([&] { return svc.CountPrefix("LoginDcs") >= before + 2; }, 3000));
    Msg(MTC_UI_LOGIN_DCS_SUCCESS);
    EXPECT_EQ("DCSLoginSuccess", St(emServerDcs));
    EXPECT_FALSE(lm->GetDcsReloginTimer().IsRunning());
    int after = svc.CountPrefix("LoginDcs");
    // Five periods of 30 ms, in which a timer still running would have posted again.
    PumpFor(150);
    EXPECT_EQ(after, svc.CountPrefix("LoginDcs")) << "no re-login once connected";
}

TEST_F(LoginManagerTest, DcsReloginTimerEndsWithTheLogin)
{
    lm->SetDcsReloginPeriod(30);
    FullLogin();
    Msg(MTC_UI_DCS_DISCONNECT_IND);
    ASSERT_TRUE(lm->GetDcsReloginTimer().IsRunning());
    sm->SetEvent(Event_LogOut);
    int before = svc.CountPrefix("LoginDcs");
    // The timer may end a little after the log-out, so the test waits for it. Until then none of
    // its ticks may start a login.
    ASSERT_TRUE(PumpUntil([&] { return !lm->GetDcsReloginTimer().IsRunning(); }, 3000));
    EXPECT_EQ(before, svc.CountPrefix("LoginDcs"));
}

TEST_F(LoginManagerTest, DcsReloginTimerIsOffWithoutAPeriod)
{
    lm->SetDcsReloginPeriod(0);
    FullLogin();
    Msg(MTC_UI_DCS_DISCONNECT_IND);
    // The link still goes to its re-login state; a period of 0 only turns off the automatic
    // attempts.
    ASSERT_EQ("DCSRelogin", St(emServerDcs));
    EXPECT_FALSE(lm->GetDcsReloginTimer().IsRunning());
}

TEST_F(LoginManagerTest, RefreshTakesTheChangedPasswordAndTheAliasWithoutLoggingEither)
{
    ASSERT_EQ(1, lm->Login(&record));
    // The fake holds no password yet, so both the password and the alias must survive a refresh
    // with empty values.
    lm->RefreshLoginRecord("");
    EXPECT_STREQ("Secret-1", lm->GetLoginRecord().achPwd) << "no password held: kept";
    EXPECT_STREQ("alice", lm->GetLoginRecord().achUserName) << "empty alias: kept";

    svc.apsPassword = "Changed-2";
    lm->RefreshLoginRecord("");
    EXPECT_STREQ("Changed-2", lm->GetLoginRecord().achPwd);
    EXPECT_STREQ("alice", lm->GetLoginRecord().achUserName);

    // Emptied again, so that this refresh changes the alias alone and must keep the password taken
    // before.
    svc.apsPassword.clear();
    lm->RefreshLoginRecord("1002");
    EXPECT_STREQ("Changed-2", lm->GetLoginRecord().achPwd);
    EXPECT_STREQ("1002", lm->GetLoginRecord().achUserName);

    svc.apsPassword = std::string(100, 'p');
    lm->RefreshLoginRecord(nullptr);
    // Of the hundred characters offered, the record keeps 64.
    EXPECT_EQ(std::string(64, 'p'), lm->GetLoginRecord().achPwd) << "cut to the record's field";
    for (const std::wstring& line : g_log)
        EXPECT_EQ(std::wstring::npos, line.find(L"Changed-2")) << line;
}

TEST_F(LoginManagerTest, SelfLabelTakesAliasAndNumberOnlyWithAnAlias)
{
    lm->UpdateSelfLabel("Alice Wang", "1001");
    EXPECT_TRUE(svc.Called("SetSelfLabel Alice Wang 1001"));
    // The empty and the null alias must each leave the label alone, so the count stays at the one
    // call made above.
    lm->UpdateSelfLabel("", "1002");
    lm->UpdateSelfLabel(nullptr, "1003");
    EXPECT_EQ(1, svc.CountPrefix("SetSelfLabel"));
}
