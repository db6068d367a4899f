// Access-server and REST commands of the base module: the access-server
// login and log-out, the platform API, passwords and meeting notices.
// Records holding a password never reach the call log.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include "ZqvMtRest.h"
#include "SimForward.h"

namespace
{
// Turns each access-server, REST or password call into a short argument text and a raw record, and
// hands both to SimForward, which lets the servers answer only after the core has returned
// ZQVMT_OK. The last flag decides what the core sees: with true it gets a null record of length 0,
// while the login part still receives the whole one. Commands that carry just an id share
// ForwardId.
u32 ForwardId(const char* pszFunc, u32 dwId)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", dwId);
    return SimForward(pszFunc, args, &dwId, sizeof(dwId), false);
}
}

ORVASH_API u32 ZqvMt_CFGSetXAPListCfgCmd(const TZqvXapList* ptList, u32)
{
    char args[16];
    // A null list is still forwarded, logged as a count of 0 with no record.
    snprintf(args, sizeof(args), "%u", ptList ? ptList->byCount : 0u);
    return SimForward(__func__, args, ptList, ptList ? sizeof(*ptList) : 0, false);
}

ORVASH_API u32 ZqvMt_CFGSetLoginPlatformSrvCfgCmd(u32 dwUse, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", dwUse);
    return SimForward(__func__, args, &dwUse, sizeof(dwUse), false);
}

ORVASH_API u32 ZqvMt_LoginApsServerCmd(TZqvApsLoginInfo tInfo, u32)
{
    char args[160];
    snprintf(args, sizeof(args), "%.128s", tInfo.achAccount);
    u32 dwResult = SimForward(__func__, args, &tInfo, sizeof(tInfo), true);
    // The structure came by value, so this wipes the function's own copy and not the caller's. It
    // has to follow SimForward, which still reads the password; a plain memset just before the
    // return could be optimised away.
    SecureZeroMemory(&tInfo, sizeof(tInfo));
    return dwResult;
}

ORVASH_API u32 ZqvMt_LogoutApsServerCmd(u32)
{
    return SimForward(__func__, nullptr, nullptr, 0, false);
}

ORVASH_API u32 ZqvMt_MGRestGetPlatformAccountTokenReq(const char* pszApiIp, u32)
{
    char ip[64] = "";
    if (pszApiIp)
        snprintf(ip, sizeof(ip), "%s", pszApiIp);
    // The length includes the terminator, so a null address goes out as an empty string of length
    // 1. Text longer than 63 characters has been cut to fit.
    return SimForward(__func__, ip, ip, static_cast<u32>(strlen(ip) + 1), false);
}

ORVASH_API u32 ZqvMt_LoginPlatformAPIReq(const TZqvApiLoginInfo* ptInfo, u32)
{
    char args[160] = "";
    if (ptInfo)
        snprintf(args, sizeof(args), "%.128s", ptInfo->achAccount);
    return SimForward(__func__, args, ptInfo, ptInfo ? sizeof(*ptInfo) : 0, true);
}

ORVASH_API u32 ZqvMt_UpdatePasswordReq(const TZqvUpdatePasswordReq* ptReq, u32)
{
    char args[160] = "";
    if (ptReq)
        snprintf(args, sizeof(args), "%.128s", ptReq->achAccount);
    return SimForward(__func__, args, ptReq, ptReq ? sizeof(*ptReq) : 0, true);
}

ORVASH_API u32 ZqvMt_PassWordByMailReq(const char* pszMail, u32)
{
    char mail[129] = "";
    if (pszMail)
        snprintf(mail, sizeof(mail), "%s", pszMail);
    return SimForward(__func__, mail, mail, static_cast<u32>(strlen(mail) + 1), false);
}

// __func__ must be written here, not inside ForwardId, or each of these commands would be reported
// under the helper's name.
ORVASH_API u32 ZqvMt_MGRestGetNotifyByIdReq(u32 dwId, u32) { return ForwardId(__func__, dwId); }
ORVASH_API u32 ZqvMt_MGRestGetMeetingInfoReq(u32 dwId, u32) { return ForwardId(__func__, dwId); }
ORVASH_API u32 ZqvMt_MGRestGetRoomInfoReq(u32 dwId, u32) { return ForwardId(__func__, dwId); }
ORVASH_API u32 ZqvMt_MGRestGetRegularReq(u32 dwId, u32) { return ForwardId(__func__, dwId); }
