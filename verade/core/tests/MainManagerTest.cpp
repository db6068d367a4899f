// The middleware manager's road of a UI notification: the login manager is
// offered every id first, then the feature managers, then the manager's own
// forwarders; an id nobody registered is dropped.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "VerAde.h"
#include "core/LoginManagerBase.h"
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "core/VeradeFactory.h"
#include "modules/Chat.h"

namespace
{
// The tests put login and configuration managers of their own into CVeradeFactory, start the
// library, hand ids to CMainManager::SendMsg and compare what arrives. Three shared records hold
// the result: Handled() for the managers' handlers, CallBacks() for the callback function, and
// SinkMessages() for what reaches the sink windows. Makers and the library type are set before
// InitVerAde, notify windows after it. The records outlive a test, so SetUp and the case loops
// clear them before the next call is judged.
std::vector<std::string>& Handled()
{
    static std::vector<std::string> s_handled;
    return s_handled;
}

class CTestLoginManager : public LoginManagerBase
{
public:
    // A virtual call in a constructor runs this class's own version, so the two ids below are
    // registered as soon as the object exists.
    CTestLoginManager() { RegisterHandlers(); }
    void RegisterHandlers() override
    {
        Register(40001, &CTestLoginManager::OnId);
        Register(MTC_UI_MEDIASDK_EVENT_MSG, &CTestLoginManager::OnId);
    }
    // Keeps the manager's name and the first parameter: SendMsg(40001, 7, 8) leaves "login:7". The
    // second parameter is not recorded.
    void OnId(WPARAM w, LPARAM) { Handled().push_back("login:" + std::to_string(w)); }
    int CancelLogin() override { return 0; }
    void LoginSUS() override {}
    int Login(const void*) override { return 0; }
    int LoginV4(const void*) override { return 0; }
};

class CTestConfigManager : public BaseManager
{
public:
    CTestConfigManager() { RegisterHandlers(); }
    void RegisterHandlers() override
    {
        // 40001 is also registered by the login manager, so a wrong order of offering would show
        // up as "config:7". 40002 belongs to this manager alone of the two.
        Register(40001, &CTestConfigManager::OnId);
        Register(40002, &CTestConfigManager::OnId);
        Register(MTC_UI_DIAGNOSE_AUDIO_POWER, &CTestConfigManager::OnId);
    }
    void OnId(WPARAM w, LPARAM) { Handled().push_back("config:" + std::to_string(w)); }
};

LoginManagerBase* NewTestLogin() { return new CTestLoginManager(); }
BaseManager* NewTestConfig() { return new CTestConfigManager(); }

struct TCall
{
    uint32_t dwId, dwW, dwL;
};
std::vector<TCall>& CallBacks()
{
    static std::vector<TCall> s_calls;
    return s_calls;
}
// A plain function pointer carries no context, so the call is stored in the shared list rather
// than in the fixture.
void RecordCallBack(uint32_t dwId, uint32_t dwW, uint32_t dwL)
{
    CallBacks().push_back({dwId, dwW, dwL});
}

class MainManagerTest : public ::testing::Test
{
protected:
    // InitVerAde is left to each test, because makers, type and callback have to be chosen before
    // the library starts.
    void SetUp() override
    {
        // The cases put makers of their own in; the programs' other cases need the real ones back.
        m_pfnLogin = CVeradeFactory::GetLoginManagerMaker();
        m_pfnConfig = CVeradeFactory::GetConfigManagerMaker();
        SetVeradeWbType(1);
        SetVerAdeType(0);
        SetSDKMsgCallBackFunc(nullptr);
        Handled().clear();
        CallBacks().clear();
        SinkMessages().clear();
    }
    // The library is freed while the test's makers are still registered. After that the saved ones
    // go back, so the next InitVerAde in this program finds the makers it would have found without
    // these tests.
    void TearDown() override
    {
        FreeVerAde();
        CVeradeFactory::RegisterLoginManager(m_pfnLogin);
        CVeradeFactory::RegisterConfigManager(m_pfnConfig);
        SetVerAdeType(0);
        SetSDKMsgCallBackFunc(nullptr);
        SetVeradeWbType(0);
        PumpFor(10);
    }
    CVeradeFactory::PFN_NewLoginManager m_pfnLogin = nullptr;
    CVeradeFactory::PFN_NewManager m_pfnConfig = nullptr;
};
}

TEST_F(MainManagerTest, OffersTheLoginManagerFirstAndDropsUnregisteredIds)
{
    // Registered before InitVerAde, so that the managers which then receive the ids are the test's
    // own.
    CVeradeFactory::RegisterLoginManager(&NewTestLogin);
    CVeradeFactory::RegisterConfigManager(&NewTestConfig);
    ASSERT_NE(0, InitVerAde());
    PumpFor(20);
    HWND hSession = CreateSinkWindow();
    HWND hDiag = CreateSinkWindow();
    // Kinds 1 and 9 are the windows the manager's own forwarders post to. Without them the check
    // for an empty SinkMessages() would prove nothing, as a forwarder would have no window to
    // reach.
    SetNotifyWnd(1, hSession);
    SetNotifyWnd(9, hDiag);
    CMainManager* pManager = CMainManager::Existing();
    ASSERT_NE(nullptr, pManager);

    struct TCase
    {
        unsigned short wId;
        // What SendMsg returns: 1 when somebody took the id, 0 when it was dropped.
        int nResult;
        const char* pszHandled;   // null: no manager's handler
    };
    const TCase cases[] = {
        {40001, 1, "login:7"},                      // both have it: the login manager only
        {40002, 1, "config:7"},
        {MTC_UI_MEDIASDK_EVENT_MSG, 1, "login:7"},   // the login manager wins over the own forwarder
        {MTC_UI_DIAGNOSE_AUDIO_POWER, 1, "config:7"},// a feature manager wins over the own forwarder
        {40003, 0, nullptr},                        // nobody: dropped
    };
    for (const TCase& c : cases)
    {
        Handled().clear();
        SinkMessages().clear();
        EXPECT_EQ(c.nResult, pManager->SendMsg(c.wId, 7, 8)) << c.wId;
        // Forwarders post their messages, so one that ran by mistake would become visible only
        // after the queue has been pumped.
        PumpFor(20);
        if (c.pszHandled)
        {
            // Exactly one entry: for 40001 a second one would mean that the configuration manager
            // was offered the id after the login manager had taken it.
            ASSERT_EQ(1u, Handled().size()) << c.wId;
            EXPECT_EQ(c.pszHandled, Handled()[0]);
        }
        else
            EXPECT_TRUE(Handled().empty());
        EXPECT_TRUE(SinkMessages().empty()) << c.wId;   // no forwarder ran
    }
    DestroyWindow(hSession);
    DestroyWindow(hDiag);
}

TEST_F(MainManagerTest, ForwardersPostToTheirKindsAndCallBackInCallbackMode)
{
    // Type and callback are both set before the start. No test managers are registered here, so
    // the ids fall through to the manager's own forwarders.
    SetVerAdeType(1);
    SetSDKMsgCallBackFunc(&RecordCallBack);
    ASSERT_NE(0, InitVerAde());
    PumpFor(20);
    HWND hSession = CreateSinkWindow();
    HWND hDiag = CreateSinkWindow();
    SetNotifyWnd(1, hSession);
    SetNotifyWnd(9, hDiag);
    CMainManager* pManager = CMainManager::Existing();
    CChat* pChat = StateMachine::Get()->GetChatModule();
    ASSERT_NE(nullptr, pChat);

    struct TPost
    {
        HWND hWnd;
        UINT uMsg;
        WPARAM wParam;
        LPARAM lParam;
    };
    struct TCase
    {
        unsigned short wId;
        int bMainUI;
        // Expected messages in order of arrival, since the loop compares by index. For
        // MTC_UI_DIAGNOSE_AUDIO_POWER_IN the diagnose window comes first and the session window
        // second.
        std::vector<TPost> posts;
        bool bCallBack;
    };
    // SendMsg gets 3 and 4 in each case. The audio power and device check forwarders post 3 with
    // an lParam of 0, while MTC_UI_MEDIASDK_EVENT_MSG passes the 4 on and makes no callback.
    const std::vector<TCase> cases = {
        {MTC_UI_DIAGNOSE_AUDIO_POWER, 0, {{hDiag, MTC_UI_DIAGNOSE_AUDIO_POWER, 3, 0}}, true},
        {MTC_UI_DIAGNOSE_AUDIO_POWER_IN, 0,
         {{hDiag, MTC_UI_DIAGNOSE_AUDIO_POWER_IN, 3, 0}, {hSession, MTC_UI_DIAGNOSE_AUDIO_POWER_IN, 3, 0}}, true},
        {MTC_UI_AUDIO_DEVICE_CHECK, 0, {}, true},   // before the main window: the callback only
        {MTC_UI_VIDEO_DEVICE_CHECK, 0, {}, true},
        {MTC_UI_AUDIO_DEVICE_CHECK, 1, {{hSession, MTC_UI_AUDIO_DEVICE_CHECK, 3, 0}}, true},
        {MTC_UI_VIDEO_DEVICE_CHECK, 1, {{hSession, MTC_UI_VIDEO_DEVICE_CHECK, 3, 0}}, true},
        {MTC_UI_MEDIASDK_EVENT_MSG, 0, {{hSession, MTC_UI_MEDIASDK_EVENT_MSG, 3, 4}}, false},
    };
    for (const TCase& c : cases)
    {
        // The switch itself tells the session window (12168): before the clear.
        if (c.bMainUI)
            pChat->SetSwitchtoMainUISuccess();
        else
            pChat->Reset();
        // Cleared after the switch or reset above, so that its own messages are not counted as the
        // forwarder's.
        SinkMessages().clear();
        CallBacks().clear();
        EXPECT_EQ(1, pManager->SendMsg(c.wId, 3, 4));
        // A posted message waits in this thread's queue until PumpFor, whereas a sent one would
        // already be in the record here.
        EXPECT_TRUE(SinkMessages().empty()) << "posted, not sent: " << c.wId;
        PumpFor(30);
        ASSERT_EQ(c.posts.size(), SinkMessages().size()) << c.wId;
        for (size_t i = 0; i < c.posts.size(); ++i)
        {
            EXPECT_EQ(c.posts[i].hWnd, SinkMessages()[i].hWnd) << c.wId;
            EXPECT_EQ(c.posts[i].uMsg, SinkMessages()[i].uMsg);
            EXPECT_EQ(c.posts[i].wParam, SinkMessages()[i].wParam);
            EXPECT_EQ(c.posts[i].lParam, SinkMessages()[i].lParam);
        }
        ASSERT_EQ(c.bCallBack ? 1u : 0u, CallBacks().size()) << c.wId;
        if (c.bCallBack)
        {
            // The callback receives both parameters unchanged, even where the posted message
            // carries 0 in place of the 4.
            EXPECT_EQ(c.wId, CallBacks()[0].dwId);
            EXPECT_EQ(3u, CallBacks()[0].dwW);
            EXPECT_EQ(4u, CallBacks()[0].dwL);
        }
    }
    DestroyWindow(hSession);
    DestroyWindow(hDiag);
}

TEST_F(MainManagerTest, WorkerThreadsHandNotificationsOverThroughTheDriver)
{
    CVeradeFactory::RegisterConfigManager(&NewTestConfig);
    ASSERT_NE(0, InitVerAde());
    PumpFor(20);
    // Other test programs run their own drivers on the same desktop.
    ASSERT_NE(nullptr, CMsgDriver::Existing());
    // The handle is kept in a local because it is used once more after FreeVerAde.
    HWND hDriver = CMsgDriver::Existing()->GetHwnd();
    ASSERT_NE(nullptr, hDriver);
    DWORD dwUi = GetCurrentThreadId();
    // The id travels in wParam and its parameter in lParam. PostMessageW returns without waiting
    // for the handler; a SendMessageW would wait for this thread, which is itself blocked in
    // join().
    std::thread t([&] { PostMessageW(hDriver, WM_USER + 7, 40002, 9); });
    t.join();
    ASSERT_TRUE(PumpUntil([] { return !Handled().empty(); }));
    EXPECT_EQ("config:9", Handled()[0]);   // lParam becomes the first parameter
    EXPECT_EQ(dwUi, GetCurrentThreadId());
    FreeVerAde();
    PostMessageW(hDriver, WM_USER + 7, 40002, 10);   // after the free: dropped
    PumpFor(20);
    // The count is still the 1 from before the free, so the message with 10 reached no handler.
    EXPECT_EQ(1u, Handled().size());
    EXPECT_EQ(nullptr, CMainManager::Existing());
}
