/*
 * Builds and orders the rows of the chat-group tree list. A row is found by its room id, kept as
 * the text of its tree node, and the parts inside it by control name, so an update for an unknown
 * room or an absent control changes nothing. Reordering sorts the model's own group vector by the
 * call history and then lays out tree nodes and list rows to match. Search mode hides the rows
 * first and then shows the matches one by one.
 */
#include "chatgroup/ChatGroupList.h"

#include <time.h>

#include <vector>

#include "FlashCtrlUI.h"
#include "IMtcContact.h"
#include "ListContainerElementUI.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/TreeRowInsert.h"
#include "contact/ContactHistroyLogic.h"
#include "popup/LangText.h"
#include "system/TextHelpers.h"

using LumoraCore::CControlUI;
using LumoraCore::CPaintManagerUI;
using LumoraCore::CListUI;
using LumoraCore::CListContainerElementUI;
using LumoraCore::CStdString;
using LumoraCore::CFlashCtrlUI;
using LumoraCore::Node;
using LumoraCore::NodeData;
using LumoraCore::STRINGorID;

namespace {

const UINT kRowLayout = 1528;

CStdString Std(const CUIString& s) { return CStdString(static_cast<const wchar_t*>(s)); }

// A wide field of a history record, read up to its NUL and never past it.
template <size_t N>
std::wstring FieldTextW(const wchar_t (&field)[N])
{
    size_t n = 0;
    while (n < N && field[n])
        ++n;
    return std::wstring(field, n);
}

}  // namespace

CChatGroupList::CChatGroupList(CPaintManagerUI& manager) : CUIListDefineBase(manager)
{
    // The index is 0 for persistent or 2 for temporary, plus 1 when shielded, so a shielded
    // temporary group uses 3. AddItem and SetChatGroupIcon both depend on this order.
    m_astrIcon[0] = L"res='IDB_CHAT_GROUP_PERS_ICON' restype='png'";
    m_astrIcon[1] = L"res='IDB_CHAT_GROUP_PERS_ICON_SHIELD' restype='png'";
    m_astrIcon[2] = L"res='IDB_CHAT_GROUP_TEMP_ICON' restype='png'";
    m_astrIcon[3] = L"res='IDB_CHAT_GROUP_TEMP_ICON_SHIELD' restype='png'";
}

CChatGroupList::~CChatGroupList() = default;

LPCWSTR CChatGroupList::GetClass() const { return L"ChatGroupList"; }

CControlUI* CChatGroupList::CreateControl(LPCWSTR) { return nullptr; }

// Linear search over the root's direct children, ignoring case. The first match wins, and an
// unknown id gives null, which Sub accepts.
Node* CChatGroupList::FindRow(const CUIString& strRoomId) const
{
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* p = m_pRoot->child(i);
        if (p->data().text.CompareNoCase(strRoomId) == 0)
            return p;
    }
    return nullptr;
}

CControlUI* CChatGroupList::Sub(Node* pNode, LPCWSTR pszName) const
{
    CListContainerElementUI* pRow = pNode ? pNode->data().list_elment : nullptr;
    return pRow ? pRow->FindSubControl(pszName) : nullptr;
}

Node* CChatGroupList::AddItem(const TChatGroupItemInfo& item, Node* pParent)
{
    // The first call loads the layout resource; once the builder holds valid markup, later rows
    // are created from that.
    CControlUI* p = m_builder.GetMarkup()->IsValid() ? m_builder.Create(this, &m_paintManager)
                                                       : m_builder.Create(STRINGorID(kRowLayout), L"xml", this,
                                                                          &m_paintManager);
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(p);
    if (!pRow)
    {
        delete p;
        return nullptr;
    }
    NodeData d = {};
    d.level = pParent->data().level + 1;
    d.text = Std(item.strRoomId);
    d.list_elment = pRow;
    Node* pNode = new Node(d);
    // A row starts hidden when its parent does not show its children, or when the parent is itself
    // a hidden row.
    if (!pParent->data().child_visible ||
        (pParent != m_pRoot && pParent->data().list_elment && !pParent->data().list_elment->IsVisible()))
        pRow->SetVisible(false);
    RECT rc = m_rcItemInset;
    // The indent grows with depth: with a step of 10, a node at level 2 gets 20 added to its left
    // inset.
    rc.left += d.level * m_nLevelIndent;
    pRow->SetInset(rc);
    if (CControlUI* pIcon = pRow->FindSubControl(L"FCtrlChatGroupIcon"))
        pIcon->SetBkImage(m_astrIcon[item.nIconKind & 3].GetData());
    if (CControlUI* pName = pRow->FindSubControl(L"LbChatGroupName"))
    {
        pName->SetText(item.strName);
        pName->SetToolTip(item.strName);
    }
    if (CControlUI* pUnread = pRow->FindSubControl(L"LbUnreadNum"))
        pUnread->SetVisible(false);
    pRow->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    return InsertTreeRow(*this, m_pRoot, pParent, pRow, pNode) ? pNode : nullptr;
}

void CChatGroupList::AddChatGroup(const TChatGroupInfo& tInfo)
{
    TChatGroupItemInfo item;
    // Both texts come from UTF-8 fields, read within them.
    item.strRoomId = FieldText(tInfo.achRoomId).c_str();
    item.strName = FieldText(tInfo.achName).c_str();
    item.nIconKind = tInfo.bPersistent ? 0 : 2;
    // Set before AddItem, which would otherwise hide the new row because the root does not show
    // its children.
    m_pRoot->data().child_visible = true;
    Node* pNode = AddItem(item, m_pRoot);
    // A group that arrives during a search stays hidden like the others until ShowSearchResult
    // matches it or search mode ends.
    if (pNode && m_bSearchMode)
        pNode->data().list_elment->SetVisible(false);
}

void CChatGroupList::RemoveChatGroup(const CUIString& strRoomId)
{
    if (Node* p = FindRow(strRoomId))
        Remove(p->data().list_elment);
}

void CChatGroupList::RenameChatGroup(const CUIString& strRoomId, const CUIString& strName)
{
    if (CControlUI* pName = Sub(FindRow(strRoomId), L"LbChatGroupName"))
    {
        pName->SetText(strName);
        pName->SetToolTip(strName);
    }
}

void CChatGroupList::SetChatGroupIcon(const CUIString& strRoomId, bool bPersist, bool bShield)
{
    if (CControlUI* pIcon = Sub(FindRow(strRoomId), L"FCtrlChatGroupIcon"))
        pIcon->SetBkImage(m_astrIcon[(bPersist ? 0 : 2) + (bShield ? 1 : 0)].GetData());
}

void CChatGroupList::StartFlash(const CUIString& strRoomId)
{
    if (CFlashCtrlUI* p = dynamic_cast<CFlashCtrlUI*>(Sub(FindRow(strRoomId), L"FCtrlChatGroupIcon")))
        p->StartFlash();
}

void CChatGroupList::StopFlash(const CUIString& strRoomId)
{
    if (CFlashCtrlUI* p = dynamic_cast<CFlashCtrlUI*>(Sub(FindRow(strRoomId), L"FCtrlChatGroupIcon")))
        if (p->IsFlashing())
            p->StopFlash();
}

void CChatGroupList::SetUnreadCount(const CUIString& strRoomId, int nCount)
{
    CControlUI* p = Sub(FindRow(strRoomId), L"LbUnreadNum");
    if (!p)
        return;
    CUIString strText;
    // 99 is still shown as it is; from 100 on the text is capped at 99+.
    if (nCount <= 99)
        strText.Format(L"[%d%s]", nCount, LangText(L"STRING_ITEM"));
    else
        strText.Format(L"[99+%s]", LangText(L"STRING_ITEM"));
    p->SetText(strText);
    p->SetToolTip(strText);
    p->SetVisible(true);
}

void CChatGroupList::ClearUnreadCount(const CUIString& strRoomId)
{
    if (CControlUI* p = Sub(FindRow(strRoomId), L"LbUnreadNum"))
    {
        p->SetVisible(false);
        p->SetText(L"");
        p->SetToolTip(L"");
    }
}

// Sorts the model's vector itself, not a copy, so group order and row order agree afterwards. With
// P1, P2, T1, T2 and a history whose newest entries are T2 and then P2, T2 moves to index 2 and P2
// to index 0, giving P2, P1, T2, T1.
void CChatGroupList::ReloadChatGroups()
{
    std::vector<CChatGroup*>& vecGroups = CChatGroupLogic::Instance().GetChatGroupList();
    if (vecGroups.empty())
        return;
    // Newest history first; within each kind the most recent chats come first, and persistent groups stay
    // ahead of temporary ones.
    const std::vector<TCallHistoryRecord>& vecHistory = CContactHistroyLogic::Instance().GetAddedRecords();
    size_t nPersist = 0;
    // Counts just the leading persistent groups, so they have to stand before the temporary ones
    // on entry; CChatGroupLogic::SortChatGroups arranges that first.
    while (nPersist < vecGroups.size() && vecGroups[nPersist]->IsPersist())
        ++nPersist;
    size_t pPersist = 0, pTemp = nPersist;
    for (size_t r = vecHistory.size(); r-- > 0;)
    {
        const TCallHistoryRecord& rec = vecHistory[r];
        if (rec.nCallMode == 0 || rec.nCallMode == 9)
            continue;
        const CUIString strRoom = FieldTextW(rec.szRoomID).c_str();
        const bool bPersist = rec.nCallMode == 11;
        // The next position to fill for this kind. An older record of a room already placed finds
        // nothing, as the search starts behind the placed groups.
        size_t& p = bPersist ? pPersist : pTemp;
        const size_t nEnd = bPersist ? nPersist : vecGroups.size();
        for (size_t i = p; i < nEnd; ++i)
            if (vecGroups[i]->GetRoomId() == strRoom)
            {
                // The found group moves to the front position; those between keep their order.
                CChatGroup* pFound = vecGroups[i];
                vecGroups.erase(vecGroups.begin() + static_cast<std::ptrdiff_t>(i));
                vecGroups.insert(vecGroups.begin() + static_cast<std::ptrdiff_t>(p), pFound);
                ++p;
                break;
            }
    }
    CControlUI* pSelected = nullptr;
    // The selection is remembered as a control, because its index can change when the rows move.
    const int nSel = GetCurSel();
    if (nSel >= 0 && nSel < GetCount())
        pSelected = GetItemAt(nSel);
    std::vector<Node*> vecNodes;
    // A group without a row is passed over, so a new one has to be added to the list before the
    // reload.
    for (CChatGroup* pGroup : vecGroups)
        if (Node* pNode = FindRow(pGroup->GetRoomId()))
            vecNodes.push_back(pNode);
    // Rows of groups the model no longer has stay behind the collected ones.
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* p = m_pRoot->child(i);
        bool bCollected = false;
        for (Node* q : vecNodes)
            bCollected = bCollected || q == p;
        if (!bCollected)
            vecNodes.push_back(p);
    }
    // The nodes had to be collected before this; the loop below adds the same pointers back and
    // moves each row to the index of its node.
    m_pRoot->remove_child(0, m_pRoot->num_children() - 1);
    for (size_t i = 0; i < vecNodes.size(); ++i)
    {
        m_pRoot->add_child(vecNodes[i]);
        SetItemIndex(vecNodes[i]->data().list_elment, static_cast<int>(i));
    }
    RefreshLastChatInfo();
    NeedUpdate();
    if (pSelected)
        SelectItem(GetItemIndex(pSelected));
}

// Switching on hides all rows and switching off shows them all, which also discards the matches of
// an earlier search.
void CChatGroupList::SetSearchMode(bool bOn)
{
    m_bSearchMode = bOn;
    for (int i = 0; i < m_pRoot->num_children(); ++i)
        m_pRoot->child(i)->data().list_elment->SetVisible(!bOn);
}

// Only adds to what is visible. The text has to equal the room id or the shown name in full;
// partial matching happens in CChatGroupLogic::SearchChatGroup, which passes the whole name or id.
void CChatGroupList::ShowSearchResult(const CUIString& strText)
{
    if (!m_bSearchMode)
        return;
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* p = m_pRoot->child(i);
        CControlUI* pName = Sub(p, L"LbChatGroupName");
        if (p->data().text == static_cast<const wchar_t*>(strText) ||
            (pName && pName->GetText() == static_cast<const wchar_t*>(strText)))
            p->data().list_elment->SetVisible(true);
    }
}

void CChatGroupList::MoveChatGroupToTop(const CUIString& strRoomId)
{
    if (Node* p = FindRow(strRoomId))
        SetItemIndex(p->data().list_elment, 0);
}

CUIString CChatGroupList::FormatLastChatTime(int32_t nTime)
{
    const time_t tThen = static_cast<time_t>(nTime);
    const time_t tNow = time(nullptr);
    struct tm then = {}, now = {};
    localtime_s(&then, &tThen);
    localtime_s(&now, &tNow);
    CUIString s;
    // The year is compared too, so the same day of another year gives month and day. Today at 9:05
    // gives 09:05; an earlier 7 March gives 3/7, with 1 added because tm_mon counts from 0.
    if (then.tm_year == now.tm_year && then.tm_mon == now.tm_mon && then.tm_mday == now.tm_mday)
        s.Format(L"%0.2d:%0.2d", then.tm_hour, then.tm_min);
    else
        s.Format(L"%d/%d", then.tm_mon + 1, then.tm_mday);
    return s;
}

void CChatGroupList::SetLastChatInfo(const CUIString& strRoomId, const TCallHistoryRecord& tRecord)
{
    Node* pNode = FindRow(strRoomId);
    if (!pNode)
        return;
    const CUIString strTime = FormatLastChatTime(tRecord.nCallTime);
    if (CControlUI* pText = Sub(pNode, L"GroupLastChartText"))
    {
        CUIString strPrefix;
        const CUIString strJid = FieldTextW(tRecord.szXmppID).c_str();
        if (IMtcContact* pContact = GetContactPtr())
        {
            const CUIString strSender = pContact->GetShowNameById(strJid);
            const TAccountInfo* pSelf = pContact->GetSelfDetailInfo();
            const CUIString strSelf = pSelf ? FieldText(pSelf->achJid).c_str() : L"";
            // The sender is named only for messages from others, and only when the show name
            // differs from the bare id.
            if (!strJid.IsEmpty() && !(strJid == strSelf) && !(strJid == strSender))
            {
                strPrefix = strSender;
                strPrefix += L":";
            }
        }
        CUIString strShown = strPrefix;
        strShown += ReplaceFaceCodeWithTip(FieldTextW(tRecord.szEventText).c_str());
        pText->SetText(strShown);
        pText->SetToolTip(strShown);
    }
    if (CControlUI* pTime = Sub(pNode, L"LbLastChatTime"))
    {
        pTime->SetText(strTime);
        pTime->SetToolTip(strTime);
    }
}

void CChatGroupList::RefreshLastChatInfo()
{
    const std::vector<TCallHistoryRecord>& vecHistory = CContactHistroyLogic::Instance().GetAddedRecords();
    for (size_t r = vecHistory.size(); r-- > 0;)
    {
        const TCallHistoryRecord& rec = vecHistory[r];
        // Records of mode 10 leave the row text alone, although they still count for the order in
        // ReloadChatGroups.
        if (rec.nCallMode == 0 || rec.nCallMode == 9 || rec.nCallMode == 10)
            continue;
        SetLastChatInfo(FieldTextW(rec.szRoomID).c_str(), rec);
    }
}
