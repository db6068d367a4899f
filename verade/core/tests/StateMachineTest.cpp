// The hub: notify windows by kind, the login-server address, the device-check
// words, the logged-in tests over the login state part, and the processor
// rule for high definition.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "VerAde.h"
#include "core/StateMachine.h"
#include "core/VeradeFactory.h"

namespace
{
// The hub is tested against a fake server states part: its maker goes into CVeradeFactory before
// InitVerAde, and the hub then reads state names that a test writes into g_names. Events sent to
// the part come back through g_nLastEvent. Both are globals because the hub creates the part
// through a plain function pointer, which leaves the test no object to hold. The processor and
// video rules are static functions and are checked with tables of inputs and expected results.
struct TFakeNames
{
    const char* pszIm = "ImInit";
    const char* pszPv4 = "PV4Init";
    const char* pszApi = "APIInit";
    const char* pszDcs = "DcsInit";
};
TFakeNames g_names;
// Written by CFakeStates::SetEvent and not reset in SetUp, so a test has to cause an event itself
// before it reads this.
int g_nLastEvent = 0;

class CFakeStates : public IServerStates
{
public:
    // Records the event and reports success, but moves no state. A test changes the state by
    // writing g_names.
    int SetEvent(int nEvent) override
    {
        g_nLastEvent = nEvent;
        return 1;
    }
    int GetLastEvent() const override { return g_nLastEvent; }
    // The name is read afresh on each call, so a change to g_names counts at once, without a new
    // start.
    const char* GetCurStateName(EmServerKind emKind) const override
    {
        switch (emKind)
        {
        case emServerIm: return g_names.pszIm;
        case emServerPv4: return g_names.pszPv4;
        case emServerApi: return g_names.pszApi;
        case emServerDcs: return g_names.pszDcs;
        default: return "Init";
        }
    }
};

IServerStates* NewFakeStates(StateMachine*) { return new CFakeStates(); }

class StateMachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pfnSaved = CVeradeFactory::GetServerStatesMaker();
        CVeradeFactory::RegisterServerStates(&NewFakeStates);
        // Undoes the names an earlier test has set, so each test begins with the four servers in
        // their initial states.
        g_names = TFakeNames();
        SetVeradeWbType(1);
        ASSERT_NE(0, InitVerAde());
        m_pHub = StateMachine::Get();
        ASSERT_NE(nullptr, m_pHub);
    }
    void TearDown() override
    {
        // Freed first, with the fake maker still registered; the saved maker then serves the next
        // start.
        FreeVerAde();
        CVeradeFactory::RegisterServerStates(m_pfnSaved);
        SetVeradeWbType(0);
        PumpFor(10);
    }
    CVeradeFactory::PFN_NewServerStates m_pfnSaved = nullptr;
    StateMachine* m_pHub = nullptr;
};
}

TEST_F(StateMachineTest, NotifyWindowsAreKeptPerKindOneToTen)
{
    // The handles are invented numbers, not windows. Each kind gets its own value, 0x101 for kind
    // 1 up to 0x10A for kind 10, so two kinds sharing a slot would be noticed in the loop that
    // reads them back.
    for (int nKind = 1; nKind <= 10; ++nKind)
        EXPECT_TRUE(m_pHub->SetNotifyWnd(nKind, reinterpret_cast<HWND>(static_cast<uintptr_t>(0x100 + nKind))));
    // 0 and 11 lie just outside the range on either side. 0x999 matches none of the ten stored
    // values, so it can be searched for later.
    EXPECT_FALSE(m_pHub->SetNotifyWnd(0, reinterpret_cast<HWND>(0x999)));
    EXPECT_FALSE(m_pHub->SetNotifyWnd(11, reinterpret_cast<HWND>(0x999)));
    for (int nKind = 1; nKind <= 10; ++nKind)
        EXPECT_EQ(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x100 + nKind)), m_pHub->GetNotifyWnd(nKind));
    EXPECT_EQ(nullptr, m_pHub->GetNotifyWnd(0));
    EXPECT_EQ(nullptr, m_pHub->GetNotifyWnd(11));
    EXPECT_NE(nullptr, SetNotifyWnd(11, reinterpret_cast<HWND>(0x999)));   // accepted, stored nowhere
    for (int nKind = 1; nKind <= 10; ++nKind)
        EXPECT_NE(reinterpret_cast<HWND>(0x999), m_pHub->GetNotifyWnd(nKind));
}

TEST_F(StateMachineTest, LoginServerAddressKeepsAtMost128Characters)
{
    // 200 characters go in and the first 128 are kept; a longer address is cut, not refused.
    std::string longAddr(200, 'x');
    m_pHub->SetLoginSvrAddr(longAddr.c_str());
    EXPECT_EQ(std::string(128, 'x'), m_pHub->GetLoginSvrAddr());
    // Null empties the address instead of leaving the previous one in place.
    m_pHub->SetLoginSvrAddr(nullptr);
    EXPECT_STREQ("", m_pHub->GetLoginSvrAddr());
    // The exported function writes the same address that the hub returns.
    SetSDKLoginSvrAddr("vc.example.org");
    EXPECT_STREQ("vc.example.org", m_pHub->GetLoginSvrAddr());
}

TEST_F(StateMachineTest, DeviceCheckEndsWhenAllThreeListsHaveArrived)
{
    EXPECT_EQ(0, DetectDevice());
    EXPECT_EQ(1, m_pHub->IsDeviceCheckRunning());
    EXPECT_EQ(0, IsDiagnosed());
    // Two of the three lists are not enough: the check goes on running until the third arrives
    // below.
    m_pHub->MarkVideoArrived();
    m_pHub->MarkWaveInArrived();
    EXPECT_EQ(0, IsDiagnosed());
    EXPECT_EQ(1, m_pHub->IsDeviceCheckRunning());
    m_pHub->MarkWaveOutArrived();
    EXPECT_EQ(1, IsDiagnosed());
    EXPECT_EQ(0, m_pHub->IsDeviceCheckRunning());
    // The three marks are still set from the first check, so without a reset IsDiagnosed would
    // answer 1 at once.
    DetectDevice();   // a new check forgets the lists
    EXPECT_EQ(0, IsDiagnosed());
}

TEST_F(StateMachineTest, LoggedInFollowsThePlatformsServerState)
{
    struct TCase
    {
        int nPlatform;
        const char* pszIm;
        const char* pszPv4;
        int nLogin;
    };
    // Platform 2 goes by the IM name and platform 1 by the PV4 name. Where a case expects 0, the
    // server that does not count may well be logged in, which shows that it is ignored.
    const TCase cases[] = {
        {2, "ImLoginSuccess", "PV4Init", 1},
        {2, "ImRelogin", "PV4Init", 1},          // reconnecting still counts
        {2, "ImLogining", "PV4LoginSuccess", 0}, // the V4 state does not count here
        {1, "ImLoginSuccess", "PV4Logining", 0}, // on V4 the IM state is ignored
        {1, "ImInit", "PV4LoginSuccess", 1},
    };
    for (const TCase& c : cases)
    {
        g_names.pszIm = c.pszIm;
        g_names.pszPv4 = c.pszPv4;
        // The platform is set before IsLogin is asked, because it decides which server's name is
        // looked at.
        EXPECT_EQ(1, SetLoginPlatform(c.nPlatform));
        EXPECT_EQ(c.nLogin, IsLogin()) << c.nPlatform << " " << c.pszIm << " " << c.pszPv4;
        EXPECT_EQ(c.nPlatform == 1 ? 1 : 0, IsLoginV4());
    }
    // The platform is still 1 from the last case, yet IsImConnected goes by the IM name. Each of
    // these three tests looks at its own server, and a login still under way, as "DcsLogining",
    // does not count as connected.
    g_names.pszIm = "ImLoginSuccess";
    g_names.pszApi = "APILoginSuccess";
    g_names.pszDcs = "DcsLogining";
    EXPECT_EQ(1, IsImConnected());
    EXPECT_EQ(1, IsPivraConnected());
    EXPECT_EQ(0, IsDcsConnected());
    EXPECT_EQ(1, LogOutVerAde());
    // The logout reaches the states part through SetEvent, which is where the fake noted it.
    EXPECT_EQ(Event_LogOut, g_nLastEvent);
}

TEST_F(StateMachineTest, ProcessorRuleForHighDefinition)
{
    struct TCase
    {
        const char* pszName;
        unsigned nProcessors;
        unsigned nMHz;
        bool bHd;
    };
    // The Celeron rows vary one thing at a time: four processors pass at 1830 MHz but not at 1330,
    // and two do not pass even at 3000. The AMD rows differ only in the count, 2 against 4. A name
    // of neither maker passes, even an empty one with a speed of 0.
    const TCase cases[] = {
        {"Intel(R) Celeron(R) CPU N2940", 4, 1830, true},
        {"Intel(R) Celeron(R) CPU N2940", 4, 1330, false},
        {"Intel(R) Celeron(R) CPU N2940", 2, 3000, false},
        {"Intel(R) Pentium(R) CPU G4560", 3, 900, true},
        {"Intel(R) Core(TM) i5-7200U CPU @ 2.50GHz", 1, 800, true},
        {"Intel(R) Xeon(R) CPU E5-2630", 2, 1000, true},
        {"AMD A6-9220 RADEON R4", 2, 2500, false},
        {"AMD A6-9220 RADEON R4", 4, 2500, true},
        {"VIA Nano X2", 1, 800, true},
        {"", 1, 0, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.bHd, StateMachine::IsHdCapableProcessor(c.pszName, c.nProcessors, c.nMHz))
            << c.pszName << " x" << c.nProcessors << " @" << c.nMHz;
}

TEST_F(StateMachineTest, HighDefinitionNeedsTheAccountsRightOffTheV4Platform)
{
    SetLoginPlatform(2);
    EXPECT_EQ(0, m_pHub->CheckHdCapability());   // no account yet: no HD right
    SetLoginPlatform(1);
    // On V4 only the processor decides, as this machine's registry describes it.
    char szName[129] = {};
    // Zero and an empty name remain if the registry has no such values, and the rule is then asked
    // with those.
    DWORD dwMHz = 0, dwSize = sizeof(dwMHz);
    RegGetValueA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "~MHz",
                 RRF_RT_REG_DWORD, nullptr, &dwMHz, &dwSize);
    // dwSize is input and output. After the first call it holds the 4 bytes of the DWORD, so it
    // must be set again or the name would not fit. The byte held back keeps a terminating zero at
    // the end of szName.
    dwSize = sizeof(szName) - 1;
    RegGetValueA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                 "ProcessorNameString", RRF_RT_REG_SZ, nullptr, szName, &dwSize);
    SYSTEM_INFO si = {};
    GetSystemInfo(&si);
    // The expected value comes from the machine running the test, so the result may be 1 or 0;
    // what is checked is that the hub feeds the same three facts into the rule.
    EXPECT_EQ(StateMachine::IsHdCapableProcessor(szName, si.dwNumberOfProcessors, dwMHz) ? 1 : 0,
              m_pHub->CheckHdCapability())
        << szName << " x" << si.dwNumberOfProcessors << " @" << dwMHz;
}

// No fixture and no InitVerAde: the decision is a static function that gets its facts as
// arguments.
TEST(VideoEncodeRule, DecidesStaticPictureAndCameraFromTheFacts)
{
    struct TCase
    {
        const char* pszWhat;
        int bOn, nType;
        // Filled by position, in the order named above the table, so a new or moved member would
        // shift the meaning of every row. {0, 1, 1, 0, 1, 0, 1, 1, 0, 0} reads as camera, in
        // conference, slow uplink, state and flag set; the expected 0 shows that the slow uplink
        // outweighs the stored choice.
        TVideoFacts tFacts;
        bool bSendStatic;
        // 1 turns the camera on and 0 turns it off. -1 is expected where the static picture stands
        // in for a missing camera and for the unknown type 4.
        int nVidCap;
    };
    // Facts: static on, camera, in conf, audio call, up < 64, share, state, flag, sending, forbidden.
    const TCase cases[] = {
        {"static chosen: send it, camera off", 1, 1, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, true, 0},
        {"static already sent: camera off only", 1, 3, {1, 1, 0, 0, 0, 0, 1, 1, 1, 0}, false, 0},
        {"video forbidden: no static picture", 0, 2, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, false, 0},
        {"no camera: the static picture stands in", 1, 1, {0, 0, 1, 0, 0, 0, 1, 1, 0, 0}, true, -1},
        {"user turns the camera on", 1, 1, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, false, 1},
        {"user turns it off outside a call: stored choice", 0, 2, {0, 1, 0, 0, 0, 0, 1, 1, 0, 0}, false, 1},
        {"stored state without its flag", 0, 1, {0, 1, 0, 0, 0, 0, 1, 0, 0, 0}, false, 0},
        {"switch off without a camera is not refused", 0, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0},
        {"automatic in a video call", 1, 3, {0, 1, 1, 0, 0, 0, 0, 0, 0, 0}, false, 1},
        {"automatic in an audio call", 1, 3, {0, 1, 1, 1, 0, 0, 1, 1, 0, 0}, false, 0},
        {"automatic with a slow uplink", 1, 3, {0, 1, 1, 0, 1, 0, 1, 1, 0, 0}, false, 0},
        {"automatic in share mode", 1, 3, {0, 1, 1, 0, 0, 1, 1, 1, 0, 0}, false, 0},
        {"off in a video call: the automatic rule", 0, 1, {0, 1, 1, 0, 0, 0, 0, 0, 0, 0}, false, 1},
        {"unknown request type", 1, 4, {0, 1, 1, 0, 0, 0, 1, 1, 0, 0}, false, -1},
    };
    for (const TCase& c : cases)
    {
        TVideoDecision d = StateMachine::DecideVideoEncode(c.bOn, c.nType, c.tFacts);
        EXPECT_EQ(c.bSendStatic, d.bSendStatic) << c.pszWhat;
        EXPECT_EQ(c.nVidCap, d.nVidCap) << c.pszWhat;
    }
}
