// Login commands of the base module. Each is recorded by the platform core,
// then answered by the platform's servers. Records that hold a password are
// never kept in the call log.
#include <cstdio>
#include <cstring>
#include "ZqvMtLogin.h"
#include "ZqvSimCore.h"
#include "ZqvSimLogin.h"

namespace
{
u32 Forward(const char* pszFunc, const char* pszArgs, const void* pRecord, u32 dwLen, bool bSecret)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, bSecret ? nullptr : pRecord, bSecret ? 0 : dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimLogin_OnCall(pszFunc, pRecord, dwLen);
    return dwResult;
}

const char* Ip(u32 dwIp, char* buf, size_t n)
{
    snprintf(buf, n, "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    return buf;
}
}

ORVASH_API u32 ZqvMt_SetXAPListCfgCmd(const TZqvXapList* ptList, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", ptList ? ptList->byCount : 0u);
    return Forward(__func__, args, ptList, ptList ? sizeof(*ptList) : 0, false);
}

ORVASH_API u32 ZqvMt_LoginApsCmd(const TZqvApsLoginInfo* ptInfo, u32)
{
    char args[160] = "";
    if (ptInfo)
        snprintf(args, sizeof(args), "%.128s", ptInfo->achAccount);
    return Forward(__func__, args, ptInfo, ptInfo ? sizeof(*ptInfo) : 0, true);
}

ORVASH_API u32 ZqvMt_LogoutApsCmd(u32)
{
    return Forward(__func__, nullptr, nullptr, 0, false);
}

ORVASH_API u32 ZqvMt_GetPlatformAccountTokenCmd(const char* pszApiIp, u32)
{
    char ip[64] = "";
    if (pszApiIp)
        snprintf(ip, sizeof(ip), "%s", pszApiIp);
    return Forward(__func__, ip, ip, static_cast<u32>(strlen(ip) + 1), false);
}

ORVASH_API u32 ZqvMt_LoginPlatformApiCmd(const TZqvApiLoginInfo* ptInfo, u32)
{
    char args[160] = "";
    if (ptInfo)
        snprintf(args, sizeof(args), "%.128s", ptInfo->achAccount);
    return Forward(__func__, args, ptInfo, ptInfo ? sizeof(*ptInfo) : 0, true);
}

ORVASH_API u32 ZqvMt_IMLoginCmd(const TZqvImLoginInfo* ptInfo, u32)
{
    char args[120] = "";
    char ip[20];
    if (ptInfo)
        snprintf(args, sizeof(args), "%.64s %s", ptInfo->achAccount, Ip(ptInfo->dwServerIp, ip, sizeof(ip)));
    return Forward(__func__, args, ptInfo, ptInfo ? sizeof(*ptInfo) : 0, false);
}

ORVASH_API u32 ZqvMt_IMLogoutCmd(u32)
{
    return Forward(__func__, nullptr, nullptr, 0, false);
}

ORVASH_API u32 ZqvMt_NmsLoginCmd(u32 dwNmsIp, u32)
{
    char ip[20];
    return Forward(__func__, Ip(dwNmsIp, ip, sizeof(ip)), &dwNmsIp, sizeof(dwNmsIp), false);
}

ORVASH_API u32 ZqvMt_NmsLogoutCmd(u32)
{
    return Forward(__func__, nullptr, nullptr, 0, false);
}

ORVASH_API u32 ZqvMt_VrsLoginCmd(const TZqvVrsLoginInfo* ptInfo, u32)
{
    char args[160] = "";
    if (ptInfo)
        snprintf(args, sizeof(args), "%.128s", ptInfo->achAccount);
    return Forward(__func__, args, ptInfo, ptInfo ? sizeof(*ptInfo) : 0, true);
}

ORVASH_API u32 ZqvMt_VrsLogoutCmd(u32)
{
    return Forward(__func__, nullptr, nullptr, 0, false);
}

ORVASH_API u32 ZqvMt_DcsLoginCmd(const TZqvDcsLoginReq* ptReq, u32)
{
    char args[160] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%.139s %u", ptReq->achIp, ptReq->wPort);
    return Forward(__func__, args, ptReq, ptReq ? sizeof(*ptReq) : 0, false);
}

ORVASH_API u32 ZqvMt_DcsLogoutCmd(u32)
{
    return Forward(__func__, nullptr, nullptr, 0, false);
}
