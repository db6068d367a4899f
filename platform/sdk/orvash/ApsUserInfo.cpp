// The access server's user information of the validated account, kept by
// the base module since the validation.
#include <cstring>
#include "ZqvMtIm.h"
#include "ZqvMtLogin.h"
#include "ZqvSimCore.h"
#include "ZqvSimIm.h"

ORVASH_API u32 ZqvMt_CFGGetUserInfoFromApsRt(TZqvApsUserInfo* ptInfo, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (!ptInfo)
        return 1;
    memset(ptInfo, 0, sizeof(*ptInfo));
    if (dwResult == ZQVMT_OK && !ZqvSimIm_GetApsUserInfo(ptInfo, sizeof(*ptInfo)))
        dwResult = 1;
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGGetApsAccountCfg(TZqvAccountReply* ptReply, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (!ptReply)
        return 1;
    memset(ptReply, 0, sizeof(*ptReply));
    if (dwResult == ZQVMT_OK && !ZqvSimIm_GetApsAccountReply(ptReply, sizeof(*ptReply)))
        dwResult = 1;
    return dwResult;
}
