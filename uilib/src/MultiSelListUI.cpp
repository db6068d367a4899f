/*
 * Lets a list keep a group of selected rows that grows, shrinks or moves with Ctrl, Shift and
 * plain clicks. SelectItem does the work: it reads the live key state, updates the set of selected
 * indexes and the current row, and calls Select(false) on rows that drop out. RowAt fetches the
 * row interface for it by index. With multiple selection off, the choice is left to the base list
 * and the set merely mirrors its current row.
 */
#include "MultiSelListUI.h"
#include "AttributeParse.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

CMultiSelListUI::CMultiSelListUI() : m_bMultiSel(true), m_bBeginSelect(false), m_bMarkingRange(false) {}

LPCWSTR CMultiSelListUI::GetClass() const { return L"MultiSelList"; }
LPVOID CMultiSelListUI::GetInterface(LPCWSTR pstrName) { return CListUI::GetInterface(pstrName); }

void CMultiSelListUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"multiselect") == 0) SetMultiSelectItem(AttributeParse::IsTrue(pstrValue));
    else CListUI::SetAttribute(pstrName, pstrValue);
}

void CMultiSelListUI::SetMultiSelectItem(bool bMultiSel) { m_bMultiSel = bMultiSel; }
void CMultiSelListUI::SetBeginSelectItem(bool bBegin) { m_bBeginSelect = bBegin; }
bool CMultiSelListUI::IsBeginSelectItem() const { return m_bBeginSelect; }

// Gives -1 in multiple mode whatever is selected, so callers there have to read GetSelectItems
// instead.
int CMultiSelListUI::GetCurSel() { return m_bMultiSel ? -1 : m_iCurSel; }

std::set<int> CMultiSelListUI::GetSelectItems() {
    if (!m_bMultiSel) {
        m_setSelected.clear();
        if (m_iCurSel >= 0) m_setSelected.insert(m_iCurSel);
    }
    return m_setSelected;
}

IListItemUI* CMultiSelListUI::RowAt(int iIndex) const {
    CControlUI* p = GetItemAt(iIndex);
    return p ? static_cast<IListItemUI*>(p->GetInterface(L"ListItem")) : NULL;
}

void CMultiSelListUI::UnSelectAll() {
    for (int i : m_setSelected) {
        IListItemUI* pRow = RowAt(i);
        if (pRow) pRow->Select(false);
    }
    m_setSelected.clear();
}

bool CMultiSelListUI::SelectItem(int iIndex, bool bTakeFocus) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    if (m_bMarkingRange) {
        // A row's own call back while the range is marked: the keys were read when it began.
        if (m_pManager) m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), m_iCurSel);
        return true;
    }
    bool bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Ctrl and Shift together change nothing, and no notification is sent.
    if (bCtrl && bShift) return true;
    if (!m_bMultiSel) return CListUI::SelectItem(iIndex, bTakeFocus);

    if (bCtrl) {
        IListItemUI* pRow = RowAt(iIndex);
        if (m_setSelected.count(iIndex) != 0 && pRow != NULL) {
            pRow->Select(false);
            m_setSelected.erase(iIndex);
            if (m_pManager) m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), m_iCurSel);
            return true;
        }
        m_setSelected.insert(iIndex);
        // The row added last becomes the anchor from which a later Shift click marks its range.
        m_iCurSel = iIndex;
        if (m_pManager) m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), iIndex);
        return false;
    }

    if (bShift) {
        if (m_bBeginSelect) {
            // A row's own call back while the range is being marked.
            if (m_pManager) m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), m_iCurSel);
            return true;
        }
        if (m_iCurSel < 0) {
            m_iCurSel = iIndex;
            return CListUI::SelectItem(iIndex, bTakeFocus);
        }
        m_bBeginSelect = true;
        // The marking flag must stand before the first Select call: a row that calls back into
        // SelectItem then only sends a notification and leaves the set alone while it is being
        // walked and rebuilt.
        m_bMarkingRange = true;
        for (int i : m_setSelected) {
            IListItemUI* pRow = RowAt(i);
            if (pRow) pRow->Select(false);
        }
        m_setSelected.clear();
        // The current row is the anchor and does not move here. With the anchor at 5, a Shift
        // click on 2 marks 2 to 5, and a further one on 7 marks 5 to 7.
        int iFirst = m_iCurSel < iIndex ? m_iCurSel : iIndex;
        int iLast = m_iCurSel < iIndex ? iIndex : m_iCurSel;
        for (int i = iFirst; i <= iLast; i++) {
            IListItemUI* pRow = RowAt(i);
            if (pRow == NULL) continue;
            pRow->Select(true);
            m_setSelected.insert(m_setSelected.end(), i);
        }
        m_bMarkingRange = false;
        m_bBeginSelect = false;
        if (m_pManager) m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), m_iCurSel);
        return true;
    }

    bool bLeftDown = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    // A press on a row of the selected group keeps the group.
    if (bLeftDown && m_setSelected.size() > 1 && m_setSelected.count(iIndex) != 0) return true;
    // With the button up, or on a row outside the group, the selection shrinks to this one row.
    for (int i : m_setSelected) {
        if (i == iIndex) continue;
        IListItemUI* pRow = RowAt(i);
        if (pRow) pRow->Select(false);
    }
    m_setSelected.clear();
    m_setSelected.insert(iIndex);
    return CListUI::SelectItem(iIndex, bTakeFocus);
}

}  // namespace LumoraCore
