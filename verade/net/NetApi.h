// INetApi over the machine's own IP Helper and registry.
#pragma once

#include "net/INetApi.h"

class CNetApi : public INetApi
{
public:
    static CNetApi* Instance();

    DWORD GetBestInterface(DWORD dest, DWORD* index) override;
    bool GetAdapters(std::vector<NetAdapter>* out) override;
    bool IsPhysicalAdapter(const std::string& name) override;
    bool GetRoutes(std::vector<NetRoute>* out) override;
    bool GetMachineDns(DWORD* dns1, DWORD* dns2) override;
    bool GetDnsByMac(const BYTE* mac, UINT macLen, DWORD* dns1, DWORD* dns2, bool* found) override;
    bool Pause(DWORD ms, HANDLE stop) override;
    int WaitAddrChange(HANDLE stop) override;

private:
    CNetApi();
    ~CNetApi();

    // Kept for the life of the process: a request that cannot be cancelled
    // may still complete into it.
    OVERLAPPED m_ovChange;
};
