/*
 * Keeps the state of one data conference and carries its traffic between the SDK and the UI.
 * Requests go out with m_dwConnectSessionId and return the SDK's result code; the outcome comes
 * back through OnEvent to the handler that RegisterEvents tied to the event number. Handlers that
 * read a body check its length first, then update the conference info, the lists or the flags and
 * notify the UI through Send. Entering a conference triggers a user-list request, and the own
 * account number must be set before its reply for the own operator role to be noticed.
 */
#include "whiteboard/WhiteBoard.h"

#include <cstring>
#include <string>
#include "VerAdeWbMsg.h"
#include "ZqvMtDcs.h"
#include "conf/ConfLog.h"
#include "loginmgr/LoginMsg.h"
#include "whiteboard/IWbHost.h"

namespace
{
// Host-mode event: the link to the hardware terminal that shares the whiteboard is lost.
const uint16_t kJyveShareDisconnectNtf = 1026;

// A field's text for a log line.
std::wstring WbW(const char* p, size_t n)
{
    // The converted text is a temporary, so it is copied into the returned string within this one
    // expression; a null field gives an empty string.
    return p ? std::wstring(static_cast<const wchar_t*>(ConfFromUtf8(p, n))) : std::wstring();
}

// Copies a text into an n-byte field: at most n - 1 bytes and a terminator.
void WbPutText(char* pField, size_t nField, const char* psz)
{
    // Clearing the whole field first supplies the terminator and leaves no tail of a longer old
    // text; a null psz leaves the field empty. An 8-byte field given 10 characters keeps 7. nField
    // must be at least 1, since nField - 1 would wrap at 0, and psz must not point into the field
    // being cleared.
    memset(pField, 0, nField);
    if (psz)
        memcpy(pField, psz, strnlen(psz, nField - 1));
}

// Compares at most DCS_CONF_E164_LEN - 1 bytes, so a field without a terminator is not read past
// its end. Two empty numbers count as equal; OnUserEndDcsConfNtf therefore tests for an empty one
// itself.
bool WbSameNumber(const char* a, const char* b)
{
    return strncmp(a, b, DCS_CONF_E164_LEN - 1) == 0;
}
}

CWhiteBoard::CWhiteBoard()
{
    memset(&m_tDcsLoginParam, 0, sizeof(m_tDcsLoginParam));
    memset(m_achAccountE164, 0, sizeof(m_achAccountE164));
    m_bEnableDcs = 0;
    m_dwConnectSessionId = ZQVMT_SESSION;
    memset(&m_tDcsConfInfo, 0, sizeof(m_tDcsConfInfo));
    m_bDcsConfCalling = m_bInDcsConf = m_bDcsConfManager = m_bDcsConfOperator = 0;
    m_bP2PVideoConf = 0;
    memset(m_achP2PVideoConfCallId, 0, sizeof(m_achP2PVideoConfCallId));
    memset(m_achP2PVideoConfCallerName, 0, sizeof(m_achP2PVideoConfCallerName));
    m_bMultiVideoConf = 0;
    memset(&m_tMultiVideoConfInfo, 0, sizeof(m_tMultiVideoConfInfo));
    memset(m_achMultiVideoConfName, 0, sizeof(m_achMultiVideoConfName));
    ResetDcsState();
    // Registered last, when the fields the handlers work on have their start values.
    RegisterEvents();
}

CWhiteBoard::~CWhiteBoard() {}

// Fetched on each use rather than stored, so a host set through SetWbHost takes effect with the
// next call.
IWbHost* CWhiteBoard::Host() const { return WbHost(); }

int CWhiteBoard::Send(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    IWbHost* p = Host();
    return p ? p->SendUiMsg(wId, wParam, lParam) : 0;
}

int CWhiteBoard::HostMode()
{
    IWbHost* p = Host();
    return p ? p->IsWbHostMode() : 0;
}

// Keeps the low 16 bits of the event as the current number while its handler runs: 0x00010402
// gives 0x0402, which is 1026. The outer value is put back afterwards, because a handler may cause
// another event to be dispatched before it returns and must then still find its own number.
int CWhiteBoard::OnEvent(uint32_t dwEvent, void* pBody1, void* pBody2)
{
    uint16_t wOuter = m_wCurEvent;
    m_wCurEvent = static_cast<uint16_t>(dwEvent & 0xFFFF);
    int n = CDispEvent::OnEvent(dwEvent, pBody1, pBody2);
    m_wCurEvent = wOuter;
    return n;
}

// Gate for the first body, called before a handler reads through its cast pointer. A reported
// length of 0 is taken as unknown, and then only the null check applies; otherwise the body needs
// at least dwMinLen bytes. With dwMinLen 8, the lengths 0, 8 and 12 pass, while 7 is refused with
// a line in the message error log.
bool CWhiteBoard::Body1Ok(const void* p, uint32_t dwMinLen, const wchar_t* pszHandler)
{
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    if (p && (dwLen == 0 || dwLen >= dwMinLen))
        return true;
    WbMsgErrorF(L"[CWhiteBoard::%ls] body missing or short (%u bytes).", pszHandler, dwLen);
    return false;
}

// The same rule for the second body, whose length is reported separately from the first one's.
bool CWhiteBoard::Body2Ok(const void* p, uint32_t dwMinLen, const wchar_t* pszHandler)
{
    uint32_t dwLen = CDispEvent::GetBodyLen2();
    if (p && (dwLen == 0 || dwLen >= dwMinLen))
        return true;
    WbMsgErrorF(L"[CWhiteBoard::%ls] second body missing or short (%u bytes).", pszHandler, dwLen);
    return false;
}

// Both lengths must agree before the bytes are compared, so 1234 does not match 12345. An empty
// number matches nothing, not even an account that has not been set yet.
bool CWhiteBoard::IsSelf(const char* pchE164, size_t nField) const
{
    size_t n = strnlen(pchE164, nField);
    return n && n == strnlen(m_achAccountE164, sizeof(m_achAccountE164)) && memcmp(pchE164, m_achAccountE164, n) == 0;
}

// ---- slots ---------------------------------------------------------------

void CWhiteBoard::ResetDcsState()
{
    // Back to the state without a conference. The login parameters, the account number and the
    // video-conference fields stay, since they do not belong to the data conference.
    m_bDcsConfCalling = m_bInDcsConf = m_bDcsConfManager = m_bDcsConfOperator = 0;
    memset(&m_tDcsConfInfo, 0, sizeof(m_tDcsConfInfo));
    m_vtDcsConfUserList.clear();
    m_vtDcsOperReqList.clear();
}

// A null leaves the stored parameters as they are, unlike SetCurAccountE164, where a null clears
// the number.
void CWhiteBoard::SetDcsLoginParam(const TMtDcsSvrCfg* ptParam)
{
    if (ptParam)
        memcpy(&m_tDcsLoginParam, ptParam, sizeof(m_tDcsLoginParam));
}

// The return value is only that of the request call; whether the login worked is reported to
// OnDcsLoginRsp.
uint32_t CWhiteBoard::LoginDcsSrvReq(const TZqvDcsLoginReq* ptReq)
{
    return ZqvMt_DCSLoginSrvReq(ptReq, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::LogoutDcsReq() { return ZqvMt_DCSLogoutReq(m_dwConnectSessionId); }

void CWhiteBoard::SetCurAccountE164(const char* pchE164)
{
    // 64 bytes of number and the byte after them; the last byte stays a terminator.
    memset(m_achAccountE164, 0, sizeof(m_achAccountE164));
    if (pchE164)
        memcpy(m_achAccountE164, pchE164, strnlen(pchE164, sizeof(m_achAccountE164) - 1));
}

void CWhiteBoard::SetSdkP2PVideoConfCallId(const char* pchCallId)
{
    WbPutText(m_achP2PVideoConfCallId, sizeof(m_achP2PVideoConfCallId), pchCallId);
}

void CWhiteBoard::SetSdkP2PVideoConfCallerName(const char* pchName)
{
    WbPutText(m_achP2PVideoConfCallerName, sizeof(m_achP2PVideoConfCallerName), pchName);
}

void CWhiteBoard::SetSdkMultiVideoConfInfo(const tagTMtConfInfo_Api* ptInfo)
{
    if (!ptInfo)
        return;
    memcpy(&m_tMultiVideoConfInfo, ptInfo, sizeof(m_tMultiVideoConfInfo));
    // achConfName may fill its field without a terminator, so it passes through a zeroed buffer
    // first. That buffer must stay at least as large as achConfName for the memcpy below.
    char ach[sizeof(m_achMultiVideoConfName) + 1] = {};
    memcpy(ach, ptInfo->achConfName, sizeof(ptInfo->achConfName));
    WbPutText(m_achMultiVideoConfName, sizeof(m_achMultiVideoConfName), ach);
}

void CWhiteBoard::UpdateSdkMultiVideoConfName(const char* pchName)
{
    WbPutText(m_achMultiVideoConfName, sizeof(m_achMultiVideoConfName), pchName);
}

// In host mode the answer is built from the two flags stored here, otherwise it comes from the
// conference module through the host. The || binds tighter than the ?:, so the result is 1 when
// either kind of conference is on.
int CWhiteBoard::IsInVideoConf()
{
    if (HostMode())
        return IsInP2PVideoConf() || IsInMultiVideoConf() ? 1 : 0;
    IWbHost* p = Host();
    return p ? p->IsInConf() : 0;
}

int CWhiteBoard::IsInP2PVideoConf()
{
    if (HostMode())
        return m_bP2PVideoConf;
    IWbHost* p = Host();
    return p ? p->IsInP2PConf() : 0;
}

int CWhiteBoard::IsInMultiVideoConf()
{
    if (HostMode())
        return m_bMultiVideoConf;
    IWbHost* p = Host();
    return p ? p->IsInMConf() : 0;
}

// Moves the state from calling to being in a conference. Callers run it before GetDcsUserListReq,
// because they pass the number stored here. The user list is not touched; the reply to that
// request replaces it.
void CWhiteBoard::TakeConf(const tagTDCSCreateConfResult_Api& r)
{
    // The string made with strnlen gives WbPutText a terminated text even when the SDK's field is
    // full to its last byte.
    WbPutText(m_tDcsConfInfo.achConfE164, sizeof(m_tDcsConfInfo.achConfE164),
            std::string(r.achConfE164, strnlen(r.achConfE164, sizeof(r.achConfE164))).c_str());
    WbPutText(m_tDcsConfInfo.achConfName, sizeof(m_tDcsConfInfo.achConfName),
            std::string(r.achConfName, strnlen(r.achConfName, sizeof(r.achConfName))).c_str());
    m_tDcsConfInfo.emConfMode = r.emConfMode;
    m_tDcsConfInfo.emConfType = r.emConfType;
    m_bInDcsConf = 1;
    m_bDcsConfCalling = 0;
}

// Takes over a conference that the hardware terminal is already in. It follows the success path of
// OnCreateDcsConfRsp, but sends the ack with lParam 1 instead of 0, which lets the receiver tell
// the two apart. It returns 0 without taking anything over outside host mode, for a null result,
// when already in a conference, for an empty number and when bSuccess is 0.
uint32_t CWhiteBoard::HardMTInDcsConfNtf(const tagTDCSCreateConfResult_Api* ptResult, const char* pchAccountE164)
{
    if (!HostMode() || !ptResult)
        return 0;
    if (m_bInDcsConf)
    {
        WbLogF(L"[CWhiteBoard::HardMTInDcsConfNtf] 硬终端仍在白板会议中通知，当前终端已在dcs会议中，直接return，ConfE164：%ls，"
               L"ConfName: %ls，dwErrorCode： %d ",
               WbW(ptResult->achConfE164, DCS_CONF_E164_LEN).c_str(), WbW(ptResult->achConfName, DCS_CONF_NAME_LEN).c_str(),
               ptResult->dwErrorCode);
        return 0;
    }
    tagTDCSCreateConfResult_Api r;
    memcpy(&r, ptResult, sizeof(r));
    if (r.achConfE164[0] == '\0')
        return 0;
    if (!r.bSuccess)
    {
        WbLogF(L"[CWhiteBoard::HardMTInDcsConfNtf] 硬终端仍在白板会议中通知，bSuccess为FALSE，直接return，ConfE164：%ls，"
               L"ConfName: %ls，dwErrorCode： %d ",
               WbW(r.achConfE164, DCS_CONF_E164_LEN).c_str(), WbW(r.achConfName, DCS_CONF_NAME_LEN).c_str(), r.dwErrorCode);
        return 0;
    }
    // Must come before the list request below: the reply is compared with this number to find out
    // whether the own account is an operator. A null keeps the number already set.
    if (pchAccountE164)
    {
        WbLogF(L"[CWhiteBoard::HardMTInDcsConfNtf]硬终端仍在白板会议中通知消息中携带的AccountE164：%ls",
               WbW(pchAccountE164, sizeof(m_achAccountE164)).c_str());
        SetCurAccountE164(pchAccountE164);
    }
    WbLogF(L"[CWhiteBoard::HardMTInDcsConfNtf]硬终端仍在白板会议中通知，ConfE164：%ls，ConfName：%ls，ConfMode：%d，"
           L"ConfType：%d，bCreator：%d",
           WbW(r.achConfE164, DCS_CONF_E164_LEN).c_str(), WbW(r.achConfName, DCS_CONF_NAME_LEN).c_str(), r.emConfMode,
           r.emConfType, r.bCreator);
    TakeConf(r);
    // r is a local, so the pointer in wParam is good only until this method returns.
    Send(MTC_UI_DCS_CREATE_CONF_ACK, reinterpret_cast<WPARAM>(&r), 1);
    return GetDcsUserListReq(m_tDcsConfInfo.achConfE164);
}

uint32_t CWhiteBoard::CreateDcsConf(const tagTDCSCreateConf_Api* ptConf)
{
    if (ptConf)
        WbLogF(L"[CWhiteBoard::CreateDcsConf]emConfType：%d，ConfE164：%ls，ConfName：%ls，emConfMode：%d", ptConf->emConfType,
               WbW(ptConf->achConfE164, DCS_CONF_E164_LEN).c_str(), WbW(ptConf->achConfName, DCS_CONF_NAME_LEN).c_str(),
               ptConf->emConfMode);
    // Set before the call, because a reply handled while the call runs clears the flag in
    // TakeConf; set afterwards, it would stay 1 inside a running conference.
    m_bDcsConfCalling = 1;
    return ZqvMt_DCSCreateConfReq(ptConf, m_dwConnectSessionId);
}

// Second half of the domain query: OnDcsConfSvrDomainResolveReq hands the SDK's question to the
// UI, and the address found goes back to the SDK here.
uint32_t CWhiteBoard::NtfDcsConfSvrDomainReolveResult(const TDcsSvrAddr* ptAddr)
{
    if (ptAddr)
        WbLogF(L"[CWhiteBoard::NtfDcsConfSvrDomainReolveResult]achIp：%ls，achDomain：%ls，dwPort：%d",
               WbW(ptAddr->achIp, sizeof(ptAddr->achIp)).c_str(), WbW(ptAddr->achDomain, sizeof(ptAddr->achDomain)).c_str(),
               ptAddr->dwPort);
    return ZqvMt_DCSJoinConfDomainRsp(ptAddr, m_dwConnectSessionId);
}

// With bLocal set, leaving takes effect at once: a success result is made up and given to
// OnQuitDcsConfRsp, which resets the state and sends the ack, whatever dwResult says. Without it,
// the state stays until the SDK's reply arrives.
uint32_t CWhiteBoard::QuitDcsConf(const char* pchConfE164, uint32_t dwReason, int bLocal)
{
    // The request goes first and r takes its own copy of the number: if pchConfE164 points into
    // m_tDcsConfInfo, the reset in the handler clears that text.
    uint32_t dwResult = ZqvMt_DCSQuitConfReq(pchConfE164, dwReason, m_dwConnectSessionId);
    if (bLocal)
    {
        TDcsConfResult r;
        memset(&r, 0, sizeof(r));
        r.bSuccess = 1;
        WbPutText(r.achConfE164, sizeof(r.achConfE164), pchConfE164);
        // Body1Ok reads the length from CDispEvent, not from its caller, so a handler called
        // directly needs the length of the made-up body declared around the call.
        CDispEvent::CBodyLenScope scope(sizeof(r), 0);
        OnQuitDcsConfRsp(&r, nullptr);
    }
    return dwResult;
}

// Ends the conference instead of leaving it, with the same local shortcut as QuitDcsConf but
// through OnEndDcsConfRsp, so the UI receives the end ack.
uint32_t CWhiteBoard::EndDcsConf(const char* pchConfE164, int bLocal)
{
    uint32_t dwResult = ZqvMt_DCSReleaseConfReq(pchConfE164, m_dwConnectSessionId);
    if (bLocal)
    {
        TDcsConfResult r;
        memset(&r, 0, sizeof(r));
        r.bSuccess = 1;
        WbPutText(r.achConfE164, sizeof(r.achConfE164), pchConfE164);
        CDispEvent::CBodyLenScope scope(sizeof(r), 0);
        OnEndDcsConfRsp(&r, nullptr);
    }
    return dwResult;
}

uint32_t CWhiteBoard::SetDcsConfInfoReq(const void* ptInfo)
{
    return ZqvMt_DCSSetConfInfoReq(ptInfo, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::AddDcsMemberReq(const void* ptReq) { return ZqvMt_DCSAddMemberReq(ptReq, m_dwConnectSessionId); }
uint32_t CWhiteBoard::DelDcsMemberReq(const void* ptReq) { return ZqvMt_DCSDelMemberReq(ptReq, m_dwConnectSessionId); }

uint32_t CWhiteBoard::ReqOperator(const char* pchConfE164)
{
    WbLogF(L"[CWhiteBoard::ReqOperator]");
    return ZqvMt_DCSApplyOperReq(pchConfE164, m_dwConnectSessionId);
}

// Accepting an application is the same SDK request as AddDcsOperator. The pending entry stays in
// m_vtDcsOperReqList until OnDcsAddOperatorNtf names that user.
uint32_t CWhiteBoard::AcceptDcsOperator(const tagTDCSOperator_Api* ptOper)
{
    return ZqvMt_DCSAddOperatorReq(ptOper, m_dwConnectSessionId);
}

// The entry is not removed here either; OnDcsRejectOperatorNtf takes it out when the rejection is
// reported.
uint32_t CWhiteBoard::RefuseDcsOperator(const tagTDCSOperator_Api* ptOper)
{
    return ZqvMt_DCSRejectOperatorCmd(ptOper, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::AddDcsOperator(const tagTDCSOperator_Api* ptOper)
{
    return ZqvMt_DCSAddOperatorReq(ptOper, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::DelDcsOperator(const tagTDCSOperator_Api* ptOper)
{
    return ZqvMt_DCSDelOperatorReq(ptOper, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::GetDcsUserListReq(const char* pchConfE164)
{
    return ZqvMt_DCSGetUserListReq(pchConfE164, m_dwConnectSessionId);
}

// ---- events ----------------------------------------------------------------

void CWhiteBoard::RegisterEvents()
{
    Register(EV_ZQVMT_DCS_LOGIN_RSP, &CWhiteBoard::OnDcsLoginRsp);
    Register(EV_ZQVMT_DCS_LINK_STATE_NTF, &CWhiteBoard::OnDcsLinkStateNtf);
    Register(EV_ZQVMT_DCS_CONFSVR_LINK_STATE_NTF, &CWhiteBoard::OnDcsConfSvrLinkStateNtf);
    Register(kJyveShareDisconnectNtf, &CWhiteBoard::OnJyveShareDisconnectNtf);
    Register(EV_ZQVMT_DCS_CONFSVR_DOMAIN_REQ, &CWhiteBoard::OnDcsConfSvrDomainResolveReq);
    Register(EV_ZQVMT_DCS_CREATE_CONF_RSP, &CWhiteBoard::OnCreateDcsConfRsp);
    Register(EV_ZQVMT_DCS_QUIT_CONF_RSP, &CWhiteBoard::OnQuitDcsConfRsp);
    Register(EV_ZQVMT_DCS_RELEASE_CONF_RSP, &CWhiteBoard::OnEndDcsConfRsp);
    Register(EV_ZQVMT_DCS_USER_END_CONF_NTF, &CWhiteBoard::OnUserEndDcsConfNtf);
    Register(EV_ZQVMT_DCS_SET_CONF_INFO_RSP, &CWhiteBoard::OnSetDcsConfInfoRsp);
    Register(EV_ZQVMT_DCS_CONF_INFO_NTF, &CWhiteBoard::OnDcsConfInfoNtf);
    Register(EV_ZQVMT_DCS_GET_USER_LIST_RSP, &CWhiteBoard::OnGetDcsConfUserListRsp);
    Register(EV_ZQVMT_DCS_USER_JOIN_NTF, &CWhiteBoard::OnDcsUserJoinNtf);
    Register(EV_ZQVMT_DCS_USER_LEFT_NTF, &CWhiteBoard::OnDcsUserLeftNtf);
    Register(EV_ZQVMT_DCS_ADD_MEMBER_RSP, &CWhiteBoard::OnAddMemberRsp);
    Register(EV_ZQVMT_DCS_DEL_MEMBER_RSP, &CWhiteBoard::OnDelMemberRsp);
    Register(EV_ZQVMT_DCS_ADD_MEMBER_NTF, &CWhiteBoard::OnAddMemberNtf);
    Register(EV_ZQVMT_DCS_DEL_MEMBER_NTF, &CWhiteBoard::OnDelMemberNtf);
    Register(EV_ZQVMT_DCS_ADD_OPERATOR_RSP, &CWhiteBoard::OnAddOperatorRsp);
    Register(EV_ZQVMT_DCS_DEL_OPERATOR_RSP, &CWhiteBoard::OnDelOperatorRsp);
    Register(EV_ZQVMT_DCS_APPLY_OPER_RSP, &CWhiteBoard::OnApplyOperRsp);
    Register(EV_ZQVMT_DCS_APPLY_OPER_NTF, &CWhiteBoard::OnDcsApplyOperNtf);
    Register(EV_ZQVMT_DCS_ADD_OPERATOR_NTF, &CWhiteBoard::OnDcsAddOperatorNtf);
    Register(EV_ZQVMT_DCS_DEL_OPERATOR_NTF, &CWhiteBoard::OnDcsDelOperatorNtf);
    Register(EV_ZQVMT_DCS_REJECT_OPERATOR_NTF, &CWhiteBoard::OnDcsRejectOperatorNtf);
    RegisterPageEvents();
    RegisterFileEvents();
}

void CWhiteBoard::OnDcsLoginRsp(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), L"OnDcsLoginRsp"))
        return;
    const TDcsRspHead* h = static_cast<const TDcsRspHead*>(p1);
    if (h->bSuccess)
    {
        WbLogF(L"[CWhiteBoard::OnDcsLoginRsp]DCS登录成功.");
        Send(MTC_UI_LOGIN_DCS_SUCCESS);
    }
    else
    {
        WbLogF(L"[CWhiteBoard::OnDcsLoginRsp]DCS登录失败，ErrId：%d.", h->dwErrorId);
        // The step through uint32_t keeps a negative id from being sign-extended in a 64-bit
        // WPARAM: -1 arrives as 0xFFFFFFFF.
        Send(MTC_UI_LOGIN_DCS_FAILED, static_cast<WPARAM>(static_cast<uint32_t>(h->dwErrorId)));
    }
}

void CWhiteBoard::OnDcsLinkStateNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsLinkState), L"OnDcsLinkStateNtf"))
        return;
    const TDcsLinkState* s = static_cast<const TDcsLinkState*>(p1);
    // Only state 0 together with this reason counts as a loss; other reports pass without a
    // message. The conference state survives this loss, unlike that of the conference server's
    // link.
    if (s->dwState == 0 && s->dwReason == DCS_LINK_LOST_DCS)
        OnDcsDisconnectNtf();
}

void CWhiteBoard::OnDcsConfSvrLinkStateNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsLinkState), L"OnDcsConfSvrLinkStateNtf"))
        return;
    const TDcsLinkState* s = static_cast<const TDcsLinkState*>(p1);
    if (s->dwState == 0 && s->dwReason == DCS_LINK_LOST_CONFSVR)
        OnDcsConfSvrDisconnectNtf();
}

// Acts in host mode only. Losing the terminal is treated like losing the conference server, so the
// state is reset and the UI gets the same message in both cases.
void CWhiteBoard::OnJyveShareDisconnectNtf(void*, void*)
{
    if (!HostMode())
        return;
    WbLogF(L"[error][CWhiteBoard::OnJyveShareDisconnectNtf]中途与MT断链，调用OnDcsConfSvrDisconnectNtf，模拟DCS会议断链.");
    OnDcsConfSvrDisconnectNtf();
}

void CWhiteBoard::OnDcsDisconnectNtf()
{
    WbLogF(L"[error][CWhiteBoard::OnDcsDisconnectNtf]中途与DCS断链，发送MTC_UI_DCS_DISCONNECT_IND消息.");
    Send(MTC_UI_DCS_DISCONNECT_IND);
}

void CWhiteBoard::OnDcsConfSvrDisconnectNtf()
{
    WbLogF(L"[error][CWhiteBoard::OnDcsConfSvrDisconnectNtf]中途与DCS会议业务服务器断链，发送MTC_UI_DCS_CONF_SVR_DISCONNECT_IND消息.");
    // Reset before the UI is told, so a query it makes while handling the message already finds no
    // conference.
    ResetDcsState();
    Send(MTC_UI_DCS_CONF_SVR_DISCONNECT_IND);
}

void CWhiteBoard::OnDcsConfSvrDomainResolveReq(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsSvrAddr), L"OnDcsConfSvrDomainResolveReq"))
        return;
    const TDcsSvrAddr* a = static_cast<const TDcsSvrAddr*>(p1);
    WbLogF(L"[CWhiteBoard::OnDcsConfSvrDomainResolveReq]achDomain：%ls，achIp：%ls，dwPort：%d",
           WbW(a->achDomain, sizeof(a->achDomain)).c_str(), WbW(a->achIp, sizeof(a->achIp)).c_str(), a->dwPort);
    Send(MTC_UI_QUERY_DCS_CONF_SVR_DOMAIN, reinterpret_cast<WPARAM>(p1));
}

// Handles the reply to creating as well as joining. Success stores the conference, sends the ack
// and asks for the users; a busy error is only logged; other failures reset the state and send the
// nack with the SDK's body.
void CWhiteBoard::OnCreateDcsConfRsp(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(tagTDCSCreateConfResult_Api), L"OnCreateDcsConfRsp"))
        return;
    const tagTDCSCreateConfResult_Api* r = static_cast<const tagTDCSCreateConfResult_Api*>(p1);
    std::wstring e164 = WbW(r->achConfE164, DCS_CONF_E164_LEN), name = WbW(r->achConfName, DCS_CONF_NAME_LEN);
    if (r->bSuccess)
    {
        WbLogF(L"[CWhiteBoard::OnCreateDcsConfRsp]会议创建或加入成功，ConfE164：%ls，ConfName：%ls，ConfMode：%d，ConfType：%d，"
               L"bCreator：%d",
               e164.c_str(), name.c_str(), r->emConfMode, r->emConfType, r->bCreator);
        TakeConf(*r);
        // The ack goes out before the list request, so the UI hears of the conference before a
        // message about its users can follow.
        Send(MTC_UI_DCS_CREATE_CONF_ACK, reinterpret_cast<WPARAM>(p1), 0);
        GetDcsUserListReq(m_tDcsConfInfo.achConfE164);
        return;
    }
    WbLogF(L"[CWhiteBoard::OnCreateDcsConfRsp] 创建会议失败，ConfE164：%ls，ConfName: %ls，dwErrorCode： %d ", e164.c_str(),
           name.c_str(), r->dwErrorCode);
    // Busy means that an earlier conference attempt is still under way. Its state, the calling
    // flag included, has to survive, so this case returns before the reset and the nack below.
    if (r->dwErrorCode == ERR_DCS_MT_ERR_CONF_BUSY)
    {
        WbLogF(L"[CWhiteBoard::OnCreateDcsConfRsp]错误码为：ERR_DCS_MT_ERR_CONF_BUSY，即当前忙，无法创建（上一个会议流程还在进行中）");
        return;
    }
    ResetDcsState();
    Send(MTC_UI_DCS_CREATE_CONF_NACK, reinterpret_cast<WPARAM>(p1));
}

void CWhiteBoard::OnQuitDcsConfRsp(void* p1, void*) { OnConfResult(p1, false); }
void CWhiteBoard::OnEndDcsConfRsp(void* p1, void*) { OnConfResult(p1, true); }

// Shared by leaving and ending, which differ only in log text and UI message. A failure leaves the
// state alone, so the module still counts as being in the conference.
void CWhiteBoard::OnConfResult(void* p1, bool bEnd)
{
    const wchar_t* pszHandler = bEnd ? L"OnEndDcsConfRsp" : L"OnQuitDcsConfRsp";
    if (!Body1Ok(p1, sizeof(TDcsConfResult), pszHandler))
        return;
    const TDcsConfResult* r = static_cast<const TDcsConfResult*>(p1);
    std::wstring e164 = WbW(r->achConfE164, sizeof(r->achConfE164));
    if (r->bSuccess)
    {
        ResetDcsState();
        WbLogF(bEnd ? L"[CWhiteBoard::OnEndDcsConfRsp]结束会议成功，会议号：%ls." : L"[CWhiteBoard::OnQuitDcsConfRsp]退出会议成功，会议号：%ls.",
               e164.c_str());
        Send(bEnd ? MTC_UI_DCS_END_CONF_ACK : MTC_UI_DCS_QUIT_CONF_ACK, reinterpret_cast<WPARAM>(p1));
        return;
    }
    WbLogF(bEnd ? L"[CWhiteBoard::OnEndDcsConfRsp]结束会议失败，会议号：%ls，ErrId：%d."
                : L"[CWhiteBoard::OnQuitDcsConfRsp]退出会议失败，会议号：%ls，ErrId：%d.",
           e164.c_str(), r->dwErrorId);
    Send(bEnd ? MTC_UI_DCS_END_CONF_NACK : MTC_UI_DCS_QUIT_CONF_NACK, reinterpret_cast<WPARAM>(p1));
}

void CWhiteBoard::OnUserEndDcsConfNtf(void* p1, void*)
{
    if (!Body1Ok(p1, 1, L"OnUserEndDcsConfNtf"))
        return;
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    // The body is a bare number that may lack a terminator, so the search for its end stops at the
    // body's length or the field size, whichever is smaller. A body of 10 bytes in a longer field
    // is searched for 10 bytes; an unknown length of 0 allows the full field.
    size_t nField = dwLen && dwLen < DCS_CONF_E164_LEN ? dwLen : DCS_CONF_E164_LEN;
    std::string number(static_cast<const char*>(p1), strnlen(static_cast<const char*>(p1), nField));
    WbLogF(L"[CWhiteBoard::OnUserEndDcsConfNtf]m_tDcsConfInfo.achConfE164: %ls, pchConfE164: %ls.",
           WbW(m_tDcsConfInfo.achConfE164, DCS_CONF_E164_LEN).c_str(), WbW(number.c_str(), number.size() + 1).c_str());
    // Only the current conference is ended: without one the stored number is empty and the notice
    // is ignored. The size test is needed because WbSameNumber leaves out the field's last byte,
    // so a number that fills the field would otherwise match one that is a byte shorter.
    if (m_tDcsConfInfo.achConfE164[0] && WbSameNumber(number.c_str(), m_tDcsConfInfo.achConfE164) &&
        number.size() == strnlen(m_tDcsConfInfo.achConfE164, DCS_CONF_E164_LEN))
    {
        ResetDcsState();
        Send(MTC_UI_DCS_USER_END_CONF_NTF);
    }
}

void CWhiteBoard::OnSetDcsConfInfoRsp(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), L"OnSetDcsConfInfoRsp"))
        return;
    const uint8_t* b = static_cast<const uint8_t*>(p1);
    const TDcsRspHead* h = static_cast<const TDcsRspHead*>(p1);
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    // The mode takes bytes 332 to 335, hence the 336; Body1Ok has only vouched for the head. A
    // successful reply of 300 bytes still sends the ack, but leaves the stored name and mode as
    // they were.
    if (h->bSuccess && (dwLen == 0 || dwLen >= 336))
    {
        // One byte longer than the name, so the copy is terminated even when the name uses its
        // whole field.
        char achName[DCS_CONF_NAME_LEN + 1] = {};
        memcpy(achName, b + 73, DCS_CONF_NAME_LEN);
        WbPutText(m_tDcsConfInfo.achConfName, sizeof(m_tDcsConfInfo.achConfName), achName);
        memcpy(&m_tDcsConfInfo.emConfMode, b + 332, 4);
        Send(MTC_UI_DCS_SET_CONF_INFO_ACK, reinterpret_cast<WPARAM>(p1));
    }
    else
        Send(h->bSuccess ? MTC_UI_DCS_SET_CONF_INFO_ACK : MTC_UI_DCS_SET_CONF_INFO_NACK, reinterpret_cast<WPARAM>(p1));
}

void CWhiteBoard::OnDcsConfInfoNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(tagTDCSConfInfo_Api), L"OnDcsConfInfoNtf"))
        return;
    // Replaces the stored info as a whole, then forces terminators, since the SDK's fields may be
    // full. The UI gets a pointer to this corrected copy, whose content changes with later events.
    memcpy(&m_tDcsConfInfo, p1, sizeof(m_tDcsConfInfo));
    m_tDcsConfInfo.achConfE164[sizeof(m_tDcsConfInfo.achConfE164) - 1] = '\0';
    m_tDcsConfInfo.achConfName[sizeof(m_tDcsConfInfo.achConfName) - 1] = '\0';
    Send(MTC_UI_DCS_CONF_INFO_NTF, reinterpret_cast<WPARAM>(&m_tDcsConfInfo));
}

void CWhiteBoard::OnGetDcsConfUserListRsp(void* p1, void* p2)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), L"OnGetDcsConfUserListRsp"))
        return;
    const TDcsRspHead* h = static_cast<const TDcsRspHead*>(p1);
    if (!h->bSuccess)
    {
        WbLogF(L"[CWhiteBoard::OnGetDcsConfUserListRsp]获取Dcs会议人员列表失败，ErrId：%d", h->dwErrorId);
        Send(MTC_UI_DCS_GET_USER_LIST_NACK, static_cast<WPARAM>(static_cast<uint32_t>(h->dwErrorId)));
        return;
    }
    // Checked only now, because a failure reply is answered above from the first body alone.
    if (!Body2Ok(p2, 4, L"OnGetDcsConfUserListRsp"))
        return;
    uint32_t dwCount = 0;
    memcpy(&dwCount, p2, 4);
    // The count is the sender's: no more users than the body holds and a conference has.
    uint32_t dwLen = CDispEvent::GetBodyLen2();
    // Body2Ok has ensured that a known length is at least 4, so the subtraction cannot wrap. The
    // division rounds down and drops a cut-off last record: room for two and a half users gives 2.
    if (dwLen && dwCount > (dwLen - 4) / sizeof(tagTDCSConfUserInfo_Api))
        dwCount = (dwLen - 4) / sizeof(tagTDCSConfUserInfo_Api);
    if (dwCount > DCS_MAX_CONF_USERS)
        dwCount = DCS_MAX_CONF_USERS;
    // The old list is cleared only after the reply has passed its checks; a failed or short reply
    // keeps it.
    m_vtDcsConfUserList.clear();
    const uint8_t* b = static_cast<const uint8_t*>(p2) + 4;
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        tagTDCSConfUserInfo_Api u;
        // Copied out instead of read in place: a record behind the 4-byte count need not be
        // aligned for its type, and the terminators are set in the copy, not in the SDK's body.
        memcpy(&u, b + i * sizeof(u), sizeof(u));
        u.achE164[sizeof(u.achE164) - 1] = '\0';
        u.achName[sizeof(u.achName) - 1] = '\0';
        // The list can only grant the own role. The flag test prevents a second message when the
        // role is already known, and an own entry without bOperator does not take it away;
        // MarkOperators and ResetDcsState do that.
        if (IsSelf(u.achE164, sizeof(u.achE164)) && u.bOperator && !m_bDcsConfOperator)
        {
            m_bDcsConfOperator = 1;
            Send(MTC_UI_DCS_BECOME_OPERATOR);
        }
        m_vtDcsConfUserList.push_back(u);
    }
    Send(MTC_UI_DCS_GET_USER_LIST_ACK);
}

void CWhiteBoard::OnDcsUserJoinNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(tagTDCSUserInfo_Api), L"OnDcsUserJoinNtf"))
        return;
    // The module's copy is marked online; the SDK's body stays as it came.
    tagTDCSConfUserInfo_Api u;
    memcpy(&u, &static_cast<const tagTDCSUserInfo_Api*>(p1)->tUserInfo, sizeof(u));
    u.achE164[sizeof(u.achE164) - 1] = '\0';
    u.achName[sizeof(u.achName) - 1] = '\0';
    u.bOnline = 1;
    // An older entry with the same number goes first, so a user who joins again is listed once, at
    // the end: A, B and a new join of A give B, A. The loop stops after the erase because the
    // positions behind it have shifted.
    for (size_t i = 0; i < m_vtDcsConfUserList.size(); ++i)
        if (WbSameNumber(m_vtDcsConfUserList[i].achE164, u.achE164))
        {
            m_vtDcsConfUserList.erase(m_vtDcsConfUserList.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    m_vtDcsConfUserList.push_back(u);
    Send(MTC_UI_DCS_USER_JOIN_NTF);
}

void CWhiteBoard::OnDcsUserLeftNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(tagTDCSUserInfo_Api), L"OnDcsUserLeftNtf"))
        return;
    const tagTDCSConfUserInfo_Api& u = static_cast<const tagTDCSUserInfo_Api*>(p1)->tUserInfo;
    for (size_t i = 0; i < m_vtDcsConfUserList.size(); ++i)
        if (WbSameNumber(m_vtDcsConfUserList[i].achE164, u.achE164))
        {
            m_vtDcsConfUserList.erase(m_vtDcsConfUserList.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    // Sent even when the number was not in the list.
    Send(MTC_UI_DCS_USER_LEFT_NTF);
}

// Common answer to simple replies. Success sends wAck without parameters; failure sends wNack,
// with the error id in wParam only if bErrorId is set. The member replies pass false and so send
// 0, the operator replies pass true. No list or flag changes here; operator roles follow from the
// add and delete notifications.
void CWhiteBoard::SendAckNack(void* p1, unsigned short wAck, unsigned short wNack, bool bErrorId,
                              const wchar_t* pszHandler)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), pszHandler))
        return;
    const TDcsRspHead* h = static_cast<const TDcsRspHead*>(p1);
    if (h->bSuccess)
        Send(wAck);
    else
        Send(wNack, bErrorId ? static_cast<WPARAM>(static_cast<uint32_t>(h->dwErrorId)) : 0);
}

void CWhiteBoard::OnAddMemberRsp(void* p1, void*)
{
    SendAckNack(p1, MTC_UI_DCS_ADD_MEMBER_ACK, MTC_UI_DCS_ADD_MEMBER_NACK, false, L"OnAddMemberRsp");
}

void CWhiteBoard::OnDelMemberRsp(void* p1, void*)
{
    SendAckNack(p1, MTC_UI_DCS_DEL_MEMBER_ACK, MTC_UI_DCS_DEL_MEMBER_NACK, false, L"OnDelMemberRsp");
}

// The user list stays as it is: a member enters it through OnDcsUserJoinNtf or a list reply.
void CWhiteBoard::OnAddMemberNtf(void* p1, void*) { Send(MTC_UI_DCS_ADD_MEMBER_NTF, reinterpret_cast<WPARAM>(p1)); }
void CWhiteBoard::OnDelMemberNtf(void* p1, void*) { Send(MTC_UI_DCS_DEL_MEMBER_NTF, reinterpret_cast<WPARAM>(p1)); }

void CWhiteBoard::OnAddOperatorRsp(void* p1, void*)
{
    SendAckNack(p1, MTC_UI_DCS_ADD_OPERATOR_ACK, MTC_UI_DCS_ADD_OPERATOR_NACK, true, L"OnAddOperatorRsp");
}

void CWhiteBoard::OnDelOperatorRsp(void* p1, void*)
{
    SendAckNack(p1, MTC_UI_DCS_DEL_OPERATOR_ACK, MTC_UI_DCS_DEL_OPERATOR_NACK, true, L"OnDelOperatorRsp");
}

void CWhiteBoard::OnApplyOperRsp(void* p1, void*)
{
    SendAckNack(p1, MTC_UI_DCS_APPLY_OPER_ACK, MTC_UI_DCS_APPLY_OPER_NACK, true, L"OnApplyOperRsp");
}

void CWhiteBoard::OnDcsApplyOperNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(tagTDCSUserInfo_Api), L"OnDcsApplyOperNtf"))
        return;
    tagTDCSUserInfo_Api u;
    memcpy(&u, p1, sizeof(u));
    u.achConfE164[sizeof(u.achConfE164) - 1] = '\0';
    u.achConfName[sizeof(u.achConfName) - 1] = '\0';
    u.tUserInfo.achE164[sizeof(u.tUserInfo.achE164) - 1] = '\0';
    // A repeated application replaces the earlier one and moves to the end, so each applicant is
    // listed once and the front entry is the oldest.
    for (size_t i = 0; i < m_vtDcsOperReqList.size(); ++i)
        if (WbSameNumber(m_vtDcsOperReqList[i].tUserInfo.achE164, u.tUserInfo.achE164))
        {
            m_vtDcsOperReqList.erase(m_vtDcsOperReqList.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    m_vtDcsOperReqList.push_back(u);
    // Each event adds at most one entry, so dropping the oldest one is enough to hold the limit.
    if (m_vtDcsOperReqList.size() > kMaxOperReqs)
        m_vtDcsOperReqList.erase(m_vtDcsOperReqList.begin());
    Send(MTC_UI_DCS_APPLY_OPER_NTF);
}

// Number of users that may be read from an operator batch: the smallest of the sender's count, the
// whole records that fit in the body and DCS_MAX_CONF_USERS. A count of 5 in a body with room for
// 2 gives 2. The caller must have checked that a known length reaches atUserList, or dwLen -
// dwHead would wrap around.
uint32_t CWhiteBoard::BatchCount(const void* pBody)
{
    uint32_t dwCount = 0;
    memcpy(&dwCount, static_cast<const uint8_t*>(pBody) + offsetof(tagTDCSOperator_Api, dwListNum), 4);
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    uint32_t dwHead = static_cast<uint32_t>(offsetof(tagTDCSOperator_Api, atUserList));
    if (dwLen && dwCount > (dwLen - dwHead) / sizeof(tagTDCSConfUserInfo_Api))
        dwCount = (dwLen - dwHead) / sizeof(tagTDCSConfUserInfo_Api);
    return dwCount > DCS_MAX_CONF_USERS ? DCS_MAX_CONF_USERS : dwCount;
}

// Gives or takes the operator role for the users of a batch that are in the user list; numbers not
// listed are skipped. The own flag and its message depend on this too, so the own account must be
// both in the batch and in the list.
void CWhiteBoard::MarkOperators(const void* pBatch, int bOperator)
{
    const tagTDCSOperator_Api* b = static_cast<const tagTDCSOperator_Api*>(pBatch);
    uint32_t dwCount = BatchCount(pBatch);
    for (uint32_t i = 0; i < dwCount; ++i)
    {
        const char* number = b->atUserList[i].achE164;
        for (tagTDCSConfUserInfo_Api& u : m_vtDcsConfUserList)
            if (WbSameNumber(u.achE164, number))
            {
                u.bOperator = bOperator;
                if (IsSelf(number, DCS_CONF_E164_LEN))
                {
                    // The flag changes before the message goes out, so a query made in response
                    // sees the new role.
                    m_bDcsConfOperator = bOperator;
                    Send(bOperator ? MTC_UI_DCS_BECOME_OPERATOR : MTC_UI_DCS_OPERATOR_CANCELLED);
                }
                break;
            }
    }
}

void CWhiteBoard::OnDcsAddOperatorNtf(void* p1, void*)
{
    if (!Body1Ok(p1, offsetof(tagTDCSOperator_Api, atUserList), L"OnDcsAddOperatorNtf"))
        return;
    // Roles first, then the request list, then the general notification: when the UI receives
    // MTC_UI_DCS_ADD_OPERATOR_NTF, the user list and the open applications are both up to date.
    MarkOperators(p1, 1);
    const tagTDCSOperator_Api* b = static_cast<const tagTDCSOperator_Api*>(p1);
    uint32_t dwCount = BatchCount(p1);
    bool bRemoved = false;
    for (uint32_t i = 0; i < dwCount; ++i)
        for (size_t k = 0; k < m_vtDcsOperReqList.size(); ++k)
            if (WbSameNumber(m_vtDcsOperReqList[k].tUserInfo.achE164, b->atUserList[i].achE164))
            {
                m_vtDcsOperReqList.erase(m_vtDcsOperReqList.begin() + static_cast<std::ptrdiff_t>(k));
                bRemoved = true;
                break;
            }
    // One message covers the whole batch, however many applications it settled.
    if (bRemoved)
        Send(MTC_UI_DCS_OPER_REQ_LIST_CHANGED);
    Send(MTC_UI_DCS_ADD_OPERATOR_NTF);
}

void CWhiteBoard::OnDcsDelOperatorNtf(void* p1, void*)
{
    if (!Body1Ok(p1, offsetof(tagTDCSOperator_Api, atUserList), L"OnDcsDelOperatorNtf"))
        return;
    // The same walk with 0 withdraws the role; open applications are not touched.
    MarkOperators(p1, 0);
    Send(MTC_UI_DCS_DEL_OPERATOR_NTF);
}

void CWhiteBoard::OnDcsRejectOperatorNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(tagTDCSUserInfo_Api), L"OnDcsRejectOperatorNtf"))
        return;
    const tagTDCSConfUserInfo_Api& u = static_cast<const tagTDCSUserInfo_Api*>(p1)->tUserInfo;
    // The notice has two meanings. If it names the own account, the own application was refused
    // and the UI is told so; otherwise another user's application is settled and leaves the list.
    if (IsSelf(u.achE164, sizeof(u.achE164)))
    {
        Send(MTC_UI_DCS_APPLY_OPER_REJECTED);
        return;
    }
    for (size_t k = 0; k < m_vtDcsOperReqList.size(); ++k)
        if (WbSameNumber(m_vtDcsOperReqList[k].tUserInfo.achE164, u.achE164))
        {
            m_vtDcsOperReqList.erase(m_vtDcsOperReqList.begin() + static_cast<std::ptrdiff_t>(k));
            // Sent only when an entry was really removed; a rejection for an applicant not in the
            // list passes silently.
            Send(MTC_UI_DCS_OPER_REQ_LIST_CHANGED);
            return;
        }
}
