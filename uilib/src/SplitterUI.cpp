/*
 * Implements a bar that the user drags to divide a window. A press sets the captured bit in
 * m_uButtonState; while it is set, mouse moves reposition the bar within the percentage limits,
 * ask the parent to update and notify listeners. The release clears the bit, and with it the image
 * that PaintStatusImage draws during a drag.
 */
#include "SplitterUI.h"
#include "AttributeParse.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

CSplitterUI::CSplitterUI()
    : m_uButtonState(0), m_nMinPercent(10), m_nMaxPercent(90), m_bHorizontal(true), m_bStretchForeImage(true) {}

LPCWSTR CSplitterUI::GetClass() const { return L"SplitterUI"; }

LPVOID CSplitterUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"Splitter") == 0) return static_cast<CSplitterUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

UINT CSplitterUI::GetControlFlags() const { return IsEnabled() ? static_cast<UINT>(FLAG_SETCURSOR) : 0u; }

// Disabling clears every state bit, which also ends a drag in progress.
void CSplitterUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState = 0;
}

void CSplitterUI::SetMinPercent(int nPercent) { m_nMinPercent = nPercent; }
int CSplitterUI::GetMinPercent() const { return m_nMinPercent; }
void CSplitterUI::SetMaxPercent(int nPercent) { m_nMaxPercent = nPercent; }
int CSplitterUI::GetMaxPercent() const { return m_nMaxPercent; }
// Both limits are percentages of the window's client area, not of the parent control. They are
// stored unchecked, so callers must keep the minimum no greater than the maximum.
void CSplitterUI::SetSplitterRange(int nMinPercent, int nMaxPercent) {
    m_nMinPercent = nMinPercent;
    m_nMaxPercent = nMaxPercent;
}
// True means the bar lies flat and moves up and down; false means it stands upright and moves
// sideways.
void CSplitterUI::SetHorizontal(bool bHorizontal) { m_bHorizontal = bHorizontal; }
bool CSplitterUI::IsHorizontal() const { return m_bHorizontal; }
void CSplitterUI::SetStretchForeImage(bool bStretch) { m_bStretchForeImage = bStretch; }
bool CSplitterUI::IsStretchForeImage() const { return m_bStretchForeImage; }
void CSplitterUI::SetForeImage(LPCWSTR pStrImage) {
    m_sForeImage = pStrImage;
    Invalidate();
}
LPCWSTR CSplitterUI::GetForeImage() const { return m_sForeImage; }
RECT CSplitterUI::GetSplitterRect() const { return m_rcItem; }

void CSplitterUI::DoEvent(TEventUI& event) {
    bool bMouse = event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND;
    // Unlike the mouse test here, the enabled test is made separately in the cases below, so a
    // disabled bar still handles its events itself.
    if (!IsMouseEnabled() && bMouse) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case EVT_BUTTONDOWN:
    case EVT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) m_uButtonState |= STATE_CAPTURED;
        return;
    case EVT_BUTTONUP:
        m_uButtonState &= ~STATE_CAPTURED;
        // Repaints so that the drag image disappears.
        Invalidate();
        return;
    case EVT_CONTEXTMENU:
        return;
    case EVT_SETCURSOR:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            ::SetCursor(::LoadCursorW(NULL, m_bHorizontal ? IDC_SIZENS : IDC_SIZEWE));
            return;
        }
        break;
    case EVT_MOUSEENTER:
        // When disabled, the event falls through to the base class and the hot bit stays
        // untouched.
        if (IsEnabled()) {
            m_uButtonState |= STATE_HOT;
            Invalidate();
            return;
        }
        break;
    case EVT_MOUSELEAVE:
        if (IsEnabled()) {
            m_uButtonState &= ~STATE_HOT;
            Invalidate();
            return;
        }
        break;
    case EVT_MOUSEMOVE:
        // The manager is needed for the client size, so without one a move goes to the base class.
        if ((m_uButtonState & STATE_CAPTURED) != 0 && m_pManager != NULL) {
            SIZE sz = m_pManager->GetClientSize();
            RECT rc = m_rcItem;
            // A horizontal bar moves its bottom edge along y, a vertical one its right edge along x.
            int total = m_bHorizontal ? sz.cy : sz.cx;
            // These references let one piece of code serve both directions. They also mean that
            // the limited position is written back into the event.
            LONG& pos = m_bHorizontal ? event.ptMouse.y : event.ptMouse.x;
            LONG& lead = m_bHorizontal ? rc.top : rc.left;
            LONG& trail = m_bHorizontal ? rc.bottom : rc.right;
            // With a client height of 600 and limits of 10 and 90, the trailing edge stays between
            // 60 and 540. A pointer at 580 becomes 540, and a bar 5 thick then spans 535 to 540.
            int lo = total * m_nMinPercent / 100, hi = total * m_nMaxPercent / 100;
            if (pos >= hi) pos = hi;
            else if (pos <= lo) pos = lo;
            // Must be measured before the trailing edge is overwritten, or the bar would change
            // size as it moves.
            int thickness = trail - lead;
            trail = pos;
            lead = pos - thickness;
            // The bar moves before the notification goes out, so a listener can lay out its panes
            // around the new position.
            SetPos(rc);
            NeedParentUpdate();
            m_pManager->SendNotify(this, L"mousemove");
            return;
        }
        break;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

void CSplitterUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    if (wcscmp(pstrName, L"minpercent") == 0) SetMinPercent(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"maxpercent") == 0) SetMaxPercent(ReadInt(pstrValue));
    else if (wcscmp(pstrName, L"foreimage") == 0) SetForeImage(pstrValue);
    else if (wcscmp(pstrName, L"hor") == 0) SetHorizontal(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"isstretchfore") == 0) SetStretchForeImage(IsTrue(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CSplitterUI::PaintStatusImage(HDC hDC) {
    // Outside a drag this class paints no status image.
    if ((m_uButtonState & STATE_CAPTURED) == 0 || m_sForeImage.IsEmpty()) return;
    const RECT& r = m_rcItem;
    if (m_bStretchForeImage)
        m_sImageModify.Format(L"dest='%d,%d,%d,%d'", r.left, r.top, r.right, r.bottom);
    else
        m_sImageModify.Format(L"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", r.left, r.top, r.right, r.bottom, r.left,
                              r.top, r.right, r.bottom);
    // An image that fails to draw is dropped, so it is not tried again on each paint. It stays
    // empty until SetForeImage is called again.
    if (!DrawImage(hDC, m_sForeImage, m_sImageModify)) m_sForeImage.Empty();
}

}  // namespace LumoraCore
