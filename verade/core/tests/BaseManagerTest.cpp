// The managers' table and Notify: the id table, delivery to a window, and the
// callback of callback mode.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "VerAde.h"
#include "core/BaseManager.h"
#include "core/FeatureManager.h"
#include "core/StateMachine.h"
#include "DispEvent.h"

namespace
{
// Serves two logs: in the callback log dwId is the message id, in CTableManager's log it is 1 or 2
// for the handler that ran.
struct TCall
{
    uint32_t dwId;
    uint32_t dwW;
    uint32_t dwL;
};

std::vector<TCall>& CallBacks()
{
    static std::vector<TCall> s_calls;
    return s_calls;
}

// A plain function, as the callback type takes no context; hence the static log it writes to.
void RecordCallBack(uint32_t dwId, uint32_t dwW, uint32_t dwL)
{
    CallBacks().push_back({dwId, dwW, dwL});
}

class CTableManager : public BaseManager
{
public:
    // Registration is called here and not left to the base, because during a base constructor the
    // virtual call would not reach this class's override.
    CTableManager() { RegisterHandlers(); }
    void RegisterHandlers() override
    {
        Register(12002, &CTableManager::OnFirst);
        Register(12003, &CTableManager::OnFirst);
        Register(12003, &CTableManager::OnSecond);   // replaces the first
        // An id above 65535 keeps only its low 16 bits: 0x12EE6 is 12006.
        Register(static_cast<unsigned short>(0x12EE6), &CTableManager::OnSecond);
    }
    void OnFirst(WPARAM w, LPARAM l) { m_log.push_back({1, static_cast<uint32_t>(w), static_cast<uint32_t>(l)}); }
    void OnSecond(WPARAM w, LPARAM l) { m_log.push_back({2, static_cast<uint32_t>(w), static_cast<uint32_t>(l)}); }
    std::vector<TCall> m_log;
};

// Handles nothing itself; it exists to send to kind 3 through NotifyUI.
class CProbeKind3 : public CFeatureManager
{
public:
    CProbeKind3() : CFeatureManager(3) { RegisterHandlers(); }
    void RegisterHandlers() override {}
};

class CEventTable : public CDispEvent
{
public:
    CEventTable() { Register(12002, &CEventTable::OnA); }
    void OnA(void* p1, void* p2)
    {
        m_p1 = p1;
        m_p2 = p2;
        ++m_nCalls;
    }
    void* m_p1 = nullptr;
    void* m_p2 = nullptr;
    int m_nCalls = 0;
};

class BaseManagerTest : public ::testing::Test
{
protected:
    // Mode, callback and both logs are process-wide, so each test starts by resetting them, and
    // TearDown restores the settings for tests that follow in the same process.
    void SetUp() override
    {
        SetVeradeWbType(1);
        SetVerAdeType(0);
        SetSDKMsgCallBackFunc(nullptr);
        CallBacks().clear();
        SinkMessages().clear();
    }
    void TearDown() override
    {
        SetVerAdeType(0);
        SetSDKMsgCallBackFunc(nullptr);
        SetVeradeWbType(0);
    }
};
}

TEST_F(BaseManagerTest, TableRunsTheLastHandlerOfAnIdAndDropsUnknownIds)
{
    struct TCase
    {
        unsigned short wId;
        int nResult;
        uint32_t dwHandler;   // 0: none ran
    };
    // 12003 was registered twice and must run handler 2; 12006 is reached through the cut-down id;
    // 12004 and 0 were never registered and must answer 0.
    const TCase cases[] = {{12002, 1, 1}, {12003, 1, 2}, {12006, 1, 2}, {12004, 0, 0}, {0, 0, 0}};
    CTableManager m;
    for (const TCase& c : cases)
    {
        m.m_log.clear();
        EXPECT_EQ(c.nResult, m.SendMsg(c.wId, 5, 6)) << c.wId;
        ASSERT_EQ(c.dwHandler ? 1u : 0u, m.m_log.size()) << c.wId;
        if (c.dwHandler)
        {
            EXPECT_EQ(c.dwHandler, m.m_log[0].dwId);
            EXPECT_EQ(5u, m.m_log[0].dwW);
            EXPECT_EQ(6u, m.m_log[0].dwL);
        }
    }
    // After clearing, even an id that worked in the loop must answer 0 and run nothing.
    m.ClearHandlers();
    m.m_log.clear();
    EXPECT_EQ(0, m.SendMsg(12002, 0, 0));
    EXPECT_TRUE(m.m_log.empty());
}

TEST_F(BaseManagerTest, NotifySendsSynchronouslyAndCallsBackOnlyInCallbackMode)
{
    struct TCase
    {
        int nMode;
        bool bCallBack;
        bool bWindow;
        // 77 is the sink window's answer. Getting it back from Notify shows a synchronous send,
        // since a posted message could not return it.
        LRESULT lrExpected;
        size_t nMsgs;
        size_t nCallBacks;
    };
    const TCase cases[] = {
        {0, true, true, 77, 1, 0},    // normal mode: window only
        {1, true, true, 77, 1, 1},    // callback mode: both
        {1, false, true, 77, 1, 0},   // callback mode without a callback
        {1, true, false, 0, 0, 1},    // no window: only the callback, result 0
        {0, true, false, 0, 0, 0},    // nothing at all
    };
    HWND hSink = CreateSinkWindow();
    ASSERT_NE(nullptr, hSink);
    CTableManager m;
    for (const TCase& c : cases)
    {
        SinkMessages().clear();
        CallBacks().clear();
        SetVerAdeType(c.nMode);
        SetSDKMsgCallBackFunc(c.bCallBack ? &RecordCallBack : nullptr);
        EXPECT_EQ(c.lrExpected, m.Notify(c.bWindow ? hSink : nullptr, 12100, 11, 22));
        // Delivered before Notify returned: no pumping happened.
        ASSERT_EQ(c.nMsgs, SinkMessages().size());
        if (c.nMsgs)
        {
            EXPECT_EQ(12100u, SinkMessages()[0].uMsg);
            EXPECT_EQ(11u, SinkMessages()[0].wParam);
            EXPECT_EQ(22, SinkMessages()[0].lParam);
        }
        ASSERT_EQ(c.nCallBacks, CallBacks().size());
        if (c.nCallBacks)
        {
            EXPECT_EQ(12100u, CallBacks()[0].dwId);
            EXPECT_EQ(11u, CallBacks()[0].dwW);
            EXPECT_EQ(22u, CallBacks()[0].dwL);
        }
    }
    DestroyWindow(hSink);
}

TEST_F(BaseManagerTest, FeatureManagerSendsToTheWindowOfItsKindReadAtEachSend)
{
    ASSERT_NE(0, InitVerAde());
    CProbeKind3 m;
    // The manager is built before any window is registered, so the later 77 can come only from
    // looking the window up at send time.
    EXPECT_EQ(0, m.NotifyUI(12200, 1, 2));   // kind 3 not registered yet
    HWND hContact = CreateSinkWindow();
    HWND hChat = CreateSinkWindow();
    // Two windows are set so that a mix-up shows: the hub stores kinds 1, 3, 2 in that order, and
    // using the kind as a plain index would reach the chat window.
    SetNotifyWnd(2, hChat);
    SetNotifyWnd(3, hContact);
    EXPECT_EQ(77, m.NotifyUI(12200, 3, 4));
    ASSERT_EQ(1u, SinkMessages().size());
    EXPECT_EQ(hContact, SinkMessages()[0].hWnd);
    DestroyWindow(hContact);   // a destroyed window is simply not reached
    EXPECT_EQ(0, m.NotifyUI(12200, 5, 6));
    // Still the one message from before, so nothing was redirected to the chat window.
    EXPECT_EQ(1u, SinkMessages().size());
    FreeVerAde();
    // The probe outlives the hub and must cope with its absence.
    EXPECT_EQ(0, m.NotifyUI(12200, 7, 8));   // no hub, no window
    DestroyWindow(hChat);
}

TEST_F(BaseManagerTest, ModuleLooksUpTheLowSixteenBitsAndIgnoresOtherIds)
{
    CEventTable t;
    int body = 0;
    // Only 12002 is registered, so a neighbouring id must leave the counter alone.
    EXPECT_EQ(0, t.OnEvent(12003, &body, nullptr));
    EXPECT_EQ(0, t.m_nCalls);
    // 77538 is 65536 + 12002, so its low 16 bits select the handler for 12002. The bodies must
    // arrive as the same pointers, null included.
    EXPECT_EQ(1, t.OnEvent(77538, &body, nullptr));
    EXPECT_EQ(1, t.m_nCalls);
    EXPECT_EQ(&body, t.m_p1);
    EXPECT_EQ(nullptr, t.m_p2);
}
