// Configuration calls of the base module: the platform keeps what it is given
// and answers the getters from it.
#include "ZqvMtCfgApi.h"
#include "SimCfgCall.h"
#include "ZqvSimConf.h"

using namespace simcfg;

// Nearly every call is one line that hands its own name, a key and the caller's pointer or value
// to a helper: GetRecord and SetRecord for structures, GetWord and SetWord for single numbers. A
// getter and its setter are tied together only by the key's spelling, so the two literals must
// change together. The few calls that do more, such as the call capabilities and the static
// picture, call the core first and store their values only when it answers ZQVMT_OK.
ORVASH_API u32 ZqvMt_CFGGetCSUAdrCfg(TMtCsuAddrCfg* ptCfg, u32)
{
    return GetRecord(__func__, "CsuAddr", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGSetCSUCfgCmd(const TMtCsuAddrCfg* ptCfg, u32)
{
    return SetRecord(__func__, "CsuAddr", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGGetH323PxyCfg(TMtH323PxyCfg* ptCfg, u32)
{
    return GetRecord(__func__, "H323Pxy", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGSetH323PxyCfgCmd(const TMtH323PxyCfg* ptCfg, u32)
{
    return SetRecord(__func__, "H323Pxy", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGGetSipSvrCfg(TMtSipSvrCfg* ptCfg, u32)
{
    return GetRecord(__func__, "SipSvr", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGSetSipSvrCfgCmd(const TMtSipSvrCfg* ptCfg, u32)
{
    return SetRecord(__func__, "SipSvr", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGGetConfCallProtocol(u32* pdwProtocol, u32)
{
    // The key, not the function name, makes the pair: the setter below is named differently but
    // stores under the same "CallProtocol".
    return GetWord(__func__, "CallProtocol", pdwProtocol);
}

ORVASH_API u32 ZqvMt_CFGSetCallProtocolCfgCmd(u32 dwProtocol, u32)
{
    return SetWord(__func__, "CallProtocol", dwProtocol);
}

ORVASH_API u32 ZqvMt_CFGGetSipConnectCfg(u32* pdwValue, u32)
{
    return GetWord(__func__, "SipConnect", pdwValue);
}

ORVASH_API u32 ZqvMt_CFGSetSipConnectCfgCmd(u32 dwValue, u32)
{
    return SetWord(__func__, "SipConnect", dwValue);
}

ORVASH_API u32 ZqvMt_CFGGetTerminalNameCfg(TMtTerminalName* ptName, u32)
{
    return GetRecord(__func__, "TerminalName", ptName);
}

ORVASH_API u32 ZqvMt_CFGSetTerminalNameCfgCmd(const TMtTerminalName* ptName, u32)
{
    return SetRecord(__func__, "TerminalName", ptName);
}

ORVASH_API u32 ZqvMt_CFGGetServerLoginPortCfg(TMtLoginPort* ptPort, u32)
{
    return GetRecord(__func__, "ServerLoginPort", ptPort);
}

ORVASH_API u32 ZqvMt_CFGSetServerLoginPortCfgCmd(const TMtLoginPort* ptPort, u32)
{
    return SetRecord(__func__, "ServerLoginPort", ptPort);
}

ORVASH_API u32 ZqvMt_CFGGetKeepAliveIntervalCfg(u32* pdwSeconds, u32)
{
    return GetWord(__func__, "KeepAliveInterval", pdwSeconds);
}

ORVASH_API u32 ZqvMt_CFGSetKeepAliveItrvlCfgCmd(u32 dwSeconds, u32)
{
    // Must match the getter's key letter for letter, although this function's own name shortens
    // the word.
    return SetWord(__func__, "KeepAliveInterval", dwSeconds);
}

// Takes two loose numbers, while the getter reads one structure, so the pair is packed here before
// it is stored. The core gets the numbers as text, for example "1 2", and a refusal leaves the
// stored structure as it was.
ORVASH_API u32 ZqvMt_CFGForceSetH323StackCfgCmd(u32 bForced, u32 dwStack, u32)
{
    char args[32];
    snprintf(args, sizeof(args), "%u %u", bForced, dwStack);
    u32 dwResult = Call(__func__, args);
    if (dwResult == ZQVMT_OK)
    {
        // Filled by position, the flag first and then the stack; the field order of
        // TMtForceH323Stack must stay the same.
        TMtForceH323Stack tStack = {bForced, dwStack};
        ZqvSim_SetConfig("ForceH323Stack", &tStack, sizeof(tStack));
    }
    return dwResult;
}

ORVASH_API u32 ZqvMt_CfgGetForceH323StackCfg(TMtForceH323Stack* ptStack, u32)
{
    // Reads back the structure packed by the setter above, so key and type have to agree with it.
    return GetRecord(__func__, "ForceH323Stack", ptStack);
}

ORVASH_API u32 ZqvMt_CFGGetH323CallingPortRt(u32* pdwPort, u32)
{
    // None of the setters here writes this key, so the value has to be placed in the configuration
    // by other means.
    return GetWord(__func__, "H323CallingPort", pdwPort);
}

ORVASH_API u32 ZqvMt_SendUsedNetInfoNtf(const TMtUsedNetInfo* ptInfo, u32)
{
    // Named as a notification but kept like a setting: the last structure sent replaces the one
    // under this key.
    return SetRecord(__func__, "UsedNetInfo", ptInfo);
}

ORVASH_API u32 ZqvMt_SetUdpTcpBasePortCfg(const TMtUdpTcpBasePort* ptPort, u32)
{
    // Shares its key with the getter that follows; both use the same structure type.
    return SetRecord(__func__, "UdpTcpBasePort", ptPort);
}

ORVASH_API u32 ZqvMt_GetUdpTcpBasePortCfg(TMtUdpTcpBasePort* ptPort, u32)
{
    return GetRecord(__func__, "UdpTcpBasePort", ptPort);
}

ORVASH_API u32 ZqvMt_CFGSetAsymmetricNetCfgCmd(const TMtAsymmetricNet* ptInfo, u32)
{
    return SetRecord(__func__, "AsymmetricNet", ptInfo);
}

ORVASH_API u32 ZqvMt_CFGGetAsymmetricNetInfoCfg(TMtAsymmetricNet* ptInfo, u32)
{
    return GetRecord(__func__, "AsymmetricNet", ptInfo);
}

ORVASH_API u32 ZqvMt_CFGSetBandwidthCheckCfgCmd(u32 dwValue, u32)
{
    // Written but not read by the calls here; whoever wants the value looks it up in the
    // configuration by this key. The same holds for "CallRateLevel".
    return SetWord(__func__, "BandwidthCheck", dwValue);
}

ORVASH_API u32 ZqvMt_CFGSetCallRateLevelCmd(u32 dwLevel, u32)
{
    return SetWord(__func__, "CallRateLevel", dwLevel);
}

ORVASH_API u32 ZqvMt_CFGSetTRtpSamePortCfgCmd(const u32* pdwValue, u32)
{
    // The value comes by pointer, so it goes through SetRecord as a record of one u32 and not
    // through SetWord.
    return SetRecord(__func__, "TRtpSamePort", pdwValue);
}

ORVASH_API u32 ZqvMt_CFGGetAudioPriorCfg(TMtAudioPrior* ptCfg, u32)
{
    return GetRecord(__func__, "AudioPrior", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGSetAudioPriorCfgCmd(const TMtAudioPrior* ptCfg, u32)
{
    return SetRecord(__func__, "AudioPrior", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGGetPriVidPriorCfg(TMtPriVidPrior* ptCfg, u32)
{
    return GetRecord(__func__, "PriVidPrior", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGSetPriVidPriorCfgCmd(const TMtPriVidPrior* ptCfg, u32)
{
    return SetRecord(__func__, "PriVidPrior", ptCfg);
}

ORVASH_API u32 ZqvMt_CFGGetAudAgcCfg(u32* pdwValue, u32)
{
    return GetWord(__func__, "AudAgc", pdwValue);
}

ORVASH_API u32 ZqvMt_CFGSetAudAgcCfgCmd(u32 dwValue, u32)
{
    return SetWord(__func__, "AudAgc", dwValue);
}

ORVASH_API u32 ZqvMt_CFGGetAnswerModeCfg(u32* pdwMode, u32)
{
    // Reads as a word what the setter below stores as a record. This fits only as long as that
    // record is exactly one u32.
    return GetWord(__func__, "AnswerMode", pdwMode);
}

ORVASH_API u32 ZqvMt_CFGSetAnswerModeCfgCmd(const u32* pdwMode, u32)
{
    // The caller passes a pointer, hence SetRecord; widening the type would break the getter,
    // which expects a single word.
    return SetRecord(__func__, "AnswerMode", pdwMode);
}

ORVASH_API u32 ZqvMt_CFGIsUsedCallFirewall(u32* pdwValue, u32)
{
    // Pairs with the incoming-call setter below through "CallFirewall", though neither function
    // name mentions the other.
    return GetWord(__func__, "CallFirewall", pdwValue);
}

ORVASH_API u32 ZqvMt_CFGSetIncomingCallFWCfgCmd(u32 dwValue, u32)
{
    return SetWord(__func__, "CallFirewall", dwValue);
}

ORVASH_API u32 ZqvMt_CFGGetIsUseIpcCfg(u32* pdwValue, u32)
{
    return GetWord(__func__, "IsUseIpc", pdwValue);
}

ORVASH_API u32 ZqvMt_CFGSetIsUseIpcCfgCmd(u32 dwValue, u32)
{
    return SetWord(__func__, "IsUseIpc", dwValue);
}

ORVASH_API u32 ZqvMt_CFGSetVidDecTypeModeCfgCmd(u32 dwMode, u32)
{
    return SetWord(__func__, "VidDecTypeMode", dwMode);
}

// Keeps a pair of capabilities for each call type under keys of its own, so setting one type
// leaves the others alone. The core's record holds only the first capability; the second is found
// in the configuration alone.
ORVASH_API u32 ZqvMt_SetCallCap(const TMtCallCap* ptCapA, const TMtCallCap* ptCapB, u32 dwCallType, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", dwCallType);
    u32 dwResult = Call(__func__, args, ptCapA, ptCapA ? sizeof(*ptCapA) : 0);
    // Both halves are needed. With either one null the call still returns the core's result, but
    // the pair stored earlier stays whole instead of being half replaced.
    if (dwResult == ZQVMT_OK && ptCapA && ptCapB)
    {
        char name[32];
        // The call type becomes part of the key: type 2 gives "CallCapA2" and, below, "CallCapB2".
        // Even ten digits fit the 32 bytes.
        snprintf(name, sizeof(name), "CallCapA%u", dwCallType);
        ZqvSim_SetConfig(name, ptCapA, sizeof(*ptCapA));
        snprintf(name, sizeof(name), "CallCapB%u", dwCallType);
        ZqvSim_SetConfig(name, ptCapB, sizeof(*ptCapB));
    }
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGSetStaticPicCfgCmd(u32 dwValue, const char* pszUtf8Path, u32)
{
    char args[300];
    // Only the log text is cut to the buffer: with the value 1, 297 bytes of path fit after "1 ".
    // The configuration below gets the full path.
    snprintf(args, sizeof(args), "%u %s", dwValue, pszUtf8Path ? pszUtf8Path : "");
    u32 dwResult = Call(__func__, args);
    if (dwResult == ZQVMT_OK)
    {
        // Value and path are stored before the conference is told, so anything that looks them up
        // in response finds the new ones.
        ZqvSim_SetConfigWord("StaticPic", dwValue);
        const char* p = pszUtf8Path ? pszUtf8Path : "";
        // Stored with its terminator. A null or empty path is therefore one zero byte, which
        // replaces an earlier path instead of leaving it in place.
        ZqvSim_SetConfig("StaticPicPath", p, static_cast<u32>(strlen(p) + 1));
        // The others of a call see the static picture come and go.
        ZqvSimConf_OnCommand(__func__, dwValue, nullptr, 0);
    }
    return dwResult;
}

ORVASH_API u32 ZqvMt_SetAddLogoIntoEncStreamCmd(u32 bOn, const TMtLogoInfo* ptLogo, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", bOn);
    u32 dwResult = Call(__func__, args, ptLogo, ptLogo ? sizeof(*ptLogo) : 0);
    // Only the switch is kept as a setting; the logo's details go no further than the core's
    // record. A null logo is passed on as length 0.
    if (dwResult == ZQVMT_OK)
        ZqvSim_SetConfigWord("LogoOn", bOn);
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGGetConfEncryptTypeCfg(u32* pdwType, u32)
{
    return GetWord(__func__, "ConfEncryptType", pdwType);
}

ORVASH_API u32 ZqvMt_CFGSetConfEncryptTypeCfgCmd(u32 dwType, u32)
{
    return SetWord(__func__, "ConfEncryptType", dwType);
}

ORVASH_API u32 ZqvMt_CfgSetQtSettingCfgCmd(TMtQtSetting tSetting, u32)
{
    // The setting arrives by value, so the address is that of this call's own copy and cannot be
    // null, unlike in the setters that take a pointer.
    return SetRecord(__func__, "QtSetting", &tSetting);
}

ORVASH_API u32 ZqvMt_CFGGetQtSettingCfg(TMtQtSetting* ptSetting, u32)
{
    return GetRecord(__func__, "QtSetting", ptSetting);
}

ORVASH_API u32 ZqvMt_CfgSetQtKeyUpdateModeCfgCmd(TMtQtKeyUpdateMode tMode, u32)
{
    // Also a by-value copy, stored under a key separate from "QtSetting", so the update mode can
    // change without touching the other setting.
    return SetRecord(__func__, "QtKeyUpdateMode", &tMode);
}

ORVASH_API u32 ZqvMt_CFGGetQtKeyUpdateModeCfg(TMtQtKeyUpdateMode* ptMode, u32)
{
    return GetRecord(__func__, "QtKeyUpdateMode", ptMode);
}

ORVASH_API u32 ZqvMt_SecKeyAdapterCreateResCfg(TMtKeyAdapter* ptAdapter, u32)
{
    // Despite its name it creates nothing here: it reads the "KeyAdapter" record like any other
    // getter, and no setter among these calls fills that key.
    return GetRecord(__func__, "KeyAdapter", ptAdapter);
}
