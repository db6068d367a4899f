// The mention table of a group pane: which members the user mentioned in
// the room, written when the server took the own message, read back for the
// mention picker's recent entries; and the picker itself, filled while an
// "@" is typed, whose pick becomes a mention object in the input.
#include "chatdlg/ChatDlg.h"

#include <string.h>
#include <time.h>

#include "ChatRecordRows.h"
#include "DBTReferManager.h"
#include "RichEditUI.h"
#include "chat/ChatDlgWnd.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatMember.h"
#include "chatgroup/ChatMemberList.h"
#include "chatgroup/ChatReferDlg.h"
#include "chatrecord/ChatRecordFiles.h"
#include "organization/PinyinMatcher.h"
#include "popup/LangText.h"

// Keeps a count and a time for each mentioned identity in a room's table, and drives the popup
// list that completes a typed "@". UpdateReferList refills the list from the text before the caret
// and records the span to replace in m_nReferAt and m_nReferEnd. OnReferSelected swaps that span
// for a mention object, so it needs a fill to have come first. ReferDlg can return null, and its
// callers here check for that.
void CChatDlg::InsertReferRecord(const CUIString& strIdentity)
{
    if (strIdentity.IsEmpty() || !m_bMultiChat)
        return;
    std::string path;
    std::string table;
    if (!GetChatDbPath(emReferInfo, &path, &table))
        return;
    CDBTReferManager refers(path.c_str(), table.c_str());
    _REFER_INFO row;
    memset(&row, 0, sizeof(row));
    PutUtf8Field(row.achRoomId, static_cast<const wchar_t*>(GetRoomId()));
    PutUtf8Field(row.achIdentity, static_cast<const wchar_t*>(strIdentity));
    _REFER_INFO stored = row;
    // The lookup works on a copy, so whatever it fills in leaves the new row untouched. A stored
    // count of 3 becomes 4, and an identity not found starts at 1.
    const int nCount = refers.Lookup(stored) ? stored.nCount + 1 : 1;
    int64_t llTime = static_cast<int64_t>(time(nullptr));
    // The pane's rows get strictly increasing times, so the order of mentions survives.
    if (m_llLastReferTime >= llTime)
        llTime = m_llLastReferTime + 1;
    // Two mentions within second 1000 are stored as 1000 and 1001, and a third in that second gets
    // 1002.
    m_llLastReferTime = llTime;
    row.llTime = llTime;
    row.nCount = nCount;
    refers.Insert(row);
}

std::vector<CUIString> CChatDlg::GetRecentRefers() const
{
    std::vector<CUIString> vec;
    std::string path;
    std::string table;
    if (!m_bMultiChat || !GetChatDbPath(emReferInfo, &path, &table))
        return vec;
    std::vector<_REFER_INFO> rows;
    const std::string room = FieldUtf8(m_tGroupInfo.achRoomId, sizeof(m_tGroupInfo.achRoomId));
    // A nonzero result counts as failure and yields an empty list, which callers cannot tell from
    // a room without mentions.
    if (CDBTReferManager(path.c_str(), table.c_str()).LookupByTime(room.c_str(), rows) != 0)
        return vec;
    for (const _REFER_INFO& r : rows)
        vec.push_back(FieldText(r.achIdentity).c_str());
    return vec;
}

CChatReferDlg* CChatDlg::ReferDlg() const
{
    CChatDlgWnd* pWnd = dynamic_cast<CChatDlgWnd*>(m_pHostWindow);
    return pWnd ? pWnd->GetReferDlg() : nullptr;
}

bool CChatDlg::IsReferListShown() const
{
    CChatReferDlg* pRefer = ReferDlg();
    return pRefer && pRefer->GetHWND() && ::IsWindowVisible(pRefer->GetHWND());
}

void CChatDlg::HideReferList()
{
    if (CChatReferDlg* pRefer = ReferDlg())
        if (pRefer->GetHWND())
            ::ShowWindow(pRefer->GetHWND(), SW_HIDE);
}

void CChatDlg::UpdateReferList()
{
    CChatReferDlg* pRefer = ReferDlg();
    if (!m_bMultiChat || !m_pInput || !pRefer || !pRefer->GetHWND())
        return;
    long nStart = 0, nEnd = 0;
    m_pInput->GetSel(nStart, nEnd);
    // Only text up to the end of the selection is read, so an "@" after the caret is ignored. With
    // "a@b@li" before the caret, the last "@" is at 3 and the filter is "li".
    const std::wstring strText = m_pInput->GetTextRange(0, nEnd).GetData();
    const size_t nAt = strText.rfind(L'@');
    if (nAt == std::wstring::npos)
    {
        HideReferList();
        return;
    }
    pRefer->ClearReferItems();
    m_nReferAt = static_cast<long>(nAt);
    m_nReferEnd = nEnd;
    const CUIString strFilter = strText.substr(nAt + 1).c_str();
    const CUIString strAll = LangText(L"STRING_ALL_MEMBER");
    if (strFilter.IsEmpty())
    {
        pRefer->AddReferItem(static_cast<const wchar_t*>(strAll), CHAT_ALL_MEMBERS_MARK);
        int nRecent = 0;
        for (const CUIString& strJid : GetRecentRefers())
        {
            if (nRecent == 5)
                break;
            // Counted before the name lookup, so an entry without a shown name still uses one of
            // the five places.
            ++nRecent;
            const CUIString strName = m_pMemberList ? m_pMemberList->GetShowNameByJid(strJid) : CUIString();
            if (!strName.IsEmpty())
                pRefer->AddReferItem(static_cast<const wchar_t*>(strName), static_cast<const wchar_t*>(strJid));
        }
    }
    else
    {
        if (CPinyinMatcher::Instance()->IsMatch(strAll, strFilter))
            pRefer->AddReferItem(static_cast<const wchar_t*>(strAll), CHAT_ALL_MEMBERS_MARK);
        std::vector<CChatMember*> found;
        if (m_pMemberList)
            m_pMemberList->SearchMembers(strFilter, found);
        for (CChatMember* p : found)
            pRefer->AddReferItem(static_cast<const wchar_t*>(p->GetShowName()), static_cast<const wchar_t*>(p->GetJid()));
    }
    if (pRefer->GetItemCount() == 0)
    {
        HideReferList();
        return;
    }
    pRefer->SelectFirstItem();
    // While the input is being restored the list is filled, but its window is neither moved nor
    // shown.
    if (m_bRestoringInput)
        return;
    POINT pt = m_pInput->PosFromChar(static_cast<UINT>(nEnd));
    ::ClientToScreen(m_hHost, &pt);
    const int nRows = pRefer->GetItemCount();
    // Each row takes 25 pixels up to five rows: 3 rows give 75, 8 rows stay at 125. The window is
    // shown without activation so that typing goes on in the input.
    const int nHeight = nRows <= 5 ? 25 * nRows : 125;
    ::SetWindowPos(pRefer->GetHWND(), m_hHost, pt.x, pt.y + 20, 96, nHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT CChatDlg::OnReferSelected(WPARAM, LPARAM, bool& bHandled)
{
    CChatReferDlg* pRefer = ReferDlg();
    // With no span pending, the message is left with bHandled as it came in.
    if (!m_bMultiChat || !m_pInput || !pRefer || m_nReferAt < 0)
        return 0;
    bHandled = true;
    HideReferList();
    // The typed "@" and filter are selected and deleted first, so the mention object takes their
    // place instead of following them.
    m_pInput->SetSel(m_nReferAt, m_nReferEnd);
    m_pInput->ReplaceSel(L"", false);
    const CUIString strShown = CUIString(L"@") + pRefer->GetPickedShowName().GetData();
    const CUIString strId = CUIString(L"@") + pRefer->GetPickedJid().GetData();
    m_pInput->InsertAt(strShown, strId, GetNextMentionId(), 0);
    // Resetting the span makes a second pick without a new fill stop at the check above, so it
    // cannot delete unrelated text.
    m_nReferAt = m_nReferEnd = -1;
    return 0;
}
