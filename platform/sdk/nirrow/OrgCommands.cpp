// Organisation and account requests of the contacts library. Each is recorded
// by the platform core, then answered by the platform's organisation service.
#include <cstdio>
#include "ZqvMtOrg.h"
#include "ZqvSimCore.h"
#include "ZqvSimOrg.h"

namespace
{
// Requests pass the core before the organisation service: the core records name, text and record,
// and any answer but ZQVMT_OK ends the request there. The service then gets the name, one number
// and the record, and its status becomes the caller's result. Requests about a single number pass
// it as dwArg with no record; those with a structure pass 0 and the structure, of which the text
// shows only a short extract.
u32 ForwardOrg(const char* pszFunc, const char* pszArgs, u32 dwArg, const void* pRecord, u32 dwLen)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
    if (dwResult != ZQVMT_OK)
        return dwResult;
    return ZqvSimOrg_OnCall(pszFunc, dwArg, pRecord, dwLen);
}
}

NIRROW_API u32 ZqvMt_GetDepartmentVersionReq(u32)
{
    return ForwardOrg(__func__, nullptr, 0, nullptr, 0);
}

NIRROW_API u32 ZqvMt_GetCompanyEmployeeCountReq(u32 dwValue, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", dwValue);
    // The number goes out twice, as text for the core's record and as dwArg for the service, which
    // does not see the text.
    return ForwardOrg(__func__, args, dwValue, nullptr, 0);
}

NIRROW_API u32 ZqvMt_GetDepartmentCompanyReq(u32)
{
    return ForwardOrg(__func__, nullptr, 0, nullptr, 0);
}

NIRROW_API u32 ZqvMt_GetDepartmentUserReq(u32 dwDepartmentId, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", dwDepartmentId);
    return ForwardOrg(__func__, args, dwDepartmentId, nullptr, 0);
}

NIRROW_API u32 ZqvMt_GetAccountInfoReq(const TAccountUpdateReq* ptReq, u32)
{
    char args[80] = "";
    // The precision stops the copy after 64 characters, so the text needs at most 65 of the 80
    // bytes. The service still gets the complete structure.
    if (ptReq)
        snprintf(args, sizeof(args), "%.64s", ptReq->achKey);
    // A null request is not refused here: it goes on as a null record of length 0 with empty text.
    return ForwardOrg(__func__, args, 0, ptReq, ptReq ? sizeof(*ptReq) : 0);
}

NIRROW_API u32 ZqvMt_UpdateAccountInfoReq(const TAccountUpdateReq* ptReq, u32)
{
    char args[100] = "";
    // At most 64 characters, a space, ten digits and the terminator: 76 of 100 bytes.
    if (ptReq)
        snprintf(args, sizeof(args), "%.64s %u", ptReq->achKey, ptReq->dwMask);
    return ForwardOrg(__func__, args, 0, ptReq, ptReq ? sizeof(*ptReq) : 0);
}

NIRROW_API u32 ZqvMt_GetUserListByStrReq(const TZqvListByStrQuery* ptQuery, u32)
{
    char args[140] = "";
    if (ptQuery)
        snprintf(args, sizeof(args), "%.128s", ptQuery->achText);
    // Only the text is cut to 128 characters; the record carries the query unchanged.
    return ForwardOrg(__func__, args, 0, ptQuery, ptQuery ? sizeof(*ptQuery) : 0);
}

NIRROW_API u32 ZqvMt_ConditionQueryReq(const TZqvConditionQuery* ptQuery, u32)
{
    char args[16] = "";
    if (ptQuery)
        snprintf(args, sizeof(args), "%u", ptQuery->dwRetry);
    // Of the query the text shows only dwRetry; whatever else it holds reaches the service through
    // the record alone.
    return ForwardOrg(__func__, args, 0, ptQuery, ptQuery ? sizeof(*ptQuery) : 0);
}

NIRROW_API u32 ZqvMt_QueryUserInfoReq(const TZqvUserInfoQuery* ptQuery, u32)
{
    char args[16] = "";
    if (ptQuery)
        snprintf(args, sizeof(args), "%u", ptQuery->dwCount);
    // As above, the text shows one field, dwCount, and the record carries the rest.
    return ForwardOrg(__func__, args, 0, ptQuery, ptQuery ? sizeof(*ptQuery) : 0);
}
