/*
 * Keeps two structures in step: a tree of nodes, with groups under the root and contacts under
 * their group, and the flat run of list rows that shows them. A node points to its row, and the
 * row's tag points back to the node. Calls from the contact model bring a group id and a contact's
 * jid, which a linear search resolves to a node before the controls in its row are changed. Row
 * positions are computed from the parent's row index, so tree and rows have to change together.
 * Groups fold through child_visible, while flag2 holds back single contacts during a search.
 */
#include "organization/ContactList.h"

#include <time.h>

#include "ContainerUI.h"
#include "ControlUI.h"
#include "LabelUI.h"
#include "ListBodyUI.h"
#include "PaintManagerUI.h"
#include "controls/FlashLabelUI.h"
#include "controls/PictureUI.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactLogic.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

namespace {

const UINT kGroupRowLayout = 1910;
const int kSatelliteMarkWidth = 14;
const int kTipWidth = 200;

bool IsTreeRow(CControlUI* p)
{
    return p && wcscmp(p->GetClass(), L"ListContainerElementUI") == 0;
}

bool IsOffline(uint32_t dwState)
{
    return dwState == CONTACT_STATE_INVALID || dwState == CONTACT_STATE_OFFLINE;
}

// The mark's tag says whether it is shown, also while its row is hidden.
void ShowSatelliteMark(CControlUI* pMark, bool bShow)
{
    pMark->SetVisible(bShow);
    pMark->SetTag(bShow ? 1 : 0);
}

CStdString Std(const CUIString& s)
{
    return CStdString(static_cast<const wchar_t*>(s));
}

CUIString Ui(const CStdString& s)
{
    return CUIString(s.GetData());
}

}  // namespace

CContactList::CContactList(CPaintManagerUI& manager)
    : CUIListDefineBase(manager),
      m_strExpandedIcon(L"res='IDB_GROUP_ICON' restype='png' source='0,0,11,11'"),
      m_strCollapsedIcon(L"res='IDB_GROUP_ICON' restype='png' source='11,0,22,11'"),
      m_nGroupLayout(kGroupRowLayout)
{
    m_nLevelIndent = 4;
}

CContactList::~CContactList() = default;

LPCWSTR CContactList::GetClass() const
{
    return L"ContactList";
}

// The dialog builder calls back here for class names in the row layouts that it has no control
// for. Names are compared without case, and null means this list does not know the class either.
CControlUI* CContactList::CreateControl(LPCWSTR pstrClass)
{
    if (!pstrClass)
        return nullptr;
    if (_wcsicmp(pstrClass, L"Picture") == 0)
        return new CPictureUI;
    if (_wcsicmp(pstrClass, L"FlashLabel") == 0)
        return new CFlashLabelUI;
    return nullptr;
}

// The first build parses the layout resource into the builder; once its markup is valid, rows are
// created from that markup and nLayout is no longer looked at. A builder therefore serves one
// layout, and contacts and groups need one each. The caller owns the returned row until the list
// takes it.
CListContainerElementUI* CContactList::BuildRow(CDialogBuilder& builder, UINT nLayout)
{
    CControlUI* p = nullptr;
    if (builder.GetMarkup()->IsValid())
        p = builder.Create(this, &m_paintManager);
    else
        p = builder.Create(STRINGorID(nLayout), L"xml", this, &m_paintManager);
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(p);
    // A layout whose root is not a list container element cannot become a row, so the control is
    // destroyed here and the caller gets null.
    if (!pRow)
        delete p;
    return pRow;
}

// Tolerates a null node, a node without a row and a row without that control; each gives null.
// Callers can therefore pass the result of a Find method straight in and test only the control.
CControlUI* CContactList::Sub(Node* pNode, LPCWSTR pstrName)
{
    CListContainerElementUI* pRow = pNode ? pNode->data().list_elment : nullptr;
    return pRow ? pRow->FindSubControl(pstrName) : nullptr;
}

static RECT RowInset(const RECT& rcPadding, int nIndent, int nLevel)
{
    RECT rc = rcPadding;
    // With the constructor's indent of 4, level 1 moves the left edge by -4 + 4 = 0 and level 2 by
    // -4 + 8 = 4 pixels, so the first indented level lines up with the plain padding.
    rc.left += -4 + nIndent * nLevel;
    return rc;
}

ContactRowItem CContactList::RowOf(CBaseContact* p)
{
    ContactRowItem item;
    item.strJid = p->GetJid();
    item.nContactType = p->GetContactType();
    // Type 2 contacts are shown as online whatever state is stored for them, and GetState is not
    // even called. The offline flag and the state image below both follow from this value.
    item.nState = p->GetContactType() == 2 ? CONTACT_STATE_ONLINE : static_cast<int>(p->GetState()->dwState);
    item.bOffline = IsOffline(static_cast<uint32_t>(item.nState));
    item.strName = Std(p->GetShowName());
    item.strBrief = Std(p->GetBrief());
    item.strStateImage = GetStateIconImage(item.nState);
    item.bSatellite = p->IsSatelliteEnabled();
    return item;
}

// Sets the name's limit from the width FitNameWidth stored last; 0 means no width has been given
// yet and leaves the layout's own limit. The space for the satellite mark is taken off the name: a
// width of 120 becomes 106 when the mark is on.
void CContactList::ApplyNameWidth(Node* pContact)
{
    CControlUI* pName = Sub(pContact, L"contactname");
    if (!pName || m_nMaxNameWidth == 0)
        return;
    CControlUI* pMark = Sub(pContact, L"satellitemark");
    // The tag is read instead of the visibility because a mark inside a hidden row could look
    // switched off although its contact has one.
    const bool bMark = pMark && pMark->GetTag() != 0;
    pName->SetMaxWidth(bMark ? m_nMaxNameWidth - kSatelliteMarkWidth : m_nMaxNameWidth);
}

// Builds the row, fills its controls, inserts it in the list and only then links the node into the
// tree. The contact goes to the end of its group; MoveContactItem and SortGroupItems place it
// elsewhere. Returns null, with nothing left behind, when the row cannot be built or inserted.
Node* CContactList::AddContactNode(const ContactRowItem& item, Node* pParent)
{
    if (!pParent)
        pParent = m_pRoot;
    CListContainerElementUI* pRow = BuildRow(m_contactBuilder, m_nContactLayout);
    if (!pRow)
        return nullptr;
    pRow->SetVisible(true);
    NodeData d = {};
    d.level = pParent->data().level + 1;
    d.text = Std(item.strJid);
    d.list_elment = pRow;
    Node* pNode = new Node(d);
    // During a search a new row starts hidden even in an open group, until ShowMatchedContact or
    // one of the other reveal calls shows it.
    if (!pParent->data().child_visible || m_bSearchMode)
        pRow->SetVisible(false);
    pRow->SetInset(RowInset(m_rcItemInset, m_nLevelIndent, d.level));
    if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"contacticon")))
    {
        pIcon->SetPicName(static_cast<const wchar_t*>(item.strJid));
        pIcon->SetUserType(item.nContactType);
        pIcon->SetGray(item.bOffline);
        pIcon->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    }
    if (CControlUI* pState = pRow->FindSubControl(L"stateicon"))
        pState->SetBkImage(item.strStateImage.GetData());
    if (CControlUI* pName = pRow->FindSubControl(L"contactname"))
    {
        pName->SetText(item.strName.GetData());
        pName->SetToolTip(item.strName.GetData());
    }
    if (CControlUI* pMark = pRow->FindSubControl(L"satellitemark"))
        ShowSatelliteMark(pMark, item.bSatellite);
    // In the recent group the signature control belongs to the last chat text that UpdateLastChat
    // writes, so the brief must not go there.
    if (m_bShowBrief && pParent->data().text.CompareNoCase(RECENT_GROUP_SN) != 0)
        if (CControlUI* pSign = pRow->FindSubControl(L"signature"))
        {
            pSign->SetText(item.strBrief.GetData());
            pSign->SetToolTip(item.strBrief.GetData());
            pSign->SetMaxTipWidth(kTipWidth);
        }
    for (LPCWSTR name : {L"BtnVideoCall", L"BtnAudioCall", L"BtnChat"})
        if (CControlUI* pButton = pRow->FindSubControl(name))
            pButton->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    pRow->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    int nIndex = 0;
    // The new row goes below the group's existing contacts: a header at row 5 with 3 contacts
    // gives 5 + 3 + 1 = 9. The count must be taken before add_child, or the new node would be
    // counted too.
    if (pParent->has_children())
        nIndex = pParent->data().list_elment->GetIndex() + pParent->num_children() + 1;
    else if (pParent != m_pRoot)
        nIndex = pParent->data().list_elment->GetIndex() + 1;
    // The row is inserted before the tree is touched, so a refusal needs no unlinking; row and
    // node are still owned here and are freed.
    if (!CListUI::AddAt(pRow, nIndex))
    {
        delete pRow;
        delete pNode;
        return nullptr;
    }
    pParent->add_child(pNode);
    // Has to follow ShowSatelliteMark, whose tag decides how much room the name gets.
    ApplyNameWidth(pNode);
    return pNode;
}

// Adds a group header below pParent. An nPos of -1 appends, 0 puts it directly under the parent's
// row, and a higher value puts it behind the contacts of the group now at nPos - 1. The list index
// is worked out first, since it depends on the siblings as they stand before the insertion.
Node* CContactList::AddGroupNode(const ContactGroupRowItem& item, Node* pParent, int nPos)
{
    if (!pParent)
        pParent = m_pRoot;
    // With 3 groups, nPos 3 still has a predecessor, child 2, and goes through the normal path;
    // nPos 4 would ask for child 3, which does not exist, and becomes an append.
    if (nPos >= 1 && nPos - 1 >= pParent->num_children())
        nPos = -1;  // past the end: appended
    CListContainerElementUI* pRow = BuildRow(m_groupBuilder, m_nGroupLayout);
    if (!pRow)
        return nullptr;
    NodeData d = {};
    d.level = pParent->data().level + 1;
    d.folder = true;
    d.has_child = !item.bEmpty;
    d.text = item.strSn;
    d.list_elment = pRow;
    ContactGroupNode* pNode = new ContactGroupNode(d);
    pNode->strName = item.strName;
    if (Ui(item.strName) != RecentGroupName())
        pRow->SetDropAvailable(true);
    // A header is hidden when its parent is folded, or when the parent's own row is hidden. The
    // root is left out of the second test because it is not shown as a row.
    if (!pParent->data().child_visible ||
        (pParent != m_pRoot && !pParent->data().list_elment->IsVisible()))
        pRow->SetVisible(false);
    pRow->SetInset(RowInset(m_rcItemInset, m_nLevelIndent, d.level));
    if (CControlUI* pIcon = pRow->FindSubControl(L"GroupIcon"))
        pIcon->SetBkImage(d.has_child && d.child_visible ? m_strExpandedIcon.GetData()
                                                         : m_strCollapsedIcon.GetData());
    if (CControlUI* pName = pRow->FindSubControl(L"GroupName"))
    {
        wchar_t buf[259];
        swprintf(buf, 259, L"%ls", item.strText.GetData());
        pName->SetText(buf);
    }
    // The pointer is turned into a Node* before it is stored, so the tag of a group row can be
    // read back by the same cast as that of a contact row.
    pRow->SetTag(reinterpret_cast<UINT_PTR>(static_cast<Node*>(pNode)));
    int nIndex = 0;
    // The root counts as row -1, so that nParentRow + 1 gives row 0 for the first group.
    const int nParentRow = pParent == m_pRoot ? -1 : pParent->data().list_elment->GetIndex();
    if (nPos == -1)
    {
        if (pParent->has_children())
            nIndex = pParent->get_last_child()->data().list_elment->GetIndex() + 1;
        else
            nIndex = nParentRow + 1;
    }
    else if (nPos >= 1)
    {
        Node* pPrev = pParent->child(nPos - 1);
        Node* pLast = pPrev->get_last_child();
        nIndex = pLast->data().list_elment->GetIndex() + 1;
    }
    else
        nIndex = nParentRow + 1;
    if (!CListUI::AddAt(pRow, nIndex))
    {
        delete pRow;
        delete pNode;
        return nullptr;
    }
    if (nPos == -1)
        pParent->add_child(pNode);
    else
        pParent->add_child_at(nPos, pNode);
    return pNode;
}

// Groups without has_child keep their collapsed icon, because there is nothing to fold open.
void CContactList::ShowGroupOpen(Node* pGroup, bool bOpen)
{
    if (pGroup->data().has_child)
        if (CControlUI* pIcon = Sub(pGroup, L"GroupIcon"))
            pIcon->SetBkImage(bOpen ? m_strExpandedIcon.GetData() : m_strCollapsedIcon.GetData());
}

// Brings icon and child rows in line with an open state the caller has already stored in
// child_visible. If the header itself is hidden the child rows are left alone, and opening a group
// never reveals contacts that a search holds back through flag2.
void CContactList::ApplyOpen(Node* pNode, bool bOpen)
{
    ShowGroupOpen(pNode, bOpen);
    CListContainerElementUI* pRow = pNode->data().list_elment;
    if (!pRow || !pRow->IsVisible() || !pNode->has_children())
        return;
    for (int i = 0; i < pNode->num_children(); ++i)
    {
        NodeData& c = pNode->child(i)->data();
        if (c.list_elment)
            c.list_elment->SetVisible(bOpen && !c.flag2);
    }
}

// Opens or closes one group and drops what ToggleAllGroups remembers: the closed groups lose their
// flag, so a later toggle does not reopen groups that were folded before this call. Null, the root
// and an unchanged state do nothing.
void CContactList::SetChildVisible(Node* pNode, bool bOpen)
{
    if (!pNode || pNode == m_pRoot || pNode->data().child_visible == bOpen)
        return;
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        NodeData& g = m_pRoot->child(i)->data();
        if (g.folder && !g.child_visible)
            g.flag = false;
    }
    pNode->data().child_visible = bOpen;
    pNode->data().flag = false;
    ApplyOpen(pNode, bOpen);
}

void CContactList::SetGroupExpanded(Node* pNode, bool bOpen)
{
    if (!pNode || pNode == m_pRoot || pNode->data().child_visible == bOpen)
        return;
    // The old state is kept in flag before it is overwritten. Closing an open group sets flag to
    // true, which marks it for reopening; opening it sets flag back to false.
    pNode->data().flag = pNode->data().child_visible;
    pNode->data().child_visible = bOpen;
    ApplyOpen(pNode, bOpen);
}

// Closes the open groups and reopens those that were closed through SetGroupExpanded. With A open
// and B closed, the first call closes A and flags it; the second opens A again and leaves B shut,
// as B has no flag.
void CContactList::ToggleAllGroups()
{
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* g = m_pRoot->child(i);
        if (!g->folder())
            continue;
        if (g->data().child_visible)
            SetGroupExpanded(g, false);
        else if (g->data().flag)
            SetGroupExpanded(g, true);
    }
}

// Removes a node with its subtree and rows, and sends DelContact for each contact in it. Null and
// the root give false, so the result of a failed lookup can be passed in directly.
bool CContactList::DeleteNode(Node* pNode)
{
    if (!pNode || pNode == m_pRoot)
        return false;
    // Folder state and row pointer are read now because the node is gone by the time the
    // notification needs them.
    const bool bContact = !pNode->folder();
    CListContainerElementUI* pRow = pNode->data().list_elment;
    // Each recursive call unlinks the child from this node, so child(0) is a different node every
    // time and the loop ends when none is left.
    while (pNode->has_children())
        DeleteNode(pNode->child(0));
    if (pRow)
    {
        const int nIndex = GetItemIndex(pRow);
        if (nIndex >= 0)
            RemoveRows(nIndex, nIndex);
    }
    if (pNode->parent())
        pNode->parent()->remove_child(pNode);
    delete pNode;
    if (bContact)
        m_paintManager.SendNotify(this, L"DelContact", reinterpret_cast<WPARAM>(pRow), 0, false);
    return true;
}

Node* CContactList::FindGroupNode(const CUIString& strSn) const
{
    for (int i = 0; i < m_pRoot->num_children(); ++i)
        if (Ui(m_pRoot->child(i)->data().text) == strSn)
            return m_pRoot->child(i);
    return nullptr;
}

Node* CContactList::FindContactNode(const CUIString& strSn, const CUIString& strJid) const
{
    Node* g = FindGroupNode(strSn);
    if (!g)
        return nullptr;
    for (int i = 0; i < g->num_children(); ++i)
        if (Ui(g->child(i)->data().text) == strJid)
            return g->child(i);
    return nullptr;
}

// Differs from FindContactNode in ignoring case. A null group is allowed: the loop condition stops
// before touching it and the result is null.
Node* CContactList::ChildByJidNoCase(Node* g, const CUIString& strJid) const
{
    for (int i = 0; g && i < g->num_children(); ++i)
        if (Ui(g->child(i)->data().text).CompareNoCase(strJid) == 0)
            return g->child(i);
    return nullptr;
}

// The same jid can sit in several groups, so the search goes on after a hit and repaints one icon
// per group.
void CContactList::InvalidateContactIcon(const CUIString& strJid)
{
    for (int i = 0; i < m_pRoot->num_children(); ++i)
        if (Node* c = ChildByJidNoCase(m_pRoot->child(i), strJid))
            if (CControlUI* pIcon = Sub(c, L"contacticon"))
                pIcon->Invalidate();
}

// The width is stored as well as applied, so that rows added later get it from AddContactNode.
// Groups whose header is hidden are passed over.
void CContactList::FitNameWidth(int nWidth)
{
    m_nMaxNameWidth = nWidth;
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* g = m_pRoot->child(i);
        if (!g->data().has_child || !g->data().list_elment || !g->data().list_elment->IsVisible())
            continue;
        for (int j = 0; j < g->num_children(); ++j)
            ApplyNameWidth(g->child(j));
    }
}

void CContactList::UpdateLastChat(CUIString strGroupSn, CUIString strJid, const TLastChatRecord* pRecord)
{
    if (strGroupSn != RECENT_GROUP_SN || !pRecord)
        return;
    Node* c = FindContactNode(strGroupSn, strJid);
    if (!c)
        return;
    const time_t tMsg = static_cast<time_t>(pRecord->dwTime);
    const time_t tNow = time(nullptr);
    struct tm msg = {}, now = {};
    localtime_s(&msg, &tMsg);
    localtime_s(&now, &tNow);
    wchar_t achTime[32];
    // A message from today shows its time, such as 09:05, and an older one its month and day, such
    // as 3/7. Year, month and day are all compared, so the same date last year does not count as
    // today. tm_mon counts from 0, hence the + 1 below.
    if (msg.tm_year == now.tm_year && msg.tm_mon == now.tm_mon && msg.tm_mday == now.tm_mday)
        swprintf(achTime, 32, L"%0.2d:%0.2d", msg.tm_hour, msg.tm_min);
    else
        swprintf(achTime, 32, L"%d/%d", msg.tm_mon + 1, msg.tm_mday);
    if (CControlUI* pSign = Sub(c, L"signature"))
    {
        const CUIString strPlain = ReplaceFaceCodeWithTip(pRecord->strText);
        pSign->SetText(strPlain);
        pSign->SetToolTip(strPlain);
        pSign->SetMaxTipWidth(kTipWidth);
    }
    if (CControlUI* pTime = Sub(c, L"LbLastChatTime"))
    {
        pTime->SetText(achTime);
        pTime->SetToolTip(achTime);
    }
}

// ---- what the model tells the list ----------------------------------------------

void CContactList::SetAllContactsOffline()
{
    const CStdString strOffline = GetStateIconImage(CONTACT_STATE_OFFLINE);
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* g = m_pRoot->child(i);
        for (int j = 0; j < g->num_children(); ++j)
        {
            CPictureUI* pIcon = dynamic_cast<CPictureUI*>(Sub(g->child(j), L"contacticon"));
            // AddContactNode stored the contact type as the icon's user type. Type 2 contacts keep
            // their online look, in agreement with RowOf.
            if (pIcon && pIcon->GetUserType() == 2)
                continue;
            if (pIcon)
                pIcon->SetGray(true);
            if (CControlUI* pState = Sub(g->child(j), L"stateicon"))
                pState->SetBkImage(strOffline.GetData());
        }
    }
}

void CContactList::MoveContactItem(CUIString strGroupSn, CUIString strJid, int nPos)
{
    Node* g = FindGroupNode(strGroupSn);
    Node* c = ChildByJidNoCase(g, strJid);
    // A missing group also gives a null contact, so testing c first keeps g from being
    // dereferenced when it is null.
    if (!c || nPos < 0 || nPos >= g->num_children())
        return;
    // Position 0 is the row right below the header: with the header at row 4, nPos 2 means row 7.
    // Row and node are then moved to the same place, which later index calculations rely on.
    const int nFirst = g->data().list_elment->GetIndex() + 1;
    CListUI::SetItemIndex(c->data().list_elment, nFirst + nPos);
    g->remove_child(c);
    g->add_child_at(nPos, c);
}

// Puts the group's contacts in the order of vecContacts. All nodes are matched before anything is
// moved, so a mismatch in number or jid leaves both tree and rows untouched.
void CContactList::SortGroupItems(CUIString strGroupSn, std::vector<CBaseContact*> vecContacts)
{
    Node* g = FindGroupNode(strGroupSn);
    if (!g || static_cast<int>(vecContacts.size()) != g->num_children() || vecContacts.empty())
        return;
    const int nFirst = g->data().list_elment->GetIndex() + 1;
    std::vector<Node*> nodes;
    std::vector<CControlUI*> rows;
    std::vector<bool> taken(static_cast<size_t>(g->num_children()), false);
    for (CBaseContact* p : vecContacts)
    {
        Node* found = nullptr;
        // A node that has been matched is marked as taken, so two entries with the same jid get
        // two different nodes instead of one node twice.
        for (int i = 0; i < g->num_children(); ++i)
            if (!taken[static_cast<size_t>(i)] && Ui(g->child(i)->data().text).CompareNoCase(p->GetJid()) == 0)
            {
                found = g->child(i);
                taken[static_cast<size_t>(i)] = true;
                break;
            }
        if (!found)
            return;  // the rows and the model disagree: leave the rows as they are
        nodes.push_back(found);
        rows.push_back(found->data().list_elment);
    }
    g->remove_child(0, g->num_children() - 1);
    for (Node* n : nodes)
        g->add_child(n);
    ReorderRows(nFirst, rows);
}

void CContactList::SetGroupText(CUIString strGroupSn, CUIString strText)
{
    if (CControlUI* pName = Sub(FindGroupNode(strGroupSn), L"GroupName"))
        pName->SetText(strText);
}

void CContactList::SetContactName(CUIString strGroupSn, CUIString strJid, CUIString strShowName)
{
    if (CControlUI* pName = Sub(FindContactNode(strGroupSn, strJid), L"contactname"))
    {
        pName->SetText(strShowName);
        pName->SetToolTip(strShowName);
    }
}

void CContactList::SetContactInfo(CUIString strGroupSn, CUIString strJid, CUIString strShowName,
                                  CUIString strBrief, bool bSatellite)
{
    Node* c = FindContactNode(strGroupSn, strJid);
    if (!c)
        return;
    SetContactName(strGroupSn, strJid, strShowName);
    // The recent group's signature shows the last chat, which a change of the contact's details
    // must not replace.
    if (strGroupSn != RECENT_GROUP_SN)
        if (CControlUI* pSign = Sub(c, L"signature"))
        {
            pSign->SetText(strBrief);
            pSign->SetToolTip(strBrief);
        }
    if (CControlUI* pMark = Sub(c, L"satellitemark"))
        ShowSatelliteMark(pMark, bSatellite);
}

void CContactList::SetContactState(CUIString strGroupSn, CUIString strJid, TContactState tState)
{
    Node* c = FindContactNode(strGroupSn, strJid);
    if (!c)
        return;
    if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(Sub(c, L"contacticon")))
        pIcon->SetGray(IsOffline(tState.dwState));
    if (CControlUI* pState = Sub(c, L"stateicon"))
        pState->SetBkImage(GetStateIconImage(static_cast<int>(tState.dwState)).GetData());
}

// Folds all groups in either direction. Switching on also hides the headers and sets flag2, so
// that nothing shows until a match is reported; switching off brings the headers back and clears
// flag2. Switching on twice starts over, while switching off twice does nothing.
void CContactList::SetSearchMode(bool bOn)
{
    if (!bOn && !m_bSearchMode)
        return;
    m_bSearchMode = bOn;
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* g = m_pRoot->child(i);
        g->data().child_visible = false;
        if (CControlUI* pIcon = Sub(g, L"GroupIcon"))
            pIcon->SetBkImage(m_strCollapsedIcon.GetData());
        if (g->data().list_elment)
            g->data().list_elment->SetVisible(!bOn);
        for (int j = 0; j < g->num_children(); ++j)
        {
            g->child(j)->data().flag2 = bOn;
            if (g->child(j)->data().list_elment)
                g->child(j)->data().list_elment->SetVisible(false);
        }
    }
}

// Marks the group as open without touching its contact rows; the callers decide which of those
// become visible. The node must have a row.
static void OpenGroupRow(Node* g, const CStdString& strIcon)
{
    g->data().list_elment->SetVisible(true);
    g->data().child_visible = true;
    if (CControlUI* pIcon = g->data().list_elment->FindSubControl(L"GroupIcon"))
        pIcon->SetBkImage(strIcon.GetData());
}

void CContactList::ShowMatchedContact(CUIString strGroupSn, CUIString strJid, bool bExpandGroup)
{
    Node* g = FindGroupNode(strGroupSn);
    if (!g)
        return;
    if (bExpandGroup)
        OpenGroupRow(g, m_strExpandedIcon);
    Node* c = FindContactNode(strGroupSn, strJid);
    if (!c)
        return;
    // Clearing flag2 matters even when the row stays hidden for now: if the group is folded,
    // ApplyOpen will show this contact once it opens.
    c->data().flag2 = false;
    c->data().list_elment->SetVisible(g->data().child_visible && g->data().list_elment->IsVisible());
}

// Only reveals the matches. Contacts that do not match stay as they are, which is hidden after
// SetSearchMode has switched the search on.
void CContactList::ShowMatchedGroup(CUIString strGroupSn, std::vector<CBaseContact*> vecMatched)
{
    Node* g = FindGroupNode(strGroupSn);
    if (!g)
        return;
    OpenGroupRow(g, m_strExpandedIcon);
    for (int i = 0; i < g->num_children(); ++i)
    {
        const CUIString strJid = Ui(g->child(i)->data().text);
        for (CBaseContact* p : vecMatched)
            if (p->GetJid().CompareNoCase(strJid) == 0)
            {
                g->child(i)->data().flag2 = false;
                g->child(i)->data().list_elment->SetVisible(true);
                break;
            }
    }
}

void CContactList::HideMatchedContact(CUIString strGroupSn, CUIString strJid, bool bHideGroup)
{
    Node* g = FindGroupNode(strGroupSn);
    if (!g)
        return;
    if (bHideGroup)
    {
        g->data().list_elment->SetVisible(false);
        g->data().child_visible = false;
        if (CControlUI* pIcon = Sub(g, L"GroupIcon"))
            pIcon->SetBkImage(m_strCollapsedIcon.GetData());
    }
    if (Node* c = FindContactNode(strGroupSn, strJid))
    {
        // With flag2 set, folding the group and opening it again does not bring the contact back.
        c->data().flag2 = true;
        c->data().list_elment->SetVisible(false);
    }
}

void CContactList::SelectContactItem(CUIString strGroupSn, CUIString strJid)
{
    if (Node* c = FindContactNode(strGroupSn, strJid))
        SelectItem(GetItemIndex(c->data().list_elment), true);
}

// Shows the group with all its contacts, lifting any search hiding, in contrast to
// ShowMatchedGroup.
void CContactList::ExpandGroup(CUIString strGroupSn)
{
    Node* g = FindGroupNode(strGroupSn);
    if (!g)
        return;
    OpenGroupRow(g, m_strExpandedIcon);
    for (int i = 0; i < g->num_children(); ++i)
    {
        g->child(i)->data().flag2 = false;
        g->child(i)->data().list_elment->SetVisible(true);
    }
}

void CContactList::AddGroupItem(CUIString strGroupSn, CUIString strText, int nPos)
{
    // bEmpty keeps its default of 0, so the node counts as having children before the first
    // contact arrives. ShowGroupOpen and FitNameWidth both depend on that.
    ContactGroupRowItem item;
    item.strSn = Std(strGroupSn);
    item.strText = Std(strText);
    AddGroupNode(item, m_pRoot, nPos);
}

void CContactList::RemoveGroupItem(CUIString strGroupSn)
{
    DeleteNode(FindGroupNode(strGroupSn));
}

void CContactList::AddContactItem(CUIString strGroupSn, CBaseContact* pContact)
{
    Node* g = FindGroupNode(strGroupSn);
    if (g && pContact)
        AddContactNode(RowOf(pContact), g);
}

void CContactList::RemoveContactItem(CUIString strGroupSn, CUIString strJid)
{
    DeleteNode(FindContactNode(strGroupSn, strJid));
}

// ---- the conference invitations' picker -------------------------------------------------

CCallMeetingContactList::CCallMeetingContactList(CPaintManagerUI& manager)
    : CContactList(manager),
      m_strAccountIcon(L"res='IDB_SATELLITE_ACCOUNT_ICON' restype='png' source='0,0,17,17' "),
      m_strAccountIconOff(L"res='IDB_SATELLITE_ACCOUNT_ICON' restype='png' source='17,0,34,17' ")
{
}

CCallMeetingContactList::~CCallMeetingContactList() = default;

LPCWSTR CCallMeetingContactList::GetClass() const
{
    return L"CallMeetingContactList";
}

TPickListParts CCallMeetingContactList::Parts()
{
    // Hands the list's tree and layout values to the shared pick row functions, which work on
    // these parts instead of on the class.
    return TPickListParts{*this, m_pRoot, m_rcItemInset, m_nLevelIndent, m_paintManager};
}

CPickNode* CCallMeetingContactList::AddContactItem(const TCallMeetingMemberItem& item, Node* pParent)
{
    // The member row passes this list as callback so that its layout can use the classes
    // CreateControl knows; the group row below passes none.
    return AddPickMemberRow(Parts(), BuildPickRow(m_contactBuilder, 1813, this, m_paintManager), item, pParent, false);
}

CPickNode* CCallMeetingContactList::AddGroupItem(const TPickGroupInfo& info, Node* pParent)
{
    return AddPickGroupRow(Parts(), BuildPickRow(m_groupBuilder, 1522, nullptr, m_paintManager), info.strKey,
                           info.strName, info.byNoIcon == 0, pParent, m_strCollapsedIcon);
}

// The pickers open and close by the pick lists' rule, not the contacts tab's.
void CCallMeetingContactList::SetChildVisible(Node* pNode, bool bOpen)
{
    PickSetChildVisible(Parts(), pNode, bOpen, m_strExpandedIcon, m_strCollapsedIcon);
}
