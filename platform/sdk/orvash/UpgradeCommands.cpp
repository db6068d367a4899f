// Upgrade commands of the base module: recorded by the platform core, then
// answered by the simulated platform's upgrade server.
#include <cstdio>
#include <cstring>
#include "ZqvMtUpgrade.h"
#include "SimForward.h"

namespace
{
const u32 kErrUpgradeArgument = 1;
const size_t kMaxUpgradeFolder = 260;
}

ORVASH_API u32 ZqvMt_MTCheckUpgradeCmd(const TZqvUpgradeCheckReq* ptReq, u32)
{
    if (!ptReq)
        return kErrUpgradeArgument;
    char ip[16];
    return SimForward(__func__, SimIpText(ptReq->tSvr.dwIp, ip, sizeof(ip)), ptReq, sizeof(*ptReq), false);
}

ORVASH_API u32 ZqvMt_MTStartDownloadUpgradeFileCmd(const char* pszFolder, u32, u32)
{
    if (!pszFolder)
        return kErrUpgradeArgument;
    size_t n = strnlen(pszFolder, kMaxUpgradeFolder);
    if (n == 0 || n >= kMaxUpgradeFolder)
        return kErrUpgradeArgument;
    return SimForward(__func__, nullptr, pszFolder, static_cast<u32>(n + 1), false);
}

ORVASH_API u32 ZqvMt_MTCancelUpgradeCmd(u32)
{
    return SimForward(__func__, nullptr, nullptr, 0, false);
}
