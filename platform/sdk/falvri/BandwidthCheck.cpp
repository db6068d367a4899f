// Bandwidth check of the diagnostics module, against the network test
// server; the result is raised later.
#include <cstdio>
#include "ZqvMtAgent.h"
#include "ZqvSimCore.h"
#include "ZqvSimLogin.h"

FALVRI_API u32 ZqvMt_DTBandwidthCheckCmd(u32 dwIp, u32)
{
    char args[20];
    snprintf(args, sizeof(args), "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    u32 dwResult = ZqvSimCore_OnCall(__func__, args, &dwIp, sizeof(dwIp));
    if (dwResult == ZQVMT_OK)
        ZqvSimLogin_OnCall(__func__, &dwIp, sizeof(dwIp));
    return dwResult;
}
