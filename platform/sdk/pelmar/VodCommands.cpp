// The video-conference library's live-room and VOD list requests, answered
// by the simulated recording server in batches.
#include "ZqvMtMedia.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

PELMAR_API u32 ZqvMt_VodVrsGetRoomListInfoCmd(u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_OnCommand(__func__, 0, nullptr, 0);
    return dwResult;
}

PELMAR_API u32 ZqvMt_VodVrsGetPrgsInfoCmd(const void* pQuery, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, pQuery, pQuery ? 160 : 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_OnCommand(__func__, 0, pQuery, pQuery ? 160 : 0);
    return dwResult;
}
