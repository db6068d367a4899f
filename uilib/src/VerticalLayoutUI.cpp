/*
 * Stacks its visible children from top to bottom and can offer a separator strip that the user
 * drags to change the layout's own height. SetPos first measures the children to find the space
 * left over, then places them and reports the needed height to the scroll bar code. A drag runs
 * through DoEvent: button down captures, moves update m_rcNewPos and the fixed height, and button
 * up ends it. In immediate mode the parent is laid out again during the drag; otherwise a preview
 * strip is painted until the button is released.
 */
#include "VerticalLayoutUI.h"
#include "AttributeParse.h"
#include "LayoutSupport.h"
#include "PaintManagerUI.h"
#include "RenderEngine.h"
#include "ScrollBarUI.h"
#include <wchar.h>
#include <algorithm>

namespace LumoraCore {

using LayoutSupport::Clamp;

CVerticalLayoutUI::CVerticalLayoutUI() : m_iSepSize(0), m_uButtonState(0), m_bImmMode(false) {
    ptLastMouse = POINT{0, 0};
    m_rcNewPos = RECT{0, 0, 0, 0};
}

LPCWSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }
LPVOID CVerticalLayoutUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"VerticalLayout") == 0) return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}
UINT CVerticalLayoutUI::GetControlFlags() const {
    // The cursor flag is claimed only when there is a separator to drag, as the resize cursor is
    // shown over it.
    return (IsEnabled() && m_iSepSize != 0) ? FLAG_SETCURSOR : 0;
}

// An estimated height of 0 marks a child as adjustable: such children share what the others leave.
// Floating children take no part in the first pass.
void CVerticalLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    rc = LayoutSupport::InnerRect(m_rcItem, m_rcInset);
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    if (m_items.GetSize() == 0) {
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    SIZE szAvailable = {rc.right - rc.left, rc.bottom - rc.top};
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        szAvailable.cx += m_pHorizontalScrollBar->GetScrollRange();

    int nAdjustables = 0, cyFixed = 0, nEstimateNum = 0;
    for (int it1 = 0; it1 < m_items.GetSize(); it1++) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[it1]);
        if (!pControl->IsVisible() || pControl->IsFloat()) continue;
        SIZE sz = pControl->EstimateSize(szAvailable);
        if (sz.cy == 0) {
            nAdjustables++;
        } else {
            sz.cy = Clamp(sz.cy, pControl->GetMinHeight(), pControl->GetMaxHeight());
        }
        RECT p = pControl->GetPadding();
        cyFixed += sz.cy + p.top + p.bottom;
        nEstimateNum++;
    }
    // Gaps lie between children, so there is one fewer than children counted.
    cyFixed += (nEstimateNum - 1) * m_iChildPadding;

    int cyExpand = 0;
    if (nAdjustables > 0) {
        cyExpand = (szAvailable.cy - cyFixed) / nAdjustables;
        // When the fixed children alone overfill the layout, adjustable ones get 0 before their
        // minimum is applied.
        if (cyExpand < 0) cyExpand = 0;
    }
    int iPosY = rc.top;
    // Scrolling works by shifting the start: at scroll position 40 the first child is placed 40
    // pixels above the visible top.
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) iPosY -= m_pVerticalScrollBar->GetScrollPos();
    int iPosX = rc.left;
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) iPosX -= m_pHorizontalScrollBar->GetScrollPos();
    int iAdjustable = 0, cyFixedRemaining = cyFixed, cyNeeded = 0, cyRemain = szAvailable.cy;
    for (int it2 = 0; it2 < m_items.GetSize(); it2++) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[it2]);
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat() && !pControl->IsFloatScroll()) {
            SetFloatPos(it2);
            continue;
        }
        RECT p = pControl->GetPadding();
        cyFixedRemaining -= p.top;
        cyRemain -= p.top;
        SIZE sz = pControl->EstimateSize(SIZE{szAvailable.cx, cyRemain});
        if (sz.cy != 0) {
            sz.cy = Clamp(sz.cy, pControl->GetMinHeight(), pControl->GetMaxHeight());
            cyFixedRemaining -= sz.cy;
        } else {
            iAdjustable++;
            sz.cy = cyExpand;
            if (iAdjustable == nAdjustables) {
                // The last adjustable child takes the true remainder, which absorbs the rounding.
                // Without padding or gaps, 301 pixels with one child of 50 and two adjustable ones
                // give 251 / 2 = 125 for the first and 126 for the last.
                sz.cy = cyRemain - p.bottom - cyFixedRemaining;
                if (sz.cy < 0) sz.cy = 0;
            }
            sz.cy = Clamp(sz.cy, pControl->GetMinHeight(), pControl->GetMaxHeight());
        }
        sz.cx = pControl->GetFixedWidth();
        if (sz.cx == 0) sz.cx = szAvailable.cx - p.left - p.right;
        if (sz.cx < 0) sz.cx = 0;
        sz.cx = Clamp(sz.cx, pControl->GetMinWidth(), pControl->GetMaxWidth());
        RECT rcCtrl = {iPosX + p.left, iPosY + p.top, iPosX + p.left + sz.cx, iPosY + p.top + sz.cy};
        pControl->SetPos(rcCtrl);
        iPosY += sz.cy + m_iChildPadding + p.top + p.bottom;
        cyNeeded += sz.cy + p.top + p.bottom;
        cyFixedRemaining -= p.bottom + m_iChildPadding;
        cyRemain -= sz.cy + m_iChildPadding + p.bottom;
    }
    cyNeeded += (nEstimateNum - 1) * m_iChildPadding;
    // The height is summed after clamping, so minimum heights can push it past the visible area.
    // The width needed is passed as 0.
    ProcessScrollBar(rc, 0, cyNeeded);
}

void CVerticalLayoutUI::DoPostPaint(HDC hDC, const RECT&) {
    if ((m_uButtonState & STATE_CAPTURED) != 0 && !m_bImmMode) {
        RECT rcSeparator = GetThumbRect(true);
        CRenderEngine::DrawColor(hDC, rcSeparator, 0xAA000000);
    }
}

void CVerticalLayoutUI::SetSepHeight(int iHeight) { m_iSepSize = iHeight; }
int CVerticalLayoutUI::GetSepHeight() const { return m_iSepSize; }
bool CVerticalLayoutUI::IsSepImmMode() const { return m_bImmMode; }
void CVerticalLayoutUI::SetSepImmMode(bool bImmediately) {
    if (m_bImmMode == bImmediately) return;
    // Tests the old mode, before it is overwritten: a drag begun with a preview must drop its
    // post-paint entry here, as button up skips that in immediate mode.
    if ((m_uButtonState & STATE_CAPTURED) != 0 && !m_bImmMode && m_pManager != NULL) m_pManager->RemovePostPaint(this);
    m_bImmMode = bImmediately;
}

void CVerticalLayoutUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"sepheight") == 0) SetSepHeight(AttributeParse::ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"sepimm") == 0) SetSepImmMode(AttributeParse::IsTrue(pstrValue));
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CVerticalLayoutUI::DoEvent(TEventUI& event) {
    if (m_iSepSize != 0) {
        if (event.Type == EVT_BUTTONDOWN && IsEnabled()) {
            // The strip at rest is tested, since no drag is under way yet.
            RECT rcSeparator = GetThumbRect(false);
            if (::PtInRect(&rcSeparator, event.ptMouse)) {
                m_uButtonState |= STATE_CAPTURED;
                ptLastMouse = event.ptMouse;
                // The drag works on a copy, so in preview mode m_rcItem stays as it was until the
                // button is released.
                m_rcNewPos = m_rcItem;
                if (!m_bImmMode && m_pManager) m_pManager->AddPostPaint(this);
                return;
            }
        }
        if (event.Type == EVT_BUTTONUP) {
            if ((m_uButtonState & STATE_CAPTURED) != 0) {
                m_uButtonState &= ~STATE_CAPTURED;
                m_rcItem = m_rcNewPos;
                if (!m_bImmMode && m_pManager) m_pManager->RemovePostPaint(this);
                // The parent lays out its children again, using the fixed height that the moves
                // have set.
                NeedParentUpdate();
                return;
            }
        }
        if (event.Type == EVT_MOUSEMOVE) {
            if ((m_uButtonState & STATE_CAPTURED) != 0) {
                // The distance since the previous move event, not since the button went down.
                LONG cy = event.ptMouse.y - ptLastMouse.y;
                ptLastMouse = event.ptMouse;
                RECT rc;
                if (!LayoutSupport::MoveSeparatorEdge(true, m_iSepSize, cy, event.ptMouse.y, m_rcNewPos, GetMinHeight(),
                                                     GetMaxHeight(), &rc))
                    return;
                // Taken before m_rcNewPos changes, so the area to repaint includes the old preview
                // strip; without it, that strip would stay on screen.
                RECT rcInvalidate = GetThumbRect(true);
                m_rcNewPos = rc;
                // Kept as the fixed height so that the next layout by the parent holds on to the
                // dragged size.
                m_cxyFixed.cy = m_rcNewPos.bottom - m_rcNewPos.top;
                if (m_bImmMode) {
                    m_rcItem = m_rcNewPos;
                    NeedParentUpdate();
                } else {
                    RECT a = GetThumbRect(true), b = GetThumbRect(false);
                    ::UnionRect(&rcInvalidate, &rcInvalidate, &a);
                    ::UnionRect(&rcInvalidate, &rcInvalidate, &b);
                    if (m_pManager) m_pManager->Invalidate(rcInvalidate);
                }
                return;
            }
        }
        if (event.Type == EVT_SETCURSOR) {
            RECT rcSeparator = GetThumbRect(false);
            if (IsEnabled() && ::PtInRect(&rcSeparator, event.ptMouse)) {
                ::SetCursor(::LoadCursorW(NULL, MAKEINTRESOURCEW(32645)));  // north-south
                return;
            }
        }
    }
    CContainerUI::DoEvent(event);
}

// A positive size puts the strip at the bottom edge, a negative one at the top: for an item from
// 100 to 300, 4 gives 296 to 300 and -4 gives 100 to 104. bUseNew picks the dragged rect, but only
// during a capture. The max and min keep the strip inside an item shorter than the strip.
RECT CVerticalLayoutUI::GetThumbRect(bool bUseNew) const {
    if ((m_uButtonState & STATE_CAPTURED) != 0 && bUseNew) {
        if (m_iSepSize >= 0)
            return RECT{m_rcNewPos.left, std::max<LONG>(m_rcNewPos.bottom - m_iSepSize, m_rcNewPos.top), m_rcNewPos.right,
                        m_rcNewPos.bottom};
        return RECT{m_rcNewPos.left, m_rcNewPos.top, m_rcNewPos.right,
                    std::min<LONG>(m_rcNewPos.top - m_iSepSize, m_rcNewPos.bottom)};
    }
    if (m_iSepSize >= 0)
        return RECT{m_rcItem.left, std::max<LONG>(m_rcItem.bottom - m_iSepSize, m_rcItem.top), m_rcItem.right,
                    m_rcItem.bottom};
    return RECT{m_rcItem.left, m_rcItem.top, m_rcItem.right, std::min<LONG>(m_rcItem.top - m_iSepSize, m_rcItem.bottom)};
}

}  // namespace LumoraCore
