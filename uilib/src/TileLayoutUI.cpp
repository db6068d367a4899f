/*
 * Arranges visible children in rows of equally wide tiles, filled from left to right. SetPos does
 * the work: it settles the number of columns, measures a row when it reaches the row's first tile,
 * and then centres each child in its tile. Scroll positions shift the tiles, and the total height
 * goes to ProcessScrollBar at the end. Floating children take no tile and are placed separately.
 */
#include "TileLayoutUI.h"
#include "AttributeParse.h"
#include "LayoutSupport.h"
#include "ScrollBarUI.h"
#include <wchar.h>

namespace LumoraCore {

using LayoutSupport::Clamp;

CTileLayoutUI::CTileLayoutUI() : m_nColumns(1) { m_szItem = SIZE{0, 0}; }

LPCWSTR CTileLayoutUI::GetClass() const { return L"TileLayoutUI"; }
LPVOID CTileLayoutUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"TileLayout") == 0) return static_cast<CTileLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

SIZE CTileLayoutUI::GetItemSize() const { return m_szItem; }
void CTileLayoutUI::SetItemSize(SIZE szItem) {
    // An unchanged size returns early, which avoids a needless layout.
    if (m_szItem.cx == szItem.cx && m_szItem.cy == szItem.cy) return;
    m_szItem = szItem;
    NeedUpdate();
}
int CTileLayoutUI::GetColumns() const { return m_nColumns; }
// Values below 1 are ignored because the layout divides by this number. An item width above 0
// overrides the setting at the next SetPos.
void CTileLayoutUI::SetColumns(int nCols) {
    if (nCols < 1 || nCols == m_nColumns) return;
    m_nColumns = nCols;
    NeedUpdate();
}

void CTileLayoutUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"itemsize") == 0) SetItemSize(AttributeParse::ReadSize(pstrValue));
    else if (wcscmp(pstrName, L"columns") == 0) SetColumns(AttributeParse::ReadInt(pstrValue));
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CTileLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    rc = LayoutSupport::InnerRect(m_rcItem, m_rcInset);
    if (m_items.GetSize() == 0) {
        // Reports an empty content area, so the scroll bars do not keep the range of earlier
        // children.
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    // Visible bars take their space first, so the tiles are laid out in what remains.
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();

    // A width of 350 with items of 100 gives 3 columns, and the division below then widens each to
    // 116.
    if (m_szItem.cx > 0) m_nColumns = (rc.right - rc.left) / m_szItem.cx;
    // An item wider than the area would give 0 columns, so at least one is kept.
    if (m_nColumns <= 0) m_nColumns = 1;
    int cxWidth = (rc.right - rc.left) / m_nColumns;
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        cxWidth = (rc.right - rc.left + m_pHorizontalScrollBar->GetScrollRange()) / m_nColumns;

    int cyHeight = 0, iCount = 0;
    POINT ptTile = {rc.left, rc.top};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) ptTile.y -= m_pVerticalScrollBar->GetScrollPos();
    // The left edge where each row starts; it includes the horizontal scroll offset, so later rows
    // stay aligned with the first.
    int iPosX = rc.left;
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
        iPosX -= m_pHorizontalScrollBar->GetScrollPos();
        ptTile.x = iPosX;
    }
    int cyNeeded = 0;
    for (int it1 = 0; it1 < m_items.GetSize(); it1++) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[it1]);
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat()) {
            SetFloatPos(it1);
            continue;
        }
        RECT rcTile = {ptTile.x, ptTile.y, ptTile.x + cxWidth, ptTile.y};
        // At the first tile of a row, the loop looks ahead over the row's children and takes the
        // tallest as cyHeight, which the row's other tiles then reuse.
        if ((iCount % m_nColumns) == 0) {
            int iIndex = iCount;
            for (int it2 = it1; it2 < m_items.GetSize(); it2++) {
                CControlUI* pLineControl = static_cast<CControlUI*>(m_items[it2]);
                // Must skip the same children as the outer loop, or the measured row would differ
                // from the one placed.
                if (!pLineControl->IsVisible() || pLineControl->IsFloat()) continue;
                RECT rcPadding = pLineControl->GetPadding();
                SIZE szAvailable = {rcTile.right - rcTile.left - rcPadding.left - rcPadding.right, 9999};
                // Tiles at the ends of a row border one gap and lose half the padding; those
                // between border two and lose all of it.
                if (iIndex == iCount || (iIndex + 1) % m_nColumns == 0) szAvailable.cx -= m_iChildPadding / 2;
                else szAvailable.cx -= m_iChildPadding;
                szAvailable.cx = Clamp(szAvailable.cx, pControl->GetMinWidth(), pControl->GetMaxWidth());
                SIZE szTile = pLineControl->EstimateSize(szAvailable);
                szTile.cy = Clamp(szTile.cy, pControl->GetMinHeight(), pControl->GetMaxHeight());
                if (cyHeight < szTile.cy + rcPadding.top + rcPadding.bottom)
                    cyHeight = szTile.cy + rcPadding.top + rcPadding.bottom;
                if ((++iIndex % m_nColumns) == 0) break;
            }
        }
        RECT rcPadding = pControl->GetPadding();
        // Each neighbour gives up half the gap. With 3 columns and a child padding of 10, the
        // middle tile loses 5 on both sides and the outer ones 5 on their inner side only.
        rcTile.left += rcPadding.left + (iCount % m_nColumns != 0 ? m_iChildPadding / 2 : 0);
        rcTile.right -= rcPadding.right + ((iCount + 1) % m_nColumns != 0 ? m_iChildPadding / 2 : 0);
        rcTile.top = ptTile.y + rcPadding.top;
        rcTile.bottom = ptTile.y + cyHeight;

        SIZE szAvailable = {rcTile.right - rcTile.left, rcTile.bottom - rcTile.top};
        SIZE szTile = pControl->EstimateSize(szAvailable);
        // A size of 0 means the child has no preference and fills its tile, within its limits.
        if (szTile.cx == 0) szTile.cx = szAvailable.cx;
        if (szTile.cy == 0) szTile.cy = szAvailable.cy;
        szTile.cx = Clamp(szTile.cx, pControl->GetMinWidth(), pControl->GetMaxWidth());
        szTile.cy = Clamp(szTile.cy, pControl->GetMinHeight(), pControl->GetMaxHeight());
        // Centres the child: in a tile from 0 to 100, a width of 60 starts at 20 and ends at 80.
        RECT rcPos = {(rcTile.left + rcTile.right - szTile.cx) / 2, (rcTile.top + rcTile.bottom - szTile.cy) / 2, 0, 0};
        rcPos.right = rcPos.left + szTile.cx;
        rcPos.bottom = rcPos.top + szTile.cy;
        pControl->SetPos(rcPos);

        // iCount counts only placed tiles, so hidden and floating children leave no holes in a
        // row.
        if ((++iCount % m_nColumns) == 0) {
            ptTile.x = iPosX;
            ptTile.y += cyHeight + m_iChildPadding;
            // The row height is found as a maximum, so it must restart at 0 or a tall row would
            // stretch those after it.
            cyHeight = 0;
        } else {
            ptTile.x += cxWidth;
        }
        // Tiles were moved up by the scroll position, so it is added back to get the full height:
        // a bottom edge at 260 with 40 scrolled means 300.
        cyNeeded = rcTile.bottom - rc.top;
        if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) cyNeeded += m_pVerticalScrollBar->GetScrollPos();
    }
    ProcessScrollBar(rc, 0, cyNeeded);
}

}  // namespace LumoraCore
