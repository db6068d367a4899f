#pragma once
// What the self check asks of the machine and of the middleware. The product
// takes DefaultSelfCheckSystem(); tests hand the checks scratch registry
// keys, canned listings and fakes through the same record.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <stdint.h>

#include <functional>
#include <vector>

#include "IMtcConfig.h"
#include "UIString.h"

// What the firewall query found.
enum EmFirewallState
{
    FIREWALL_OFF = 0,
    FIREWALL_BLOCKING = 1,
    FIREWALL_ALLOWED = 2,  // on, and this program is an enabled authorised application
    FIREWALL_UNKNOWN = 3,  // no running firewall service, or a query failed
};

// One local endpoint as the system's tables give it.
struct TPortRow
{
    int nProtocol;        // 0 TCP, 1 UDP
    uint32_t dwLocalAddr;  // network order
    uint32_t dwRemoteAddr;
    uint16_t wLocalPort;   // host order
    uint16_t wRemotePort;
    uint32_t dwPid;
};

// One echo of the ping test.
struct TEchoReply
{
    DWORD dwStatus;  // IP_SUCCESS, IP_REQ_TIMED_OUT, ... or a Win32 error
    DWORD dwRoundTripMs;
    DWORD dwTtl;
    DWORD dwBytes;
};

struct TSelfCheckSystem
{
    // Machine keys are read below root + prefix (the prefix ends in a
    // backslash when it is not empty); the proxy setting below the user's.
    HKEY hMachineRoot = HKEY_LOCAL_MACHINE;
    CUIString strMachinePrefix;
    HKEY hUserRoot = HKEY_CURRENT_USER;
    CUIString strUserPrefix;

    // The adapter listing's file (empty: the data folder's ipconfigall.txt)
    // and what writes the listing into the freshly created file.
    CUIString strListingPath;
    std::function<void(HANDLE hFile)> writeListing;

    std::function<BOOL(MEMORYSTATUSEX*)> memoryInfo;
    std::function<int()> adapterCount;
    std::function<BOOL(int, IP_ADAPTER_INFO**)> adapterInfo;
    std::function<bool(std::vector<MIB_IPFORWARDROW>&)> routes;

    // Server address (network order) of the CSU configuration, 0 when none.
    std::function<uint32_t()> serverAddr;
    // Local address toward a server, dotted text into 32 bytes; false on failure.
    std::function<bool(const char* pszServer, char* pszOut)> bestLocalIp;

    std::function<int()> firewallState;  // EmFirewallState

    // Port check: the SDK's port block, its settings, the login state and
    // the system's endpoint tables (false when no table can be read).
    std::function<bool(TMtPortInfoBlock*)> portBlock;
    std::function<int()> udpBasePort;
    std::function<int()> callProtocol;
    std::function<int()> forceH323Stack;
    std::function<bool()> isLoggedIn;
    std::function<bool(std::vector<TPortRow>&)> portRows;

    // Ping: four echoes to the address (network order). False when no echo
    // could be sent at all (ICMP not available).
    std::function<bool(uint32_t dwAddr, std::vector<TEchoReply>&)> echo;

    // Bandwidth: a running conference stops it; detect asks the middleware.
    std::function<bool()> inConference;
    std::function<bool()> detectBandwidth;

    std::function<CUIString()> langType;
    // The program folder with its trailing backslash (where ntscfg.ini lies).
    std::function<CUIString()> programDir;
    // Platform of the current login / of the next one.
    std::function<int()> preLoginPlatform;
    std::function<int()> loginPlatform;
    // Asks the SDK to refresh its port block.
    std::function<void()> refreshPortInfo;
};

TSelfCheckSystem DefaultSelfCheckSystem();
