// The base library's audio volumes, 0 to 31, kept by the simulated media.
#include <cstdio>
#include "ZqvMtMedia.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

namespace
{
// Getters and setters ask the core first and touch the media only after ZQVMT_OK; the core's
// result is what they return. A null pdwVolume is not an error: the call is still recorded and
// only the copy is skipped.
u32 VolGet(const char* pszFunc, u32* pdwVolume, bool bIn)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK && pdwVolume)
        *pdwVolume = ZqvSimMedia_GetVolume(bIn ? 1 : 0);
    return dwResult;
}

// The exported name passed on is all that tells the media which volume is meant, since input and
// output share this path. The number goes on as given.
u32 VolSet(const char* pszFunc, u32 dwVolume)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%u", dwVolume);
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, sz, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_OnCommand(pszFunc, dwVolume, nullptr, 0);
    return dwResult;
}
}

ORVASH_API u32 ZqvMt_CFGGetAudInVolCfg(u32* pdwVolume, u32) { return VolGet(__func__, pdwVolume, true); }
ORVASH_API u32 ZqvMt_CFGGetAudOutVolCfg(u32* pdwVolume, u32) { return VolGet(__func__, pdwVolume, false); }
ORVASH_API u32 ZqvMt_CFGSetAudVolInCfgCmd(u32 dwVolume, u32) { return VolSet(__func__, dwVolume); }
ORVASH_API u32 ZqvMt_CFGSetAudVolOutCfgCmd(u32 dwVolume, u32) { return VolSet(__func__, dwVolume); }
