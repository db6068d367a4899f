// The dispatching side of a chat pane: its controls' events, keys, the
// message map, the private window messages, its timers and the new-message
// tip bar.
#include "chatdlg/ChatDlg.h"

#include "chat/RecentFaceDlg.h"
#include "chat/RichEditUINotify.h"

#include "chatgroup/ChatReferDlg.h"

#include <shellapi.h>
#include <string.h>

#include <set>

#include "ContainerUI.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "Ilinkole.h"
#include "LabelUI.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "SplitterUI.h"
#include "VerAde.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatConfState.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/ChatTextParser.h"
#include "controls/PictureUI.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "setting/IniSettings.h"
#include "popup/TipMsgBox.h"

// Routes what happens in a chat pane to the methods that act on it. Notify first matches control
// events by the sender's pointer; what it does not settle goes to CNotifyUIImpl and the message
// map, and MessageHandler does the same for keys and window messages. Handlers share m_pCurEdit,
// the edit that copy, cut and paste work on, so it has to be set before any of these runs. Longer
// work is posted to the host window or left to a timer that ends in OnTimer. The tip bar shows the
// last entry of m_vecNewMsgTips, used as a stack.
extern CMainLogic* g_pMainLogic;

using namespace LumoraCore;

namespace {

// Pointers handed out for 0x1489 and 0x148A: only these are ever read back.
std::set<const wchar_t*>& ChatPostedTexts()
{
    // The set orders and finds entries by address, not by content: two equal texts registered
    // separately are two entries, and a lookup never reads through the pointer it is given.
    static std::set<const wchar_t*> s;
    return s;
}

// Compared with wstring::size() when pasting, so it counts UTF-16 units and a surrogate pair uses
// up two of them.
const long kChatInputMaxChars = 4096;
const COLORREF kGreyColour = 0x808080;

}  // namespace

// Reached from Notify and MessageHandler through the base class, so an event they answer with true
// or bHandled never gets here. Entries pair an event type with a control name; several buttons
// share OnClickGroupButton and OnToolButtonHover, which therefore have to look at the sender to
// tell them apart.
LUMORA_BEGIN_MESSAGE_MAP(CChatDlg, LumoraCore::CNotifyUIImpl)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnSend", OnClickSend)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnRecord", OnClickRecord)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnVideoCall", OnClickVideoCall)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnAudioCall", OnClickAudioCall)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnVideoHangUp", OnClickVideoHangUp)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnSendFile", OnClickSendFile)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnShake", OnClickShake)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnMenu", OnClickMenu)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnInviteContactIntoGroup", OnClickGroupButton)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnAddContact", OnClickGroupButton)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnQuitGroup", OnClickGroupButton)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnDestroyGroup", OnClickGroupButton)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnSendSet", OnClickSendSet)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnShowInfo", OnClickShowInfo)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnHideInfo", OnClickHideInfo)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnSendPic", OnClickSendPic)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnCutScreen", OnClickCutScreen)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"ChatMsgTip", OnClickChatMsgTip)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"Btnclose", OnClickTipClose)
LUMORA_ON_NOTIFY(CChatDlg, L"click", L"BtnFontSetDlgClose", OnClickFontSetDlgClose)
LUMORA_ON_NOTIFY(CChatDlg, L"mouseleave", L"BtnFace", OnToolButtonHover)
LUMORA_ON_NOTIFY(CChatDlg, L"mousemove", L"BtnFontSet", OnToolButtonHover)
LUMORA_ON_NOTIFY(CChatDlg, L"mousemove", L"BtnSendPic", OnToolButtonHover)
LUMORA_ON_NOTIFY(CChatDlg, L"timer", L"chatdlg", OnTimerEvent)
LUMORA_ON_NOTIFY(CChatDlg, L"showwindow", L"chatdlg", OnShowWindow)
LUMORA_ON_NOTIFY(CChatDlg, L"mousemove", L"DlgSplitter", OnSplitterMove)
LUMORA_ON_MESSAGE(CChatDlg, WM_DROPFILES, OnDropFiles)
LUMORA_ON_MESSAGE(CChatDlg, WM_CHAT_BROKEN_FILE_LINK, OnFileLinkError)
LUMORA_ON_MESSAGE(CChatDlg, WM_CHAT_VIEW_PIC, OnViewPicture)
LUMORA_ON_MESSAGE(CChatDlg, WM_CHAT_FILE_LIST_EMPTY, OnFileListEmpty)
LUMORA_ON_MESSAGE(CChatDlg, WM_CHAT_HANGUP_RESULT, OnHangUpResult)
LUMORA_ON_MESSAGE(CChatDlg, WM_CHAT_REFER_PICKED, OnReferSelected)
LUMORA_ON_MESSAGE(CChatDlg, WM_CHAT_FILE_TRANSFER_TIP, OnFileTransferTip)
LUMORA_ON_MESSAGE(CChatDlg, WM_CHAT_SNAPGRAB_SETTINGS, OnSnapgrabSettings)
LUMORA_ON_MESSAGE(CChatDlg, WM_CHAT_TRANSFER_SETTINGS, OnFileTransferCfg)
LUMORA_ON_MESSAGE(CChatDlg, WM_CHAT_OPEN_FACE, OnShowFaceDlg)
LUMORA_END_MESSAGE_MAP()

const wchar_t* CChatDlg::RegisterPostedText(const CUIString& strText)
{
    // Kept for the life of the process: a posted pointer may arrive late.
    std::wstring* p = new std::wstring(static_cast<const wchar_t*>(strText));
    // Each string is its own heap object that is never changed or freed, so c_str() stays the same
    // address. Receivers compare that address, so the poster must send the returned pointer and
    // not that of another copy of the text.
    ChatPostedTexts().insert(p->c_str());
    return p->c_str();
}

// Returns true when the event is used up. A branch that matches the sender but not the event type
// falls out of the chain to the base class at the end, which is how a "mouseleave" from the face
// button still reaches the map.
bool CChatDlg::Notify(TNotifyUI& msg)
{
    // Several panes share a host: only the shown one reacts.
    if (!IsRootVisible() && msg.sType != L"showwindow" && msg.sType != L"timer")
        return false;
    // The paint manager hands its notifiers a copy of the sender: the pane's
    // own controls are told apart by the original.
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    if (pSender && pSender == m_pBtnFace)
    {
        // The message is posted, so OnShowFaceDlg runs only after this notification has returned
        // to the paint manager.
        if (msg.sType == L"buttondown")
        {
            ::PostMessageW(m_hHost, WM_CHAT_OPEN_FACE, 0, 0);
            return true;
        }
        // Existing() may give null, and with no recent faces there is nothing to offer; in both
        // cases the event goes on to the map instead of starting the timer.
        CRecentFaceDlg* pRecent = CRecentFaceDlg::Existing();
        if (msg.sType == L"mouseenter" && pRecent && pRecent->GetFaceNum() > 0)
        {
            // The pop-up opens from the CHAT_TIMER_RECENT_FACE case in OnTimer, 200 ms after the
            // pointer enters, and that case stops the timer, so one entry gives one tick.
            SetTimerFlagged(CHAT_TIMER_RECENT_FACE, 200);
            return true;
        }
    }
    else if (pSender && pSender == m_pDisplay)
    {
        if (msg.sType == L"filelinkerr")
        {
            ::PostMessageW(m_hHost, WM_CHAT_BROKEN_FILE_LINK, msg.wParam, 0);
            return true;
        }
        if (msg.sType == L"nolongertip")
        {
            OnNoLongerTip();
            return true;
        }
        if (msg.sType == L"mousemove")
        {
            // Moving the mouse is enough to retarget m_pCurEdit, so the picture toolbar works on
            // the edit under the pointer even while the other one has the focus.
            m_pCurEdit = m_pDisplay;
            ShowPicToolbarUnlessOnIt();
            return true;
        }
        if (msg.sType == L"buttonup")
        {
            OpenLinkedChat();
            return true;
        }
        if (msg.sType == L"dbclick")
        {
            m_pCurEdit = m_pDisplay;
            ::PostMessageW(m_hHost, WM_CHAT_VIEW_PIC, 0, 0);
            return true;
        }
        if (msg.sType == L"rbuttonup")
        {
            // Set before the menu is shown, together with m_pCurEdit, so that both already hold
            // when the menu's commands come in.
            m_bMenuPending = true;
            m_pCurEdit = m_pDisplay;
            ShowDisplayMenu();
            return true;
        }
    }
    else if (pSender && pSender == m_pInput)
    {
        if (msg.sType == L"setfocus")
        {
            SetEditFocus(true);
            return true;
        }
        if (msg.sType == L"mousemove")
        {
            m_pCurEdit = m_pInput;
            ShowPicToolbarUnlessOnIt();
            return true;
        }
        if (msg.sType == L"dbclick")
        {
            m_pCurEdit = m_pInput;
            ::PostMessageW(m_hHost, WM_CHAT_VIEW_PIC, 0, 0);
            return true;
        }
        if (msg.sType == L"rbuttonup")
        {
            m_bMenuPending = true;
            m_pCurEdit = m_pInput;
            ShowInputMenu();
            return true;
        }
        if (msg.sType == L"textchanged")
        {
            OnInputTextChanged();
            return true;
        }
        if (msg.sType == L"return")
        {
            // The flag behind wParam starts non-zero; clearing it consumes the key.
            if (!OnReturnKey(GetKeyState(VK_CONTROL) < 0))
                return CNotifyUIImpl::Notify(msg);
            // wParam carries the address of an int owned by the sender, valid only during this
            // call; it may be null. When OnReturnKey declines, the flag is left alone and the edit
            // goes on to treat the key as its own.
            if (int* pFlag = reinterpret_cast<int*>(msg.wParam))
                *pFlag = 0;
            return true;
        }
    }
    else if (pSender && pSender == m_pBtnCutScreen && msg.sType == L"childbtndown")
    {
        ShowCutScreenMenu();
        return true;
    }
    else if (pSender && msg.sType == L"childbtndown" && (pSender == m_pBtnSendFile || pSender == m_pBtnVideoCall))
    {
        if (pSender == m_pBtnSendFile)
            ShowSendFileMenu();
        else
            ShowAudioMenu();
        return true;
    }
    else if (msg.sType == L"itemclick" && pSender)
    {
        // Menu items are recognised by their control name. A name OnMenuCommand does not know
        // falls through to the map.
        if (OnMenuCommand(CUIString(pSender->GetName().GetData())))
            return true;
    }
    return CNotifyUIImpl::Notify(msg);
}

// Shared by the edit's "return" event and by WM_KEYDOWN in MessageHandler. True means the key is
// used up; false leaves it to the edit.
bool CChatDlg::OnReturnKey(bool bCtrl)
{
    if (IsReferListShown())
    {
        // Enter picks the highlighted member instead of sending.
        ReferDlg()->PickCurrentItem();
        return true;
    }
    // Sends when exactly one of the two holds. With m_bSendByEnter set, Enter alone sends and
    // Ctrl+Enter is declined; with it clear, Ctrl+Enter sends and Enter alone is declined.
    if ((m_bSendByEnter && !bCtrl) || (!m_bSendByEnter && bCtrl))
    {
        OnBtnSend();
        return true;
    }
    return false;
}

LRESULT CChatDlg::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // The two messages let through while hidden concern a chat that need not be the shown one;
    // their handlers compare the chat id themselves. For the rest bHandled stays untouched, so
    // another pane on the same host can take them.
    if (!IsRootVisible() && uMsg != WM_CHAT_FILE_LIST_EMPTY && uMsg != WM_CHAT_FILE_TRANSFER_TIP)
        return 0;
    if (uMsg == WM_KEYDOWN)
    {
        const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
        const bool bInputFocused = m_pInput && m_pInput->IsFocused();
        if (wParam == 'C')
        {
            // Copying works from either edit, so this key is looked at before the focus tests
            // below. The display is the source only when it has the focus; in any other case the
            // input is.
            m_pCurEdit = (m_pDisplay && m_pDisplay->IsFocused()) ? m_pDisplay : m_pInput;
            if (bCtrl)
            {
                Copy();
                bHandled = true;
                return 0;
            }
        }
        // Has to come before the Return and Ctrl handling. Left and Right are swallowed without
        // moving anything, because a moving caret would leave the place the member list was opened
        // for.
        if (bInputFocused && IsReferListShown() &&
            (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT))
        {
            // The picker's selection moves; the caret stays.
            if (wParam == VK_UP || wParam == VK_DOWN)
                ReferDlg()->MoveSelection(wParam == VK_UP);
            bHandled = true;
            return 0;
        }
        if (bInputFocused && wParam == VK_RETURN && OnReturnKey(bCtrl))
        {
            bHandled = true;
            return 0;
        }
        if (bInputFocused && bCtrl)
        {
            // Cut and PasteToInput do nothing unless m_pCurEdit is the input, and an earlier mouse
            // move may have left it on the display.
            m_pCurEdit = m_pInput;
            switch (wParam)
            {
            case 'V':
                PasteToInput();
                bHandled = true;
                return 0;
            case 'X':
                Cut();
                bHandled = true;
                return 0;
            case 'Z':
                UndoInput();
                bHandled = true;
                return 0;
            case 'Y':
                RedoInput();
                bHandled = true;
                return 0;
            default:
                break;
            }
        }
        else if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0)
        {
            m_pCurEdit = m_pInput;
            PasteToInput();
            bHandled = true;
            return 0;
        }
    }
    return CNotifyUIImpl::MessageHandler(uMsg, wParam, lParam, bHandled);
}

// Returning false for another pane's tick leaves it unclaimed, so the pane whose root sent it can
// still answer. Timer ids are the same in every pane, so without the root test one pane would act
// on another's timers.
bool CChatDlg::OnTimerEvent(TNotifyUI& msg)
{
    // Every pane's root is named "chatdlg": only this pane's own ticks count.
    if ((msg.pOrigSender ? msg.pOrigSender : msg.pSender) != m_pRoot)
        return false;
    OnTimer(static_cast<UINT>(msg.wParam));
    return true;
}

// Claims the event for this pane's own root and does nothing more with it.
bool CChatDlg::OnShowWindow(TNotifyUI& msg) { return (msg.pOrigSender ? msg.pOrigSender : msg.pSender) == m_pRoot; }

// The one-shot timers are stopped in their own case. Typing state, received pictures, member
// loading and the picture toolbar are not stopped here and keep ticking until something else ends
// them.
void CChatDlg::OnTimer(UINT nId)
{
    switch (nId)
    {
    case CHAT_TIMER_CHAR_STATE:
        // The peer is told typing stopped after six quiet seconds.
        CheckTypingPause();
        break;
    case CHAT_TIMER_SHAKE_PAUSE:
        // The button is released again only by this tick, so the timer's period is the shortest
        // gap between two shakes.
        m_bShakeAllowed = true;
        KillPaneTimer(nId);
        break;
    case CHAT_TIMER_MERGE:
        // Ends the span in which messages are merged: the next one gets a header of its own.
        m_bNewHeader = true;
        KillPaneTimer(nId);
        break;
    case CHAT_TIMER_NEW_MSG_TIP:
        // Only an ordinary tip expires. One with bReferMe stays until it is clicked or the bar is
        // closed; UpdateChatMsgTip then shows whatever is now last, or hides the bar.
        if (!m_vecNewMsgTips.empty() && !m_vecNewMsgTips.back().bReferMe)
            m_vecNewMsgTips.pop_back();
        UpdateChatMsgTip();
        KillPaneTimer(nId);
        m_bNewMsgTipTimer = false;
        break;
    case CHAT_TIMER_RECV_PIC:
        CheckPendingRecvPics();
        break;
    case CHAT_TIMER_GROUP_TIPS:
        // Timer and flag are cleared before the tips are shown, so ShowGroupEventTips already
        // finds the timer marked as stopped.
        KillPaneTimer(nId);
        m_bGroupTipTimer = false;
        ShowGroupEventTips();
        break;
    case CHAT_TIMER_LOAD_MEMBERS:
        LoadPendingMembers();
        break;
    case CHAT_TIMER_RECENT_FACE:
        KillPaneTimer(nId);
        ShowRecentFaceDlg();
        break;
    case CHAT_TIMER_PIC_TOOLBAR:
        OnPicToolbarTick();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- new-message tip bar

void CChatDlg::ShowChatMsgTipItem(const TChatMsgTipItem& tItem)
{
    // The cast gives null both when the control is missing and when it is of another type, and the
    // picture is then left out.
    if (CPictureUI* pHead = dynamic_cast<CPictureUI*>(Find(L"headicon")))
        pHead->SetPicName(tItem.strJid);
    if (m_pMsgContent)
    {
        // Peer names and texts are shown as they are, never as markup.
        m_pMsgContent->SetShowHtml(false);
        const CUIString strLine = tItem.strName + L": " + tItem.strText;
        m_pMsgContent->SetText(strLine);
        m_pMsgContent->SetToolTip(strLine);
    }
}

void CChatDlg::UpdateChatMsgTip()
{
    if (!m_pChatMsgTip)
        return;
    if (m_vecNewMsgTips.empty())
    {
        m_pChatMsgTip->SetVisible(false);
        return;
    }
    const TChatMsgTipItem& tNewest = m_vecNewMsgTips.back();
    ShowChatMsgTipItem(tNewest);
    // The close button belongs to bReferMe tips, which no timer removes; ordinary ones go away by
    // themselves.
    if (CControlUI* pClose = Find(L"Btnclose"))
        pClose->SetVisible(tNewest.bReferMe);
    m_pChatMsgTip->SetVisible(true);
}

// A click always moves the focus to the display, but only a bReferMe tip has a position to jump to
// and is taken off the stack by it. With three such tips, three clicks visit them from the newest
// to the oldest, and the last click hides the bar.
void CChatDlg::OnChatMsgTipClick()
{
    if (m_pDisplay)
        m_pDisplay->SetFocus();
    if (m_vecNewMsgTips.empty() || !m_vecNewMsgTips.back().bReferMe)
        return;
    if (m_pDisplay)
    {
        const long nPos = m_vecNewMsgTips.back().nPos;
        // An empty selection at nPos puts the caret there without marking text; ScrollCaret then
        // brings that place into view.
        m_pDisplay->SetSel(nPos, nPos);
        m_pDisplay->ScrollCaret();
    }
    m_vecNewMsgTips.pop_back();
    if (m_vecNewMsgTips.empty())
    {
        if (m_pChatMsgTip)
            m_pChatMsgTip->SetVisible(false);
    }
    else
        ShowChatMsgTipItem(m_vecNewMsgTips.back());
}

void CChatDlg::OnChatMsgTipClose()
{
    // Drops all waiting tips, those with bReferMe included, not just the one on show.
    m_vecNewMsgTips.clear();
    if (m_pChatMsgTip)
        m_pChatMsgTip->SetVisible(false);
}

bool CChatDlg::OnClickChatMsgTip(TNotifyUI&)
{
    OnChatMsgTipClick();
    return true;
}

bool CChatDlg::OnClickTipClose(TNotifyUI&)
{
    OnChatMsgTipClose();
    return true;
}

// ---------------------------------------------------------------- controls

bool CChatDlg::OnClickSend(TNotifyUI&)
{
    OnBtnSend();
    return true;
}

bool CChatDlg::OnClickSendSet(TNotifyUI&)
{
    OnBtnSendSet();
    return true;
}

bool CChatDlg::OnClickShowInfo(TNotifyUI&)
{
    ShowTransferPanel();
    return true;
}

bool CChatDlg::OnClickHideInfo(TNotifyUI&)
{
    HideTransferPanel();
    return true;
}

bool CChatDlg::OnClickFontSetDlgClose(TNotifyUI&)
{
    m_fontSet.SetVisible(false);
    return true;
}

bool CChatDlg::OnSplitterMove(TNotifyUI&)
{
    CControlUI* pSplitter = Find(L"DlgSplitter");
    CControlUI* pBottom = Find(L"BottomHalf");
    if (!pSplitter || !pBottom || !m_pManager)
        return true;
    // Measured from the splitter's lower edge to the lower edge of the bottom half, so dragging
    // the splitter up makes the half taller.
    const int nHeight = pBottom->GetPos().bottom - pSplitter->GetPos().bottom;
    RECT rc = {};
    ::GetClientRect(m_pManager->GetPaintWindow(), &rc);
    const int nClient = rc.bottom - rc.top;
    // The share is kept in whole percent, rounded down: 155 pixels of a 600-pixel client area give
    // 25. A client height of zero, as in a minimised window, keeps the old value and avoids
    // dividing by zero.
    if (nClient > 0)
        m_nSplitterPercent = nHeight * 100 / nClient;
    pBottom->SetFixedHeight(nHeight);
    if (CControlUI* pParent = pBottom->GetParent())
        pParent->NeedUpdate();
    return true;
}

void CChatDlg::OpenLinkedChat()
{
    Picembed::Ilinkole* pLink = m_pDisplay ? m_pDisplay->GetLinkOle() : nullptr;
    if (!pLink)
        return;
    BSTR bstrId = nullptr;
    // The BSTR is the caller's to free. It is taken into strJid first, because the text is needed
    // after SysFreeString.
    if (SUCCEEDED(pLink->GetId(&bstrId)) && bstrId)
    {
        const CUIString strJid = bstrId;
        SysFreeString(bstrId);
        if (!strJid.IsEmpty())
            CChatDialogContainer::Instance().CreateChat(strJid);
    }
}

// Records where the "no longer" link stands in the display, searching from nFrom to the end, so
// that OnNoLongerTip can find it later. Pass the position where the new text begins; an earlier
// one would find an older link again.
void CChatDlg::NoteAutoReplyLink(long nFrom)
{
    if (!m_pDisplay)
        return;
    const CUIString strLink = LangText(L"STRING_NO_LONGER_TIP");
    FINDTEXTEXW ft = {};
    ft.chrg.cpMin = nFrom;
    // With -1 as the end, the search runs to the end of the text.
    ft.chrg.cpMax = -1;
    ft.lpstrText = strLink;
    // Starts at -1, the control's own answer for "not found", so a message that fails without
    // setting the result records no range either.
    LRESULT lFound = -1;
    m_pDisplay->TxSendMessage(EM_FINDTEXTEXW, FR_DOWN, reinterpret_cast<LPARAM>(&ft), &lFound);
    if (lFound >= 0)
        m_vecAutoReplyLinks.push_back({ft.chrgText.cpMin, ft.chrgText.cpMax});
}

// Turns the tip off in the settings and then in the text already shown. The stored choice is
// written even when there is no display.
void CChatDlg::OnNoLongerTip()
{
    m_bAutoReplyTipWanted = false;
    if (IMtcConfig* pConfig = GetConfigPtr())
        pConfig->SetShieldAutoSendMsgTip(1);
    if (!m_pDisplay)
        return;
    // Each SetSel below may scroll the view, so the position is saved here and put back after the
    // loop.
    const SIZE szScroll = m_pDisplay->GetScrollPos();
    const CUIString strText = LangText(L"STRING_NO_LONGER_TIP");
    for (const TChatDisplayRange& r : m_vecAutoReplyLinks)
    {
        if (r.nStart <= 0)
            continue;
        // The link becomes grey text of the same words: it can no longer be clicked.
        m_pDisplay->SetSel(r.nStart, r.nEnd);
        // Removing and reinserting the same words keeps the length, so the ranges recorded further
        // down still fit. A different string here would shift them all.
        m_pDisplay->ReplaceSel(L"", false);
        m_pDisplay->SetSel(r.nStart, r.nStart);
        m_pDisplay->SetSelectionFont(m_lfHeader, kGreyColour);
        m_pDisplay->ReplaceSel(strText, false);
        m_pDisplay->SetSel(r.nStart, r.nStart + strText.GetLength());
        CHARFORMAT2W cf = {};
        cf.cbSize = sizeof(cf);
        // The mask names the link and underline attributes while dwEffects stays zero, which
        // switches both off; the colour comes from crTextColor.
        cf.dwMask = CFM_LINK | CFM_UNDERLINE | CFM_COLOR;
        cf.crTextColor = kGreyColour;
        m_pDisplay->SetSelectionCharFormat(cf);
    }
    m_pDisplay->SetScrollPos(szScroll);
}

// ---------------------------------------------------------------- clipboard

void CChatDlg::Copy()
{
    // With both m_pCurEdit and m_pDisplay null the comparison picks the display's notifier, which
    // is why m_pCurEdit is tested again before use.
    CRichEditUINotify* p = m_pCurEdit == m_pDisplay ? m_pDisplayNotify : m_pInputNotify;
    if (p && m_pCurEdit)
        p->Copy();
    else if (m_pCurEdit)
        m_pCurEdit->Copy();
}

void CChatDlg::Cut()
{
    // The display is read-only: only the input gives text up.
    if (!m_pCurEdit || m_pCurEdit != m_pInput)
        return;
    if (!m_pInputNotify)
    {
        m_pInput->Cut();
        return;
    }
    // The copy has to come first: ReplaceSel removes the selection it reads.
    m_pInputNotify->CopySelection();
    m_pInput->ReplaceSel(L"", true);
}

bool CChatDlg::PasteClipboardText(UINT uFormat)
{
    if (!::OpenClipboard(m_hHost))
        return true;
    HANDLE hData = ::GetClipboardData(uFormat);
    const void* pLocked = hData ? ::GlobalLock(hData) : nullptr;
    if (!pLocked)
    {
        ShowTipMsgBox(LangText(L"STRING_REACH_MAX_INPUT_COUNT"), m_hHost);
        ::CloseClipboard();
        return true;
    }
    // Read within the block the clipboard holds, terminated or not.
    const SIZE_T cb = ::GlobalSize(hData);
    std::wstring strText;
    if (uFormat == CF_UNICODETEXT)
    {
        const wchar_t* p = static_cast<const wchar_t*>(pLocked);
        const size_t nMax = cb / sizeof(wchar_t);
        size_t n = 0;
        while (n < nMax && p[n])
            ++n;
        strText.assign(p, n);
    }
    else
    {
        const char* p = static_cast<const char*>(pLocked);
        size_t n = 0;
        while (n < cb && p[n])
            ++n;
        // The first call only measures. The length is passed explicitly, so no terminator is
        // counted, and n of zero skips the call, which would fail on a zero length.
        const int nWide = n ? MultiByteToWideChar(CP_ACP, 0, p, static_cast<int>(n), nullptr, 0) : 0;
        strText.resize(static_cast<size_t>(nWide));
        if (nWide)
            MultiByteToWideChar(CP_ACP, 0, p, static_cast<int>(n), &strText[0], nWide);
    }
    ::GlobalUnlock(hData);
    ::CloseClipboard();
    // The text is a copy by now and the clipboard is closed, so other programs are not locked out
    // during the insertion or while a tip is shown.
    InsertPastedText(strText);
    return true;
}

void CChatDlg::InsertPastedText(std::wstring strText)
{
    if (!m_pInput)
        return;
    const long nHave = m_pInput->GetTextLength();
    // With 4090 characters present the room is 6, and a paste of 10 is cut to 6, or to 5 if the
    // sixth is the first half of a surrogate pair. The room turns negative when the input is
    // already over the limit, and then nothing is inserted.
    const long nRoom = kChatInputMaxChars - nHave;
    if (static_cast<long>(strText.size()) > nRoom)
    {
        strText.resize(nRoom > 0 ? static_cast<size_t>(nRoom) : 0);
        // A cut never leaves half of a surrogate pair behind.
        if (!strText.empty() && IS_HIGH_SURROGATE(strText.back()))
            strText.pop_back();
        ShowTipMsgBox(LangText(L"STRING_REACH_MAX_INPUT_COUNT"), m_hHost);
    }
    if (!strText.empty())
        m_pInput->ReplaceSel(strText.c_str(), false);
}

void CChatDlg::PasteToInput()
{
    if (!m_pInput || m_pCurEdit != m_pInput)
        return;
    // Lives until the method returns, so it spans every way of pasting below, early returns
    // included.
    LumoraCore::CRichEditUI::CInsertBatch batch(m_pInput);
    // A browser's picture first, then HTML: faces, pictures and line breaks
    // survive; what it cannot read falls through to the text.
    if (IsBrowserImageInClipboard() && ProcessBrowserImgPaste())
    {
        OnInputTextChanged();
        return;
    }
    if (m_pInputNotify && m_pInputNotify->PasteHtml())
    {
        // A paste ending with a picture raised no text change: its step is taken here.
        OnInputTextChanged();
        return;
    }
    // Windows offers text in both formats when either is present, so the Unicode one is asked for
    // first: the ANSI one loses characters outside the code page. Files come last and only if
    // RefuseFileEntry lets them through.
    if (::IsClipboardFormatAvailable(CF_UNICODETEXT))
        PasteClipboardText(CF_UNICODETEXT);
    else if (::IsClipboardFormatAvailable(CF_TEXT))
        PasteClipboardText(CF_TEXT);
    else if (::IsClipboardFormatAvailable(CF_BITMAP))
        PasteBitmap();
    else if (IsFileListInClipboard() && !RefuseFileEntry(FILE_ENTRY_PASTE))
        SendClipboardFiles();
}

// ---------------------------------------------------------------- window messages

LRESULT CChatDlg::OnFileListEmpty(WPARAM wParam, LPARAM, bool& bHandled)
{
    // Any process can post this message: only a text this process handed
    // out is read.
    // The file panel names itself by its own buffer's address, never read.
    const bool bOwnPanel = wParam && wParam == reinterpret_cast<WPARAM>(m_fileTransfer.GetPeerIdBuffer());
    const wchar_t* psz = reinterpret_cast<const wchar_t*>(wParam);
    // The order matters: comparing with GetChatId() reads through the pointer, so the address must
    // be found in the set first. A message for another chat returns with bHandled unset, leaving
    // it to that chat's pane.
    if (!bOwnPanel && (!psz || !ChatPostedTexts().count(psz) || GetChatId() != psz))
        return 0;
    bHandled = true;
    // The count is read again on arrival, since the message was posted and a new transfer may have
    // been added meanwhile; the panel then stays.
    if (m_fileTransfer.GetItemCount() == 0)
    {
        m_fileTransfer.SetPanelVisible(false);
        if (!m_bMultiChat)
            m_peerInfo.SetButtonsVisible(true, true);
        if (!m_bMultiChat)
            HideTransferPanel();
    }
    return 0;
}

LRESULT CChatDlg::OnFileTransferTip(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    const wchar_t* pszId = reinterpret_cast<const wchar_t*>(wParam);
    const wchar_t* pszText = reinterpret_cast<const wchar_t*>(lParam);
    // Both pointers must be registered before either is read, and only the pane whose chat id
    // matches adds the line.
    if (!pszId || !pszText || !ChatPostedTexts().count(pszId) || !ChatPostedTexts().count(pszText) ||
        GetChatId() != pszId)
        return 0;
    bHandled = true;
    AppendTipText(pszText, 2);
    return 0;
}

LRESULT CChatDlg::OnFileLinkError(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    switch (wParam)
    {
    case 1:
        ShowTipMsgBox(LangText(L"STRING_NO_FILE_FOR_DELETED"), m_hHost);
        break;
    case 2:
        ShowTipMsgBox(LangText(L"STRING_NO_FOLDER_FOR_DELETED"), m_hHost);
        break;
    case 3:
        AppendTipText(LangText(L"STRING_FILE_LINK_INVALID"), 2);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CChatDlg::OnSnapgrabSettings(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (g_pMainLogic)
        g_pMainLogic->InitConfigModule(3);
    return 0;
}

LRESULT CChatDlg::OnFileTransferCfg(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Without a connection the message is used up and nothing opens. While the diagnose window is
    // visible a tip takes the place of the settings.
    if (!IsImConnected())
        return 0;
    if (g_pMainLogic && g_pMainLogic->IsDiagnoseWndVisible())
        ShowTipMsgBox(LangText(L"STRING_CFG_AFTER_DIAGNOSE"), m_hHost);
    else if (g_pMainLogic)
        g_pMainLogic->InitConfigModule(8);
    return 0;
}

// ---------------------------------------------------------------- geometry of the tool pop-ups

bool CChatDlg::IsSameSide(int x0, int y0, int x1, int y1, int xa, int ya, int xb, int yb)
{
    const long long k = static_cast<long long>(x0) * y1 - static_cast<long long>(x1) * y0;
    const long long a = k + static_cast<long long>(xa) * (y0 - y1) + static_cast<long long>(ya) * (x1 - x0);
    const long long b = k + static_cast<long long>(xb) * (y0 - y1) + static_cast<long long>(yb) * (x1 - x0);
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

// Draws a line from p through each corner; p is outside as soon as the other two corners lie on
// one side of it. For a(0,0), b(10,0), c(0,10), the point (2,2) splits the corners each time and
// is inside, while for (20,20) the line through b has a and c on one side. Points on an edge or
// corner count as inside.
bool CChatDlg::IsPointInTriangle(POINT p, POINT a, POINT b, POINT c)
{
    if (IsSameSide(p.x, p.y, a.x, a.y, b.x, b.y, c.x, c.y))
        return false;
    if (IsSameSide(p.x, p.y, b.x, b.y, c.x, c.y, a.x, a.y))
        return false;
    if (IsSameSide(p.x, p.y, c.x, c.y, b.x, b.y, a.x, a.y))
        return false;
    return true;
}

int CChatDlg::GetLeftTaskbarWidth()
{
    HWND hTray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!hTray)
        return 0;
    APPBARDATA abd = {};
    abd.cbSize = sizeof(abd);
    abd.hWnd = hTray;
    ::SHAppBarMessage(ABM_GETTASKBARPOS, &abd);
    const UINT uState = static_cast<UINT>(::SHAppBarMessage(ABM_GETSTATE, &abd));
    // A state of zero means neither auto-hide nor always-on-top is reported; any other state, or a
    // taskbar on another edge, gives a width of 0.
    if (uState != 0 || abd.uEdge != ABE_LEFT)
        return 0;
    RECT rc = {};
    ::GetWindowRect(hTray, &rc);
    return rc.right - rc.left;
}
