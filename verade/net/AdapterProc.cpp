/*
 * Finds the local IPv4 address that best reaches a server, caches it, and repeats the search on a
 * thread whenever the machine's addresses change. Each round of that thread posts the change to
 * the UI window, searches toward the gatekeeper, posts the address found and then tries to start
 * bandwidth detection; if the NMS is not logged in, the start stays pending until
 * SetBandwidthPending(TRUE). System calls go through INetApi and other middleware through
 * IAdapterHost. The cache and flags are shared with the UI thread under m_lock, which is released
 * before searches, pauses and host calls.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "login/LoginLog.h"
#include "core/MsgDriver.h"
#include "net/AdapterHost.h"
#include "net/AdapterProc.h"
#include "net/NetApi.h"

namespace {

// Dotted IPv4 text to an address in network order; false for anything else.
bool ParseDotted(const char* text, DWORD* out)
{
    // Longer text is refused before parsing, and the bounded length check reads no more than 33
    // characters. On failure *out is left as it was, so callers set it beforehand.
    if (!text || !text[0] || strnlen(text, 33) > 32)
        return false;
    IN_ADDR a;
    if (InetPtonA(AF_INET, text, &a) != 1)
        return false;
    *out = a.S_un.S_addr;
    return true;
}

void ToDotted(DWORD addr, char out[33])
{
    const BYTE* b = (const BYTE*)&addr;
    _snprintf(out, 32, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    out[32] = 0;
}

// Null gives empty text and longer text is cut: with cap 33, a 40-character source keeps 32
// characters plus the terminator. cap must be at least 1.
void CopyText(char* dst, const char* src, size_t cap)
{
    size_t n = src ? strnlen(src, cap - 1) : 0;
    if (n)
        memcpy(dst, src, n);
    dst[n] = 0;
}

// How long a watcher waits before it looks again after handling a change,
// so that a system whose notification returns at once cannot make it spin.
const DWORD kWatchPaceMs = 2000;
// Shortest time between two admitted bandwidth attempts; BandwidthStep turns away rounds that come
// sooner.
const DWORD kBandwidthGuardMs = 5000;

// Unlocks when the scope ends, so the early returns inside locked blocks cannot leave m_lock held.
class CLockGuard
{
public:
    explicit CLockGuard(CUICriticalSection& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CLockGuard() { m_lock.Unlock(); }

private:
    CUICriticalSection& m_lock;
};

} // namespace

CAdapterProc* CAdapterProc::Instance()
{
    static CAdapterProc instance;
    return &instance;
}

// No thread or stop event exists yet; StartWatcher creates both on demand.
CAdapterProc::CAdapterProc()
    : m_pApi(CNetApi::Instance()), m_pHost(CAdapterHost::Instance()), m_hDispatch(NULL),
      m_bBestKnown(FALSE), m_bIPDetecting(FALSE), m_bMayStartBandwidth(TRUE),
      m_dwBandwidthGuardTick(0), m_bBandwidthPending(FALSE),
      m_hThread(NULL), m_dwThreadId(0), m_hStop(NULL)
{
    m_achBestIP[0] = 0;
    m_achLastDest[0] = 0;
    memset(&m_tNetDesc, 0, sizeof(m_tNetDesc));
}

CAdapterProc::~CAdapterProc()
{
    // At process exit the loader lock is held, so the watcher is only told
    // to stop; waiting for it here could dead-lock.
    if (m_hStop)
        SetEvent(m_hStop);
    if (m_hThread)
        CloseHandle(m_hThread);
}

// These setters store without taking m_lock, while the watcher reads the pointers during its
// rounds, so wire the object up before StartWatcher.
void CAdapterProc::SetDispatchWindow(HWND window) { m_hDispatch = window; }
void CAdapterProc::SetHost(IAdapterHost* host) { m_pHost = host ? host : CAdapterHost::Instance(); }
void CAdapterProc::SetNetApi(INetApi* api) { m_pApi = api ? api : CNetApi::Instance(); }

// The guard tick needs no reset: it is read only while m_bMayStartBandwidth is FALSE, and
// BandwidthStep writes a new tick whenever it clears that flag. A running watcher is not stopped.
void CAdapterProc::ResetState()
{
    CLockGuard guard(m_lock);
    m_bBestKnown = FALSE;
    m_bIPDetecting = FALSE;
    m_achBestIP[0] = 0;
    m_achLastDest[0] = 0;
    m_bMayStartBandwidth = TRUE;
    m_bBandwidthPending = FALSE;
    memset(&m_tNetDesc, 0, sizeof(m_tNetDesc));
}

// While the flag is set, GetBestIp refuses UI searches, so every path that raises it must also
// lower it.
void CAdapterProc::SetIPDetecting(BOOL detecting)
{
    {
        CLockGuard guard(m_lock);
        m_bIPDetecting = detecting;
    }
    LoginLogF(L"[CAdapterProc::SetIPDetecting] bDetecting = %d", detecting);
}

BOOL CAdapterProc::IsIPDetecting()
{
    CLockGuard guard(m_lock);
    return m_bIPDetecting;
}

// bestOut must hold 33 bytes and is empty whenever the result is FALSE. A UI search (watcherSearch
// FALSE) may answer from the cache and gives up after three failed queries. A watcher search skips
// the cache, waits three seconds first, and then keeps asking for an interface until it gets one
// or the stop event is signalled.
BOOL CAdapterProc::GetBestIp(char* bestOut, const char* destination, BOOL watcherSearch)
{
    if (!bestOut)
        return FALSE;
    bestOut[0] = 0;
    char dest[33];
    CopyText(dest, destination, sizeof(dest));
    {
        CLockGuard guard(m_lock);
        LoginLogF(L"[CAdapterProc::GetBestIp(%d)] m_bIPDetecting = %d, bAdapter = %d, m_achBestIP = %hs, pDestIp = %hs",
                  m_bBestKnown, m_bIPDetecting, watcherSearch, m_achBestIP, dest);
        // A UI caller gets no address while the watcher is looking, since the cached one may be
        // about to change. Otherwise the cache serves only the destination it was last used for;
        // another destination needs a new search.
        if (!watcherSearch) {
            if (m_bIPDetecting)
                return FALSE;
            if (m_bBestKnown && strcmp(dest, m_achLastDest) == 0) {
                CopyText(bestOut, m_achBestIP, 33);
                return bestOut[0] ? TRUE : FALSE;
            }
        }
    }

    DWORD destAddr = 0;
    if (!ParseDotted(dest, &destAddr)) {
        LoginLogF(L"[error][CAdapterProc::GetBestIp(%d)] not an IPv4 destination: %hs", watcherSearch, dest);
        return FALSE;
    }

    // A UI search passes no stop event, so its pauses are plain sleeps that run their full length.
    HANDLE stop = watcherSearch ? m_hStop : NULL;
    {
        CLockGuard guard(m_lock);
        CopyText(m_achLastDest, dest, sizeof(m_achLastDest));
        if (!watcherSearch)
            m_bBestKnown = TRUE;
    }
    if (watcherSearch && m_pApi->Pause(3000, stop))
        return FALSE;

    DWORD bestIndex = 0;
    DWORD count = 0;
    while (m_pApi->GetBestInterface(destAddr, &bestIndex) != NO_ERROR) {
        ++count;
        // With a one-second pause after the first and second failures, a UI caller is held for
        // about two seconds of pauses before it gives up.
        if (!watcherSearch && count >= 3) {
            LoginLogF(L"[CAdapterProc::GetBestIp(%d)] Sorry, I don't get the best interface!", watcherSearch);
            return FALSE;
        }
        // Keeps a long outage from flooding the log: the first 300 failures are all logged, then
        // only those at 360, 420 and so on. Going back from 999 to 300 keeps the counter bounded
        // and stays in the sparse range.
        if (count <= 300 || count % 60 == 0)
            LoginLogF(L"[CAdapterProc::GetBestIp(%d)] Sorry, I can't get the best interface(%d), so i will try!",
                      watcherSearch, count);
        if (watcherSearch && count >= 999)
            count = 300;
        if (m_pApi->Pause(1000, stop))
            return FALSE;
    }
    LoginLogF(L"[CAdapterProc::GetBestIp] I get the best interface! dwCount: %d, dwBestIndex: %d", count, bestIndex);

    std::vector<NetAdapter> adapters;
    m_pApi->GetAdapters(&adapters);
    DWORD found = 0;
    for (const NetAdapter& ad : adapters) {
        // The best interface must also be a physical card. When the route runs through a virtual
        // adapter, such as a VPN's, nothing is picked and the search fails.
        if (ad.dwIndex != bestIndex || !m_pApi->IsPhysicalAdapter(ad.strName))
            continue;
        DWORD gate = 0;
        char text[33];
        if (GetDefaultGate(ad.dwGateway, destAddr, &gate) && gate) {
            ToDotted(gate, text);
            LoginLogF(L"[CAdapterProc::GetBestIp(%d)] dwDefaultGate = %hs.", watcherSearch, text);
            for (const NetAdapterAddr& a : ad.vtAddr) {
                if (a.dwIp && a.dwMask && (a.dwIp & a.dwMask) == (gate & a.dwMask)) {
                    found = a.dwIp;
                    ToDotted(found, text);
                    LoginLogF(L"[CAdapterProc::GetBestIp(%d)]The Best Local IP is : %hs!(in the same subway with the default gate)",
                              watcherSearch, text);
                    break;
                }
            }
        }
        // Without a gateway, or with no address in its subnet, the adapter's first nonzero address
        // is used.
        if (!found) {
            for (const NetAdapterAddr& a : ad.vtAddr) {
                if (a.dwIp) {
                    found = a.dwIp;
                    ToDotted(found, text);
                    LoginLogF(L"[CAdapterProc::GetBestIp(%d)] **** The Best Local IP is : %hs!(the first available IP, not in the same subway with default gate)",
                              watcherSearch, text);
                    break;
                }
            }
        }
        break;
    }

    if (!found) {
        LoginLogF(L"[CAdapterProc::GetBestIp(%d)] I have tried my best to get the best interface, but i failed! GetBestIp exit.",
                  watcherSearch);
        return FALSE;
    }
    ToDotted(found, bestOut);
    // Stored under the lock together with the known flag, so a later UI call for the recorded
    // destination can return it without a search.
    CLockGuard guard(m_lock);
    CopyText(m_achBestIP, bestOut, sizeof(m_achBestIP));
    m_bBestKnown = TRUE;
    return TRUE;
}

// The adapter's own gateway wins; the routing table is read only when there is none. TRUE can
// still come with a next hop of 0, which is why callers test the gate as well.
BOOL CAdapterProc::GetDefaultGate(DWORD adapterGate, DWORD destination, DWORD* gateOut)
{
    if (!gateOut)
        return FALSE;
    *gateOut = 0;
    if (adapterGate) {
        *gateOut = adapterGate;
        LoginLogF(L"[CAdapterProc::GetDefaultGate] GetDefaultGate Success!");
        return TRUE;
    }
    std::vector<NetRoute> routes;
    if (!m_pApi->GetRoutes(&routes)) {
        LoginLogF(L"[CAdapterProc::GetDefaultGate] GetIpForwardTable ERROR!");
        return FALSE;
    }
    for (const NetRoute& r : routes) {
        if (r.dwMask && (r.dwDest & r.dwMask) == (destination & r.dwMask)) {
            *gateOut = r.dwNextHop;
            LoginLogF(L"[CAdapterProc::GetDefaultGate] GetDefaultGate Success!");
            return TRUE;
        }
    }
    LoginLogF(L"[CAdapterProc::GetDefaultGate] GetDefaultGate Failed!");
    return FALSE;
}

// Steps through the addresses of the best interface, so that a caller can try another one by
// passing the last as current. Null, empty or unreadable current text starts from the beginning.
// Unlike GetBestIp it accepts virtual adapters and neither reads nor changes the cache. out must
// hold 33 bytes.
BOOL CAdapterProc::GetBestTraverseIP(char* out, const char* destination, const char* current)
{
    if (!out)
        return FALSE;
    out[0] = 0;
    DWORD destAddr = 0;
    if (!ParseDotted(destination, &destAddr))
        return FALSE;
    DWORD currentAddr = 0;
    bool hasCurrent = current && current[0] && ParseDotted(current, &currentAddr);

    // Called on the UI thread: a few attempts, never an endless wait.
    DWORD bestIndex = 0;
    DWORD count = 0;
    while (m_pApi->GetBestInterface(destAddr, &bestIndex) != NO_ERROR) {
        LoginLogF(L"[CAdapterProc::GetBestTraverseIP] Sorry, I can't get the best interface, so i will try!");
        if (++count >= 3)
            return FALSE;
        m_pApi->Pause(1000, NULL);
    }
    LoginLogF(L"[CAdapterProc::GetBestTraverseIP] I get the best interface! dwCount: %d, dwBestIndex: %d", count, bestIndex);

    std::vector<NetAdapter> adapters;
    m_pApi->GetAdapters(&adapters);
    char text[33];
    for (const NetAdapter& ad : adapters) {
        if (ad.dwIndex != bestIndex)
            continue;
        DWORD found = 0;
        DWORD gate = 0;
        if (GetDefaultGate(ad.dwGateway, destAddr, &gate) && gate) {
            ToDotted(gate, text);
            LoginLogF(L"[CAdapterProc::GetBestTraverseIP] dwDefaultGate = %hs.", text);
            auto inSubnet = [gate](const NetAdapterAddr& a) {
                return a.dwIp && a.dwMask && (a.dwIp & a.dwMask) == (gate & a.dwMask);
            };
            for (size_t i = 0; i < ad.vtAddr.size() && !found; ++i) {
                if (!inSubnet(ad.vtAddr[i]))
                    continue;
                // With .20, .21 and .22 all in the gateway's subnet, no current address gives .20,
                // and .20 gives .21. After .22 nothing follows, so the fallback below returns the
                // adapter's first nonzero address and the walk starts over.
                if (!hasCurrent) {
                    found = ad.vtAddr[i].dwIp;
                } else if (ad.vtAddr[i].dwIp == currentAddr && i + 1 < ad.vtAddr.size() &&
                           inSubnet(ad.vtAddr[i + 1])) {
                    found = ad.vtAddr[i + 1].dwIp;
                }
            }
        }
        if (!found) {
            for (const NetAdapterAddr& a : ad.vtAddr) {
                if (a.dwIp) {
                    found = a.dwIp;
                    ToDotted(found, text);
                    LoginLogF(L"[CAdapterProc::GetBestTraverseIP] **** The Best Local IP is : %hs!(the first available IP, not in the same subway with default gate)",
                              text);
                    break;
                }
            }
        }
        if (found) {
            ToDotted(found, out);
            return TRUE;
        }
        break;
    }
    LoginLogF(L"[CAdapterProc::GetBestTraverseIP] I have tried my best to get the best interface, but i failed! GetBestIp exit.");
    return FALSE;
}

BOOL CAdapterProc::SetBestRouteIP(const char* destination)
{
    char dest[33];
    CopyText(dest, destination, sizeof(dest));
    LoginLogF(L"[CAdapterProc::SetBestRouteIP] 目的 IP 为 %hs", dest);
    if (!dest[0])
        return FALSE;
    char best[33];
    if (!GetBestIp(best, dest, TRUE))
        return FALSE;
    LoginLogF(L"[CAdapterProc::SetBestRouteIP] 设置最佳 IP 为 %hs", best);
    // Lowered before the post, so that a UI handler reacting to the new address can already read
    // it through GetBestIp instead of being refused.
    SetIPDetecting(FALSE);
    DWORD addr = 0;
    // Cannot fail here, as GetBestIp wrote the text from an address. The message carries the
    // address by value, so the receiver has nothing to free.
    ParseDotted(best, &addr);
    PostUi(ADAPTER_UI_BEST_IP, (LPARAM)addr);
    return TRUE;
}

// Word 1 of the record is the local address. Words 0 and 2 are overwritten in the caller's own
// array before it is passed on.
void CAdapterProc::UpdateNetUsedInfo(DWORD record[6])
{
    if (!record)
        return;
    char text[33];
    ToDotted(record[1], text);
    LoginLogF(L"[CAdapterProc::UpdateNetUsedInfo]tNetCfg.dwIp: %d, ipStr: %hs", (int)record[1], text);
    record[0] = 4;
    record[2] = 0;
    if (m_pHost)
        m_pHost->UpdateUsedNetInfo(record);
}

// Posts rather than sends, so the watcher never waits for the UI thread. A send could dead-lock
// with StopWatcher, which blocks its caller until the watcher ends. If no window exists the notice
// is dropped and only logged.
void CAdapterProc::PostUi(UINT id, LPARAM value)
{
    HWND window = m_hDispatch;
    if (!window) {
        CMsgDriver* driver = CMsgDriver::Existing();
        window = driver ? driver->GetHwnd() : NULL;
    }
    if (!window || !PostMessageW(window, ADAPTER_WM_POST_UI, (WPARAM)id, value))
        LoginLogF(L"[error][CAdapterProc::PostUi] no dispatch window for %u", id);
}

BOOL CAdapterProc::StartWatcher()
{
    if (IsWatcherRunning())
        return TRUE;
    // A handle may remain from a watcher that ended by itself after a failed wait; it is closed
    // before being replaced.
    if (m_hThread) {
        CloseHandle(m_hThread);
        m_hThread = NULL;
    }
    if (!m_hStop)
        m_hStop = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (!m_hStop)
        return FALSE;
    // The event is manual-reset and stays signalled after StopWatcher; without this the new thread
    // would leave at its first wait.
    ResetEvent(m_hStop);
    m_hThread = CreateThread(NULL, 0, ThreadNotifyAddrChange, this, 0, &m_dwThreadId);
    return m_hThread ? TRUE : FALSE;
}

// A thread handle becomes signalled when the thread ends, so a zero-length wait that times out
// means it is still running.
BOOL CAdapterProc::IsWatcherRunning()
{
    return m_hThread && WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT;
}

void CAdapterProc::StopWatcher()
{
    if (!m_hThread)
        return;
    // Every wait of the watcher also waits on the stop event, so it ends
    // within moments; it is never killed, since it may hold the lock.
    SetEvent(m_hStop);
    if (WaitForSingleObject(m_hThread, 5000) != WAIT_OBJECT_0)
        LoginLogF(L"[error][CAdapterProc::StopWatcher] the watcher has not ended yet");
    CloseHandle(m_hThread);
    m_hThread = NULL;
    m_dwThreadId = 0;
    SetIPDetecting(FALSE);
}

DWORD WINAPI CAdapterProc::ThreadNotifyAddrChange(LPVOID param)
{
    ((CAdapterProc*)param)->WatchLoop();
    return 0;
}

// Runs one round per address change and ends on a stop or a failed wait. After a failed wait
// IsWatcherRunning turns FALSE and StartWatcher can start a new thread.
void CAdapterProc::WatchLoop()
{
    LoginLogF(L"[ThreadNotifyAddrChange] Start detecting ");
    for (;;) {
        int rc = m_pApi->WaitAddrChange(m_hStop);
        if (rc == INetApi::ADDR_WAIT_STOPPED)
            break;
        LoginLogF(L"[ThreadNotifyAddrChange] TRUE ");
        if (rc == INetApi::ADDR_WAIT_FAILED) {
            LoginLogF(L"[ThreadNotifyAddrChange] WSAGetLastError() != WSA_IO_PENDING ");
            break;
        }
        // Posted ahead of the search, so the UI learns of the change before the new best address
        // arrives.
        PostUi(ADAPTER_UI_ADDR_CHANGED, 0);

        SetIPDetecting(TRUE);
        LoginLogF(L"[ThreadNotifyAddrChange] SetBestRouteIP ");
        char gk[33] = {0};
        if (m_pHost)
            m_pHost->GetGkAddrText(gk);
        gk[32] = 0;
        // Fails at once when there is no gatekeeper address. On success the detecting flag has
        // already been lowered inside the call; the other branch lowers it here.
        if (SetBestRouteIP(gk)) {
            SetBandwidthPending(FALSE);
            BandwidthStep();
        } else {
            SetIPDetecting(FALSE);
        }
        if (m_pApi->Pause(kWatchPaceMs, m_hStop))
            break;
    }
}

void CAdapterProc::BandwidthStep()
{
    {
        CLockGuard guard(m_lock);
        DWORD now = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to
        // 0x00001000 is 0x1100, or 4352 ms, so the guard still holds.
        if (!m_bMayStartBandwidth && now - m_dwBandwidthGuardTick >= kBandwidthGuardMs)
            m_bMayStartBandwidth = TRUE;
        if (!m_bMayStartBandwidth)
            return;
        m_bMayStartBandwidth = FALSE;
        m_dwBandwidthGuardTick = now;
    }
    // The admission is already spent here, so a failed gathering also has to wait out the guard
    // time before the next attempt.
    if (!GatherNetDesc())
        return;
    if (m_pHost && m_pHost->IsNmsLoggedIn()) {
        LoginLogF(L"Send AsynDetectBandwidth to ter!");
        m_pHost->StartBandwidthDetection();
    } else {
        CLockGuard guard(m_lock);
        m_bBandwidthPending = TRUE;
    }
}

// Builds the description in a local copy and publishes it whole under the lock, so
// GetTerminalNetDesc cannot read a half-filled one. Only a missing access-server address makes it
// fail, and then the earlier description stays. A local address or DNS server that cannot be found
// is left at 0.
bool CAdapterProc::GatherNetDesc()
{
    TTerminalNetDesc desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwApsIp = m_pHost ? m_pHost->ResolveApsAddr() : 0;
    if (!desc.dwApsIp)
        return false;
    DWORD index = 0;
    if (m_pApi->GetBestInterface(desc.dwApsIp, &index) == NO_ERROR) {
        std::vector<NetAdapter> adapters;
        m_pApi->GetAdapters(&adapters);
        for (const NetAdapter& ad : adapters) {
            if (ad.dwIndex != index)
                continue;
            for (const NetAdapterAddr& a : ad.vtAddr)
                if (a.dwIp) { desc.dwLocalIp = a.dwIp; break; }
            break;
        }
    }
    DWORD dns1 = 0, dns2 = 0;
    // The machine-wide DNS list is the fallback when there is no local address or its adapter
    // yields no first server.
    if (!(desc.dwLocalIp && GetAdapterDnsByIp(desc.dwLocalIp, &dns1, &dns2) && dns1))
        GetSingleAdapterDnsIP(&dns1, &dns2);
    desc.dwDnsIp = (dns1 == 0xFFFFFFFF) ? 0 : dns1;
    time_t now = time(NULL);
    struct tm local;
    if (localtime_s(&local, &now) == 0)
        strftime(desc.achTime, sizeof(desc.achTime), "%Y-%m-%d/%H:%M:%S", &local);
    CLockGuard guard(m_lock);
    m_tNetDesc = desc;
    return true;
}

void CAdapterProc::GetTerminalNetDesc(TTerminalNetDesc* out)
{
    if (!out)
        return;
    CLockGuard guard(m_lock);
    *out = m_tNetDesc;
}

// Only TRUE acts: it uses up a pending request and starts detection. FALSE changes nothing.
void CAdapterProc::SetBandwidthPending(BOOL nmsUp)
{
    // The request is taken under the lock and started after it is released, so two callers cannot
    // both start it and the host is not called with the lock held.
    bool start = false;
    {
        CLockGuard guard(m_lock);
        if (nmsUp && m_bBandwidthPending) {
            m_bBandwidthPending = FALSE;
            start = true;
        }
    }
    if (start) {
        LoginLogF(L"Send AsynDetectBandwidth to ter!");
        if (m_pHost)
            m_pHost->StartBandwidthDetection();
    }
}

DWORD CAdapterProc::UsedLocalIp()
{
    return m_pHost ? m_pHost->GetUsedLocalIp() : 0;
}

BOOL CAdapterProc::IsBandwidthPending()
{
    CLockGuard guard(m_lock);
    return m_bBandwidthPending;
}

// Goes from the local address to the adapter carrying it, then by its physical address to its DNS
// servers. TRUE does not promise a server: an unknown address, an adapter without a physical
// address or no match all return TRUE with both outputs 0, so callers must test dns1.
BOOL GetAdapterDnsByIp(DWORD localIp, DWORD* dns1, DWORD* dns2)
{
    if (!dns1 || !dns2)
        return FALSE;
    *dns1 = *dns2 = 0;
    INetApi* api = CAdapterProc::Instance()->Api();
    std::vector<NetAdapter> adapters;
    if (!api->GetAdapters(&adapters))
        return FALSE;
    const NetAdapter* carrier = NULL;
    for (const NetAdapter& ad : adapters) {
        for (const NetAdapterAddr& a : ad.vtAddr)
            if (a.dwIp == localIp) { carrier = &ad; break; }
        if (carrier)
            break;
    }
    if (!carrier || carrier->nMacLen == 0)
        return TRUE;
    bool found = false;
    if (!api->GetDnsByMac(carrier->abyMac, carrier->nMacLen, dns1, dns2, &found))
        return FALSE;
    if (!found)
        return TRUE;
    return *dns1 ? TRUE : FALSE;
}

BOOL GetMultiAdapterDnsIP(DWORD* dns1, DWORD* dns2)
{
    if (!dns1 || !dns2)
        return FALSE;
    *dns1 = *dns2 = 0;
    DWORD local = CAdapterProc::Instance()->UsedLocalIp();
    // Both 0 and the all-ones value mean that no usable local address is recorded.
    if (local == 0 || local == 0xFFFFFFFF)
        return FALSE;
    return GetAdapterDnsByIp(local, dns1, dns2);
}

BOOL GetSingleAdapterDnsIP(DWORD* dns1, DWORD* dns2)
{
    if (!dns1 || !dns2)
        return FALSE;
    *dns1 = *dns2 = 0;
    return CAdapterProc::Instance()->Api()->GetMachineDns(dns1, dns2) ? TRUE : FALSE;
}
