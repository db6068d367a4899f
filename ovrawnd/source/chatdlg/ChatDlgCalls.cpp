// Calls from a chat pane: the checks before a call, placing it with the call logic, the calling tip,
// and the hang-up that the main window carries out.
#include "chatdlg/ChatDlg.h"

#include "ButtonUI.h"
#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "LabelUI.h"
#include "VerAde.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatMsgFields.h"
#include "callmeeting/CallMeetingLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "organization/dialogs/AddSearchedContactDlg.h"
#include "ZqvMtConfRecords.h"

#include <memory>
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

// Places calls from a chat pane and ends them. The button clicks lead to StartCall, which asks
// CanStartCall and then either dials the one peer through g_pConfLogic or, in a group pane, lets
// StartGroupCall fill a conference record from m_vecMembers. A refusal by one of the checks ends
// in CallTip, while a placed call swaps the call button for the hang-up button. Hanging up a
// one-to-one call is a request posted to the main window, and the buttons come back in
// OnHangUpResult once its answer arrives.
extern CMainLogic* g_pMainLogic;

namespace {
// The peer's presence that refuses a call.
const uint32_t kStateNoDisturb = 4;
const uint32_t kStateInConf = 5;
}

CUIString CChatDlg::PeerShowName()
{
    IMtcContact* pContact = GetContactPtr();
    return pContact ? pContact->GetContactShowName(&m_tContact) : CUIString();
}

// The first condition that matches decides the text, so the order is also the priority of the
// reasons. An empty strTip means no refusal, so a new check has to fill it to have an effect. The
// chairman of a running conference passes here; StartGroupCall is stricter and turns the chairman
// away too.
bool CChatDlg::CanStartCall()
{
    const TChatConfState st = QueryChatConfState();
    CUIString strTip;
    if (!st.bGKConnected)
        strTip = LangText(L"STRING_CONF_UNAVAILABLE_RETRY_LATER");
    else if (st.bCalling)
        strTip = LangText(L"STRING_RETRAY_AFTER_CANCEL_CALLING");
    else if (st.bWaitAnswer)
        strTip = LangText(L"STRING_RETRAY_AFTER_CANCEL_CALLED");
    else if (st.bInConf && !st.bChairman)
        strTip = LangText(L"STRING_CANNOT_CALL_IN_CONF");
    else if (m_tPeerState.dwState == kStateInConf || m_tPeerState.dwState == kStateNoDisturb)
    {
        const wchar_t* pszKey = m_tPeerState.dwState == kStateInConf ? L"STRING_CANNOT_CALL_FOR_IN_CONF"
                                                                     : L"STRING_CANNOT_CALL_FOR_IN_UNCALLED";
        // The name is a temporary, but it lives until the end of this statement, so the pointer
        // passed to Format stays valid.
        strTip.Format(LangText(pszKey), static_cast<const wchar_t*>(PeerShowName()));
    }
    if (strTip.IsEmpty())
        return true;
    CallTip(strTip);
    return false;
}

void CChatDlg::CallTip(const CUIString& strText)
{
    m_strLastCallTipText = strText;
    m_hLastCallTip = ShowTipMsgBox(strText, m_hHost);
}

// Accepts 1 to 16 characters out of the digits, # and *. "8012#3" passes; "+8012" fails because of
// the plus sign, and so does a number with blanks.
bool CChatDlg::IsValidCallNumber(const std::string& strE164)
{
    return !strE164.empty() && strE164.size() <= 16 && strE164.find_first_not_of("0123456789#*") == std::string::npos;
}

// Changes nothing unless both buttons exist, so a pane with just one of them never hides its way
// to call.
void CChatDlg::SwapInHangUp()
{
    if (m_pBtnVideoCall && m_pBtnVideoHangUp)
    {
        m_pBtnVideoCall->SetVisible(false);
        m_pBtnVideoHangUp->SetVisible(true);
    }
}

// nCallType goes unchanged to MakeCall or NewCreateConf. The buttons are swapped last, after the
// call was accepted, so a refused or failed call leaves the pane as it was.
void CChatDlg::StartCall(int nCallType)
{
    if (!CanStartCall())
        return;
    if (m_bMultiChat)
    {
        // Only IDCANCEL stops the call; another result of the box goes on.
        if (AskBox(LangText(L"STRING_START_GROUP_CALL_TIP"), LangText(L"STRING_TIP"), m_hHost) == IDCANCEL)
            return;
        // The question ran a modal loop: the conference state may have moved meanwhile.
        if (!CanStartCall())
            return;
        if (StartGroupCall(nCallType))
            SwapInHangUp();
        return;
    }
    // The strong authentication setting is handed over before MakeCall, so a change in the
    // configuration counts from the next call on. Without the configuration module the call logic
    // keeps what it had.
    if (IMtcConfig* pConfig = ConfLogicConfig())
    {
        int nStrong = 0;
        pConfig->GetEnableStrongAuth(&nStrong);
        if (g_pConfLogic)
            g_pConfLogic->SetStrongAuth(nStrong != 0);
    }
    const std::string strE164 = FieldUtf8(m_tContact.tAccount.achE164, sizeof(m_tContact.tAccount.achE164));
    if (!IsValidCallNumber(strE164))
    {
        CallTip(LangText(L"STRING_PEER_DATA_WRONG_FOR_INVALID_E164"));
        return;
    }
    // A failed MakeCall ends here without a tip from this method.
    if (!g_pConfLogic || !g_pConfLogic->MakeCall(CopyUtf8ToCStringT(strE164.c_str()), nCallType, 0, 1))
        return;
    // Comes after MakeCall because the tip picks its icon from the conference state, which is
    // queried afresh inside.
    ShowCallingTip(m_tContact);
    if (!QueryChatConfState().bInMConf)
        g_pConfLogic->PlayCallOutRing();
    SwapInHangUp();
}

// Returns true only when NewCreateConf reports 0. A refusal shows its own tip here; the other
// failures return false silently.
bool CChatDlg::StartGroupCall(int nCallType)
{
    const TChatConfState st = QueryChatConfState();
    const wchar_t* pszRefusal = st.bCalling     ? L"STRING_RETRAY_AFTER_CANCEL_CALLING"
                                : st.bWaitAnswer ? L"STRING_RETRAY_AFTER_CANCEL_CALLED"
                                : st.bInConf     ? L"STRING_RETRAY_AFTER_QIUT_CONF"
                                                 : nullptr;
    if (pszRefusal)
    {
        CallTip(LangText(pszRefusal));
        return false;
    }
    // The record is far too large for the stack.
    std::unique_ptr<TCreateConfParam> pParam(new TCreateConfParam);
    // Plain new leaves the record uninitialised, so the member count and the entries depend on
    // this.
    memset(pParam.get(), 0, sizeof(TCreateConfParam));
    pParam->nLastWord = 1;
    IMtcContact* pContact = ConfLogicContact();
    for (const TChatRoomMember& tMember : m_vecMembers)
    {
        // Members beyond ZQVMT_CONF_MEMBERS are left out; the check also keeps the index below
        // inside atMember.
        if (!pContact || pParam->nMemberCount >= ZQVMT_CONF_MEMBERS)
            break;
        const std::string strJid = FieldUtf8(tMember.achJid, sizeof(tMember.achJid));
        std::unique_ptr<tagTImMemberInfo_Api> pInfo(new tagTImMemberInfo_Api);
        memset(pInfo.get(), 0, sizeof(tagTImMemberInfo_Api));
        if (strJid.empty() || !pContact->GetContactInfo(strJid.c_str(), pInfo.get()))
            continue;
        const std::string strE164 = FieldUtf8(pInfo->tAccount.achE164, sizeof(pInfo->tAccount.achE164));
        if (strE164.empty())
            continue;
        // The slot counts only when nMemberCount is raised at the end of the loop. A member
        // skipped before that leaves the same slot to the next one, so the list has no gaps.
        TConfMemberEntry& e = pParam->atMember[pParam->nMemberCount].tMember;
        if (pInfo->dwContactType == 1)
        {
            TContactState tState;
            // The result of GetContactState is not looked at, so the state needs a defined start
            // value before it.
            NewContactState(tState);
            pContact->GetContactState(strJid.c_str(), &tState, 1);
            if (tState.dwState == kStateInConf || tState.dwState == kStateNoDisturb)
                continue;
            PutUtf8Field(e.achNumber, FromUtf8(strE164));
            e.nAddrKind = 1;
        }
        else if (pInfo->dwContactType == 2)
        {
            // A phone contact's number is held in its jid field.
            PutUtf8Field(e.achNumber, FromUtf8(FieldUtf8(pInfo->achJid, sizeof(pInfo->achJid))));
            e.nAddrKind = 3;
        }
        else
            continue;
        ++pParam->nMemberCount;
    }
    // The size for that many, from the room entries when the platform gives them; the entry's id beside it.
    int nEntryId = 0;
    // Has to run after the loop, which settles the member count, and before nWord380 takes the id
    // it filled in.
    pParam->nScale = CCallMeetingLogic::Instance().PickRoomType(pParam->nMemberCount, nEntryId);
    pParam->nWord380 = nEntryId;
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return false;
    return pConf->NewCreateConf(pParam.get(), nCallType, 1) == 0;
}

void CChatDlg::ShowCallingTip(const tagTImMemberInfo_Api& tContact)
{
    if (!m_pInfoTip)
        return;
    IMtcContact* pContact = GetContactPtr();
    const CUIString strName = pContact ? pContact->GetContactShowName(&tContact) : CUIString();
    const wchar_t* pszIcon = QueryChatConfState().bAudioCall ? L"IDB_CHATDLG_AUDIO_CALL_ICON" : L"IDB_CHATDLG_VIDEO_CALL_ICON";
    CUIString strTip;
    // A name is text, never markup.
    strTip.Format(L"<i res='%s' restype='png'><x 7><f 0>%s%s<f>", pszIcon,
                  static_cast<const wchar_t*>(LangText(L"STRING_CALLING")),
                  static_cast<const wchar_t*>(CAddSearchedContactDlg::EscapeMarkup(strName)));
    SetInfoTip(strTip);
}

// Markup is switched on for whatever is passed, so callers must escape names and other foreign
// text first, as ShowCallingTip does. An empty string clears the tip.
void CChatDlg::SetInfoTip(const CUIString& strMarkup)
{
    if (!m_pInfoTip)
        return;
    m_pInfoTip->SetShowHtml(true);
    m_pInfoTip->SetText(strMarkup);
}

void CChatDlg::UpdateCallingTip(const tagTImMemberInfo_Api& tContact)
{
    if (!m_pInfoTip)
        return;
    // A group pane shows its member list there, not a call.
    if (!QueryChatConfState().bCalling || m_bMultiChat)
        SetInfoTip(L"");
    else
        ShowCallingTip(tContact);
}

// A group pane just resets its own buttons and tip. Otherwise the request is posted, so this
// returns before anything is hung up, and m_hHost travels in wParam to tell which pane asked.
void CChatDlg::OnBtnVideoHangUp()
{
    if (m_bMultiChat)
    {
        if (m_pBtnVideoCall && m_pBtnVideoHangUp)
        {
            m_pBtnVideoHangUp->SetVisible(false);
            m_pBtnVideoCall->SetVisible(true);
        }
        SetInfoTip(L"");
        return;
    }
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (hMain)
        PostMessageW(hMain, WM_CHAT_HANGUP_REQUEST, reinterpret_cast<WPARAM>(m_hHost), 0);
}

// A zero wParam leaves the hang-up button in place. The message counts as handled either way.
LRESULT CChatDlg::OnHangUpResult(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam && m_pBtnVideoCall && m_pBtnVideoHangUp)
    {
        m_pBtnVideoCall->SetEnabled(true);
        m_pBtnVideoCall->SetVisible(true);
        m_pBtnVideoHangUp->SetVisible(false);
    }
    return 1;
}

// The video button stands for call type 0 and the audio button for 1.
bool CChatDlg::OnClickVideoCall(TNotifyUI&)
{
    StartCall(0);
    return true;
}

bool CChatDlg::OnClickAudioCall(TNotifyUI&)
{
    StartCall(1);
    return true;
}

bool CChatDlg::OnClickVideoHangUp(TNotifyUI&)
{
    OnBtnVideoHangUp();
    return true;
}
