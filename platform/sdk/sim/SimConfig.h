// CSimConfig: the configuration the simulated platform was given, by name.
#pragma once

#include <map>
#include <string>
#include <vector>
#include "ZqvMtDefs.h"
#include "SimLock.h"

class CSimConfig
{
public:
    static CSimConfig& Instance();

    void Reset();
    void Set(const std::string& name, const void* pData, u32 dwLen);
    // Bytes copied, -1 when nothing is kept under the name.
    int Get(const std::string& name, void* pBuf, u32 dwBufSize);

private:
    CSimConfig();
    void SetDefaults();

    CSimLock m_lock;
    std::map<std::string, std::vector<u8>> m_values;
};
