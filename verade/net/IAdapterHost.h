// What the adapter helpers need of the rest of the middleware: the server
// addresses, the network-management state and the used-network record.
// Calls may come from the address watcher's thread; an implementation hands
// anything that touches a module to the UI thread.
#pragma once

#include <windows.h>

class IAdapterHost
{
public:
    virtual ~IAdapterHost() {}
    // The current gatekeeper address as dotted text, empty when none.
    virtual void GetGkAddrText(char out[33]) = 0;
    // The access server's address (network order), 0 when it cannot be resolved.
    virtual DWORD ResolveApsAddr() = 0;
    // The local address in use (network order) from the used-network record.
    virtual DWORD GetUsedLocalIp() = 0;
    // Stores the used-network record (six 32-bit words) and tells the SDK.
    virtual void UpdateUsedNetInfo(DWORD record[6]) = 0;
    virtual bool IsNmsLoggedIn() = 0;
    virtual void StartBandwidthDetection() = 0;
};
