// Filling the add-member dialog's pick lists from the call-meeting logic's
// copies, and moving picked rows into the selected list.
#include <algorithm>
#include <set>

#include "ContainerUI.h"
#include "ListContainerElementUI.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/CallMeetingSelectedList.h"
#include "callmeeting/ConfAddMember.h"
#include "v4/V4ContactList.h"
#include "organization/ArchList.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactList.h"
#include "organization/DepartmentNode.h"
#include "popup/LangText.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

namespace {

// Compares the ready-made display text, so it depends on the exact form of GetFullDisplayText: a
// department named Sales counts as empty only when the text is the name, three spaces and 0/0. If
// that form changes, no department is recognised as empty and AddArchDepartment gives them all
// rows.
bool IsEmptyDepartment(const CDepartmentNode& d)
{
    return d.GetFullDisplayText() == d.GetName() + CUIString(L"   0/0");
}

// The mobile number wins and the extension is the fallback. With neither, the result is empty,
// which MemberOf takes as having no phone.
CUIString PhoneOf(const CBaseContact& c)
{
    return c.GetMobile().IsEmpty() ? c.GetExtension() : c.GetMobile();
}

// A contact or employee as a pick-list member.
TCallMeetingMemberItem MemberOf(const CBaseContact& c, bool bSatellite)
{
    TCallMeetingMemberItem item;
    item.strKey = static_cast<const wchar_t*>(c.GetJid());
    item.strE164 = static_cast<const wchar_t*>(c.GetE164());
    item.nContactType = c.GetContactType();
    item.strPhone = static_cast<const wchar_t*>(PhoneOf(c));
    item.strName = static_cast<const wchar_t*>(c.GetShowName());
    item.nState = static_cast<int32_t>(c.GetState()->dwState);
    item.strStateImage = GetStateIconImage(item.nState);
    item.bySatellite = bSatellite ? 1 : 0;
    // The value decides which call buttons a row gets in SetRowCallButtons: type 1 without a phone
    // gives 1 (video only), type 1 with a phone gives 2 (both), and every other type gives 0
    // (phone only).
    item.nCallKinds = item.nContactType == 1 ? (item.strPhone.IsEmpty() ? 1 : 2) : 0;
    return item;
}

TPickDepartmentInfo HeaderOf(const CDepartmentNode& d)
{
    TPickDepartmentInfo h;
    h.nId = d.GetId();
    h.strName = static_cast<const wchar_t*>(d.GetDisplayText());
    return h;
}

// A strict comparison, as the sort needs. Equal order values keep their earlier order because the
// callers use stable_sort.
bool ByOrderValue(const CDepartmentNode* a, const CDepartmentNode* b)
{
    return a->GetAuxValue() < b->GetAuxValue();
}

}  // namespace

void CConfAddMember::LoadContactList(bool bV4)
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    if (bV4)
    {
        const TV4ContactList& book = logic.GetV4Contacts();
        if (book.empty())
        {
            SetTipText(m_pContactTip, L"STRING_CONTACT_LIST_IS_EMPTY");
            Show(m_pArchTip, false);
        }
        else
        {
            Show(m_pContactTip, false);
            Show(m_pArchTip, false);
        }
        // Rows are added in the book's own order, because AddV4Selection later uses a row's index
        // as an index into the same book.
        if (m_pV4ContactList)
            for (const TV4ContactInfo& t : book)
                m_pV4ContactList->AddContactItem(t);
        return;
    }
    if (!m_pContactList)
        return;
    if (m_pContactList->GetCount() > 0)
        m_pContactList->RemoveAll();
    for (CContactGroup* g : logic.GetContactGroups())
    {
        TPickGroupInfo h;
        h.strKey = static_cast<const wchar_t*>(g->GetId());
        h.strName = static_cast<const wchar_t*>(g->GetDisplayText());
        CPickNode* pGroup = m_pContactList->AddGroupItem(h, nullptr);
        // Without a group row its contacts would have no parent to hang under, so the whole group
        // is passed over.
        if (!pGroup)
            continue;
        for (CBaseContact* c : g->GetContactList())
            if (c)
                m_pContactList->AddContactItem(MemberOf(*c, c->IsSatelliteEnabled()), pGroup);
    }
}

// Only the roots get rows here; a department's own rows come when the list
// first needs them (FillDepartmentRows).
void CConfAddMember::FillArchList()
{
    if (!m_pArchList)
        return;
    if (m_pArchList->GetCount() > 0)
        m_pArchList->RemoveAll();
    // The map holds borrowed pointers to the logic's departments, so it is emptied and rebuilt
    // with each fill. FillDepartmentRows and ParentDepartmentOf find departments only through it.
    m_mapArchDepartments.clear();
    m_pArchList->SetFiller(this);
    // Roots are collected first and given rows after the loop, so the map already knows every
    // department when the first pending row is registered.
    std::vector<CDepartmentNode*> vecRoots;
    for (CDepartmentNode* d : CCallMeetingLogic::Instance().GetDepartments())
        if (d)
        {
            m_mapArchDepartments[d->GetId()] = d;
            if (d->GetParentId() == 0)
                vecRoots.push_back(d);
        }
    for (CDepartmentNode* d : vecRoots)
        AddArchDepartment(d, nullptr);
}

// An empty department gets no row and is not registered as pending, so nothing below it can be
// reached from the list either. For the others, the pending entry ties the row to the department
// id that FillDepartmentRows is later asked for.
void CConfAddMember::AddArchDepartment(CDepartmentNode* pDept, Node* pParent)
{
    if (!pDept || IsEmptyDepartment(*pDept))
        return;
    if (CPickNode* pRow = m_pArchList->AddDepartmentItem(HeaderOf(*pDept), pParent))
        m_pArchList->AddPendingDepartment(pRow, pDept->GetId());
}

void CConfAddMember::FillDepartmentRows(CCallMeetingArchList& list, int nDeptId, Node* pRow)
{
    // An id the map doesn't know, or a call from another list, adds nothing.
    auto it = m_mapArchDepartments.find(nDeptId);
    if (it == m_mapArchDepartments.end() || &list != m_pArchList)
        return;
    CDepartmentNode* pDept = it->second;
    const bool bRoot = pDept->GetParentId() == 0;
    // This is a reference to the department's own child list, so the sorting below reorders the
    // logic's copy and not a local one.
    std::vector<CDepartmentNode*>& children = pDept->GetChildList();
    // Below the roots, order value alone decides. A root with fewer than three children matches
    // neither branch and keeps the order it has.
    if (!bRoot)
        std::stable_sort(children.begin(), children.end(), ByOrderValue);
    else if (children.size() >= 3)
    {
        // A root's first three by id go last, the rest by order value before them.
        std::stable_sort(children.begin(), children.end(),
                         [](const CDepartmentNode* a, const CDepartmentNode* b) { return a->GetId() < b->GetId(); });
        // Children with ids 1, 2, 3, 7, 9 become 7, 9, 1, 2, 3 here, and the next sort touches
        // only 7 and 9. With exactly three children the rotation changes nothing and that sort's
        // range is empty.
        std::rotate(children.begin(), children.begin() + 3, children.end());
        std::stable_sort(children.begin(), children.end() - 3, ByOrderValue);
    }
    pDept->SortEmployees();
    // Sub-departments are added before employees, so they stand above them under the same row.
    for (CDepartmentNode* c : children)
        AddArchDepartment(c, pRow);
    for (Employee* e : pDept->GetEmployeeList())
    {
        // A root's busy employees are left out, deeper ones listed.
        const uint32_t dwState = e ? e->GetState()->dwState : 0;
        if (e && !(bRoot && (dwState == 4 || dwState == 5)))
            m_pArchList->AddEmployeeItem(MemberOf(*e, false), pRow);
    }
}

// Zero is the answer both for a root and for an id that is not in the map, so a caller cannot tell
// the two apart.
int CConfAddMember::ParentDepartmentOf(int nDeptId)
{
    auto it = m_mapArchDepartments.find(nDeptId);
    return it == m_mapArchDepartments.end() ? 0 : it->second->GetParentId();
}

// Goes depth first through a department's rows and calls fnVisit for each one that is not a
// folder. A false from fnVisit ends the whole walk, since every level passes it straight up; true
// means all were visited.
bool CConfAddMember::WalkArchMembers(Node* pDept, const std::function<bool(Node*)>& fnVisit)
{
    // Rows are made on demand, so they must be built before the children are counted; a department
    // not yet opened would otherwise seem to have none.
    m_pArchList->BuildRows(pDept);
    for (int i = 0; i < pDept->num_children(); ++i)
    {
        Node* c = pDept->child(i);
        if (!(c->folder() ? WalkArchMembers(c, fnVisit) : fnVisit(c)))
            return false;
    }
    return true;
}

// Only a leaf row becomes a member: null, folders and rows with children are dropped without
// notice, so callers may pass in whatever node they meet.
void CConfAddMember::AddRowMember(Node* pNode, int nKind)
{
    CPickNode* pPick = dynamic_cast<CPickNode*>(pNode);
    if (!pPick || pPick->folder() || pPick->has_children())
        return;
    const TPickItem& t = pPick->item();
    TCallMeetingMemberItem item;
    item.strKey = pPick->data().text;
    item.strE164 = t.strE164;
    item.strName = t.strName;
    item.strPhone = t.strPhone;
    item.nContactType = t.nContactType;
    item.nCallKinds = t.nCallKinds;
    item.bySatellite = t.bySatellite;
    item.nState = t.nState;
    item.strStateImage = GetStateIconImage(t.nState);
    // A member with any video kind (1 or 2) starts as kind 1, and a phone-only member (0) as kind
    // 2. These are the same numbers the row call buttons pass as nKind.
    item.nPreferredKind = t.nCallKinds != 0 ? 1 : 2;
    if (nKind != 0)
    {
        // A row call button: that kind, to the member's own number.
        item.nPreferredKind = nKind;
        item.strPhone.Empty();
    }
    m_pEntry->AddSelected(item);
}

void CConfAddMember::AddListSelection(CUIListDefineBase* pList)
{
    if (!pList)
        return;
    const std::set<int> sel = pList->GetSelectItems();
    for (int i : sel)
    {
        CControlUI* pRow = pList->GetItemAt(i);
        Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
        if (!pNode)
            continue;
        // Only departments need the walk, as their rows may not exist yet. The limit is checked
        // after each add, so a folder met when the selection is already full still offers its
        // first member to AddSelected.
        if (pList == m_pArchList && pNode->folder())
        {
            // Built as it goes, and no further once the selection is full.
            WalkArchMembers(pNode, [this](Node* pMember) {
                AddRowMember(pMember);
                return m_pEntry->GetSelected().size() < CMemberEntry::kMaxSelected;
            });
            continue;
        }
        // A row without children goes in directly; if it is a childless folder, AddRowMember turns
        // it away.
        if (!pNode->has_children())
        {
            AddRowMember(pNode);
            continue;
        }
        // A group's members are taken as the run of list rows from its first child to its last:
        // children at rows 6 to 9 give four members. This relies on the children standing
        // together. If a group and one of its contacts are both selected, that contact is offered
        // to AddSelected twice.
        const int nFirst = pNode->child(0)->data().list_elment->GetIndex();
        const int nLast = pNode->get_last_child()->data().list_elment->GetIndex();
        for (int j = nFirst; j <= nLast; ++j)
            if (CControlUI* p = pList->GetItemAt(j))
                AddRowMember(reinterpret_cast<Node*>(p->GetTag()));
    }
}

void CConfAddMember::AddV4Selection()
{
    if (!m_pV4ContactList || !m_pV4SelectedList)
        return;
    const TV4ContactList& book = CCallMeetingLogic::Instance().GetV4Contacts();
    for (int i : m_pV4ContactList->GetSelectItems())
        if (i >= 0 && static_cast<size_t>(i) < book.size())
        {
            // The limit is tested before each row, so the selected list stops exactly at
            // kMaxSelected. One refusal is shown and the remaining rows are dropped.
            if (m_pV4SelectedList->GetCount() >= static_cast<int>(CMemberEntry::kMaxSelected))
            {
                m_pEntry->ShowRefusal(-4, std::wstring(), false);
                break;
            }
            m_pV4SelectedList->AddContactItem(book[static_cast<size_t>(i)]);
        }
}

void CConfAddMember::OnV4ItemActivate(CControlUI* pRow)
{
    CV4ContactList* pList = nullptr;
    int nIndex = -1;
    // The row may belong to either list. The loop stops with nIndex and pList describing the list
    // that holds it, and a row in neither leaves pList null.
    for (CV4ContactList* p : {m_pV4ContactList, m_pV4SelectedList})
        if (p && (nIndex = p->GetItemIndex(pRow)) >= 0)
        {
            pList = p;
            break;
        }
    if (!pList || !m_pV4SelectedList)
        return;
    const CUIString strAlias = pList->KeyAt(nIndex);
    CContainerUI* pBox = dynamic_cast<CContainerUI*>(pRow);
    CControlUI* pName = pBox ? pBox->FindSubControl(L"ContactName") : nullptr;
    // A row already in the selection, and not added by this dialog, comes out; the own row always stays.
    if ((!pName || pName->GetTag() == 0) && m_pV4SelectedList->FindItemNode(strAlias))
    {
        // The comparison with the login account is what keeps the user's own row in the selection.
        if (std::wstring(static_cast<const wchar_t*>(strAlias)) != CCallMeetingLogic::Instance().GetV4LoginAccount())
            m_pV4SelectedList->RemoveContactItem(strAlias);
    }
    else
    {
        // Adds everything selected in the pick list, not just the activated row. The tag set
        // afterwards on the row's name sends the next activation of this row here again instead of
        // to the removal.
        AddV4Selection();
        if (pName)
            pName->SetTag(1);
    }
    UpdateOkBySelection();
    RefreshButtons();
}
