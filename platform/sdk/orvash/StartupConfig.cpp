// Configuration commands of the start-up sequence: encoder parameters, FEC,
// adaptive video. The platform keeps what it is given and reads it back.
#include <cstdio>
#include <cstring>
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"
#include "../sim/SimLock.h"

namespace
{
// Keeps the primary and assistant encoder records in one shared store and reports each call to the
// core before touching it. A set copies the caller's record in and a get copies the kept one out,
// in both cases only after ZQVMT_OK and under the store's lock, so a reader cannot meet a
// half-written record. The FEC and adaptive-video setters only report to the core and keep nothing
// here.
struct TEncStore
{
    CSimLock lock;
    TZqvVidEncParam tPri = {};
    TZqvVidEncParam tAss = {};
};

TEncStore& Store()
{
    // Built on the first call, which C++ makes thread-safe for a local static. Until a set
    // succeeds, reads return the zeros of the initialisers.
    static TEncStore s_store;
    return s_store;
}

u32 GetEnc(const char* pszFunc, TZqvVidEncParam* ptOut, const TZqvVidEncParam& tKept)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, nullptr, nullptr, 0);
    if (ptOut && dwResult == ZQVMT_OK)
    {
        // Taken after the core call, so the lock is held only for the copy.
        CSimLock::Scope scope(Store().lock);
        *ptOut = tKept;
    }
    return dwResult;
}

u32 SetEnc(const char* pszFunc, const TZqvVidEncParam* ptIn, TZqvVidEncParam& tKept)
{
    char args[32];
    snprintf(args, sizeof(args), "%u", ptIn ? ptIn->dwEncFormat : 0u);
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, args, ptIn, ptIn ? sizeof(*ptIn) : 0);
    // A null input is still logged, as format 0, but leaves the kept record unchanged.
    if (ptIn && dwResult == ZQVMT_OK)
    {
        CSimLock::Scope scope(Store().lock);
        tKept = *ptIn;
    }
    return dwResult;
}
}

ORVASH_API u32 ZqvMt_CFGGetPriVidEncParamCfg(TZqvVidEncParam* ptParam, u32)
{
    return GetEnc(__func__, ptParam, Store().tPri);
}

ORVASH_API u32 ZqvMt_CFGSetPriVidEncParamCfgCmd(const TZqvVidEncParam* ptParam, u32)
{
    return SetEnc(__func__, ptParam, Store().tPri);
}

ORVASH_API u32 ZqvMt_CFGGetAssVidEncParamCfg(TZqvVidEncParam* ptParam, u32)
{
    return GetEnc(__func__, ptParam, Store().tAss);
}

ORVASH_API u32 ZqvMt_CFGSetAssVidEncParamCfgCmd(const TZqvVidEncParam* ptParam, u32)
{
    return SetEnc(__func__, ptParam, Store().tAss);
}

ORVASH_API u32 ZqvMt_CFGSetFecInfoCfgCmd(const TZqvFecInfo* ptInfo, u32)
{
    return ZqvSimCore_OnCall(__func__, nullptr, ptInfo, ptInfo ? sizeof(*ptInfo) : 0);
}

ORVASH_API u32 ZqvMt_CFGSetLoadAdaptiveVideoCfgCmd(u32 bLoad, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", bLoad);
    return ZqvSimCore_OnCall(__func__, args, nullptr, 0);
}
