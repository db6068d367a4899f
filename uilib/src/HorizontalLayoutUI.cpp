/*
 * Lays visible children out in one row from left to right and lets the user drag one edge of the
 * panel to change its width. SetPos first measures the children, then places them in a second
 * pass, where those without a width share what is left. A drag runs through DoEvent: button down
 * sets STATE_CAPTURED and copies m_rcItem to m_rcNewPos, moves change m_rcNewPos and the fixed
 * width, and button up writes the rectangle back and asks for a parent update. GetThumbRect
 * derives the grip strip from one of these two rectangles for hit tests, cursor and painting
 * alike.
 */
#include "HorizontalLayoutUI.h"
#include "AttributeParse.h"
#include "LayoutSupport.h"
#include "PaintManagerUI.h"
#include "RenderEngine.h"
#include "ScrollBarUI.h"
#include <wchar.h>

namespace LumoraCore {

using LayoutSupport::Clamp;

CHorizontalLayoutUI::CHorizontalLayoutUI() : m_iSepSize(0), m_uButtonState(0), m_bImmMode(false) {
    ptLastMouse = POINT{0, 0};
    m_rcNewPos = RECT{0, 0, 0, 0};
}

LPCWSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }
LPVOID CHorizontalLayoutUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"HorizontalLayout") == 0) return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}
// Without a separator there is no strip to show a resize cursor over, so the flag is left out.
UINT CHorizontalLayoutUI::GetControlFlags() const {
    return (IsEnabled() && m_iSepSize != 0) ? FLAG_SETCURSOR : 0;
}

// Both passes must skip the same children: hidden and floating ones take no width in either. What
// the first pass adds to cxFixed for widths, paddings and gaps is taken off step by step in the
// second.
void CHorizontalLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    rc = LayoutSupport::InnerRect(m_rcItem, m_rcInset);
    if (m_items.GetSize() == 0) {
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();

    SIZE szAvailable = {rc.right - rc.left, rc.bottom - rc.top};
    // While the horizontal bar shows, the children are laid out over the visible width plus the
    // scroll range; iPosX below then starts further left by the scroll position.
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        szAvailable.cx += m_pHorizontalScrollBar->GetScrollRange();

    int nAdjustables = 0, cxFixed = 0, nEstimateNum = 0;
    for (int it1 = 0; it1 < m_items.GetSize(); it1++) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[it1]);
        if (!pControl->IsVisible() || pControl->IsFloat()) continue;
        SIZE sz = pControl->EstimateSize(szAvailable);
        // A width of 0 marks a child that shares the leftover space. Its paddings still count as
        // fixed.
        if (sz.cx == 0) nAdjustables++;
        else sz.cx = Clamp(sz.cx, pControl->GetMinWidth(), pControl->GetMaxWidth());
        RECT p = pControl->GetPadding();
        cxFixed += sz.cx + p.left + p.right;
        nEstimateNum++;
    }
    // A row of n children has n - 1 gaps. Without a single counted child the result is minus one
    // gap, but then no child makes use of it.
    cxFixed += (nEstimateNum - 1) * m_iChildPadding;

    int cxExpand = 0;
    if (nAdjustables > 0) {
        // With 301 pixels, one child of 100, two without a width, gaps of 10 and no paddings,
        // cxFixed is 120 and each share is (301 - 120) / 2 = 90.
        cxExpand = (szAvailable.cx - cxFixed) / nAdjustables;
        if (cxExpand < 0) cxExpand = 0;
    }
    int iPosX = rc.left;
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) iPosX -= m_pHorizontalScrollBar->GetScrollPos();
    int iAdjustable = 0, cxFixedRemaining = cxFixed, cxRemain = szAvailable.cx;
    for (int it2 = 0; it2 < m_items.GetSize(); it2++) {
        CControlUI* pControl = static_cast<CControlUI*>(m_items[it2]);
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat()) {
            SetFloatPos(it2);
            continue;
        }
        RECT p = pControl->GetPadding();
        cxFixedRemaining -= p.left;
        cxRemain -= p.left;
        SIZE sz = pControl->EstimateSize(SIZE{cxRemain, szAvailable.cy});
        if (sz.cx != 0) {
            sz.cx = Clamp(sz.cx, pControl->GetMinWidth(), pControl->GetMaxWidth());
            cxFixedRemaining -= sz.cx;
        } else {
            iAdjustable++;
            sz.cx = cxExpand;
            // The last sharing child gets what remains instead of the computed share, which uses
            // up the pixel lost in the division: in the example above, 301 - 110 - 100 = 91.
            if (iAdjustable == nAdjustables) {
                sz.cx = cxRemain - p.right - cxFixedRemaining;
                if (sz.cx < 0) sz.cx = 0;
            }
            // The limits apply after the sharing. Only the last sharing child can make up for an
            // earlier one that was held back by its limits.
            sz.cx = Clamp(sz.cx, pControl->GetMinWidth(), pControl->GetMaxWidth());
        }
        sz.cy = pControl->GetFixedHeight();
        // A fixed height of 0 stretches the child over the row, less its own paddings.
        if (sz.cy == 0) sz.cy = szAvailable.cy - p.top - p.bottom;
        if (sz.cy < 0) sz.cy = 0;
        sz.cy = Clamp(sz.cy, pControl->GetMinHeight(), pControl->GetMaxHeight());
        RECT rcCtrl = {iPosX + p.left, rc.top + p.top, iPosX + p.left + sz.cx, rc.top + p.top + sz.cy};
        pControl->SetPos(rcCtrl);
        iPosX += sz.cx + m_iChildPadding + p.left + p.right;
        cxFixedRemaining -= p.right + m_iChildPadding;
        cxRemain -= sz.cx + m_iChildPadding + p.right;
    }
    ProcessScrollBar(rc, 0, 0);
}

void CHorizontalLayoutUI::DoPostPaint(HDC hDC, const RECT&) {
    // In immediate mode the panel itself follows the mouse, so the strip is drawn only when the
    // resize waits for button up.
    if ((m_uButtonState & STATE_CAPTURED) != 0 && !m_bImmMode) {
        RECT rcSeparator = GetThumbRect(true);
        CRenderEngine::DrawColor(hDC, rcSeparator, 0xAA000000);
    }
}

void CHorizontalLayoutUI::SetSepWidth(int iWidth) { m_iSepSize = iWidth; }
int CHorizontalLayoutUI::GetSepWidth() const { return m_iSepSize; }
bool CHorizontalLayoutUI::IsSepImmMode() const { return m_bImmMode; }
void CHorizontalLayoutUI::SetSepImmMode(bool bImmediately) {
    if (m_bImmMode == bImmediately) return;
    // Button up removes the post paint only when m_bImmMode is off. A switch to immediate mode
    // during a drag therefore has to remove it here, while the old flag still holds.
    if ((m_uButtonState & STATE_CAPTURED) != 0 && !m_bImmMode && m_pManager != NULL) m_pManager->RemovePostPaint(this);
    m_bImmMode = bImmediately;
}

void CHorizontalLayoutUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"sepwidth") == 0) SetSepWidth(AttributeParse::ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"sepimm") == 0) SetSepImmMode(AttributeParse::IsTrue(pstrValue));
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CHorizontalLayoutUI::DoEvent(TEventUI& event) {
    if (m_iSepSize != 0) {
        if (event.Type == EVT_BUTTONDOWN && IsEnabled()) {
            RECT rcSeparator = GetThumbRect(false);
            if (::PtInRect(&rcSeparator, event.ptMouse)) {
                m_uButtonState |= STATE_CAPTURED;
                ptLastMouse = event.ptMouse;
                // The drag works on a copy, so m_rcItem keeps the resting position until button
                // up, or until the next move in immediate mode.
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
                NeedParentUpdate();
                return;
            }
        }
        if (event.Type == EVT_MOUSEMOVE) {
            if ((m_uButtonState & STATE_CAPTURED) != 0) {
                LONG cx = event.ptMouse.x - ptLastMouse.x;
                // Updated on each captured move, which makes cx the step since the previous event
                // and not the distance from the start of the drag.
                ptLastMouse = event.ptMouse;
                RECT rc;
                if (!LayoutSupport::MoveSeparatorEdge(false, m_iSepSize, cx, event.ptMouse.x, m_rcNewPos, GetMinWidth(),
                                                     GetMaxWidth(), &rc))
                    return;
                // Must be read before m_rcNewPos changes, because the place the strip leaves needs
                // repainting as well as the one it reaches.
                RECT rcInvalidate = GetThumbRect(true);
                m_rcNewPos = rc;
                m_cxyFixed.cx = m_rcNewPos.right - m_rcNewPos.left;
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
                ::SetCursor(::LoadCursorW(NULL, MAKEINTRESOURCEW(32644)));  // west-east
                return;
            }
        }
    }
    CContainerUI::DoEvent(event);
}

// A positive size puts the strip at the right edge, a negative one at the left: with left = 10 and
// size -4 it spans 10 to 14. bUseNew has an effect only during a drag; otherwise m_rcItem is used.
RECT CHorizontalLayoutUI::GetThumbRect(bool bUseNew) const {
    const RECT& r = ((m_uButtonState & STATE_CAPTURED) != 0 && bUseNew) ? m_rcNewPos : m_rcItem;
    if (m_iSepSize >= 0) return RECT{r.right - m_iSepSize, r.top, r.right, r.bottom};
    return RECT{r.left, r.top, r.left - m_iSepSize, r.bottom};
}

}  // namespace LumoraCore
