/*
 * Docks a window at a screen edge when it is dragged there, hides it down to a thin strip, and
 * brings it back when the mouse touches the strip. WM_MOVING leads to FixMoving, which records the
 * side in m_eSideHideMode; showing and hiding place the window by that side and do nothing while
 * it is SideHideNone. Hit-test messages start a polling timer and reopen a hidden window, and the
 * timer hides it once the cursor has left. The work area, and the task bar side derived from it,
 * limit where docking happens.
 */
#include "SideHideWindow.h"

namespace LumoraCore {

namespace {
// How near an edge the cursor must come to dock there.
const int kDockLeft = 21, kDockRight = 20, kDockTop = 19, kDockBottom = 20;
// The mouse may stray this far outside before the window hides.
const int kLeaveMargin = 10;
}  // namespace

CSideHideWindow::CSideHideWindow(STRINGorID xml, UINT nOpacity, bool bDeleteOnFinalMessage)
    : CAppWindow(xml, nOpacity, bDeleteOnFinalMessage),
      m_nEdgeHeight(::GetSystemMetrics(SM_CYEDGE)),
      m_nEdgeWidth(::GetSystemMetrics(SM_CXEDGE)),
      m_eSideHideMode(SideHideNone),
      m_eTaskBarSideMode(TaskBarNone),
      m_bSideHide(1),
      m_bCancelTop(0),
      m_bCheckTimer(0),
      m_bHide(0),
      m_bHeightSaved(0),
      m_bInactiveHide(1),
      m_nSavedHeight(0) {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &m_rcWorkArea, 0);
    // Reads m_rcWorkArea, so it has to follow the call that fills it.
    UpdateTaskBarSideMode();
}

void CSideHideWindow::EnableSideHide(int bEnable) {
    if (m_bSideHide && !bEnable) {
        // Has to run before the mode is reset, since DoShowWnd returns at once for SideHideNone
        // and the window would stay off screen.
        DoShowWnd();
        m_eSideHideMode = SideHideNone;
        StopCheckTimer();
        if (m_bCancelTop && m_hWnd)
            ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    m_bSideHide = bEnable;
}

void CSideHideWindow::EnableInactiveWndHide(int bEnable) { m_bInactiveHide = bEnable; }
void CSideHideWindow::SetEdgeHeight(int nHeight) { m_nEdgeHeight = nHeight; }
int CSideHideWindow::GetEdgeHeight() const { return m_nEdgeHeight; }
void CSideHideWindow::SetEdgeWidth(int nWidth) { m_nEdgeWidth = nWidth; }
// A setter, whatever its name suggests: when on, undocking or switching the feature off takes the
// window out of the topmost band.
void CSideHideWindow::IsCancelTop(int bCancel) { m_bCancelTop = bCancel; }
// Only records the state and moves nothing. While it is set, the check timer does not hide the
// window.
void CSideHideWindow::SetHide(bool bHide) { m_bHide = bHide ? 1 : 0; }
bool CSideHideWindow::IsHide() const { return m_bHide != 0; }
EmSideHideMode CSideHideWindow::GetSideHideMode() const { return m_eSideHideMode; }
EmTaskBarSideMode CSideHideWindow::GetTaskBarSideMode() const { return m_eTaskBarSideMode; }
RECT CSideHideWindow::GetWorkArea() const { return m_rcWorkArea; }

// Infers the side from what the work area lacks of the primary screen; the first difference wins.
// On a 1920 x 1080 screen a work area of 0, 0, 1920, 1040 differs only in height, which gives
// TaskBarBottom.
void CSideHideWindow::UpdateTaskBarSideMode() {
    int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
    if (m_rcWorkArea.left != 0) m_eTaskBarSideMode = TaskBarLeft;
    else if (m_rcWorkArea.top != 0) m_eTaskBarSideMode = TaskBarTop;
    else if (m_rcWorkArea.right - m_rcWorkArea.left != W) m_eTaskBarSideMode = TaskBarRight;
    else if (m_rcWorkArea.bottom - m_rcWorkArea.top != H) m_eTaskBarSideMode = TaskBarBottom;
    else m_eTaskBarSideMode = TaskBarNone;
}

void CSideHideWindow::StopCheckTimer() {
    if (m_bCheckTimer && m_hWnd) ::KillTimer(m_hWnd, TIMER_SIDE_CHECK);
    m_bCheckTimer = 0;
}

// pRect is the drag rectangle of WM_MOVING in screen coordinates and is changed in place. On a
// screen 1920 wide, cursor x up to 20 docks left and x from 1900 docks right. An edge that holds
// the task bar does not dock.
void CSideHideWindow::FixMoving(RECT* pRect, POINT pt) {
    int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
    int w = pRect->right - pRect->left, h = pRect->bottom - pRect->top;
    bool bMove = true;
    if (pt.x < kDockLeft && m_eTaskBarSideMode != TaskBarLeft) {
        // Docking at a side stretches the window to the work area, and this runs again on later
        // moves. Saving only once keeps the stretched height from replacing the real one.
        if (!m_bHeightSaved) {
            m_nSavedHeight = h;
            m_bHeightSaved = 1;
        }
        *pRect = RECT{0, m_rcWorkArea.top - m_nEdgeHeight, w, m_rcWorkArea.bottom};
        m_eSideHideMode = SideHideLeft;
    } else if (pt.x >= W - kDockRight && m_eTaskBarSideMode != TaskBarRight) {
        if (!m_bHeightSaved) {
            m_nSavedHeight = h;
            m_bHeightSaved = 1;
        }
        *pRect = RECT{m_rcWorkArea.right - w, m_rcWorkArea.top - m_nEdgeHeight, m_rcWorkArea.right, m_rcWorkArea.bottom};
        m_eSideHideMode = SideHideRight;
    } else if (pt.y <= kDockTop && m_eSideHideMode != SideHideLeft && m_eSideHideMode != SideHideRight &&
               m_eTaskBarSideMode != TaskBarTop) {
        pRect->top = -m_nEdgeHeight;
        pRect->bottom = h - m_nEdgeHeight;
        m_eSideHideMode = SideHideTop;
    } else if (pt.y >= H - kDockBottom && m_eSideHideMode != SideHideLeft && m_eSideHideMode != SideHideRight &&
               m_eTaskBarSideMode != TaskBarBottom) {
        int height = h;
        int minHeight = m_PaintManager.GetMinInfo().cy;
        if (minHeight > height) height = minHeight;
        pRect->top = m_rcWorkArea.bottom - height;
        pRect->bottom = m_rcWorkArea.bottom - m_nEdgeHeight;
        m_eSideHideMode = SideHideBottom;
    } else {
        // A plain drag is left to Windows, which applies pRect itself. The window is moved here
        // only when its saved height has to be put back.
        bMove = false;
        if (m_bHeightSaved) {
            pRect->bottom = pRect->top + m_nSavedHeight;
            m_bHeightSaved = 0;
            bMove = true;
        }
        StopCheckTimer();
        if (m_bCancelTop && m_hWnd)
            ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        m_eSideHideMode = SideHideNone;
    }
    if (bMove && m_hWnd)
        ::MoveWindow(m_hWnd, pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top, TRUE);
}

// Pushes the window past its edge until only a strip remains: at the top, height 400 and edge
// height 2 give y = -398, so two rows stay visible. The place comes from the size and the screen,
// so a repeated call gives the same result.
void CSideHideWindow::DoHideWnd() {
    if (m_eSideHideMode == SideHideNone || !m_hWnd) return;
    m_bHide = 1;
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int W = ::GetSystemMetrics(SM_CXSCREEN);
    int x = rc.left, y = rc.top;
    switch (m_eSideHideMode) {
    case SideHideTop: y = m_nEdgeHeight - h; break;
    case SideHideLeft: x = m_nEdgeWidth - w; break;
    case SideHideRight: x = W - m_nEdgeWidth; break;
    case SideHideBottom: y = m_rcWorkArea.bottom - m_nEdgeHeight; break;
    default: break;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// At the left, top and bottom the outer border is pushed just past the edge: with width 300 and
// edge width 2, the left side spans -2 to 298. At the right the window ends flush with the screen.
void CSideHideWindow::DoShowWnd() {
    if (m_eSideHideMode == SideHideNone || !m_hWnd) return;
    m_bHide = 0;
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int W = ::GetSystemMetrics(SM_CXSCREEN);
    RECT to = rc;
    switch (m_eSideHideMode) {
    case SideHideTop: to = RECT{rc.left, -m_nEdgeHeight, rc.right, h - m_nEdgeHeight}; break;
    case SideHideLeft:
        to = RECT{-m_nEdgeWidth, m_rcWorkArea.top - m_nEdgeHeight, w - m_nEdgeWidth, m_rcWorkArea.bottom};
        break;
    case SideHideRight: to = RECT{W - w, m_rcWorkArea.top - m_nEdgeHeight, W, m_rcWorkArea.bottom}; break;
    case SideHideBottom:
        to = RECT{rc.left, m_rcWorkArea.bottom + m_nEdgeHeight - h, rc.right, m_rcWorkArea.bottom + m_nEdgeHeight};
        break;
    default: break;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, to.left, to.top, to.right - to.left, to.bottom - to.top,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

bool CSideHideWindow::HasRunningMenu() {
    // The library's menus and calendar are top-level windows of this class.
    return ::FindWindowW(L"CMenuWnd", NULL) != NULL;
}

// A grow of 10 around a window from 100 to 400 accepts 90 to 409, because PtInRect leaves out the
// right and bottom edges.
bool CSideHideWindow::CursorInside(int grow) const {
    POINT pt = {};
    ::GetCursorPos(&pt);
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    ::InflateRect(&rc, grow, grow);
    return ::PtInRect(&rc, pt) != FALSE;
}

void CSideHideWindow::OnCheckTimer() {
    if (!m_bSideHide) {
        StopCheckTimer();
        return;
    }
    // The timer keeps running here, so the check repeats. An open menu may reach outside the
    // window, and moving into it must not hide the window.
    if (HasRunningMenu() || CursorInside(kLeaveMargin)) return;
    // Clearing the timer flag lets the next hit test on the strip start a new watch and reopen the
    // window.
    StopCheckTimer();
    if (!m_bHide) DoHideWnd();
}

LRESULT CSideHideWindow::OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (m_eSideHideMode != SideHideNone && !m_bCheckTimer && m_hWnd) {
        // If SetTimer fails, the flag stays 0 and the next hit test tries again.
        m_bCheckTimer = ::SetTimer(m_hWnd, TIMER_SIDE_CHECK, SIDE_CHECK_MS, NULL) != 0;
        if (m_bHide) DoShowWnd();
    }
    return CAppWindow::OnNcHitTest(uMsg, wParam, lParam, bHandled);
}

LRESULT CSideHideWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_CREATE:
    case WM_INITDIALOG:
        // Edge sizes set before the window was created are replaced here.
        m_nEdgeHeight = ::GetSystemMetrics(SM_CYEDGE);
        m_nEdgeWidth = ::GetSystemMetrics(SM_CXEDGE);
        break;
    case WM_MOVING:
        if (m_bSideHide && lParam) {
            POINT pt = {};
            ::GetCursorPos(&pt);
            FixMoving(reinterpret_cast<RECT*>(lParam), pt);
        }
        break;
    case WM_TIMER:
        if (wParam == TIMER_SIDE_CHECK) OnCheckTimer();
        break;
    case WM_ACTIVATE:
        // With the cursor still over the window, losing activation alone does not hide it.
        if (LOWORD(wParam) == WA_INACTIVE && m_eSideHideMode != SideHideNone && m_bInactiveHide && !CursorInside(0))
            DoHideWnd();
        break;
    case WM_SETTINGCHANGE:
        if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &m_rcWorkArea, 0)) {
            UpdateTaskBarSideMode();
            if (m_bSideHide) {
                // DoHideWnd changes only one axis, so DoShowWnd first fits the window to the new
                // work area. A docked window ends up hidden, even if it was open.
                DoShowWnd();
                DoHideWnd();
            }
        }
        break;
    default: break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace LumoraCore
