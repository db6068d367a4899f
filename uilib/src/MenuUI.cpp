/*
 * Provides a list that accepts menu rows and separators and measures itself by its visible items.
 * Add and AddAt pass through PrepareItem, which turns other controls away and hides nested rows
 * before CListUI takes the item. Removal and index calls check for the MenuElement interface
 * first.
 */
#include "MenuUI.h"
#include "ListHeaderUI.h"

namespace LumoraCore {

CMenuUI::CMenuUI() {
    if (GetHeader() != NULL) GetHeader()->SetVisible(false);
}

LPCWSTR CMenuUI::GetClass() const { return L"CMenuUI"; }

LPVOID CMenuUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"Menu") == 0) return static_cast<CMenuUI*>(this);
    return CListUI::GetInterface(pstrName);
}

void CMenuUI::DoEvent(TEventUI& event) { CListUI::DoEvent(event); }
void CMenuUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) { CListUI::SetAttribute(pstrName, pstrValue); }

namespace {
bool IsMenuItem(CControlUI* p) { return p != NULL && p->GetInterface(L"MenuElement") != NULL; }
}  // namespace

// Adds heights and takes the widest item: rows of 80x25 and 120x25 with an inset of 2 on all four
// sides give 120 + 4 = 124 by 50 + 4 = 54. Hidden items count for nothing.
SIZE CMenuUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = {0, 0};
    for (int i = 0; i < GetCount(); i++) {
        CControlUI* p = GetItemAt(i);
        if (p == NULL || !p->IsVisible()) continue;
        SIZE szItem = p->EstimateSize(szAvailable);
        sz.cy += szItem.cy;
        if (szItem.cx > sz.cx) sz.cx = szItem.cx;
    }
    // The inset frames the items; an empty menu stays without size.
    if (sz.cy > 0) {
        const RECT rcInset = GetInset();
        sz.cx += rcInset.left + rcInset.right;
        sz.cy += rcInset.top + rcInset.bottom;
    }
    return sz;
}

// On false the control is unchanged and has not been added, so it stays with the caller.
// Separators are recognised by control name, not by interface, and case does not matter.
bool CMenuUI::PrepareItem(CControlUI* pControl) {
    if (pControl == NULL) return false;
    if (_wcsicmp(pControl->GetName(), L"Separator") == 0) return true;
    if (!IsMenuItem(pControl)) return false;
    // Sub-items show only in the sub-menu window.
    IContainerUI* pContainer = static_cast<IContainerUI*>(pControl->GetInterface(L"IContainer"));
    for (int i = 0; pContainer != NULL && i < pContainer->GetCount(); i++) {
        CControlUI* pChild = pContainer->GetItemAt(i);
        if (IsMenuItem(pChild)) pChild->SetInternVisible(false);
    }
    return true;
}

bool CMenuUI::Add(CControlUI* pControl) {
    if (!PrepareItem(pControl)) return false;
    return CListUI::Add(pControl);
}

bool CMenuUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!PrepareItem(pControl)) return false;
    return CListUI::AddAt(pControl, iIndex);
}

bool CMenuUI::Remove(CControlUI* pControl) {
    if (!IsMenuItem(pControl)) return false;
    return CListUI::Remove(pControl);
}

int CMenuUI::GetItemIndex(CControlUI* pControl) const {
    if (!IsMenuItem(pControl)) return -1;
    return CListUI::GetItemIndex(pControl);
}

bool CMenuUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    if (!IsMenuItem(pControl)) return false;
    return CListUI::SetItemIndex(pControl, iIndex);
}

}  // namespace LumoraCore
