/*
 * Shows a copy of a control's screen area in a window that moves with the pointer. Init looks up
 * the container that SetSnapshot fills, so a snapshot asked for earlier, or without that container
 * in the skin, is ignored. SetSize and SetOffset must come before FollowMouse, which uses both on
 * each move. The class owns the bitmap and the memory context.
 */
#include "confctrl/DragPreviewDlg.h"

#include "ContainerUI.h"
#include "controls/MaskOptionUI.h"

using namespace LumoraCore;

CDragPreviewDlg::CDragPreviewDlg()
    : CAppWindow(static_cast<UINT>(SKIN), OPACITY, false), m_pContainer(nullptr), m_pPicture(nullptr),
      m_hSnapshot(nullptr), m_hMemDC(nullptr), m_ptOffset{0, 0}, m_szWnd{0, 0}
{
}

CDragPreviewDlg::~CDragPreviewDlg()
{
    // The picture control goes with the window; it never owned the bitmap.
    if (m_hSnapshot)
        DeleteObject(m_hSnapshot);
    if (m_hMemDC)
        DeleteDC(m_hMemDC);
}

void CDragPreviewDlg::Init()
{
    m_pContainer = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"DragPreview"));
    if (m_pContainer)
        m_pContainer->SetVisible(true);
}

void CDragPreviewDlg::SetSize(int cx, int cy)
{
    m_PaintManager.SetSize(cx, cy);
    m_szWnd.cx = cx;
    m_szWnd.cy = cy;
}

// The offset runs from the pointer to the window's corner, so it is usually negative: with dx -40,
// a pointer at x 300 puts the left edge at 260.
void CDragPreviewDlg::SetOffset(int dx, int dy)
{
    m_ptOffset.x = dx;
    m_ptOffset.y = dy;
}

void CDragPreviewDlg::SetSnapshot(CControlUI* pControl, HWND hOwner)
{
    if (!m_pContainer || !pControl)
        return;
    // The old picture control draws the old bitmap, so it leaves the container before that bitmap
    // is deleted.
    m_pContainer->RemoveAll();
    m_pPicture = nullptr;
    const RECT rc = pControl->GetPos();
    POINT pt = {rc.left, rc.top};
    ::ClientToScreen(hOwner, &pt);
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (m_hSnapshot)
        DeleteObject(m_hSnapshot);
    if (m_hMemDC)
        DeleteDC(m_hMemDC);
    HDC hScreen = ::GetDC(nullptr);
    m_hMemDC = CreateCompatibleDC(hScreen);
    m_hSnapshot = CreateCompatibleBitmap(hScreen, cx, cy);
    HGDIOBJ hOld = SelectObject(m_hMemDC, m_hSnapshot);
    BitBlt(m_hMemDC, 0, 0, cx, cy, hScreen, pt.x, pt.y, SRCCOPY);
    // A bitmap can be selected into one context at a time; the picture draws it through its own.
    SelectObject(m_hMemDC, hOld);
    ::ReleaseDC(nullptr, hScreen);
    m_pPicture = new CMaskOptionUI();
    m_pPicture->SetMaskBitmap(m_hSnapshot);
    m_pContainer->Add(m_pPicture);
}

void CDragPreviewDlg::FollowMouse(int x, int y)
{
    ::SetWindowPos(m_hWnd, nullptr, x + m_ptOffset.x, y + m_ptOffset.y, m_szWnd.cx, m_szWnd.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}
