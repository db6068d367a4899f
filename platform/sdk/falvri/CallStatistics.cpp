// The diagnostics library's call statistics: answered by the simulated media
// with the world's loss figures (7034).
#include "ZqvMtMedia.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

FALVRI_API u32 ZqvMt_DiagnoseCallStatisticsInfoReq(u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_OnCommand(__func__, 0, nullptr, 0);
    return dwResult;
}
