// Portrait commands of the contacts library, answered by the simulated
// platform's portrait server.
#include <cstdio>
#include "ZqvMtPortrait.h"
#include "ZqvSimCore.h"
#include "ZqvSimLogin.h"

namespace
{
// The core's answer is both the gate and the result: the login service is called only after
// ZQVMT_OK, and nothing it returns reaches the caller. A caller therefore learns from the return
// value whether the command was accepted, not how the portrait server dealt with it.
u32 Forward(const char* pszFunc, const char* pszArgs, const void* pRecord, u32 dwLen)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimLogin_OnCall(pszFunc, pRecord, dwLen);
    return dwResult;
}
}

NIRROW_API u32 ZqvMt_SetPortraitPathCmd(const char* pszFolder, u32)
{
    char folder[261] = "";
    if (pszFolder)
        snprintf(folder, sizeof(folder), "%s", pszFolder);
    // The record is the whole 261-byte buffer, not just the text, so its length is the same for
    // every folder. Longer paths are cut to 260 bytes, and a null folder sends an empty one.
    return Forward(__func__, folder, folder, sizeof(folder));
}

NIRROW_API u32 ZqvMt_GetUserPortraitReq(const TZqvPortraitReq* ptReq, u32)
{
    char args[220] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%.128s %.64s", ptReq->achUrl, ptReq->achUserId);
    return Forward(__func__, args, ptReq, ptReq ? sizeof(*ptReq) : 0);
}

NIRROW_API u32 ZqvMt_MotifyUserPortraitReq(const TZqvPortraitModifyReq* ptReq, u32)
{
    char args[80] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%.64s", ptReq->achUserId);
    return Forward(__func__, args, ptReq, ptReq ? sizeof(*ptReq) : 0);
}

NIRROW_API u32 ZqvMt_ResumeUserPortraitReq(const TZqvPortraitModifyReq* ptReq, u32)
{
    char args[80] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%.64s", ptReq->achUserId);
    return Forward(__func__, args, ptReq, ptReq ? sizeof(*ptReq) : 0);
}
