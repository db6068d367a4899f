/*
 * Keeps named settings as raw byte strings in one shared map, which holds the defaults before the
 * first caller sees it. Values carry no type: Set stores the bytes it is given and Get copies them
 * back, while the exported word calls read and write them as four bytes.
 */
#include "SimConfig.h"

#include <cstring>
#include "ZqvSimConfig.h"

CSimConfig& CSimConfig::Instance()
{
    static CSimConfig s_config;
    return s_config;
}

CSimConfig::CSimConfig()
{
    SetDefaults();
}

// Takes no lock itself: Reset calls it with the lock held, and the constructor runs before the
// object is shared.
void CSimConfig::SetDefaults()
{
    // What a freshly installed terminal answers before anything is configured.
    const struct
    {
        const char* pszName;
        u32 dwValue;
    } s_defaults[] = {
        {"CallProtocol", 1},        // H.323
        {"AnswerMode", 1},
        {"KeepAliveInterval", 30},
        {"H323CallingPort", 1721},
        {"SipConnect", 0},
        {"ConfEncryptType", 0},
        {"AudAgc", 1},
    };
    for (const auto& d : s_defaults)
        m_values[d.pszName].assign(reinterpret_cast<const u8*>(&d.dwValue),
                                   reinterpret_cast<const u8*>(&d.dwValue) + sizeof(u32));
}

void CSimConfig::Reset()
{
    CSimLock::Scope scope(m_lock);
    m_values.clear();
    SetDefaults();
}

void CSimConfig::Set(const std::string& name, const void* pData, u32 dwLen)
{
    CSimLock::Scope scope(m_lock);
    const u8* p = static_cast<const u8*>(pData);
    // A null pointer stores an empty value, which Get reports as 0 and not as -1.
    if (!p)
        dwLen = 0;
    m_values[name].assign(p, p + dwLen);
}

int CSimConfig::Get(const std::string& name, void* pBuf, u32 dwBufSize)
{
    CSimLock::Scope scope(m_lock);
    auto it = m_values.find(name);
    if (it == m_values.end())
        return -1;
    // The result is the size after cutting: a 10-byte value read with dwBufSize 4 gives 4, even
    // when pBuf is null.
    u32 n = static_cast<u32>(it->second.size());
    if (n > dwBufSize)
        n = dwBufSize;
    if (n && pBuf)
        memcpy(pBuf, it->second.data(), n);
    return static_cast<int>(n);
}

// ---- exports ----

ZQVSIM_API void ZqvSim_ResetConfig()
{
    CSimConfig::Instance().Reset();
}

ZQVSIM_API void ZqvSim_SetConfig(const char* pszName, const void* pData, uint32_t dwLen)
{
    if (pszName)
        CSimConfig::Instance().Set(pszName, pData, dwLen);
}

ZQVSIM_API int ZqvSim_GetConfig(const char* pszName, void* pBuf, uint32_t dwBufSize)
{
    return pszName ? CSimConfig::Instance().Get(pszName, pBuf, dwBufSize) : -1;
}

// A missing value or one shorter than four bytes gives dwDefault; of a longer one the first four
// bytes are taken.
ZQVSIM_API uint32_t ZqvSim_GetConfigWord(const char* pszName, uint32_t dwDefault)
{
    u32 dwValue = 0;
    return ZqvSim_GetConfig(pszName, &dwValue, sizeof(dwValue)) == sizeof(dwValue) ? dwValue : dwDefault;
}

ZQVSIM_API void ZqvSim_SetConfigWord(const char* pszName, uint32_t dwValue)
{
    ZqvSim_SetConfig(pszName, &dwValue, sizeof(dwValue));
}
