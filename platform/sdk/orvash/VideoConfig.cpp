// The base library's call, channel and media settings: the call record comes
// from the conference mirror, the settings are kept by the simulated media as
// records by name.
#include <cstdio>
#include <cstring>
#include "ZqvMtConf.h"
#include "ZqvMtMedia.h"
#include "ZqvSimConf.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

namespace
{
u32 SetRecord(const char* pszFunc, const char* pszName, const void* p, u32 n, const char* pszArgs = nullptr)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, p, n);
    if (dwResult == ZQVMT_OK && p)
        ZqvSimMedia_SetRecord(pszName, p, n);
    return dwResult;
}
}

ORVASH_API u32 ZqvMt_CFGGetCallInfoRt(void* pInfo, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK && pInfo)
        ZqvSimConf_GetCallState(pInfo, ZQVMT_CALL_INFO_SIZE);
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGGetChanInfoRt(void* pInfo, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    // A count of the channels open, then their entries: no media flows here,
    // so none is.
    if (dwResult == ZQVMT_OK && pInfo)
        memset(pInfo, 0, ZQVMT_CHAN_INFO_SIZE);
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGSetAudioPrecedenceCfgCmd(u32 dwValue, u32)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%u", dwValue);
    return SetRecord(__func__, "audioPrecedence", &dwValue, 4, sz);
}

ORVASH_API u32 ZqvMt_CFGGetAudioPrecedence(u32* pdwValue, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK && pdwValue)
    {
        *pdwValue = 0;
        ZqvSimMedia_GetRecord("audioPrecedence", pdwValue, 4);
    }
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGGetLostPackResendCfg(TLostPackResendCfg* ptCfg, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    // A setting never written reads as the caller's defaults.
    if (dwResult == ZQVMT_OK && ptCfg)
        ZqvSimMedia_GetRecord("lostPackResend", ptCfg, sizeof(*ptCfg));
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGSetLostPackResendCfgCmd(const TLostPackResendCfg* ptCfg, u32)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%u %u", ptCfg ? ptCfg->bEnable : 0, ptCfg ? ptCfg->dwFirstTimeSpan : 0);
    return SetRecord(__func__, "lostPackResend", ptCfg, sizeof(TLostPackResendCfg), sz);
}

ORVASH_API u32 ZqvMt_CFGSetVidBitRationCfgCmd(const void* pRecord76, u32)
{
    return SetRecord(__func__, "vidBitRation", pRecord76, 76);
}

ORVASH_API u32 ZqvMt_CFGSetPcAssVideoPriorCfgCmd(const void* pRecord8, u32)
{
    char sz[16] = "";
    if (pRecord8)
    {
        u32 v;
        memcpy(&v, pRecord8, 4);
        snprintf(sz, sizeof(sz), "%u", v);
    }
    return SetRecord(__func__, "pcAssVideoPrior", pRecord8, 8, sz);
}
