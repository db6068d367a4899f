/*
 * Runs the small video window that lies over the main pane: its button bar follows the pointer,
 * and a drag is followed by polling the cursor on a timer. Window messages go first to the
 * stream's pane object, and what it does not take reaches the mouse handling here. Buttons and
 * double-clicks post a command to the player window, which changes the shared player state.
 * BeginDrag has to run before DragStep, since a step measures from the place recorded at the
 * press.
 */
#include "LivePipWnd.h"

#include <windowsx.h>

#include "ControlWndUI.h"
#include "PlayerProtocol.h"

using namespace LumoraCore;

namespace {
const UINT kPipSkin = 2094;
const UINT kPipBarSkin = 2095;
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CLivePipWnd, CAppWindow)
LUMORA_ON_NOTIFY(CLivePipWnd, L"click", L"BtnPipSwitch", OnSwitch)
LUMORA_ON_NOTIFY(CLivePipWnd, L"click", L"BtnPipClose", OnClosePip)
LUMORA_END_MESSAGE_MAP()

CLivePipWnd::CLivePipWnd() : CAppWindow(STRINGorID(kPipSkin)) {}

LPCWSTR CLivePipWnd::GetWindowClassName() const { return L"CLivePipWnd"; }

bool CLivePipWnd::Create(HWND hMainPane, HWND hPlayer)
{
    m_hPlayerWnd = hPlayer;
    if (!CAppWindow::Create(hMainPane, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0))
        return false;
    // The pane draws into this window, so it can be attached only once the handle exists.
    m_pane.Attach(m_hWnd, hPlayer, true);
    return true;
}

void CLivePipWnd::Init()
{
    // Without this control, or before it has a window, the bar methods do nothing and IsBarShown
    // answers false.
    m_pBar = dynamic_cast<CControlWndUI*>(m_PaintManager.FindControl(L"PipBtnWnd"));
    if (m_pBar)
        m_pBar->SetSkinXml(STRINGorID(kPipBarSkin));
    ShowBar(false);
}

bool CLivePipWnd::IsBarShown() const
{
    return m_pBar && m_pBar->GetHWND() && ::IsWindowVisible(m_pBar->GetHWND());
}

void CLivePipWnd::ShowBar(bool bShow)
{
    if (!m_pBar || !m_pBar->GetHWND())
        return;
    ::ShowWindow(m_pBar->GetHWND(), bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

bool CLivePipWnd::OnSwitch(TNotifyUI&)
{
    ::PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_CMD_SWAP, 0);
    return true;
}

bool CLivePipWnd::OnClosePip(TNotifyUI&)
{
    ::PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_CMD_PIP_CLOSED, 0);
    // The command above is only posted, so the player window handles it after this handler has
    // closed and hidden the pane.
    m_pane.Close();
    ShowBar(false);
    ::ShowWindow(m_hWnd, SW_HIDE);
    return true;
}

RECT CLivePipWnd::DragClip(const RECT& rcBounds, int x, int y, int nWidth, int nHeight)
{
    // Keeps the whole window inside the bounds by limiting the grabbed point. Bounds of 800 by 600
    // and a 272 by 208 window held at (10, 20) give left 10, top 20, right 539, bottom 413. The
    // right edge is exclusive, so the cursor stops at 538, the window's left at 528 and its right
    // at 800.
    return {rcBounds.left + x, rcBounds.top + y, rcBounds.right - (nWidth - x - 1),
            rcBounds.bottom - (nHeight - y - 1)};
}

void CLivePipWnd::BeginDrag(int x, int y)
{
    ::SetTimer(m_hWnd, kDragTimer, kDragMs, nullptr);
    ::GetWindowRect(m_hWnd, &m_rcAtDown);
    ::GetCursorPos(&m_ptAtDown);
    // The bounds are in the main pane's client coordinates, while the cursor and its clip use
    // screen coordinates.
    RECT rcBounds = m_rcBounds;
    ::MapWindowPoints(::GetParent(m_hWnd), HWND_DESKTOP, reinterpret_cast<POINT*>(&rcBounds), 2);
    m_rcClip = DragClip(rcBounds, x, y, m_rcAtDown.right - m_rcAtDown.left, m_rcAtDown.bottom - m_rcAtDown.top);
    ::ClipCursor(&m_rcClip);
}

void CLivePipWnd::EndDrag()
{
    ::KillTimer(m_hWnd, kDragTimer);
    ::ClipCursor(nullptr);
}

void CLivePipWnd::DragStep()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    if (pt.x == m_ptAtDown.x && pt.y == m_ptAtDown.y)
        return;
    // The cursor clip is shared by the whole desktop and can be replaced; a cursor found outside
    // it ends the drag.
    if (!::PtInRect(&m_rcClip, pt))
    {
        EndDrag();
        return;
    }
    // Moves from the rectangle at the press, not from the last step, so steps do not add up
    // errors.
    RECT rc = m_rcAtDown;
    ::OffsetRect(&rc, pt.x - m_ptAtDown.x, pt.y - m_ptAtDown.y);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&rc), 2);
    ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    // The mouse is not captured, so the button-up may go to another window; a clear high bit shows
    // the release here too.
    if (::GetAsyncKeyState(VK_LBUTTON) >= 0)
        EndDrag();
}

LRESULT CLivePipWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_SIZE && m_pBar)
    {
        // The layout's place for the bar is for a wider window: it keeps to the top right corner of any size.
        const int nBarWidth = m_pBar->GetFixedWidth();
        m_pBar->SetFixedXY(SIZE{LOWORD(lParam) - nBarWidth, 0});
    }
    if (m_pane.GetHWND() && m_pane.OnMediaMessage(uMsg, wParam))
    {
        // The base class needs the new size as well, even when the pane has taken the message.
        if (uMsg == WM_SIZE)
            return CAppWindow::HandleMessage(uMsg, wParam, lParam);
        return 0;
    }
    switch (uMsg)
    {
    case WM_LBUTTONDOWN:
        BeginDrag(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_TIMER:
        if (wParam != kDragTimer)
            break;
        DragStep();
        return 0;
    case WM_LBUTTONUP:
        EndDrag();
        return 0;
    case WM_LBUTTONDBLCLK:
        ::PostMessageW(m_hPlayerWnd, WM_PLAYER_COMMAND, PLAYER_CMD_TOGGLE_FULLSCREEN, 1);
        return 0;
    case WM_MOUSEMOVE:
        // Leave tracking is one-shot: it is armed on the first move and again after a
        // WM_MOUSELEAVE.
        if (!m_bLeaveArmed)
        {
            TRACKMOUSEEVENT t = {sizeof(t), TME_LEAVE, m_hWnd, 1};
            m_bLeaveArmed = ::TrackMouseEvent(&t) != FALSE;
        }
        ShowBar(true);
        break;
    case WM_MOUSELEAVE:
    {
        // Going onto the bar's own window leaves this window but not the picture.
        POINT pt = {};
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        RECT rc = {};
        ::GetClientRect(m_hWnd, &rc);
        if (!::PtInRect(&rc, pt))
            ShowBar(false);
        m_bLeaveArmed = false;
        break;
    }
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
