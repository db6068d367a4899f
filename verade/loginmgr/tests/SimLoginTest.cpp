// Logins against the simulated platform: the login manager, the real login
// states, the SDK stand-in's commands and the platform's servers and
// accounts of a small world file.
#include <gtest/gtest.h>

#include <windows.h>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeLoginServices.h"
#include "LoginTestSupport.h"
#include "ZqvMtApi.h"
#include "ZqvMtCfgApi.h"
#include "ZqvMtCfgTypes.h"
#include "ZqvMtIm.h"
#include "ZqvMtAgent.h"
#include "ZqvMtNms.h"
#include "ZqvMtRest.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "conf/IConfHost.h"
#include "conf/MtcConf.h"
#include "live/Live.h"
#include "media/IMediaHost.h"
#include "core/StateMachine.h"
#include "login/LoginLog.h"
#include "login/LoginStateMachine.h"
#include "loginmgr/LoginManager.h"
#include "loginmgr/LoginMsg.h"
#include "loginmgr/LoginServices.h"
#include "modules/ModuleHost.h"
#include "modules/MtcNMS.h"
#include "modules/MtcPivra.h"
#include "whiteboard/IWbHost.h"
#include "whiteboard/WhiteBoard.h"

namespace
{
// Its lParam carries a TEvent from the heap, and the window procedure that receives it takes
// ownership.
const UINT WM_TEST_SDK_EVENT = WM_APP + 40;

// Not owned. The login services set it on attach and clear it on detach, so SdkProc has to test it
// for null.
CDispEvent* g_pEvents = nullptr;
// Not owned. TearDown clears it before the manager is destroyed, and ForwardImEvent then drops
// what still comes in.
LoginManager* g_pLoginManager = nullptr;
std::vector<CDispEvent*> g_vtModules;   // the access-server and NMS modules hear every event too
HWND g_hSdkWnd = nullptr;

// The contact module's validation record, from the SDK's reads.
TValidateAccountInfo ValidationRecord()
{
    TValidateAccountInfo v;
    memset(&v, 0, sizeof(v));
    TZqvApsUserInfo aps = {};
    ZqvMt_CFGGetUserInfoFromApsRt(&aps, ZQVMT_SESSION);
    // One byte less than the target is copied, so the zero left by the memset still ends the text.
    memcpy(v.achJid, aps.achJid, sizeof(v.achJid) - 1);
    memcpy(v.achIdentity, aps.achIdentity, sizeof(v.achIdentity) - 1);
    TZqvSvrAddrCfg xmpp = {}, api = {};
    ZqvMt_CFGGetXMPPCfg(&xmpp, ZQVMT_SESSION);
    ZqvMt_CFGGetPlatformApiRtCfg(&api, ZQVMT_SESSION);
    memcpy(v.tXmpp.achDomain, xmpp.achDomain, sizeof(xmpp.achDomain));
    v.tXmpp.dwIp = xmpp.dwIp;
    // The whole address record is copied as bytes, so tApi must be at least as large as the SDK's
    // type.
    memcpy(&v.tApi, &api, sizeof(api));
    TZqvAccountReply answer = {};
    // The IM port comes from the account reply, while the address and domain above come from the
    // XMPP configuration.
    ZqvMt_CFGGetApsAccountCfg(&answer, ZQVMT_SESSION);
    v.tXmpp.wPort = answer.wImPort;
    return v;
}

// The contact module's part of the road: the validation, its IM login
// answers, the lost link and the drop by the server reach the login manager
// as UI ids.
void ForwardImEvent(u32 dwEvent, const std::vector<u8>& body1)
{
    if (!g_pLoginManager)
        return;
    TZqvValidateClientNtf ntf = {};
    // A body shorter than the record is not read; the event then falls through to the tests below,
    // and none of them matches it.
    if (dwEvent == EV_ZQVMT_VALIDATE_CLIENT_ACCOUNT_NTF && body1.size() >= sizeof(ntf))
    {
        memcpy(&ntf, body1.data(), sizeof(ntf));
        TValidateAccountInfo v = ValidationRecord();
        // There are three outcomes. A failure, or an error code other than the backup-system one,
        // is a refusal with lParam 0. The backup-system code uses the same refusal id but brings
        // the validation record in lParam. Code zero gives the acknowledgement, with the record in
        // wParam. Both records are locals, so these pointers hold only until SendMsg returns.
        if (!ntf.bSuccess || (ntf.dwErrCode && ntf.dwErrCode != ZQVMT_APS_ERR_BACKUP_SYSTEM))
            g_pLoginManager->SendMsg(MTC_UI_VALID_ACCOUNT_NACK, reinterpret_cast<WPARAM>(&ntf), 0);
        else if (ntf.dwErrCode)
            g_pLoginManager->SendMsg(MTC_UI_VALID_ACCOUNT_NACK, reinterpret_cast<WPARAM>(&ntf),
                                     reinterpret_cast<LPARAM>(&v));
        else
            g_pLoginManager->SendMsg(MTC_UI_VALID_ACCOUNT_ACK, reinterpret_cast<WPARAM>(&v), 0);
        return;
    }
    TZqvImErrHandle rsp = {};
    if (dwEvent == EV_ZQVMT_IM_LOGIN_RSP && body1.size() >= sizeof(rsp))
    {
        memcpy(&rsp, body1.data(), sizeof(rsp));
        // The error code selects the id and also travels in wParam, so an acknowledgement carries
        // 0 there.
        g_pLoginManager->SendMsg(rsp.dwError ? MTC_UI_LOGIN_IM_NACK : MTC_UI_LOGIN_IM_ACK, rsp.dwError, 0);
    }
    else if (dwEvent == EV_ZQVMT_IM_LINK_LOST_IND)
        g_pLoginManager->SendMsg(MTC_UI_IM_DISCONNECT_IND, 0, 0);
    else if (dwEvent == EV_ZQVMT_IM_USER_DROPPED_NTF)
        g_pLoginManager->SendMsg(MTC_UI_USER_DISCONNECT_BY_IM_NOTIFY, 0, 0);
}

// An event with its own copies of both bodies, because the sender's buffers need not last until
// the UI thread handles the posted message.
struct TEvent
{
    u32 dwEvent;
    std::vector<u8> body1, body2;
    // Kept beside the vectors because data() of an empty vector need not be null, and a receiver
    // must get null for a body that was not sent.
    bool has1, has2;
};

// The SDK thread hands every event to the UI thread, as the middleware's queue does.
int TestNotify(u32 dwEvent, void* p1, void* p2, u32 n1, u32 n2)
{
    TEvent* e = new TEvent;
    e->dwEvent = dwEvent;
    // A body counts as present only with both a pointer and a length; a pointer with length 0
    // arrives as null.
    e->has1 = p1 && n1;
    e->has2 = p2 && n2;
    if (e->has1)
        e->body1.assign(static_cast<u8*>(p1), static_cast<u8*>(p1) + n1);
    if (e->has2)
        e->body2.assign(static_cast<u8*>(p2), static_cast<u8*>(p2) + n2);
    // Once posted, the event belongs to SdkProc. If posting fails nobody else would free it, so it
    // is deleted here.
    if (!PostMessageW(g_hSdkWnd, WM_TEST_SDK_EVENT, 0, reinterpret_cast<LPARAM>(e)))
        delete e;
    return 1;
}

LRESULT CALLBACK SdkProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_TEST_SDK_EVENT)
    {
        // Frees the event when the handler returns, after the last receiver. The body pointers
        // below are therefore valid only during the calls.
        std::unique_ptr<TEvent> e(reinterpret_cast<TEvent*>(lParam));
        void* p1 = e->has1 ? e->body1.data() : nullptr;
        void* p2 = e->has2 ? e->body2.data() : nullptr;
        // The order matters: the attached login events come first, then the modules, then the UI
        // ids of ForwardImEvent. By the time the login manager gets such an id, the modules have
        // already heard the event behind it.
        if (g_pEvents)
            g_pEvents->OnEvent(e->dwEvent, p1, p2);
        for (CDispEvent* m : g_vtModules)
            m->OnEvent(e->dwEvent, p1, p2);
        ForwardImEvent(e->dwEvent, e->body1);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// The running middleware's services, with the configuration of the test.
class CSimServices : public CLoginServices
{
public:
    // The access server the login goes to. A test that loads another world has to change it as
    // well, before its login.
    std::string serverAddr = "127.8.0.1";
    std::string susAddr;

    int GetAutoLogin() override { return 0; }
    std::string GetServerAddr() override { return serverAddr; }
    int GetDnsServerType() override { return 0; }
    bool GetUsedAdapterDns(unsigned& d1, unsigned& d2) override { d1 = d2 = 0; return false; }
    bool GetMachineDns(unsigned& d1, unsigned& d2) override { d1 = d2 = 0; return false; }
    void SendUsedDnsServer(unsigned) override {}
    int GetConfCallProtocol() override { return 1; }
    std::string GetSusAddr() override { return susAddr; }
    void SetSusAddr(const std::string& a) override { susAddr = a; }
    std::string GetDataFolder() override { return "C:\\velmora-test\\"; }
    std::string GetRecvFolder() override { return ""; }
    void SetTerminalName(const std::string&, const std::string&) override {}
    unsigned GetBestLocalIp(unsigned) override { return TestAddr(10, 8, 0, 100); }
    unsigned GetUsedIp() override { return TestAddr(10, 8, 0, 100); }
    void UpdateUsedIp(unsigned) override {}
    // Sends the login manager's notifications to the recording windows, which is how they get into
    // Seen.
    HWND GetNotifyWnd(int nKind) override { return KindWindow(nKind); }
    HWND GetDispatchWnd() override { return DispatchWindow(); }
    void AttachSdkEvents(CDispEvent* p) override { g_pEvents = p; }
    // The contact module's login request, without the module.
    void LoginIm(const TImLoginParam& param) override { ZqvMt_IMUserLoginReq(&param, ZQVMT_SESSION); }
    // The argument is not compared: whichever receiver is attached is dropped, as there is room
    // for one.
    void DetachSdkEvents(CDispEvent*) override { g_pEvents = nullptr; }

    // The registration is a CSU configuration write, as the configuration module makes it.
    void SetGkRegistration(int bEnable, unsigned dwIp, const std::string& domain, const std::string& alias,
                           const std::string&) override
    {
        // The registration is filled in through a view with named fields and then copied over the
        // configuration record. The copy takes sizeof(cfg) bytes, so the view must not be smaller
        // than that record.
        TZqvCsuRegFields f;
        memset(&f, 0, sizeof(f));
        f.bEnable = bEnable ? 1 : 0;
        f.dwDestIp = dwIp;
        // With the record zeroed first, copying one byte less than the field keeps a long domain
        // or alias terminated, though cut.
        strncpy(f.achDomain, domain.c_str(), sizeof(f.achDomain) - 1);
        strncpy(f.achAlias, alias.c_str(), sizeof(f.achAlias) - 1);
        TMtCsuAddrCfg cfg;
        memcpy(&cfg, &f, sizeof(cfg));
        // The count before and after the command tells whether the login part has already heard
        // the write. If it went from 3 to 4, the direct call below is skipped and the write takes
        // effect once; if it stayed at 3, the call is made here.
        u32 before = ZqvSimLogin_GetCallCount("ZqvMt_CFGSetCSUCfgCmd");
        ZqvMt_CFGSetCSUCfgCmd(&cfg, ZQVMT_SESSION);
        // Until the platform core hands configuration writes to its login part, do it here.
        if (ZqvSimLogin_GetCallCount("ZqvMt_CFGSetCSUCfgCmd") == before)
            ZqvSimLogin_OnCall("ZqvMt_CFGSetCSUCfgCmd", &cfg, sizeof(cfg));
    }
};

// The modules' road to the core: their notifications reach the test's login manager.
class CSimModuleHost : public IModuleHost
{
public:
    // These pointers are borrowed from the fixture, which fills them in SetUp. While lm is null,
    // SendMsg delivers nothing and answers 0.
    LoginManager* lm = nullptr;
    CMtcPivra* pivra = nullptr;
    CMtcNMS* nms = nullptr;
    IMtcWhiteBoard* wb = nullptr;
    IMtcLive* live = nullptr;

    IMtcWhiteBoard* GetWhiteBoard() override { return wb; }
    IMtcLive* GetLive() override { return live; }
    int SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        return lm ? lm->SendMsg(wId, wParam, lParam) : 0;
    }
    HWND GetDispatchWnd() override { return DispatchWindow(); }
    std::string GetNmsStateName() override { return ""; }
    CMtcNMS* GetNms() override { return nms; }
    CMtcPivra* GetPivra() override { return pivra; }
    CPicManager* GetPicManager() override { return nullptr; }
    std::string GetSelfUserId() override { return ""; }
    int IsCallbackMode() override { return 0; }
    int IsWbHostMode() override { return 0; }
    int GetAutoDetectBandWidth() override { return 0; }
    void SetBandWidth(int) override {}
    void SetCallRateLevel(int) override {}
};

TLoginUserInfo Record(const char* account, const char* password)
{
    // Everything but the account and password stays zero. Both texts must fit their fields with
    // the terminator, as the short literals of the tests do.
    TLoginUserInfo t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achNum, account);
    strcpy(t.achPwd, password);
    return t;
}

std::vector<std::string> SimCalls()
{
    // A copy of the simulator's call log in call order; the test of the hardware record relies on
    // that order. Entries that cannot be read are left out.
    std::vector<std::string> v;
    char sz[512];
    for (u32 i = 0; i < ZqvSim_GetCallCount(); ++i)
        if (ZqvSim_GetCall(i, sz, sizeof(sz)) >= 0)
            v.push_back(sz);
    return v;
}

int CountCalls(const std::string& prefix)
{
    int n = 0;
    // A call matches when it begins with the prefix, so a command name alone counts calls with
    // different arguments, and a name with an address counts just those to that server. ClearSeen
    // does not touch this log, so counts add up over several logins in one test.
    for (const std::string& c : SimCalls())
        n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
}

void NoLog(const wchar_t*) {}
}

// The data-conference module's notifications reach the test's login manager.
class CSimWbHost : public IWbHost
{
public:
    LoginManager* lm = nullptr;
    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        return lm ? lm->SendMsg(wId, wParam, lParam) : 0;
    }
    int IsWbHostMode() override { return 0; }
    int IsInConf() override { return 0; }
    int IsInP2PConf() override { return 0; }
    int IsInMConf() override { return 0; }
};

// The live module's notifications reach the test's login manager; the
// authorisation's success moves the VRS state as the live manager does.
class CSimMediaHost : public IMediaHost
{
public:
    LoginManager* lm = nullptr;
    LoginStateMachine* sm = nullptr;
    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        // The state machine gets its event before the login manager gets the message. sm is null
        // until SetUp has built the machine and again from TearDown on, and the message is then
        // merely passed along.
        if (wId == 12121 && sm)
            sm->SetEvent(Event_Login_VRS_Success);
        return lm ? lm->SendMsg(wId, wParam, lParam) : 0;
    }
};

// The conference module answers the GK registration and relays the login
// manager's timers to it.
class CSimConfHost : public IConfHost
{
public:
    LoginManager* lm = nullptr;
    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        return lm ? lm->SendMsg(wId, wParam, lParam) : 0;
    }
};

// Builds a whole login stack for each test: services, module hosts, modules, the login manager and
// its state machine. They are tied together by raw pointers in the hosts and in file-level
// variables, so the order of SetUp and TearDown matters. A test then calls LogIn, waits with
// Settle, and looks at state names, recorded notifications and the simulator's calls.
class SimLoginTest : public ::testing::Test
{
protected:
    CSimServices svc;
    CTestModules mods;
    CSimModuleHost host;
    std::unique_ptr<CMtcPivra> pivra;
    std::unique_ptr<CMtcNMS> nms;
    CSimConfHost confHost;
    std::unique_ptr<CMtcConf> conf;
    CSimWbHost wbHost;
    std::unique_ptr<CWhiteBoard> wb;
    CSimMediaHost mediaHost;
    std::unique_ptr<CLive> live;
    std::unique_ptr<LoginManager> lm;
    std::unique_ptr<LoginStateMachine> sm;
    LoginLogSink old = nullptr;

    void SetUp() override
    {
        old = SetLoginLogSink(NoLog);
        ClearSeen();
        // The window is made by the first test and kept for the later ones, so its class is
        // registered once. It belongs to the thread that runs the tests, which is why events are
        // handled while that thread pumps messages.
        if (!g_hSdkWnd)
        {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = SdkProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"SimLoginTestSdk";
            RegisterClassW(&wc);
            g_hSdkWnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        wc.hInstance, nullptr);
        }
        // Clears what an earlier test left before the world is loaded, so that call counts start
        // afresh.
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
        ASSERT_EQ(1, ZqvSim_LoadLoginWorld(VELMORA_TEST_DATA L"\\login_world.json"));
        // From here on events are posted to the window created above, so it has to exist by now.
        ZqvMt_BSSetNotify(&TestNotify);
        lm.reset(new LoginManager(&svc, nullptr));
        g_pLoginManager = lm.get();
        pivra.reset(new CMtcPivra());
        nms.reset(new CMtcNMS());
        host.lm = lm.get();
        host.pivra = pivra.get();
        host.nms = nms.get();
        SetModuleHost(&host);
        confHost.lm = lm.get();
        SetConfHost(&confHost);
        conf.reset(new CMtcConf());
        wbHost.lm = lm.get();
        SetWbHost(&wbHost);
        wb.reset(new CWhiteBoard());
        host.wb = wb.get();
        mediaHost.lm = lm.get();
        SetMediaHost(&mediaHost);
        live.reset(new CLive());
        host.live = live.get();
        // The order of this list is the order in which the modules hear an event.
        g_vtModules = {pivra.get(), nms.get(), conf.get(), wb.get(), live.get()};
        // The machine and the manager need each other: the machine gets the manager on
        // construction, and the manager is given the machine two lines below.
        sm.reset(new LoginStateMachine(lm.get(), &mods));
        mediaHost.sm = sm.get();
        lm->SetServerStates(sm.get());
        lm->SetProtocolServiceStarted(1);
        // Periods this short let the watchdog run out within the pauses of 120 to 200 that the
        // tests pump through, so both its firing and its silence can be checked.
        lm->SetApsWatchdogPeriods(20, 20);
        SetDispatchTarget(lm.get());
        sm->SetEvent(1);
        sm->SetEvent(2);
    }
    void TearDown() override
    {
        // Running work is allowed to finish first, then the events it has posted are pumped while
        // their receivers still exist. An event is freed by SdkProc, so one left in the queue
        // would reach the next test or leak.
        ZqvSim_WaitIdle(2000);
        PumpFor(20);
        ZqvMt_BSSetNotify(nullptr);
        SetDispatchTarget(nullptr);
        g_pLoginManager = nullptr;
        mediaHost.sm = nullptr;
        // Goes before the manager it was built with. The media host's pointer is cleared first, so
        // that an authorisation cannot reach a destroyed machine.
        sm.reset();
        // The modules leave the list before they are destroyed, because SdkProc calls through
        // these raw pointers.
        g_vtModules.clear();
        host.live = nullptr;
        // This module, and the conference and whiteboard modules below, are destroyed while their
        // hosts are still registered, so a notification sent on the way out still finds one.
        live.reset();
        SetMediaHost(nullptr);
        mediaHost.lm = nullptr;
        conf.reset();
        host.wb = nullptr;
        wb.reset();
        SetWbHost(nullptr);
        wbHost.lm = nullptr;
        SetConfHost(nullptr);
        confHost.lm = nullptr;
        host.lm = nullptr;
        lm.reset();
        SetModuleHost(nullptr);
        pivra.reset();
        nms.reset();
        ZqvSim_ResetLogin();
        ZqvSim_Reset();
        SetLoginLogSink(old);
    }

    std::string St(EmServerKind k) const { return sm->GetCurStateName(k); }
    bool Settle(const std::function<bool()>& done, DWORD ms = 10000)
    {
        // Both conditions must hold in the same check. An idle simulator may still have events
        // waiting in the queue, and the wanted state may be passed through while more work is
        // running. The zero wait keeps the message loop turning between checks. A time-out returns
        // false, so callers assert the result.
        return PumpUntil([&] { return ZqvSim_WaitIdle(0) && done(); }, ms);
    }
    bool AllLoggedIn() const
    {
        // Suits accounts that have all seven servers. Tests of narrower accounts, such as demo3,
        // wait for the states they need instead.
        return St(emServerAps) == "ApsLoginSuccess" && St(emServerApi) == "APILoginSuccess" &&
               St(emServerIm) == "ImLoginSuccess" && St(emServerGk) == "GKLoginSuccess" &&
               St(emServerNms) == "NMSLoginSuccess" && St(emServerVrs) == "VRSLoginSuccess" &&
               St(emServerDcs) == "DCSLoginSuccess";
    }
    void LogIn(const char* account, const char* password)
    {
        TLoginUserInfo r = Record(account, password);
        // A result of 1 means that the login has begun; its outcome comes later through events. A
        // failed assertion leaves just this helper, and the test then goes on to its own wait.
        ASSERT_EQ(1, lm->Login(&r));
    }
};

TEST_F(SimLoginTest, FullLoginWalksEveryServerAndLogsOut)
{
    LogIn("alice", "Secret-1");
    ASSERT_TRUE(Settle([&] { return AllLoggedIn(); })) << St(emServerIm) << " " << St(emServerGk) << " " << St(emServerVrs);
    // The complete lists are compared, so an extra notification or a changed order fails as well
    // as a missing one.
    EXPECT_EQ((std::vector<UINT>{MTC_UI_START_LOGIN_APS, MTC_UI_LOGIN_IM_ACK}), SeenIds(1));
    EXPECT_EQ((std::vector<UINT>{MTC_UI_VALID_ACCOUNT_ACK}), SeenIds(6));
    // The validation record goes on as it came, the XMPP account cut from its jid.
    const TValidateAccountInfo* reply = nullptr;
    for (const TSeen& s : Seen())
        if (s.uId == MTC_UI_VALID_ACCOUNT_ACK)
            reply = reinterpret_cast<const TValidateAccountInfo*>(s.wParam);
    ASSERT_NE(nullptr, reply);
    EXPECT_STREQ("alice", reply->achJid) << "this world names no IM domain";
    EXPECT_EQ(5222, reply->tXmpp.wPort);

    // The prefixes include the account or server address, which ties each command to the right
    // server of the world. Exactly one match is wanted, so a repeated login command fails too.
    for (const char* cmd : {"ZqvMt_LoginApsServerCmd alice", "ZqvMt_MGRestGetPlatformAccountTokenReq 127.8.0.2",
                            "ZqvMt_LoginPlatformAPIReq alice", "ZqvMt_IMUserLoginReq alice 127.8.0.3",
                            "ZqvMt_LoginNmsServerCmd 127.8.0.5", "ZqvMt_CFGSetVRSCfgCmd 1 0 alice",
                            "ZqvMt_DCSLoginSrvReq 127.8.0.7 6000"})
        EXPECT_EQ(1, CountCalls(cmd)) << cmd;
    for (const std::string& c : SimCalls())
        EXPECT_EQ(std::string::npos, c.find("Secret-1")) << c;

    // The log may already hold such clearing calls from before the login, so the counts are taken
    // now and compared for a rise of one.
    int nmsOut = CountCalls("ZqvMt_LogoutNmsServerCmd"), vrsOut = CountCalls("ZqvMt_CFGSetVRSCfgCmd 0 0");
    sm->SetEvent(Event_LogOut);
    // Read without pumping: the log-out event has to move the access-server state before SetEvent
    // returns.
    EXPECT_EQ("ApsUnLogin", St(emServerAps));
    EXPECT_EQ(nmsOut + 1, CountCalls("ZqvMt_LogoutNmsServerCmd"));
    EXPECT_EQ(vrsOut + 1, CountCalls("ZqvMt_CFGSetVRSCfgCmd 0 0")) << "the live module's configuration cleared";
    EXPECT_EQ(1, CountCalls("ZqvMt_LogoutApsServerCmd")) << "only the one before the first login";

    // Empties the recorded notifications, so that the single acknowledgement expected below
    // belongs to the second login.
    ClearSeen();
    LogIn("alice", "Secret-1");
    EXPECT_TRUE(Settle([&] { return AllLoggedIn(); })) << "second login";
    EXPECT_EQ(1, CountSeen(MTC_UI_VALID_ACCOUNT_ACK));
}

struct TRefused
{
    const char* account;
    const char* password;
    // Compared with dwFirstWord, which the recording window takes from byte 8 of the refusal
    // record.
    unsigned code;
};

class SimRefusal : public SimLoginTest, public ::testing::WithParamInterface<TRefused> {};

TEST_P(SimRefusal, TellsTheUserWhyAndEndsTheLogin)
{
    LogIn(GetParam().account, GetParam().password);
    ASSERT_TRUE(Settle([] { return CountSeen(MTC_UI_VALID_ACCOUNT_NACK) > 0; }));
    const TSeen* nack = nullptr;
    for (const TSeen& s : Seen())
        if (s.uId == MTC_UI_VALID_ACCOUNT_NACK)
            nack = &s;
    ASSERT_NE(nullptr, nack);
    EXPECT_EQ(6, nack->nKind);
    EXPECT_EQ(GetParam().code, nack->dwFirstWord);
    EXPECT_EQ("ApsUnLogin", St(emServerAps));
    EXPECT_EQ(1, CountSeen(MTC_UI_LOGIN_APS_FAILED));
    EXPECT_EQ(0, CountCalls("ZqvMt_IMUserLoginReq"));
    // Pumps well past the watchdog's periods, so a timer still running after the refusal would
    // show itself.
    PumpFor(120);
    EXPECT_EQ(0, CountSeen(MTC_UI_QUERY_DOMAIN_ERROR)) << "the watchdog fired after the answer";
}

INSTANTIATE_TEST_SUITE_P(Accounts, SimRefusal, ::testing::Values(
    TRefused{"alice", "wrong-password", 22002u},     // the receiver's wrong-password text
    TRefused{"mallory", "Secret-1", 22001u}));        // and its unknown-account text

// One row is a server put into a bad state before the login, the states the login must then settle
// in, and the notification that tells the host.
struct TDown
{
    const char* kind;
    const char* state;
    // States that must be reached, and the notification the host must see (0: none).
    std::map<int, std::string> expect;
    UINT notice;
    int noticeKind;
    int notices;    // a VRS refusal is tried once more at once
};

class SimServerDown : public SimLoginTest, public ::testing::WithParamInterface<TDown> {};

TEST_P(SimServerDown, FailureSpreadsAsFarAsItShould)
{
    // Set before the login, so that the first attempt already meets the failing server.
    ASSERT_EQ(1, ZqvSim_SetServerState(GetParam().kind, GetParam().state));
    LogIn("alice", "Secret-1");
    // Used first as the condition to wait for and then, after a pause, to see that the states have
    // stayed. Servers missing from the map are not checked, and a notice of 0 asks for no
    // notification without ruling one out.
    auto reached = [&] {
        for (const auto& e : GetParam().expect)
            if (St(static_cast<EmServerKind>(e.first)) != e.second)
                return false;
        return !GetParam().notice || CountSeen(GetParam().notice) > 0;
    };
    ASSERT_TRUE(Settle(reached)) << St(emServerAps) << " " << St(emServerIm) << " " << St(emServerGk);
    // Gives retries and the watchdog time to upset a result that was reached only in passing.
    PumpFor(150);
    EXPECT_TRUE(reached()) << "changed again";
    if (GetParam().notice)
    {
        EXPECT_EQ(GetParam().notices, CountSeen(GetParam().notice));
        for (const TSeen& s : Seen())
            if (s.uId == GetParam().notice)
                EXPECT_EQ(GetParam().noticeKind, s.nKind);
    }
    // Only a silent access server lets the watchdog end the login.
    bool apsSilent = std::string(GetParam().kind) == "aps" && std::string(GetParam().state) == "silent";
    EXPECT_EQ(apsSilent ? 1 : 0, CountSeen(MTC_UI_QUERY_DOMAIN_ERROR));
}

// The rows show how far a failure reaches. An IM server that refuses ends the login, with access
// server, IM and GK all logged out, while a silent one leaves IM at ImLogining and the other two
// logged in. A refusing GK, NMS, VRS or DCS puts just its own state into relogin and leaves IM
// logged in.
INSTANTIATE_TEST_SUITE_P(Servers, SimServerDown, ::testing::Values(
    TDown{"aps", "silent", {{emServerAps, "ApsUnLogin"}, {emServerIm, "ImUnLogin"}}, MTC_UI_LOGIN_APS_FAILED, 1, 1},
    TDown{"aps", "refuse", {{emServerAps, "ApsUnLogin"}}, MTC_UI_VALID_ACCOUNT_NACK, 6, 1},
    TDown{"api", "refuse", {{emServerApi, "APILogining"}, {emServerIm, "ImLoginSuccess"}},
          MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK, 6, 1},
    TDown{"im", "refuse", {{emServerAps, "ApsUnLogin"}, {emServerIm, "ImUnLogin"}, {emServerGk, "GKUnLogin"}},
          MTC_UI_LOGIN_IM_NACK, 1, 1},
    TDown{"im", "silent", {{emServerAps, "ApsLoginSuccess"}, {emServerIm, "ImLogining"},
                           {emServerGk, "GKLoginSuccess"}}, 0, 0, 0},
    TDown{"gk", "refuse", {{emServerGk, "GKRelogin"}, {emServerIm, "ImLoginSuccess"}}, 0, 0, 0},
    TDown{"nms", "refuse", {{emServerNms, "NMSRelogin"}, {emServerIm, "ImLoginSuccess"}}, 0, 0, 0},
    TDown{"vrs", "refuse", {{emServerVrs, "VRSRelogin"}, {emServerIm, "ImLoginSuccess"}}, MTC_UI_LIVE_LOGIN_FAILED, 5, 2},
    TDown{"dcs", "refuse", {{emServerDcs, "DCSRelogin"}, {emServerIm, "ImLoginSuccess"}}, 0, 0, 0}));

TEST_F(SimLoginTest, LostImLinkAndItsRelogin)
{
    LogIn("alice", "Secret-1");
    ASSERT_TRUE(Settle([&] { return AllLoggedIn(); }));
    ClearSeen();
    // Injected without bodies, so ForwardImEvent has only the event id to go by.
    ASSERT_EQ(1, ZqvSim_InjectEvent(EV_ZQVMT_IM_LINK_LOST_IND, nullptr, 0, nullptr, 0));
    ASSERT_TRUE(Settle([] { return CountSeen(MTC_UI_IM_DISCONNECT_IND) > 0; }));
    EXPECT_EQ("ImRelogin", St(emServerIm));
    // The NMS login falls with the IM link although its own server is still up, and it has to be
    // made again when the link returns.
    EXPECT_EQ("NMSUnLogin", St(emServerNms));
    EXPECT_EQ(0u, Seen().back().wParam);

    // The XMPP link comes back.
    TZqvImErrHandle relogin = {0, 0x77};
    // A zero error makes ForwardImEvent send the login acknowledgement, as after a first login.
    ASSERT_EQ(1, ZqvSim_InjectEvent(EV_ZQVMT_IM_LOGIN_RSP, &relogin, sizeof(relogin), nullptr, 0));
    ASSERT_TRUE(Settle([&] { return St(emServerIm) == "ImLoginSuccess" && St(emServerNms) == "NMSLoginSuccess" &&
                                    St(emServerGk) == "GKLoginSuccess"; }));
    // The call log still holds the first login, so one NMS login then and one after the link's
    // return make 2. The notifications below were cleared in between and show only the loss and
    // the return.
    EXPECT_EQ(2, CountCalls("ZqvMt_LoginNmsServerCmd"));
    EXPECT_EQ((std::vector<UINT>{MTC_UI_IM_DISCONNECT_IND, MTC_UI_LOGIN_IM_ACK}), SeenIds(1));
}

TEST_F(SimLoginTest, BackupSystemAnswerKeepsTheLoginWithoutOtherServers)
{
    LogIn("bob", "Backup-2");
    ASSERT_TRUE(Settle([&] { return St(emServerAps) == "ApsLoginSuccess"; }));
    // Longer than the watchdog's periods: the login must still stand after the time in which an
    // unanswered one would have been ended.
    PumpFor(200);
    EXPECT_EQ("ApsLoginSuccess", St(emServerAps));
    EXPECT_EQ(0, CountSeen(MTC_UI_LOGIN_APS_FAILED));
    EXPECT_EQ(0, CountSeen(MTC_UI_VALID_ACCOUNT_ACK));
    EXPECT_EQ(0, CountCalls("ZqvMt_IMUserLoginReq"));
}

TEST_F(SimLoginTest, WorldKeepsOnlySaltedHashes)
{
    // Room for 64 hex digits and the terminator.
    char hex[65] = {};
    ASSERT_EQ(1, ZqvSim_HashPassword("a148faa8d76b100a", "Secret-1", hex));
    EXPECT_STREQ("8f42d4b840a1db5e63b16a5b587dbbb65f19283b1e77ad58b90010453cd515b5", hex);
    char other[65] = {};
    // This salt differs from the first in its last digit alone, which must be enough to change the
    // hash.
    ASSERT_EQ(1, ZqvSim_HashPassword("a1502231d5ad58b2", "Secret-1", other));
    EXPECT_STRNE(hex, other) << "the salt takes part";
    EXPECT_EQ(0, ZqvSim_HashPassword("xyz", "Secret-1", other)) << "a salt that is not hex";
}

// The demo organisation that `make run` logs in to: its accounts log in with the
// passwords the README gives, and only with those.
TEST_F(SimLoginTest, ShippedDemoWorldLogsItsAccountsIn)
{
    // Replaces the world loaded by SetUp, so the server address has to change with it.
    ASSERT_EQ(1, ZqvSim_LoadLoginWorld(VELMORA_BIN_DIR L"\\platform.json"));
    svc.serverAddr = "127.0.50.10";
    LogIn("demo1", "Demo-456");
    ASSERT_TRUE(Settle([] { return CountSeen(MTC_UI_VALID_ACCOUNT_NACK) > 0; })) << "wrong password refused";

    // Removes the refusal of the first attempt. No log-out comes between the two: a refused login
    // must leave the manager ready for the next one.
    ClearSeen();
    LogIn("demo1", "Demo-123");
    EXPECT_TRUE(Settle([&] { return AllLoggedIn(); })) << St(emServerIm) << " " << St(emServerGk);
}

// The third demo account, the conference tests' second peer.
TEST_F(SimLoginTest, ShippedDemoWorldLogsTheThirdAccountIn)
{
    ASSERT_EQ(1, ZqvSim_LoadLoginWorld(VELMORA_BIN_DIR L"\\platform.json"));
    svc.serverAddr = "127.0.50.10";
    LogIn("demo3", "Demo-789");
    // It has the conference right alone, as demo2: the IM server and the GK are its servers.
    EXPECT_TRUE(Settle([&] { return St(emServerIm) == "ImLoginSuccess" && St(emServerGk) == "GKLoginSuccess"; }))
        << St(emServerIm) << " " << St(emServerGk);
}

// demo5 logs in to the recording server like demo1 but bought neither live nor VOD: the conference page's
// "not purchased" tips are what it meets.
TEST_F(SimLoginTest, ShippedDemoWorldHasAnAccountWithoutLiveOrVod)
{
    ASSERT_EQ(1, ZqvSim_LoadLoginWorld(VELMORA_BIN_DIR L"\\platform.json"));
    svc.serverAddr = "127.0.50.10";
    const struct
    {
        const char* pszAccount;
        const char* pszPassword;
        // The value expected of both permission calls, live and VOD alike.
        int nRights;
    } cases[] = {{"demo1", "Demo-123", 1}, {"demo5", "Demo-135", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszAccount);
        ClearSeen();
        LogIn(c.pszAccount, c.pszPassword);
        // Without an authorisation the login manager never counts the recording server as logged in.
        ASSERT_TRUE(Settle([&] { return St(emServerIm) == "ImLoginSuccess" && live->IsVodAuthorized(); }))
            << St(emServerIm) << " " << St(emServerVrs);
        // Holds for both accounts: being logged in to the recording server is separate from the
        // rights checked next.
        EXPECT_EQ(1, live->IsVodLoginSuccess());
        EXPECT_EQ(c.nRights, live->HasLivePermission());
        EXPECT_EQ(c.nRights, live->HasVodPermission());
        // The next account needs a logged-out start, so the loop waits for the access-server state
        // to fall back before it goes on.
        sm->SetEvent(Event_LogOut);
        ASSERT_TRUE(Settle([&] { return St(emServerAps) == "ApsUnLogin"; })) << St(emServerAps);
    }
}

TEST_F(SimLoginTest, NmsComesFromTheSdkConfigurationAndGetsTheHardwareRecordFirst)
{
    // These SDK calls answer 0 for success, so a null record must give something else.
    EXPECT_NE(0u, ZqvMt_CFGGetNMSSvrCfg(nullptr, ZQVMT_SESSION));
    EXPECT_NE(0u, ZqvMt_CFGSetNmsClientHWInfoCfgCmd(nullptr, 1));
    TZqvNmsSvrCfg cfg;
    // Filled with a pattern, so the zero address and empty domain below must have been written by
    // the call.
    memset(&cfg, 0xCC, sizeof(cfg));
    ASSERT_EQ(0u, ZqvMt_CFGGetNMSSvrCfg(&cfg, ZQVMT_SESSION));
    EXPECT_EQ(0u, cfg.dwIp) << "no account validated yet";
    EXPECT_EQ('\0', cfg.achDomain[0]);

    LogIn("alice", "Secret-1");
    ASSERT_TRUE(Settle([&] { return AllLoggedIn(); }));
    ASSERT_EQ(0u, ZqvMt_CFGGetNMSSvrCfg(&cfg, ZQVMT_SESSION));
    EXPECT_EQ(TestAddr(127, 8, 0, 5), cfg.dwIp);

    TZqvNmsClientHwInfo hw;
    ASSERT_EQ(1, ZqvSimLogin_GetNmsHwInfo(&hw, sizeof(hw)));
    EXPECT_GE(hw.dwCpuCount, 1u);
    EXPECT_GT(hw.dwMemoryMB, 0u);
    std::vector<std::string> calls = SimCalls();
    // The size of the list stands for "not found", as no index can reach it. The loop keeps the
    // first position of each command.
    size_t hwAt = calls.size(), nmsAt = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
    {
        // 33 is the length of the command's name. The 24 used below includes the space after the
        // name, so it matches a login command that has an argument.
        if (hwAt == calls.size() && calls[i].compare(0, 33, "ZqvMt_CFGSetNmsClientHWInfoCfgCmd") == 0)
            hwAt = i;
        if (nmsAt == calls.size() && calls[i].compare(0, 24, "ZqvMt_LoginNmsServerCmd ") == 0)
            nmsAt = i;
    }
    // Only the login position needs this check. If the hardware record were missing, hwAt would
    // still be the list's size and the next comparison would fail.
    ASSERT_LT(nmsAt, calls.size());
    EXPECT_LT(hwAt, nmsAt);

    // The access-server module logs out of the platform (the test modules only note it).
    ZqvMt_LogoutApsServerCmd(ZQVMT_SESSION);
    // The same query that gave the server's address after the login must give 0 again, so the
    // address lasts no longer than the login.
    ASSERT_EQ(0u, ZqvMt_CFGGetNMSSvrCfg(&cfg, ZQVMT_SESSION));
    EXPECT_EQ(0u, cfg.dwIp) << "forgotten at log-out";
}
