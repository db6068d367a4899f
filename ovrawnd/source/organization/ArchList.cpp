/*
 * Shows an organisation as a tree of department and employee rows inside a flat list control, so
 * the node tree and the list's row order must change together. InsertRow puts rows into both, and
 * each row's tag leads back to its node. With a row filler set, a department's rows are built when
 * it is opened or revealed. A search refills the top rows and lets spacers stand for matches,
 * which painting and key presses turn into real rows. Two picker classes at the end reuse this,
 * one adding counts and one with its own filler.
 */
#include "organization/ArchList.h"

#include <stdio.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <functional>
#include <string>
#include <unordered_set>

#include "ContainerUI.h"
#include "ControlUI.h"
#include "ListBodyUI.h"
#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "controls/PictureUI.h"
#include "organization/ArchLogic.h"
#include "organization/BaseContact.h"
#include "organization/DepartmentNode.h"

using namespace LumoraCore;

namespace {

// Jids compare without case, as EmployeeChild does.
std::wstring LowerJid(const wchar_t* pszJid)
{
    // A null jid becomes an empty string, since std::wstring cannot be built from a null pointer.
    std::wstring s(pszJid ? pszJid : L"");
    for (wchar_t& ch : s)
        ch = static_cast<wchar_t>(std::towlower(ch));
    return s;
}

const UINT kEmployeeRowLayout = 1921;
const UINT kRefEmployeeRowLayout = 1751;
const UINT kDepartmentRowLayout = 1522;

// States 0 and 1 both gray the head picture, which agrees with GetStateIcon, where both give the
// first icon.
bool EmployeeOffline(uint32_t dwState)
{
    return dwState == 0 || dwState == 1;
}

// The tag of a list item is read as a Node only after this check, so an item of another class is
// passed over.
bool IsArchRow(CControlUI* p)
{
    return p && wcscmp(p->GetClass(), L"ListContainerElementUI") == 0;
}

CStdString DeptIdText(int nId)
{
    // The longest int, -2147483648, needs 11 characters and the terminator, so 16 are enough.
    wchar_t sz[16];
    swprintf(sz, 16, L"%d", nId);
    return CStdString(sz);
}

}  // namespace

CArchList::CArchList(CPaintManagerUI& manager)
    : CUIListDefineBase(manager),
      m_strExpandedIcon(L"res='IDB_GROUP_ICON' restype='png' source='0,0,11,11' mask='#FFFF00FF'"),
      m_strCollapsedIcon(L"res='IDB_GROUP_ICON' restype='png' source='11,0,22,11' mask='#FFFF00FF'"),
      m_nEmployeeLayout(kEmployeeRowLayout)
{
}

CArchList::~CArchList() = default;

LPCWSTR CArchList::GetClass() const
{
    return L"ArchList";
}

// Called by the dialog builder for the rows built with this list as callback. Only "Picture" is
// known, in any letter case; other names give null.
CControlUI* CArchList::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && _wcsicmp(pstrClass, L"Picture") == 0)
        return new CPictureUI;
    return nullptr;
}

// States 2 to 5 take entries 1 to 4: state 3 gives s_icons[2], the cell 0,0,8,8. States 0 and 1
// and values out of range take entry 0, so any int is a valid argument.
CStdString CArchList::GetStateIcon(int nState)
{
    // Formatted once: every row built asks for one.
    static const CStdString s_icons[] = {
        L"res='IDB_STATE_ICON' restype='png' source='32,0,40,8' dest='12,18,20,26'",
        L"res='IDB_STATE_ICON' restype='png' source='8,0,16,8' dest='12,18,20,26'",
        L"res='IDB_STATE_ICON' restype='png' source='0,0,8,8' dest='12,18,20,26'",
        L"res='IDB_STATE_ICON' restype='png' source='24,0,32,8' dest='12,18,20,26'",
        L"res='IDB_STATE_ICON' restype='png' source='16,0,24,8' dest='12,18,20,26'",
    };
    // An unknown state shows the offline dot; the sheet is a PNG whatever the state.
    return nState >= 2 && nState <= 5 ? s_icons[nState - 1] : s_icons[0];
}

// The first call loads the layout from the resource; later calls reuse the markup the builder
// holds and ignore nLayout. Each builder must therefore serve one layout only. The caller owns the
// returned row until it is inserted.
CListContainerElementUI* CArchList::BuildRow(CDialogBuilder& builder, UINT nLayout, bool bCallback)
{
    IDialogBuilderCallback* pCallback = bCallback ? this : nullptr;
    CControlUI* p = nullptr;
    if (builder.GetMarkup()->IsValid())
        p = builder.Create(pCallback, &m_paintManager);
    else
        p = builder.Create(STRINGorID(nLayout), L"xml", pCallback, &m_paintManager);
    // A layout whose root is not a list row is deleted here and gives null, which callers take as
    // "no row".
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(p);
    if (!pRow)
        delete p;
    return pRow;
}

// Accepts a null node and returns null for it, so callers can pass a failed lookup straight in and
// test only the result.
CControlUI* CArchList::Sub(Node* pNode, LPCWSTR pstrName)
{
    CListContainerElementUI* pRow = pNode ? pNode->data().list_elment : nullptr;
    return pRow ? pRow->FindSubControl(pstrName) : nullptr;
}

// Takes ownership of pRow. On success the list and the tree both hold the new entry; on failure
// the row and its node are deleted and null comes back, so the caller must not touch pRow again.
// pParent must not be null.
Node* CArchList::InsertRow(CListContainerElementUI* pRow, NodeData d, Node* pParent)
{
    d.level = pParent->data().level + 1;
    d.list_elment = pRow;
    Node* pNode = new Node(d);
    // A new row is hidden when its parent is closed or is itself hidden, for instance under a
    // closed ancestor. The root has no row of its own, hence the test before list_elment is used.
    if (!pParent->data().child_visible || (pParent != m_pRoot && !pParent->data().list_elment->IsVisible()))
        HideNewRow(pRow);
    RECT rc = m_rcItemInset;
    rc.left += m_nLevelIndent * d.level;
    pRow->SetInset(rc);
    // SetChildVisible and BuildAroundSelection find the node of a list row through this tag.
    pRow->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    // After the parent's whole subtree: a department's employees come after
    // the rows of its sub-departments' own children too. A spacer stays last.
    const int nChildren = pParent->num_children();
    // With three children of which the last is a spacer, nBefore is 2: the new node becomes child
    // 2 and the spacer moves on to 3.
    const int nBefore = nChildren > 0 && IsSpacer(pParent->child(nChildren - 1)) ? nChildren - 1 : nChildren;
    // The row goes right behind the last row of the sibling before it, or behind the parent if
    // there is none. If that sibling's subtree ends at list index 7, the new row gets index 8; the
    // first row under the root gets 0.
    Node* pLast = nBefore == 0 ? pParent : LastRowOf(pParent->child(nBefore - 1));
    const int nIndex = pLast == m_pRoot ? 0 : pLast->data().list_elment->GetIndex() + 1;
    // The list is tried first, so a refused row has not yet been linked into the tree and nothing
    // there needs undoing.
    if (!CListUI::AddAt(pRow, nIndex))
    {
        delete pRow;
        delete pNode;
        return nullptr;
    }
    pParent->add_child_at(nBefore, pNode);
    return pNode;
}

void CArchList::HideNewRow(CListContainerElementUI* pRow)
{
    // A row that was never shown hides without a "showwindow": with a
    // 100,000-person organisation the notification's snapshot and trace per
    // row made the fill quadratic in the heap. Inserting the row gives it the
    // manager back.
    pRow->SetManager(nullptr, nullptr, false);
    pRow->SetVisible(false);
}

// Rows lie in the list in tree order, so following last children leads to the bottom row of the
// subtree. A node without children is its own last row.
Node* CArchList::LastRowOf(Node* pNode)
{
    while (pNode->has_children())
        pNode = pNode->get_last_child();
    return pNode;
}

// A null parent means the top level. The result is null if the layout gives no row or the list
// refuses it, and then nothing is registered.
Node* CArchList::AddDepartmentItem(const DepartmentRowItem& item, Node* pParent)
{
    if (!pParent)
        pParent = m_pRoot;
    CListContainerElementUI* pRow = BuildRow(m_departmentBuilder, kDepartmentRowLayout, m_bDepartmentCallback);
    if (!pRow)
        return nullptr;
    NodeData d = {};
    d.folder = true;
    // A department without children keeps its closed arrow, because SetChildVisible changes the
    // icon only when has_child is set.
    d.has_child = !item.bNoChildren;
    d.text = DeptIdText(item.nId);
    if (CControlUI* pIcon = pRow->FindSubControl(L"GroupIcon"))
        pIcon->SetBkImage(m_strCollapsedIcon.GetData());  // a new department is closed
    if (CControlUI* pName = pRow->FindSubControl(L"GroupName"))
        pName->SetText(item.strName.GetData());
    Node* pNode = InsertRow(pRow, d, pParent);
    if (pNode)
    {
        m_vecDepartments.push_back(pNode);
        // emplace keeps the first node for an id. A second row with the same id still joins
        // m_vecDepartments, but lookups by id keep returning the first.
        m_mapDepartments.emplace(std::wstring(d.text.GetData()), pNode);
    }
    return pNode;
}

// Employees are not put in a map: one person can be listed in several departments, so they are
// looked up by department and jid.
Node* CArchList::AddEmployeeItem(const EmployeeRowItem& item, Node* pParent)
{
    if (!pParent)
        pParent = m_pRoot;
    CListContainerElementUI* pRow = BuildRow(m_employeeBuilder, m_nEmployeeLayout, true);
    if (!pRow)
        return nullptr;
    NodeData d = {};
    d.text = static_cast<const wchar_t*>(item.strJid);
    // Virtual: a picker whose layout names its controls differently fills the row in its own
    // override.
    FillEmployeeRow(pRow, item);
    Node* pNode = InsertRow(pRow, d, pParent);
    if (!pNode)
        return nullptr;
    // The hover card finds its person through the head picture.
    if (CControlUI* pIcon = pRow->FindSubControl(L"contacticon"))
        pIcon->SetTag(reinterpret_cast<UINT_PTR>(pNode));
    // Runs only once the node is in the tree; CArchRefList raises its department counts here.
    OnEmployeeAdded(pParent);
    return pNode;
}

void CArchList::FillEmployeeRow(CListContainerElementUI* pRow, const EmployeeRowItem& item)
{
    // If the layout has no picture by this name, or the control is of another class, the cast
    // gives null and the picture is left out.
    if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"contacticon")))
    {
        pIcon->SetPicName(static_cast<const wchar_t*>(item.strJid));
        pIcon->SetGray(item.bOffline);
    }
    if (CControlUI* pLabel = pRow->FindSubControl(L"employee"))
    {
        pLabel->SetBkImage(item.strStateImage.GetData());
        pLabel->SetText(item.strName.GetData());
        pLabel->SetToolTip(item.strName.GetData());
    }
}

Node* CArchList::FindDepartmentNode(const CUIString& strId) const
{
    // Ids are decimal texts: no case to ignore.
    auto it = m_mapDepartments.find(std::wstring(static_cast<const wchar_t*>(strId)));
    return it == m_mapDepartments.end() ? nullptr : it->second;
}

// Walks the department's direct children and ignores case. Sub-departments and spacers are passed
// over, so neither can be mistaken for a person. A null department gives null, and the cost grows
// with the size of the department.
Node* CArchList::EmployeeChild(Node* pDept, const CUIString& strJid) const
{
    for (int i = 0; pDept && i < pDept->num_children(); ++i)
    {
        Node* c = pDept->child(i);
        if (!c->folder() && !IsSpacer(c) && c->data().text.CompareNoCase(static_cast<const wchar_t*>(strJid)) == 0)
            return c;
    }
    return nullptr;
}

Node* CArchList::FindEmployeeNode(const CUIString& strId, const CUIString& strJid) const
{
    return EmployeeChild(FindDepartmentNode(strId), strJid);
}

void CArchList::SetGroupIcon(Node* pNode, bool bOpen)
{
    if (CControlUI* pIcon = Sub(pNode, L"GroupIcon"))
        pIcon->SetBkImage(bOpen ? m_strExpandedIcon.GetData() : m_strCollapsedIcon.GetData());
}

// Opens or closes one department. The root, a null node and a department already in the wanted
// state are ignored. Building comes before child_visible is set: InsertRow still sees a closed
// parent and hides each new row cheaply, and the loop at the end then shows them in one batch.
void CArchList::SetChildVisible(Node* pNode, bool bOpen)
{
    if (!pNode || pNode == m_pRoot || pNode->data().child_visible == bOpen)
        return;
    // While a search runs every row it shows is built; what it left unbuilt it hides.
    if (bOpen && !m_bFillerSearch)
        BuildOwnRows(pNode, false);
    pNode->data().child_visible = bOpen;
    if (pNode->data().has_child)
        SetGroupIcon(pNode, bOpen);
    CListContainerElementUI* pRow = pNode->data().list_elment;
    // The new state is kept even when the department's own row is hidden; its rows follow it when
    // the ancestor above is opened.
    if (!pRow || !pRow->IsVisible() || !pNode->has_children())
        return;
    // The subtree occupies one unbroken range of the list, from the first child to the last
    // descendant.
    const int nFirst = pNode->child(0)->data().list_elment->GetIndex();
    const int nLast = LastRowOf(pNode)->data().list_elment->GetIndex();
    CRowBatch batch(this);
    for (int i = nFirst; i <= nLast; ++i)
    {
        CControlUI* pItem = GetItemAt(i);
        if (!IsArchRow(pItem))
            continue;
        Node* n = reinterpret_cast<Node*>(pItem->GetTag());
        // Closing hides every row below but leaves child_visible of deeper departments alone, so
        // opening again brings back the same view.
        if (!bOpen)
            pItem->SetVisible(false);
        else if (n && n->parent())
        {
            // The loop runs from top to bottom, so a parent's visibility is settled before its
            // children ask for it. A row shows only if its parent is open and visible and a search
            // has not hidden it through flag2.
            Node* p = n->parent();
            pItem->SetVisible(p->data().child_visible && p->data().list_elment && p->data().list_elment->IsVisible() &&
                              !n->data().flag2);
        }
    }
}

// The containers below hold plain Node pointers, so they must be emptied together with the rows or
// later lookups would reach removed nodes.
void CArchList::RemoveAll()
{
    CUIListDefineBase::RemoveAll();
    m_vecDepartments.clear();
    m_mapDepartments.clear();
    m_setUnbuilt.clear();
    m_setMatchedOnly.clear();
    m_mapPending.clear();
    m_mapSearchRows.clear();
}

// Marks a department whose rows are to be filled later by BuildOwnRows. Null, the root and
// employee rows are ignored.
void CArchList::MarkUnbuilt(Node* pRow)
{
    if (pRow && pRow != m_pRoot && pRow->folder())
        m_setUnbuilt.insert(pRow);
}

// Fills a marked department through the row filler. Taking the mark away first makes this happen
// once per mark, and a nested call for the same row returns at once. Without a filler the mark
// stays.
void CArchList::BuildOwnRows(Node* pRow, bool bMatchedOnly)
{
    if (!m_pRowFiller || !pRow || m_setUnbuilt.erase(pRow) == 0)
        return;
    // Remembered because MoveEmployeeItem and SortDepartmentItems must leave such a department
    // alone.
    if (bMatchedOnly)
        m_setMatchedOnly.insert(pRow);
    // Only children from this index on came from the fill, so rows that were there before keep
    // their visibility.
    const int nBefore = pRow->num_children();
    m_pRowFiller->FillDepartmentRows(*this, pRow, bMatchedOnly);
    if (!m_bFillerSearch)
        return;
    // Hidden until the search shows them, whether or not the department is open.
    CRowBatch batch(this);
    for (int i = nBefore; i < pRow->num_children(); ++i)
    {
        Node* c = pRow->child(i);
        c->data().flag2 = true;
        c->data().list_elment->SetVisible(false);
    }
}

// Finds a department's node, building the levels above it if it is not listed yet. fnParentOf
// gives a parent id, with 0 for none, and fnBuild must add the rows of the node it gets. Null
// comes back if no ancestor is listed or a level is still absent after its build.
Node* CArchList::RevealPath(const CUIString& strId, const std::function<int(int)>& fnParentOf,
                           const std::function<void(Node*)>& fnBuild)
{
    if (Node* p = FindDepartmentNode(strId))
        return p;
    // Up to the nearest listed department, then down again building each level.
    const size_t kDeepest = 4096;  // a loop in the parents ends here
    std::vector<int> vecPath;
    Node* pTop = nullptr;
    // Say 30 lies under 20 and 20 under 10, and only 10 is listed: vecPath becomes 30, 20, 10 and
    // pTop is the node of 10.
    for (int nId = _wtoi(strId); nId != 0 && !pTop && vecPath.size() < kDeepest; nId = fnParentOf(nId))
    {
        vecPath.push_back(nId);
        pTop = FindDepartmentNode(CUIString(DeptIdText(nId).GetData()));
    }
    if (!pTop)
        return nullptr;
    // Drops the listed department itself. In the example 30, 20 remain: 10 is built and 20 found,
    // then 20 is built and 30 found.
    vecPath.pop_back();
    Node* p = pTop;
    while (p && !vecPath.empty())
    {
        fnBuild(p);
        p = FindDepartmentNode(CUIString(DeptIdText(vecPath.back()).GetData()));
        vecPath.pop_back();
    }
    return p;
}

Node* CArchList::RevealBuiltDepartment(const CUIString& strId)
{
    if (!m_pRowFiller)
        return FindDepartmentNode(strId);
    // BuildSearchRows returns false when the department has no waiting search rows, and only then
    // is the ordinary fill tried. Its second INT_MAX keeps it from going into the sub-departments,
    // which the path visits one by one.
    return RevealPath(
        strId, [this](int nId) { return m_pRowFiller->ParentDepartmentOf(nId); },
        [this](Node* p) {
            // A search's department builds its waiting rows to reach the one below it.
            if (!BuildSearchRows(p, INT_MAX, INT_MAX))
                BuildOwnRows(p, m_bFillerSearch);
        });
}

void CArchList::RefillTopRows(bool bSearch)
{
    CRowBatch batch(this);
    RemoveAll();
    // A new search shows its rows from the first: the rows below are built as they come.
    SetScrollPos(SIZE{0, 0});
    // Set after the clearing and before the fill, so rows built from here on follow the new mode.
    m_bFillerSearch = bSearch;
    m_pRowFiller->FillTopRows(*this);
    // The top rows of a search start hidden; OpenPath shows those that have matches.
    for (int i = 0; bSearch && i < m_pRoot->num_children(); ++i)
    {
        Node* c = m_pRoot->child(i);
        c->data().flag2 = true;
        c->data().list_elment->SetVisible(false);
    }
}

void CArchList::RemoveAllItems()
{
    RemoveAll();
}

// Visits the direct employees of each listed department. Rows built later get their state from the
// item they are filled with.
void CArchList::SetAllEmployeesOffline()
{
    const CStdString strOffline = GetStateIcon(1);
    for (Node* d : m_vecDepartments)
        for (int i = 0; i < d->num_children(); ++i)
            if (!d->child(i)->folder())
            {
                if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(Sub(d->child(i), L"contacticon")))
                    pIcon->SetGray(true);
                if (CControlUI* pLabel = Sub(d->child(i), L"employee"))
                    pLabel->SetBkImage(strOffline.GetData());
            }
}

// Moves one employee to place nPos among the last nCount children of the department, which must
// all be employees. An unknown person or a place out of range changes nothing.
void CArchList::MoveEmployeeItem(CUIString strDeptId, CUIString strJid, int nPos, int nCount)
{
    Node* d = FindDepartmentNode(strDeptId);
    // A search's department lists its matches only: the model's places do not fit it.
    if (m_setMatchedOnly.count(d))
        return;
    Node* c = EmployeeChild(d, strJid);
    if (!c || nCount <= 0 || nCount > d->num_children() || nPos < 0 || nPos >= nCount)
        return;
    // If the last child is at list index 9 and nCount is 4, the group starts at 6, and nPos 1
    // means index 7.
    const int nFirst = d->get_last_child()->data().list_elment->GetIndex() - nCount + 1;
    CListUI::SetItemIndex(c->data().list_elment, nFirst + nPos);
    // Counted before the removal: with 6 children, nCount 4 and nPos 1 the node goes to child 3,
    // which matches the place its row was given in the list.
    const int nChildren = d->num_children();
    d->remove_child(c);
    d->add_child_at(nChildren - nCount + nPos, c);
}

// Puts the last children of a department into the order of vecEmployees. Everything is checked
// before the first change, so a null, unknown or repeated employee leaves both tree and list
// untouched.
void CArchList::SortDepartmentItems(CUIString strDeptId, std::vector<Employee*> vecEmployees)
{
    Node* d = FindDepartmentNode(strDeptId);
    const int nCount = static_cast<int>(vecEmployees.size());
    if (!d || m_setMatchedOnly.count(d) || nCount == 0 || nCount > d->num_children())
        return;
    const int nLast = d->get_last_child()->data().list_elment->GetIndex();
    // Taken before the nodes are moved, because the last child is a different one afterwards.
    const int nFirst = nLast - nCount + 1;
    std::vector<Node*> nodes;
    std::vector<CControlUI*> rows;
    for (Employee* e : vecEmployees)
    {
        Node* c = e ? EmployeeChild(d, e->GetJid()) : nullptr;
        // Only the department's last children, each once: otherwise the rows
        // and the model disagree, and the rows stay as they are.
        bool bLast = false;
        // The person must be among the last nCount children; one further up would mean that the
        // group is not the block about to be replaced.
        for (int i = d->num_children() - nCount; c && i < d->num_children(); ++i)
            bLast = bLast || d->child(i) == c;
        if (!bLast || std::find(nodes.begin(), nodes.end(), c) != nodes.end())
            return;
        nodes.push_back(c);
        rows.push_back(c->data().list_elment);
    }
    // Detaches the block and appends the same nodes in the new order; ReorderRows then gives their
    // rows the same order from nFirst on.
    d->remove_child(d->num_children() - nCount, d->num_children() - 1);
    for (Node* n : nodes)
        d->add_child(n);
    ReorderRows(nFirst, rows);
}

void CArchList::SetDepartmentText(CUIString strDeptId, CUIString strText)
{
    if (CControlUI* pName = Sub(FindDepartmentNode(strDeptId), L"GroupName"))
        pName->SetText(strText);
}

void CArchList::SetEmployeeName(CUIString strDeptId, CUIString strJid, CUIString strShowName)
{
    if (CControlUI* pLabel = Sub(FindEmployeeNode(strDeptId, strJid), L"employee"))
    {
        pLabel->SetText(strShowName);
        pLabel->SetToolTip(strShowName);
    }
}

// An unknown person gives a null node, which Sub accepts, so the call then does nothing.
void CArchList::SetEmployeeState(CUIString strDeptId, CUIString strJid, TContactState tState)
{
    Node* pNode = FindEmployeeNode(strDeptId, strJid);
    if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(Sub(pNode, L"contacticon")))
        pIcon->SetGray(EmployeeOffline(tState.dwState));
    if (CControlUI* pLabel = Sub(pNode, L"employee"))
        pLabel->SetBkImage(GetStateIcon(static_cast<int>(tState.dwState)).GetData());
}

// Hides and closes everything below pNode whatever bHide says; bHide only decides flag2. With
// false the rows are still invisible, but opening a department shows them again.
void CArchList::HideSubtree(Node* pNode, bool bHide)
{
    for (int i = 0; i < pNode->num_children(); ++i)
    {
        Node* c = pNode->child(i);
        c->data().flag2 = bHide;
        if (c->data().list_elment)
            c->data().list_elment->SetVisible(false);
        if (c->folder())
        {
            c->data().child_visible = false;
            SetGroupIcon(c, false);
            HideSubtree(c, bHide);
        }
    }
}

void CArchList::SetSearchMode(bool bOn)
{
    // A search starts from the top rows and builds what it shows; its end
    // shows the top rows closed, as they are after a fill.
    if (m_pRowFiller)
    {
        RefillTopRows(bOn);
        return;
    }
    // Without a filler all rows exist already. Starting a search flags and hides them; ending it
    // clears the flags and shows the top departments closed.
    CRowBatch batch(this);
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* c = m_pRoot->child(i);
        c->data().flag2 = bOn;
        if (c->folder())
        {
            c->data().child_visible = false;
            SetGroupIcon(c, false);
            if (c->data().list_elment)
                c->data().list_elment->SetVisible(!bOn);
            HideSubtree(c, bOn);
        }
        else if (c->data().list_elment)
            c->data().list_elment->SetVisible(false);
    }
}

// Opens pDept and the departments above it by setting their own state, leaving their other
// children as they are. Clearing flag2 lets a later SetChildVisible show the row too.
void CArchList::OpenPath(Node* pDept)
{
    for (Node* p = pDept; p && p != m_pRoot; p = p->parent())
    {
        // Shown open, its path is too: a search opens thousands of departments below one top.
        if (p != pDept && p->data().child_visible && !p->data().flag2 && p->data().list_elment &&
            p->data().list_elment->IsVisible())
            break;
        if (p->data().list_elment)
            p->data().list_elment->SetVisible(true);
        p->data().flag2 = false;
        p->data().child_visible = true;
        SetGroupIcon(p, true);
    }
}

// Between BeginMatchedDepartments and EndMatchedDepartments only the id is noted, and vecMatched
// is not used. Otherwise the department is revealed and its matches are shown at once.
void CArchList::ShowMatchedDepartment(const CUIString& strDeptId, const std::vector<Employee*>& vecMatched)
{
    if (m_bCollecting)
    {
        m_setCollected.insert(_wtoi(strDeptId));
        return;
    }
    CRowBatch batch(this);
    Node* d = RevealBuiltDepartment(strDeptId);
    if (d)
        ShowBuiltMatches(d, vecMatched);
}

void CArchList::BeginMatchedDepartments()
{
    // A search's departments are built from their matches alone, so all a
    // department needs to be shown is its id.
    m_bCollecting = m_pRowFiller && m_bFillerSearch;
    m_setCollected.clear();
}

// Turns the collected ids into rows: counts what each department stands for, starts the top
// departments with a spacer each, then builds what the view needs. Deeper departments start when
// BuildSearchRows reaches them.
void CArchList::EndMatchedDepartments()
{
    if (!m_bCollecting)
        return;
    m_bCollecting = false;
    std::unordered_set<int> ids;
    // The swap empties the member, so the set is ready for the next search.
    ids.swap(m_setCollected);
    CRowBatch batch(this);
    // The rows each shown department stands for: itself, its shown
    // sub-departments and their matches, so a spacer has their height before
    // one of them is built. Every department above a shown one is shown.
    m_mapSearchRows.clear();
    if (!CountSearchRowsUpward(ids))
    {
        // Parents that loop: each department's own walk up, which stops where it has been.
        m_mapSearchRows.clear();
        const size_t kDeepest = 4096;
        for (int nId : ids)
        {
            const int nMatched = m_pRowFiller->MatchedCountOf(nId);
            std::vector<int> seen;
            // A department adds itself and its matches to its own entry and to each collected
            // ancestor. The walk ends at the top, at a parent that was not collected, at a
            // department seen before or at the depth limit.
            for (int n = nId; n != 0 && ids.count(n) && seen.size() < kDeepest;
                 n = m_pRowFiller->ParentDepartmentOf(n))
            {
                if (std::find(seen.begin(), seen.end(), n) != seen.end())
                    break;
                seen.push_back(n);
                TRowCount& c = m_mapSearchRows[n];
                c.nDepartments += 1;
                c.nEmployees += nMatched;
            }
        }
    }
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* c = m_pRoot->child(i);
        if (c->folder() && ids.count(_wtoi(c->data().text.GetData())))
            StartSearchRows(c);
    }
    // A layout is asked for first, because rows just inserted have no positions to compare with
    // the view.
    BuildRowsInView(true);
}

// Fills m_mapSearchRows with totals per subtree. Let 3 lie under 2 and 2 under 1, with 2, 4 and 0
// matches: 3 gets 1 department and 2 employees, 2 gets 2 and 6, 1 gets 3 and 6. Returns false,
// before any total is written, if the parents form a loop.
bool CArchList::CountSearchRowsUpward(const std::unordered_set<int>& ids)
{
    // A walk up from each of thousands of departments asked the model for the
    // same parents again and again: each is asked once, and every department
    // hands its sums to its parent, the deepest first.
    struct TUp
    {
        int nParent;
        int nMatched;
        int nDepth;  // -1 not known yet, -2 on the climb under way
    };
    std::unordered_map<int, TUp> up;
    up.reserve(ids.size());
    for (int nId : ids)
        if (nId != 0)
            up[nId] = TUp{m_pRowFiller->ParentDepartmentOf(nId), m_pRowFiller->MatchedCountOf(nId), -1};
    std::vector<int> chain;
    for (auto& e : up)
    {
        chain.clear();
        int n = e.first;
        auto it = up.find(n);
        // Climbs until it meets a department of known depth, one outside the set, or one marked
        // -2. The last was entered on this same climb, so the parents loop.
        while (it != up.end() && it->second.nDepth == -1)
        {
            it->second.nDepth = -2;
            chain.push_back(n);
            n = it->second.nParent;
            it = n != 0 ? up.find(n) : up.end();
        }
        if (it != up.end() && it->second.nDepth == -2)
            return false;
        // Depths are handed out from the top of the chain downwards, starting at 0 if the climb
        // left the set. A department already measured leaves the chain empty and keeps its depth.
        int nDepth = it == up.end() ? 0 : it->second.nDepth + 1;
        for (auto r = chain.rbegin(); r != chain.rend(); ++r)
            up[*r].nDepth = nDepth++;
    }
    std::vector<std::pair<int, int>> order;  // depth, id
    order.reserve(up.size());
    for (const auto& e : up)
    {
        order.emplace_back(e.second.nDepth, e.first);
        TRowCount& c = m_mapSearchRows[e.first];
        c.nDepartments += 1;
        c.nEmployees += e.second.nMatched;
    }
    std::sort(order.begin(), order.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return a.first > b.first;
    });
    // Deepest first, so a department's total is complete before it is added to its parent's.
    for (const auto& o : order)
    {
        const int nParent = up[o.second].nParent;
        if (nParent == 0 || !up.count(nParent))
            continue;
        const TRowCount c = m_mapSearchRows[o.second];
        TRowCount& p = m_mapSearchRows[nParent];
        p.nDepartments += c.nDepartments;
        p.nEmployees += c.nEmployees;
    }
    return true;
}

// Builds one row of each kind, reads its height and deletes it again. The heights are kept once
// both are positive; a layout that gives no row measures 0 and is tried again on the next call.
void CArchList::MeasureRows()
{
    if (m_cyDepartmentRow > 0 && m_cyEmployeeRow > 0)
        return;
    // The heights the templates give, padding included.
    auto measure = [](CListContainerElementUI* pRow) {
        if (!pRow)
            return 0;
        const RECT pad = pRow->GetPadding();
        const int cy = pRow->GetFixedHeight() + pad.top + pad.bottom;
        delete pRow;
        return cy;
    };
    m_cyDepartmentRow = measure(BuildRow(m_departmentBuilder, kDepartmentRowLayout, m_bDepartmentCallback));
    m_cyEmployeeRow = measure(BuildRow(m_employeeBuilder, m_nEmployeeLayout, true));
}

int CArchList::RowsHeight(int nDepartments, int nEmployees) const
{
    const int nRows = nDepartments + nEmployees;
    if (nRows <= 0)
        return 0;
    // Padding lies between rows only: 2 departments and 3 employees are 5 rows with 4 gaps.
    return nDepartments * m_cyDepartmentRow + nEmployees * m_cyEmployeeRow + (nRows - 1) * GetChildPadding();
}

void CArchList::SetSpacerHeight(TSearchPending& p)
{
    // At least 1 high, so that a spacer in view still has an area BuildRowsInView can find.
    if (p.pSpacer)
        p.pSpacer->data().list_elment->SetFixedHeight(std::max(1, RowsHeight(p.nDepartmentRows, p.nEmployeeRows)));
}

// Opens a department for the search and lists what it has to show, without building those rows
// yet. A spacer as high as all of them takes their place.
void CArchList::StartSearchRows(Node* pDept)
{
    const int nId = _wtoi(pDept->data().text.GetData());
    // The rows now come from the waiting list, so BuildOwnRows must not fill the department as
    // well.
    m_setUnbuilt.erase(pDept);
    m_setMatchedOnly.insert(pDept);
    // Opened before the spacer is inserted, because InsertRow hides a row under a closed parent
    // and BuildRowsInView passes over hidden spacers.
    OpenPath(pDept);
    TSearchPending& p = m_mapPending[pDept];
    m_pRowFiller->ListSearchRows(*this, pDept, p.vecDepartments, p.vecJids);
    auto counted = m_mapSearchRows.find(nId);
    const TRowCount c = counted == m_mapSearchRows.end() ? TRowCount() : counted->second;
    // The count includes the department itself, whose row already exists.
    p.nDepartmentRows = std::max(0, c.nDepartments - 1);
    p.nEmployeeRows = c.nEmployees;
    MeasureRows();
    if (p.nDepartmentRows + p.nEmployeeRows > 0)
    {
        CListContainerElementUI* pRow = new CListContainerElementUI;
        // It stands for rows, it is none: the keys and the mouse pass it by.
        pRow->SetEnabled(false);
        pRow->SetMouseEnabled(false);
        // A control is at most 9999 high unless told otherwise; a spacer can be a thousand rows.
        pRow->SetMaxHeight(INT_MAX / 2);
        NodeData d = {};
        d.flag = true;
        p.pSpacer = InsertRow(pRow, d, pDept);
        SetSpacerHeight(p);
    }
    // Nothing to show: what it holds is hidden and costs no height.
    if (!p.pSpacer)
        BuildSearchRows(pDept, INT_MAX, INT_MAX);
}

// Builds waiting rows of pDept in order until cyNeed pixels are there. Sub-departments whose rows
// end within the first cySkip pixels keep their spacer. With cyNeed 1 it stops after the first row
// that takes height; INT_MAX builds all of the department's own rows. Returns false if nothing was
// waiting or no row came of it while others still wait.
bool CArchList::BuildSearchRows(Node* pDept, int cyNeed, int cySkip)
{
    auto it = m_mapPending.find(pDept);
    if (it == m_mapPending.end())
        return false;
    CRowBatch batch(this);
    const int nPadding = GetChildPadding();
    int cyBuilt = 0;
    bool bBuilt = false;
    while (cyBuilt < cyNeed)
    {
        TSearchPending& p = it->second;
        const size_t nDepartments = p.vecDepartments.size();
        if (p.nNext >= nDepartments + p.vecJids.size())
            break;
        // nNext runs over the departments first and the jids after them: with 2 departments, 3
        // means vecJids[1]. It moves on before the build, so an entry that yields no row is not
        // tried again.
        const size_t nNext = p.nNext++;
        if (nNext < nDepartments)
        {
            const int nId = p.vecDepartments[nNext];
            Node* pRow = m_pRowFiller->AddDepartmentRow(*this, pDept, nId);
            if (!pRow)
                continue;
            bBuilt = true;
            auto shown = m_mapSearchRows.find(nId);
            if (shown == m_mapSearchRows.end())
            {
                // No match below it: listed and hidden, as a search leaves it.
                MarkUnbuilt(pRow);
                pRow->data().flag2 = true;
                pRow->data().list_elment->SetVisible(false);
                continue;
            }
            // The sub-department gets a spacer of its own, so its whole subtree leaves this one:
            // from 5 departments and 20 employees, a child counting 2 and 6 leaves 3 and 14.
            p.nDepartmentRows -= shown->second.nDepartments;
            p.nEmployeeRows -= shown->second.nEmployees;
            StartSearchRows(pRow);  // may grow the map: its iterators, not its entries, go stale
            cyBuilt += m_cyDepartmentRow + nPadding;
            auto child = m_mapPending.find(pRow);
            if (child != m_mapPending.end())
            {
                // Its rows lie right below its own: those the need reaches are built now, in
                // the rows' order, rather than after a layout each.
                const int cyChild = RowsHeight(child->second.nDepartmentRows, child->second.nEmployeeRows) + nPadding;
                // With cyNeed 600 and cyBuilt 100 the child is asked for 500. If its rows end at
                // 1500 and cySkip is 2000, they lie above the view: the child keeps its spacer and
                // only its height is added.
                if (cyBuilt < cyNeed && cyBuilt + cyChild > cySkip)
                    BuildSearchRows(pRow, cyNeed - cyBuilt, std::max(0, cySkip - cyBuilt));
                cyBuilt += cyChild;
            }
            // Looked up again because the calls above can add and erase entries of the map.
            it = m_mapPending.find(pDept);
            continue;
        }
        const CUIString& strJid = p.vecJids[nNext - nDepartments];
        p.nEmployeeRows -= 1;
        // ShowMatchedEmployee may have built this person's row ahead of its turn. The search
        // through the children is made only when that has happened.
        if (p.bRowsAdded && EmployeeChild(pDept, strJid))
            continue;
        const int nBefore = pDept->num_children();
        m_pRowFiller->FillEmployeeRow(*this, pDept, strJid);
        // The filler may add no row, and then no height is counted.
        if (pDept->num_children() > nBefore)
        {
            bBuilt = true;
            cyBuilt += m_cyEmployeeRow + nPadding;
        }
    }
    TSearchPending& p = it->second;
    if (p.nNext < p.vecDepartments.size() + p.vecJids.size())
    {
        // The spacer shrinks to the rows still waiting, so the total height stays about the same
        // while real rows replace it.
        SetSpacerHeight(p);
        return bBuilt;
    }
    // All built: the spacer goes, and with it what the department kept for it.
    if (p.pSpacer)
        RemoveNode(p.pSpacer);
    m_mapPending.erase(it);
    // True even if no row was added: the entry is gone, so a caller looping over the spacers has
    // moved on.
    return true;
}

// Replaces the spacers the user can see. Each round takes the topmost visible spacer, builds what
// the view needs from it and lays out again, because the new rows move those below. It ends when
// no spacer is near the view or a build brings nothing.
void CArchList::BuildRowsInView(bool bLayoutFirst)
{
    if (m_mapPending.empty())
        return;
    CRowBatch batch(this);
    CContainerUI* pBody = GetList();
    // Without a layout yet the list is taken as a window high.
    const int kUnlaidHeight = 640;
    for (bool bLayout = bLayoutFirst;; bLayout = true)
    {
        // The positions of the rows built so far, spacers included. A paint
        // comes after the layout: laying out again would ask for another
        // paint, and so on for ever.
        if (bLayout)
            pBody->SetPos(pBody->GetPos());
        const RECT rcView = pBody->GetPos();
        const int cyView = rcView.bottom > rcView.top ? rcView.bottom - rcView.top : kUnlaidHeight;
        // The screen shown and the next one: a key or a turn of the wheel finds its row built.
        const int yLimit = static_cast<int>(rcView.top) + 2 * cyView;
        Node* pFirst = nullptr;
        int yFirst = 0;
        for (const auto& e : m_mapPending)
        {
            Node* pSpacer = e.second.pSpacer;
            CListContainerElementUI* pRow = pSpacer ? pSpacer->data().list_elment : nullptr;
            if (!pRow || !pRow->IsVisible())
                continue;
            const RECT rc = pRow->GetPos();
            if (rc.bottom <= rcView.top || rc.top >= yLimit)
                continue;
            if (!pFirst || rc.top < yFirst)
            {
                pFirst = e.first;
                yFirst = rc.top;
            }
        }
        // A spacer starting at -300 under that view needs 1200 pixels, of which the first 400 lie
        // above the view and are passed as cySkip.
        if (!pFirst || !BuildSearchRows(pFirst, yLimit - yFirst, std::max(0, static_cast<int>(rcView.top) - yFirst)))
            break;
    }
}

void CArchList::BuildAllSearchRows()
{
    CRowBatch batch(this);
    // The entry is taken anew each time because a build can add and erase entries. An unlimited
    // need finishes the department it is called for, so the loop comes to an end.
    while (!m_mapPending.empty())
        BuildSearchRows(m_mapPending.begin()->first, INT_MAX, 0);
}

void CArchList::BuildAroundSelection(bool bForward)
{
    // The keys move from the anchor row, whether or not several are selected.
    if (m_iCurSel < 0 || m_mapPending.empty())
        return;
    CRowBatch batch(this);
    // One build can bring up another spacer, such as that of a sub-department when moving up, so
    // it repeats until a real row is next to the selection.
    for (int nGuard = 0; nGuard < 4096; ++nGuard)
    {
        // The visible row next to the selection, in the key's direction.
        const int nFrom = m_iCurSel;
        CControlUI* pNext = nullptr;
        for (int i = bForward ? nFrom + 1 : nFrom - 1; i >= 0 && i < GetCount(); i += bForward ? 1 : -1)
            if (GetItemAt(i)->IsVisible())
            {
                pNext = GetItemAt(i);
                break;
            }
        Node* pSpacer = pNext ? reinterpret_cast<Node*>(pNext->GetTag()) : nullptr;
        if (!IsSpacer(pSpacer) || !pSpacer->parent())
            return;
        // Down takes the spacer's first row; up its last, so all of them.
        if (!BuildSearchRows(pSpacer->parent(), bForward ? 1 : INT_MAX, bForward ? 0 : INT_MAX))
            return;
    }
}

// Builds before the base class paints, so rows scrolled into view appear in this same paint. No
// layout is forced unless something was built.
void CArchList::DoPaint(HDC hDC, const RECT& rcPaint)
{
    if (!m_mapPending.empty())
        BuildRowsInView(false);
    CUIListDefineBase::DoPaint(hDC, rcPaint);
}

void CArchList::DoEvent(TEventUI& event)
{
    if (event.Type == EVT_KEYDOWN && event.chKey == VK_END)
    {
        // The last row may still be waiting behind a spacer, so all rows must exist before the
        // last selectable one is looked for.
        BuildAllSearchRows();
        // The last row shown: the library's End looks only at the last row,
        // which a closed department or a search often hides.
        const int nLast = GetCount() > 0 ? GetList()->FindSelectable(GetCount() - 1, false) : -1;
        if (nLast >= 0)
            SelectItem(nLast, true);
        return;
    }
    // The row next to the selection must be real before the base class moves there, since a spacer
    // is disabled.
    if (event.Type == EVT_KEYDOWN && !m_mapPending.empty())
    {
        if (event.chKey == VK_DOWN)
            BuildAroundSelection(true);
        else if (event.chKey == VK_UP)
            BuildAroundSelection(false);
    }
    CUIListDefineBase::DoEvent(event);
}

// Shows the matches of a department already in the tree. One built for the search holds matches
// only, so vecMatched is not needed for it; one with all its employees is compared with vecMatched
// by lower-case jid.
void CArchList::ShowBuiltMatches(Node* d, const std::vector<Employee*>& vecMatched)
{
    BuildOwnRows(d, m_bFillerSearch);
    OpenPath(d);
    if (m_setMatchedOnly.count(d))
    {
        // Built from the same matches: each of its employee rows is one.
        for (int i = 0; i < d->num_children(); ++i)
        {
            Node* c = d->child(i);
            if (c->folder() || IsSpacer(c))
                continue;
            c->data().flag2 = false;
            c->data().list_elment->SetVisible(true);
        }
        return;
    }
    // One walk of the department's children, not one per match: a letter
    // matches most of a department of thousands.
    std::unordered_set<std::wstring> jids;
    for (Employee* e : vecMatched)
        if (e)
            jids.insert(LowerJid(static_cast<const wchar_t*>(e->GetJid())));
    for (int i = 0; !jids.empty() && i < d->num_children(); ++i)
    {
        Node* c = d->child(i);
        // Erasing a jid as it is found tests and removes it in one step, and the loop ends early
        // once all matches are shown.
        if (c->folder() || jids.erase(LowerJid(c->data().text.GetData())) == 0)
            continue;
        c->data().flag2 = false;
        c->data().list_elment->SetVisible(true);
    }
}

void CArchList::ShowMatchedEmployee(CUIString strDeptId, CUIString strJid, bool bExpandPath)
{
    if (m_pRowFiller)
    {
        Node* d = RevealBuiltDepartment(strDeptId);
        if (!d)
            return;
        // Must be read before BuildOwnRows, which takes the mark away.
        const bool bWasUnbuilt = IsUnbuilt(d);
        BuildOwnRows(d, m_bFillerSearch);
        // A department built for the search earlier may not have this person's row yet, so it is
        // added alone.
        if (!bWasUnbuilt && m_setMatchedOnly.count(d) && !EmployeeChild(d, strJid))
        {
            const int nBefore = d->num_children();
            m_pRowFiller->FillEmployeeRow(*this, d, strJid);
            auto pending = m_mapPending.find(d);
            if (pending != m_mapPending.end())
                pending->second.bRowsAdded = true;
            if (d->num_children() > nBefore)
            {
                d->get_last_child()->data().flag2 = true;
                d->get_last_child()->data().list_elment->SetVisible(false);
            }
        }
    }
    // Only with bExpandPath are the department and those above it opened; otherwise a hidden
    // department stays hidden.
    if (bExpandPath)
    {
        Node* d = FindDepartmentNode(strDeptId);
        if (!d)
            return;
        OpenPath(d);
    }
    Node* c = FindEmployeeNode(strDeptId, strJid);
    if (!c)
        return;
    // Cleared even if the row cannot be shown now, so that it appears when its department is
    // opened.
    c->data().flag2 = false;
    Node* d = c->parent();
    const bool bShown = d->data().list_elment && d->data().list_elment->IsVisible();
    d->data().child_visible = bShown;
    if (bShown)
        c->data().list_elment->SetVisible(true);
}

void CArchList::HideMatchedEmployee(CUIString strDeptId, CUIString strJid)
{
    if (Node* c = FindEmployeeNode(strDeptId, strJid))
    {
        // The flag keeps the row hidden when the department is opened again; hiding the control
        // alone would not last.
        c->data().flag2 = true;
        c->data().list_elment->SetVisible(false);
    }
}

void CArchList::HideMatchedDepartment(CUIString strDeptId)
{
    Node* d = FindDepartmentNode(strDeptId);
    if (!d)
        return;
    d->data().list_elment->SetVisible(false);
    // Marked as hidden by the search, so opening the parent does not bring the row back.
    d->data().flag2 = true;
    d->data().child_visible = false;
    SetGroupIcon(d, false);
    // Its rows still to come take no room while it is hidden.
    auto pending = m_mapPending.find(d);
    if (pending != m_mapPending.end() && pending->second.pSpacer)
        pending->second.pSpacer->data().list_elment->SetVisible(false);
}

// ---- the organisation picker -----------------------------------------------------

CArchRefList::CArchRefList(CPaintManagerUI& manager) : CArchList(manager)
{
    // Must be set before the first row is built, because the builder keeps the first layout it
    // loads.
    m_nEmployeeLayout = kRefEmployeeRowLayout;
    m_bDepartmentCallback = false;
}

LPCWSTR CArchRefList::GetClass() const
{
    return L"ArchRefList";
}

// In this layout the state icon and the name are separate controls, so the name does not carry the
// state image as its background.
void CArchRefList::FillEmployeeRow(CListContainerElementUI* pRow, const EmployeeRowItem& item)
{
    if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"contacticon")))
    {
        pIcon->SetPicName(static_cast<const wchar_t*>(item.strJid));
        pIcon->SetGray(item.bOffline);
    }
    if (CControlUI* pState = pRow->FindSubControl(L"stateicon"))
        pState->SetBkImage(item.strStateImage.GetData());
    if (CControlUI* pName = pRow->FindSubControl(L"contactname"))
    {
        pName->SetText(item.strName.GetData());
        pName->SetToolTip(item.strName.GetData());
    }
}

void CArchRefList::OnEmployeeAdded(Node* pDept)
{
    // Someone directly under the root belongs to no department row, so there is nothing to count.
    if (pDept != m_pRoot)
        CountUp(m_mapEmployees, _wtoi(pDept->data().text.GetData()));
}

// Adds one to a department and to each one above it: with 30 under 20 under 10, a person in 30
// raises all three. An id unknown to the model ends the walk.
void CArchRefList::CountUp(std::map<int, int>& counts, int nId)
{
    CArchLogic& model = CArchLogic::Instance();
    // A department is counted at most once per walk, whatever loop its records form.
    std::vector<int> seen;
    for (CDepartmentNode* p = model.FindDepartment(nId); p; p = model.FindDepartment(p->GetParentId()))
    {
        if (std::find(seen.begin(), seen.end(), p->GetId()) != seen.end())
            break;
        seen.push_back(p->GetId());
        ++counts[p->GetId()];
        UpdateDepartmentCount(p->GetId());
        if (p->GetParentId() == p->GetId())
            break;
    }
}

// Writes the name and the count, for example "Sales  [12]". During a search the matches are
// counted instead of the people listed, and a department without an entry shows 0. A department
// not in the list is ignored.
void CArchRefList::UpdateDepartmentCount(int nId)
{
    CControlUI* pName = Sub(FindDepartmentNode(CUIString(DeptIdText(nId).GetData())), L"GroupName");
    if (!pName)
        return;
    CDepartmentNode* pDept = CArchLogic::Instance().FindDepartment(nId);
    const std::map<int, int>& counts = m_bSearchMode ? m_mapMatched : m_mapEmployees;
    auto it = counts.find(nId);
    wchar_t achCount[32];
    swprintf(achCount, 32, L"  [%d]", it == counts.end() ? 0 : it->second);
    CUIString strText = pDept ? pDept->GetName() : CUIString();
    strText += achCount;
    pName->SetText(strText);
}

void CArchRefList::SetAllEmployeesOffline()
{
    const CStdString strOffline = GetStateIcon(1);
    for (Node* d : m_vecDepartments)
        for (int i = 0; i < d->num_children(); ++i)
        {
            Node* c = d->child(i);
            if (c->folder())
                continue;
            if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(Sub(c, L"contacticon")))
                pIcon->SetGray(true);
            if (CControlUI* pState = Sub(c, L"stateicon"))
                pState->SetBkImage(strOffline.GetData());
        }
}

void CArchRefList::SetEmployeeName(CUIString strDeptId, CUIString strJid, CUIString strShowName)
{
    if (CControlUI* pName = Sub(FindEmployeeNode(strDeptId, strJid), L"contactname"))
    {
        pName->SetText(strShowName);
        pName->SetToolTip(strShowName);
    }
}

void CArchRefList::SetEmployeeState(CUIString strDeptId, CUIString strJid, TContactState tState)
{
    Node* c = FindEmployeeNode(strDeptId, strJid);
    if (CPictureUI* pIcon = dynamic_cast<CPictureUI*>(Sub(c, L"contacticon")))
        pIcon->SetGray(EmployeeOffline(tState.dwState));
    if (CControlUI* pState = Sub(c, L"stateicon"))
        pState->SetBkImage(GetStateIcon(static_cast<int>(tState.dwState)).GetData());
}

void CArchRefList::SetSearchMode(bool bOn)
{
    // Ending a search that is not running would rebuild or close the list for nothing.
    if (!bOn && !m_bSearchMode)
        return;
    // Matches and mode are reset before the base class changes the rows, so any count written on
    // the way already belongs to the new mode.
    m_mapMatched.clear();
    m_bSearchMode = bOn;
    CArchList::SetSearchMode(bOn);
    for (Node* d : m_vecDepartments)
        UpdateDepartmentCount(_wtoi(d->data().text.GetData()));
}

void CArchRefList::ShowMatchedEmployee(CUIString strDeptId, CUIString strJid, bool bExpandPath)
{
    CArchList::ShowMatchedEmployee(strDeptId, strJid, bExpandPath);
    // Counts only if the person's row exists. Each call counts again, so a person must be reported
    // once per department in a search.
    if (FindEmployeeNode(strDeptId, strJid))
        CountUp(m_mapMatched, _wtoi(strDeptId));
}

// ---- the add-member dialog's organisation picker -------------------------------------------

CCallMeetingArchList::CCallMeetingArchList(CPaintManagerUI& manager)
    : CArchList(manager), m_strSatelliteOnline(kPickSatelliteOnline), m_strSatelliteOffline(kPickSatelliteOffline)
{
}

CCallMeetingArchList::~CCallMeetingArchList() = default;

LPCWSTR CCallMeetingArchList::GetClass() const
{
    return L"CallMeetingArchList";
}

// Hands the list and its tree settings to the shared pick functions, which insert and show rows
// for this class in place of InsertRow.
TPickListParts CCallMeetingArchList::Parts()
{
    return TPickListParts{*this, m_pRoot, m_rcItemInset, m_nLevelIndent, m_paintManager};
}

CPickNode* CCallMeetingArchList::AddEmployeeItem(const TCallMeetingMemberItem& item, Node* pParent)
{
    CPickNode* pNode = AddPickMemberRow(Parts(), BuildPickRow(m_employeeBuilder, 1813, this, m_paintManager), item,
                                        pParent, false);
    // Accepts the null of a failed insertion.
    KeepHiddenInSearch(pNode);
    return pNode;
}

CPickNode* CCallMeetingArchList::AddDepartmentItem(const TPickDepartmentInfo& info, Node* pParent)
{
    CPickNode* pNode = AddPickGroupRow(Parts(), BuildPickRow(m_departmentBuilder, kDepartmentRowLayout, nullptr,
                                                             m_paintManager),
                                       DeptIdText(info.nId), info.strName, info.byNoIcon == 0, pParent,
                                       m_strCollapsedIcon);
    if (pNode)
    {
        m_vecDepartments.push_back(pNode);
        m_mapDepartments.emplace(std::wstring(pNode->data().text.GetData()), pNode);
    }
    KeepHiddenInSearch(pNode);
    return pNode;
}

// A row built while a search runs starts hidden, until ShowMatchedEmployee or OpenPath clears
// flag2.
void CCallMeetingArchList::KeepHiddenInSearch(Node* pNode)
{
    if (pNode && m_bSearchMode)
    {
        pNode->data().flag2 = true;
        pNode->data().list_elment->SetVisible(false);
    }
}

// The waiting rows are built first, so that opening finds them as children. Unlike in the base
// class, this also happens during a search.
void CCallMeetingArchList::SetChildVisible(Node* pNode, bool bOpen)
{
    if (bOpen)
        BuildRows(pNode);
    PickSetChildVisible(Parts(), pNode, bOpen, m_strExpandedIcon, m_strCollapsedIcon);
}

void CCallMeetingArchList::RemoveAll()
{
    CArchList::RemoveAll();
    // A map of this class, from node to department id, apart from the base class's map of the same
    // name, which the call above empties.
    m_mapPending.clear();
}

// Notes that the department's rows are still to be built. A second call for the same row replaces
// the id.
void CCallMeetingArchList::AddPendingDepartment(Node* pRow, int nDeptId)
{
    if (pRow && pRow != m_pRoot)
        m_mapPending[pRow] = nDeptId;
}

bool CCallMeetingArchList::IsPending(Node* pRow) const
{
    return m_mapPending.count(pRow) != 0;
}

void CCallMeetingArchList::BuildRows(Node* pRow)
{
    auto it = m_mapPending.find(pRow);
    if (it == m_mapPending.end())
        return;
    const int nId = it->second;
    // Erased before the fill, so a nested call for the same row finds nothing to do. Without a
    // filler the mark is dropped and no rows are added.
    m_mapPending.erase(it);
    if (m_pFiller)
        m_pFiller->FillDepartmentRows(*this, nId, pRow);
}

// Builds the waiting rows of a department and of all departments below it. A row's own children
// are complete before the loop starts, so newly added sub-departments are visited too.
void CCallMeetingArchList::BuildSubtree(Node* pRow)
{
    if (!pRow)
        return;
    BuildRows(pRow);
    for (int i = 0; i < pRow->num_children(); ++i)
        if (pRow->child(i)->folder())
            BuildSubtree(pRow->child(i));
}

Node* CCallMeetingArchList::RevealDepartment(const CUIString& strId)
{
    if (!m_pFiller)
        return FindDepartmentNode(strId);
    return RevealPath(
        strId, [this](int nId) { return m_pFiller->ParentDepartmentOf(nId); }, [this](Node* p) { BuildRows(p); });
}

void CCallMeetingArchList::SetSearchMode(bool bOn)
{
    // Set first, because KeepHiddenInSearch reads it for every row added from now on.
    m_bSearchMode = bOn;
    CArchList::SetSearchMode(bOn);
}

void CCallMeetingArchList::ShowMatchedEmployee(CUIString strDeptId, CUIString strJid, bool bExpandPath)
{
    // The base class looks up only people already listed, so the department's rows must exist
    // before it is called. A department that cannot be revealed gives null, which has no pending
    // entry.
    BuildRows(RevealDepartment(strDeptId));
    CArchList::ShowMatchedEmployee(strDeptId, strJid, bExpandPath);
}

void CCallMeetingArchList::ShowMatchedDepartment(const CUIString& strDeptId, const std::vector<Employee*>& vecMatched)
{
    // As for a single employee: the rows come first, then the base class shows those that match.
    BuildRows(RevealDepartment(strDeptId));
    CArchList::ShowMatchedDepartment(strDeptId, vecMatched);
}
