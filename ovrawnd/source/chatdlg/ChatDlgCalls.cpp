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
#include "conference/ConfLogic.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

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

bool CChatDlg::CanStartCall()
{
    IMtcConf* pConf = GetConfPtr();
    CUIString strTip;
    if (!pConf || !pConf->IsGKConnected())
        strTip = LangText(L"STRING_CONF_UNAVAILABLE_RETRY_LATER");
    else if (pConf->IsCalling())
        strTip = LangText(L"STRING_RETRAY_AFTER_CANCEL_CALLING");
    else if (pConf->IsWaitAnswer())
        strTip = LangText(L"STRING_RETRAY_AFTER_CANCEL_CALLED");
    else if (pConf->IsInConf() && !pConf->IsChairman())
        strTip = LangText(L"STRING_CANNOT_CALL_IN_CONF");
    else if (m_tPeerState.dwState == kStateInConf || m_tPeerState.dwState == kStateNoDisturb)
    {
        const wchar_t* pszKey = m_tPeerState.dwState == kStateInConf ? L"STRING_CANNOT_CALL_FOR_IN_CONF"
                                                                     : L"STRING_CANNOT_CALL_FOR_IN_UNCALLED";
        strTip.Format(LangText(pszKey), static_cast<const wchar_t*>(PeerShowName()));
    }
    if (strTip.IsEmpty())
        return true;
    m_hLastCallTip = ShowTipMsgBox(strTip, m_hHost);
    return false;
}

void CChatDlg::StartCall(int nCallType)
{
    if (!CanStartCall())
        return;
    if (m_bMultiChat)
    {
        // A group call creates a conference: the call-meeting area's.
        WriteChatLog(L"[CChatDlg::StartCall] 群组呼叫未提供");
        return;
    }
    if (IMtcConfig* pConfig = GetConfigPtr())
    {
        int nStrong = 0;
        pConfig->GetEnableStrongAuth(&nStrong);
        if (g_pConfLogic)
            g_pConfLogic->SetStrongAuth(nStrong != 0);
    }
    const std::string strE164 = FieldUtf8(m_tContact.tAccount.achE164, sizeof(m_tContact.tAccount.achE164));
    if (strE164.empty() || strE164.size() > 16 || strE164.find_first_not_of("0123456789#*") != std::string::npos)
    {
        m_hLastCallTip = ShowTipMsgBox(LangText(L"STRING_PEER_DATA_WRONG_FOR_INVALID_E164"), m_hHost);
        return;
    }
    if (!g_pConfLogic || !g_pConfLogic->MakeCall(CopyUtf8ToCStringT(strE164.c_str()), nCallType, 0, 1))
        return;
    ShowCallingTip(m_tContact);
    IMtcConf* pConf = GetConfPtr();
    if (!pConf || !pConf->IsInMConf())
        g_pConfLogic->PlayCallOutRing();
    if (m_pBtnVideoCall && m_pBtnVideoHangUp)
    {
        m_pBtnVideoCall->SetVisible(false);
        m_pBtnVideoHangUp->SetVisible(true);
    }
}

void CChatDlg::ShowCallingTip(const tagTImMemberInfo_Api& tContact)
{
    if (!m_pInfoTip)
        return;
    IMtcContact* pContact = GetContactPtr();
    const CUIString strName = pContact ? pContact->GetContactShowName(&tContact) : CUIString();
    m_pInfoTip->SetText(CUIString(L"<f 0>") + LangText(L"STRING_CALLING") + strName + L"<f>");
}

void CChatDlg::UpdateCallingTip(const tagTImMemberInfo_Api& tContact)
{
    if (!m_pInfoTip)
        return;
    // A group pane shows its member list there, not a call.
    if (!QueryChatConfState().bCalling || m_bMultiChat)
        m_pInfoTip->SetText(L"");
    else
        ShowCallingTip(tContact);
}

void CChatDlg::OnBtnVideoHangUp()
{
    if (m_bMultiChat)
    {
        if (m_pBtnVideoCall && m_pBtnVideoHangUp)
        {
            m_pBtnVideoHangUp->SetVisible(false);
            m_pBtnVideoCall->SetVisible(true);
        }
        if (m_pInfoTip)
            m_pInfoTip->SetText(L"");
        return;
    }
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (hMain)
        PostMessageW(hMain, WM_CHAT_HANGUP_REQUEST, reinterpret_cast<WPARAM>(m_hHost), 0);
}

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

bool CChatDlg::OnClickVideoCall(TNotifyUI&)
{
    StartCall(0);
    return true;
}

bool CChatDlg::OnClickVideoHangUp(TNotifyUI&)
{
    OnBtnVideoHangUp();
    return true;
}
