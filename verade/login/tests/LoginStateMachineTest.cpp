/*
 * Feeds numbered events to a login state machine and checks the resulting states, the calls made,
 * the log lines and the reported blocks. Two fakes stand behind the machine and write their calls
 * into one shared list, so the order across both can be compared. A parameterised table covers
 * single events, each after a prelude that brings the machine to a starting point; the separate
 * tests then follow the entry actions through longer sequences. The last two tests run the same
 * events through the real hub instead of the fakes.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "login/ILoginManager.h"
#include "login/ILoginModules.h"
#include "login/LoginLog.h"
#include "login/LoginStateMachine.h"

namespace {

// Both fakes write here, which is what lets a test check that a module call came before a login
// manager call. Tests clear it just before the event they look at.
std::vector<std::string> g_calls;   // login manager and module calls, in order
std::vector<std::wstring> g_log;

void CaptureLog(const wchar_t* line) { g_log.push_back(line); }

// Actions only leave their name in the list; no timer ever fires and no answer ever comes back, so
// a test feeds the follow-up events itself. Getters return the public fields and leave no trace in
// the list.
class FakeLoginManager : public ILoginManager
{
public:
    int pending = 0, autoLogin = 0, mediaStarted = 1, gkReason = 0;
    std::vector<TServerStateBlock> blocks;

    void LoginApsManual() override { g_calls.push_back("LoginApsManual"); }
    void LoginApsAuto() override { g_calls.push_back("LoginApsAuto"); }
    int StartApsLoginTimer() override { g_calls.push_back("StartApsLoginTimer"); return 1; }
    int StopApsLoginTimer() override { g_calls.push_back("StopApsLoginTimer"); return 1; }
    void NotifyLoginApsFailed() override { g_calls.push_back("NotifyLoginApsFailed"); }
    void NotifyStartLoginAps() override { g_calls.push_back("NotifyStartLoginAps"); }
    void GetPlatformAccountToken() override { g_calls.push_back("GetPlatformAccountToken"); }
    void LoginIM() override { g_calls.push_back("LoginIM"); }
    void CreateConfMultiChat() override { g_calls.push_back("CreateConfMultiChat"); }
    void LoginGK() override { g_calls.push_back("LoginGK"); }
    void LoginV4GK() override { g_calls.push_back("LoginV4GK"); }
    void UnRegGK() override { g_calls.push_back("UnRegGK"); }
    void StartGKReloginTimer() override { g_calls.push_back("StartGKReloginTimer"); }
    void KillGKReloginTimer() override { g_calls.push_back("KillGKReloginTimer"); }
    void LoginNMS() override { g_calls.push_back("LoginNMS"); }
    void UnRegNms() override { g_calls.push_back("UnRegNms"); }
    void LoginVrs() override { g_calls.push_back("LoginVrs"); }
    void UnRegVrs() override { g_calls.push_back("UnRegVrs"); }
    void LoginDcs() override { g_calls.push_back("LoginDcs"); }
    void LoginDcsConfSvr() override { g_calls.push_back("LoginDcsConfSvr"); }
    void SwitchToUnLoginWnd() override { g_calls.push_back("SwitchToUnLoginWnd"); }
    // Copies the whole 192-byte block at once, since only a pointer is handed over, and keeps
    // every report so that tests can count them.
    long NotifyServerState(const void* block) override
    {
        TServerStateBlock b;
        memcpy(&b, block, sizeof(b));
        blocks.push_back(b);
        return 0;
    }
    int GetPendingLogin() override { return pending; }
    // The states write this flag and the automatic-login flag, so tests both set them beforehand
    // and read them afterwards.
    void SetPendingLogin(int p) override { pending = p; }
    int GetAutoLogin() override { return autoLogin; }
    void SetAutoLogin(int a) override { autoLogin = a; }
    int IsMediaServiceStarted() override { return mediaStarted; }
    int GetLastGkReason() override { return gkReason; }
};

// The states compare the platform only with 1, so the default 2 selects the new platform.
// Authentication is on by default; without it GKRelogin could not be entered.
class FakeModules : public ILoginModules
{
public:
    int platform = 2, callbackMode = 0, gkRegAuth = 1, inMConf = 0;

    int GetLoginPlatform() override { return platform; }
    int IsCallbackMode() override { return callbackMode; }
    void ApplyCallCap() override { g_calls.push_back("ApplyCallCap"); }
    // The arguments go into the recorded text, as in "SetDriverTimer(12086,1000)", so a comparison
    // of the list checks the timer's id and period too.
    void SetDriverTimer(unsigned id, unsigned ms) override
    {
        g_calls.push_back("SetDriverTimer(" + std::to_string(id) + "," + std::to_string(ms) + ")");
    }
    void KeepAliveAps() override { g_calls.push_back("KeepAliveAps"); }
    void UnRegIm() override { g_calls.push_back("UnRegIm"); }
    void ResetContact() override { g_calls.push_back("ResetContact"); }
    void ResetChat() override { g_calls.push_back("ResetChat"); }
    void ResetArchLoadState() override { g_calls.push_back("ResetArchLoadState"); }
    void ClearPortraitCache() override { g_calls.push_back("ClearPortraitCache"); }
    void UnRegAps() override { g_calls.push_back("UnRegAps"); }
    int IsGKRegAuth() override { return gkRegAuth; }
    int IsInMConf() override { return inMConf; }
    void LogoutDcsReq() override { g_calls.push_back("LogoutDcsReq"); }
    void ResetDcsState() override { g_calls.push_back("ResetDcsState"); }
    void StartCrashLogReport() override { g_calls.push_back("StartCrashLogReport"); }
    void WriteChatLog(const wchar_t*) override { g_calls.push_back("WriteChatLog"); }
};

const EmServerKind kAllKinds[] = {emServerAps, emServerIm, emServerApi, emServerPv4, emServerGk,
                                  emServerNms, emServerVrs, emServerDcs, emServerDcsConfSvr};
// Indexed by the kind's own value when a check fails, so the order has to follow the values of
// EmServerKind.
const char* const kKindNames[] = {"Aps", "Im", "API", "PV4", "GK", "NMS", "Vrs", "Dcs", "DcsConfSvr"};

// Event sequences that bring the machine to a starting point.
const std::vector<int> kInit = {1};
// Event 2 leaves DcsConfSvr in its Init state. Sequences that log this kind in therefore feed 39
// first, which moves it to UnLogin, the only state from which 40 is accepted.
const std::vector<int> kReady = {1, 2};
const std::vector<int> kApsLogining = {1, 2, 3};
const std::vector<int> kImLogining = {1, 2, 3, 5, 8, 13};
// Every kind logged in on the new platform.
const std::vector<int> kLoggedIn = {1, 2, 3, 5, 8, 9, 13, 14, 25, 26, 20, 22, 29, 31, 35, 36, 39, 40, 41};
// There is no 20 in this list: the entry action of PV4Logining raises it inside event 17, so GK is
// already in GKLogining when 22 arrives.
const std::vector<int> kV4LoggedIn = {1, 2, 17, 18, 22};

class LoginStateMachineTest : public ::testing::Test
{
protected:
    FakeLoginManager lm;
    FakeModules mods;
    // Declared after the two fakes because it is built with their addresses; members are destroyed
    // in reverse order, so it also goes before them. No event is fed here, so each test starts
    // with kinds that have no state yet.
    LoginStateMachine sm{&lm, &mods};
    LoginLogSink old = nullptr;

    void SetUp() override
    {
        g_calls.clear();
        g_log.clear();
        // The sink is global to the process. The old one is kept and put back in TearDown, so that
        // later tests do not write into this list.
        old = SetLoginLogSink(CaptureLog);
    }
    void TearDown() override { SetLoginLogSink(old); }

    // The results are not looked at: a refused event in a sequence does not stop the ones after
    // it.
    void Run(const std::vector<int>& events)
    {
        for (int e : events)
            sm.SetEvent(e);
    }
    // Copies the names into strings, so the picture taken before an event stays as it was while
    // the machine moves on.
    std::map<int, std::string> Snapshot() const
    {
        std::map<int, std::string> s;
        for (EmServerKind k : kAllKinds)
            s[k] = sm.GetCurStateName(k);
        return s;
    }
    // Compares the whole line, so the wording, the state names and the "[error]" mark all have to
    // match.
    bool Logged(const std::wstring& line) const
    {
        for (const std::wstring& l : g_log)
            if (l == line)
                return true;
        return false;
    }
};

struct TransitionCase
{
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    std::vector<int> prelude;
    int platform;
    int gkRegAuth;
    int event;
    // The value SetEvent returns, which is not the same as "something changed": a second event 1
    // returns 1 with no change, while a repeated event 36 returns 0.
    int result;
    // Kinds that change, with their new state; every other kind must stay.
    std::map<int, std::string> changes;
};

class TransitionTable : public LoginStateMachineTest, public ::testing::WithParamInterface<TransitionCase> {};

// Each case checks all nine kinds, so a change that spreads too far fails as surely as a missing
// one.
TEST_P(TransitionTable, MovesOnlyTheKindsOfTheEventsRow)
{
    const TransitionCase& c = GetParam();
    mods.platform = c.platform;
    Run(c.prelude);
    // Set only after the prelude, so the prelude runs with authentication on and only the event
    // under test meets the case's value. The platform, in contrast, has to be right from the
    // start.
    mods.gkRegAuth = c.gkRegAuth;
    std::map<int, std::string> before = Snapshot();
    std::map<int, const State*> prevBefore;
    for (EmServerKind k : kAllKinds)
        prevBefore[k] = sm.GetPrevState(k);

    EXPECT_EQ(sm.SetEvent(c.event), c.result);

    for (EmServerKind k : kAllKinds) {
        auto it = c.changes.find(k);
        std::string expect = it == c.changes.end() ? before[k] : it->second;
        EXPECT_EQ(sm.GetCurStateName(k), expect) << kKindNames[k];
        // A kind that stays must keep its previous state as well. A kind that moves must do so in
        // a single step: its previous state has to be the one it had before the event. For the
        // very first event that is the empty name.
        if (it == c.changes.end()) {
            EXPECT_EQ(sm.GetPrevState(k), prevBefore[k]) << kKindNames[k] << ": previous state touched";
        } else {
            EXPECT_EQ(sm.GetStateName(sm.GetPrevState(k)), CUIString(before[k].c_str()))
                << kKindNames[k] << ": previous state not kept";
        }
    }
}

// These are the reported names, whose spelling differs from the class names in places, such as
// "VRSInit" for VrsInit and "DCSConfSvrInit" for DcsConfSvrInit.
const std::map<int, std::string> kAllInit = {
    {emServerAps, "ApsInit"}, {emServerIm, "ImInit"}, {emServerApi, "APIInit"},
    {emServerPv4, "PV4Init"}, {emServerGk, "GKInit"}, {emServerNms, "NMSInit"},
    {emServerVrs, "VRSInit"}, {emServerDcs, "DCSInit"}, {emServerDcsConfSvr, "DCSConfSvrInit"}};
// PV4 and DcsConfSvr are left out on purpose: neither an access server failure nor a log-out on
// the new platform may move them.
const std::map<int, std::string> kNewPlatformUnLogin = {
    {emServerAps, "ApsUnLogin"}, {emServerIm, "ImUnLogin"}, {emServerApi, "APIUnlogin"},
    {emServerGk, "GKUnLogin"}, {emServerNms, "NMSUnLogin"}, {emServerVrs, "VRSUnlogin"},
    {emServerDcs, "DCSUnlogin"}};

// Rows with more kinds than their event names show nested events or spreading. In LoginPV4, event
// 17 moves PV4 from PV4UnLogin to PV4Logining, whose action raises 20, which moves GK from
// GKUnLogin to GKLogining. A failed or cancelled PV4 login raises 21 in the same way and takes GK
// back to GKUnLogin.
INSTANTIATE_TEST_SUITE_P(Events, TransitionTable, ::testing::Values(
    TransitionCase{"BeginInit", {}, 2, 1, 1, 1, kAllInit},
    TransitionCase{"BeginInitTwice", kInit, 2, 1, 1, 1, {}},
    TransitionCase{"BeginInitAfterFinish", kReady, 2, 1, 1, 1, {}},
    TransitionCase{"FinishInitLeavesDcsConfSvr", kInit, 2, 1, 2, 1,
                   {{emServerAps, "ApsUnLogin"}, {emServerIm, "ImUnLogin"}, {emServerApi, "APIUnlogin"},
                    {emServerPv4, "PV4UnLogin"}, {emServerGk, "GKUnLogin"}, {emServerNms, "NMSUnLogin"},
                    {emServerVrs, "VRSUnlogin"}, {emServerDcs, "DCSUnlogin"}}},
    TransitionCase{"LoginApsDuringInitRefused", kInit, 2, 1, 3, 0, {}},
    TransitionCase{"LoginAps", kReady, 2, 1, 3, 1, {{emServerAps, "ApsLogining"}}},
    TransitionCase{"LoginApsTwiceRefused", kApsLogining, 2, 1, 3, 0, {}},
    TransitionCase{"CancelNewPlatform", kImLogining, 2, 1, 4, 1,
                   {{emServerAps, "ApsUnLogin"}, {emServerIm, "ImUnLogin"}, {emServerApi, "APIUnlogin"}}},
    TransitionCase{"CancelOlderPlatformOnlyPV4", {1, 2, 17}, 1, 1, 4, 1,
                   {{emServerPv4, "PV4UnLogin"}, {emServerGk, "GKUnLogin"}}},
    TransitionCase{"ApsSuccess", kApsLogining, 2, 1, 5, 1, {{emServerAps, "ApsLoginSuccess"}}},
    TransitionCase{"ApsSuccessWithoutLoginRefused", kReady, 2, 1, 5, 0, {}},
    TransitionCase{"StandbySwitchKeepsAlive", kLoggedIn, 2, 1, 6, 1,
                   {{emServerAps, "ApsKeepAlive"}, {emServerIm, "ImKeepAlive"}, {emServerApi, "APIKeepAlive"},
                    {emServerGk, "GKKeepAlive"}, {emServerNms, "NMSKeepAlive"}, {emServerVrs, "VRSKeepAlive"},
                    {emServerDcs, "DCSKeepAlive"}, {emServerDcsConfSvr, "DCSConfSvrKeepAlive"}}},
    TransitionCase{"StandbyThenApsSuccess", {1, 2, 3, 5, 6}, 2, 1, 5, 1, {{emServerAps, "ApsLoginSuccess"}}},
    TransitionCase{"ApsFailedSpreads", kLoggedIn, 2, 1, 7, 1, kNewPlatformUnLogin},
    TransitionCase{"ApsFailedWhenUnLogin", kReady, 2, 1, 7, 0, {}},
    TransitionCase{"LoginApiNeedsAps", kReady, 2, 1, 8, 0, {}},
    TransitionCase{"ApiSuccess", {1, 2, 3, 5, 8}, 2, 1, 9, 1, {{emServerApi, "APILoginSuccess"}}},
    TransitionCase{"ApiKeepAliveAnswer", kLoggedIn, 2, 1, 10, 1, {}},
    TransitionCase{"ApiFailed", kLoggedIn, 2, 1, 11, 1, {{emServerApi, "APIRelogin"}}},
    TransitionCase{"ApiBackFromRelogin", {1, 2, 3, 5, 8, 9, 11}, 2, 1, 9, 1, {{emServerApi, "APILoginSuccess"}}},
    TransitionCase{"ImConnectFailedFirstLogin", {1, 2, 3, 5, 8, 13, 35, 39, 40}, 2, 1, 12, 1,
                   {{emServerAps, "ApsUnLogin"}, {emServerIm, "ImUnLogin"}, {emServerApi, "APIUnlogin"},
                    {emServerDcsConfSvr, "DCSConfSvrUnlogin"}}},
    TransitionCase{"ImConnectFailedAfterLogin", kLoggedIn, 2, 1, 12, 1,
                   {{emServerIm, "ImRelogin"}, {emServerNms, "NMSUnLogin"}}},
    TransitionCase{"ImConnectFailedWhileUnLogin", kReady, 2, 1, 12, 1, {}},
    TransitionCase{"ImLoginNeedsAps", kReady, 2, 1, 13, 0, {}},
    TransitionCase{"ImSuccess", kImLogining, 2, 1, 14, 1, {{emServerIm, "ImLoginSuccess"}}},
    TransitionCase{"ImKeepAliveAnswer", kLoggedIn, 2, 1, 15, 1, {}},
    TransitionCase{"ImFailedFirstLogin", {1, 2, 3, 5, 8, 13, 35, 39}, 2, 1, 16, 1,
                   {{emServerAps, "ApsUnLogin"}, {emServerIm, "ImUnLogin"}, {emServerApi, "APIUnlogin"},
                    {emServerDcs, "DCSUnlogin"}}},
    TransitionCase{"ImFailedAfterLogin", kLoggedIn, 2, 1, 16, 1, {{emServerIm, "ImRelogin"}}},
    TransitionCase{"LoginPV4", kReady, 1, 1, 17, 1, {{emServerPv4, "PV4Logining"}, {emServerGk, "GKLogining"}}},
    TransitionCase{"PV4Success", {1, 2, 17}, 1, 1, 18, 1, {{emServerPv4, "PV4LoginSuccess"}}},
    TransitionCase{"PV4Failed", {1, 2, 17}, 1, 1, 19, 1, {{emServerPv4, "PV4UnLogin"}, {emServerGk, "GKUnLogin"}}},
    TransitionCase{"LoginGK", kReady, 2, 1, 20, 1, {{emServerGk, "GKLogining"}}},
    TransitionCase{"UnLoginGK", kLoggedIn, 2, 1, 21, 1, {{emServerGk, "GKUnLogin"}}},
    TransitionCase{"GKSuccess", {1, 2, 20}, 2, 1, 22, 1, {{emServerGk, "GKLoginSuccess"}}},
    TransitionCase{"GKKeepAliveAnswer", kLoggedIn, 2, 1, 23, 1, {}},
    TransitionCase{"GKFailed", kLoggedIn, 2, 1, 24, 1, {{emServerGk, "GKRelogin"}}},
    TransitionCase{"GKFailedWithoutAuthRefused", kLoggedIn, 2, 0, 24, 0, {}},
    TransitionCase{"LoginNMS", kReady, 2, 1, 25, 1, {{emServerNms, "NMSLogining"}}},
    TransitionCase{"NMSSuccess", {1, 2, 25}, 2, 1, 26, 1, {{emServerNms, "NMSLoginSuccess"}}},
    TransitionCase{"NMSFailed", kLoggedIn, 2, 1, 28, 1, {{emServerNms, "NMSRelogin"}}},
    TransitionCase{"NMSFailedTwiceRefused", {1, 2, 25, 28}, 2, 1, 28, 0, {}},
    TransitionCase{"LoginVRS", kReady, 2, 1, 29, 1, {{emServerVrs, "VRSLogining"}}},
    TransitionCase{"UnLoginVRS", kLoggedIn, 2, 1, 30, 1, {{emServerVrs, "VRSUnlogin"}}},
    TransitionCase{"VRSSuccess", {1, 2, 29}, 2, 1, 31, 1, {{emServerVrs, "VRSLoginSuccess"}}},
    TransitionCase{"VRSFailed", kLoggedIn, 2, 1, 33, 1, {{emServerVrs, "VRSRelogin"}}},
    TransitionCase{"DcsConnectFailed", kLoggedIn, 2, 1, 34, 1, {{emServerDcs, "DCSRelogin"}}},
    TransitionCase{"LoginDcsNeedsAps", kReady, 2, 1, 35, 0, {}},
    TransitionCase{"DcsSuccess", {1, 2, 3, 5, 35}, 2, 1, 36, 1, {{emServerDcs, "DCSLoginSuccess"}}},
    TransitionCase{"DcsFailed", {1, 2, 3, 5, 35}, 2, 1, 38, 1, {{emServerDcs, "DCSRelogin"}}},
    TransitionCase{"DcsConfSvrConnectFailed", kInit, 2, 1, 39, 1, {{emServerDcsConfSvr, "DCSConfSvrUnlogin"}}},
    TransitionCase{"LoginDcsConfSvrFromInitRefused", {1, 2, 3, 5}, 2, 1, 40, 0, {}},
    TransitionCase{"DcsConfSvrSuccess", {1, 2, 3, 5, 39, 40}, 2, 1, 41, 1,
                   {{emServerDcsConfSvr, "DCSConfSvrLoginSuccess"}}},
    TransitionCase{"DcsConfSvrFailed", kLoggedIn, 2, 1, 43, 1, {{emServerDcsConfSvr, "DCSConfSvrUnlogin"}}},
    TransitionCase{"LogOutNewPlatform", kLoggedIn, 2, 1, 44, 1, kNewPlatformUnLogin},
    TransitionCase{"LogOutOlderPlatform", kV4LoggedIn, 1, 1, 44, 1,
                   {{emServerPv4, "PV4UnLogin"}, {emServerGk, "GKUnLogin"}}},
    // Entry tests refusing successes that no login preceded.
    TransitionCase{"ApiSuccessFromUnloginRefused", kReady, 2, 1, 9, 0, {}},
    TransitionCase{"ApiFailedWhileLoggingInRefused", {1, 2, 3, 5, 8}, 2, 1, 11, 0, {}},
    TransitionCase{"ImSuccessFromUnLoginRefused", kReady, 2, 1, 14, 0, {}},
    TransitionCase{"PV4SuccessFromUnLoginRefused", kReady, 1, 1, 18, 0, {}},
    TransitionCase{"GKSuccessFromUnLoginRefused", kReady, 2, 1, 22, 0, {}},
    TransitionCase{"GKReloginNeedsOnlyTheAuthentication", kReady, 2, 1, 24, 1, {{emServerGk, "GKRelogin"}}},
    TransitionCase{"NMSSuccessFromUnLoginRefused", kReady, 2, 1, 26, 0, {}},
    TransitionCase{"NMSLoginTwiceRefused", {1, 2, 25}, 2, 1, 25, 0, {}},
    TransitionCase{"VRSSuccessFromUnLoginRefused", kReady, 2, 1, 31, 0, {}},
    TransitionCase{"VRSFailedTwiceRefused", {1, 2, 29, 33}, 2, 1, 33, 0, {}},
    TransitionCase{"DcsSuccessFromUnLoginRefused", kReady, 2, 1, 36, 0, {}},
    TransitionCase{"DcsSuccessAgainIsTheSameState", {1, 2, 3, 5, 35, 36}, 2, 1, 36, 0, {}},
    TransitionCase{"DcsConfSvrSuccessFromUnLoginRefused", {1, 39}, 2, 1, 41, 0, {}},
    // A standby switch while logging in: API is not logged in yet and stays.
    TransitionCase{"StandbyWhileLoggingIn", kImLogining, 2, 1, 6, 1,
                   {{emServerAps, "ApsKeepAlive"}, {emServerIm, "ImKeepAlive"}, {emServerGk, "GKKeepAlive"},
                    {emServerNms, "NMSKeepAlive"}, {emServerVrs, "VRSKeepAlive"}, {emServerDcs, "DCSKeepAlive"},
                    {emServerDcsConfSvr, "DCSConfSvrKeepAlive"}}},
    TransitionCase{"UnknownZero", kLoggedIn, 2, 1, 0, 1, {}},
    TransitionCase{"UnknownAbove", kLoggedIn, 2, 1, 45, 1, {}},
    TransitionCase{"UnknownNegative", kLoggedIn, 2, 1, -3, 1, {}}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

TEST_F(LoginStateMachineTest, LogsChangesRefusalsAndSameStates)
{
    sm.SetEvent(1);
    EXPECT_TRUE(Logged(L"[StateMachine::SetEvent] Velmora 状态机触发事件：[1]Event_Begin_Init"));
    // On the first change there is no old state, so the text before the arrow is empty.
    EXPECT_TRUE(Logged(L"[StateMachine::ChangeApsState] Aps状态改变成功：->ApsInit"));
    EXPECT_TRUE(Logged(L"[StateMachine::ChangeDcsConfSvrState] DCS会议业务服务器状态改变成功：->DCSConfSvrInit"));
    sm.SetEvent(2);
    EXPECT_TRUE(Logged(L"[StateMachine::ChangeVrsState] VRS状态改变成功：VRSInit->VRSUnlogin"));

    g_log.clear();
    // The same event gives two kinds of refusal here. Aps has moved on to ApsUnLogin, so
    // ApsInit::Enter refuses; DcsConfSvr was not moved by event 2 and still is in its Init state,
    // so the machine reports old and new state as the same.
    sm.SetEvent(1);
    EXPECT_TRUE(Logged(L"[error][StateMachine::ChangeApsState] Aps状态改变异常：ApsUnLogin->ApsInit，返回"));
    EXPECT_TRUE(Logged(L"[error][StateMachine::ChangeDcsConfSvrState] DCS会议业务服务器新旧状态一样，返回"));

    g_log.clear();
    // Event 30 is a real event without a name text, so its log line ends after the bracket, just
    // like that of the unknown 99. VRS is in VRSUnlogin since event 2, hence the same-state line.
    sm.SetEvent(30);
    EXPECT_TRUE(Logged(L"[StateMachine::SetEvent] Velmora 状态机触发事件：[30]"));
    EXPECT_TRUE(Logged(L"[error][StateMachine::ChangeVrsState] VRS新旧状态一样，返回"));
    sm.SetEvent(99);
    EXPECT_TRUE(Logged(L"[StateMachine::SetEvent] Velmora 状态机触发事件：[99]"));
}

TEST_F(LoginStateMachineTest, NamesOfEventsAndStates)
{
    EXPECT_EQ(GetEventName(1), CUIString(L"Event_Begin_Init"));
    EXPECT_EQ(GetEventName(44), CUIString(L"Event_LogOut"));
    EXPECT_EQ(GetEventName(39), CUIString(L"Event_Connect_DCS_Conf_Svr_Failed"));
    // 21 and 30 do move GK and VRS but carry no name; the other three ids are not in the table.
    for (int empty : {0, 21, 30, 45, -1})
        EXPECT_TRUE(GetEventName(empty).IsEmpty()) << empty;
    EXPECT_TRUE(sm.GetStateName(nullptr).IsEmpty());
    EXPECT_EQ(sm.GetStateName(&sm.m_ImReLogin), CUIString(L"ImRelogin"));
    EXPECT_EQ(sm.GetStateName(&sm.m_VrsUnLogin), CUIString(L"VRSUnlogin"));
    // Before the first event the name is an empty text and not a null pointer.
    EXPECT_STREQ(sm.GetCurStateName(emServerIm), "");
}

TEST_F(LoginStateMachineTest, ServerStateBlockFollowsImAndGkChanges)
{
    sm.SetEvent(1);
    // Aps changes first and is not reported; the IM change is, before GK has a state.
    ASSERT_GE(lm.blocks.size(), 2u);
    EXPECT_STREQ(lm.blocks[0].achCurImState, "ImInit");
    EXPECT_STREQ(lm.blocks[0].achCurGKState, "");
    EXPECT_STREQ(lm.blocks[0].achPrevGKState, "");
    // Two blocks for nine changed kinds: one for IM and one for GK. The first was sent while GK
    // had no state yet, which is why both of its GK texts are empty.
    EXPECT_EQ(lm.blocks.size(), 2u);

    sm.SetEvent(2);
    sm.SetEvent(20);
    // A reference into the vector, used only before the next event: another report can make the
    // vector grow and move its blocks.
    const TServerStateBlock& last = lm.blocks.back();
    EXPECT_STREQ(last.achCurImState, "ImUnLogin");
    EXPECT_STREQ(last.achCurGKState, "GKLogining");
    EXPECT_STREQ(last.achPrevGKState, "GKUnLogin");
    char zero[64] = {0};
    // "GKLogining" has 10 characters and its terminator is the 11th byte, so the remaining 53
    // bytes of the 64 have to be zero.
    EXPECT_EQ(memcmp(last.achCurGKState + 11, zero, 64 - 11), 0) << "not zero-padded";

    // A refused GK change is still reported; a change to the same state is not.
    size_t n = lm.blocks.size();
    mods.gkRegAuth = 0;
    sm.SetEvent(24);
    EXPECT_EQ(lm.blocks.size(), n + 1);
    // GK is still in GKLogining after the refusal, so event 20 asks for the state it already has.
    sm.SetEvent(20);
    EXPECT_EQ(lm.blocks.size(), n + 1);
    // Other kinds are never reported.
    sm.SetEvent(25);
    EXPECT_EQ(lm.blocks.size(), n + 1);
}

// ---- Entry actions ---------------------------------------------------------

TEST_F(LoginStateMachineTest, FullLoginWalkStartsEveryServer)
{
    Run({1, 2});
    // Finishing the initialisation already makes calls: IM resets contacts and chat, NMS and VRS
    // unregister even though they never logged in, and DCS resets its state. Aps, API, PV4 and GK
    // are silent when they come from their Init state.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ResetContact", "ResetChat", "UnRegNms", "UnRegVrs", "ResetDcsState"}));
    g_calls.clear();

    sm.SetEvent(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"LoginApsManual", "StartApsLoginTimer"}));
    g_calls.clear();
    // The access server accepts; the login manager then raises the other logins.
    Run({5, 8, 13, 25, 20, 29, 35});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"StopApsLoginTimer", "GetPlatformAccountToken", "LoginIM",
                                                 "LoginNMS", "LoginGK", "LoginVrs", "LoginDcs"}));
    g_calls.clear();
    // Of these six successes only the IM one has work to do after a first login. GK comes straight
    // from GKLogining, so no re-login timer is killed.
    Run({9, 14, 26, 22, 31, 36});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ApplyCallCap", "StartCrashLogReport"}));
    EXPECT_STREQ(sm.GetCurStateName(emServerIm), "ImLoginSuccess");
    EXPECT_STREQ(sm.GetCurStateName(emServerGk), "GKLoginSuccess");
    EXPECT_STREQ(sm.GetCurStateName(emServerDcs), "DCSLoginSuccess");
}

TEST_F(LoginStateMachineTest, AccessServerLoginFollowsTheModeAndTheAutomaticFlag)
{
    struct { int callback, autoLogin; const char* login; int autoAfter; } cases[] = {
        {0, 0, "LoginApsManual", 0},
        {0, 1, "LoginApsAuto", 1},
        {1, 1, "LoginApsManual", 0},   // callback mode always logs in manually
    };
    for (auto& c : cases) {
        // A fresh machine for every row, because event 3 is accepted only from ApsUnLogin and the
        // previous row has left that state.
        LoginStateMachine m(&lm, &mods);
        mods.callbackMode = c.callback;
        lm.autoLogin = c.autoLogin;
        m.SetEvent(1);
        m.SetEvent(2);
        g_calls.clear();
        EXPECT_EQ(m.SetEvent(3), 1);
        EXPECT_EQ(g_calls, (std::vector<std::string>{c.login, "StartApsLoginTimer"})) << c.callback << c.autoLogin;
        // In callback mode the flag is cleared, not just ignored: the third row starts with 1 and
        // ends with 0.
        EXPECT_EQ(lm.autoLogin, c.autoAfter);
    }
    mods.callbackMode = 0;
}

TEST_F(LoginStateMachineTest, LoginAskedDuringInitIsResumedAfterInit)
{
    sm.SetEvent(1);
    EXPECT_EQ(sm.SetEvent(3), 0);
    EXPECT_EQ(lm.pending, 1);
    EXPECT_TRUE(Logged(L"[ApsLoging::Enter] 如果当前状态还在初始化状态，则等初始化完成后，再登录!"));
    g_calls.clear();
    // ApsUnLogin::Execute finds the flag, clears it and raises event 3 inside event 2, so one call
    // takes Aps from ApsInit through ApsUnLogin to ApsLogining.
    sm.SetEvent(2);
    EXPECT_EQ(lm.pending, 0);
    EXPECT_STREQ(sm.GetCurStateName(emServerAps), "ApsLogining");
    // The older platform's UnLogin action, run first, left the flag to Aps.
    EXPECT_STREQ(sm.GetCurStateName(emServerPv4), "PV4UnLogin");
    // The first UnLogin after Init neither logs out nor tells the window.
    for (const std::string& c : g_calls) {
        EXPECT_NE(c, "UnRegAps");
        EXPECT_NE(c, "NotifyLoginApsFailed");
    }
}

TEST_F(LoginStateMachineTest, OlderPlatformLoginAskedDuringInitIsResumed)
{
    mods.platform = 1;
    sm.SetEvent(1);
    EXPECT_EQ(sm.SetEvent(17), 0);
    EXPECT_EQ(lm.pending, 1);
    g_calls.clear();
    sm.SetEvent(2);
    EXPECT_EQ(lm.pending, 0);
    EXPECT_STREQ(sm.GetCurStateName(emServerPv4), "PV4Logining");
    // Its action starts the gatekeeper registration on the older platform.
    EXPECT_STREQ(sm.GetCurStateName(emServerGk), "GKLogining");
    // Its action runs inside event 2, between the PV4 and the NMS changes.
    auto at = std::find(g_calls.begin(), g_calls.end(), "ApplyCallCap");
    ASSERT_LE(at + 3, g_calls.end());
    // Both nested steps show up here in order: PV4Logining applies the call cap and announces the
    // login, then the event 20 it raises registers the gatekeeper in the older platform's way.
    EXPECT_EQ(std::vector<std::string>(at, at + 3),
              (std::vector<std::string>{"ApplyCallCap", "NotifyStartLoginAps", "LoginV4GK"}));
    // The nested login does not cut event 2 short: the remaining kinds still get their UnLogin
    // state, and the DCS reset is the last call recorded.
    EXPECT_EQ(g_calls.back(), "ResetDcsState");
    // The new platform's access server is left alone.
    EXPECT_STREQ(sm.GetCurStateName(emServerAps), "ApsUnLogin");
}

TEST_F(LoginStateMachineTest, LastEventIsTheLastOneFed)
{
    EXPECT_EQ(sm.GetLastEvent(), 0);
    Run(kReady);
    sm.SetEvent(3);
    EXPECT_EQ(sm.GetLastEvent(), 3);
    // An id the table does not know is remembered all the same.
    sm.SetEvent(77);
    EXPECT_EQ(sm.GetLastEvent(), 77);
    // An event raised by an entry action is the last one fed.
    mods.platform = 1;
    sm.SetEvent(17);
    // The number is stored before the actions run and not restored afterwards. Event 17 raises 20
    // from its entry action, so 20 is what remains.
    EXPECT_EQ(sm.GetLastEvent(), 20);
}

TEST_F(LoginStateMachineTest, AccessServerFailureSpreadsAndTellsTheWindow)
{
    Run(kLoggedIn);
    g_calls.clear();
    EXPECT_EQ(sm.SetEvent(7), 1);
    // Aps goes last, so the window hears of the failure only after the other servers have been
    // dropped. The portrait cache and the DCS log-out appear because IM and DCS were logged in
    // before.
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                           "UnRegIm", "ResetContact", "ResetChat", "ClearPortraitCache",   // Im
                           "ResetArchLoadState",                                             // API
                           "UnRegGK", "KillGKReloginTimer",                                  // GK
                           "UnRegNms", "UnRegVrs",                                           // NMS, VRS
                           "LogoutDcsReq", "ResetDcsState",                                  // DCS
                           "UnRegAps", "StopApsLoginTimer", "NotifyLoginApsFailed"}));       // Aps
}

TEST_F(LoginStateMachineTest, LostImLinkRelogsAndRecreatesTheConferenceChat)
{
    Run(kLoggedIn);
    g_calls.clear();
    sm.SetEvent(12);
    EXPECT_STREQ(sm.GetCurStateName(emServerIm), "ImRelogin");
    // The re-login state of IM makes no call of its own; the single call comes from NMS, which the
    // same event takes to NMSUnLogin.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"UnRegNms"}));

    // Back outside a conference: nothing to do.
    g_calls.clear();
    sm.SetEvent(14);
    EXPECT_STREQ(sm.GetCurStateName(emServerIm), "ImLoginSuccess");
    EXPECT_TRUE(g_calls.empty());

    // Back during a multipoint conference: its chat group is asked for again.
    sm.SetEvent(12);
    mods.inMConf = 1;
    g_calls.clear();
    sm.SetEvent(14);
    // The first-login work, the call cap and the crash-log report, is not repeated on a return
    // from re-login.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"WriteChatLog", "CreateConfMultiChat"}));

    // After a standby switch the next success does nothing either.
    sm.SetEvent(6);
    // The conference flag is still set here. The call is missing because the previous state is now
    // ImKeepAlive, which ImLoginSuccess::Execute matches with neither of its two names.
    g_calls.clear();
    sm.SetEvent(14);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LoginStateMachineTest, ImUnLoginFromInitResetsWithoutLoggingOut)
{
    sm.SetEvent(1);
    g_calls.clear();
    sm.SetEvent(16);   // nothing: Im is not logging in
    sm.SetEvent(2);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "UnRegIm"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "ResetContact"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "ClearPortraitCache"), 0);

    // A failed first login logs out but has no portraits to clear.
    Run({3, 5, 13});
    g_calls.clear();
    sm.SetEvent(16);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "UnRegIm"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "ClearPortraitCache"), 0);
    // A failed first IM login takes Aps down as well, and it is the action of ApsUnLogin that
    // tells the window.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "NotifyLoginApsFailed"), 1);
}

TEST_F(LoginStateMachineTest, GatekeeperWaitsForTheMediaService)
{
    Run(kReady);
    lm.mediaStarted = 0;
    g_calls.clear();
    // Both requests are refused and each sets the timer again. The fake never fires it, so the
    // repeated event stands in for the retry.
    EXPECT_EQ(sm.SetEvent(20), 0);
    EXPECT_EQ(sm.SetEvent(20), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"SetDriverTimer(12086,1000)", "SetDriverTimer(12086,1000)"}));
    EXPECT_TRUE(Logged(L"[GKLoging::Enter] trosk服务尚未启动，无法注册GK!"));
    EXPECT_STREQ(sm.GetCurStateName(emServerGk), "GKUnLogin");

    lm.mediaStarted = 1;
    g_calls.clear();
    // Accepted without further preparation, because the refusals left GK in GKUnLogin.
    EXPECT_EQ(sm.SetEvent(20), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"LoginGK"}));
}

TEST_F(LoginStateMachineTest, GatekeeperReloginTimerStartsAndStops)
{
    Run(kLoggedIn);
    g_calls.clear();
    sm.SetEvent(24);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"StartGKReloginTimer"}));
    g_calls.clear();
    sm.SetEvent(22);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"KillGKReloginTimer"}));

    // Conference server unreachable: no re-login timer.
    lm.gkReason = 1;
    g_calls.clear();
    sm.SetEvent(24);
    // Only the timer depends on the reason; the change of state takes place as before.
    EXPECT_STREQ(sm.GetCurStateName(emServerGk), "GKRelogin");
    EXPECT_TRUE(g_calls.empty());

    // A success straight after registering stops nothing.
    Run({21, 20});
    g_calls.clear();
    sm.SetEvent(22);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LoginStateMachineTest, NmsAndVrsRelogAtOnceOnEveryFailure)
{
    Run(kLoggedIn);
    g_calls.clear();
    sm.SetEvent(28);
    sm.SetEvent(28);   // same state: refused, no second login
    sm.SetEvent(33);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"LoginNMS", "LoginVrs"}));
    // The success in between is what makes the next 28 a change again. Without it NMS would still
    // be in NMSRelogin, and the event would be refused without a new login.
    sm.SetEvent(26);
    sm.SetEvent(28);
    EXPECT_EQ(g_calls.back(), "LoginNMS");
}

TEST_F(LoginStateMachineTest, StandbySwitchAsksForTheAccountTokenAgain)
{
    Run(kLoggedIn);
    g_calls.clear();
    sm.SetEvent(6);
    // All kinds but PV4 move to their keep-alive state, but only those of Aps and API do any work.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"KeepAliveAps", "GetPlatformAccountToken"}));
    g_calls.clear();
    // 14 is not fed, so IM stays in ImKeepAlive and is missing from the loop below. The timer is
    // killed although none was started, since a return from GKKeepAlive does so in any case.
    Run({5, 9, 22, 26, 31, 36, 41});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"KillGKReloginTimer"}));
    for (EmServerKind k : {emServerAps, emServerApi, emServerGk, emServerNms, emServerVrs, emServerDcs})
        EXPECT_NE(std::string(sm.GetCurStateName(k)).find("LoginSuccess"), std::string::npos) << kKindNames[k];
}

TEST_F(LoginStateMachineTest, DcsUnLoginFromInitOnlyResets)
{
    sm.SetEvent(1);
    g_calls.clear();
    sm.SetEvent(2);
    // The previous state is DCSInit, so no log-out request may be sent.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "LogoutDcsReq"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "ResetDcsState"), 1);
}

TEST_F(LoginStateMachineTest, OlderPlatformCanLogInAgainAfterLogOut)
{
    mods.platform = 1;
    Run(kV4LoggedIn);
    ASSERT_STREQ(sm.GetCurStateName(emServerPv4), "PV4LoginSuccess");
    g_calls.clear();
    sm.SetEvent(44);
    EXPECT_STREQ(sm.GetCurStateName(emServerPv4), "PV4UnLogin");
    // A log-out is no failed login: the window is not switched.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "SwitchToUnLoginWnd"), 0);
    // PV4UnLogin::Execute returns early during a log-out, so this one call comes from the
    // log-out's own GK change and not from a nested event 21.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "UnRegGK"), 1);

    g_calls.clear();
    EXPECT_EQ(sm.SetEvent(17), 1);
    EXPECT_STREQ(sm.GetCurStateName(emServerPv4), "PV4Logining");
    // A new login works because the log-out brought both PV4 and GK back to their UnLogin states;
    // GKLogining would refuse from any other.
    EXPECT_EQ(g_calls.back(), "LoginV4GK");

    // A failed older-platform login does switch the window and drops the GK.
    g_calls.clear();
    sm.SetEvent(19);
    // The order shows the nesting: event 21, raised by the PV4 action, is finished before that
    // action switches the window.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"UnRegGK", "KillGKReloginTimer", "SwitchToUnLoginWnd"}));
}

TEST_F(LoginStateMachineTest, LogOutOnTheNewPlatformLeavesPv4Alone)
{
    Run(kLoggedIn);
    g_log.clear();
    sm.SetEvent(44);
    EXPECT_STREQ(sm.GetCurStateName(emServerPv4), "PV4UnLogin");
    // The state name alone would not show an attempted change to the same state, but such an
    // attempt is logged. Hence the search for the method's name in the log.
    for (const std::wstring& l : g_log)
        EXPECT_EQ(l.find(L"ChangePV4State"), std::wstring::npos) << "PV4 touched at log-out";
    EXPECT_STREQ(sm.GetCurStateName(emServerDcsConfSvr), "DCSConfSvrLoginSuccess");
}

// ---- In the hub ---------------------------------------------------------------

TEST(LoginStatesInHub, HubRunsTheLoginStatePart)
{
    LoginLogSink old = SetLoginLogSink(CaptureLog);
    StateMachine* hub = new StateMachine();
    // The hub is installed before the first event. Before it is deleted it is taken out again, so
    // that no pointer to a dead object stays behind.
    StateMachine::Set(hub);
    ASSERT_NE(hub->GetServerStates(), nullptr);
    EXPECT_EQ(hub->SetEvent(1), 1);
    EXPECT_EQ(hub->SetEvent(2), 1);
    EXPECT_STREQ(hub->GetImStateName(), "ImUnLogin");
    EXPECT_STREQ(hub->GetGkStateName(), "GKUnLogin");
    EXPECT_EQ(hub->GetLastEvent(), 2);

    // Without a running media service the gatekeeper registration waits on
    // a one-second timer of the dispatch window.
    EXPECT_EQ(hub->SetEvent(20), 0);
    EXPECT_STREQ(hub->GetGkStateName(), "GKUnLogin");
    CMsgDriver* driver = CMsgDriver::Existing();
    ASSERT_NE(driver, nullptr);
    // KillTimer succeeds only for an existing timer. The first call proves that the refused event
    // 20 set one and removes it; the second proves that it is gone.
    EXPECT_TRUE(KillTimer(driver->GetHwnd(), 12086));
    EXPECT_FALSE(KillTimer(driver->GetHwnd(), 12086));
    StateMachine::Set(nullptr);
    delete hub;
    SetLoginLogSink(old);
}


// The hub's questions about logged-in servers go by the names the states carry.
TEST(LoginStatesInHub, HubTellsLoggedInServersByTheirStateNames)
{
    LoginLogSink old = SetLoginLogSink(CaptureLog);
    StateMachine* hub = new StateMachine();
    StateMachine::Set(hub);
    // Asked before the first event, when DCS has no state at all: the answer is a plain 0.
    EXPECT_EQ(hub->IsDcsLoginSuccess(), 0);
    for (int e : kLoggedIn)
        hub->SetEvent(e);
    // The name is asserted first, so a failure of the next check points to the hub's comparison
    // and not to the login sequence.
    ASSERT_STREQ(hub->GetCurStateName(emServerDcs), "DCSLoginSuccess");
    EXPECT_EQ(hub->IsDcsLoginSuccess(), 1);
    ASSERT_STREQ(hub->GetImStateName(), "ImLoginSuccess");
    EXPECT_EQ(hub->IsImLoginSuccess(), 1);
    StateMachine::Set(nullptr);
    delete hub;
    SetLoginLogSink(old);
}

} // namespace
