/*
 * Stacks the rows of a list from top to bottom, scrolls them and keeps the header columns in step
 * with sideways scrolling. A layout measures the rows, shares spare height among those that ask
 * for none, places them from the current scroll offset and then settles the two bars. A scroll
 * skips the measuring and shifts the rows already placed by the distance the bars really moved. In
 * float-scroll mode the rows keep the places they were given, and only their extent is measured.
 * Events are handed to the owning list when there is one.
 */
#include "ListBodyUI.h"
#include "ListHeaderUI.h"
#include "ListUI.h"
#include "ScrollBarUI.h"
#include <climits>

namespace LumoraCore {

namespace {
// The lower bound is applied last, so it wins when the bounds cross: Clamp(5, 10, 3) first gives 3
// and then 10. A row whose minimum exceeds its maximum therefore gets its minimum.
int Clamp(int v, int lo, int hi) {
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return v;
}
}  // namespace

CListBodyUI::CListBodyUI(CListUI* pOwner) : m_pOwner(pOwner) {}

LPCWSTR CListBodyUI::GetClass() const { return L"ListBodyUI"; }

// Rows move by the difference in bar position before and after the call, not by szPos, because a
// bar may settle elsewhere. If a bar at 40 is asked for 100 and stops at 60, the rows move up by
// 20.
void CListBodyUI::SetScrollPos(SIZE szPos) {
    int cx = 0, cy = 0;
    if (m_bFloatScroll) {
        // Rows placed by the program move with the bars, floating ones too.
        SIZE before = GetScrollPos();
        if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->SetScrollPos(szPos.cy);
        if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
            m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
        SIZE after = GetScrollPos();
        int dx = after.cx - before.cx, dy = after.cy - before.cy;
        if (dx != 0 || dy != 0) {
            for (int i = 0; i < m_items.GetSize(); i++) {
                CControlUI* p = static_cast<CControlUI*>(m_items[i]);
                // A hidden row is not shifted and keeps its old rectangle.
                if (!p->IsVisible()) continue;
                RECT rc = p->GetPos();
                ::OffsetRect(&rc, -dx, -dy);
                p->SetPos(rc);
            }
            Invalidate();
            // Only the sideways distance is kept for the columns, so a purely vertical scroll
            // leaves cx at 0 and the header alone.
            cx = dx;
        }
    } else {
        if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
            int iLast = m_pVerticalScrollBar->GetScrollPos();
            m_pVerticalScrollBar->SetScrollPos(szPos.cy);
            cy = m_pVerticalScrollBar->GetScrollPos() - iLast;
        }
        if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
            int iLast = m_pHorizontalScrollBar->GetScrollPos();
            m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
            cx = m_pHorizontalScrollBar->GetScrollPos() - iLast;
        }
        // With both bars unmoved, no row needs placing again and nothing is repainted.
        if (cx == 0 && cy == 0) return;
        for (int i = 0; i < m_items.GetSize(); i++) {
            CControlUI* p = static_cast<CControlUI*>(m_items[i]);
            // Outside float-scroll mode a floating row stays where it is while the others pass.
            if (!p->IsVisible() || p->IsFloat()) continue;
            RECT rc = p->GetPos();
            ::OffsetRect(&rc, -cx, -cy);
            p->SetPos(rc);
        }
        Invalidate();
    }
    // Columns follow after the rows have moved. The distance is signed: positive when the bar
    // moved right and the rows therefore went left.
    if (cx != 0 && m_pOwner != NULL && m_pOwner->GetHeader() != NULL) m_pOwner->UpdateColumns(cx);
}

// Shows or hides the bar and corrects rcInner in place, so the caller can pass the remaining room
// on to ProcessScrollBar. Rows needing 420 in a width of 300 give a range of 120.
void CListBodyUI::UpdateHorizontalBar(RECT& rcInner, int cxNeeded) {
    if (m_pHorizontalScrollBar == NULL) return;
    int cxInner = rcInner.right - rcInner.left;
    if (cxNeeded > cxInner) {
        // The height is taken off only when the bar appears now. For a bar already visible, SetPos
        // took it off beforehand, and doing so again would count it twice.
        if (!m_pHorizontalScrollBar->IsVisible()) {
            m_pHorizontalScrollBar->SetVisible(true);
            rcInner.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
        }
        m_pHorizontalScrollBar->SetScrollRange(cxNeeded - cxInner);
    } else if (m_pHorizontalScrollBar->IsVisible()) {
        m_pHorizontalScrollBar->SetVisible(false);
        m_pHorizontalScrollBar->SetScrollRange(0);
        rcInner.bottom += m_pHorizontalScrollBar->GetFixedHeight();
    }
}

// Lays out in two passes: the first adds up fixed heights and finds the needed width, the second
// places the rows. The split is needed because an adjustable row's share depends on all the fixed
// rows, also those after it.
void CListBodyUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    RECT rcInner = m_rcItem;
    rcInner.left += m_rcInset.left;
    rcInner.top += m_rcInset.top;
    rcInner.right -= m_rcInset.right;
    rcInner.bottom -= m_rcInset.bottom;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rcInner.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        rcInner.bottom -= m_pHorizontalScrollBar->GetFixedHeight();

    SIZE szAvailable = {rcInner.right - rcInner.left, rcInner.bottom - rcInner.top};
    // Rows are measured against the full scrolled width, not just the visible part: 300 visible
    // plus a range of 120 gives 420.
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        szAvailable.cx += m_pHorizontalScrollBar->GetScrollRange();
    CListHeaderUI* pHeader = m_pOwner ? m_pOwner->GetHeader() : NULL;
    SIZE szInner = {rcInner.right - rcInner.left, rcInner.bottom - rcInner.top};

    if (m_bFloatScroll) {
        int top = INT_MAX, bottom = INT_MIN;
        for (int i = 0; i < m_items.GetSize(); i++) {
            CControlUI* p = static_cast<CControlUI*>(m_items[i]);
            if (!p->IsVisible()) continue;
            if (p->IsFloat()) {
                SetFloatPos(i);
                continue;
            }
            top = (std::min)(top, static_cast<int>(p->GetPos().top));
            bottom = (std::max)(bottom, static_cast<int>(p->GetPos().bottom));
        }
        // With no visible row that isn't floating, top is still INT_MAX and bottom INT_MIN. The
        // comparison yields 0 then and avoids an overflowing subtraction.
        int cyNeeded = bottom > top ? bottom - top : 0;
        int cxNeeded = 0;
        if (pHeader && pHeader->GetCount() > 0) cxNeeded = (std::max)(0L, pHeader->EstimateSize(szInner).cx);
        UpdateHorizontalBar(rcInner, cxNeeded);
        ProcessScrollBar(rcInner, cxNeeded, cyNeeded);
        return;
    }

    int nAdjustables = 0, cyFixed = 0, nEstimated = 0, cxNeeded = 0;
    for (int i = 0; i < m_items.GetSize(); i++) {
        CControlUI* p = static_cast<CControlUI*>(m_items[i]);
        if (!p->IsVisible() || p->IsFloat()) continue;
        SIZE sz = p->EstimateSize(szAvailable);
        // An estimated height of 0 marks a row as adjustable. It adds only its padding to cyFixed,
        // and its height limits are not applied.
        if (sz.cy == 0) nAdjustables++;
        else sz.cy = Clamp(sz.cy, p->GetMinHeight(), p->GetMaxHeight());
        RECT pad = p->GetPadding();
        cyFixed += sz.cy + pad.top + pad.bottom;
        int cx = Clamp((std::max)(0L, sz.cx), p->GetMinWidth(), p->GetMaxWidth());
        if (cx > cxNeeded) cxNeeded = cx;
        nEstimated++;
    }
    if (nEstimated > 1) cyFixed += (nEstimated - 1) * m_iChildPadding;
    // Once the header has columns, their total width replaces that of the widest row.
    if (pHeader && pHeader->GetCount() > 0) cxNeeded = (std::max)(0L, pHeader->EstimateSize(szInner).cx);

    int cyExpand = 0;
    // With 101 available, 40 fixed and 3 adjustable rows, each gets 61 / 3 = 20 and the last gets
    // 61 - 40 = 21. When the fixed rows already fill the space, the share is 0, not negative.
    if (nAdjustables > 0) cyExpand = (std::max)(0, static_cast<int>((szAvailable.cy - cyFixed) / nAdjustables));

    int iPosY = rcInner.top;
    // Starting above the inner edge by the scroll position keeps the view in place across a new
    // layout.
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) iPosY -= m_pVerticalScrollBar->GetScrollPos();
    int iPosX = rcInner.left;
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) iPosX -= m_pHorizontalScrollBar->GetScrollPos();
    int iAdjustable = 0, cyNeeded = 0;
    for (int i = 0; i < m_items.GetSize(); i++) {
        CControlUI* p = static_cast<CControlUI*>(m_items[i]);
        if (!p->IsVisible()) continue;
        if (p->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        RECT pad = p->GetPadding();
        SIZE sz = p->EstimateSize(szAvailable);
        if (sz.cy == 0) {
            iAdjustable++;
            sz.cy = cyExpand;
            // The last adjustable row takes the rounding left over.
            if (iAdjustable == nAdjustables)
                sz.cy = (std::max)(0, static_cast<int>(szAvailable.cy - cyFixed - cyExpand * (nAdjustables - 1)));
        } else {
            sz.cy = Clamp(sz.cy, p->GetMinHeight(), p->GetMaxHeight());
        }
        // A row is at least as wide as the needed width, even beyond the visible area, and fills
        // the available width if that is larger. Its own limits are applied afterwards and have
        // the last word.
        sz.cx = (std::max)(cxNeeded, static_cast<int>(szAvailable.cx - pad.left - pad.right));
        sz.cx = Clamp(sz.cx, p->GetMinWidth(), p->GetMaxWidth());
        RECT rcCtrl = {iPosX + pad.left, iPosY + pad.top, iPosX + pad.left + sz.cx, iPosY + pad.top + sz.cy};
        p->SetPos(rcCtrl);
        iPosY += sz.cy + pad.top + pad.bottom + m_iChildPadding;
        // The height is summed separately because iPosY also contains the scroll offset and a
        // child padding after the last row.
        cyNeeded += sz.cy + pad.top + pad.bottom;
    }
    if (nEstimated > 1) cyNeeded += (nEstimated - 1) * m_iChildPadding;
    // The horizontal bar goes first, since its appearing or vanishing changes the bottom of
    // rcInner that ProcessScrollBar is given.
    UpdateHorizontalBar(rcInner, cxNeeded);
    ProcessScrollBar(rcInner, cxNeeded, cyNeeded);
}

void CListBodyUI::DoEvent(TEventUI& event) {
    if (m_pOwner != NULL) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

}  // namespace LumoraCore
