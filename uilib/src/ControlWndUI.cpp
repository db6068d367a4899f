/*
 * Lets a real child window take part in the control tree. Once a manager with a paint window is
 * known, DoInit creates the window under it, and position, visibility and enabling are then
 * mirrored from the control to the window. The window can host its own layout through a second
 * manager, m_pm, which is built from the stored skin as soon as both skin and window exist. Window
 * messages go to that inner manager, while its notifications are passed on to the outer one.
 */
#include "ControlWndUI.h"
#include "AttributeParse.h"
#include "DialogBuilder.h"

namespace LumoraCore {

CControlWndUI::CControlWndUI()
    : m_skin(static_cast<LPCWSTR>(L"")), m_dwWndColor(0), m_bFirstPos(true), m_bHasSkin(false), m_bCreated(false),
      m_bNotifierAdded(false) {}

CControlWndUI::~CControlWndUI() {
    // A window outliving its object would call into freed memory.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// The explicit cast fixes which base address the void pointer carries; a caller must cast it back
// to CControlWndUI.
LPVOID CControlWndUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ControlWnd") == 0) return static_cast<CControlWndUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

LPCWSTR CControlWndUI::GetClass() const { return L"ControlWndUI"; }
LPCWSTR CControlWndUI::GetWindowClassName() const { return L"ControlWndUI"; }

CControlUI* CControlWndUI::FindSubControl(LPCWSTR pstrName) { return m_pm.FindControl(pstrName); }

// Text is copied into m_sSkinText and m_skin points at that copy, so the caller's buffer may go
// away before the window is created. Before OnCreate has finished the skin is only stored;
// afterwards it is built at once.
void CControlWndUI::SetSkinXml(STRINGorID xml) {
    if (xml.IsId()) {
        m_sSkinText.Empty();
        m_skin = xml;
    } else {
        m_sSkinText = xml.m_lpstr ? xml.m_lpstr : L"";
        m_skin = STRINGorID(m_sSkinText.GetData());
    }
    m_bHasSkin = true;
    if (m_bCreated) BuildSkin();
}

void CControlWndUI::BuildSkin() {
    if (m_hWnd == NULL) return;
    // The inner manager needs its window before the builder creates controls against it.
    m_pm.Init(m_hWnd);
    CDialogBuilder builder;
    CControlUI* pRoot = builder.Create(m_skin, L"xml", NULL, &m_pm);
    if (pRoot != NULL) m_pm.AttachDialog(pRoot);
    // BuildSkin can run again for a new skin; the flag keeps this object from being registered
    // twice.
    if (!m_bNotifierAdded) {
        m_pm.AddNotifier(this);
        m_bNotifierAdded = true;
    }
}

void CControlWndUI::SetWndColor(DWORD dwColor) {
    if (m_dwWndColor == dwColor) return;
    m_dwWndColor = dwColor;
    Invalidate();
}

// Manager and parent are stored before Init, because DoInit reads both the manager and its window.
// An existing window is moved under the new paint window, and the next SetPos announces windowinit
// again.
void CControlWndUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    if (m_pManager != NULL && m_pManager != pManager && bInit) m_pManager->ReapObjects(this);
    m_pManager = pManager;
    m_pParent = pParent;
    if (bInit && m_pParent) Init();
    if (m_hWnd != NULL && pManager != NULL && pManager->GetPaintWindow() != NULL)
        ::SetParent(m_hWnd, pManager->GetPaintWindow());
    m_bFirstPos = true;
}

void CControlWndUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"wndcolor") == 0) {
        // The leading # is optional and the digits are hexadecimal: #FF102030 becomes 0xFF102030.
        if (*pstrValue == L'#') pstrValue++;
        SetWndColor(static_cast<DWORD>(wcstoul(pstrValue, NULL, 16)));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

// Does nothing if the window already exists or there is no host window to put it in. The window is
// created without WS_VISIBLE and shown afterwards without taking the activation.
void CControlWndUI::DoInit() {
    if (m_hWnd != NULL || m_pManager == NULL || m_pManager->GetPaintWindow() == NULL) return;
    Create(m_pManager->GetPaintWindow(), L"ControlWndUI", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
           WS_EX_TOOLWINDOW, m_rcItem);
    // A control hidden by its layout keeps its window hidden too.
    if (m_hWnd != NULL && IsVisible()) ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

// Uses the effective visibility, so SetVisible(true) keeps the window hidden while the internal
// flag is false.
void CControlWndUI::ShowToMatch() {
    if (m_hWnd == NULL) return;
    ::ShowWindow(m_hWnd, IsVisible() ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CControlWndUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    ShowToMatch();
}

void CControlWndUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    ShowToMatch();
}

void CControlWndUI::SetEnabled(bool bEnable) {
    bool bWas = IsEnabled();
    CControlUI::SetEnabled(bEnable);
    // The window follows both enable flags together, not just the argument.
    if (m_hWnd != NULL) ::EnableWindow(m_hWnd, IsEnabled() ? TRUE : FALSE);
    if (bWas != IsEnabled()) Invalidate();
}

void CControlWndUI::SetInternEnable(bool bEnable) {
    bool bWas = IsEnabled();
    CControlUI::SetInternEnable(bEnable);
    if (m_hWnd != NULL) ::EnableWindow(m_hWnd, IsEnabled() ? TRUE : FALSE);
    if (bWas != IsEnabled()) Invalidate();
}

// Without a window nothing is stored and windowinit waits. MoveWindow is told not to repaint, as
// the whole window is invalidated right after.
void CControlWndUI::SetPos(RECT rc) {
    if (m_hWnd == NULL) return;
    ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
    ::InvalidateRect(m_hWnd, NULL, FALSE);
    CControlUI::SetPos(rc);
    if (m_bFirstPos) {
        // Cleared before sending, so a handler that calls SetPos does not raise windowinit again.
        m_bFirstPos = false;
        if (m_pManager != NULL) m_pManager->SendNotify(this, L"windowinit");
    }
}

// The child window has its own update region, so it is invalidated besides the host's area.
void CControlWndUI::Invalidate() {
    CControlUI::Invalidate();
    if (m_hWnd != NULL) ::InvalidateRect(m_hWnd, NULL, FALSE);
}

bool CControlWndUI::Notify(TNotifyUI& msg) {
    if (m_pManager == NULL) return false;
    m_pManager->SendNotify(msg, false);
    return true;
}

// m_bCreated is set last, so a SetSkinXml call before that only stores. Returning 0 lets the
// creation go on.
LRESULT CControlWndUI::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_bHasSkin) BuildSkin();
    m_bCreated = true;
    return 0;
}

// Fills the window only if the colour's top byte is 0xFF. RGB reorders the bytes for GDI:
// 0xFF102030 gives red 0x10, green 0x20, blue 0x30.
LRESULT CControlWndUI::OnPaint(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if ((m_dwWndColor >> 24) != 0xFF) return 0;
    PAINTSTRUCT ps = {};
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    if (hdc != NULL) {
        HBRUSH hBrush = ::CreateSolidBrush(RGB((m_dwWndColor >> 16) & 0xFF, (m_dwWndColor >> 8) & 0xFF,
                                               m_dwWndColor & 0xFF));
        ::FillRect(hdc, &ps.rcPaint, hBrush);
        ::DeleteObject(hBrush);
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

// WM_CREATE and WM_CLOSE end here. Others, WM_PAINT included, go to the inner manager if a skin is
// set, and to the window base class if it does not handle them.
LRESULT CControlWndUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    BOOL bHandled = TRUE;
    switch (uMsg) {
    case WM_CREATE: return OnCreate(uMsg, wParam, lParam, bHandled);
    case WM_PAINT: OnPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: ::DestroyWindow(m_hWnd); return 0;
    default: break;
    }
    if (m_bHasSkin) {
        LRESULT lRes = 0;
        if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace LumoraCore
