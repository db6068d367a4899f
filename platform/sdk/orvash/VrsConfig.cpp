// The base library's recording-server configuration: the simulated VRS logs
// in with it (an all-zero record logs out). The call log names the account;
// the record's password is never kept in it.
#include <cstdio>
#include "ZqvMtMedia.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

ORVASH_API u32 ZqvMt_CFGSetVRSCfgCmd(const TVrsSvrCfg* ptCfg, u32)
{
    char sz[80] = "";
    if (ptCfg)
        snprintf(sz, sizeof(sz), "%u %u%s%.48s", ptCfg->dwEnable, ptCfg->dwPort, ptCfg->achAccount[0] ? " " : "",
                 ptCfg->achAccount);
    u32 dwResult = ZqvSimCore_OnCall(__func__, sz, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_OnCommand(__func__, 0, ptCfg, ptCfg ? sizeof(*ptCfg) : 0);
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGGetVRSSvrCfg(TVrsSvrCfg* ptCfg, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK && ptCfg)
        ZqvSimMedia_GetRecord("vrsServer", ptCfg, sizeof(*ptCfg));
    return dwResult;
}
