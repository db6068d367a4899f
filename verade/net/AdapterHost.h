// IAdapterHost over the running middleware: the configuration module's
// gatekeeper, access-server and used-network records, and the hub's NMS state.
#pragma once

#include "net/IAdapterHost.h"

class CAdapterHost : public IAdapterHost
{
public:
    static CAdapterHost* Instance();

    void GetGkAddrText(char out[33]) override;
    DWORD ResolveApsAddr() override;
    DWORD GetUsedLocalIp() override;
    void UpdateUsedNetInfo(DWORD record[6]) override;
    bool IsNmsLoggedIn() override;
    void StartBandwidthDetection() override;
};
