// The configuration module's calls into the terminal SDK.
#include "Config.h"

#include <winsock2.h>

#include <cstring>

#include "ConfigLinks.h"
#include "ConfigLog.h"
#include "StrConv.h"
#include "ZqvMtCfgApi.h"
#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "core/VeradeSettings.h"
#include "modules/Chat.h"

namespace
{
// Passed as the last argument of each SDK call in these functions.
const u32 kSession = ZQVMT_SESSION;
// Used when the proxy is switched off; the same number as the text default of GetProxyPort.
const uint16_t kDefaultProxyPort = 2776;

int Result(u32 dwResult)
{
    // The SDK's unsigned codes become signed here: 0xFFFFFFFF comes out as -1, the value several
    // methods below also return for a null argument.
    return static_cast<int>(dwResult);
}

// Both the state machine and its chat module may be absent; either case counts as the main window
// not being shown.
bool IsMainUiShown()
{
    StateMachine* pHub = StateMachine::Get();
    CChat* pChat = pHub ? pHub->GetChatModule() : nullptr;
    return pChat && pChat->IsSwitchtoMainUISuccess();
}

bool IsVideoForbidden()
{
    // The link is an optional function pointer, so it is tested before the call; with no link set,
    // video is not forbidden.
    return CConfigLinks::Get().isVideoForbidden && CConfigLinks::Get().isVideoForbidden() != 0;
}

bool IsDigitsAndDots(const wchar_t* psz)
{
    // Null and empty texts are refused. This checks characters and not the form of an address:
    // "1..2" passes, while a host name fails at its first letter.
    if (!psz || !*psz)
        return false;
    for (; *psz; ++psz)
        if ((*psz < L'0' || *psz > L'9') && *psz != L'.')
            return false;
    return true;
}

// A NUL-terminated copy of a fixed UTF-8 field, converted to UTF-16.
CUIString FieldToText(const char* pchField, size_t cbField)
{
    // strnlen stops at the field's end, so a field filled to its last byte without a terminator is
    // still read within its bounds. The zeroed buffer of 256 characters is the largest text that
    // can come back.
    size_t nLen = strnlen(pchField, cbField);
    wchar_t szText[256] = {0};
    CopyUtf8ToTChar(pchField, szText, 256, static_cast<int>(nLen));
    return CUIString(szText);
}
}

// ---- pure forwarding ----

int CConfig::SetH323PxyCfgCmd(const TMtH323PxyCfg* ptCfg) { return Result(ZqvMt_CFGSetH323PxyCfgCmd(ptCfg, kSession)); }
int CConfig::SetSipSvrCfgCmd(const TMtSipSvrCfg* ptCfg) { return Result(ZqvMt_CFGSetSipSvrCfgCmd(ptCfg, kSession)); }
int CConfig::SetServerLoginPortCfgCmd(const TMtLoginPort* ptPort) { return Result(ZqvMt_CFGSetServerLoginPortCfgCmd(ptPort, kSession)); }
int CConfig::SetAudioPriorCfgCmd(const TMtAudioPrior* ptCfg) { return Result(ZqvMt_CFGSetAudioPriorCfgCmd(ptCfg, kSession)); }
int CConfig::SetAudAgcCfgCmd(int nValue) { return Result(ZqvMt_CFGSetAudAgcCfgCmd(static_cast<u32>(nValue), kSession)); }
int CConfig::SetBandwidthCheckCfgCmd(int nValue) { return Result(ZqvMt_CFGSetBandwidthCheckCfgCmd(static_cast<u32>(nValue), kSession)); }
int CConfig::SetCallRateLevelCmd(int nLevel) { return Result(ZqvMt_CFGSetCallRateLevelCmd(static_cast<u32>(nLevel), kSession)); }
int CConfig::ConfSetRecallDial(int nValue) { return Result(ZqvMt_ConfSetRecallDial(static_cast<u32>(nValue), kSession)); }
int CConfig::SetIsUseIpcCfgCmd(int nValue) { return Result(ZqvMt_CFGSetIsUseIpcCfgCmd(static_cast<u32>(nValue), kSession)); }
int CConfig::SetVidDecTypeModeCfgCmd(int nMode) { return Result(ZqvMt_CFGSetVidDecTypeModeCfgCmd(static_cast<u32>(nMode), kSession)); }
int CConfig::DiagnoseCallGetPortInfoReq() { return Result(ZqvMt_DiagnoseCallGetPortInfoReq(kSession)); }
int CConfig::ImportCACertCmd(int nValue) { return Result(ZqvMt_CFGImportCACertCmd(static_cast<u32>(nValue), kSession)); }
int CConfig::GmAndRandomNumSelfTestCmd() { return Result(ZqvMt_GmAndRandomNumSelfTestCmd(kSession)); }
int CConfig::SecTestQTDeviceReq(int nValue) { return Result(ZqvMt_SecTestQTDeviceReq(static_cast<u32>(nValue), kSession)); }
int CConfig::SetQtSettingCfgCmd(TMtQtSetting tSetting) { return Result(ZqvMt_CfgSetQtSettingCfgCmd(tSetting, kSession)); }
int CConfig::SetQtKeyUpdateModeCfgCmd(TMtQtKeyUpdateMode tMode) { return Result(ZqvMt_CfgSetQtKeyUpdateModeCfgCmd(tMode, kSession)); }
int CConfig::ExportCACertByIDReq(TMtCaId tCaId, int nValue) { return Result(ZqvMt_CFGExportCACertByIDReq(tCaId, static_cast<u32>(nValue), kSession)); }

int CConfig::SetAnswerModeCfgCmd(int nMode)
{
    // The SDK takes this setting by pointer, so a local variable holds the value during the call.
    // SetTRtpSamePortCfgCmd does the same.
    u32 dwMode = static_cast<u32>(nMode);
    return Result(ZqvMt_CFGSetAnswerModeCfgCmd(&dwMode, kSession));
}

int CConfig::SetTRtpSamePortCfgCmd(int nValue)
{
    u32 dwValue = static_cast<u32>(nValue);
    return Result(ZqvMt_CFGSetTRtpSamePortCfgCmd(&dwValue, kSession));
}

TMtQtSetting* CConfig::GetQtSettingCfg(TMtQtSetting* ptSetting)
{
    ZqvMt_CFGGetQtSettingCfg(ptSetting, kSession);
    return ptSetting;
}

TMtQtKeyUpdateMode* CConfig::GetQtKeyUpdateModeCfg(TMtQtKeyUpdateMode* ptMode)
{
    ZqvMt_CFGGetQtKeyUpdateModeCfg(ptMode, kSession);
    return ptMode;
}

// ---- forwarding with a cache, a default or a trace ----

TMtCsuAddrCfg* CConfig::GetCSUAdrCfg(TMtCsuAddrCfg* ptCfg)
{
    if (!ptCfg)
        return ptCfg;
    memset(ptCfg, 0, sizeof(*ptCfg));
    // Until SetCSUCfgCmd has set m_bCsuCfg, the caller gets a zeroed structure and the SDK is not
    // asked. GetSipSvrCfg depends on the same flag.
    if (m_bCsuCfg)
        ZqvMt_CFGGetCSUAdrCfg(ptCfg, kSession);
    return ptCfg;
}

int CConfig::SetCSUCfgCmd(const TMtCsuAddrCfg* ptCfg)
{
    // Set before the command goes out and whatever its result, so later reads go to the SDK even
    // if the command failed.
    m_bCsuCfg = 1;
    return Result(ZqvMt_CFGSetCSUCfgCmd(ptCfg, kSession));
}

TMtH323PxyCfg* CConfig::GetH323PxyCfg(TMtH323PxyCfg* ptCfg)
{
    if (!ptCfg)
        return ptCfg;
    memset(ptCfg, 0, sizeof(*ptCfg));
    ZqvMt_CFGGetH323PxyCfg(ptCfg, kSession);
    return ptCfg;
}

TMtSipSvrCfg* CConfig::GetSipSvrCfg(TMtSipSvrCfg* ptCfg)
{
    if (!ptCfg)
        return ptCfg;
    memset(ptCfg, 0, sizeof(*ptCfg));
    if (m_bCsuCfg)
        ZqvMt_CFGGetSipSvrCfg(ptCfg, kSession);
    return ptCfg;
}

int CConfig::GetConfCallProtocol()
{
    // The variable starts with the last known value, so if the SDK leaves it untouched the
    // previous protocol is returned rather than a random one. The getters for the SIP connection,
    // AGC, answer mode, call firewall and encryption type follow the same pattern.
    u32 dwProtocol = static_cast<u32>(m_nCallProtocol);
    ZqvMt_CFGGetConfCallProtocol(&dwProtocol, kSession);
    m_nCallProtocol = static_cast<int>(dwProtocol);
    return m_nCallProtocol;
}

int CConfig::SetSipConnectCfgCmd(int nValue)
{
    configlog::Console("[VerAde] SetSipConnectCfg %d\n", nValue);
    return Result(ZqvMt_CFGSetSipConnectCfgCmd(static_cast<u32>(nValue), kSession));
}

int CConfig::GetSipConnectCfg()
{
    u32 dwValue = static_cast<u32>(m_nSipConnect);
    ZqvMt_CFGGetSipConnectCfg(&dwValue, kSession);
    m_nSipConnect = static_cast<int>(dwValue);
    configlog::Console("[VerAde] GetSipConnectCfg %d\n", m_nSipConnect);
    return m_nSipConnect;
}

int CConfig::SendUsedNetInfoNtf(int nValue)
{
    // m_tUsedNetInfo is shared with UpdateUsedNetInfo: the address and dwValue3 stored there go
    // out again here, while dwType is replaced by 4.
    m_tUsedNetInfo.dwValue5 = static_cast<uint32_t>(nValue);
    m_tUsedNetInfo.dwType = 4;
    return Result(ZqvMt_SendUsedNetInfoNtf(&m_tUsedNetInfo, kSession));
}

int CConfig::UpdateUsedNetInfo(const TMtUsedNetInfo* ptInfo)
{
    if (!ptInfo)
        return -1;
    in_addr tAddr;
    tAddr.s_addr = ptInfo->dwIp;
    wchar_t szIp[32] = {0};
    // inet_ntoa returns a buffer that a later call on the same thread reuses, so the text is
    // copied at once.
    CopyCharToTChar(inet_ntoa(tAddr), szIp, 32);   // a dotted address: ASCII on any machine
    configlog::Login(L"[CConfig::UpdateUsedNetInfo]dwIp: %s, emUsedType: %d", szIp, static_cast<int>(ptInfo->dwType));
    // The fields are copied one by one so that dwValue5, set by SendUsedNetInfoNtf, keeps its last
    // value and is sent along.
    m_tUsedNetInfo.dwType = ptInfo->dwType;
    m_tUsedNetInfo.dwIp = ptInfo->dwIp;
    m_tUsedNetInfo.dwValue3 = ptInfo->dwValue3;
    return Result(ZqvMt_SendUsedNetInfoNtf(&m_tUsedNetInfo, kSession));
}

int CConfig::SetUdpBasePort(int nPort)
{
    // The SDK takes the UDP and TCP ports in one structure, so the TCP values currently held in
    // m_tBasePort are sent together with the new UDP port. The getters refresh all of them.
    m_tBasePort.dwUdpBasePort = static_cast<uint32_t>(nPort);
    return Result(ZqvMt_SetUdpTcpBasePortCfg(&m_tBasePort, kSession));
}

int CConfig::GetUdpBasePort()
{
    ZqvMt_GetUdpTcpBasePortCfg(&m_tBasePort, kSession);
    return static_cast<int>(m_tBasePort.dwUdpBasePort);
}

int CConfig::GetTcpBasePort()
{
    ZqvMt_GetUdpTcpBasePortCfg(&m_tBasePort, kSession);
    return m_tBasePort.wTcpFirst;
}

int CConfig::GetTcpBasePortValue()
{
    ZqvMt_GetUdpTcpBasePortCfg(&m_tBasePort, kSession);
    return m_tBasePort.wTcpSecond;
}

int CConfig::SetTcpBasePort(int nFirst, int nSecond)
{
    m_tBasePort.wTcpSecond = static_cast<uint16_t>(nFirst);
    m_tBasePort.wTcpFirst = static_cast<uint16_t>(nSecond);
    return Result(ZqvMt_SetUdpTcpBasePortCfg(&m_tBasePort, kSession));
}

int CConfig::ForceSetH323StackCfgCmd(int nStack)
{
    return Result(ZqvMt_CFGForceSetH323StackCfgCmd(1, static_cast<u32>(nStack), kSession));
}

int CConfig::GetForceH323StackCfg()
{
    TMtForceH323Stack tStack = {};
    ZqvMt_CfgGetForceH323StackCfg(&tStack, kSession);
    // A result of 0 means that no stack is forced, even if the SDK filled in dwStack; it also
    // results from a forced stack numbered 0.
    return tStack.bForced ? static_cast<int>(tStack.dwStack) : 0;
}

TMtLoginPort* CConfig::GetServerLoginPortCfg(TMtLoginPort* ptPort)
{
    if (!ptPort)
        return ptPort;
    // The defaults go in before the call and remain if the SDK writes nothing. GetLoginServPort
    // uses the same two numbers for the values kept in the ini file, so change them together.
    ptPort->dwLoginPort = 60080;
    ptPort->dwHttpsLoginPort = 60090;
    ZqvMt_CFGGetServerLoginPortCfg(ptPort, kSession);
    return ptPort;
}

int CConfig::GetH323CallingPortRt()
{
    u32 dwPort = 0;
    ZqvMt_CFGGetH323CallingPortRt(&dwPort, kSession);
    // The low 16 bits hold the port, and the result is one less: 1721 gives 1720. If the SDK
    // leaves the variable at 0, the caller gets -1.
    return static_cast<int>(dwPort & 0xFFFF) - 1;
}

TMtAudioPrior* CConfig::GetAudioPriorCfg(TMtAudioPrior* ptCfg)
{
    if (!ptCfg)
        return ptCfg;
    memset(ptCfg, 0, sizeof(*ptCfg));
    ZqvMt_CFGGetAudioPriorCfg(ptCfg, kSession);
    StateMachine* pHub = StateMachine::Get();
    // On the V4 platform the first read after m_nAudioPriorFlag was set replaces the priority with
    // 8 and sends it back to the SDK. The flag is cleared first, so later reads return what the
    // SDK reports.
    if (pHub && pHub->GetLoginPlatform() == emPlatformV4 && m_nAudioPriorFlag)
    {
        m_nAudioPriorFlag = 0;
        ptCfg->dwPrior = 8;
        SetAudioPriorCfgCmd(ptCfg);
    }
    return ptCfg;
}

TMtPriVidPrior* CConfig::GetPriVidPriorCfg(TMtPriVidPrior* ptCfg)
{
    // Reads into a local so that an answer without byValid equal to 1 does not overwrite the
    // cached one; the caller then gets the last valid answer. A null ptCfg still refreshes the
    // cache.
    TMtPriVidPrior tRead;
    memset(&tRead, 0, sizeof(tRead));
    ZqvMt_CFGGetPriVidPriorCfg(&tRead, kSession);
    if (tRead.byValid == 1)
        m_tPriVidPrior = tRead;
    if (ptCfg)
        *ptCfg = m_tPriVidPrior;
    return ptCfg;
}

int CConfig::GetAudAgcCfg()
{
    u32 dwValue = static_cast<u32>(m_nAudAgc);
    ZqvMt_CFGGetAudAgcCfg(&dwValue, kSession);
    m_nAudAgc = static_cast<int>(dwValue);
    return m_nAudAgc;
}

int CConfig::GetAnswerModeCfg()
{
    u32 dwMode = static_cast<u32>(m_nAnswerMode);
    ZqvMt_CFGGetAnswerModeCfg(&dwMode, kSession);
    m_nAnswerMode = static_cast<int>(dwMode);
    return m_nAnswerMode;
}

int CConfig::SetIncomingCallFWCfgCmd(int nValue)
{
    // Cached before the command is sent, so IsUsedCallFirewall starts from the requested value
    // even if the SDK refuses it.
    m_nCallFirewall = nValue;
    return Result(ZqvMt_CFGSetIncomingCallFWCfgCmd(static_cast<u32>(nValue), kSession));
}

int CConfig::IsUsedCallFirewall()
{
    u32 dwValue = static_cast<u32>(m_nCallFirewall);
    ZqvMt_CFGIsUsedCallFirewall(&dwValue, kSession);
    m_nCallFirewall = static_cast<int>(dwValue);
    return m_nCallFirewall;
}

int CConfig::GetConfEncryptTypeCfg()
{
    u32 dwType = static_cast<u32>(m_nConfEncryptType);
    ZqvMt_CFGGetConfEncryptTypeCfg(&dwType, kSession);
    m_nConfEncryptType = static_cast<int>(dwType);
    return m_nConfEncryptType;
}

int CConfig::SetConfEncryptTypeCfgCmd(int nType)
{
    configlog::Console("[VerAde] SetEncryptArithmetic %d\n", nType);
    return Result(ZqvMt_CFGSetConfEncryptTypeCfgCmd(static_cast<u32>(nType), kSession));
}

int CConfig::GetIsUseIpcCfg()
{
    u32 dwValue = 0;
    ZqvMt_CFGGetIsUseIpcCfg(&dwValue, kSession);
    return static_cast<int>(dwValue);
}

int CConfig::GetCaIdListReq()
{
    // Both lists are emptied before the request, so entries of an earlier query cannot mix with
    // those of the new one.
    m_vecCaId.clear();
    m_vecCaInfo.clear();
    configlog::Conf(L"[CMtcConf::GetCaIdListRsp]获取CA ID列表.");
    return Result(ZqvMt_CFGGetCACertIDListReq(kSession));
}

int CConfig::GetCaInfoListReq(TMtCaId tCaId)
{
    configlog::Conf(L"[CMtcConf::GetCaInfoListRsp]获取CA详细信息.");
    return Result(ZqvMt_CFGQueryCACertInfoReq(tCaId, kSession));
}

int CConfig::RecoverCaReq()
{
    configlog::Conf(L"[CMtcConf::RecoverCaReq]恢复默认CA证书.");
    return Result(ZqvMt_ResumeZorvikCaCert_Cmd(kSession));
}

int CConfig::DeleteCaReq(TMtCaId tCaId)
{
    configlog::Conf(L"[CMtcConf::DeleteCaReq]删除CA证书.");
    return Result(ZqvMt_CFGDeleteCACertByIDReq(tCaId, kSession));
}

int CConfig::SetEnableStrongAuth(int nValue)
{
    configlog::Console("[VerAde] SetForceCertification %d\n", nValue);
    return Result(ZqvMt_CFGSetEnableStrongAutCmd(static_cast<u32>(nValue), kSession));
}

int CConfig::GetEnableStrongAuth(int* pnValue)
{
    // The caller's value is the starting value and stays if the SDK writes nothing. With a null
    // pointer the query still runs and its result code is returned, but the setting appears just
    // in the console trace.
    u32 dwValue = pnValue ? static_cast<u32>(*pnValue) : 0;
    int nResult = Result(ZqvMt_CFGGetEnableStrongAut(&dwValue, kSession));
    if (pnValue)
        *pnValue = static_cast<int>(dwValue);
    configlog::Console("[VerAde] GetForceCertification %d\n", static_cast<int>(dwValue));
    return nResult;
}

TMtKeyAdapter* CConfig::SecKeyAdapterCreateResCfg(TMtKeyAdapter* ptAdapter)
{
    if (!ptAdapter)
        return ptAdapter;
    memset(ptAdapter, 0, sizeof(*ptAdapter));
    ZqvMt_SecKeyAdapterCreateResCfg(ptAdapter, kSession);
    // The structure was zeroed, so if the SDK fills nothing in, the check flag is reset to 0. Any
    // dwCheck other than 1 counts as 0.
    m_nQtUkeyCheck = ptAdapter->dwCheck == 1 ? 1 : 0;
    return ptAdapter;
}

// ---- operations with logic of their own ----

int CConfig::SetTerminalName(const TMtTerminalName* ptName)
{
    if (!ptName)
        return -1;
    // The cast is needed because a variadic function would otherwise receive the string object
    // itself. The temporary text lives until the whole call has ended, so the pointer stays valid
    // while the line is formatted.
    configlog::Login(L"[CConfig::SetTerminalName] TerminalName:%s.",
                     static_cast<const wchar_t*>(FieldToText(ptName->achName, sizeof(ptName->achName))));
    return Result(ZqvMt_CFGSetTerminalNameCfgCmd(ptName, kSession));
}

TMtTerminalName* CConfig::GetTerminalNameCfg(TMtTerminalName* ptName)
{
    if (!ptName)
        return ptName;
    memset(ptName, 0, sizeof(*ptName));
    ZqvMt_CFGGetTerminalNameCfg(ptName, kSession);
    // The SDK's field need not be terminated.
    ptName->achName[sizeof(ptName->achName) - 1] = 0;

    if (CConfigLinks::Get().refreshLoginRecord)
        CConfigLinks::Get().refreshLoginRecord(FieldToText(ptName->achName, sizeof(ptName->achName)));

    // On V4 the terminal name also serves as the login account. The copy starts from
    // m_tLoginAccount so that the other account fields survive, and the old account text is
    // cleared first so that no tail of a longer one remains. achAccount must be at least as large
    // as achName.
    if (GetPreLoginPlatformType() == emPlatformV4)
    {
        TMtLoginAccount tAccount = m_tLoginAccount;
        memset(tAccount.achAccount, 0, sizeof(tAccount.achAccount));
        memcpy(tAccount.achAccount, ptName->achName, sizeof(ptName->achName));
        SetLoginAccountInfo(&tAccount);
    }
    m_tTerminalName = *ptName;
    return ptName;
}

int CConfig::SetKeepAliveInterval()
{
    // Starts at 0, so a query that writes nothing leads to the set command below. An interval of
    // 31 or more is left alone and the query's result returned; 30 or less is replaced by 150.
    u32 dwSeconds = 0;
    u32 dwResult = ZqvMt_CFGGetKeepAliveIntervalCfg(&dwSeconds, kSession);
    if (dwSeconds > 30)
        return Result(dwResult);
    return Result(ZqvMt_CFGSetKeepAliveItrvlCfgCmd(150, kSession));
}

void CConfig::FeedLoginEvent(int nEvent)
{
    if (StateMachine* pHub = StateMachine::Get())
        pHub->SetEvent(nEvent);
}

// Leaving the gatekeeper, switching the protocol and registering again must
// happen in this order, with time for the stack to restart in between; the
// wait runs on the dispatch window's timer so that the UI keeps working.
int CConfig::SetCallProtocolCfgCmd(int nProtocol)
{
    // GetConfCallProtocol asks the SDK again, so the comparison uses the current protocol and not
    // a stale copy. Choosing the active one must not drop the registration.
    if (nProtocol == GetConfCallProtocol())
        return 0;
    // Before the main window is shown the protocol is just set: no events are raised and no timer
    // is started.
    if (!IsMainUiShown())
    {
        ZqvMt_CFGSetCallProtocolCfgCmd(static_cast<u32>(nProtocol), kSession);
        return 0;
    }
    FeedLoginEvent(21);
    if (CConfigLinks::Get().setGkConnected)
        CConfigLinks::Get().setGkConnected(0);
    ZqvMt_CFGSetCallProtocolCfgCmd(static_cast<u32>(nProtocol), kSession);

    CMsgDriver* pDriver = CMsgDriver::Instance();
    // SetTimer with the same window and id replaces a running timer. A second switch within the
    // delay therefore restarts the wait, and the login state machine gets one event 20 for both.
    if (pDriver && SetTimer(pDriver->GetHwnd(), kProtocolSwitchTimer, kProtocolSwitchDelayMs, nullptr))
    {
        m_bProtocolSwitchPending = 1;
        return 0;
    }
    // Without a timer the registration would never come back: ask for it now.
    configlog::Login(L"[CConfig::SetCallProtocolCfgCmd] [err] no timer, registering at once");
    FeedLoginEvent(20);
    return 0;
}

void CConfig::OnProtocolSwitchTimer(void*, void*)
{
    // A window timer repeats until it is killed, so it is stopped before anything else, even when
    // no switch is pending.
    if (CMsgDriver* pDriver = CMsgDriver::Existing())
        KillTimer(pDriver->GetHwnd(), kProtocolSwitchTimer);
    if (!m_bProtocolSwitchPending)
        return;
    // Cleared before the event is raised, so a timer message already in the queue finds nothing
    // pending and does not register a second time.
    m_bProtocolSwitchPending = 0;
    FeedLoginEvent(20);
}

void CConfig::ConfStackOnOffCmd()
{
    // A result of 0 means that LoginV4GK sent no proxy command, so the stack need not restart.
    // Otherwise it is switched off and on, or, with the main window shown, m_bStackOn is set
    // instead.
    if (LoginV4GK() == 0)
        return;
    if (IsMainUiShown())
    {
        m_bStackOn = 1;
        return;
    }
    ZqvMt_ConfStackOnOff_Cmd(0, kSession);
    ZqvMt_ConfStackOnOff_Cmd(1, kSession);
}

// Brings the SDK's H.323 proxy in line with login.ini. Returns 1 when a proxy command was sent and
// 0 when none was; ConfStackOnOffCmd decides on a restart from that.
int CConfig::LoginV4GK()
{
    TMtH323PxyCfg tCurrent;
    GetH323PxyCfg(&tCurrent);

    if (GetUsedProxy() == 0)
    {
        // With the proxy already off nothing is sent, which spares the caller a restart of the
        // stack.
        if (!tCurrent.bEnable)
            return 0;
        TMtH323PxyCfg tOff;
        memset(&tOff, 0, sizeof(tOff));
        tOff.wPort = kDefaultProxyPort;
        SetH323PxyCfgCmd(&tOff);
        return 1;
    }

    configlog::Login(L"[LoginManager::LoginV4GK] 设置代理.");
    // In callback mode the host names the proxy; otherwise the first server is it.
    CUIString strAddr = CVeradeSettings::GetMode() == 1 ? GetProxyAddr() : GetServerAddrList(0);
    // Stays 0 for a text with other characters, such as a host name; no name lookup is done here.
    // inet_addr returns the address in network byte order.
    uint32_t dwIp = 0;
    if (IsDigitsAndDots(strAddr))
    {
        char szAddr[64] = {0};
        CopyTCharToChar(strAddr, szAddr, sizeof(szAddr));   // digits and dots only
        dwIp = inet_addr(szAddr);
    }
    CUIString strPort = GetProxyPort().Left(15);
    // Stays 0 if the text does not start with a number. GetProxyPort supplies "2776" when
    // login.ini has no entry, which gives 2776.
    int nPort = 0;
    swscanf(strPort, L"%d", &nPort);

    TMtH323PxyCfg tNew;
    memset(&tNew, 0, sizeof(tNew));
    tNew.bEnable = 1;
    tNew.dwIp = dwIp;
    tNew.wPort = static_cast<uint16_t>(nPort);
    if (tCurrent.dwIp == tNew.dwIp && tCurrent.wPort == tNew.wPort)
        return 0;
    SetH323PxyCfgCmd(&tNew);
    return 1;
}

int CConfig::VidCapCtrlCmd(int nValue)
{
    // A ban on video overrides the caller: the value becomes 1 before it is stored, announced and
    // sent, so all three agree.
    if (IsVideoForbidden())
        nValue = 1;
    m_nVidCapCtrl = nValue;
    // The UI gets the opposite sense: 0 is announced as 1, and any other value as 0.
    SendUi(12137, nValue == 0 ? 1 : 0, 0);
    return Result(ZqvMt_VidCapCtrlCmd(0, 0, static_cast<u32>(nValue), kSession));
}

int CConfig::ConfDetermineRecallDial(int nValue)
{
    // Without a recall text there is nothing to confirm, and the SDK is not called. The text is
    // passed as UTF-8 in a buffer of 32 bytes, so characters outside ASCII take up more than one
    // of them.
    if (m_strRecallDialText.IsEmpty())
        return -1;
    char szText[32] = {0};
    CopyTCharToUtf8(m_strRecallDialText, szText, sizeof(szText));
    return Result(ZqvMt_ConfDetermineRecallDial(static_cast<u32>(nValue), szText, kSession));
}
