/*
 * Implements a container that shows one child page at a time. m_iCurSel holds the index of the
 * shown page, or -1 for none, and the methods that add or remove children adjust it so that it
 * keeps naming the same page. SelectItem switches pages by changing the children's visibility and
 * reports the change to the manager. SetPos then gives the inner area to the selected page and
 * places floating children separately.
 */
#include "TabLayoutUI.h"
#include "AttributeParse.h"
#include "PaintManagerUI.h"
#include <wchar.h>

namespace LumoraCore {

CTabLayoutUI::CTabLayoutUI() : m_iCurSel(-1) {}

LPCWSTR CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }
LPVOID CTabLayoutUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"TabLayout") == 0) return static_cast<CTabLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* pControl) {
    bool ret = CContainerUI::Add(pControl);
    if (!ret) return ret;
    // The first visible child becomes the selected page; later ones are hidden until they are
    // selected.
    if (m_iCurSel == -1 && pControl->IsVisible()) {
        m_iCurSel = GetItemIndex(pControl);
    } else {
        pControl->SetVisible(false);
    }
    return ret;
}

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    bool ret = CContainerUI::AddAt(pControl, iIndex);
    if (!ret) return ret;
    if (m_iCurSel == -1 && pControl->IsVisible()) {
        m_iCurSel = GetItemIndex(pControl);
    } else {
        // Inserting at or before the selected page pushes it back by one: with page 2 selected, an
        // insert at 1 makes it page 3.
        if (m_iCurSel != -1 && iIndex <= m_iCurSel) m_iCurSel += 1;
        pControl->SetVisible(false);
    }
    return ret;
}

bool CTabLayoutUI::Remove(CControlUI* pControl) {
    if (pControl == NULL) return false;
    // The index has to be read before the removal, while the control is still in the list.
    int index = GetItemIndex(pControl);
    bool ret = CContainerUI::Remove(pControl);
    if (!ret) return false;
    // Losing the selected page brings up the first remaining one. No "tabselect" notification is
    // sent for this.
    if (m_iCurSel == index) {
        if (GetCount() > 0) {
            m_iCurSel = 0;
            GetItemAt(m_iCurSel)->SetVisible(true);
        } else {
            m_iCurSel = -1;
        }
        NeedParentUpdate();
    } else if (m_iCurSel > index) {
        // A page before the selected one has gone: with page 3 selected, removing page 1 makes it
        // page 2.
        m_iCurSel -= 1;
    }
    return ret;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    NeedParentUpdate();
}

int CTabLayoutUI::GetCurSel() const { return m_iCurSel; }

// Returns false for an index outside the list. Choosing the current page again succeeds without a
// notification.
bool CTabLayoutUI::SelectItem(int iIndex) {
    if (iIndex < 0 || iIndex >= m_items.GetSize()) return false;
    if (iIndex == m_iCurSel) return true;
    int iOldSel = m_iCurSel;
    // Set before the children and the manager are called, so that code reached from there already
    // sees the new selection.
    m_iCurSel = iIndex;
    for (int it = 0; it < m_items.GetSize(); it++) {
        if (it == iIndex) {
            GetItemAt(it)->SetVisible(true);
            GetItemAt(it)->SetFocus();
        } else {
            GetItemAt(it)->SetVisible(false);
        }
    }
    NeedParentUpdate();
    if (m_pManager != NULL) {
        m_pManager->SetNextTabControl();
        // Passes the new index first and the previous one second; the latter is -1 if no page was
        // selected.
        m_pManager->SendNotify(this, L"tabselect", m_iCurSel, iOldSel);
    }
    return true;
}

void CTabLayoutUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    // SelectItem rejects pages that do not exist yet, so this attribute takes effect only once the
    // child has been added.
    if (wcscmp(pstrName, L"selectedid") == 0) SelectItem(AttributeParse::ReadInt(pstrValue));
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CTabLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    rc = m_rcItem;
    rc.left += m_rcInset.left;
    rc.top += m_rcInset.top;
    rc.right -= m_rcInset.right;
    rc.bottom -= m_rcInset.bottom;
    for (int it = 0; it < m_items.GetSize(); it++) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[it]);
        if (!pControl->IsVisible()) continue;
        // A visible floating child is placed on its own, whether or not it is the selected page.
        if (pControl->IsFloat()) {
            SetFloatPos(it);
            continue;
        }
        if (it != m_iCurSel) continue;
        RECT rcPadding = pControl->GetPadding();
        SIZE szAvailable = {rc.right - rc.left - rcPadding.left - rcPadding.right,
                            rc.bottom - rc.top - rcPadding.top - rcPadding.bottom};
        if (szAvailable.cx < 0) szAvailable.cx = 0;
        if (szAvailable.cy < 0) szAvailable.cy = 0;
        SIZE sz = pControl->EstimateSize(szAvailable);
        // An estimate of 0 means the page has no size of its own and fills the area. With 200
        // wide, 10 padding on both sides and a maximum of 150, it gets 180 and is then cut to 150.
        if (sz.cx == 0) sz.cx = szAvailable.cx;
        if (sz.cy == 0) sz.cy = szAvailable.cy;
        if (sz.cx < pControl->GetMinWidth()) sz.cx = pControl->GetMinWidth();
        // Applied after the minimum, so the maximum wins if the two conflict.
        if (sz.cx > pControl->GetMaxWidth()) sz.cx = pControl->GetMaxWidth();
        if (sz.cy < pControl->GetMinHeight()) sz.cy = pControl->GetMinHeight();
        if (sz.cy > pControl->GetMaxHeight()) sz.cy = pControl->GetMaxHeight();
        RECT rcCtrl = {rc.left + rcPadding.left, rc.top + rcPadding.top, rc.left + rcPadding.left + sz.cx,
                       rc.top + rcPadding.top + sz.cy};
        pControl->SetPos(rcCtrl);
    }
}

}  // namespace LumoraCore
