// Placing, answering and ending calls, the rings and the call histories.
#include <winsock2.h>

#include "conference/ConfLogic.h"
#include "chatdlg/ChatConfState.h"

#include <mmsystem.h>

#include <cstring>
#include <ctime>
#include <memory>

#include "CallAddr.h"
#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "conference/ConfNoticeLog.h"
#include "confdlg/DynamicPwdDlg.h"
#include "contact/ContactHistroyLogic.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "meeting/MeetingHistoryLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "chatdlg/ChatMsgFields.h"
#include "IMtcSus.h"
#include "popup/PopContainerDlg.h"
#include "system/TextHelpers.h"
#include "video/LiveState.h"

namespace {
// Milliseconds: an unanswered incoming-call pop-up closes by itself after 60 seconds.
const int kCallNotifyStayMs = 60000;

// Changes wide text to UTF-8; a failed conversion and an empty text both give an empty string.
std::string Utf8(const CUIString& s)
{
    const wchar_t* p = s;
    // With a length of -1 the returned size includes the terminator: "abc" gives 4, so the buffer
    // takes 4 bytes and is trimmed to 3 afterwards. A size of 1 is an empty text and 0 a failure.
    const int n = WideCharToMultiByte(CP_UTF8, 0, p, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, p, -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// Asks before a call ends the live or VOD room being shown; false keeps the room and places no call.
bool LeaveLiveOrVodForCall()
{
    const wchar_t* pszKey = nullptr;
    if (CLiveState::IsWatching())
        pszKey = L"STRING_QUIT_LIVE_AND_CALL_MEMBER";
    else if (CVodPlayState::IsPlaying())
        pszKey = L"STRING_QUIT_PLAY_AND_CALL_MEMBER";
    if (!pszKey)
        return true;
    // Only the answer 1 goes on; closing the box any other way keeps the room and makes MakeCall
    // return 0.
    if (ShowModalMsgBox(LangText(pszKey), LangText(L"STRING_TIP"), 1,
                        g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr) != 1)
        return false;
    if (CLiveState::IsWatching())
        CLiveState::StopLive();
    else
        CVodPlayState::StopVod();
    return true;
}
}

// On false neither output is touched, so a caller can preset its fallback values and ignore the
// result.
bool CConfLogic::FindContactName(const CUIString& strNumber, CUIString& strName, bool bByPhone, int* pnContactType)
{
    IMtcContact* pContact = ConfLogicContact();
    if (!pContact || strNumber.IsEmpty())
        return false;
    // The empty parentheses zero the record, so no field holds leftover data if the lookup fills
    // only part of it.
    std::unique_ptr<tagTImMemberInfo_Api> p(new (std::nothrow) tagTImMemberInfo_Api());
    if (!p)
        return false;
    // The key is limited to 259 bytes of UTF-8, not characters.
    const std::string key = Utf8(strNumber).substr(0, 259);
    const int n = bByPhone ? pContact->FindContactByNumber(key.c_str(), p.get())
                           : pContact->GetContactInfo(key.c_str(), p.get());
    if (n <= 1)
        return false;
    strName = pContact->GetContactShowName(p.get());
    if (pnContactType)
        *pnContactType = static_cast<int>(p->dwContactType);
    return true;
}

int CConfLogic::ParseCallAddr(const CUIString& strText, TMtCallAddr* ptAddr)
{
    if (!ptAddr)
        return 0;
    const int nLen = strText.GetLength();
    if (nLen < 1 || nLen > 127)
        return 0;
    const wchar_t* p = strText;
    // More than 32 characters cannot be a dial string, so a row of 33 digits goes through the
    // other checks instead.
    bool bDial = nLen <= 32;
    // The extra test for zero is needed because wcschr also finds the terminator of the search
    // list, and so would accept a null character inside the text.
    for (int i = 0; bDial && i < nLen; ++i)
        bDial = wcschr(L"0123456789#*", p[i]) != nullptr && p[i] != 0;
    uint32_t dwType = 1;
    if (!bDial)
    {
        if (CCallAddr::IsValidIpV4(p))
            dwType = 0;
        else if (CCallAddr::GetCallStrType(p) == 3)
            dwType = 2;
    }
    ptAddr->dwType = dwType;
    if (dwType == 0)
    {
        // Only dwIp is filled here and achAlias is left as it was, so callers zero the record
        // first, as MakeCall and JoinMeeting do.
        const std::string ip = Utf8(strText);
        ptAddr->dwIp = inet_addr(ip.c_str());
        return 1;
    }
    // The alias runs to the end of the record; a longer text is refused, never cut mid-character.
    const std::string alias = Utf8(strText);
    // This counts bytes, whereas the limit of 127 above counts wide characters: 50 common Chinese
    // characters become 150 bytes. The added 1 keeps room for the terminator.
    if (alias.size() + 1 > sizeof(ptAddr->achAlias))
    {
        ConfLogF(L"[CConfLogic::ParseCallAddr] 地址过长：%d 字节.", static_cast<int>(alias.size()));
        return 0;
    }
    memset(ptAddr->achAlias, 0, sizeof(ptAddr->achAlias));
    memcpy(ptAddr->achAlias, alias.data(), alias.size());
    return 1;
}

// Takes one of three ways: with no call in progress it dials, as chairman of a multipoint
// conference it invites the number, and otherwise it shows why no call is possible. It returns 1
// when a call or an invitation was handed to the module and 0 when the user, the address or the
// current state stopped it.
int CConfLogic::MakeCall(CUIString strNumber, BOOL bAudioCall, WORD wCallRate, int nCallKind)
{
    // Asked first, so that a user who wants to keep watching loses nothing: the peer data and the
    // call state are still untouched.
    if (!LeaveLiveOrVodForCall())
        return 0;
    m_tPeer.Clear();
    TMtCallAddr tAddr;
    memset(&tAddr, 0, sizeof(tAddr));
    if (!ParseCallAddr(strNumber, &tAddr))
    {
        ConfLogF(L"[CConfLogic::MakeCall]呼叫失败%s\n", static_cast<const wchar_t*>(strNumber));
        return 0;
    }
    const CUIString strAddr = CopyUtf8ToCStringT(tAddr.achAlias);
    m_tPeer.m_strAlias = strAddr;
    // Only type 1 is a number; other kinds of address leave the E.164 name empty.
    if (tAddr.dwType == 1)
        m_tPeer.m_strE164Name = strAddr;
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
    {
        ConfLogF(L"[CConfLogic::MakeCall]呼叫失败%s\n", static_cast<const wchar_t*>(strNumber));
        return 0;
    }
    if (!pConf->IsInConf() && !pConf->IsCalling() && !pConf->IsWaitAnswer())
    {
        // The module's refusal keeps the state idle: nothing rings, so nothing must say so.
        const uint32_t dwStatus = pConf->MakeCall(&tAddr, bAudioCall ? 1 : 0, wCallRate);
        if (dwStatus != 0)
        {
            ConfLogF(L"[CConfLogic::MakeCall]呼叫失败%s，状态：%u\n", static_cast<const wchar_t*>(strNumber), dwStatus);
            if (g_pMainLogic)
                g_pMainLogic->ShowPopNotify(LangText(L"STRING_P2P_CALL_FAIL"), LangText(L"STRING_SYS_MSG"), 2, 3000);
            return 0;
        }
        // The typed text is the fallback; a contact's show name replaces it when one is found.
        CUIString strName = strNumber;
        CUIString strFound;
        if (FindContactName(strNumber, strFound))
            strName = strFound;
        // The state moves to calling only after the module has accepted the call, so a refusal has
        // nothing to undo.
        ChangeStateToCalling(em_State_Calling, strName);
        return 1;
    }
    if (pConf->IsInMConf() && pConf->IsChairman())
    {
        // The type found by ParseCallAddr is replaced for invitations: 1 by default, 3 when the
        // contact's type is 2.
        tAddr.dwType = 1;
        CUIString strName;
        int nContactType = 0;
        // Call kind 2 looks the contact up by number instead of by account key. The result can be
        // ignored because a miss leaves the name empty and the type 0, which the lines below
        // handle.
        FindContactName(strNumber, strName, nCallKind == 2, &nContactType);
        if (nContactType == 2)
            tAddr.dwType = 3;
        if (strName.IsEmpty())
            strName = strAddr;
        CConfNoticeLog::Instance().AddNotice(LangFormat(L"STRING_CALLING_IM_WAIT", static_cast<const wchar_t*>(strName)),
                                             true);
        pConf->Invite(tAddr);
        return 1;
    }
    // Calling is tested before waiting for an answer. What remains is a point-to-point call or a
    // conference in which this terminal is not the chairman.
    const wchar_t* pszKey = pConf->IsCalling()      ? L"STRING_FIRST_HANDLE_CALLING"
                            : pConf->IsWaitAnswer() ? L"STRING_FIRST_HANDLE_REPLY"
                                                    : L"STRING_CANNOT_CALL_IN_CONF";
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangText(pszKey), LangText(L"STRING_SYS_MSG"), 2, 3000);
    return 0;
}

// Joins a conference by number, first settling what stands in the way: a running update download
// blocks it, the same conference is not joined twice, and a different one is left only after the
// user agrees.
void CConfLogic::JoinMeeting(const char* pszName, const char* pszE164, int bAudioCall)
{
    // Cut to 32 characters; the memcpy into the join request has no length check of its own and
    // relies on this.
    const std::string strE164 = pszE164 ? std::string(pszE164).substr(0, 32) : std::string();
    const CUIString strName = CopyUtf8ToCStringT(pszName ? pszName : "");
    IMtcSus* pSus = GetSusPtr();
    if (pSus && pSus->IsUpdateDownloading())
    {
        if (g_pMainLogic)
            g_pMainLogic->ShowTipMsgBox(LangText(L"STRING_ENTER_CONF_AFTER_CANCEL_UPDATE"), false, nullptr);
        return;
    }
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    if (pConf->IsInConf())
    {
        // The number is compared with the stored conference record, so asking for the conference
        // already running gives a tip instead of the switch question.
        if (strE164 == ConfUtf8Field(m_tConfInfo.achConfE164, sizeof(m_tConfInfo.achConfE164)))
        {
            ShowTipMsg(LangText(L"STRING_CANNOT_REJOIN_FOR_IN_CONF"), g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr);
            return;
        }
        // A point-to-point call has no conference name, so the question names the peer instead.
        const CUIString strCurrent = pConf->IsInP2PConf() ? m_tPeer.m_strAlias
                                                          : CopyUtf8ToCStringT(m_tConfInfo.achConfName);
        const CUIString strAsk = LangFormat(L"STRING_SWITCH_CONF", static_cast<const wchar_t*>(strCurrent),
                                            static_cast<const wchar_t*>(strName));
        if (ShowModalMsgBox(strAsk, LangText(L"STRING_QUIT_CONF"), 2,
                            g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr) != 1)
            return;
        pConf->QuitConf(1);
    }
    IMtcContact* pContact = ConfLogicContact();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    // Serves only as a check that the own account has an E.164 number that parses; the parsed
    // address is not sent with the request.
    TMtCallAddr tSelf;
    memset(&tSelf, 0, sizeof(tSelf));
    if (!pSelf || !ParseCallAddr(CopyUtf8ToCStringT(ConfUtf8Field(pSelf->achE164, sizeof(pSelf->achE164)).c_str()),
                                 &tSelf))
        return;
    TJoinConfParam tJoin;
    // The zeroed record supplies the terminator after the copied number, which holds as long as
    // achConfE164 has at least 33 bytes.
    memset(&tJoin, 0, sizeof(tJoin));
    memcpy(tJoin.achConfE164, strE164.data(), strE164.size());
    pConf->JoinConf(&tJoin, pszName ? pszName : "", bAudioCall, 0);
}

// Does nothing outside a multipoint conference; a point-to-point call is ended through CallDown.
void CConfLogic::EndMultiConf()
{
    IMtcConf* pConf = ConfLogicConf();
    if (pConf && pConf->IsInMConf())
        pConf->EndMConf();
}

// Ends a running authentication: it closes the dynamic password window if there is one, then
// cancels the request at the module if strong authentication is on. Both parts are skipped when
// they do not apply, so CallDown and CallingCanceledMsg can call it without checking.
void CConfLogic::CloseAuthPrompt()
{
    // Switched off before the window gets its close message, so that the setting is already in
    // force while it closes.
    CDynamicPwdDlg::SetShowErrorTip(false);
    // Sent, not posted: the window has handled the close before the module is told to cancel.
    if (m_hDynamicPwdDlg && IsWindow(m_hDynamicPwdDlg))
        SendMessageW(m_hDynamicPwdDlg, WM_CLOSE, 0, 0);
    if (m_bStrongAuth)
    {
        if (IMtcConf* pConf = ConfLogicConf())
            pConf->CancelDynamicPwd();
        // Cleared so that a second call does not cancel again until SetStrongAuth turns the flag
        // on.
        m_bStrongAuth = 0;
    }
}

void CConfLogic::HangUpFromChat(HWND hHost)
{
    IMtcConf* pConf = ConfLogicConf();
    // Read before CallDown, which changes the very states tested here; afterwards the host window
    // could no longer be told whether there was a call to end.
    const bool bRunning = pConf && (pConf->IsCalling() || pConf->IsInP2PConf() || pConf->IsInMConf());
    if (bRunning)
        CallDown();
    if (hHost && IsWindow(hHost))
        PostMessageW(hHost, WM_CHAT_HANGUP_RESULT, bRunning ? 1 : 0, 0);
}

void CConfLogic::CallDown()
{
    CChatDialogContainer::Instance().UpdateCallButtons();
    IMtcConf* pConf = ConfLogicConf();
    if (pConf && pConf->IsCalling())
    {
        // Cancelling an outgoing call returns the state to idle right here. The branches for
        // running calls and conferences only ask the module and leave m_emConfState as it is.
        pConf->CancelCalling();
        ChangeStateToNoConfd();
    }
    else if (pConf && pConf->IsInP2PConf())
        pConf->EndP2PConf();
    else if (pConf && pConf->IsInMConf())
        pConf->QuitConf(4);
    else
        WriteConfLog(L"[CConfLogic::CallDown] 挂断失败，当前处于非呼叫非会议状态。\n");
    // Reached in each case, even when nothing was running, so a password prompt does not outlive
    // the hang-up.
    CloseAuthPrompt();
}

void CConfLogic::CalledAnswer(BOOL bAccept)
{
    IMtcConf* pConf = ConfLogicConf();
    // An answer that arrives once a conference is running is dropped, and the ring is then not
    // touched either.
    if (!pConf || pConf->IsInConf())
        return;
    if (bAccept)
    {
        UiLog("[CConfLogic::CalledAnswer] Accept call.\n");
        pConf->Accept();
    }
    else
        pConf->NegativeCalling(2);
    // The ring loops until it is stopped, so both answers must come through here.
    StopRing();
}

void CConfLogic::AcceptCallNotify()
{
    if (m_pCallNotifyPop)
        m_pCallNotifyPop->AcceptCall();
}

void CConfLogic::HideCallNotify()
{
    // The object can outlive its window, as MakePop also allows for, so the handle is checked
    // before it is used.
    if (m_pCallNotifyPop && IsWindow(m_pCallNotifyPop->GetHWND()) && IsWindowVisible(m_pCallNotifyPop->GetHWND()))
        m_pCallNotifyPop->HidePop();
}

void CConfLogic::HideDualTipPopup()
{
    if (m_pShareTipPop && IsWindow(m_pShareTipPop->GetHWND()) && IsWindowVisible(m_pShareTipPop->GetHWND()))
        m_pShareTipPop->HidePop();
}

// Handles the start of a call. With lParam 1 it is point-to-point: the peer is looked up, the
// call-out ring starts and the call goes to the P2P history. Other values only add a meeting
// record.
void CConfLogic::CallingMsg(WPARAM, LPARAM lParam)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    m_tPeer = pConf->GetCallPeerInfo();
    const CUIString strNumber = m_tPeer.m_strE164Name;
    if (lParam == 1)
    {
        CUIString strName;
        IMtcContact* pContact = ConfLogicContact();
        std::unique_ptr<tagTImMemberInfo_Api> p(new (std::nothrow) tagTImMemberInfo_Api());
        const std::string key = Utf8(strNumber).substr(0, 127);
        // The lookup is made here and not through FindContactName because UpdatePeerInfo needs the
        // whole contact record, not just the name.
        if (pContact && p && !key.empty() && pContact->GetContactInfo(key.c_str(), p.get()) > 1)
        {
            m_tPeer.m_strAlias = pContact->GetContactShowName(p.get());
            CChatDialogContainer::Instance().UpdatePeerInfo(*p);
            CChatDialogContainer::Instance().UpdateCallButtons();
        }
        else if (m_tPeer.m_strAlias.IsEmpty())
            m_tPeer.m_strAlias = strNumber;
        CConfNoticeLog::Instance().AddCallingNotice(strNumber);
        PlayCallOutRing();
        AddP2PCallRecord(strNumber, m_tPeer.m_strAlias, GetCallMode(pConf->IsAudioCall() != 0, true, false));
    }
    else
        AddMeetingCallRecord(strNumber, m_tPeer.m_strAlias,
                             GetCallMode(pConf->IsAudioCall() != 0, pConf->IsActiveCall() != 0, false));
}

// Handles an incoming call: it refuses it while dialling, otherwise finds the caller's name,
// records the call, starts the ring and shows the pop-up whose answer leads to CalledAnswer or a
// time-out.
void CConfLogic::MeetingCalledMsg(WPARAM, LPARAM lParam)
{
    UiLog("[CConfLogic::MeetingCalledMsg]");
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    if (m_emConfState == em_State_Calling)
    {
        WriteConfLog(L"[CConfLogic::P2PCalledMsg] 当前在呼叫，直接拒绝接听.");
        pConf->NegativeCalling(0);
        return;
    }
    // A relative mouse move of 0 by 0 leaves the pointer where it is but counts as user input,
    // which restarts the system's idle time.
    INPUT tInput = {};
    tInput.type = INPUT_MOUSE;
    tInput.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &tInput, sizeof(tInput));
    m_tPeer = pConf->GetCallPeerInfo();
    const CUIString strNumber = m_tPeer.m_strE164Name;
    const int nMode = GetCallMode(pConf->IsAudioCall() != 0, false, false);
    if (lParam == 1)
    {
        // A point-to-point call without a number is dropped with no record, ring or pop-up, unless
        // the platform type from before login is 1, where such calls are let through.
        if (strNumber.IsEmpty())
        {
            IMtcConfig* pConfig = ConfLogicConfig();
            if (!(pConfig && pConfig->GetPreLoginPlatformType() == 1))
                return;
        }
        CUIString strFound;
        if (FindContactName(strNumber, strFound))
            m_tPeer.m_strAlias = strFound;
        AddP2PCallRecord(strNumber, m_tPeer.m_strAlias, nMode);
    }
    else if (!m_tPeer.m_strAlias.IsEmpty() && !strNumber.IsEmpty())
        AddMeetingCallRecord(strNumber, m_tPeer.m_strAlias, nMode);
    PlayComingCallRing();
    CUIString strShown = m_tPeer.m_strAlias;
    // Names of up to 24 characters stay whole. One of 25 is cut to 20, or to 19 where the cut
    // would split a double-byte character, and gets three dots, so the result has at most 23.
    if (strShown.GetLength() > 24)
        strShown = strShown.Left(IsCutInDoubleByteChar(strShown, 20) ? 19 : 20) + L"...";
    int nViewMode = 0;
    if (g_pMainLogic && g_pMainLogic->GetMainFrame())
        nViewMode = g_pMainLogic->GetMainFrame()->GetViewMode();
    int nPopType = 1;
    const wchar_t* pszKey = L"STRING_CONFIRM_ACCEPT_CALL";
    // View modes 3 and 4 choose the question that also closes the live room, 5 and 6 the one that
    // closes playback. The pop-up type changes along with the text, so the two must be kept in
    // step.
    if (nViewMode == 3 || nViewMode == 4)
    {
        nPopType = 15;
        pszKey = L"STRING_CONFIRM_ACCEPT_CALL_AND_CLOSE_LIVE";
    }
    else if (nViewMode == 5 || nViewMode == 6)
    {
        nPopType = 16;
        pszKey = L"STRING_CONFIRM_ACCEPT_CALL_AND_CLOSE_PLAY";
    }
    const CUIString strText =
        LangFormat(pszKey, static_cast<const wchar_t*>(strShown), static_cast<const wchar_t*>(strNumber));
    CConfNoticeLog::Instance().AddIncomingNotice(strNumber, m_tPeer.m_strAlias);
    CPopContainerDlg* pPop = MakePop(m_pCallNotifyPop, nPopType);
    if (!pPop)
        return;
    pPop->SetAutoCloseTime(kCallNotifyStayMs);
    pPop->SetTitle(LangText(L"STRING_CALL_NOTIFY"));
    // The pop-up is reused between calls and may still show an earlier one, so it is hidden before
    // the new text is shown. The type is passed to ShowPop again because MakePop sets it only on a
    // new pop-up.
    pPop->HidePop();
    pPop->ShowPop(strText, nPopType);
}

// Works on the caller's member through the reference: a pop-up with a live window is returned as
// it is, one whose window is gone is deleted and made anew. On failure the member is left null, so
// the next call can try again.
CPopContainerDlg* CConfLogic::MakePop(CPopContainerDlg*& pPop, int nPopType)
{
    if (pPop && !IsWindow(pPop->GetHWND()))
    {
        delete pPop;
        pPop = nullptr;
    }
    if (!pPop)
    {
        pPop = new (std::nothrow) CPopContainerDlg();
        if (!pPop)
            return nullptr;
        pPop->SetPopType(nPopType);
        if (!pPop->Create(nullptr, L"pop", 0x80CC0000, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE))
        {
            delete pPop;
            pPop = nullptr;
        }
    }
    return pPop;
}

CUIString CConfLogic::CancelReasonText(int nReason, bool bLocalHangup, bool bV4)
{
    struct TReason { int nReason; const wchar_t* pszKey; };
    static const TReason kReasons[] = {
        {0, L"STRING_PEER_BUSY"},
        {2, L"STRING_PEER_DROPPED"},
        {3, L"STRING_PEER_UNREACHABLE"},
        {20, L"STRING_JOIN_CONF_FAIL_RETRY"},
        {21, L"STRING_CREATE_CONF_FAIL_RETRY"},
        {22, L"STRING_CONF_MEDIA_UNAVAILABLE"},
        {23, L"STRING_EXCEED_CONF_MAX_MT"},
        {24, L"STRING_EXCEED_MAX_CONF"},
        {25, L"STRING_SAFETY_MODE_UNCONSISTENT"},
        {26, L"STRING_CALL_TIMEOUT"},
        {30, L"STRING_END_CONF"},
        {32, L"STRING_MCU_NODISTURB_REJECT"},
        {39, L"STRING_CALLNUM_EXCEEDED"},
        {40, L"STRING_SIP_SERVER_REGING"},
        {42, L"STRING_CA_NOT_FOUND"},
        {43, L"STRING_CA_AUTHENTICATION_FAILD"},
        {44, L"STRING_CA_OUT_OF_DATE"},
        {45, L"STRING_CA_FORMATE_ERROR"},
        {46, L"STRING_CA_LOAD_FAILD"},
        {47, L"STRING_ENCRYPTION_TYPE_ERROR"},
        {48, L"STRING_AUTHENTICATION_ERROR"},
    };
    // Reasons 1, 4 and 33 depend on who hung up or on the platform, so they are settled before the
    // fixed table. Reason 4, for example, reads as the own hang-up when it was local and as a
    // time-out otherwise.
    if (nReason == 1)
        return LangText(bLocalHangup ? L"STRING_MASTER_HANGUP" : L"STRING_PEER_DROPPED");
    if (nReason == 4)
        return LangText(bLocalHangup ? L"STRING_MASTER_HANGUP" : L"STRING_CALL_TIMEOUT");
    if (nReason == 33)
        return LangText(bV4 ? L"STRING_MCU_NODISTURB_REJECT" : L"STRING_CANCEL_CALL_FIERWALL_OPEN");
    for (const TReason& r : kReasons)
        if (r.nReason == nReason)
            return LangText(r.pszKey);
    // Codes found neither above nor in the table, such as 5, get the general text.
    return LangText(L"STRING_CANCEL_CALL_UNKNOWN");
}

void CConfLogic::CallingCanceledMsg(WPARAM wParam, LPARAM lParam)
{
    UiLog("[CConfLogic::CallingCanceledMsg]\n");
    StopRing();
    CChatDialogContainer::Instance().UpdateCallButtons();
    // With lParam set, only the call pop-up and the config window are brought up to date: no
    // reason is shown and the password prompt is left alone.
    if (lParam)
    {
        if (m_pCallNotifyPop && IsWindow(m_pCallNotifyPop->GetHWND()))
            m_pCallNotifyPop->HidePop();
        NotifyConfigWnd();
        return;
    }
    IMtcConf* pConf = ConfLogicConf();
    IMtcConfig* pConfig = ConfLogicConfig();
    // With the call firewall on, the end of a call that this terminal did not start passes without
    // a tip.
    if (pConfig && pConfig->GetCallFirewall() && !(pConf && pConf->IsActiveCall()))
        return;
    // Either flag silences one cancel only. Both go back to their defaults here, so the next
    // cancel shows its reason again.
    if (m_bSuppressCancelTip || !m_bShowCancelReason)
    {
        m_bSuppressCancelTip = 0;
        m_bShowCancelReason = 1;
    }
    else
    {
        const int nReason = static_cast<int>(wParam);
        ConfLogF(L"[CConfLogic::CallingCanceledMsg] emReason : %d.", nReason);
        const CUIString strText = CancelReasonText(nReason, pConf && pConf->IsLocalHangup(), IsLoginV4() != 0);
        if (nReason == 0)
            UiLog("应答方式：%d\n", pConfig ? pConfig->GetAnswerModeCfg() : 0);
        // Of the reasons, only busy and unreachable are also written to the notice log for that
        // number.
        if (nReason == 0 || nReason == 3)
            CConfNoticeLog::Instance().AddCancelNotice(m_tPeer.m_strE164Name, strText);
        if (!strText.IsEmpty() && g_pMainLogic)
            g_pMainLogic->ShowPopNotify(strText, LangText(L"STRING_CONF_TIP"), 2, 3000);
    }
    CloseAuthPrompt();
}

void CConfLogic::MissedCallMsg(WPARAM wParam)
{
    if (!wParam)
        return;
    TMtMissedCall tCall;
    // wParam carries the address of a complete record. Working on a copy allows the texts to be
    // terminated below without writing to the sender's memory.
    memcpy(&tCall, reinterpret_cast<const void*>(wParam), sizeof(tCall));
    // A body may claim more entries than the record holds.
    const int nCount = tCall.tAlias.byCount > ZQVMT_MAX_ALIAS ? ZQVMT_MAX_ALIAS : tCall.tAlias.byCount;
    CUIString strName, strNumber;
    // Stops once both are found; for each kind the first entry with text wins and later duplicates
    // are ignored.
    for (int i = 0; i < nCount && (strName.IsEmpty() || strNumber.IsEmpty()); ++i)
    {
        TMtAliasEntry& e = tCall.tAlias.atEntry[i];
        // Forces an end to the text, since the entry may fill its whole field.
        e.achText[sizeof(e.achText) - 1] = 0;
        if (!e.achText[0])
            continue;
        if (e.dwType == ZQVMT_ALIAS_NAME && strName.IsEmpty())
            strName = CopyUtf8ToCStringT(e.achText);
        else if (e.dwType == ZQVMT_ALIAS_E164 && strNumber.IsEmpty())
            strNumber = CopyCharToCStringT(e.achText);
    }
    // A name alone is not enough for a notice. The reverse is: with only the number 8001, the
    // notice shows 8001 as both name and number.
    if (strNumber.IsEmpty())
        return;
    if (strName.IsEmpty())
        strName = strNumber;
    CConfNoticeLog::Instance().AddNotice(LangFormat(L"STRING_CALL_FROM_SOMEONE", static_cast<const wchar_t*>(strName),
                                                    static_cast<const wchar_t*>(strNumber)),
                                         true);
}

namespace {
TCallHistoryRecord MakeHistoryRecord(const CUIString& strNumber, const CUIString& strName, int nType, int nMode)
{
    TCallHistoryRecord t;
    // The zeroed record terminates its texts, because each wcsncpy stops one character short of
    // the field and longer names are cut.
    memset(&t, 0, sizeof(t));
    wcsncpy(t.szName, strName, sizeof(t.szName) / sizeof(wchar_t) - 1);
    wcsncpy(t.szE164, strNumber, sizeof(t.szE164) / sizeof(wchar_t) - 1);
    // Seconds since 1970 of the local wall clock, as the history shows them.
    const time_t now = time(nullptr);
    struct tm tLocal;
    localtime_s(&tLocal, &now);
    // _mkgmtime reads the local clock fields as if they were UTC, which adds the zone offset: at
    // UTC+8 a call at 00:00 UTC is stored as 08:00, 28800 seconds more. Code that shows the value
    // must not apply the zone again.
    t.nCallTime = static_cast<int32_t>(_mkgmtime(&tLocal));
    wcsncpy(t.szLastTime, L"--:--:--", sizeof(t.szLastTime) / sizeof(wchar_t) - 1);
    t.nCallType = nType;
    t.nCallMode = nMode;
    return t;
}
}

void CConfLogic::AddP2PCallRecord(const CUIString& strNumber, const CUIString& strName, int nCallMode)
{
    if (IsLoginV4())
    {
        // A V4 call may come without a number, so the name then takes the number's place in the
        // record.
        const CUIString strKey = strNumber.IsEmpty() ? strName : strNumber;
        // On V4 point-to-point calls share the meeting history; type 1 keeps them apart from the
        // type 2 records of AddMeetingCallRecord.
        CMeetingHistoryLogic::Instance().AddCallRecord(MakeHistoryRecord(strKey, strName, 1, nCallMode));
        return;
    }
    CContactHistroyLogic::Instance().AddCallRecord(MakeHistoryRecord(strNumber, strName, 1, nCallMode));
}

void CConfLogic::AddMeetingCallRecord(const CUIString& strNumber, const CUIString& strName, int nCallMode)
{
    CMeetingHistoryLogic::Instance().AddCallRecord(MakeHistoryRecord(strNumber, strName, 2, nCallMode));
}

namespace {
int PlayRing(bool bIn)
{
    UiLog(bIn ? " [CConfLogic::PlayComingCallRing] \n" : " [CConfLogic::PlayCallOutRing] \n");
    IMtcConfig* pConfig = ConfLogicConfig();
    if (!pConfig)
        return 0;
    // A ring that is switched off counts as success and returns 1, while a missing config module
    // or sound file returns 0.
    if (!(bIn ? pConfig->GetCallInState() : pConfig->GetCallOutState()))
        return 1;
    const CUIString strPath = bIn ? pConfig->GetCallInPath() : pConfig->GetCallOutPath();
    // Checked beforehand because PlaySound would play the system default sound in place of a file
    // it cannot find.
    if (strPath.IsEmpty() || GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES)
        return 0;
    // Returns at once and repeats the sound until StopRing or another PlaySound call replaces it.
    return PlaySoundW(strPath, nullptr, SND_FILENAME | SND_LOOP | SND_ASYNC);
}
}

int CConfLogic::PlayComingCallRing() { return PlayRing(true); }
int CConfLogic::PlayCallOutRing() { return PlayRing(false); }
// A null sound name ends whatever this process is playing through PlaySound, so it stops either
// ring and does no harm when none is playing.
void CConfLogic::StopRing() { PlaySoundW(nullptr, nullptr, 0); }
