// Base services of the terminal SDK: base module, session, notify callback,
// file logging.
#include <cstdio>
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

ORVASH_API u32 ZqvMt_BSInitalize(u32 dwParam1, u32 dwParam2, const char* pszParam)
{
    char args[96];
    snprintf(args, sizeof(args), "%u %u", dwParam1, dwParam2);
    (void)pszParam;
    return ZqvSimCore_OnCall(__func__, args, nullptr, 0);
}

ORVASH_API u32 ZqvMt_BSUnInitalize()
{
    ZqvSimCore_SetNotify(nullptr);
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

ORVASH_API u32 ZqvMt_CreateSession(u32* pdwSession, const TZqvSessionParam* ptParam)
{
    // The session parameters hold the session password: they are kept as the
    // SDK keeps them, never put into the call log's text.
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, ptParam, ptParam ? sizeof(*ptParam) : 0);
    if (pdwSession && dwResult == ZQVMT_OK)
        *pdwSession = ZQVMT_SESSION;
    return dwResult;
}

ORVASH_API u32 ZqvMt_BSSetNotify(PFN_ZqvMtNotify pfnNotify)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, pfnNotify ? "set" : "null", nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimCore_SetNotify(pfnNotify);
    return dwResult;
}

ORVASH_API u32 ZqvMt_SetIsUsedFileLogon(u32 bUsed, u32 dwSession)
{
    char args[32];
    snprintf(args, sizeof(args), "%u %u", bUsed, dwSession);
    return ZqvSimCore_OnCall(__func__, args, nullptr, 0);
}
