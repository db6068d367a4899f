// How the base module's commands reach the simulated platform: the core logs
// the call (a record holding a secret is never kept), then the platform's
// servers answer.
#pragma once

#include <cstdio>
#include "ZqvSimCore.h"
#include "ZqvSimLogin.h"

inline u32 SimForward(const char* pszFunc, const char* pszArgs, const void* pRecord, u32 dwLen, bool bSecret)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, bSecret ? nullptr : pRecord, bSecret ? 0 : dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimLogin_OnCall(pszFunc, pRecord, dwLen);
    return dwResult;
}

inline const char* SimIpText(u32 dwIp, char* buf, size_t n)
{
    snprintf(buf, n, "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    return buf;
}
