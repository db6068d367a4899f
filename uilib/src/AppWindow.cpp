/*
 * Runs a frameless window whose content is built from an XML layout. On WM_CREATE it drops the
 * caption style, starts the paint manager, builds the controls and calls the Prepare and Init
 * hooks. HandleMessage tries the window's own handlers first, then the paint manager, then the
 * base class, and a handler lets a message travel on by clearing bHandled. The non-client handlers
 * stand in for the missing caption and sizing borders. If the water routine is in use, a timer
 * draws ripples through two pixel buffers that follow the window size.
 */
#include "AppWindow.h"
#include "ControlUI.h"
#include "DialogBuilder.h"
#include "SkinShadow.h"
#include <new>
#include <wchar.h>

namespace LumoraCore {

namespace {
const UINT_PTR kWaterTimerId = 256;
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CAppWindow, CWindowWnd)
LUMORA_ON_NOTIFY(CAppWindow, L"click", L"close", OnClose)
LUMORA_END_MESSAGE_MAP()

CAppWindow::CAppWindow(STRINGorID xml, UINT nOpacity, bool bDeleteOnFinalMessage)
    : m_xml(xml), m_nOpacity(nOpacity), m_bDeleteOnFinalMessage(bDeleteOnFinalMessage), m_bDisableClipStyle(false),
      m_pShadow(NULL), m_pWaterSrc(NULL), m_pWaterTarget(NULL) {}

CAppWindow::~CAppWindow() {
    delete m_pShadow;
    delete[] m_pWaterSrc;
    delete[] m_pWaterTarget;
}

LPCWSTR CAppWindow::GetWindowClassName() const { return L"CAppWindow"; }
LPCWSTR CAppWindow::GetSuperClassName() const { return NULL; }
UINT CAppWindow::GetClassStyle() const { return CS_DBLCLKS; }
CControlUI* CAppWindow::CreateControl(LPCWSTR) { return NULL; }
// Called at the end of OnCreate, after Prepare, when the layout has been built and attached, so an
// override can look up its controls.
void CAppWindow::Init() {}
void CAppWindow::Prepare() {}
CPaintManagerUI* CAppWindow::GetPaintManagerPtr() { return &m_PaintManager; }
void CAppWindow::ShowShadow(bool bShow) { m_PaintManager.SetShadow(bShow); }
void CAppWindow::SetDisableClipStyle(bool bDisable) { m_bDisableClipStyle = bDisable; }

void CAppWindow::ShowWindow(int nCmdShow) {
    if (::IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, nCmdShow);
}

bool CAppWindow::AddNotifier(CNotifyUIImpl* pNotifier) {
    m_PaintManager.AddNotifier(pNotifier);
    return m_PaintManager.AddMessageFilter(pNotifier);
}

void CAppWindow::RemoveNotifier(CNotifyUIImpl* pNotifier) {
    m_PaintManager.RemoveNotifier(pNotifier);
    m_PaintManager.RemoveMessageFilter(pNotifier);
}

void CAppWindow::OnFinalMessage(HWND) {
    // With the flag set the object must come from new, and nothing may touch it after this call.
    if (m_bDeleteOnFinalMessage) delete this;
}

bool CAppWindow::OnClose(TNotifyUI&) {
    // Posted rather than sent, so the click finishes before the window and the clicked button go
    // away.
    if (::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
    return true;
}

LRESULT CAppWindow::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    if (::IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
    ::DestroyWindow(m_hWnd);
    return 0;
}

LRESULT CAppWindow::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

// For deactivation (wParam 0) the answer must be TRUE or Windows would refuse the change. Not
// calling the default handler keeps it from drawing a standard caption, and only a minimised
// window is passed on.
LRESULT CAppWindow::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (::IsIconic(m_hWnd)) bHandled = FALSE;
    return (wParam == 0) ? TRUE : FALSE;
}

// Leaving the proposed rectangle unchanged makes the client area cover the whole window, so no
// standard frame remains for WM_NCPAINT to draw.
LRESULT CAppWindow::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
LRESULT CAppWindow::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

LRESULT CAppWindow::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT rcClient = {};
    ::GetClientRect(m_hWnd, &rcClient);
    // A maximised window has no sizing edges.
    if (!::IsZoomed(m_hWnd)) {
        RECT rcSizeBox = m_PaintManager.GetSizeBox();
        // Top and bottom are tested first, with the corners inside them, so a corner wins over a
        // plain side. With a size box of 4 in a window 800 wide, the point (2,2) gives HTTOPLEFT,
        // (400,2) HTTOP and (797,2) HTTOPRIGHT.
        if (pt.y < rcClient.top + rcSizeBox.top) {
            if (pt.x < rcClient.left + rcSizeBox.left) return HTTOPLEFT;
            if (pt.x > rcClient.right - rcSizeBox.right) return HTTOPRIGHT;
            return HTTOP;
        } else if (pt.y > rcClient.bottom - rcSizeBox.bottom) {
            if (pt.x < rcClient.left + rcSizeBox.left) return HTBOTTOMLEFT;
            if (pt.x > rcClient.right - rcSizeBox.right) return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (pt.x < rcClient.left + rcSizeBox.left) return HTLEFT;
        if (pt.x > rcClient.right - rcSizeBox.right) return HTRIGHT;
    }
    // This is not an ordinary rectangle: left and right are distances from the window's edges,
    // while top and bottom are positions. With left 10, right 100 and a width of 800, the caption
    // runs from x 10 to 699.
    RECT rcCaption = m_PaintManager.GetCaptionRect();
    if (pt.x >= rcClient.left + rcCaption.left && pt.x < rcClient.right - rcCaption.right && pt.y >= rcCaption.top &&
        pt.y < rcCaption.bottom) {
        // Buttons, options and text inside the caption stay clickable, and other controls there
        // drag the window.
        CControlUI* pControl = m_PaintManager.FindControl(pt);
        if (pControl && wcscmp(pControl->GetClass(), L"ButtonUI") != 0 &&
            wcscmp(pControl->GetClass(), L"OptionUI") != 0 && wcscmp(pControl->GetClass(), L"TextUI") != 0)
            return HTCAPTION;
    }
    return HTCLIENT;
}

LRESULT CAppWindow::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    SIZE szRoundCorner = m_PaintManager.GetRoundCorner();
    if (!::IsIconic(m_hWnd) && (szRoundCorner.cx != 0 || szRoundCorner.cy != 0)) {
        RECT rcWnd = {};
        ::GetWindowRect(m_hWnd, &rcWnd);
        ::OffsetRect(&rcWnd, -rcWnd.left, -rcWnd.top);
        // The round region leaves out its last column and row, so a window of 800 by 600 asks for
        // 801 by 601 to be covered fully.
        rcWnd.right++;
        rcWnd.bottom++;
        HRGN hRgn = ::CreateRoundRectRgn(rcWnd.left, rcWnd.top, rcWnd.right, rcWnd.bottom, szRoundCorner.cx,
                                         szRoundCorner.cy);
        ::SetWindowRgn(m_hWnd, hRgn, TRUE);  // the window owns the region now
    }
    if (m_PaintManager.IsUsedWaterRoutine()) ResizeWaterBuffers();
    // The paint manager and the base class still need to see the new size.
    bHandled = FALSE;
    return 0;
}

// Afterwards either both buffers exist or neither does, and the timer branch in HandleMessage
// draws only when both do. An 800 by 600 client area needs 480000 values in each.
void CAppWindow::ResizeWaterBuffers() {
    delete[] m_pWaterSrc;
    delete[] m_pWaterTarget;
    m_pWaterSrc = NULL;
    m_pWaterTarget = NULL;
    RECT rc = {};
    ::GetClientRect(m_hWnd, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (!m_WaterRoutine.Create(cx, cy) || cx <= 0 || cy <= 0) return;
    size_t n = static_cast<size_t>(cx) * static_cast<size_t>(cy);
    // The non-throwing form lets a shortage of memory switch the ripples off instead of ending in
    // an exception.
    m_pWaterSrc = new (std::nothrow) DWORD[n];
    m_pWaterTarget = new (std::nothrow) DWORD[n];
    if (m_pWaterSrc == NULL || m_pWaterTarget == NULL) {
        delete[] m_pWaterSrc;
        delete[] m_pWaterTarget;
        m_pWaterSrc = NULL;
        m_pWaterTarget = NULL;
    }
}

// Reads the back bitmap as the undisturbed picture and the off-screen one as the target, lets the
// routine render from one into the other, then stores the result and copies it to the window. The
// size comes from the routine, the same one the buffers were allocated for.
void CAppWindow::RenderWaterFrame() {
    HDC hdcOff = m_PaintManager.GetSourceDC();
    HBITMAP hbmOff = m_PaintManager.GetSourceBitmap();
    HDC hdcBack = m_PaintManager.GetTargetDC();
    HBITMAP hbmBack = m_PaintManager.GetTargetBitmap();
    const int cx = m_WaterRoutine.GetWidth(), cy = m_WaterRoutine.GetHeight();
    if (hdcOff == NULL || hbmOff == NULL || hdcBack == NULL || hbmBack == NULL || cx <= 0 || cy <= 0) return;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    // At 32 bits each pixel fills one DWORD and rows need no padding, so the buffers hold exactly
    // cx * cy values.
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // A bitmap must not be selected while its bits are read; the back copy lives selected.
    HBITMAP hbmSwap = ::CreateBitmap(1, 1, 1, 1, NULL);
    HGDIOBJ hOld = ::SelectObject(hdcBack, hbmSwap);
    ::GetDIBits(hdcOff, hbmBack, 0, static_cast<UINT>(cy), m_pWaterSrc, &bmi, DIB_RGB_COLORS);
    ::SelectObject(hdcBack, hOld);
    ::DeleteObject(hbmSwap);
    ::GetDIBits(hdcOff, hbmOff, 0, static_cast<UINT>(cy), m_pWaterTarget, &bmi, DIB_RGB_COLORS);
    m_WaterRoutine.Render(m_pWaterSrc, m_pWaterTarget);
    ::SetDIBits(hdcOff, hbmOff, 0, static_cast<UINT>(cy), m_pWaterTarget, &bmi, DIB_RGB_COLORS);
    HDC hdcWnd = ::GetDC(m_hWnd);
    if (hdcWnd == NULL) return;
    // Selected only for the copy and put back afterwards, because the next frame reads and writes
    // this bitmap's bits again.
    HGDIOBJ hOldOff = ::SelectObject(hdcOff, hbmOff);
    ::BitBlt(hdcWnd, 0, 0, cx, cy, hdcOff, 0, 0, SRCCOPY);
    ::SelectObject(hdcOff, hOldOff);
    ::ReleaseDC(m_hWnd, hdcWnd);
}

LRESULT CAppWindow::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    MONITORINFO oMonitor = {};
    oMonitor.cbSize = sizeof(oMonitor);
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &oMonitor);
    // The maximised position counts from the monitor's own corner, so the offset is removed. If a
    // monitor starts at x 1920 and its work area at 1980, the result is 60. Without these limits a
    // frameless window would cover the taskbar when maximised.
    RECT rcWork = oMonitor.rcWork;
    ::OffsetRect(&rcWork, -oMonitor.rcMonitor.left, -oMonitor.rcMonitor.top);
    LPMINMAXINFO lpMMI = reinterpret_cast<LPMINMAXINFO>(lParam);
    lpMMI->ptMaxPosition.x = rcWork.left;
    lpMMI->ptMaxPosition.y = rcWork.top;
    lpMMI->ptMaxTrackSize.x = rcWork.right - rcWork.left;
    lpMMI->ptMaxTrackSize.y = rcWork.bottom - rcWork.top;
    lpMMI->ptMinTrackSize.x = m_PaintManager.GetMinInfo().cx;
    lpMMI->ptMinTrackSize.y = m_PaintManager.GetMinInfo().cy;
    bHandled = FALSE;
    return 0;
}

LRESULT CAppWindow::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
    // Goes straight to the base class and counts as handled, so the paint manager does not see
    // system commands.
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CAppWindow::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    LONG styleValue = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    styleValue &= ~WS_CAPTION;
    if (m_bDisableClipStyle) styleValue &= ~(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    else styleValue |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, styleValue);

    // The manager needs the window before the builder can create controls for it, and the root
    // must be attached before Prepare and Init run.
    m_PaintManager.Init(m_hWnd);
    CDialogBuilder builder;
    CControlUI* pRoot = builder.Create(m_xml, L"xml", this, &m_PaintManager);
    m_PaintManager.AttachDialog(pRoot);
    AddNotifier(this);
    m_PaintManager.SetTransparent(static_cast<int>(m_nOpacity));
    Prepare();
    Init();
    if (m_PaintManager.IsShadow()) {
        if (m_pShadow == NULL) m_pShadow = new CSkinShadow;
        m_pShadow->Create(m_hWnd);
    }
    // A tick every 30 milliseconds gives at most about 33 frames a second.
    if (m_PaintManager.IsUsedWaterRoutine()) ::SetTimer(m_hWnd, kWaterTimerId, 30, NULL);
    return 0;
}

LRESULT CAppWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    BOOL bHandled = TRUE;
    switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = FALSE; break;
    }
    // Past this point come messages without a handler of their own and those whose handler cleared
    // bHandled.
    if (bHandled) return lRes;
    if (m_PaintManager.IsUsedWaterRoutine()) {
        // Moving the mouse makes a light ripple and pressing the button a ten times stronger one.
        // The message is not used up and still reaches the paint manager below.
        if (uMsg == WM_MOUSEMOVE || uMsg == WM_LBUTTONDOWN) {
            int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
            if (uMsg == WM_MOUSEMOVE) m_WaterRoutine.AddDrop(x, y, 5, 50, m_WaterRoutine.GetPage());
            else m_WaterRoutine.AddDrop(x, y, 50, 500, m_WaterRoutine.GetPage());
        } else if (uMsg == WM_TIMER && wParam == kWaterTimerId && m_pWaterSrc != NULL && m_pWaterTarget != NULL) {
            RenderWaterFrame();
        }
    }
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace LumoraCore
