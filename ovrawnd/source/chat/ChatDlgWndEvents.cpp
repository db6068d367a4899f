// Chat events the container hands a chat window, carried to the pane and the
// tab they concern, and the chat font the panes' font panels report.
#include "chat/ChatDlgWnd.h"

#include <string.h>

#include "IMtcContact.h"
#include "VerAde.h"
#include "chat/ChatTitleDlg.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "setting/IniSettings.h"

// Picks the panes for the forwarding methods below. In a combined window an empty id means every
// tab, and an id that FindChatDlg does not know gives an empty vector. bMatch counts only in a
// single window: with its pane on chat "a", an event for "b" still reaches that pane when bMatch
// is false and is dropped when it is true. The vector is a snapshot of borrowed pointers, so
// callers must not keep it.
std::vector<CChatDlg*> CChatDlgWnd::PanesOf(const CUIString& strId, bool bMatch) const
{
    std::vector<CChatDlg*> vec;
    if (m_bCombine)
    {
        if (strId.IsEmpty())
            for (const auto& e : m_mapDlgs)
                vec.push_back(e.second);
        else if (CChatDlg* p = FindChatDlg(strId))
            vec.push_back(p);
    }
    else if (m_pSingleDlg && (!bMatch || strId.IsEmpty() || m_pSingleDlg->GetChatId() == strId))
        vec.push_back(m_pSingleDlg);
    return vec;
}

void CChatDlgWnd::UpdateCallButtons(const CUIString& strId)
{
    for (CChatDlg* p : PanesOf(strId, false))
        p->UpdateCallButtons();
}

// The room id is compared with each group pane's own room id, and the first match ends the search.
// The tab takes the new name at once, while the window caption is refreshed only when the renamed
// pane is the one shown.
bool CChatDlgWnd::RenameChatGroup(const CUIString& strRoomId, const CUIString& strName)
{
    if (strName.IsEmpty())
        return false;
    for (CChatDlg* p : PanesOf(CUIString(), false))
        if (p->IsMultiChat() && p->GetRoomId() == strRoomId)
        {
            p->SetChatGroupName(strName);
            if (CChatTitleDlg* pTitle = FindTitle(strRoomId))
                pTitle->SetShowName(strName);
            if (!m_bCombine || p == m_pCurDlg)
                UpdateTitle();
            return true;
        }
    return false;
}

// Translates a conference number into the room id of the pane that carries it, then leaves the
// renaming of pane, tab and caption to RenameChatGroup.
bool CChatDlgWnd::RenameConfChat(const CUIString& strConfNumber, const CUIString& strName)
{
    if (strName.IsEmpty())
        return false;
    for (CChatDlg* p : PanesOf(CUIString(), false))
    {
        if (!p->IsMultiChat())
            continue;
        const TChatGroupInfo tInfo = p->GetMultiChatInfo();
        if (strConfNumber != FieldText(tInfo.achConfE164).c_str())
            continue;
        return RenameChatGroup(p->GetRoomId(), strName);
    }
    return false;
}

// Group panes are skipped here, even if the contact is a member; they get no presence change by
// this route.
void CChatDlgWnd::UpdateOnlineState(const TContactState& tState)
{
    const CUIString strJid = FieldText(tState.achJid).c_str();
    for (CChatDlg* p : PanesOf(CUIString(), false))
        if (!p->IsMultiChat() && p->GetPeerJid() == strJid)
            p->UpdateOnlineState(tState);
}

// The caption is refreshed once, after every pane has dropped its states, so it is not built from
// old ones.
void CChatDlgWnd::OnImDisconnect()
{
    for (CChatDlg* p : PanesOf(CUIString(), false))
    {
        if (p->IsMultiChat())
            p->ResetMemberStates();
        else
            p->ResetPeerState();
    }
    UpdateTitle();
}

// A one-to-one pane takes only its peer's change. Group panes get each one, because the window
// does not check who is a member.
void CChatDlgWnd::UpdatePortrait(const CUIString& strJid)
{
    for (CChatDlg* p : PanesOf(CUIString(), false))
        if (p->IsMultiChat() || p->GetPeerJid() == strJid)
            p->UpdatePortrait(strJid);
}

void CChatDlgWnd::UpdateAccountInfo(const TAccountInfo& tInfo, int nFlag)
{
    const CUIString strJid = FieldText(tInfo.achJid).c_str();
    for (CChatDlg* p : PanesOf(CUIString(), false))
        if (p->IsMultiChat() || p->GetPeerJid() == strJid)
        {
            p->UpdateAccountInfo(tInfo, nFlag);
            if (!p->IsMultiChat() && (!m_bCombine || p == m_pCurDlg))
                UpdateTitle();
        }
    // The tab's name is asked of the contact component by jid, not taken from tInfo. Without that
    // component the tab keeps the name it has.
    if (CChatTitleDlg* pTitle = FindTitle(strJid))
        if (IMtcContact* pContact = GetContactPtr())
            pTitle->SetShowName(pContact->GetShowNameById(strJid));
}

// Takes the same route as UpdateAccountInfo: matching panes first, then the caption if a
// one-to-one pane is the shown one, then the tab.
void CChatDlgWnd::UpdateContactInfo(const tagTImMemberInfo_Api& tContact)
{
    const CUIString strJid = FieldText(tContact.achJid).c_str();
    for (CChatDlg* p : PanesOf(CUIString(), false))
        if (p->IsMultiChat() || p->GetPeerJid() == strJid)
        {
            p->UpdateContactInfo(tContact);
            if (!p->IsMultiChat() && (!m_bCombine || p == m_pCurDlg))
                UpdateTitle();
        }
    if (CChatTitleDlg* pTitle = FindTitle(strJid))
        if (IMtcContact* pContact = GetContactPtr())
            pTitle->SetShowName(pContact->GetShowNameById(strJid));
}

void CChatDlgWnd::UpdateSendMode(bool bByEnter)
{
    for (CChatDlg* p : PanesOf(CUIString(), false))
        p->SetSendByEnter(bByEnter);
}

void CChatDlgWnd::UpdateSnapgrabHotKeyTip()
{
    for (CChatDlg* p : PanesOf(CUIString(), false))
        p->UpdateSnapgrabHotKeyTip();
}

void CChatDlgWnd::UpdateCharStateSetting(int nValue)
{
    for (CChatDlg* p : PanesOf(CUIString(), false))
        if (p->IsCharStateSent())
            p->UpdateCharStateSetting(nValue);
}

// A single window adds the transfer to its pane without comparing the jid, so the caller must
// already have picked the right window.
void CChatDlgWnd::AddFileTransfer(int nTransferId, const TFileTransInfo& tInfo, bool bSend, const CUIString& strJid)
{
    for (CChatDlg* p : PanesOf(strJid, false))
        p->AddFileTransfer(nTransferId, tInfo, bSend);
}

// Unlike AddFileTransfer this asks for a match, so a single window on another chat ignores the
// message.
void CChatDlgWnd::OnCancelFileNack(const CUIString& strJid, int nTransferId)
{
    // Combined windows too: the pane of the jid.
    for (CChatDlg* p : PanesOf(strJid, true))
        p->OnCancelFileNack(nTransferId);
}

void CChatDlgWnd::UpdateCallingTip(const tagTImMemberInfo_Api& tContact)
{
    // Combined windows too: the pane of the called contact.
    for (CChatDlg* p : PanesOf(FieldText(tContact.achJid).c_str(), true))
        p->UpdateCallingTip(tContact);
}

// The second test keeps a pane that both pointers name from being cancelled twice.
void CChatDlgWnd::CancelSplitterDrag()
{
    if (m_pCurDlg)
        m_pCurDlg->CancelSplitterDrag();
    if (m_pSingleDlg && m_pSingleDlg != m_pCurDlg)
        m_pSingleDlg->CancelSplitterDrag();
}

void CChatDlgWnd::OnCharStateNtf(const CUIString& strJid, int nState)
{
    for (CChatDlg* p : PanesOf(strJid, true))
        p->OnCharStateNtf(nState);
}

// The whole window shakes, even if the chat concerned is a tab in the background.
void CChatDlgWnd::OnShakeWindowNtf(const CUIString& strJid)
{
    if (!PanesOf(strJid, true).empty())
        StartShake();
}

// ---------------------------------------------------------------- the chat font

TChatFont& CChatDlgWnd::ChatFont()
{
    // Built on first use and shared by all chat windows. Until settings are loaded it holds height
    // 12, normal weight and zero in everything else, so the text colour is black.
    static TChatFont s_font = [] {
        TChatFont t = {};
        t.lf.lfHeight = 12;
        t.lf.lfWeight = FW_NORMAL;
        return t;
    }();
    return s_font;
}

// Reloading overwrites the shared font, but only pDlg is redrawn with it here; a null pane returns
// before the reload.
void CChatDlgWnd::ApplySavedFont(CChatDlg* pDlg)
{
    if (!pDlg)
        return;
    LoadSavedFont();
    pDlg->ApplyChatFont(ChatFont());
}

// The clearing must come first: wcsncpy adds no terminator when it fills its limit, so a face name
// of 31 or more characters relies on the zero left in the last of the 32 places.
void CChatDlgWnd::LoadSavedFont()
{
    CIniSettings& ini = CIniSettings::Instance();
    TChatFont& t = ChatFont();
    memset(&t, 0, sizeof(t));
    t.lf.lfItalic = ini.GetFontItalic() ? 1 : 0;
    t.lf.lfUnderline = ini.GetFontUnderline() ? 1 : 0;
    t.lf.lfHeight = ini.GetFontSize();
    t.crText = ini.GetTextColor();
    wcsncpy(t.lf.lfFaceName, ini.GetFaceName(), LF_FACESIZE - 1);
    t.lf.lfWeight = ini.GetFontBold() ? FW_BOLD : FW_NORMAL;
}

void CChatDlgWnd::ApplyFontToPanes()
{
    if (m_bCombine)
    {
        for (const auto& e : m_mapDlgs)
            e.second->ApplyChatFont(ChatFont());
    }
    else if (m_pSingleDlg)
        m_pSingleDlg->SetChatFont(ChatFont());
}

// The shared font has to change before ApplyFontToPanes, which reads it. The setting is stored as
// well, so that the next LoadSavedFont does not undo the choice. The other font handlers follow
// the same pattern, and each refreshes this window's panes only.
void CChatDlgWnd::OnBoldChanged(bool bBold)
{
    ChatFont().lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    CIniSettings::Instance().SetFontBold(bBold);
    ApplyFontToPanes();
}

void CChatDlgWnd::OnItalicChanged(bool bItalic)
{
    ChatFont().lf.lfItalic = bItalic ? 1 : 0;
    ApplyFontToPanes();
    CIniSettings::Instance().SetFontItalic(bItalic);
}

void CChatDlgWnd::OnUnderlineChanged(bool bUnderline)
{
    ChatFont().lf.lfUnderline = bUnderline ? 1 : 0;
    ApplyFontToPanes();
    CIniSettings::Instance().SetFontUnderline(bUnderline);
}

void CChatDlgWnd::OnTextColorChanged(COLORREF cr)
{
    ChatFont().crText = cr;
    ApplyFontToPanes();
    CIniSettings::Instance().SetTextColor(cr);
}

// The size goes into lfHeight unconverted, as LoadSavedFont does with the stored one, so both
// paths give the same height.
void CChatDlgWnd::OnFontSizeChanged(int nSize)
{
    ChatFont().lf.lfHeight = nSize;
    ApplyFontToPanes();
    CIniSettings::Instance().SetFontSize(nSize);
}

// The font keeps at most 31 characters, while the settings get the full name: of a 40-character
// name, 31 reach lfFaceName and 40 reach SetFaceName.
void CChatDlgWnd::OnFaceNameChanged(const CUIString& strFace)
{
    LOGFONTW& lf = ChatFont().lf;
    memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
    wcsncpy(lf.lfFaceName, strFace, LF_FACESIZE - 1);
    ApplyFontToPanes();
    CIniSettings::Instance().SetFaceName(strFace);
}
