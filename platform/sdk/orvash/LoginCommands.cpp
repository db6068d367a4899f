// Login commands of the base module. Each is recorded by the platform core,
// then answered by the platform's servers. Records that hold a password are
// never kept in the call log.
#include <cstdio>
#include <cstring>
#include "ZqvMtLogin.h"
#include "SimForward.h"

ORVASH_API u32 ZqvMt_IMLoginCmd(const TZqvImLoginInfo* ptInfo, u32)
{
    char args[120] = "";
    char ip[20];
    if (ptInfo)
        snprintf(args, sizeof(args), "%.64s %s", ptInfo->achAccount, SimIpText(ptInfo->dwServerIp, ip, sizeof(ip)));
    return SimForward(__func__, args, ptInfo, ptInfo ? sizeof(*ptInfo) : 0, false);
}

ORVASH_API u32 ZqvMt_IMLogoutCmd(u32)
{
    return SimForward(__func__, nullptr, nullptr, 0, false);
}

ORVASH_API u32 ZqvMt_DcsLoginCmd(const TZqvDcsLoginReq* ptReq, u32)
{
    char args[160] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%.139s %u", ptReq->achIp, ptReq->wPort);
    return SimForward(__func__, args, ptReq, ptReq ? sizeof(*ptReq) : 0, false);
}

ORVASH_API u32 ZqvMt_DcsLogoutCmd(u32)
{
    return SimForward(__func__, nullptr, nullptr, 0, false);
}
