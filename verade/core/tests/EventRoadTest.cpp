// The road of an SDK event: BaseMsgNotify on a foreign thread, the queue, one
// wake-up per batch, and the drain that offers every event to every module in
// registration order on the thread that initialised the library.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "VerAde.h"
#include "core/MsgDriver.h"
#include "core/SdkEventQueue.h"
#include "core/MainManager.h"
#include "core/StateMachine.h"
#include "loginmgr/LoginManager.h"
#include "DispEvent.h"

namespace
{
struct TSeen
{
    int nTag;
    uint16_t wId;
    void* pBody1;
    void* pBody2;
    std::string text1;   // body 1 as text when it is a copied SDK body
    DWORD dwThread;
};

std::vector<TSeen>& Seen()
{
    static std::vector<TSeen> s_seen;
    return s_seen;
}

const uint16_t kTextIds[] = {500, 501, 502, 12002};

class CProbe : public CDispEvent
{
public:
    explicit CProbe(int nTag) : m_nTag(nTag)
    {
        Register(500, &CProbe::OnText<500>);
        Register(501, &CProbe::OnText<501>);
        Register(502, &CProbe::OnReentrant);
        Register(503, &CProbe::OnSlow);
        Register(12002, &CProbe::OnText<12002>);
        Register(12087, &CProbe::OnRaw<12087>);
        Register(12254, &CProbe::OnRaw<12254>);
    }

private:
    template <uint16_t ID>
    void OnText(void* p1, void* p2)
    {
        Seen().push_back({m_nTag, ID, p1, p2, p1 ? std::string(static_cast<char*>(p1)) : std::string(),
                          GetCurrentThreadId()});
    }
    template <uint16_t ID>
    void OnRaw(void* p1, void* p2)
    {
        Seen().push_back({m_nTag, ID, p1, p2, std::string(), GetCurrentThreadId()});
    }
    // A handler that raises a further event while the drain runs.
    void OnReentrant(void* p1, void* p2)
    {
        OnText<502>(p1, p2);
        if (m_nTag == 1)
            BaseMsgNotify(501, const_cast<char*>("late"), nullptr, 5, 0);
    }

    // A handler that takes a while, as one that updates a large model.
    void OnSlow(void* p1, void* p2)
    {
        Sleep(10);
        OnText<503>(p1, p2);
    }

    int m_nTag;
};

int Push(uint32_t dwEvent, const char* pszText)
{
    return BaseMsgNotify(dwEvent, const_cast<char*>(pszText), nullptr,
                         pszText ? static_cast<uint32_t>(strlen(pszText) + 1) : 0, 0);
}

// Pushes from another thread, as the SDK does, with a buffer freed at once.
void PushFromThread(const std::vector<std::pair<uint32_t, std::string>>& events)
{
    std::thread t([&] {
        for (const auto& ev : events)
        {
            char* buf = new char[ev.second.size() + 1];
            memcpy(buf, ev.second.c_str(), ev.second.size() + 1);
            BaseMsgNotify(ev.first, buf, nullptr, static_cast<uint32_t>(ev.second.size() + 1), 0);
            memset(buf, '#', ev.second.size());
            delete[] buf;
        }
    });
    t.join();
}

class EventRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetVeradeWbType(1);   // events come only from the test, as from a host
        ASSERT_NE(0, InitVerAde());
        PumpFor(20);
        m_pDriver = CMsgDriver::Instance();
        ASSERT_NE(nullptr, m_pDriver);
        Seen().clear();
    }
    void TearDown() override
    {
        for (CProbe* p : m_probes)
        {
            while (HasModule(p))
                m_pDriver->UnregHandler(p);
            delete p;
        }
        m_probes.clear();
        FreeVerAde();
        SetVeradeWbType(0);
        PumpFor(10);
    }
    CProbe* AddProbe(int nTag)
    {
        CProbe* p = new CProbe(nTag);
        m_probes.push_back(p);
        m_pDriver->AddDispEvent(p);
        return p;
    }
    bool HasModule(CDispEvent* p) const
    {
        for (size_t i = 0; i < m_pDriver->GetModuleCount(); ++i)
            if (m_pDriver->GetModule(i) == p)
                return true;
        return false;
    }
    static bool SeenCount(size_t n) { return Seen().size() >= n; }

    CMsgDriver* m_pDriver = nullptr;
    std::vector<CProbe*> m_probes;
};
}

TEST_F(EventRoadTest, DriverIsAHiddenStaticWindowNamedMsgDriver)
{
    HWND hWnd = m_pDriver->GetHwnd();
    ASSERT_NE(nullptr, hWnd);
    wchar_t szClass[32] = {}, szTitle[32] = {};
    GetClassNameW(hWnd, szClass, 32);
    GetWindowTextW(hWnd, szTitle, 32);
    EXPECT_EQ(0, _wcsicmp(L"Static", szClass));
    EXPECT_STREQ(L"MsgDriver", szTitle);
    EXPECT_FALSE(IsWindowVisible(hWnd));
    EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(hWnd, nullptr));
}

TEST_F(EventRoadTest, BurstFromSdkThreadPostsOneWakeUpAndReachesEveryModuleInOrder)
{
    AddProbe(1);
    AddProbe(2);
    AddProbe(3);
    std::vector<std::pair<uint32_t, std::string>> events;
    for (int i = 0; i < 40; ++i)
        events.push_back({i % 2 ? 501u : 500u, "ev" + std::to_string(i)});
    PushFromThread(events);

    HWND hWnd = m_pDriver->GetHwnd();
    std::vector<MSG> wakeups;
    MSG msg;
    while (PeekMessageW(&msg, hWnd, WM_VERADE_SDK_WAKEUP, WM_VERADE_SDK_WAKEUP, PM_REMOVE))
        wakeups.push_back(msg);
    ASSERT_EQ(1u, wakeups.size());
    EXPECT_TRUE(Seen().empty());   // nothing runs on the SDK thread
    DispatchMessageW(&wakeups[0]);
    // A drain preempted past its slice leaves the rest for the next one.
    ASSERT_TRUE(PumpUntil([] { return SeenCount(120); }));
    ASSERT_EQ(120u, Seen().size());
    for (size_t i = 0; i < Seen().size(); ++i)
    {
        const TSeen& s = Seen()[i];
        EXPECT_EQ(static_cast<int>(i % 3) + 1, s.nTag);
        EXPECT_EQ(events[i / 3].first, s.wId);
        EXPECT_EQ(events[i / 3].second, s.text1);   // a copy, not the freed buffer
        EXPECT_EQ(nullptr, s.pBody2);
        EXPECT_EQ(GetCurrentThreadId(), s.dwThread);
    }
}

TEST_F(EventRoadTest, EventRaisedDuringTheDrainStartsANewBatch)
{
    AddProbe(1);
    AddProbe(2);
    Push(502, "first");
    ASSERT_TRUE(PumpUntil([] { return SeenCount(4); }));
    ASSERT_EQ(4u, Seen().size());
    EXPECT_EQ(502, Seen()[0].wId);
    EXPECT_EQ(502, Seen()[1].wId);
    EXPECT_EQ(501, Seen()[2].wId);
    EXPECT_EQ("late", Seen()[2].text1);
    EXPECT_EQ(2, Seen()[3].nTag);
}

// A burst of slow events leaves the thread free between slices of it, and
// everything arrives once, in order, before what came after the burst.
TEST_F(EventRoadTest, SlowBurstIsDeliveredInSlicesInOrder)
{
    AddProbe(1);
    std::vector<std::pair<uint32_t, std::string>> events;
    for (int i = 0; i < 30; ++i)
        events.push_back({503u, "slow" + std::to_string(i)});
    PushFromThread(events);

    HWND hWnd = m_pDriver->GetHwnd();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, hWnd, WM_VERADE_SDK_WAKEUP, WM_VERADE_SDK_WAKEUP, PM_REMOVE));
    DispatchMessageW(&msg);
    // 30 events of 10 ms: one drain returns after a slice of them.
    EXPECT_GE(Seen().size(), 1u);
    EXPECT_LT(Seen().size(), 30u);
    PushFromThread({{500u, "after"}});
    ASSERT_TRUE(PumpUntil([] { return SeenCount(31); }, 10000));
    PumpFor(30);
    ASSERT_EQ(31u, Seen().size());
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(events[i].second, Seen()[i].text1) << i;
    EXPECT_EQ("after", Seen()[30].text1);
}

TEST_F(EventRoadTest, ShutDownFreesTheRestOfASlicedBurst)
{
    AddProbe(1);
    std::vector<std::pair<uint32_t, std::string>> events;
    for (int i = 0; i < 30; ++i)
        events.push_back({503u, "slow" + std::to_string(i)});
    PushFromThread(events);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, m_pDriver->GetHwnd(), WM_VERADE_SDK_WAKEUP, WM_VERADE_SDK_WAKEUP, PM_REMOVE));
    DispatchMessageW(&msg);
    const size_t nSeen = Seen().size();
    ASSERT_LT(nSeen, 30u);
    FreeVerAde();
    ASSERT_NE(0, InitVerAde());
    m_pDriver = CMsgDriver::Instance();
    AddProbe(2);
    PumpFor(100);
    EXPECT_EQ(nSeen, Seen().size());
    Push(500, "fresh");
    ASSERT_TRUE(PumpUntil([] { return !Seen().empty() && Seen().back().text1 == "fresh"; }));
}

TEST_F(EventRoadTest, FailedWakeUpIsPostedAgainByTheNextEvent)
{
    AddProbe(1);
    CSdkEventQueue::Instance().SetWakeWindow(nullptr);   // the post cannot reach the driver
    Push(500, "a");
    CSdkEventQueue::Instance().SetWakeWindow(m_pDriver->GetHwnd());
    PumpFor(30);
    EXPECT_TRUE(Seen().empty());
    Push(500, "b");   // queue not empty, but the last post failed: posts again
    ASSERT_TRUE(PumpUntil([] { return SeenCount(2); }));
    EXPECT_EQ("a", Seen()[0].text1);
    EXPECT_EQ("b", Seen()[1].text1);
}

TEST_F(EventRoadTest, BodiesAndIdsAsHandlersSeeThem)
{
    AddProbe(1);
    char c = 'z';
    BaseMsgNotify(500, nullptr, nullptr, 0, 0);     // no bodies
    BaseMsgNotify(501, &c, &c, 0, 0);               // pointers with zero lengths
    BaseMsgNotify(500, nullptr, nullptr, 16, 16);   // lengths with null pointers
    Push(77538, "high");                            // 0x12EE2: looked up as 12002
    Push(4242, "nobody");                           // no module handles it
    ASSERT_TRUE(PumpUntil([] { return SeenCount(4); }));
    PumpFor(20);
    ASSERT_EQ(4u, Seen().size());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(nullptr, Seen()[i].pBody1);
        EXPECT_EQ(nullptr, Seen()[i].pBody2);
    }
    EXPECT_EQ(12002, Seen()[3].wId);
    EXPECT_EQ("high", Seen()[3].text1);
}

TEST_F(EventRoadTest, OversizedBodyDropsTheEvent)
{
    AddProbe(1);
    std::vector<char> big(CSdkEventQueue::kMaxBodyBytes + 1, 'x');
    big.back() = '\0';
    BaseMsgNotify(500, big.data(), nullptr, static_cast<uint32_t>(big.size()), 0);
    Push(501, "after");
    ASSERT_TRUE(PumpUntil([] { return SeenCount(1); }));
    PumpFor(20);
    ASSERT_EQ(1u, Seen().size());
    EXPECT_EQ(501, Seen()[0].wId);
}

TEST_F(EventRoadTest, TimersAndInternalEventsReachEveryModule)
{
    AddProbe(1);
    AddProbe(2);
    HWND hWnd = m_pDriver->GetHwnd();
    SetTimer(hWnd, 12087, 1, nullptr);
    ASSERT_TRUE(PumpUntil([] { return SeenCount(2); }));
    KillTimer(hWnd, 12087);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(12087, Seen()[i].wId);
        EXPECT_EQ(reinterpret_cast<void*>(12087), Seen()[i].pBody1);
        EXPECT_EQ(reinterpret_cast<void*>(12087), Seen()[i].pBody2);
    }
    PumpFor(20);
    Seen().clear();
    PostMessageW(hWnd, WM_VERADE_INTERNAL, 12254, 5);
    ASSERT_TRUE(PumpUntil([] { return SeenCount(2); }));
    EXPECT_EQ(1, Seen()[0].nTag);
    EXPECT_EQ(2, Seen()[1].nTag);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(12254, Seen()[i].wId);
        EXPECT_EQ(reinterpret_cast<void*>(5), Seen()[i].pBody1);
        EXPECT_EQ(nullptr, Seen()[i].pBody2);
    }
}

TEST_F(EventRoadTest, FanOutListKeepsRegistrationOrderThroughAddAndRemove)
{
    CProbe* a = AddProbe(1);
    CProbe* b = AddProbe(2);
    AddProbe(3);
    m_pDriver->AddDispEvent(a);   // twice: sees each event twice
    m_pDriver->UnregHandler(b);
    m_pDriver->UnregHandler(b);   // absent now: no effect
    Push(500, "x");
    ASSERT_TRUE(PumpUntil([] { return SeenCount(3); }));
    PumpFor(20);
    ASSERT_EQ(3u, Seen().size());
    EXPECT_EQ(1, Seen()[0].nTag);
    EXPECT_EQ(3, Seen()[1].nTag);
    EXPECT_EQ(1, Seen()[2].nTag);
}

TEST_F(EventRoadTest, HubRegistersItsModulesInOrderAndRemovesThemAll)
{
    StateMachine* pHub = StateMachine::Get();
    ASSERT_NE(nullptr, pHub);
    const EmModuleSlot order[] = {emModuleConnect, emModuleConf,  emModuleLive,       emModuleMonitor,
                                  emModuleAudio,   emModuleConfig, emModuleCam,       emModulePivra,
                                  emModuleNms,     emModuleContact, emModuleChat,     emModuleRecoder,
                                  emModulePicManager, emModuleUpdCtrl, emModuleWhiteBoard, emModuleV4Contact};
    std::vector<CDispEvent*> expected;
    for (EmModuleSlot slot : order)
        if (CDispEvent* p = pHub->PeekModule(slot))
            expected.push_back(p);
    // The configuration and connection modules join when their areas are built.
    ASSERT_GE(expected.size(), 14u);
    // The login manager is made after the hub and takes the SDK's login events.
    if (auto* pLogin = dynamic_cast<LoginManager*>(CMainManager::GetLoginManager()))
        expected.push_back(&pLogin->GetSdkEvents());
    ASSERT_EQ(expected.size(), m_pDriver->GetModuleCount());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], m_pDriver->GetModule(i)) << i;

    FreeVerAde();
    EXPECT_EQ(0u, m_pDriver->GetModuleCount());
    EXPECT_EQ(nullptr, StateMachine::Get());
    ASSERT_NE(0, InitVerAde());   // for TearDown
}

TEST_F(EventRoadTest, ShutDownTurnsLateThreadsAwayAndAFreshStartDeliversAgain)
{
    std::atomic<bool> bStop{false};
    std::atomic<long> nCalls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            char body[64] = "racing";
            while (!bStop.load())
            {
                BaseMsgNotify(500, body, body, sizeof(body), sizeof(body));
                if (++nCalls % 64 == 0)
                    Sleep(1);
            }
        });
    // Free and start again while SDK threads keep calling in.
    for (int i = 0; i < 5; ++i)
    {
        PumpFor(5);
        FreeVerAde();
        Sleep(5);
        ASSERT_NE(0, InitVerAde());
    }
    FreeVerAde();
    long nBefore = nCalls.load();
    while (nCalls.load() < nBefore + 500)
        Sleep(1);
    bStop = true;
    for (std::thread& t : threads)
        t.join();

    // Nothing pushed while the library was freed survives into the next start.
    ASSERT_NE(0, InitVerAde());
    m_pDriver = CMsgDriver::Instance();
    AddProbe(1);
    PumpFor(50);
    EXPECT_TRUE(Seen().empty());
    Push(500, "fresh");
    ASSERT_TRUE(PumpUntil([] { return SeenCount(1); }));
    EXPECT_EQ("fresh", Seen().back().text1);
}
