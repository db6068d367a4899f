// The base library's configured camera, kept by the simulated media.
#include "ZqvMtMedia.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

ORVASH_API u32 ZqvMt_CFGGetCurVidCapDevCfg(TMtDevInfo* ptDev, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK && ptDev)
        ZqvSimMedia_GetConfiguredCamera(ptDev, sizeof(*ptDev));
    return dwResult;
}
