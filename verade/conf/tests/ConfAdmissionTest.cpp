// Incoming calls through the whole middleware: the conference module, the
// conference manager and the modules it asks (the chat module's main-window
// flag, the update download, the own presence, the stored answer model, the
// screen saver and the GK link), over calls injected as the platform raises
// them. The module's timers run on the message driver's window.
#include <winsock2.h>
#include <gtest/gtest.h>

#include <sstream>

#include "ConfSession.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "IMtcSus.h"
#include "SimWorldTest.h"
#include "VerAde.h"
#include "VerAdeConfMsg.h"
#include "ZqvMtConf.h"
#include "ZqvMtEvent.h"
#include "ZqvSimConf.h"
#include "conf/MtcConf.h"
#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "managers/ConfManager.h"

namespace
{
int g_nScreenSaver = 0;
int FakeScreenSaver() { return g_nScreenSaver; }

TCallLinkState Link(uint32_t dwKind)
{
    TCallLinkState t = {};
    t.dwConfState = 4;
    t.dwSecondRate = t.dwFirstRate = 768;
    t.dwCallKind = dwKind;
    t.tPeerAlias.byCount = 2;
    t.tPeerAlias.atEntry[0].dwType = ZQVMT_ALIAS_NAME;
    strcpy(t.tPeerAlias.atEntry[0].achText, dwKind == ZQVMT_CALL_KIND_MCU ? "Weekly" : "Bob");
    t.tPeerAlias.atEntry[1].dwType = ZQVMT_ALIAS_E164;
    strcpy(t.tPeerAlias.atEntry[1].achText, dwKind == ZQVMT_CALL_KIND_MCU ? "7000" : "8002");
    return t;
}

int CountKind(UINT uId, int nKind)
{
    int n = 0;
    for (const TSeenMsg& m : TestSupport::SeenOf(uId))
        n += m.nKind == nKind;
    return n;
}

// Whether the timer ran on the driver's window; it no longer does after.
bool TakeDriverTimer(UINT uId)
{
    CMsgDriver* p = CMsgDriver::Existing();
    return p && KillTimer(p->GetHwnd(), uId);
}
}

class ConfThroughManager : public SimWorldTest
{
protected:
    ConfThroughManager() : SimWorldTest(L"confadm") {}

    void TearDown() override
    {
        ConfManager::SetScreenSaverProbe(nullptr);
        g_nScreenSaver = 0;
        SimWorldTest::TearDown();
        ZqvSimConf_StopServer();
    }

    // Logged in as alice; no conference server unless the port is given.
    bool LogIn(bool bMainUi = true, uint16_t wServer = 0)
    {
        ConfManager::SetScreenSaverProbe(FakeScreenSaver);
        LoadWorldJson(ConfSession::WorldJson({{"alice", "Alice-pw1", "8001"}, {"bob", "Bob-pw1", "8002"}},
                                             wServer ? "\"server\": " + std::to_string(wServer) +
                                                               ", \"rooms\": [{\"e164\": \"7100\", \"name\": \"Room\"}]"
                                                         : ""));
        if (!bMainUi)
        {
            // Logged in, the main window not yet up.
            return TestSupport::StartClient({1, 2, 3, 4}) && TestSupport::LogInClient("alice", "Alice-pw1", 15000) &&
                   TestSupport::PumpUntil([] { return GetConfPtr()->IsGKConnected() != 0; }, 15000);
        }
        return ConfSession::LogIn("alice", "Alice-pw1", "8001");
    }

    int ChimeFailures()
    {
        int n = 0;
        for (const TSeenMsg& m : SeenOf(MTC_UI_MT_REQUSTING))
            n += m.nKind == 4 && m.wParam == static_cast<WPARAM>(MT_REQ_CHIME_FAIL);
        return n;
    }
};

struct TAdmissionCase
{
    const char* name;
    uint32_t dwKind;     // the call's kind: the conference server's or a terminal's
    bool bMainUi, bUpdating, bScreenSaver, bGkDown;
    uint32_t dwPresence;   // 0: as logged in
    int nAnswerModel;
    const char* expected;   // "called", "accept" or "refuse N"
    bool bAsCalling = false;   // a terminal's call offered through the calling event
};

class ConfAdmission : public ConfThroughManager, public ::testing::WithParamInterface<TAdmissionCase>
{
};

TEST_P(ConfAdmission, IncomingCallReachesTheUserIsRefusedOrAnswered)
{
    const TAdmissionCase& c = GetParam();
    ASSERT_TRUE(LogIn(c.bMainUi));
    IMtcConf* p = GetConfPtr();
    if (c.bUpdating)
        GetSusPtr()->SetUpdateDownloading(1);
    g_nScreenSaver = c.bScreenSaver ? 1 : 0;
    GetConfigPtr()->SetAnswerModel(c.nAnswerModel);
    if (c.dwPresence)
    {
        GetContactPtr()->ModifySelfState(static_cast<int>(c.dwPresence));
        ASSERT_TRUE(TestSupport::PumpUntil(
            [&] { return GetContactPtr()->GetSelfState()->atTerminal[0].dwState == c.dwPresence; }, 10000));
    }
    if (c.bGkDown)
    {
        uint32_t dwProtocol = static_cast<uint32_t>(GetConfigPtr()->GetConfCallProtocol());
        uint32_t dwLost = ZQVMT_GK_REG_LINK_LOST;
        TestSupport::Inject(EV_ZQVMT_GK_REGIST_IND, Bytes(dwProtocol), Bytes(dwLost));
        ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsGKConnected() == 0; }, 5000));
    }
    Settle();
    ClearSeen();
    ForgetCalls();
    TCallLinkState link = Link(c.dwKind);
    TestSupport::Inject(c.dwKind == ZQVMT_CALL_KIND_MCU || c.bAsCalling ? EV_ZQVMT_CONF_CALLING : EV_ZQVMT_CONF_INCOMING,
                        Bytes(link));
    Settle();

    std::string got;
    std::vector<std::string> hangups = Calls("ZqvMt_ConfHangupConfCmd");
    if (!hangups.empty())
    {
        // "ZqvMt_ConfHangupConfCmd REASON"
        std::istringstream call(hangups[0]);
        std::string func, reason;
        call >> func >> reason;
        got = "refuse " + reason;
    }
    if (CountCalls("ZqvMt_ConfAcceptCmd"))
        got += got.empty() ? "accept" : " accept";
    if (CountKind(MTC_UI_CALLED, 4))
        got += got.empty() ? "called" : " called";
    EXPECT_EQ(c.expected, got) << c.name;
    if (c.bUpdating)
        GetSusPtr()->SetUpdateDownloading(0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfAdmission,
    ::testing::Values(
        TAdmissionCase{"terminal", ZQVMT_CALL_KIND_TERMINAL, true, false, false, false, 0, 0, "called"},
        TAdmissionCase{"terminal before the main window", ZQVMT_CALL_KIND_TERMINAL, false, false, false, false, 0, 0, "refuse 3"},
        TAdmissionCase{"terminal while updating", ZQVMT_CALL_KIND_TERMINAL, true, true, false, false, 0, 0, "refuse 0"},
        TAdmissionCase{"terminal in do-not-disturb", ZQVMT_CALL_KIND_TERMINAL, true, false, false, false, 4, 0, "refuse 32"},
        TAdmissionCase{"terminal under the screen saver", ZQVMT_CALL_KIND_TERMINAL, true, false, true, false, 0, 0, "refuse 3"},
        TAdmissionCase{"terminal with the GK down", ZQVMT_CALL_KIND_TERMINAL, true, false, false, true, 0, 0, "refuse 3"},
        TAdmissionCase{"terminal under a stored answer model", ZQVMT_CALL_KIND_TERMINAL, true, false, false, false, 0, 1, "called"},
        TAdmissionCase{"terminal ringing under a stored answer model", ZQVMT_CALL_KIND_TERMINAL, true, false, false, false,
                       0, 1, "accept", true},
        TAdmissionCase{"terminal ringing without an answer model", ZQVMT_CALL_KIND_TERMINAL, true, false, false, false, 0,
                       0, "called", true},
        TAdmissionCase{"server", ZQVMT_CALL_KIND_MCU, true, false, false, false, 0, 0, "called"},
        TAdmissionCase{"server answered by the stored model", ZQVMT_CALL_KIND_MCU, true, false, false, false, 0, 1, "accept"},
        TAdmissionCase{"server in do-not-disturb", ZQVMT_CALL_KIND_MCU, true, false, false, false, 4, 1, "refuse 32"},
        TAdmissionCase{"server while away", ZQVMT_CALL_KIND_MCU, true, false, false, false, 2, 1, "called"},
        TAdmissionCase{"server before the main window", ZQVMT_CALL_KIND_MCU, false, false, false, false, 0, 1, "refuse 3"},
        TAdmissionCase{"server while updating", ZQVMT_CALL_KIND_MCU, true, true, false, false, 0, 1, "refuse 0"},
        TAdmissionCase{"server under the screen saver", ZQVMT_CALL_KIND_MCU, true, false, true, false, 0, 1, "refuse 3"},
        TAdmissionCase{"server with the GK down", ZQVMT_CALL_KIND_MCU, true, false, false, true, 0, 1, "refuse 3"}),
    [](const ::testing::TestParamInfo<TAdmissionCase>& info) {
        std::string s;
        for (const char* q = info.param.name; *q; ++q)
            s += isalnum(static_cast<unsigned char>(*q)) ? *q : '_';
        return s;
    });

// The chime-in wait runs on the driver's window and fails the request once;
// the stack wait is not started again once the stack reported.
TEST_F(ConfThroughManager, ChimeAndStackTimersRunOnTheDriverWindow)
{
    uint16_t wPort = ZqvSimConf_StartServer(0);
    ASSERT_NE(0, wPort);
    ASSERT_TRUE(LogIn(true, wPort));
    IMtcConf* p = GetConfPtr();
    CMtcConf* pModule = StateMachine::Get()->GetConfModule();
    ASSERT_NE(nullptr, pModule);
    EXPECT_EQ(1, pModule->IsStackInit());
    p->StartStackTimer();
    EXPECT_FALSE(TakeDriverTimer(MTC_UI_START_STACK_TIMER));
    ClearSeen();
    Tick(MTC_UI_START_STACK_TIMER);
    EXPECT_EQ(0, CountSeen(MTC_UI_START_STACK_TIMER));

    // Alone in a room: the joiner holds the chair, and a chime-in request of a
    // chair waits for an answer that does not come.
    TJoinConfParam join = {};
    strcpy(join.achConfE164, "7100");
    ASSERT_EQ(0u, p->JoinConf(&join, "Room", 0, 0));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsInMConf() != 0; }, 20000));
    ClearSeen();
    p->ReqChime();
    Settle();
    ASSERT_TRUE(TakeDriverTimer(CONF_TIMER_CHIME));
    Tick(CONF_TIMER_CHIME);
    EXPECT_EQ(1, ChimeFailures());
    Tick(CONF_TIMER_CHIME);
    EXPECT_EQ(1, ChimeFailures());

    // The end of the conference stops a wait still running.
    p->ReqChime();
    Settle();
    p->QuitConf(1);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsInMConf() == 0; }, 20000));
    EXPECT_FALSE(TakeDriverTimer(CONF_TIMER_CHIME));
}
