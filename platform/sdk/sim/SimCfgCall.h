// Helpers of the module libraries' configuration calls: log the call, then
// keep what a Set call is given or answer a Get call from what is kept.
#pragma once

#include <cstdio>
#include <cstring>
#include "ZqvSimConfig.h"
#include "ZqvSimCore.h"

namespace simcfg
{
inline u32 Call(const char* pszFunc, const char* pszArgs = nullptr, const void* pRecord = nullptr,
                u32 dwLen = 0)
{
    return ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
}

inline u32 SetWord(const char* pszFunc, const char* pszName, u32 dwValue)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", dwValue);
    u32 dwResult = Call(pszFunc, args);
    if (dwResult == ZQVMT_OK)
        ZqvSim_SetConfigWord(pszName, dwValue);
    return dwResult;
}

inline u32 GetWord(const char* pszFunc, const char* pszName, u32* pdwOut)
{
    u32 dwResult = Call(pszFunc);
    if (pdwOut && dwResult == ZQVMT_OK)
        *pdwOut = ZqvSim_GetConfigWord(pszName, 0);
    return dwResult;
}

template <class T>
u32 SetRecord(const char* pszFunc, const char* pszName, const T* ptIn)
{
    u32 dwResult = Call(pszFunc, nullptr, ptIn, ptIn ? sizeof(T) : 0);
    if (ptIn && dwResult == ZQVMT_OK)
        ZqvSim_SetConfig(pszName, ptIn, sizeof(T));
    return dwResult;
}

// An out record the platform was never given is left as the caller passed it.
template <class T>
u32 GetRecord(const char* pszFunc, const char* pszName, T* ptOut)
{
    u32 dwResult = Call(pszFunc);
    if (ptOut && dwResult == ZQVMT_OK)
        ZqvSim_GetConfig(pszName, ptOut, sizeof(T));
    return dwResult;
}
}
