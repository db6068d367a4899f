// Network-management commands of the base module: recorded by the platform
// core, then answered by the simulated platform's login part.
#include <cstdio>
#include <cstring>
#include "ZqvMtNms.h"
#include "ZqvSimCore.h"
#include "ZqvSimLogin.h"

namespace
{
const u32 kErrBadArgument = 1;
}

ORVASH_API u32 ZqvMt_CFGSetNmsClientHWInfoCfgCmd(const TZqvNmsClientHwInfo* ptInfo, u32 bSend)
{
    if (!ptInfo)
        return kErrBadArgument;
    char args[16];
    snprintf(args, sizeof(args), "%u", bSend);
    u32 dwResult = ZqvSimCore_OnCall(__func__, args, ptInfo, sizeof(*ptInfo));
    if (dwResult == ZQVMT_OK)
        ZqvSimLogin_OnCall(__func__, ptInfo, sizeof(*ptInfo));
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGGetNMSSvrCfg(TZqvNmsSvrCfg* ptCfg, u32)
{
    if (!ptCfg)
        return kErrBadArgument;
    memset(ptCfg, 0, sizeof(*ptCfg));
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult != ZQVMT_OK)
        return dwResult;
    return ZqvSimLogin_GetNmsSvrCfg(ptCfg, sizeof(*ptCfg)) ? ZQVMT_OK : kErrBadArgument;
}
