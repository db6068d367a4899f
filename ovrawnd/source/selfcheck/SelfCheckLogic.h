#pragma once
// The self check's data: the seven result records its checks fill, the ping
// worker's texts and statistics and the port owner table. One object for the
// process; the UI thread and the ping worker share it without a lock (the
// worker hands over by a synchronous message, see StartPing).
#include <winsock2.h>
#include <windows.h>
#include <stdint.h>

#include <vector>

#include "UIString.h"
#include "selfcheck/CheckResult.h"
#include "selfcheck/SelfCheckSystem.h"

enum : UINT
{
    WM_SELFCHECK_PING_RESULT = 7024,
    WM_SELFCHECK_SPEED_RESULT = 7025,
    WM_EXPORT_SELFCHECK = 5276,
    WM_EXPORT_SELFCHECK_PATH = 5277,
    WM_EXPORT_SELFCHECK_CANCEL = 5278,
};

// The export answer (5277) carries a MAX_PATH array the dialog frees. The main
// window registers it here before posting; the dialog takes only what was
// registered (null for any other value) and frees it.
wchar_t* NewSelfCheckExportPath(const wchar_t* pszPath);
wchar_t* TakeSelfCheckExportPath(WPARAM wParam);

enum
{
    PING_OUTPUT_UNITS = 1024,
    PING_STAT_SENT = 0,
    PING_STAT_RECEIVED,
    PING_STAT_LOST,
    PING_STAT_LOSS,
    PING_STAT_MIN,
    PING_STAT_MAX,
    PING_STAT_AVERAGE,
    PING_STAT_COUNT,
};

struct TPortOwner
{
    int nProtocol;         // 0 TCP, 1 UDP
    uint32_t dwLocalAddr;  // network order, 0 = every local address
    uint32_t dwRemoteAddr;
    uint16_t wLocalPort;   // host order
    uint16_t wRemotePort;
    uint32_t dwPid;
    CUIString strProcessName;
};

class CSelfCheckLogic
{
public:
    static CSelfCheckLogic& Instance();

    // The machine and middleware the checks ask (tests put fakes here).
    void SetSystem(const TSelfCheckSystem& system) { m_system = system; }
    const TSelfCheckSystem& GetSystem() const { return m_system; }

    void SetCheckMode(bool bLoggedIn);
    void SetResultWnd(HWND hWnd) { m_hResultWnd = hWnd; }
    HWND GetResultWnd() const { return m_hResultWnd; }
    bool IsLoggedIn() const { return m_bLoggedIn; }
    int GetPlatformType() const { return m_nPlatformType; }
    unsigned GetAdapterCount() const { return m_nAdapterCount; }
    uint32_t GetChosenLocalAddr() const { return m_dwLocalAddr; }
    bool IsPingRunning() const { return m_bPingRunning != 0; }
    int GetPingStat(int nIndex) const
    {
        return nIndex >= 0 && nIndex < PING_STAT_COUNT ? m_anPingStats[nIndex] : -1;
    }
    const std::vector<TPortOwner*>& GetPortOwners() const { return m_vecPortOwners; }

    TCheckResult GetCpuResult() const { return m_tCpu; }
    TCheckResult GetNicResult() const { return m_tNic; }
    TCheckResult GetFirewallResult() const { return m_tFirewall; }
    TCheckResult GetSoftwareResult() const { return m_tSoftware; }
    TCheckResult GetPortResult() const { return m_tPort; }
    TCheckResult GetPingResult() const { return m_tPing; }
    TCheckResult GetSpeedResult() const { return m_tSpeed; }

    // Computer and adapters.
    void CheckCpuMemory();
    void CheckNetAdapters();
    int RunIpconfig();
    CUIString GetDnsFromIpconfig(const CUIString& strDescription);
    void GetServerIp(CUIString& strIp);

    // Conflicting software, from the rule file of the program folder.
    void CheckSoftConflict();
    bool IsRegKeyPresent(const CUIString& strPath);

    // Firewall, proxy and local ports.
    void CheckFirewallProxy();
    bool IsProxyEnabled();
    void BuildPortTable();
    // The executable name of a process of the snapshot into 260 units; "..".
    static void GetProcessName(HANDLE hSnapshot, DWORD dwPid, wchar_t* pszName);
    void CheckLocalPorts();
    bool FindPortOwner(int nProtocol, int nPort, CUIString& strName);
    void AddOccupiedPort(int nProtocol, int nPort, const CUIString& strName);

    // Ping and bandwidth.
    void StartPing();
    void ParsePingOutput();
    void JudgePing();
    void StartSpeedTest();
    void OnSpeedResult(uint32_t dw1, uint32_t dwUp, uint32_t dw3, uint32_t dwDown, uint32_t dw5);

    // The raw text the parser reads (the worker writes it).
    void SetPingOutput(const wchar_t* pszText);
    const wchar_t* GetPingOutput() const { return m_szPingOutput; }

private:
    CSelfCheckLogic();
    ~CSelfCheckLogic();
    CSelfCheckLogic(const CSelfCheckLogic&) = delete;
    CSelfCheckLogic& operator=(const CSelfCheckLogic&) = delete;

    static unsigned __stdcall PingThreadProc(void* pParam);
    void RunPing(uint32_t dwAddr, const CUIString& strServer);
    void FinishPing();
    void ClearPortOwners();
    CUIString ListingPath() const;
    HKEY OpenMachineKey(const wchar_t* pszPath, REGSAM access);

    // In the order the self check keeps them.
    volatile LONG m_bPingRunning;
    bool m_bLoggedIn;
    wchar_t m_szPingOutput[PING_OUTPUT_UNITS];
    CUIString m_strVerdict;
    HWND m_hResultWnd;
    int m_nScratchState;
    TCheckResult m_tCpu;
    TCheckResult m_tNic;
    TCheckResult m_tFirewall;
    TCheckResult m_tSoftware;
    TCheckResult m_tPort;
    TCheckResult m_tPing;
    TCheckResult m_tSpeed;
    CUIString m_strPortFindings;
    CUIString m_strPingText;
    CUIString m_strPingTitle;
    int m_nPlatformType;
    std::vector<TPortOwner*> m_vecPortOwners;
    int m_anPingStats[PING_STAT_COUNT];
    uint32_t m_bAllPortsFree;
    unsigned m_nAdapterCount;
    DWORD m_dwOwnPid;
    uint32_t m_dwLocalAddr;

    TSelfCheckSystem m_system;
    bool m_bPortTableRead;
};

// The translated text of a key (the key itself without a translator).
const wchar_t* SelfCheckText(const wchar_t* pszKey);
