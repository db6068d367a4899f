/*
 * Tests the adapter search and its address-change watcher against a made-up machine, plus a few
 * checks on the real one. The fixture plugs a fake system API, a fake host and a message-only
 * window into the shared CAdapterProc instance, then resets its state. Searches run directly on
 * the test thread. Watcher tests signal the fake change event, and the watcher's messages reach
 * g_posted only while the test thread pumps its queue. Log lines are captured too, since some
 * rules show only there.
 */
#include <gtest/gtest.h>

#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "login/LoginLog.h"
#include "net/AdapterProc.h"
#include "net/NetApi.h"

namespace {

// Gives network byte order, the same form the fake adapters, routes and expected values use.
DWORD Ip(const char* text) { return inet_addr(text); }

// Adapters and routes of a fixture machine; every call is counted.
class FakeNetApi : public INetApi
{
public:
    std::vector<NetAdapter> adapters;
    std::vector<NetRoute> routes;
    std::vector<std::string> physical;
    DWORD bestIndex = 0;
    std::atomic<int> failBestInterface{0};   // < 0: fail for ever
    std::atomic<int> bestInterfaceCalls{0};
    std::atomic<int> pauses{0};
    DWORD machineDns[2] = {0, 0};
    BYTE dnsMac[6] = {0};
    DWORD macDns[2] = {0, 0};

    // Auto-reset: one SetEvent releases one wait, and a change signalled while nobody waits is
    // kept for the next wait.
    HANDLE change = CreateEventW(NULL, FALSE, FALSE, NULL);
    std::atomic<int> waits{0};

    ~FakeNetApi() { CloseHandle(change); }

    // Counts the call before deciding, so failures count too. A positive failBestInterface runs
    // down to 0: with 700, calls 1 to 700 fail and call 701 succeeds. On failure index is not
    // written.
    DWORD GetBestInterface(DWORD, DWORD* index) override
    {
        ++bestInterfaceCalls;
        int f = failBestInterface;
        if (f < 0)
            return ERROR_NETWORK_UNREACHABLE;
        if (f > 0) {
            --failBestInterface;
            return ERROR_NETWORK_UNREACHABLE;
        }
        *index = bestIndex;
        return NO_ERROR;
    }
    bool GetAdapters(std::vector<NetAdapter>* out) override { *out = adapters; return true; }
    bool IsPhysicalAdapter(const std::string& name) override
    {
        for (const std::string& p : physical)
            if (p == name) return true;
        return false;
    }
    bool GetRoutes(std::vector<NetRoute>* out) override { *out = routes; return true; }
    bool GetMachineDns(DWORD* d1, DWORD* d2) override { *d1 = machineDns[0]; *d2 = machineDns[1]; return true; }
    // No match is still a successful call: found becomes false and the two DNS outputs stay as
    // they were.
    bool GetDnsByMac(const BYTE* mac, UINT len, DWORD* d1, DWORD* d2, bool* found) override
    {
        *found = len == 6 && memcmp(mac, dnsMac, 6) == 0;
        if (*found) { *d1 = macDns[0]; *d2 = macDns[1]; }
        return true;
    }
    bool Pause(DWORD, HANDLE stop) override
    {
        ++pauses;
        // Time does not pass in the fixture, but a stop request is seen.
        return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
    }
    // stop comes first in the array, so it wins when both events are signalled. The ten-second
    // limit turns a change that never comes into a failure instead of a hang.
    int WaitAddrChange(HANDLE stop) override
    {
        ++waits;
        HANDLE h[2] = {stop, change};
        DWORD w = WaitForMultipleObjects(2, h, FALSE, 10000);
        if (w == WAIT_OBJECT_0) return ADDR_WAIT_STOPPED;
        if (w == WAIT_OBJECT_0 + 1) return ADDR_CHANGED;
        return ADDR_WAIT_FAILED;
    }
};

class FakeHost : public IAdapterHost
{
public:
    char gk[33] = "172.16.0.10";
    DWORD aps = 0;
    DWORD usedLocal = 0;
    std::atomic<bool> nmsUp{false};
    std::atomic<int> bandwidthStarts{0};
    DWORD lastRecord[6] = {0};

    // Copies the full 33 bytes, so setting gk[0] to 0 is enough to present an empty gatekeeper
    // address.
    void GetGkAddrText(char out[33]) override { memcpy(out, gk, 33); }
    DWORD ResolveApsAddr() override { return aps; }
    DWORD GetUsedLocalIp() override { return usedLocal; }
    void UpdateUsedNetInfo(DWORD record[6]) override { memcpy(lastRecord, record, sizeof(lastRecord)); }
    bool IsNmsLoggedIn() override { return nmsUp; }
    void StartBandwidthDetection() override { ++bandwidthStarts; }
};

// The watcher can log from its own thread while the test thread counts, so g_log is touched only
// under this lock.
std::mutex g_logLock;
std::vector<std::wstring> g_log;
void CaptureLog(const wchar_t* line)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    g_log.push_back(line);
}
// Counts lines that contain the text, not occurrences: a line holding it twice counts once.
int CountLog(const wchar_t* part)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    int n = 0;
    for (const std::wstring& l : g_log)
        if (l.find(part) != std::wstring::npos) ++n;
    return n;
}

// Needs no lock: Windows runs a window procedure on the thread that created the window, here the
// test thread.
std::vector<std::pair<WPARAM, LPARAM>> g_posted;
LRESULT CALLBACK DispatchProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == ADAPTER_WM_POST_UI) {
        g_posted.push_back({wp, lp});
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Keeps the addresses in the order given, which matters because some expected results are "the
// first address". A null gateway becomes 0, meaning none.
NetAdapter MakeAdapter(DWORD index, const char* name, const char* gateway,
                       std::vector<std::pair<const char*, const char*>> addrs)
{
    NetAdapter a;
    a.dwIndex = index;
    a.strName = name;
    a.dwGateway = gateway ? Ip(gateway) : 0;
    for (auto& p : addrs)
        a.vtAddr.push_back({Ip(p.first), Ip(p.second)});
    return a;
}

// proc is one instance shared by all these tests, so its state is reset before and after each of
// them.
class AdapterProcTest : public ::testing::Test
{
protected:
    CAdapterProc* proc = CAdapterProc::Instance();
    FakeNetApi api;
    FakeHost host;
    HWND window = NULL;
    LoginLogSink oldSink = NULL;

    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DispatchProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = L"AdapterProcTestDispatch";
        // The class stays registered after the first test. Later registrations fail, which does no
        // harm because CreateWindowW finds the existing class.
        RegisterClassW(&wc);
        // A message-only window is never shown but still receives posted messages.
        window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        g_posted.clear();
        {
            std::lock_guard<std::mutex> lock(g_logLock);
            g_log.clear();
        }
        oldSink = SetLoginLogSink(CaptureLog);
        proc->SetNetApi(&api);
        proc->SetHost(&host);
        proc->SetDispatchWindow(window);
        // Drops the cached search result, which would otherwise answer for a server asked about in
        // an earlier test.
        proc->ResetState();

        // A PCI card with two subnets, and a VPN adapter.
        api.adapters.push_back(MakeAdapter(4, "{card}", "192.168.1.1",
                                           {{"10.8.0.5", "255.255.255.0"}, {"192.168.1.20", "255.255.255.0"},
                                            {"192.168.1.21", "255.255.255.0"}}));
        api.adapters.push_back(MakeAdapter(9, "{vpn}", "10.9.0.1", {{"10.9.0.7", "255.255.0.0"}}));
        // Only {card} counts as physical, and index 4 leads to it; tests switch to the VPN adapter
        // by setting bestIndex to 9.
        api.physical = {"{card}"};
        api.bestIndex = 4;
    }

    void TearDown() override
    {
        // Must come first: the watcher uses api, host and window, which are detached and destroyed
        // after this.
        proc->StopWatcher();
        proc->SetNetApi(NULL);
        proc->SetHost(NULL);
        proc->SetDispatchWindow(NULL);
        proc->ResetState();
        SetLoginLogSink(oldSink);
        DestroyWindow(window);
    }

    // Runs the test thread's messages until `done` or two seconds pass.
    template <class F> bool PumpUntil(F done)
    {
        DWORD start = GetTickCount();
        // The condition is checked before any message is taken, so one that already holds returns
        // at once and leaves the queue untouched.
        while (!done()) {
            MSG msg;
            while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            // Unsigned subtraction stays right when the tick count wraps. The last done() call
            // accepts a condition met by the final batch of messages.
            if (GetTickCount() - start > 2000)
                return done();
            Sleep(5);
        }
        return true;
    }
};

} // namespace

TEST_F(AdapterProcTest, BestIpPrefersTheAddressInTheGatewaySubnet)
{
    char best[33];
    ASSERT_TRUE(proc->GetBestIp(best, "8.8.8.8", FALSE));
    EXPECT_STREQ(best, "192.168.1.20");

    // Without an address in the gateway's subnet the first non-zero one is taken.
    proc->ResetState();
    api.adapters[0] = MakeAdapter(4, "{card}", "172.20.0.1",
                                  {{"0.0.0.0", "0.0.0.0"}, {"10.8.0.5", "255.255.255.0"}});
    ASSERT_TRUE(proc->GetBestIp(best, "8.8.8.8", FALSE));
    EXPECT_STREQ(best, "10.8.0.5");
    // One line for two searches: the first search found a subnet match and did not log the
    // fallback.
    EXPECT_EQ(CountLog(L"the first available IP"), 1);
}

TEST_F(AdapterProcTest, GatewayComesFromTheRoutingTableWhenTheAdapterHasNone)
{
    // Each route is destination, mask, gateway.
    api.routes = {{Ip("0.0.0.0"), Ip("0.0.0.0"), Ip("192.168.1.254")},
                  {Ip("10.8.0.0"), Ip("255.255.255.0"), Ip("10.8.0.1")},
                  {Ip("8.8.0.0"), Ip("255.255.0.0"), Ip("10.8.0.2")}};
    DWORD gate = 0;
    // A gateway already known from the adapter is returned as it is, without regard to the routes.
    EXPECT_TRUE(proc->GetDefaultGate(Ip("192.168.1.1"), Ip("8.8.8.8"), &gate));
    EXPECT_EQ(gate, Ip("192.168.1.1"));
    // The default route (mask 0) is no answer; the first matching route is.
    EXPECT_TRUE(proc->GetDefaultGate(0, Ip("8.8.8.8"), &gate));
    EXPECT_EQ(gate, Ip("10.8.0.2"));
    EXPECT_FALSE(proc->GetDefaultGate(0, Ip("1.1.1.1"), &gate));
    EXPECT_EQ(gate, 0u);

    api.adapters[0].dwGateway = 0;
    char best[33];
    ASSERT_TRUE(proc->GetBestIp(best, "8.8.8.8", FALSE));
    EXPECT_STREQ(best, "10.8.0.5");
}

TEST_F(AdapterProcTest, RepeatedSearchTowardTheSameServerUsesTheCache)
{
    char best[33];
    ASSERT_TRUE(proc->GetBestIp(best, "8.8.8.8", FALSE));
    int calls = api.bestInterfaceCalls;
    // With no adapters left a new search must fail, so the next success can come only from the
    // cache.
    api.adapters.clear();
    ASSERT_TRUE(proc->GetBestIp(best, "8.8.8.8", FALSE));
    EXPECT_STREQ(best, "192.168.1.20");
    EXPECT_EQ(api.bestInterfaceCalls, calls);
    // Another destination asks the system again.
    EXPECT_FALSE(proc->GetBestIp(best, "8.8.4.4", FALSE));
    EXPECT_EQ(api.bestInterfaceCalls, calls + 1);
}

TEST_F(AdapterProcTest, ImmediateSearchIsRefusedWhileTheWatcherSearches)
{
    // Sets by hand the flag that marks a watcher search, so no thread is needed. The zero call
    // count shows the refusal comes before the system is asked.
    proc->SetIPDetecting(TRUE);
    char best[33] = "x";
    EXPECT_FALSE(proc->GetBestIp(best, "8.8.8.8", FALSE));
    EXPECT_EQ(api.bestInterfaceCalls, 0);
    EXPECT_EQ(CountLog(L"bDetecting = 1"), 1);
}

TEST_F(AdapterProcTest, ImmediateSearchGivesUpAfterThreeAttempts)
{
    api.failBestInterface = -1;
    char best[33];
    EXPECT_FALSE(proc->GetBestIp(best, "8.8.8.8", FALSE));
    EXPECT_EQ(api.bestInterfaceCalls, 3);
    EXPECT_EQ(CountLog(L"I don't get the best interface"), 1);
    // Text that is not an address is refused before the interface lookup, so the count stays at 3.
    EXPECT_FALSE(proc->GetBestIp(best, "not-an-address", FALSE));
    EXPECT_EQ(api.bestInterfaceCalls, 3);
}

TEST_F(AdapterProcTest, WatcherSearchKeepsTryingAndThinsItsLog)
{
    api.failBestInterface = 700;
    char best[33];
    // TRUE selects the watcher's kind of search, which goes on past the three attempts allowed to
    // an immediate one.
    ASSERT_TRUE(proc->GetBestIp(best, "8.8.8.8", TRUE));
    EXPECT_STREQ(best, "192.168.1.20");
    EXPECT_EQ(api.bestInterfaceCalls, 701);
    // Attempts 1..300 are logged, then 360, 420, ..., 660.
    EXPECT_EQ(CountLog(L"so i will try"), 306);
}

TEST_F(AdapterProcTest, VirtualAdapterGivesNoBestIpButATraversalAddress)
{
    api.bestIndex = 9;
    char best[33];
    EXPECT_FALSE(proc->GetBestIp(best, "10.9.3.3", FALSE));
    char traverse[33];
    ASSERT_TRUE(proc->GetBestTraverseIP(traverse, "10.9.3.3", NULL));
    EXPECT_STREQ(traverse, "10.9.0.7");
}

TEST_F(AdapterProcTest, TraversalStepsToTheNextAddressOfTheSubnet)
{
    struct { const char* current; const char* expect; } cases[] = {
        {NULL, "192.168.1.20"},
        {"192.168.1.20", "192.168.1.21"},
        {"192.168.1.21", "10.8.0.5"},     // no next one in the subnet: the first address
        {"10.8.0.5", "10.8.0.5"},
    };
    for (auto& c : cases) {
        char out[33];
        ASSERT_TRUE(proc->GetBestTraverseIP(out, "8.8.8.8", c.current)) << (c.current ? c.current : "none");
        EXPECT_STREQ(out, c.expect) << (c.current ? c.current : "none");
    }
    api.failBestInterface = -1;
    char out[33];
    EXPECT_FALSE(proc->GetBestTraverseIP(out, "8.8.8.8", NULL));
    // One lookup for each of the four cases, so traversal does not use the cache, then three
    // failing attempts.
    EXPECT_EQ(api.bestInterfaceCalls, 4 + 3);
}

TEST_F(AdapterProcTest, DnsServersOfTheAdapterInUseAndOfTheMachine)
{
    BYTE mac[6] = {0, 0x1b, 0x21, 1, 2, 3};
    // The MAC links the two sides: a local address leads to its adapter, and the adapter's MAC to
    // the DNS record.
    memcpy(api.adapters[0].abyMac, mac, 6);
    api.adapters[0].nMacLen = 6;
    memcpy(api.dnsMac, mac, 6);
    api.macDns[0] = Ip("192.168.1.2");
    api.macDns[1] = Ip("192.168.1.3");
    api.machineDns[0] = Ip("114.114.114.114");

    DWORD d1 = 1, d2 = 1;
    // With no local address in use there is no adapter to look up, so the call fails.
    host.usedLocal = 0;
    EXPECT_FALSE(GetMultiAdapterDnsIP(&d1, &d2));
    // The card's last address, which shows that the lookup goes beyond the first one.
    host.usedLocal = Ip("192.168.1.21");
    ASSERT_TRUE(GetMultiAdapterDnsIP(&d1, &d2));
    EXPECT_EQ(d1, Ip("192.168.1.2"));
    EXPECT_EQ(d2, Ip("192.168.1.3"));

    // An adapter that no DNS record matches: success, nothing known.
    d1 = d2 = 1;
    ASSERT_TRUE(GetAdapterDnsByIp(Ip("10.9.0.7"), &d1, &d2));
    EXPECT_EQ(d1, 0u);
    EXPECT_EQ(d2, 0u);

    ASSERT_TRUE(GetSingleAdapterDnsIP(&d1, &d2));
    EXPECT_EQ(d1, Ip("114.114.114.114"));
    EXPECT_EQ(d2, 0u);
}

TEST_F(AdapterProcTest, UsedNetInfoIsMarkedAndStored)
{
    // The 1 and the 7 are there to be replaced: the first field becomes 4 and the third 0, while
    // both addresses pass through.
    DWORD record[6] = {1, Ip("192.168.1.20"), 7, Ip("192.168.1.1"), 0, 0};
    proc->UpdateNetUsedInfo(record);
    EXPECT_EQ(host.lastRecord[0], 4u);
    EXPECT_EQ(host.lastRecord[1], Ip("192.168.1.20"));
    EXPECT_EQ(host.lastRecord[2], 0u);
    EXPECT_EQ(host.lastRecord[3], Ip("192.168.1.1"));
}

TEST_F(AdapterProcTest, WatcherPostsTheChangeAndTheNewBestAddress)
{
    ASSERT_TRUE(proc->StartWatcher());
    // Nothing is searched until this signal; the watcher is waiting for a change or for the stop
    // event.
    SetEvent(api.change);
    ASSERT_TRUE(PumpUntil([] { return g_posted.size() >= 2; }));
    // Order matters here: the change is posted before the search, the address after it.
    EXPECT_EQ(g_posted[0].first, (WPARAM)ADAPTER_UI_ADDR_CHANGED);
    EXPECT_EQ(g_posted[0].second, 0);
    EXPECT_EQ(g_posted[1].first, (WPARAM)ADAPTER_UI_BEST_IP);
    // The address travels in the message's LPARAM, and the cast back to DWORD drops the upper half
    // on 64-bit builds.
    EXPECT_EQ((DWORD)g_posted[1].second, Ip("192.168.1.20"));
    EXPECT_FALSE(proc->IsIPDetecting());

    // Without a gatekeeper address only the change is posted.
    host.gk[0] = 0;
    g_posted.clear();
    SetEvent(api.change);
    // Once the watcher waits again, everything it had to post is queued.
    ASSERT_TRUE(PumpUntil([this] { return api.waits >= 3; }));
    PumpUntil([] { return true; });
    MSG msg;
    // Empties the queue, so that an unwanted best-address message would show up in the count.
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(g_posted.size(), 1u);
    EXPECT_FALSE(proc->IsIPDetecting());
}

TEST_F(AdapterProcTest, WatcherStopsCooperativelyEvenInsideASearch)
{
    api.failBestInterface = -1;   // cable out: the watcher search never ends by itself
    ASSERT_TRUE(proc->StartWatcher());
    SetEvent(api.change);
    DWORD start = GetTickCount();
    // Five lookups are more than an immediate search would make, so the watcher must be inside its
    // own endless search.
    while (api.bestInterfaceCalls < 5 && GetTickCount() - start < 2000)
        Sleep(1);
    ASSERT_GE(api.bestInterfaceCalls, 5);
    EXPECT_TRUE(proc->IsIPDetecting());
    // The fake Pause checks the stop event without sleeping, so the search sees the request
    // between attempts.
    proc->StopWatcher();
    EXPECT_FALSE(proc->IsWatcherRunning());
    EXPECT_FALSE(proc->IsIPDetecting());
    // The limit covers the wait of up to two seconds above as well as the stop itself.
    EXPECT_LT(GetTickCount() - start, 3000u);

    // And it can be started again afterwards.
    api.failBestInterface = 0;
    ASSERT_TRUE(proc->StartWatcher());
    EXPECT_TRUE(proc->IsWatcherRunning());
    proc->StopWatcher();
    EXPECT_FALSE(proc->IsWatcherRunning());
}

TEST_F(AdapterProcTest, TwoChangesWithinFiveSecondsStartOneBandwidthDetection)
{
    host.aps = Ip("8.8.8.8");
    host.nmsUp = true;
    ASSERT_TRUE(proc->StartWatcher());
    SetEvent(api.change);
    // Each change posts two messages, so 2 and then 4 mark the end of each round.
    ASSERT_TRUE(PumpUntil([] { return g_posted.size() >= 2; }));
    SetEvent(api.change);
    ASSERT_TRUE(PumpUntil([] { return g_posted.size() >= 4; }));
    // Stopped before the counters are read, so the watcher can no longer change them.
    proc->StopWatcher();
    EXPECT_EQ(host.bandwidthStarts, 1);

    TTerminalNetDesc desc;
    proc->GetTerminalNetDesc(&desc);
    EXPECT_EQ(desc.dwApsIp, Ip("8.8.8.8"));
    // The card's first address, not the best one, which would be 192.168.1.20.
    EXPECT_EQ(desc.dwLocalIp, Ip("10.8.0.5"));
    EXPECT_EQ(strlen(desc.achTime), 19u);
}

TEST_F(AdapterProcTest, BandwidthDetectionWaitsForTheNetworkManagementLogin)
{
    host.aps = Ip("8.8.8.8");
    host.nmsUp = false;
    ASSERT_TRUE(proc->StartWatcher());
    SetEvent(api.change);
    ASSERT_TRUE(PumpUntil([] { return g_posted.size() >= 2; }));
    proc->StopWatcher();
    EXPECT_TRUE(proc->IsBandwidthPending());
    EXPECT_EQ(host.bandwidthStarts, 0);

    // The argument is not the new pending value. FALSE starts nothing and keeps the request; TRUE
    // starts the waiting detection once and clears the flag, so a second TRUE finds nothing to
    // start.
    proc->SetBandwidthPending(FALSE);
    EXPECT_EQ(host.bandwidthStarts, 0);
    proc->SetBandwidthPending(TRUE);
    EXPECT_EQ(host.bandwidthStarts, 1);
    EXPECT_FALSE(proc->IsBandwidthPending());
    proc->SetBandwidthPending(TRUE);
    EXPECT_EQ(host.bandwidthStarts, 1);
}

// The machine's own IP Helper, through a counter.
class CountingApi : public INetApi
{
public:
    std::atomic<int> waits{0};
    INetApi* real = CNetApi::Instance();
    DWORD GetBestInterface(DWORD d, DWORD* i) override { return real->GetBestInterface(d, i); }
    bool GetAdapters(std::vector<NetAdapter>* o) override { return real->GetAdapters(o); }
    bool IsPhysicalAdapter(const std::string& n) override { return real->IsPhysicalAdapter(n); }
    bool GetRoutes(std::vector<NetRoute>* o) override { return real->GetRoutes(o); }
    bool GetMachineDns(DWORD* a, DWORD* b) override { return real->GetMachineDns(a, b); }
    bool GetDnsByMac(const BYTE* m, UINT l, DWORD* a, DWORD* b, bool* f) override { return real->GetDnsByMac(m, l, a, b, f); }
    bool Pause(DWORD ms, HANDLE s) override { return real->Pause(ms, s); }
    // Counts before forwarding, so a wait still blocked in the real call is included.
    int WaitAddrChange(HANDLE s) override { ++waits; return real->WaitAddrChange(s); }
};

TEST_F(AdapterProcTest, MachineAdaptersGiveSaneAnswers)
{
    CountingApi counting;
    proc->SetNetApi(&counting);

    std::vector<NetAdapter> adapters;
    ASSERT_TRUE(counting.GetAdapters(&adapters));
    ASSERT_FALSE(adapters.empty());
    DWORD index = 0;
    if (counting.GetBestInterface(Ip("8.8.8.8"), &index) == NO_ERROR) {
        char out[33];
        ASSERT_TRUE(proc->GetBestTraverseIP(out, "8.8.8.8", NULL));
        bool known = false;
        for (const NetAdapter& a : adapters)
            for (const NetAdapterAddr& x : a.vtAddr)
                known = known || x.dwIp == Ip(out);
        EXPECT_TRUE(known) << out;
    }
    DWORD d1 = 0, d2 = 0;
    EXPECT_TRUE(GetSingleAdapterDnsIP(&d1, &d2));

    // The system's notification may return at once; the watcher must not spin on it.
    ASSERT_TRUE(proc->StartWatcher());
    Sleep(500);
    // counting is a local of this test, so the watcher has to end before the body does.
    proc->StopWatcher();
    EXPECT_FALSE(proc->IsWatcherRunning());
    // A watcher that retried without pausing would make far more than two waits in half a second.
    EXPECT_LE(counting.waits, 2);
}

#include "core/StateMachine.h"
#include "net/AdapterHost.h"

TEST(AdapterHost, FollowsTheHubsNetworkManagementState)
{
    LoginLogSink old = SetLoginLogSink(CaptureLog);
    CAdapterHost* host = CAdapterHost::Instance();
    // With no hub set, the answer is "not logged in".
    EXPECT_FALSE(host->IsNmsLoggedIn());
    // Preset so that the empty string below proves the buffer was written.
    char gk[33] = "x";
    host->GetGkAddrText(gk);
    EXPECT_STREQ(gk, "");

    StateMachine* hub = new StateMachine();
    StateMachine::Set(hub);
    // The state depends on the event sequence: after 1, 2 and 25 the login is not complete, 26
    // completes it and 28 ends it.
    for (int e : {1, 2, 25})
        hub->SetEvent(e);
    EXPECT_FALSE(host->IsNmsLoggedIn());
    hub->SetEvent(26);
    EXPECT_TRUE(host->IsNmsLoggedIn());
    hub->SetEvent(28);
    EXPECT_FALSE(host->IsNmsLoggedIn());
    // Detached before the delete, so nobody can reach the destroyed hub through StateMachine.
    StateMachine::Set(nullptr);
    delete hub;
    SetLoginLogSink(old);
}
