/*
 * Keeps the hint window out of the way of the mouse: it starts at the top left, and each mouse
 * move it receives sends it to the opposite side.
 */
#include "CatchScreenTipsDlg.h"

#include "ControlUI.h"

using namespace LumoraCore;

void CCatchScreenTipsDlg::Init()
{
    m_nScreenW = GetSystemMetrics(SM_CXSCREEN);
    PlaceAt(true);
}

void CCatchScreenTipsDlg::PlaceAt(bool bLeft)
{
    m_bAtLeft = bLeft;
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    const int nW = rc.right - rc.left;
    // Ten pixels from either edge: 300 wide on a 1920 screen gives 10 or 1610.
    const int nX = bLeft ? 10 : m_nScreenW - nW - 10;
    ::SetWindowPos(m_hWnd, nullptr, nX, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCatchScreenTipsDlg::SetTipText(const wchar_t* pszText)
{
    if (CControlUI* p = m_PaintManager.FindControl(L"TipContent"))
        p->SetText(pszText);
}

LRESULT CCatchScreenTipsDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_MOUSEMOVE)
        PlaceAt(!m_bAtLeft);
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
