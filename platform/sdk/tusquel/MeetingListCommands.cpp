// The meeting manager's lists, virtual rooms and templates, answered by the
// simulated conference server in pages.
#include <cstdio>
#include <cstring>
#include "ZqvMtConfLists.h"
#include "ZqvSimConf.h"
#include "ZqvSimCore.h"

namespace
{
// The one way out for the requests here. The text and the record go to ZqvSimCore_OnCall first;
// only on ZQVMT_OK does the conference server get dwArg and the same record.
u32 MgListForward(const char* pszFunc, const char* pszArgs, u32 dwArg, const void* pRecord, u32 dwLen)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(pszFunc, dwArg, pRecord, dwLen);
    return dwResult;
}

// Sends the numbers twice: as text for the call and as a 12-byte array for the server, with dw1
// also as its single argument. A start of 0 and a count of 20 give "0 20 0".
u32 MgListWords(const char* pszFunc, u32 dw1, u32 dw2, u32 dw3)
{
    // Three numbers of ten digits, two spaces and the terminator need 33 bytes at most.
    char szArgs[48];
    snprintf(szArgs, sizeof(szArgs), "%u %u %u", dw1, dw2, dw3);
    u32 adw[3] = {dw1, dw2, dw3};
    return MgListForward(pszFunc, szArgs, dw1, adw, sizeof(adw));
}

// Cuts the text to 32 characters and sends the full zero-padded 33 bytes as the record; null is
// sent as an empty text.
u32 MgListText(const char* pszFunc, const char* pszText)
{
    char sz[33] = "";
    if (pszText)
        strncpy(sz, pszText, sizeof(sz) - 1);
    return MgListForward(pszFunc, sz, 0, sz, sizeof(sz));
}

// A null pointer is sent as id 0. The id travels as text and as dwArg, without a record.
u32 MgListId(const char* pszFunc, const u32* pdwId)
{
    u32 dwId = pdwId ? *pdwId : 0;
    char szArgs[16];
    snprintf(szArgs, sizeof(szArgs), "%u", dwId);
    return MgListForward(pszFunc, szArgs, dwId, nullptr, 0);
}
}

TUSQUEL_API u32 ZqvMt_MGRestGetConferenceListReq(u32 dwStart, u32 dwCount, u32)
{
    return MgListWords(__func__, dwStart, dwCount, 0);
}

TUSQUEL_API u32 ZqvMt_MGRestGetBookConferenceListReq(TMGBookListReq tReq, u32)
{
    char szArgs[80];
    // The request came by value, so ending both fields touches only this copy. It must precede the
    // formatting, which reads each up to its zero; a field filled to its last byte loses that
    // character.
    tReq.achStartTime[sizeof(tReq.achStartTime) - 1] = '\0';
    tReq.achEndTime[sizeof(tReq.achEndTime) - 1] = '\0';
    // Times too long for the buffer are cut in this text only; the record below carries both
    // fields whole.
    snprintf(szArgs, sizeof(szArgs), "%s %s", tReq.achStartTime, tReq.achEndTime);
    return MgListForward(__func__, szArgs, 0, &tReq, sizeof(tReq));
}

TUSQUEL_API u32 ZqvMt_MGRestGetVConfListReq(TVConfListReq tReq, u32)
{
    // The page size goes first because MgListWords also hands its first word to the server as
    // dwArg.
    return MgListWords(__func__, tReq.dwPageSize, tReq.adwReserved[0], tReq.adwReserved[1]);
}

TUSQUEL_API u32 ZqvMt_MGRestGetVConfDetailInfoReq(const char* pszE164, u32) { return MgListText(__func__, pszE164); }
TUSQUEL_API u32 ZqvMt_MGRestGetVConfResourceReq(u32) { return MgListForward(__func__, "", 0, nullptr, 0); }

TUSQUEL_API u32 ZqvMt_MGRestGetPersonalTemplateListReq(u32 dw1, u32 dw2, u32 dw3, u32)
{
    return MgListWords(__func__, dw1, dw2, dw3);
}
TUSQUEL_API u32 ZqvMt_MGRestGetPublicTemplateListReq(u32 dw1, u32 dw2, u32 dw3, u32)
{
    return MgListWords(__func__, dw1, dw2, dw3);
}
TUSQUEL_API u32 ZqvMt_MGRestGetPersonalTemplatesListReq(u32 dw1, u32 dw2, u32 dw3, u32)
{
    return MgListWords(__func__, dw1, dw2, dw3);
}
TUSQUEL_API u32 ZqvMt_MGRestGetCommonTemplateListReq(u32 dw1, u32 dw2, u32 dw3, u32)
{
    return MgListWords(__func__, dw1, dw2, dw3);
}

// The older template service's record carries the name and id where the
// newer service's template does: the server reads the one head of both.
TUSQUEL_API u32 ZqvMt_MGRestUpdatePersonalTemplateReq(TMtTemplateRecord tRecord, u32)
{
    // The length is that of TMGTemplate, not of tRecord, so the older record must be at least as
    // large and keep the same head.
    return MgListForward(__func__, "", 0, &tRecord, sizeof(TMGTemplate));
}
TUSQUEL_API u32 ZqvMt_MGRestAddPersonalTemplateReq(TMtTemplateRecord tRecord, u32)
{
    return MgListForward(__func__, "", 0, &tRecord, sizeof(TMGTemplate));
}
TUSQUEL_API u32 ZqvMt_MGRestDelPersonalTemplateReq(u32 dwId, u32) { return MgListId(__func__, &dwId); }
TUSQUEL_API u32 ZqvMt_MGRestGetPersonalTemplateByIDReq(const u32* pdwId, u32) { return MgListId(__func__, pdwId); }
TUSQUEL_API u32 ZqvMt_MGRestGetPublicTemplateByIDReq(const u32* pdwId, u32) { return MgListId(__func__, pdwId); }

TUSQUEL_API u32 ZqvMt_MGRestModifyPersonalTemplateReq(const TMGTemplate* ptTemplate, u32)
{
    // A null template is passed on with length 0, so its size is never taken for a record that is
    // not there.
    return MgListForward(__func__, "", 0, ptTemplate, ptTemplate ? sizeof(*ptTemplate) : 0);
}
TUSQUEL_API u32 ZqvMt_MGRestCreatePersonalTemplateReq(const TMGTemplate* ptTemplate, u32)
{
    return MgListForward(__func__, "", 0, ptTemplate, ptTemplate ? sizeof(*ptTemplate) : 0);
}
// These three take the id as text, unlike the numeric ids of the requests above.
TUSQUEL_API u32 ZqvMt_MGRestDeletePersonalTemplateReq(const char* pszId, u32) { return MgListText(__func__, pszId); }
TUSQUEL_API u32 ZqvMt_MGRestGetPerTemplateByIDReq(const char* pszId, u32) { return MgListText(__func__, pszId); }
TUSQUEL_API u32 ZqvMt_MGRestGetCommonTemplateByIDReq(const char* pszId, u32) { return MgListText(__func__, pszId); }
