/*
 * Runs a small child window that is dragged by polling instead of by mouse-move messages. A button
 * press records where the window and cursor are, confines the cursor and starts a timer; each tick
 * moves the window from those recorded positions until the button is up or the cursor is out of
 * bounds. Mouse movement and leave tracking show and hide the button bar, whose clicks go to the
 * video logic.
 */
#include "video/PipWnd.h"

#include <windowsx.h>

#include "ControlWndUI.h"
#include "log/AppLog.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
const UINT kPipSkin = 2094;
const UINT kPipBarSkin = 2095;

bool SamePoint(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CPipWnd, CAppWindow)
LUMORA_ON_NOTIFY(CPipWnd, L"click", L"BtnPipSwitch", OnSwitch)
LUMORA_ON_NOTIFY(CPipWnd, L"click", L"BtnPipClose", OnCloseClick)
LUMORA_END_MESSAGE_MAP()

CPipWnd::CPipWnd()
    : CAppWindow(STRINGorID(kPipSkin)), m_pBtnWnd(nullptr), m_bTracking(false), m_rcMoveArea{}, m_ptDragStart{},
      m_rcDragStart{}, m_rcDragClip{}, m_bDragging(false)
{
}

LPCWSTR CPipWnd::GetWindowClassName() const { return L"CPipWnd"; }

void CPipWnd::Init()
{
    m_pBtnWnd = dynamic_cast<CControlWndUI*>(m_PaintManager.FindControl(L"PipBtnWnd"));
    // Without this control the pointer stays null and ShowButtonBar does nothing, while dragging
    // still works.
    if (!m_pBtnWnd)
        return;
    m_pBtnWnd->SetSkinXml(STRINGorID(kPipBarSkin));
    ShowButtonBar(false);
}

void CPipWnd::SetMoveArea(int nLeft, int nTop, int nRight, int nBottom)
{
    m_rcMoveArea = {nLeft, nTop, nRight, nBottom};
}

// The grabbed point must stay as far from each edge as it is inside the window. For an 800x600
// area at 0,0 and a 200x150 window held at 50,40 the result is 50,40,651,491. The right edge is
// exclusive, so the cursor stops at 650 and the window ends exactly at 800.
RECT CPipWnd::DragClipFor(const RECT& rcArea, int x, int y, int nWidth, int nHeight)
{
    return {rcArea.left + x, rcArea.top + y, rcArea.right - (nWidth - x - 1), rcArea.bottom - (nHeight - y - 1)};
}

void CPipWnd::ShowButtonBar(bool bShow)
{
    if (!m_pBtnWnd || !m_pBtnWnd->GetHWND())
        return;
    ::ShowWindow(m_pBtnWnd->GetHWND(), bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (bShow)
        ::UpdateWindow(m_pBtnWnd->GetHWND());
}

void CPipWnd::StartDrag(int x, int y)
{
    WriteConfLog(L"[CPipWnd::OnLButtonDown]");
    ::SetTimer(m_hWnd, kDragTimerId, kDragTimerMs, nullptr);
    ::GetWindowRect(m_hWnd, &m_rcDragStart);
    ::GetCursorPos(&m_ptDragStart);
    // The move area is in parent client coordinates, but ClipCursor and GetCursorPos work in
    // screen coordinates.
    RECT rcArea = m_rcMoveArea;
    if (HWND hParent = ::GetParent(m_hWnd))
        ::MapWindowPoints(hParent, nullptr, reinterpret_cast<POINT*>(&rcArea), 2);
    m_rcDragClip = DragClipFor(rcArea, x, y, m_rcDragStart.right - m_rcDragStart.left,
                               m_rcDragStart.bottom - m_rcDragStart.top);
    m_bDragging = true;
    ::ClipCursor(&m_rcDragClip);
}

void CPipWnd::EndDrag()
{
    ::KillTimer(m_hWnd, kDragTimerId);
    ::ClipCursor(nullptr);
    m_bDragging = false;
}

void CPipWnd::OnDragTimer()
{
    if (!m_bDragging)
        return;
    POINT pt = {};
    ::GetCursorPos(&pt);
    if (SamePoint(pt, m_ptDragStart))
        return;
    // The cursor can get out if the clip is lifted elsewhere; the drag then ends before the window
    // is moved past its area.
    if (!::PtInRect(&m_rcDragClip, pt))
    {
        EndDrag();
        return;
    }
    // Offsets are taken from the start of the drag, so skipped ticks add no error: a window at 300
    // pressed at 350 goes to 330 when the cursor is at 380.
    RECT rc = {m_rcDragStart.left + pt.x - m_ptDragStart.x, m_rcDragStart.top + pt.y - m_ptDragStart.y, 0, 0};
    rc.right = rc.left + (m_rcDragStart.right - m_rcDragStart.left);
    rc.bottom = rc.top + (m_rcDragStart.bottom - m_rcDragStart.top);
    if (HWND hParent = ::GetParent(m_hWnd))
        ::MapWindowPoints(nullptr, hParent, reinterpret_cast<POINT*>(&rc), 2);
    ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    // GetAsyncKeyState reads physical buttons, hence the swap test. Polling also ends a drag whose
    // WM_LBUTTONUP went to another window.
    if ((::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) == 0)
        EndDrag();
}

bool CPipWnd::OnSwitch(TNotifyUI&)
{
    CVideoCtrlLogic::Instance().SwapBigSmallWnd();
    return true;
}

bool CPipWnd::OnCloseClick(TNotifyUI&)
{
    ShowButtonBar(false);
    ::ShowWindow(m_hWnd, SW_HIDE);
    CVideoCtrlLogic::Instance().SetPipShow(false);
    return true;
}

LRESULT CPipWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
        if (!m_bTracking)
        {
            // A leave request is used up by one WM_MOUSELEAVE, so the flag is cleared there and
            // the next move asks again.
            TRACKMOUSEEVENT t = {sizeof(t), TME_LEAVE, m_hWnd, 1};
            m_bTracking = ::TrackMouseEvent(&t) != FALSE;
        }
        ShowButtonBar(true);
        ::UpdateWindow(m_hWnd);
        break;
    case WM_MOUSELEAVE:
    {
        // Moving onto the bar's own window leaves this one without leaving the picture.
        POINT pt = {};
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        RECT rc = {};
        ::GetClientRect(m_hWnd, &rc);
        if (!::PtInRect(&rc, pt))
            ShowButtonBar(false);
        m_bTracking = false;
        break;
    }
    case WM_LBUTTONDOWN:
        StartDrag(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_TIMER:
        // Other timer ids belong to the base class.
        if (wParam != kDragTimerId)
            return CAppWindow::HandleMessage(uMsg, wParam, lParam);
        OnDragTimer();
        break;
    case WM_LBUTTONUP:
        if (m_bDragging)
            EndDrag();
        break;
    case WM_LBUTTONDBLCLK:
        if (!CVideoCtrlLogic::Instance().IsFullScreen())
            CVideoCtrlLogic::Instance().EnterFullScreen(true);
        break;
    default:
        return CAppWindow::HandleMessage(uMsg, wParam, lParam);
    }
    return 0;
}
