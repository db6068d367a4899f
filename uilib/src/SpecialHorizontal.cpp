/*
 * Slides a panel open and shut by changing its width on timer ticks. Entering starts TIMER_OPEN;
 * at full width it gives way to TIMER_WATCH, which starts TIMER_CLOSE once neither the hover
 * window nor the cursor holds the panel open. HandlePanelEvent does this work and returns whether
 * the layout base should also get the event. CSpecialHorizontalEx adds an opening run when the
 * mouse leaves.
 */
#include "SpecialHorizontal.h"
#include "SpecialHorizontalEx.h"
#include "PaintManagerUI.h"
#include <wchar.h>

namespace LumoraCore {

CSpecialHorizontal::CSpecialHorizontal() : m_pHoverEvent(NULL) {}

LPCWSTR CSpecialHorizontal::GetClass() const { return L"CSpecialHorizontal"; }
LPVOID CSpecialHorizontal::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"SpecialHorizontal") == 0) return static_cast<CSpecialHorizontal*>(this);
    return CHorizontalLayoutUI::GetInterface(pstrName);
}
// The pointer is kept but not deleted here, so the object must outlive its use or be reset to
// NULL. While it is NULL, the watch timer never starts a close.
void CSpecialHorizontal::SetSpecialHorinzonEvent(ISpecialHorinzonEvent* pEvent) { m_pHoverEvent = pEvent; }

// The right edge stays; the left edge follows the new width.
void CSpecialHorizontal::ApplyWidth(int nNewWidth) {
    if (IsFloat()) {
        RECT rc = m_rcItem;
        rc.left = rc.right - nNewWidth;
        SetPos(rc);
    } else {
        SetFixedWidth(nNewWidth);
    }
}

bool CSpecialHorizontal::HandlePanelEvent(TEventUI& event) {
    if (!m_pManager) return true;
    if (event.Type == EVT_MOUSEENTER) {
        // Opening and closing must not run together, or their steps would work against each other.
        m_pManager->KillTimer(this, TIMER_CLOSE);
        m_pManager->SetTimer(this, TIMER_OPEN, 10);
        m_pManager->SendNotify(this, L"mouseenter");
        return true;
    }
    if (event.Type != EVT_TIMER) return true;
    int nWidth = m_rcItem.right - m_rcItem.left;
    if (event.wParam == TIMER_OPEN) {
        if (nWidth < GetMaxWidth()) {
            // Moves 80 pixels per tick and jumps to the limit when 80 or fewer remain. From 200
            // with a maximum of 300 the widths are 280, then 300; the tick after that switches to
            // the watch timer.
            int nNew = GetMaxWidth() - nWidth < 81 ? GetMaxWidth() : nWidth + 80;
            ApplyWidth(nNew);
        } else {
            m_pManager->KillTimer(this, TIMER_OPEN);
            m_pManager->SetTimer(this, TIMER_WATCH, 2000);
        }
    } else if (event.wParam == TIMER_CLOSE) {
        if (nWidth > GetMinWidth()) {
            int nNew = nWidth - GetMinWidth() < 81 ? GetMinWidth() : nWidth - 80;
            ApplyWidth(nNew);
        } else {
            // Only here, at minimum width, does the watch timer stop and the panel report
            // "mouseleave".
            m_pManager->KillTimer(this, TIMER_CLOSE);
            m_pManager->SendNotify(this, L"mouseleave");
            m_pManager->KillTimer(this, TIMER_WATCH);
        }
    } else if (event.wParam == TIMER_WATCH && m_pHoverEvent != NULL) {
        HWND hWnd = m_pHoverEvent->GetHoverWnd();
        // A visible hover window keeps the panel open, and the watch timer simply tries again on
        // its next tick.
        if (hWnd && ::IsWindow(hWnd) && ::IsWindowVisible(hWnd)) return false;
        RECT rc = m_rcItem;
        int nLeft = 1440;
        for (int i = 0; i < GetCount(); i++) {
            CControlUI* p = GetItemAt(i);
            if (p->IsVisible() && wcscmp(p->GetClass(), L"ControlUI") != 0 && p->GetPos().left < nLeft)
                nLeft = p->GetPos().left;
        }
        // The tested area starts at the leftmost visible child, not counting plain "ControlUI"
        // items, so empty space before it does not hold the panel open.
        if (nLeft < rc.right) rc.left = nLeft;
        ::MapWindowPoints(m_pManager->GetPaintWindow(), HWND_DESKTOP, reinterpret_cast<LPPOINT>(&rc), 2);
        // The cursor position is in screen coordinates, which is why the rectangle was mapped to
        // the desktop first.
        POINT pt = {};
        ::GetCursorPos(&pt);
        if (::PtInRect(&rc, pt)) return false;
        m_pManager->KillTimer(this, TIMER_OPEN);
        m_pManager->SetTimer(this, TIMER_CLOSE, 10);
    }
    return true;
}

void CSpecialHorizontal::DoEvent(TEventUI& event) {
    if (HandlePanelEvent(event)) CHorizontalLayoutUI::DoEvent(event);
}

LPCWSTR CSpecialHorizontalEx::GetClass() const { return L"CSpecialHorizontalEx"; }
LPVOID CSpecialHorizontalEx::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"SpecialHorizontalEx") == 0) return static_cast<CSpecialHorizontalEx*>(this);
    // Although derived from CSpecialHorizontal, this class refuses that name, so a lookup by name
    // can tell the two apart.
    if (wcscmp(pstrName, L"SpecialHorizontal") == 0) return NULL;
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

void CSpecialHorizontalEx::DoEvent(TEventUI& event) {
    if (event.Type == EVT_MOUSELEAVE && m_pManager) {
        m_pManager->SendNotify(this, L"mouseleave");
        m_pManager->KillTimer(this, TIMER_CLOSE);
        m_pManager->SetTimer(this, TIMER_OPEN, 10);
    }
    CSpecialHorizontal::DoEvent(event);
}

}  // namespace LumoraCore
