/*
 * Shakes a control by moving its rectangle one pixel around a rest position on each timer tick.
 * SetPos records the rest position in m_rcRest, DoEvent derives each m_rcItem from it, and
 * StopFlash restores it, so the offsets never add up.
 */
#include "FlashCtrlUI.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

namespace {
const int kFlashDefaultInterval = 300;
}  // namespace

CFlashCtrlUI::CFlashCtrlUI()
    : m_bFlashing(false), m_rcRest{0, 0, 0, 0}, m_nState(0), m_nPreState(0), m_nInterval(kFlashDefaultInterval) {}

LPCWSTR CFlashCtrlUI::GetClass() const { return L"FlashCtrlUI"; }

LPVOID CFlashCtrlUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"FlashCtrl") == 0) return static_cast<CFlashCtrlUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

bool CFlashCtrlUI::StartFlash() {
    // A second start is refused and leaves the running timer as it is.
    if (m_bFlashing) return false;
    if (m_pManager) m_pManager->SetTimer(this, FLASH_TIMER_ID, static_cast<UINT>(m_nInterval));
    m_bFlashing = true;
    return true;
}

bool CFlashCtrlUI::StopFlash() {
    if (!m_bFlashing) return false;
    if (m_pManager) m_pManager->KillTimer(this, FLASH_TIMER_ID);
    m_rcItem = m_rcRest;
    m_bFlashing = false;
    Invalidate();
    return true;
}

bool CFlashCtrlUI::IsFlashing() const { return m_bFlashing; }

bool CFlashCtrlUI::SetTimerInterval(int nInterval) {
    // Zero and negative intervals are refused and the old one stays in force.
    if (nInterval < 1) return false;
    m_nInterval = nInterval;
    if (m_bFlashing && nInterval != kFlashDefaultInterval && m_pManager) {
        m_pManager->KillTimer(this, FLASH_TIMER_ID);
        m_pManager->SetTimer(this, FLASH_TIMER_ID, static_cast<UINT>(nInterval));
    }
    return true;
}

void CFlashCtrlUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    // Read back from m_rcItem after the base class has placed the control, so a layout during
    // flashing moves the centre of the shake.
    m_rcRest = m_rcItem;
}

void CFlashCtrlUI::DoEvent(TEventUI& event) {
    if (event.Type != EVT_TIMER || event.wParam != FLASH_TIMER_ID) {
        CControlUI::DoEvent(event);
        return;
    }
    const RECT& r = m_rcRest;
    // The state and the one before it choose the step, because state 2, the rest position, is
    // passed in both directions. With a rest rectangle of 10,10,50,30 the ticks give 9,11,49,31,
    // then rest, then 11,11,51,31, then rest, and so on.
    if (m_nState == 0 && m_nPreState == 0) {
        m_rcItem = RECT{r.left - 1, r.top + 1, r.right - 1, r.bottom + 1};
        m_nState = 1;
        m_nPreState = 0;
    } else if (m_nState == 1) {
        m_rcItem = r;
        m_nState = 2;
        m_nPreState = 1;
    } else if (m_nState == 2 && m_nPreState == 1) {
        m_rcItem = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        m_nState = 3;
        m_nPreState = 2;
    } else if (m_nState == 3) {
        m_rcItem = r;
        m_nState = 2;
        m_nPreState = 3;
    } else if (m_nState == 2 && m_nPreState == 3) {
        m_rcItem = RECT{r.left - 1, r.top + 1, r.right - 1, r.bottom + 1};
        m_nState = 1;
        m_nPreState = 2;
    } else {
        m_rcItem = r;
    }
    Invalidate();
}

void CFlashCtrlUI::Invalidate() {
    if (!IsVisible()) return;
    // Covers the rest rectangle and both shaken positions, so the place just left is repainted
    // too. The top is not widened because the control never moves up.
    RECT rc = m_rcRest;
    rc.left -= 1;
    rc.right += 1;
    rc.bottom += 1;
    for (CControlUI* pParent = GetParent(); pParent != NULL; pParent = pParent->GetParent()) {
        RECT rcParent = pParent->GetPos();
        RECT rcClip = {};
        // Clipped by each ancestor in turn; once nothing is left inside one of them there is
        // nothing to repaint.
        if (!::IntersectRect(&rcClip, &rc, &rcParent)) return;
        rc = rcClip;
    }
    if (m_pManager) m_pManager->Invalidate(rc);
}

}  // namespace LumoraCore
