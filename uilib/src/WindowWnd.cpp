/*
 * Ties a C++ object to a Win32 window and routes the window's messages to HandleMessage. The
 * window is created from an own class, created from a superclass of an existing control, or taken
 * over by Subclass. In each case a static procedure finds the object from the window handle, and
 * m_OldWndProc names the procedure that gets what the object does not handle. When the window is
 * destroyed the link is cut, and OnFinalMessage is the last call made on the object.
 */
#include "WindowWnd.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

const MSGMAP_ENTRY CWindowWnd::_messageEntries[] = {{0, L"", L"", 0, nullptr}};
// Links to the CNotifyUIImpl map, so a search can go on from this class's table to the base one.
const MSGMAP CWindowWnd::messageMap = {&CNotifyUIImpl::messageMap, &CWindowWnd::_messageEntries[0]};
const MSGMAP* CWindowWnd::GetMessageMap() const { return &CWindowWnd::messageMap; }

// DefWindowProcW stands in as the old procedure, so HandleMessage has somewhere to pass messages
// even without a superclass or subclass.
CWindowWnd::CWindowWnd()
    : m_hWnd(NULL), m_OldWndProc(::DefWindowProcW), m_hWndParent(NULL), m_bSubclassed(false),
      m_bMaxShow(false) {}

HWND CWindowWnd::GetHWND() const { return m_hWnd; }
CWindowWnd::operator HWND() const { return m_hWnd; }
// Null selects a plain window class in Create; an override naming an existing class selects
// superclassing.
LPCWSTR CWindowWnd::GetSuperClassName() const { return NULL; }
UINT CWindowWnd::GetClassStyle() const { return 0; }
// An override may delete the object here, since neither window procedure touches it afterwards.
void CWindowWnd::OnFinalMessage(HWND) {}

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSW wc = {};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = CWindowWnd::__WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.hCursor = ::LoadCursorW(NULL, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = GetWindowClassName();
    ATOM ret = ::RegisterClassW(&wc);
    // A class left by an earlier window of the same kind is as good as a new one.
    return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // System classes are found without a module; classes registered by the program itself need its
    // instance handle.
    if (!::GetClassInfoExW(NULL, GetSuperClassName(), &wc)) {
        if (!::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc)) return false;
    }
    // Taken on every call, even if the class turns out to be registered already, because each
    // object needs its own copy of the control's procedure.
    m_OldWndProc = wc.lpfnWndProc;
    wc.lpfnWndProc = CWindowWnd::__ControlProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    ATOM ret = ::RegisterClassExW(&wc);
    return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
                        const RECT rc, HMENU hMenu) {
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x,
                        int y, int cx, int cy, HMENU hMenu) {
    // A second window would keep pointing at this object after the object went
    // with the other one: its messages then ran on freed memory.
    if (m_hWnd && ::IsWindow(m_hWnd) &&
        ::GetWindowLongPtrW(m_hWnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        return m_hWnd;
    if (GetSuperClassName() != NULL && !RegisterSuperclass()) return NULL;
    if (GetSuperClassName() == NULL && !RegisterWindowClass()) return NULL;
    m_hWndParent = hwndParent;
    // Passing this lets the window procedure link the object during WM_NCCREATE, so m_hWnd is
    // already valid for messages that arrive before this call returns.
    m_hWnd = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy,
                               hwndParent, hMenu, CPaintManagerUI::GetInstance(), this);
    return m_hWnd;
}

HWND CWindowWnd::Subclass(HWND hWnd) {
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(__WndProc)));
    // The old procedure doubles as the success sign: on failure the object is left unchanged.
    if (old == NULL) return NULL;
    m_OldWndProc = old;
    m_bSubclassed = true;
    m_hWnd = hWnd;
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LPARAM>(this));
    return m_hWnd;
}

void CWindowWnd::Unsubclass() {
    // Only a window taken over by Subclass gets its procedure back; for created windows this does
    // nothing.
    if (!::IsWindow(m_hWnd) || !m_bSubclassed) return;
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
    m_OldWndProc = ::DefWindowProcW;
    m_bSubclassed = false;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!::IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Runs a message loop of its own until the window is destroyed, with the owner disabled meanwhile.
// The result is the code given to Close.
UINT CWindowWnd::ShowModal() {
    UINT nRet = 0;
    HWND hWndParent = ::GetWindow(m_hWnd, GW_OWNER);
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    ::EnableWindow(hWndParent, FALSE);
    MSG msg = {};
    bool bQuit = false;
    while (::IsWindow(m_hWnd)) {
        BOOL r = ::GetMessageW(&msg, NULL, 0, 0);
        if (r == 0) {
            bQuit = true;
            break;
        }
        if (r == -1) break;
        if (msg.message == WM_CLOSE && msg.hwnd == m_hWnd) {
            // Only a posted WM_CLOSE passes through this loop, as Close sends it. One sent
            // directly to the window bypasses the queue and leaves the result at 0. The owner is
            // enabled before the window goes, so that activation can return to it.
            nRet = static_cast<UINT>(msg.wParam);
            ::EnableWindow(hWndParent, TRUE);
            ::SetFocus(hWndParent);
        }
        if (msg.message == WM_INPUTLANGCHANGEREQUEST) {
            ::ActivateKeyboardLayout(reinterpret_cast<HKL>(msg.lParam), 0x10);
            continue;
        }
        // A message consumed by the paint manager, such as a shortcut, must not be dispatched
        // again.
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    ::EnableWindow(hWndParent, TRUE);
    ::SetFocus(hWndParent);
    // This loop swallowed WM_QUIT, so it is posted again for the outer loop, with the same exit
    // code.
    if (bQuit) ::PostQuitMessage(static_cast<int>(msg.wParam));
    return nRet;
}

void CWindowWnd::Close(UINT nRet) {
    if (!::IsWindow(m_hWnd)) return;
    // Posting returns at once, so a handler can close its own window and still finish its work.
    PostMessage(WM_CLOSE, static_cast<WPARAM>(nRet), 0L);
}

void CWindowWnd::CenterWindow() {
    RECT rcDlg = {};
    ::GetWindowRect(m_hWnd, &rcDlg);
    RECT rcArea = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcArea, 0);
    RECT rcCenter = rcArea;
    HWND hWndOwner = ::GetWindow(m_hWnd, GW_OWNER);
    // A minimised or hidden owner gives no useful place, so the window is centred in the work area
    // instead.
    if (hWndOwner && !::IsIconic(hWndOwner) && ::IsWindowVisible(hWndOwner))
        ::GetWindowRect(hWndOwner, &rcCenter);
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // Keeps the window inside the work area: with a right edge of 1920, a 300 wide window at x
    // 1700 moves to 1620.
    if (x < rcArea.left) x = rcArea.left;
    else if (x + w > rcArea.right) x = rcArea.right - w;
    if (y < rcArea.top) y = rcArea.top;
    else if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    ::SetWindowPos(m_hWnd, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
    // Shared icons belong to the system and must not be destroyed here. Large and small are loaded
    // separately so each has its proper size.
    HICON hBig = static_cast<HICON>(::LoadImageW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(nRes),
                                                 IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                 ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR | LR_SHARED));
    if (hBig) ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hBig));
    HICON hSmall = static_cast<HICON>(::LoadImageW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(nRes),
                                                   IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                   ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED));
    if (hSmall) ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hSmall));
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}
LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The result says whether the message was queued, not what its handler answered.
    return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

// Sets the size of the client area; -1 keeps that dimension. The frame is added around the wanted
// area, and the position stays as it is.
void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc = {};
    if (!::GetClientRect(m_hWnd, &rc)) return;
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    // For a child window GetMenu does not yield a menu, so only other windows can count a menu
    // bar.
    BOOL bMenu = (!(style & WS_CHILD) && ::GetMenu(m_hWnd) != NULL) ? TRUE : FALSE;
    if (!::AdjustWindowRectEx(&rc, style, bMenu, ::GetWindowLongW(m_hWnd, GWL_EXSTYLE))) return;
    ::SetWindowPos(m_hWnd, NULL, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

BOOL CWindowWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWindowWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWindowWnd::GetWindowRect(RECT* prc) const { return ::GetWindowRect(m_hWnd, prc); }
BOOL CWindowWnd::GetClientRect(RECT* prc) const { return ::GetClientRect(m_hWnd, prc); }
HWND CWindowWnd::SetActiveWindow() { return ::SetActiveWindow(m_hWnd); }
BOOL CWindowWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
BOOL CWindowWnd::FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }
BOOL CWindowWnd::UpdateWindow() { return ::UpdateWindow(m_hWnd); }
BOOL CWindowWnd::Invalidate(BOOL bErase) { return ::InvalidateRect(m_hWnd, NULL, bErase); }
BOOL CWindowWnd::MoveWindow(const RECT* prc, BOOL bRepaint) {
    return ::MoveWindow(m_hWnd, prc->left, prc->top, prc->right - prc->left, prc->bottom - prc->top, bRepaint);
}
BOOL CWindowWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }
bool CWindowWnd::IsMaxShow() const { return m_bMaxShow; }

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The end of the line for messages an override does not handle: the superclassed or subclassed
    // procedure, or the system default.
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* pThis = NULL;
    if (uMsg == WM_NCCREATE) {
        LPCREATESTRUCTW lpcs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        // The pointer given to CreateWindowExW arrives here and is stored with the window, where
        // later messages find it. Messages that come before this have no object and get the
        // default treatment.
        pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
        pThis->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LPARAM>(pThis));
    } else {
        pThis = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (uMsg == WM_NCDESTROY && pThis != NULL) {
            // The old procedure must finish its own cleanup first. After that the link is cut and
            // OnFinalMessage comes last; from there on only the saved result is used, as the
            // object may be gone.
            LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
            ::SetWindowLongPtrW(pThis->m_hWnd, GWLP_USERDATA, 0L);
            if (pThis->m_bSubclassed) pThis->Unsubclass();
            pThis->m_hWnd = NULL;
            pThis->OnFinalMessage(hWnd);
            return lRes;
        }
    }
    if (pThis != NULL) return pThis->HandleMessage(uMsg, wParam, lParam);
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// The counterpart of __WndProc for superclassed controls. It keeps the object in a window
// property, which leaves the window's user data to the control's own procedure.
LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* pThis = NULL;
    if (uMsg == WM_NCCREATE) {
        LPCREATESTRUCTW lpcs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
        ::SetPropW(hWnd, L"WndX", static_cast<HANDLE>(pThis));
        pThis->m_hWnd = hWnd;
    } else {
        pThis = static_cast<CWindowWnd*>(::GetPropW(hWnd, L"WndX"));
        if (uMsg == WM_NCDESTROY && pThis != NULL) {
            // The same order as in __WndProc: original procedure, unlinking, then the final call.
            LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
            if (pThis->m_bSubclassed) pThis->Unsubclass();
            ::RemovePropW(hWnd, L"WndX");
            pThis->m_hWnd = NULL;
            pThis->OnFinalMessage(hWnd);
            return lRes;
        }
    }
    if (pThis != NULL) return pThis->HandleMessage(uMsg, wParam, lParam);
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace LumoraCore
