// The meeting manager's conference requests: create, and a conference's detail
// by its number. Answered by the simulated conference server.
#include <cstring>
#include "ZqvMtConf.h"
#include "ZqvSimConf.h"
#include "ZqvSimCore.h"

TUSQUEL_API u32 ZqvMt_MGRestCreateConferenceReq(const TCreateConfParam* ptParam, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    // The conference server gets the request only when ZqvSimCore_OnCall answered ZQVMT_OK;
    // another result goes straight back to the caller.
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, ptParam, ptParam ? sizeof(*ptParam) : 0);
    return dwResult;
}

namespace
{
// Keeps at most 32 characters of the number, since the last byte of the zeroed buffer is left
// alone as terminator; a null number becomes an empty one.
u32 DetailReq(const char* pszFunc, const char* pszConfE164)
{
    char szE164[33] = "";
    if (pszConfE164)
        strncpy(szE164, pszConfE164, sizeof(szE164) - 1);
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, szE164, nullptr, 0);
    // The whole 33-byte buffer goes over, whatever the number's length, with zeros behind the
    // text.
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(pszFunc, 0, szE164, sizeof(szE164));
    return dwResult;
}
}

TUSQUEL_API u32 ZqvMt_MGRestGetInstantConfInfoByIDReq(const char* pszConfE164, u32)
{
    return DetailReq(__func__, pszConfE164);
}

TUSQUEL_API u32 ZqvMt_MGRestGetBookConferenceInfoByIDReq(const char* pszConfE164, u32)
{
    return DetailReq(__func__, pszConfE164);
}
