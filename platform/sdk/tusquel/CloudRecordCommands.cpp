// The meeting manager's cloud recording of the running conference: each
// request goes to the simulated conference server, which keeps the
// conference's recording and answers.
#include <cstdio>
#include <cstring>
#include <string>
#include "ZqvMtMedia.h"
#include "ZqvSimConf.h"
#include "ZqvSimCore.h"

namespace
{
// Turns each cloud recording request into a function name, a short text of its arguments and a raw
// record, and passes all three to the simulation core. Only when the core answers ZQVMT_OK does
// the request go on to the simulated conference; any other result goes straight back to the
// caller. The exported functions differ just in how they build text and record.
u32 CloudForward(const char* pszFunc, const char* pszArgs, const void* pRecord, u32 dwLen)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(pszFunc, 0, pRecord, dwLen);
    return dwResult;
}

// Stops at the field's size when no terminator is found, and turns null into an empty string.
std::string Field(const char* p, size_t n)
{
    return p ? std::string(p, strnlen(p, n)) : std::string();
}
}

TUSQUEL_API u32 ZqvMt_MGRestStartRecordReq(const TCloudRecStart* ptParam, u32)
{
    std::string e164 = ptParam ? Field(ptParam->achConfE164, sizeof(ptParam->achConfE164)) : std::string();
    // __func__ is the name under which core and conference receive the request, so renaming an
    // exported function changes it there too. A null parameter is forwarded with length 0.
    return CloudForward(__func__, e164.c_str(), ptParam, ptParam ? sizeof(*ptParam) : 0);
}

TUSQUEL_API u32 ZqvMt_MGRestGetRecordListReq(const char* pszConfE164, u32)
{
    // No structure is passed in, so a zeroed TCloudRecStop carries the number, its record id left
    // empty.
    TCloudRecStop t = {};
    strncpy(t.achConfE164, pszConfE164 ? pszConfE164 : "", sizeof(t.achConfE164) - 1);
    return CloudForward(__func__, t.achConfE164, &t, sizeof(t));
}

TUSQUEL_API u32 ZqvMt_MGRestModifyRecordStateReq(const TCloudRecStateChange* ptParam, u32)
{
    char sz[80] = "";
    // Text over 79 characters is cut, but the record is forwarded whole.
    if (ptParam)
        snprintf(sz, sizeof(sz), "%s %s %u", Field(ptParam->achConfE164, sizeof(ptParam->achConfE164)).c_str(),
                 Field(ptParam->achRecordId, sizeof(ptParam->achRecordId)).c_str(), ptParam->dwState);
    return CloudForward(__func__, sz, ptParam, ptParam ? sizeof(*ptParam) : 0);
}

TUSQUEL_API u32 ZqvMt_MGRestStopRecordReq(const TCloudRecStop* ptParam, u32)
{
    char sz[80] = "";
    if (ptParam)
        snprintf(sz, sizeof(sz), "%s %s", Field(ptParam->achConfE164, sizeof(ptParam->achConfE164)).c_str(),
                 Field(ptParam->achRecordId, sizeof(ptParam->achRecordId)).c_str());
    return CloudForward(__func__, sz, ptParam, ptParam ? sizeof(*ptParam) : 0);
}

TUSQUEL_API u32 ZqvMt_MGRestGetRecordStateReq(const char* pszConfE164, const char* pszRecordId, u32)
{
    TCloudRecStop t = {};
    strncpy(t.achConfE164, pszConfE164 ? pszConfE164 : "", sizeof(t.achConfE164) - 1);
    strncpy(t.achRecordId, pszRecordId ? pszRecordId : "", sizeof(t.achRecordId) - 1);
    char sz[80];
    snprintf(sz, sizeof(sz), "%s %s", t.achConfE164, t.achRecordId);
    return CloudForward(__func__, sz, &t, sizeof(t));
}
