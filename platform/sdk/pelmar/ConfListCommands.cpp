// The video-conference library's password, list, polling, discussion,
// composition and watching commands. Each is logged by the core (a password
// never), then goes to the simulated conference server; the list and custom
// composition queries answer at once from what the server last mirrored.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include "ZqvMtConfLists.h"
#include "ZqvSimConf.h"
#include "ZqvSimCore.h"

namespace
{
// Turns each exported conference call into the same two steps: ZqvSimCore_OnCall gets the function
// name, a text of the arguments and any record, and once it returns ZQVMT_OK the call goes on to
// the conference server. The caller gets the core's result either way, so the return value says
// nothing of what the server did. ListForward is the shared path for commands with at most one
// number to log; calls that log several fields, fill a buffer or carry a password spell the steps
// out. The command name is __func__, so renaming an export changes the name that the core and the
// server receive.
u32 ListForward(const char* pszFunc, u32 dwArg, const void* pRecord, u32 dwLen, bool bLogArg = true)
{
    char szArgs[32] = "";
    // Commands without an argument leave the text empty, so the log doesn't show a 0 that nobody
    // passed.
    if (bLogArg)
        snprintf(szArgs, sizeof(szArgs), "%u", dwArg);
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, szArgs, pRecord, dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(pszFunc, dwArg, pRecord, dwLen);
    return dwResult;
}
}

// Gives the core null for both text and record, which ListForward would not do, so the password
// reaches the server alone. A null pointer is sent on as an empty password.
PELMAR_API u32 ZqvMt_ConfVerifyConfPwdCmd(const char* pszUtf8Pwd, u32)
{
    // Zeroed, with 32 bytes for the text and one for the terminator: strncpy never writes the last
    // byte.
    char szPwd[33] = "";
    if (pszUtf8Pwd)
        strncpy(szPwd, pszUtf8Pwd, sizeof(szPwd) - 1);
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, szPwd, sizeof(szPwd));
    // A plain memset on a buffer about to go out of scope may be optimised away; SecureZeroMemory
    // is not. With no early return above, a refused call is wiped too.
    SecureZeroMemory(szPwd, sizeof(szPwd));
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfGetConfListReq(u32 dwType, u32) { return ListForward(__func__, dwType, nullptr, 0); }

PELMAR_API u32 ZqvMt_ConfGetCurConfListCnt(u32* pdwCount, u32 dwType, u32)
{
    char szArgs[16];
    snprintf(szArgs, sizeof(szArgs), "%u", dwType);
    u32 dwResult = ZqvSimCore_OnCall(__func__, szArgs, nullptr, 0);
    if (dwResult == ZQVMT_OK && pdwCount)
        *pdwCount = ZqvSimConf_GetConfListCount(dwType);
    return dwResult;
}

// On entry pdwCount holds the room in ptItems, on return the number that ZqvSimConf_GetConfList
// reports. A refused call, or a null pointer, leaves the caller's data as it was.
PELMAR_API u32 ZqvMt_ConfGetCurConfList(u32 dwStart, TMtConfListItem* ptItems, u32* pdwCount, u32 dwType, u32)
{
    char szArgs[48];
    // Formatted before the query overwrites *pdwCount, so the log shows what was asked: start 10,
    // room for 20 and type 1 give "10 20 1".
    snprintf(szArgs, sizeof(szArgs), "%u %u %u", dwStart, pdwCount ? *pdwCount : 0, dwType);
    u32 dwResult = ZqvSimCore_OnCall(__func__, szArgs, nullptr, 0);
    if (dwResult == ZQVMT_OK && ptItems && pdwCount)
        *pdwCount = ZqvSimConf_GetConfList(dwType, dwStart, ptItems, *pdwCount);
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfGetConfRoomNumCmd(u32) { return ListForward(__func__, 0, nullptr, 0, false); }

// Logs four fields where ListForward has room for one. A null ptParam goes on with empty text and
// length 0.
PELMAR_API u32 ZqvMt_ConfMtChairPollCmd(const TPollParam* ptParam, u32)
{
    char szArgs[48] = "";
    if (ptParam)
        snprintf(szArgs, sizeof(szArgs), "%u %u %u %u", ptParam->emAction, ptParam->emMtMediaType,
                 ptParam->wInterval, ptParam->byMtNum);
    u32 dwResult = ZqvSimCore_OnCall(__func__, szArgs, ptParam, ptParam ? sizeof(*ptParam) : 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, ptParam, ptParam ? sizeof(*ptParam) : 0);
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfStartDiscussCmd(u32) { return ListForward(__func__, 0, nullptr, 0, false); }
PELMAR_API u32 ZqvMt_ConfStopDiscussCmd(u32) { return ListForward(__func__, 0, nullptr, 0, false); }
PELMAR_API u32 ZqvMt_ConfGetConfVMPParamCmd(u32) { return ListForward(__func__, 0, nullptr, 0, false); }

// The logged number is the record's dwCount, or 0 for a null record.
PELMAR_API u32 ZqvMt_ConfStartConfVMPCmd(const TVmpParam* ptParam, u32)
{
    return ListForward(__func__, ptParam ? ptParam->dwCount : 0, ptParam, ptParam ? sizeof(*ptParam) : 0);
}

PELMAR_API u32 ZqvMt_ConfStartCustomVMPCmd(const TCustomVmpParam* ptParam, u32)
{
    return ListForward(__func__, ptParam ? ptParam->dwCount : 0, ptParam, ptParam ? sizeof(*ptParam) : 0);
}

PELMAR_API u32 ZqvMt_ConfStopConfVMPCmd(u32) { return ListForward(__func__, 0, nullptr, 0, false); }
PELMAR_API u32 ZqvMt_ConfStopCustomVMPCmd(u32) { return ListForward(__func__, 0, nullptr, 0, false); }
PELMAR_API u32 ZqvMt_ConfModifyVmpShowAliasCmd(u32 bAddAlias, u32) { return ListForward(__func__, bAddAlias, nullptr, 0); }

PELMAR_API u32 ZqvMt_ConfGetCurCustomVmpParam(TCustomVmpParam* ptParam, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK && ptParam)
        ZqvSimConf_GetCustomVmp(ptParam, sizeof(*ptParam));
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfSeeSpecTerCmd(const TSeeTerParam* ptParam, u32)
{
    char szArgs[48] = "";
    if (ptParam)
        snprintf(szArgs, sizeof(szArgs), "%u %u %u", ptParam->tMt.dwMcuId, ptParam->tMt.dwTerId, ptParam->dwMediaType);
    u32 dwResult = ZqvSimCore_OnCall(__func__, szArgs, ptParam, ptParam ? sizeof(*ptParam) : 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, ptParam, ptParam ? sizeof(*ptParam) : 0);
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfCancelSeeTerCmd(u32) { return ListForward(__func__, 0, nullptr, 0, false); }
