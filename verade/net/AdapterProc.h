// The middleware's network-adapter object: the best local address toward a
// server, gateways, DNS servers, and the address-change watcher thread.
#pragma once

#include <windows.h>

#include "UICriticalSection.h"
#include "net/IAdapterHost.h"
#include "net/INetApi.h"

// UI ids the watcher hands to the login manager through the dispatch window.
enum
{
    ADAPTER_UI_ADDR_CHANGED = 12349,   // (0, 0): drop the GK registration
    ADAPTER_UI_BEST_IP = 12350,        // (new best address, network order)
};
// The dispatch window's message for a UI id posted from another thread.
const UINT ADAPTER_WM_POST_UI = WM_USER + 7;

#pragma pack(push, 4)
struct TTerminalNetDesc
{
    DWORD dwUnused[2];
    DWORD dwLocalIp;        // local address toward the access server
    DWORD dwDnsIp;          // DNS server in use
    DWORD dwApsIp;          // the access server
    char achTime[64];       // "%Y-%m-%d/%H:%M:%S"
    DWORD dwReserved;
};
#pragma pack(pop)
static_assert(sizeof(TTerminalNetDesc) == 88, "terminal network description");

class CAdapterProc
{
public:
    static CAdapterProc* Instance();

    BOOL GetBestIp(char* bestOut, const char* destination, BOOL watcherSearch);
    BOOL GetBestTraverseIP(char* out, const char* destination, const char* current);
    BOOL SetBestRouteIP(const char* destination);
    void SetIPDetecting(BOOL detecting);
    BOOL IsIPDetecting();
    void UpdateNetUsedInfo(DWORD record[6]);
    BOOL GetDefaultGate(DWORD adapterGate, DWORD destination, DWORD* gateOut);

    BOOL StartWatcher();
    void StopWatcher();
    BOOL IsWatcherRunning();
    void SetBandwidthPending(BOOL nmsUp);
    BOOL IsBandwidthPending();
    void GetTerminalNetDesc(TTerminalNetDesc* out);

    // Wiring: where the watcher posts its UI ids (by default the dispatch
    // window), the rest of the middleware and the system calls (null restores
    // the defaults).
    void SetDispatchWindow(HWND window);
    void SetHost(IAdapterHost* host);
    void SetNetApi(INetApi* api);
    INetApi* Api() { return m_pApi; }
    DWORD UsedLocalIp();
    // Forgets the cached best address, the destination and the guards.
    void ResetState();

private:
    CAdapterProc();
    ~CAdapterProc();
    CAdapterProc(const CAdapterProc&) = delete;
    CAdapterProc& operator=(const CAdapterProc&) = delete;

    static DWORD WINAPI ThreadNotifyAddrChange(LPVOID param);
    void WatchLoop();
    void BandwidthStep();
    bool GatherNetDesc();
    void PostUi(UINT id, LPARAM value);

    INetApi* m_pApi;
    IAdapterHost* m_pHost;
    HWND m_hDispatch;

    // Shared between the UI thread and the watcher thread.
    CUICriticalSection m_lock;
    BOOL m_bBestKnown;
    BOOL m_bIPDetecting;
    char m_achBestIP[33];
    char m_achLastDest[33];
    BOOL m_bMayStartBandwidth;
    DWORD m_dwBandwidthGuardTick;
    BOOL m_bBandwidthPending;
    TTerminalNetDesc m_tNetDesc;

    HANDLE m_hThread;
    DWORD m_dwThreadId;
    HANDLE m_hStop;
};

// DNS servers of the adapter in use, of the adapter carrying a local address,
// and of the machine. Addresses in network order.
BOOL GetMultiAdapterDnsIP(DWORD* dns1, DWORD* dns2);
BOOL GetAdapterDnsByIp(DWORD localIp, DWORD* dns1, DWORD* dns2);
BOOL GetSingleAdapterDnsIP(DWORD* dns1, DWORD* dns2);
