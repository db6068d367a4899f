// The privilege words and server addresses the access server's validation
// left in the base module's configuration.
#include <cstring>
#include "ZqvMtIm.h"
#include "ZqvSimCore.h"
#include "ZqvSimIm.h"

namespace
{
// Reads the settings back in two steps: the core logs the call, then a ZqvSimIm getter fills the
// record. The call is logged even when the output pointer is null, which returns 1. Otherwise the
// output is zeroed before the getter runs, so a core failure leaves zeros, not old data. ServerCfg
// is a template because it needs only achDomain and dwIp from either address type.
template <class T>
u32 ServerCfg(const char* pszFunc, const char* pszKind, T* ptCfg)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, nullptr, nullptr, 0);
    if (!ptCfg)
        return 1;
    memset(ptCfg, 0, sizeof(*ptCfg));
    // The getter runs only after the core's ZQVMT_OK; its failure becomes 1, while a core error is
    // returned as it came.
    if (dwResult == ZQVMT_OK && !ZqvSimIm_GetServerCfg(pszKind, ptCfg->achDomain, sizeof(ptCfg->achDomain), &ptCfg->dwIp))
        dwResult = 1;
    return dwResult;
}
}

ORVASH_API u32 ZqvMt_CFGGetUserPrevilegeCfg(TZqvUserPrivilegeCfg* ptCfg, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (!ptCfg)
        return 1;
    memset(ptCfg, 0, sizeof(*ptCfg));
    if (dwResult == ZQVMT_OK && !ZqvSimIm_GetPrivilegeCfg(ptCfg, sizeof(*ptCfg)))
        dwResult = 1;
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGGetXMPPCfg(TZqvSvrAddrCfg* ptCfg, u32)
{
    return ServerCfg(__func__, "im", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGGetPlatformApiRtCfg(TZqvSvrAddrCfg* ptCfg, u32)
{
    return ServerCfg(__func__, "api", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGGetDCSCfg(TZqvSvrAddrCfgEx* ptCfg, u32)
{
    return ServerCfg(__func__, "dcs", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGGetSUSSvrCfg(TZqvSvrAddrCfgEx* ptCfg, u32)
{
    return ServerCfg(__func__, "sus", ptCfg);
}
