/*
 * Shows a key combination as text and puts a native hot-key window over itself for input while it
 * has the focus. DoInit creates that CHotKeyWnd once the manager has a window; until then
 * SetHotKey and GetHotKey do nothing. DoEvent shows the window and gives it the system focus, and
 * when the window loses that focus it writes the new name into m_sText, which PaintText draws.
 * KeyName is the common way from key codes to text, for SetHotKey as well as for the native
 * window.
 */
#include "HotKeyUI.h"
#include "AttributeParse.h"
#include "HotKeyWnd.h"
#include "LayoutSupport.h"
#include "LumoraLanguage.h"
#include "NativeFieldSupport.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

CHotKeyUI::CHotKeyUI() : m_pWindow(NULL), m_uButtonState(0) {}

// The native window object belongs to this control and goes with it.
CHotKeyUI::~CHotKeyUI() { delete m_pWindow; }

LPCWSTR CHotKeyUI::GetClass() const { return L"HotKeyUI"; }

LPVOID CHotKeyUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"HotKey") == 0) return static_cast<CHotKeyUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

UINT CHotKeyUI::GetControlFlags() const { return IsEnabled() ? static_cast<UINT>(FLAG_TABSTOP | FLAG_SETCURSOR) : 0u; }

// NULL before DoInit and also when creating the window failed, since m_pWindow then exists without
// a handle. Callers have to test the result.
HWND CHotKeyUI::GetNativeWindow() const { return m_pWindow ? m_pWindow->GetHWND() : NULL; }

RECT CHotKeyUI::NativeRect() const {
    RECT rc = LayoutSupport::InnerRect(m_rcItem, m_rcTextPadding);
    int h = rc.bottom - rc.top;
    // From 26 pixels up the field becomes a centred strip 25 high; lower ones are used whole. A
    // height of 40 moves the top down by (40 - 25) / 2 = 7 and leaves 8 below.
    if (h >= 26) {
        rc.top += (h - 25) / 2;
        rc.bottom = rc.top + 25;
    }
    return rc;
}

void CHotKeyUI::DoInit() {
    // Does nothing on a second call, and waits for a manager with a paint window, because
    // CHotKeyWnd::Init uses that window as the parent.
    if (m_pWindow != NULL || m_pManager == NULL || m_pManager->GetPaintWindow() == NULL) return;
    m_pWindow = new CHotKeyWnd;
    m_pWindow->Init(this);
}

// Joins modifier names and key name with " + ", calling itself with the modifier's own key code
// for each name. On an English layout Control and Alt with K give "Ctrl + Alt + K". Modifiers
// without a key leave the trailing "+ ", which CHotKeyWnd looks for.
CStdString CHotKeyUI::KeyName(WORD wVirtualKeyCode, WORD wModifiers) {
    CStdString sName;
    if (wVirtualKeyCode == 0 && wModifiers == 0) return sName;
    if (wModifiers & HOTKEYF_CONTROL) sName += KeyName(VK_CONTROL, 0) + L" + ";
    if (wModifiers & HOTKEYF_SHIFT) sName += KeyName(VK_SHIFT, 0) + L" + ";
    if (wModifiers & HOTKEYF_ALT) sName += KeyName(VK_MENU, 0) + L" + ";
    if (wVirtualKeyCode != 0) {
        // GetKeyNameText expects the layout of a key message's lParam: scan code from bit 16,
        // extended-key flag in bit 24. The flag tells apart keys that share a scan code, such as
        // the arrows and the number pad.
        LONG lScan = static_cast<LONG>(::MapVirtualKeyW(wVirtualKeyCode, MAPVK_VK_TO_VSC)) << 16;
        if (wModifiers & HOTKEYF_EXT) lScan |= 1L << 24;
        WCHAR szKey[64] = {};
        if (::GetKeyNameTextW(lScan, szKey, 64) > 0) sName += szKey;
    }
    return sName;
}

void CHotKeyUI::SetHotKey(WORD wVirtualKeyCode, WORD wModifiers) {
    if (m_pWindow == NULL || m_pWindow->GetHWND() == NULL) return;
    if (wVirtualKeyCode != 0)
        ::SendMessageW(m_pWindow->GetHWND(), HKM_SETHOTKEY, MAKEWORD(wVirtualKeyCode, wModifiers), 0);
    CStdString sName = KeyName(wVirtualKeyCode, wModifiers);
    if (sName.IsEmpty() || wVirtualKeyCode == 0) sName = CLumoraLanguage::TranslateKey(L"STRING_NONE");
    m_sText = sName;
    Invalidate();
}

// Without a native window both arguments stay as they were, so the caller has to set them
// beforehand.
void CHotKeyUI::GetHotKey(WORD& wVirtualKeyCode, WORD& wModifiers) const {
    if (m_pWindow == NULL || m_pWindow->GetHWND() == NULL) return;
    WORD w = static_cast<WORD>(::SendMessageW(m_pWindow->GetHWND(), HKM_GETHOTKEY, 0, 0));
    wVirtualKeyCode = LOBYTE(w);
    wModifiers = HIBYTE(w);
}

void CHotKeyUI::SetPos(RECT rc) {
    CLabelUI::SetPos(rc);
    if (GetNativeWindow() != NULL) NativeField::Place(GetNativeWindow(), NativeRect());
}

void CHotKeyUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    // Hover or pressed state must not survive into the disabled look or come back when the control
    // is enabled again.
    if (!bEnable) m_uButtonState = 0;
    if (GetNativeWindow()) ::EnableWindow(GetNativeWindow(), bEnable ? TRUE : FALSE);
    Invalidate();
}

void CHotKeyUI::SetVisible(bool bVisible) {
    CLabelUI::SetVisible(bVisible);
    // The native window is a real child window and would stay on screen when only the drawn
    // control is hidden.
    if (!IsVisible() && GetNativeWindow() != NULL) {
        ::ShowWindow(GetNativeWindow(), SW_HIDE);
        if (m_pManager) m_pManager->SetFocus(NULL);
    }
}

void CHotKeyUI::SetInternVisible(bool bVisible) {
    CLabelUI::SetInternVisible(bVisible);
    if (!IsVisible() && GetNativeWindow() != NULL && m_pManager) m_pManager->SetFocus(NULL);
}

// Changes only the displayed text; the combination held by the native window stays the same.
void CHotKeyUI::SetText(LPCWSTR pstrText) {
    m_sText = pstrText;
    Invalidate();
}

SIZE CHotKeyUI::EstimateSize(SIZE) { return NativeField::EstimateSize(m_cxyFixed, m_pManager, m_iFont); }

void CHotKeyUI::DoEvent(TEventUI& event) {
    // With the mouse switched off, mouse events go to the parent as if this control were not
    // there.
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    if (NativeField::HandlePointer(this, m_uButtonState, event)) return;
    HWND hWnd = GetNativeWindow();
    switch (event.Type) {
    case EVT_WINDOWSIZE:
        if (hWnd && m_pManager) m_pManager->SetFocusNeeded(this);
        break;
    case EVT_SCROLLWHEEL:
        // The wheel event ends here once a native window exists and does not reach the base class.
        if (hWnd) return;
        break;
    case EVT_SETFOCUS:
        if (IsEnabled()) {
            // Only the system focus goes to the native window here. The break lets
            // CLabelUI::DoEvent set m_bFocused afterwards.
            if (hWnd) {
                ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
                ::SetFocus(hWnd);
            }
            Invalidate();
        }
        break;
    case EVT_KILLFOCUS:
        if (IsEnabled()) Invalidate();
        break;
    case EVT_BUTTONDOWN:
    case EVT_RBUTTONDOWN:
    case EVT_DBLCLICK:
        if (IsEnabled()) {
            if (m_pManager) m_pManager->ReleaseCapture();
            // A control that already has the focus gets no new EVT_SETFOCUS, so a click has to
            // bring the native window back itself. Without the focus, showing it is left to the
            // EVT_SETFOCUS case.
            if (IsFocused() && hWnd) {
                ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
                ::SetFocus(hWnd);
            }
        }
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

// Each use defines a getter and a setter for one image; the setter also repaints.
#define HOTKEY_IMAGE_ACCESSORS(Name, field)                   \
    LPCWSTR CHotKeyUI::Get##Name() const { return field; }     \
    void CHotKeyUI::Set##Name(LPCWSTR pStrImage) {             \
        field = pStrImage;                                     \
        Invalidate();                                          \
    }
HOTKEY_IMAGE_ACCESSORS(NormalImage, m_sNormalImage)
HOTKEY_IMAGE_ACCESSORS(HotImage, m_sHotImage)
HOTKEY_IMAGE_ACCESSORS(FocusedImage, m_sFocusedImage)
HOTKEY_IMAGE_ACCESSORS(DisabledImage, m_sDisabledImage)
#undef HOTKEY_IMAGE_ACCESSORS

void CHotKeyUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    if (wcscmp(pstrName, L"normalimage") == 0) SetNormalImage(pstrValue);
    else if (wcscmp(pstrName, L"hotimage") == 0) SetHotImage(pstrValue);
    else if (wcscmp(pstrName, L"focusedimage") == 0) SetFocusedImage(pstrValue);
    else if (wcscmp(pstrName, L"disabledimage") == 0) SetDisabledImage(pstrValue);
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CHotKeyUI::PaintStatusImage(HDC hDC) {
    NativeField::StateImages images = {&m_sNormalImage, &m_sHotImage, &m_sFocusedImage, &m_sDisabledImage};
    NativeField::PaintStatusImage(hDC, this, m_uButtonState, images, false);
}

void CHotKeyUI::PaintText(HDC hDC) {
    ResolveDefaultColors();
    if (m_sText.IsEmpty() || m_pManager == NULL) return;
    RECT rc = LayoutSupport::InnerRect(m_rcItem, m_rcTextPadding);
    DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    // The name is drawn as plain text whatever the showhtml setting inherited from the label says.
    CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle | DT_SINGLELINE);
}

}  // namespace LumoraCore
