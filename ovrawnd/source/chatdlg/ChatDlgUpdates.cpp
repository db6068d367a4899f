// What the pane learns about its group while it is open: members joining,
// leaving and declining (collected for a second, then one tip line each),
// member presence, and the rows of the file panel.
#include "chatdlg/ChatDlg.h"

#include <string.h>

#include "IMtcChat.h"
#include "RichEditUI.h"
#include "IMtcContact.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "VerAdeChatMsg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatMemberList.h"
#include "popup/LangText.h"

namespace {

// Where the invitee and the reason lie in a decline notice.
const size_t kDeclineJidAt = 194;
// The reason follows the jid directly, which leaves the jid 260 - 194 = 66 bytes.
const size_t kDeclineReasonAt = 260;
const int kMaxOutgoingRows = 50;

// The tip texts of the five name lists, in the order they are written out.
struct TGroupEventText
{
    const wchar_t* pszFormat;
    const wchar_t* pszReason;
};
// Indexed by list number, so the rows must keep the order of the GROUP_EVENT constants. The three
// middle rows share one format and differ in the reason added behind it; OnInviteDeclined reaches
// them through its reason number.
const TGroupEventText kGroupEventTexts[CChatDlg::GROUP_EVENT_LISTS] = {
    {L"STRING_ENTER_GROUP_TIP", nullptr},
    {L"STRING_FAIL_INVITE_SOMEONE_INTO_GROUP", L"STRING_DECLINE_FOR_MAX_PERSIST_GROUP_COUNT"},
    {L"STRING_FAIL_INVITE_SOMEONE_INTO_GROUP", L"STRING_DECLINE_FOR_MAX_TEMP_GROUP_COUNT"},
    {L"STRING_FAIL_INVITE_SOMEONE_INTO_GROUP", L"STRING_DECLINE_FOR_PIVRA_COMSUMED"},
    {L"STRING_LEAVE_GROUP_TIP", nullptr},
};

}  // namespace

// Picks the best name on hand: the raw jid without a contact module, the account when the lookup
// answers 1, and the contact's show name for other non-zero answers. A lookup result of 0 gives an
// empty name, which CollectGroupEvent then drops, so that event produces no tip.
CUIString CChatDlg::GroupEventName(const std::string& strJid)
{
    if (strJid.empty())
        return CUIString();
    IMtcContact* pContact = GetContactPtr();
    if (!pContact)
        return FromUtf8(strJid).c_str();
    tagTImMemberInfo_Api tContact;
    const int nFound = pContact->GetContactInfo(strJid.c_str(), &tContact);
    if (nFound == 0)
        return CUIString();
    if (nFound == 1)
        return pContact->GetAccountFromJid(FromUtf8(strJid).c_str());
    return pContact->GetContactShowName(&tContact);
}

// Stores a name for the next round of tips and starts the timer if none is pending. An empty name
// does neither.
void CChatDlg::CollectGroupEvent(int nList, const CUIString& strName)
{
    if (strName.IsEmpty())
        return;
    // A number outside the lists, such as the -1 from OnInviteDeclined, stores nothing but still
    // goes on to the timer.
    if (nList >= 0 && nList < GROUP_EVENT_LISTS)
        m_avecGroupEvents[nList].push_back(strName);
    // Only the first event starts the timer. Later ones join the same round without restarting it,
    // so a steady stream of joins cannot keep pushing the tips back.
    if (!m_bGroupTipTimer)
    {
        m_bGroupTipTimer = true;
        SetTimerFlagged(CHAT_TIMER_GROUP_TIPS, 1000);
    }
}

void CChatDlg::OnAddMemberTip(const TMultiChatMemberEvent& tEvent)
{
    if (m_nChatType == CHAT_KIND_CONF_GROUP)
        return;
    CollectGroupEvent(GROUP_EVENT_JOINED, GroupEventName(FieldUtf8(tEvent.achJid, sizeof(tEvent.achJid))));
}

void CChatDlg::OnDelMemberTip(const TMultiChatMemberEvent& tEvent)
{
    if (m_nChatType == CHAT_KIND_CONF_GROUP)
        return;
    CollectGroupEvent(GROUP_EVENT_LEFT, GroupEventName(FieldUtf8(tEvent.achJid, sizeof(tEvent.achJid))));
}

void CChatDlg::OnInviteDeclined(const void* pBody, size_t cbBody)
{
    // The reason is the last field read, so the body must hold at least 260 + 4 = 264 bytes; a
    // shorter one is ignored.
    if (!pBody || cbBody < kDeclineReasonAt + sizeof(int32_t))
        return;
    const char* p = static_cast<const char*>(pBody);
    int32_t nReason = 0;
    // Copied byte by byte because the body comes as an untyped pointer that need not be aligned
    // for a 32-bit number.
    memcpy(&nReason, p + kDeclineReasonAt, sizeof(nReason));
    // The length passed stops the jid at the start of the reason, even if no terminator comes
    // before it.
    const CUIString strName = GroupEventName(FieldUtf8(p + kDeclineJidAt, kDeclineReasonAt - kDeclineJidAt));
    // Another reason names no list, but the timer still runs for the others.
    CollectGroupEvent(nReason >= 1 && nReason <= 3 ? GROUP_EVENT_JOINED + nReason : -1, strName);
}

// Writes one tip line per list that has names, in list order, then empties the lists. Two people
// joining within the same round share a single line.
void CChatDlg::ShowGroupEventTips()
{
    for (int i = 0; i < GROUP_EVENT_LISTS; ++i)
    {
        std::vector<CUIString>& vec = m_avecGroupEvents[i];
        if (vec.empty())
            continue;
        CUIString strNames;
        for (size_t k = 0; k < vec.size(); ++k)
        {
            // The separator goes in front of each name but the first, so one name stands alone and
            // three names get two separators.
            if (k)
                strNames += L"\x3001";
            strNames += vec[k];
        }
        CUIString strTip;
        strTip.Format(LangText(kGroupEventTexts[i].pszFormat), static_cast<const wchar_t*>(strNames));
        // Added after the formatting, so the reason text is not read as part of the format string.
        if (kGroupEventTexts[i].pszReason)
            strTip += LangText(kGroupEventTexts[i].pszReason);
        AppendTipText(strTip, 2);
    }
    // Without this the next round would announce the same names again.
    for (std::vector<CUIString>& vec : m_avecGroupEvents)
        vec.clear();
}

void CChatDlg::ShowPendingGroupTips() { ShowGroupEventTips(); }

// Converts a room member's record into the contact state that the member list takes, putting each
// terminal's state into the slot for its type.
TContactState CChatDlg::MemberPresence(const TChatRoomMember& tMember)
{
    TContactState t;
    NewContactState(t);
    const std::string jid = FieldUtf8(tMember.achJid, sizeof(tMember.achJid));
    // A jid that fits is copied whole; a longer one is cut one byte short of the field, so the
    // last byte keeps what NewContactState put there.
    memcpy(t.achJid, jid.data(), jid.size() < sizeof(t.achJid) ? jid.size() : sizeof(t.achJid) - 1);
    t.dwState = static_cast<uint32_t>(tMember.nMaxState);
    for (const TChatMemberTerminal& e : tMember.atTerminal)
    {
        const int n = ContactTerminalIndex(static_cast<uint32_t>(e.nTerminalType));
        // Type 0 and types without a slot are skipped, which also keeps a negative index away from
        // the array.
        if (e.nTerminalType != 0 && n >= 0)
            t.atTerminal[n].dwState = static_cast<uint32_t>(e.nState);
    }
    return t;
}

// Replaces the stored record with the same jid and passes the presence on to the visible list. A
// jid not found in m_vecMembers is not added here; AddOrUpdateMember does that.
void CChatDlg::UpdateMemberState(const TChatRoomMember& tMember)
{
    if (!m_bMultiChat)
        return;
    const std::string jid = FieldUtf8(tMember.achJid, sizeof(tMember.achJid));
    for (TChatRoomMember& m : m_vecMembers)
        if (FieldUtf8(m.achJid, sizeof(m.achJid)) == jid)
        {
            m = tMember;
            break;
        }
    if (m_pMemberList)
        m_pMemberList->UpdateChatMemberState(MemberPresence(tMember));
    UpdateMemberCountTitle();
}

// A known jid is updated in place, so a repeated join adds no second row. A new one is stored at
// once, but its row depends on the pane: a shown pane waits for the timer, a parked one adds the
// row now or builds the whole list if there is none.
void CChatDlg::AddOrUpdateMember(const TChatRoomMember& tMember)
{
    if (!m_bMultiChat)
        return;
    const std::string jid = FieldUtf8(tMember.achJid, sizeof(tMember.achJid));
    if (jid.empty())
        return;
    for (TChatRoomMember& m : m_vecMembers)
        if (FieldUtf8(m.achJid, sizeof(m.achJid)) == jid)
        {
            m = tMember;
            if (m_pMemberList)
                m_pMemberList->UpdateChatMemberState(MemberPresence(tMember));
            UpdateMemberCountTitle();
            return;
        }
    m_vecMembers.push_back(tMember);
    if (m_bActive)
    {
        // A shown pane adds rows in batches on its member timer.
        if (!m_bMembersLoading)
        {
            // Further joins find the flag set and leave the timer alone; LoadPendingMembers picks
            // them up in the same batch.
            m_bMembersLoading = true;
            SetTimerFlagged(CHAT_TIMER_LOAD_MEMBERS, 300);
        }
        return;
    }
    if (!m_pMemberList)
    {
        RebuildMemberList();
        return;
    }
    m_pMemberList->AddMember(FromUtf8(jid).c_str(), tMember.bOwner != 0, MemberPresence(tMember));
    // Moves the load index past the new member, or LoadPendingMembers would add its row a second
    // time.
    m_nMemberLoadIndex = static_cast<int>(m_vecMembers.size());
    m_pMemberList->RefreshContactState();
    m_pMemberList->SyncItemOrder();
    UpdateMemberCountTitle();
}

// Adds the rows for the members from m_nMemberLoadIndex to the end. With the index at 8 and 12
// members stored, entries 8 to 11 get rows and the index becomes 12.
void CChatDlg::LoadPendingMembers()
{
    const int nCount = static_cast<int>(m_vecMembers.size());
    if (m_nMemberLoadIndex >= nCount)
        return;
    if (!m_pMemberList)
        RebuildMemberList();
    else
        for (int i = m_nMemberLoadIndex; i < nCount; ++i)
        {
            const TChatRoomMember& m = m_vecMembers[static_cast<size_t>(i)];
            m_pMemberList->AddMember(FromUtf8(FieldUtf8(m.achJid, sizeof(m.achJid))).c_str(), m.bOwner != 0,
                                     MemberPresence(m));
            // In a long batch the list is refreshed and sorted once after the eleventh member,
            // ahead of the final pass. A batch that starts beyond index 10 skips this.
            if (i == 10)
            {
                m_pMemberList->RefreshContactState();
                m_pMemberList->SyncItemOrder();
            }
            UpdateMemberCountTitle();
        }
    m_nMemberLoadIndex = nCount;
    // Lets the next join start the timer again.
    m_bMembersLoading = false;
    KillPaneTimer(CHAT_TIMER_LOAD_MEMBERS);
    if (m_pMemberList)
    {
        m_pMemberList->RefreshContactState();
        m_pMemberList->SyncItemOrder();
    }
    UpdateMemberCountTitle();
}

void CChatDlg::AddFileTransfer(int nTransferId, const TFileTransInfo& tInfo, bool bSend)
{
    if (m_bRightPanelHidden)
        ShowTransferPanel();
    // Only sending is limited: with 50 rows present a further outgoing file is refused. Its
    // request already has an id, so it is cancelled and not just left without a row.
    if (bSend && GetTransferCount() >= kMaxOutgoingRows)
    {
        GetFileTransferRequests()->CancelFileReq(nTransferId);
        CUIString strTip;
        strTip.Format(LangText(L"STRING_CANNOT_SEND_FILE_FOR_COUNT_LIMIT"), kMaxOutgoingRows);
        AppendFileTip(static_cast<const wchar_t*>(strTip), 1, false);
        return;
    }
    if (!bSend)
        NoteUnreadInWindow();
    m_fileTransfer.SetHostHwnd(m_hHost);
    m_fileTransfer.SetPeer(FieldUtf8(tInfo.achPeerJid, sizeof(tInfo.achPeerJid)).c_str());
    // The head picture stays; the details make room for the row.
    m_peerInfo.SetButtonsVisible(true, false);
    m_fileTransfer.AddItem(nTransferId, tInfo, bSend);
    m_fileTransfer.SetPanelVisible(true);
}

void CChatDlg::OnCancelFileNack(int nTransferId) { m_fileTransfer.OnCancelRefused(nTransferId); }

void CChatDlg::OnSendFileNack(const TFileTransInfo& tInfo, int nError)
{
    // Filled by the transfer panel; if it stays empty, no tip is written.
    LumoraCore::CStdString strText;
    m_fileTransfer.OnSendFailed(tInfo, nError, strText);
    if (!strText.IsEmpty())
        AppendFileTip(strText, 1, false);
}

// Passes a transfer event to the file panel and writes the text it returns as a tip. The meaning
// of lParam depends on the event: an error number, a pointer to progress or completion data, or a
// flag. A pointer must stay valid for the whole call.
void CChatDlg::OnTransferEvent(UINT uEvent, int nTransferId, LPARAM lParam)
{
    LumoraCore::CStdString strText;
    bool bShow = false;
    // Every end line but a success's carries the failure icon and no links.
    int nIconKind = 1;
    bool bLinks = false;
    switch (uEvent)
    {
    case MTC_UI_ACCEPT_FILE_NACK_IND:
        m_fileTransfer.OnReceiveFailed(nTransferId, static_cast<int>(lParam), strText);
        bShow = true;
        break;
    case MTC_UI_FILE_SHARE_START_NTF:
        m_fileTransfer.OnTransferStarted(nTransferId);
        break;
    case MTC_UI_FILE_SHARE_PROGRESS_NTF:
        if (lParam)
            m_fileTransfer.UpdateProgress(nTransferId, *reinterpret_cast<const TImFileProgress*>(lParam));
        break;
    case MTC_UI_FILE_SHARE_COMPLETE_NTF:
    {
        LumoraCore::CStdString strSaved;
        if (const TImFileComplete* p = reinterpret_cast<const TImFileComplete*>(lParam))
            strSaved = FromUtf8(FieldUtf8(p->achSavedPath, sizeof(p->achSavedPath))).c_str();
        // A received file's own path comes from the chat module: only a place the user chose counts.
        LumoraCore::CStdString strLocal;
        // A sent file gives its own path and a received one its save-as target; without a row the
        // path stays empty.
        if (const CFileTransferItem* pItem = m_fileTransfer.FindItem(nTransferId))
            strLocal = pItem->IsSend() ? pItem->GetFullPath() : pItem->GetSaveAsTarget();
        AllowFileLinksBeside(strLocal);
        bool bReceive = false;
        bShow = m_fileTransfer.OnTransferSucceeded(nTransferId, strSaved, strText, bReceive);
        nIconKind = 0;
        // Both ends name a local path the links can open: the sent file or the received one.
        bLinks = true;
        break;
    }
    case MTC_UI_FILE_SHARE_FAILURE_NTF:
        bShow = m_fileTransfer.OnTransferFailed(nTransferId, static_cast<int>(lParam), strText);
        break;
    case MTC_UI_CANCEL_FILE_ACK_IND:
        // An acknowledged cancel passes a fixed true, while the cancel notice below takes the flag
        // from lParam.
        bShow = m_fileTransfer.OnTransferCancelled(nTransferId, true, strText);
        break;
    case MTC_UI_FILE_SHARE_CANCEL_NTF:
        bShow = m_fileTransfer.OnTransferCancelled(nTransferId, lParam != 0, strText);
        break;
    case MTC_UI_CANCEL_FILE_NACK_IND:
        // The row goes without a tip, as bShow stays false.
        m_fileTransfer.RemoveItem(nTransferId);
        break;
    default:
        break;
    }
    if (bShow && !strText.IsEmpty())
        AppendFileTip(strText, nIconKind, bLinks);
}

void CChatDlg::SetChatFont(const TChatFont& tFont)
{
    // Kept even without an input control.
    m_tChatFont = tFont;
    if (!m_pInput)
        return;
    const COLORREF cr = tFont.crText;
    // A COLORREF holds red in its low byte, whereas the control takes opaque alpha, red, green and
    // blue from the top down. RGB(255, 128, 0), stored as 0x000080FF, becomes 0xFFFF8000.
    m_pInput->SetTextFont(tFont.lf, 0xFF000000u | (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr));
}

// Sets the font in the toolbar and the input and puts the selection back afterwards. The flag
// spans all of it, so NoteTyping does not take a change notice raised on the way for typing.
void CChatDlg::ApplyChatFont(const TChatFont& tFont)
{
    long nStart = 0, nEnd = 0;
    if (m_pInput)
        m_pInput->GetSel(nStart, nEnd);
    m_bApplyingFont = true;
    m_fontSet.SetFont(tFont.lf, tFont.crText);
    SetChatFont(tFont);
    if (m_pInput)
        m_pInput->SetSel(nStart, nEnd);
    m_bApplyingFont = false;
}

// A group repaints its whole list whoever the jid belongs to; a one-to-one pane refreshes only for
// its own peer.
void CChatDlg::UpdatePortrait(const CUIString& strJid)
{
    if (m_bMultiChat && m_pMemberList)
        m_pMemberList->Repaint();
    else if (!m_bMultiChat && strJid == m_strPeerJid)
        m_peerInfo.Refresh();
}
