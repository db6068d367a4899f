/*
 * Slides a child window open and shut by changing its height on two timers, and switches it
 * between the page's layout and floating. ShowBar and HideBar only start a timer and set a flag;
 * DoEvent passes the ticks to AnimStep, which moves the bottom edge and stops the timer at either
 * end. The shown flag drops only once the height reaches zero.
 */
#include "video/ConfBarWnd.h"

#include <cwchar>

#include "video/ChildVideoWnd.h"

using namespace LumoraCore;

CConfBarWndUI::CConfBarWndUI() : m_bFloating(false), m_bShown(true), m_bHiding(false) {}

LPVOID CConfBarWndUI::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"ConfBarWnd") == 0)
        return static_cast<CConfBarWndUI*>(this);
    return CControlWndUI::GetInterface(pstrName);
}

void CConfBarWndUI::SetPos(RECT rc)
{
    // Floating, the bar's window lies over the full-screen video: the page's layout does not move it.
    if (m_bFloating)
        CControlUI::SetPos(rc);
    else
        CControlWndUI::SetPos(rc);
    // The page's host window, the video logic's host in the product.
    const HWND hHost = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    if (::IsWindow(hHost))
        ::PostMessageW(hHost, WM_CONF_BAR_MOVED, 0, 0);
}

void CConfBarWndUI::SetFloatMode(bool bFloat)
{
    m_bFloating = bFloat;
    if (bFloat)
        return;
    // A slide still running would go on resizing the docked window, so both timers stop before the
    // flags are reset.
    if (m_pManager)
    {
        m_pManager->KillTimer(this, kGrowTimerId);
        m_pManager->KillTimer(this, kShrinkTimerId);
    }
    m_bHiding = false;
    m_bShown = true;
    if (!m_hWnd)
        return;
    // MoveWindow reads a child's position relative to its parent, so the parent is set first.
    if (m_pManager && m_pManager->GetPaintWindow())
        ::SetParent(m_hWnd, m_pManager->GetPaintWindow());
    ::MoveWindow(m_hWnd, m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top,
                 TRUE);
}

void CConfBarWndUI::ShowBar()
{
    if (m_bShown)
        return;
    if (m_pManager)
        m_pManager->SetTimer(this, kGrowTimerId, kStepMs);
    m_bShown = true;
}

void CConfBarWndUI::HideBar()
{
    // The hiding flag outlives the slide: it stays set on a closed bar until AnimStep reaches full
    // height or SetFloatMode(false) clears it, so repeated calls do not restart the timer.
    if (!m_bFloating || m_bHiding)
        return;
    if (m_pManager)
        m_pManager->SetTimer(this, kShrinkTimerId, kStepMs);
    m_bHiding = true;
}

void CConfBarWndUI::AnimStep(UINT nTimerId)
{
    if (!m_hWnd)
        return;
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    // GetWindowRect answers in screen coordinates, while MoveWindow wants the parent's client
    // coordinates.
    if (HWND hParent = ::GetParent(m_hWnd))
        ::MapWindowPoints(nullptr, hParent, reinterpret_cast<POINT*>(&rc), 2);
    if (nTimerId == kGrowTimerId)
        rc.bottom += kStep;
    else if (nTimerId == kShrinkTimerId)
        rc.bottom -= kStep;
    if (rc.bottom - rc.top <= 0)
    {
        rc.bottom = rc.top;
        if (m_pManager)
            m_pManager->KillTimer(this, kShrinkTimerId);
        m_bShown = false;
    }
    // Floating, growth from 0 to 32 takes 16 steps of 2 pixels, about 800 ms at 50 ms a step.
    const int nFull = m_bFloating ? kFloatingHeight : kDockedHeight;
    if (rc.bottom - rc.top >= nFull)
    {
        rc.bottom = rc.top + nFull;
        if (m_pManager)
            m_pManager->KillTimer(this, kGrowTimerId);
        m_bHiding = false;
    }
    ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

void CConfBarWndUI::DoEvent(TEventUI& event)
{
    if (event.Type == EVT_TIMER && (event.wParam == kGrowTimerId || event.wParam == kShrinkTimerId))
        AnimStep(static_cast<UINT>(event.wParam));
    CControlUI::DoEvent(event);
}
