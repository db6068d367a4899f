// The conference commands of the terminal SDK's video-conference library. Each
// is logged by the core (a join record without its password), then goes to the
// simulated conference server, which answers through the notify callback.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include "ZqvMtConf.h"
#include "ZqvSimConf.h"
#include "ZqvSimCore.h"

namespace
{
// Carries each conference command first to the core's log and then, only on ZQVMT_OK, to the
// conference server. Forward serves commands with one number or a ready record, ForwardLabel those
// aimed at one terminal; calls whose text or record needs preparing do the same two steps
// themselves. The getters log first too, but then read from the conference part into the caller's
// buffer. The value returned is the core's result, not the server's answer.
u32 Forward(const char* pszFunc, u32 dwArg, const void* pRecord, u32 dwLen, bool bLogArg = true)
{
    char szArgs[32] = "";
    // With bLogArg false the text stays empty, so a command without a number does not log a
    // meaningless 0.
    if (bLogArg)
        snprintf(szArgs, sizeof(szArgs), "%u", dwArg);
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, szArgs, pRecord, dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(pszFunc, dwArg, pRecord, dwLen);
    return dwResult;
}

u32 ForwardLabel(const char* pszFunc, TMtLabel tMt, u32 dwArg)
{
    char szArgs[48];
    // Terminal 7 on MCU 3 with argument 1 is logged as "3 7 1". The label itself travels as the
    // record, and the argument separately.
    snprintf(szArgs, sizeof(szArgs), "%u %u %u", tMt.dwMcuId, tMt.dwTerId, dwArg);
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, szArgs, &tMt, sizeof(tMt));
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(pszFunc, dwArg, &tMt, sizeof(tMt));
    return dwResult;
}
}

PELMAR_API u32 ZqvMt_ConfMakeCallByTypeCmd(TMtCallAddr tAddr, u32 dwRate, u32 dwProtocol, u32)
{
    char szArgs[200];
    // The alias is printed with %s, so it must be terminated first. The address came by value, so
    // the caller's copy is not changed.
    tAddr.achAlias[sizeof(tAddr.achAlias) - 1] = '\0';
    snprintf(szArgs, sizeof(szArgs), "%s %u %u", tAddr.achAlias, dwRate, dwProtocol);
    u32 dwResult = ZqvSimCore_OnCall(__func__, szArgs, &tAddr, sizeof(tAddr));
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, dwRate, &tAddr, sizeof(tAddr));
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfAcceptCmd(u32) { return Forward(__func__, 0, nullptr, 0, false); }
PELMAR_API u32 ZqvMt_ConfHangupConfCmd(u32 dwReason, u32) { return Forward(__func__, dwReason, nullptr, 0); }
PELMAR_API u32 ZqvMt_ConfMainVideoOffCmd(u32) { return Forward(__func__, 0, nullptr, 0, false); }

PELMAR_API u32 ZqvMt_ConfGetCurCallState(TCallLinkState* ptState, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    // If the core refuses the call, the caller's structure is left as it was, so the result has to
    // be checked before the state is read.
    if (dwResult == ZQVMT_OK && ptState)
        ZqvSimConf_GetCallState(ptState, sizeof(*ptState));
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfGetConfMtMemberCnt(u32* pdwCount, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    // The count is written only on success; on failure the caller's old number remains.
    if (dwResult == ZQVMT_OK && pdwCount)
        *pdwCount = ZqvSimConf_GetMemberCount();
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfGetConfMtMember(TConfMtRecord* ptRecords, u32* pdwCount, u32 dwStart, u32)
{
    char szArgs[32];
    // pdwCount works both ways: on entry it holds the number of records the caller has room for,
    // on return the number delivered.
    snprintf(szArgs, sizeof(szArgs), "%u %u", pdwCount ? *pdwCount : 0, dwStart);
    u32 dwResult = ZqvSimCore_OnCall(__func__, szArgs, nullptr, 0);
    // The list is delivered only for a start of 0. A start of 10, for example, sets the count to
    // 0, which tells a caller reading in steps that nothing follows.
    if (dwResult == ZQVMT_OK && ptRecords && pdwCount)
        *pdwCount = dwStart ? 0 : ZqvSimConf_GetMembers(ptRecords, *pdwCount);
    return dwResult;
}

PELMAR_API u32 ZqvMt_SetSubMtListCmd(int nValue, u32)
{
    // The cast keeps the bits, so -1 is logged and forwarded as 4294967295.
    return Forward(__func__, static_cast<u32>(nValue), nullptr, 0);
}

PELMAR_API u32 ZqvMt_ConfCreateConfCmd(const TMtCreateConfParam* ptParam, u32)
{
    return Forward(__func__, 0, ptParam, ptParam ? sizeof(*ptParam) : 0, false);
}

PELMAR_API u32 ZqvMt_ConfSetupCreateConf(const TV4CreateConfParam* ptParam, u32)
{
    return Forward(__func__, 0, ptParam, ptParam ? sizeof(*ptParam) : 0, false);
}

PELMAR_API u32 ZqvMt_ConfJoinConfCmd(const TJoinConfParam* ptParam, u32)
{
    // The call log keeps the number, never the password.
    TJoinConfParam tLogged = {};
    char szArgs[48] = "";
    if (ptParam)
    {
        tLogged = *ptParam;
        // Must come before the core call, which is given this copy as its record.
        SecureZeroMemory(tLogged.achPassword, sizeof(tLogged.achPassword));
        // The number becomes the log text below, so it is terminated in the copy.
        tLogged.achConfE164[sizeof(tLogged.achConfE164) - 1] = '\0';
        snprintf(szArgs, sizeof(szArgs), "%s", tLogged.achConfE164);
    }
    u32 dwResult = ZqvSimCore_OnCall(__func__, szArgs, ptParam ? &tLogged : nullptr, ptParam ? sizeof(tLogged) : 0);
    // The server gets the caller's own record, password included, because the copy made for the
    // log can no longer be used to join.
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, ptParam, ptParam ? sizeof(*ptParam) : 0);
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfEndConfCmd(u32) { return Forward(__func__, 0, nullptr, 0, false); }

PELMAR_API u32 ZqvMt_ConfInviteTerCmd(TMtCallAddr tAddr, u32 dwValue, u32)
{
    char szArgs[160];
    // Terminates the alias for the %s below, in the function's own copy of the address.
    tAddr.achAlias[sizeof(tAddr.achAlias) - 1] = '\0';
    snprintf(szArgs, sizeof(szArgs), "%s %u", tAddr.achAlias, dwValue);
    u32 dwResult = ZqvSimCore_OnCall(__func__, szArgs, &tAddr, sizeof(tAddr));
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, &tAddr, sizeof(tAddr));
    return dwResult;
}

// Dropping a terminal or asking its status takes no argument, so the logged text ends in 0; mute
// and quiet put their flag in that place.
PELMAR_API u32 ZqvMt_ConfDropConfTerCmd(TMtLabel tMt, u32) { return ForwardLabel(__func__, tMt, 0); }
PELMAR_API u32 ZqvMt_ConfGetSpecTerStatusCmd(TMtLabel tMt, u32) { return ForwardLabel(__func__, tMt, 0); }
PELMAR_API u32 ZqvMt_ConfSetTerMuteCmd(TMtLabel tMt, u32 bMute, u32) { return ForwardLabel(__func__, tMt, bMute); }
PELMAR_API u32 ZqvMt_ConfSetTerQuiteCmd(TMtLabel tMt, u32 bQuiet, u32) { return ForwardLabel(__func__, tMt, bQuiet); }

PELMAR_API u32 ZqvMt_ConfGetConfInfoReq(u32) { return Forward(__func__, 0, nullptr, 0, false); }
// The minutes widen from 16 bits, so at most 65535 reaches the server.
PELMAR_API u32 ZqvMt_ConfProlongConfTimeCmd(u16 wMinutes, u32) { return Forward(__func__, wMinutes, nullptr, 0); }

PELMAR_API u32 ZqvMt_ConfModifyConfNameCmd(const char* pszUtf8Name, u32)
{
    char szName[129] = "";
    // The buffer starts zeroed and the last of its 129 bytes is never written, so a name cut at
    // 128 bytes is still terminated. A null name is sent as an empty one.
    if (pszUtf8Name)
        strncpy(szName, pszUtf8Name, sizeof(szName) - 1);
    // The whole buffer is the record, so its length is 129 however short the name is.
    u32 dwResult = ZqvSimCore_OnCall(__func__, szName, szName, sizeof(szName));
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, szName, sizeof(szName));
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfSetConfPwdCmd(u32 bUse, const char* pszPassword, u32)
{
    // Neither the log nor the kept record carries the password.
    char szPwd[33] = "";
    if (pszPassword)
        strncpy(szPwd, pszPassword, sizeof(szPwd) - 1);
    // Only the on/off choice is logged, as "1" for any non-zero value; the server receives bUse
    // itself, so 5 is logged as "1" but forwarded as 5.
    u32 dwResult = ZqvSimCore_OnCall(__func__, bUse ? "1" : "0", nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, bUse, szPwd, sizeof(szPwd));
    // Placed after the server call, which reads the buffer, and outside the check, so the copy is
    // wiped when the core fails as well.
    SecureZeroMemory(szPwd, sizeof(szPwd));
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfSetAssStreamSendModCmd(u32 dwMode, u32) { return Forward(__func__, dwMode, nullptr, 0); }

PELMAR_API u32 ZqvMt_ConfSendConfSmsCmd(const TMtConfSms* ptSms, u32)
{
    return Forward(__func__, 0, ptSms, ptSms ? sizeof(*ptSms) : 0, false);
}

PELMAR_API u32 ZqvMt_DataConfCreatedNtfPeerCmd(u32 dwValue1, u32 dwValue2, u32)
{
    // The argument has room for one number only, so both values travel as a record of two words.
    // The array lives on the stack and is valid only during the call.
    u32 adw[2] = {dwValue1, dwValue2};
    return Forward(__func__, dwValue1, adw, sizeof(adw));
}

PELMAR_API u32 ZqvMt_P2PJoinDataConfCmd(u32 dwValue1, u32 dwValue2, u32)
{
    u32 adw[2] = {dwValue1, dwValue2};
    return Forward(__func__, dwValue1, adw, sizeof(adw));
}

PELMAR_API u32 ZqvMt_ConfApplyChairmanCmd(u32) { return Forward(__func__, 0, nullptr, 0, false); }
PELMAR_API u32 ZqvMt_ConfWithDrawChairmanCmd(u32) { return Forward(__func__, 0, nullptr, 0, false); }
// Naming a new chairman or a speaker needs a terminal, so these carry a label, while the commands
// without one go through Forward.
PELMAR_API u32 ZqvMt_ConfChairSpecNewChairCmd(TMtLabel tMt, u32) { return ForwardLabel(__func__, tMt, 0); }
PELMAR_API u32 ZqvMt_ConfWhoIsChairCmd(u32) { return Forward(__func__, 0, nullptr, 0, false); }
PELMAR_API u32 ZqvMt_ConfApplySpeakerCmd(u32) { return Forward(__func__, 0, nullptr, 0, false); }
PELMAR_API u32 ZqvMt_ConfChairCancelSpeakerCmd(u32) { return Forward(__func__, 0, nullptr, 0, false); }
PELMAR_API u32 ZqvMt_ConfChairSpecSpeakerCmd(TMtLabel tMt, u32) { return ForwardLabel(__func__, tMt, 0); }
PELMAR_API u32 ZqvMt_ConfAccpetSpeakerCmd(TMtLabel tMt, u32) { return ForwardLabel(__func__, tMt, 0); }
PELMAR_API u32 ZqvMt_ConfApplyChimeCmd(u32) { return Forward(__func__, 0, nullptr, 0, false); }
PELMAR_API u32 ZqvMt_ConfAcceptChimeCmd(TMtLabel tMt, u32) { return ForwardLabel(__func__, tMt, 0); }

PELMAR_API u32 ZqvMt_StartStreamTransCmd(u32 dwValue1, u32 dwValue2, const u8* pbyRecord288, u32)
{
    char szArgs[32];
    snprintf(szArgs, sizeof(szArgs), "%u %u", dwValue1, dwValue2);
    // Stream transfer ends at the core's log; the conference server is not told. A non-null record
    // must have 288 readable bytes, since the length is fixed and not taken from the caller.
    return ZqvSimCore_OnCall(__func__, szArgs, pbyRecord288, pbyRecord288 ? 288 : 0);
}

PELMAR_API u32 ZqvMt_StopStreamTransCmd(u32 dwValue1, u32 dwValue2, const u8* pbyRecord288, u32)
{
    char szArgs[32];
    snprintf(szArgs, sizeof(szArgs), "%u %u", dwValue1, dwValue2);
    return ZqvSimCore_OnCall(__func__, szArgs, pbyRecord288, pbyRecord288 ? 288 : 0);
}

// These two requests are only logged, and their result says no more than whether the core accepted
// the call.
PELMAR_API u32 ZqvMt_ConfGetAssSndVidStatusReq(u32) { return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0); }
PELMAR_API u32 ZqvMt_ConfGetAssRcvVidStatusReq(u32) { return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0); }

PELMAR_API u32 ZqvMt_ConfGetChanInfo(TMtChanInfo* ptChannels, u32* pdwCount, u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    // No media flows here: no channel is open.
    if (dwResult == ZQVMT_OK && pdwCount)
        *pdwCount = 0;
    (void)ptChannels;
    // The channel array is never written, so callers must go by the count.
    return dwResult;
}
