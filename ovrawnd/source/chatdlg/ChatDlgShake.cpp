// The window shake sent from a one-to-one pane and the typing notices the
// peer gets while the user writes.
#include "chatdlg/ChatDlg.h"

#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "LabelUI.h"
#include "chat/ChatDlgWnd.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfModules.h"
#include "mainframe/MtcSeam.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const int kShakeTipIcon = 2;
// CheckTypingPause compares with a strict greater-than: after a last change at tick 10000 the
// notice still stands at 16000 and ends at the first check from 16001 on.
const DWORD kTypingPauseMs = 6000;

// The shake request and the typing notice share one layout.
TImCharState PaneCharRecord(const CUIString& strJid, int nValue)
{
    TImCharState t;
    memset(&t, 0, sizeof(t));
    PutUtf8Field(t.achPeerJid, static_cast<const wchar_t*>(strJid));
    t.nValue1 = 1;
    t.nValue2 = nValue;
    return t;
}

// Returns the text key of the first check that fails, or null when the shake may go out. The order
// decides which tip the user reads: a lost connection hides the peer's problems, and the own
// sending pause comes last.
const wchar_t* ShakeRefusal(const TContactState& tPeer, const CUIString& strJid, bool bAllowed)
{
    if (!GetMtcSeam().IsImConnected())
        return L"STRING_CANNOT_SEND_WNDSHAKE_FOR_SERVER_UNAVAILABLE";
    // States 0, 1 and 4 refuse here; the terminal check further down refuses only 0 and 1.
    if (tPeer.dwState <= 1 || tPeer.dwState == 4)
        return L"STRING_PEER_CANNOT_RECV_WNDSHAKE";
    // The trimming works on a copy, and a jid made of blanks alone counts as empty.
    CUIString strTrimmed = strJid;
    strTrimmed.TrimLeft();
    strTrimmed.TrimRight();
    if (strTrimmed.IsEmpty())
        return L"STRING_CANNOT_SEND_WNDSHAKE_FOR_PEER_JID_NULL";
    if (tPeer.atTerminal[0].dwState <= 1)
        return L"STRING_CANNOT_SEND_WNDSHAKE_FOR_PEER_MTTYPE";
    if (!bAllowed)
        return L"STRING_CANNOT_SEND_WNDSHAKE_FOR_FREQUENTLY_SEND";
    return nullptr;
}
}  // namespace

void CChatDlg::OnBtnShake()
{
    if (const wchar_t* pszKey = ShakeRefusal(m_tPeerState, m_strPeerJid, m_bShakeAllowed))
    {
        AppendTipText(LangText(pszKey), kShakeTipIcon);
        return;
    }
    AppendTipText(LangText(L"STRING_SEND_WNDSHAKE_TIP"), kShakeTipIcon);
    if (IMtcChat* pChat = ConfLogicChat())
    {
        const TImCharState tShake = PaneCharRecord(m_strPeerJid, 0);
        pChat->SendShakeWindowCmd(&tShake);
    }
    // While this flag is false, ShakeRefusal answers the next click with the frequent-send tip.
    m_bShakeAllowed = false;
    SetTimerFlagged(CHAT_TIMER_SHAKE_PAUSE, 3000);
    // The cast gives null for a missing host or one of another window class; the pane then skips
    // the local shake.
    if (CChatDlgWnd* pWnd = dynamic_cast<CChatDlgWnd*>(m_pHostWindow))
        pWnd->StartShake();
}

bool CChatDlg::OnClickShake(TNotifyUI&)
{
    OnBtnShake();
    return true;
}

void CChatDlg::SendCharState(int nState)
{
    if (IMtcChat* pChat = ConfLogicChat())
    {
        const TImCharState tState = PaneCharRecord(m_strPeerJid, nState);
        pChat->SendCharStateNotify(&tState);
    }
}

void CChatDlg::NoteTyping(const std::wstring& strContent)
{
    // These returns come before the text is remembered, so a change made by the program is no
    // typing and m_strTypingText keeps its older value.
    if (m_bMultiChat || m_bApplyingFont || m_bClearingAfterSend)
        return;
    const bool bChanged = strContent != m_strTypingText;
    m_strTypingText = strContent;
    if (!bChanged)
        return;
    // Each change renews the tick, even with a notice already out, so the pause counts from the
    // last change and not the first.
    m_dwLastKeyTick = Ticks();
    if (m_bCharStateSent)
        return;
    // During a call or while one waits for an answer the flag stays false, so the next change
    // tries again.
    const TChatConfState st = QueryChatConfState();
    if (st.bCalling || st.bWaitAnswer)
        return;
    // Marks the typing period as running even if the setting forbids the notice;
    // m_bTypingNoticeSent tells separately whether the peer was told.
    m_bCharStateSent = true;
    IMtcConfig* pConfig = ConfLogicConfig();
    if (pConfig && pConfig->GetInputStatusNotify())
    {
        SendCharState(1);
        m_bTypingNoticeSent = true;
    }
    SetTimerFlagged(CHAT_TIMER_CHAR_STATE, 1000);
}

void CChatDlg::CheckTypingPause()
{
    if (m_bCharStateSent && Ticks() - m_dwLastKeyTick > kTypingPauseMs)
        StopCharState();
}

void CChatDlg::StopCharState()
{
    if (!m_bCharStateSent)
        return;
    m_bCharStateSent = false;
    KillPaneTimer(CHAT_TIMER_CHAR_STATE);
    // Nothing was announced while the setting was off, so nothing is withdrawn.
    if (m_bTypingNoticeSent && !m_bMultiChat)
        SendCharState(2);
    m_bTypingNoticeSent = false;
}

void CChatDlg::OnCharStateNtf(int nState)
{
    if (m_bMultiChat)
        return;
    // State 1 shows the icon and text; another value, such as the 2 that StopCharState sends,
    // clears the tip.
    SetInfoTip(nState == 1 ? CUIString(L"<i res='IDB_CHATDLG_INPUT_ICON' restype='png'><x 7><f 0>") +
                                 LangText(L"STRING_PEER_INPUTTING_TIP") + L"<f>"
                           : CUIString());
}
