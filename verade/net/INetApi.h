// The IP Helper calls the adapter helpers make, behind an interface so the
// address search can be driven from a fixture of adapters and routes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Addresses are IPv4 in network byte order throughout.
struct NetAdapterAddr
{
    DWORD dwIp;
    DWORD dwMask;
};

struct NetAdapter
{
    DWORD dwIndex = 0;
    std::string strName;              // the adapter's GUID text
    DWORD dwGateway = 0;              // first gateway of the adapter, 0 when none
    std::vector<NetAdapterAddr> vtAddr;
    BYTE abyMac[8] = {0};
    UINT nMacLen = 0;
};

struct NetRoute
{
    DWORD dwDest;
    DWORD dwMask;
    DWORD dwNextHop;
};

class INetApi
{
public:
    virtual ~INetApi() {}
    // NO_ERROR and the interface index, or an IP Helper error.
    virtual DWORD GetBestInterface(DWORD dest, DWORD* index) = 0;
    virtual bool GetAdapters(std::vector<NetAdapter>* out) = 0;
    // A network card on a PCI or USB bus, as opposed to a virtual adapter.
    virtual bool IsPhysicalAdapter(const std::string& name) = 0;
    // The routing table, sorted.
    virtual bool GetRoutes(std::vector<NetRoute>* out) = 0;
    // The machine's DNS server list (the first two entries).
    virtual bool GetMachineDns(DWORD* dns1, DWORD* dns2) = 0;
    // DNS servers of the IPv4 adapter with this physical address; *found
    // tells whether any adapter matched.
    virtual bool GetDnsByMac(const BYTE* mac, UINT macLen, DWORD* dns1, DWORD* dns2, bool* found) = 0;
    // Waits `ms`, or less when `stop` (may be null) is signalled; true when stopped.
    virtual bool Pause(DWORD ms, HANDLE stop) = 0;

    enum { ADDR_CHANGED = 0, ADDR_WAIT_STOPPED = 1, ADDR_WAIT_FAILED = 2 };
    // Blocks until the machine's addresses change or `stop` is signalled.
    virtual int WaitAddrChange(HANDLE stop) = 0;
};
