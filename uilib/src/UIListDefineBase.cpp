/*
 * Keeps a tree of nodes in step with a flat list of rows, so that a list can show nested groups. A
 * row's tag leads to its node and the node points back to its row. Rows follow tree order, parent
 * first, so a subtree takes up one contiguous range of indexes. Removing and reordering work on
 * such ranges and then repair the selected set and the current row, which are kept as indexes.
 * Collapsing hides rows without taking them out, and wheel events start a timer that scrolls in
 * shrinking steps.
 */
#include "UIListDefineBase.h"
#include "ListBodyUI.h"
#include "PaintManagerUI.h"
#include <math.h>

namespace LumoraCore {

Node::Node() : m_parent(NULL), m_data() {}
Node::Node(const NodeData& d) : m_parent(NULL), m_data(d) {}
Node::Node(const NodeData& d, Node* parent) : m_parent(parent), m_data(d) {}

// A node owns its children, so deleting one frees its whole subtree. The rows are left alone, and
// so is the parent's child list: unlink the node first.
Node::~Node() {
    for (Node* p : m_children) delete p;
}

void Node::add_child(Node* child) {
    if (child == NULL) return;
    child->set_parent(this);
    m_children.push_back(child);
}

void Node::add_child_at(int i, Node* child) {
    if (child == NULL) return;
    if (i < 0) i = 0;
    // An index past the end appends: with 3 children, 7 becomes 3.
    if (i > num_children()) i = num_children();
    child->set_parent(this);
    m_children.insert(m_children.begin() + i, child);
}

// Unlinks the child without deleting it, so ownership passes to the caller. A node that isn't a
// child is ignored.
void Node::remove_child(Node* child) {
    for (size_t i = 0; i < m_children.size(); i++) {
        if (m_children[i] == child) {
            m_children.erase(m_children.begin() + static_cast<ptrdiff_t>(i));
            return;
        }
    }
}

// Both ends are included and clamped to the list: with 4 children, (2, 9) unlinks 2 and 3. The
// nodes are not deleted.
void Node::remove_child(int first, int last) {
    if (first < 0) first = 0;
    if (last >= num_children()) last = num_children() - 1;
    if (first > last) return;
    m_children.erase(m_children.begin() + first, m_children.begin() + last + 1);
}

// Follows the last child down to a leaf, giving the node whose row ends this subtree. A node
// without children returns itself.
Node* Node::get_last_child() {
    Node* p = this;
    while (p->has_children()) p = p->m_children.back();
    return p;
}

namespace {
// Compares the exact class name, so a row type that reports another name is refused by the list.
bool IsTreeRow(CControlUI* p) { return p != NULL && wcscmp(p->GetClass(), L"ListContainerElementUI") == 0; }
Node* NodeOf(CControlUI* p) { return p ? reinterpret_cast<Node*>(p->GetTag()) : NULL; }
}  // namespace

Node* CUIListDefineBase::NewRoot() {
    Node* p = new Node;
    // The root stands for the list itself: it has no row, and its level lies one above level 0.
    p->data().level = -1;
    p->data().child_visible = true;
    p->data().has_child = true;
    p->data().list_elment = NULL;
    return p;
}

CUIListDefineBase::CUIListDefineBase(CPaintManagerUI& paint_manager)
    : m_pRoot(NewRoot()), m_nDelta(0), m_uTotalSteps(0), m_uStepsLeft(0), m_rcItemInset{13, 0, 0, 0},
      m_nLevelIndent(7), m_paintManager(paint_manager) {
    SetItemShowHtml(true);
}

CUIListDefineBase::~CUIListDefineBase() { delete m_pRoot; }

Node* CUIListDefineBase::AddNode(const ListItemInfo&, Node*) { return NULL; }

bool CUIListDefineBase::CanExpand(Node* node) const {
    if (node == NULL || node == m_pRoot) return false;
    return node->data().has_child;
}

bool CUIListDefineBase::Add(CControlUI* pControl) {
    if (!IsTreeRow(pControl)) return false;
    return CMultiSelListUI::Add(pControl);
}

bool CUIListDefineBase::AddAt(CControlUI* pControl, int iIndex) {
    if (!IsTreeRow(pControl)) return false;
    if (!CMultiSelListUI::AddAt(pControl, iIndex)) return false;
    // Later selected rows moved down with their rows.
    std::set<int> moved;
    // With rows 2 and 5 selected, an insert at 3 gives 2 and 6. A new set is built so that shifted
    // indexes don't mix with ones still to be shifted.
    for (int i : m_setSelected) moved.insert(i >= iIndex ? i + 1 : i);
    m_setSelected.swap(moved);
    return true;
}

// The rows passed must be the same controls that now fill the range starting at iFirst, in their
// new order; they are written over the old entries. Selection and current row are remembered as
// controls, because their indexes change meaning here.
void CUIListDefineBase::ReorderRows(int iFirst, const std::vector<CControlUI*>& rows) {
    if (rows.empty()) return;
    const int iLast = iFirst + static_cast<int>(rows.size()) - 1;
    std::vector<CControlUI*> selected;
    for (int i : m_setSelected)
        if (i >= iFirst && i <= iLast) selected.push_back(GetItemAt(i));
    CControlUI* pCurrent = m_iCurSel >= iFirst && m_iCurSel <= iLast ? GetItemAt(m_iCurSel) : NULL;
    CStdPtrArray& items = m_pList->GetItemList();
    for (size_t i = 0; i < rows.size(); ++i) items.SetAt(iFirst + static_cast<int>(i), rows[i]);
    ReindexFrom(iFirst, iLast);
    m_pList->NeedUpdate();
    // The old indexes go first; the remembered controls are then looked up at their new places.
    for (int i = iFirst; i <= iLast; ++i) m_setSelected.erase(i);
    for (CControlUI* p : selected) m_setSelected.insert(GetItemIndex(p));
    if (pCurrent) m_iCurSel = GetItemIndex(pCurrent);
}

// Drops the removed range and shifts what follows: with 1, 4 and 8 selected, removing 3 to 5
// leaves 1 and 5.
void CUIListDefineBase::ForgetSelected(int iFirst, int iLast) {
    int n = iLast - iFirst + 1;
    std::set<int> kept;
    for (int i : m_setSelected) {
        if (i < iFirst) kept.insert(i);
        else if (i > iLast) kept.insert(i - n);
    }
    m_setSelected.swap(kept);
}

// Removes rows iFirst to iLast, both included and clamped to the list; nodes are left to the
// caller. The controls are collected before the list entries go, since they may have to be
// destroyed afterwards.
void CUIListDefineBase::RemoveRows(int iFirst, int iLast) {
    int nCount = GetCount();
    if (iFirst < 0) iFirst = 0;
    if (iLast >= nCount) iLast = nCount - 1;
    if (iFirst > iLast) return;
    int n = iLast - iFirst + 1;
    ForgetSelected(iFirst, iLast);

    CStdPtrArray& items = m_pList->GetItemList();
    std::vector<CControlUI*> removed;
    removed.reserve(static_cast<size_t>(n));
    for (int i = iFirst; i <= iLast; i++) removed.push_back(static_cast<CControlUI*>(items[i]));
    items.Remove(iFirst, iLast);
    m_pList->NeedUpdate();
    if (m_pList->IsAutoDestroy()) {
        for (CControlUI* p : removed) {
            if (m_pList->IsDelayedDestroy() && m_pManager) m_pManager->AddDelayedCleanup(p);
            else delete p;
        }
    }
    ReindexFrom(iFirst);

    if (m_iExpandedItem >= iFirst && m_iExpandedItem <= iLast) m_iExpandedItem = -1;
    else if (m_iExpandedItem > iLast) m_iExpandedItem -= n;
    // If the current row was removed, a selectable one is looked for from iFirst on. If it lay
    // further down, it moves up: after removing 3 to 5, row 8 becomes 5.
    if (m_iCurSel >= iFirst && m_iCurSel <= iLast) {
        m_iCurSel = -1;
        if (GetCount() > 0) {
            int iNext = m_pList->FindSelectable(iFirst, false);
            if (iNext >= 0) SelectItem(iNext, false);
        }
    } else if (m_iCurSel > iLast) {
        m_iCurSel -= n;
    }
}

// Takes out the subtree's rows, then unlinks and deletes the node with its descendants. The root
// is refused.
bool CUIListDefineBase::RemoveNode(Node* node) {
    if (node == NULL || node == m_pRoot) return false;
    // The node's row is followed by its whole subtree's rows: one contiguous range.
    CListContainerElementUI* pRow = node->data().list_elment;
    int iFirst = pRow ? GetItemIndex(pRow) : -1;
    if (iFirst >= 0) {
        int iLast = iFirst;
        Node* pLast = node->get_last_child();
        if (pLast != node && pLast->data().list_elment != NULL) {
            int i = pLast->data().list_elment->GetIndex();
            // The last row's stored index is trusted only if that row is really found there;
            // otherwise just the node's own row is removed.
            if (i >= iFirst && i < GetCount() && GetItemAt(i) == pLast->data().list_elment) iLast = i;
        }
        RemoveRows(iFirst, iLast);
    }
    // Must come before the delete, or the parent would keep a pointer to a freed node.
    if (node->parent() != NULL) node->parent()->remove_child(node);
    delete node;
    return true;
}

bool CUIListDefineBase::Remove(CControlUI* pControl) {
    if (!IsTreeRow(pControl)) return false;
    int iIndex = GetItemIndex(pControl);
    if (iIndex < 0) return false;
    Node* node = NodeOf(pControl);
    // A row without a node has no subtree, so it is removed by itself.
    if (node == NULL) {
        RemoveRows(iIndex, iIndex);
        return true;
    }
    return RemoveNode(node);
}

bool CUIListDefineBase::RemoveAt(int iIndex) {
    CControlUI* p = GetItemAt(iIndex);
    if (!IsTreeRow(p)) return false;
    return Remove(p);
}

void CUIListDefineBase::RemoveAll() {
    m_setSelected.clear();
    delete m_pRoot;
    m_pRoot = NULL;
    m_iCurSel = -1;
    m_iExpandedItem = -1;
    m_pList->RemoveAll();
    m_pRoot = NewRoot();
}

void CUIListDefineBase::SetChildVisible(Node* node, bool visible) {
    if (node == NULL || node == m_pRoot || node->data().child_visible == visible) return;
    // Stored even when the node's own row is hidden, so that opening an ancestor later finds the
    // right state.
    node->data().child_visible = visible;
    CListContainerElementUI* pRow = node->data().list_elment;
    if (pRow == NULL || !pRow->IsVisible() || !node->has_children()) return;
    CListContainerElementUI* pFirstRow = node->child(0)->data().list_elment;
    CListContainerElementUI* pLastRow = node->get_last_child()->data().list_elment;
    if (pFirstRow == NULL || pLastRow == NULL) return;
    int iFirst = pFirstRow->GetIndex(), iLast = pLastRow->GetIndex();
    for (int i = iFirst; i <= iLast && i < GetCount(); i++) {
        CControlUI* p = GetItemAt(i);
        if (!IsTreeRow(p)) continue;
        if (!visible) {
            p->SetVisible(false);
            continue;
        }
        // Parents come first, so a collapsed sub-group keeps its rows hidden.
        Node* n = NodeOf(p);
        Node* parent = n ? n->parent() : NULL;
        // A row is shown again only if its parent is open and visible. If A is opened and holds a
        // collapsed B, B's row appears but the rows under B stay hidden.
        if (parent != NULL && parent->data().child_visible && parent->data().list_elment != NULL &&
            parent->data().list_elment->IsVisible())
            p->SetVisible(true);
    }
}

void CUIListDefineBase::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CVerticalLayoutUI::DoEvent(event);
        return;
    }
    if (event.Type == EVT_TIMER && event.wParam == SCROLL_TIMERID) {
        if (m_uStepsLeft > 0) {
            m_uStepsLeft--;
            // Signed 64-bit values are used because the delta is negative for downward scrolling
            // and would wrap if multiplied by an unsigned count.
            long long left = m_uStepsLeft, total = m_uTotalSteps;
            // The step shrinks with the square of the steps left. One notch up gives delta 8 and
            // 10 steps: the first tick moves 9 * 9 * 8 / 100 = 6 pixels, then 5, 3, 2, 2 and 1.
            int d = static_cast<int>(left * left * m_nDelta / (total * total));
            SIZE sz = GetScrollPos();
            SIZE range = GetScrollRange();
            // Goes on while there is room in the scroll direction. At either end, or once the step
            // has rounded down to 0, control falls through to stop the timer.
            if ((d > 0 && sz.cy != 0) || (d < 0 && sz.cy != range.cy)) {
                SetScrollPos(SIZE{sz.cx, sz.cy - d});
                if (m_pManager) m_pManager->SendNotify(this, L"mousewheel");
                return;
            }
        }
        m_nDelta = 0;
        m_uTotalSteps = 0;
        m_uStepsLeft = 0;
        if (m_pManager) m_pManager->KillTimer(this, SCROLL_TIMERID);
        return;
    }
    if (event.Type != EVT_SCROLLWHEEL) {
        CMultiSelListUI::DoEvent(event);
        return;
    }
    // The speed left over from a running scroll is added to the new notch, so quick notches build
    // up.
    int carry = 0;
    if (m_uTotalSteps != 0) {
        long long left = m_uStepsLeft, total = m_uTotalSteps;
        carry = static_cast<int>(left * left * m_nDelta / (total * total));
    }
    switch (LOWORD(event.wParam)) {
    // Turning back gets 12 in place of 8 to overcome the remaining motion: with -2 left over from
    // scrolling down, a notch up gives 10.
    case SB_LINEUP: m_nDelta = m_nDelta < 0 ? carry + 12 : carry + 8; break;
    case SB_LINEDOWN: m_nDelta = m_nDelta > 0 ? carry - 12 : carry - 8; break;
    default: break;
    }
    if (m_nDelta > 20) m_nDelta = 20;
    if (m_nDelta < -20) m_nDelta = -20;
    // The duration grows with the root of the speed: delta 8 gives 2 * 5 = 10 steps, the limit of
    // 20 gives 4 * 5 = 20.
    m_uTotalSteps = static_cast<unsigned>(floor(sqrt(static_cast<double>(m_nDelta < 0 ? -m_nDelta : m_nDelta)))) * 5;
    m_uStepsLeft = m_uTotalSteps;
    if (m_pManager) m_pManager->SetTimer(this, SCROLL_TIMERID, 50);
}

}  // namespace LumoraCore
