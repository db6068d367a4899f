/*
 * Sizes a list's header row from its children: widths add up and the tallest child sets the
 * height.
 */
#include "ListHeaderUI.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

CListHeaderUI::CListHeaderUI() { m_rcPadding = RECT{2, 2, 2, 2}; }

LPCWSTR CListHeaderUI::GetClass() const { return L"ListHeaderUI"; }

LPVOID CListHeaderUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ListHeader") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

SIZE CListHeaderUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = {0, m_cxyFixed.cy};
    // Without a fixed height the row starts at the default font's height plus 6 and grows to the
    // tallest child: a font of 16 gives 22, and a child of 30 raises it to 30.
    if (sz.cy == 0 && m_pManager != NULL) {
        sz.cy = m_pManager->GetDefaultFontInfo()->tm.tmHeight + 6;
        for (int i = 0; i < m_items.GetSize(); i++) {
            int cy = static_cast<CControlUI*>(m_items[i])->EstimateSize(szAvailable).cy;
            if (cy > sz.cy) sz.cy = cy;
        }
    }
    for (int i = 0; i < m_items.GetSize(); i++) sz.cx += static_cast<CControlUI*>(m_items[i])->EstimateSize(szAvailable).cx;
    return sz;
}

}  // namespace LumoraCore
