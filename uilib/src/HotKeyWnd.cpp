/*
 * Wraps the system hot-key control for a CHotKeyUI and reports its input to the owner's manager.
 * Init creates it as a hidden child over the owner's NativeRect; the owner shows it on focus. When
 * the focus leaves, HandleMessage copies the name of the combination to the owner, sends the
 * notifications and hides the window again.
 */
#include "HotKeyWnd.h"
#include "CommonControls.h"
#include "HotKeyUI.h"
#include "LumoraLanguage.h"
#include "PaintManagerUI.h"

namespace LumoraCore {

CHotKeyWnd::CHotKeyWnd() : m_pOwner(NULL), m_bInit(false), m_bLeaving(false), m_hBkBrush(NULL) {}

CHotKeyWnd::~CHotKeyWnd() {
    if (m_hBkBrush) ::DeleteObject(m_hBkBrush);
}

LPCWSTR CHotKeyWnd::GetWindowClassName() const { return L"HotKeyWnd"; }
LPCWSTR CHotKeyWnd::GetSuperClassName() const { return HOTKEY_CLASSW; }

void CHotKeyWnd::Init(CHotKeyUI* pOwner) {
    // Set before Create, because messages already reach HandleMessage while the window is being
    // created.
    m_pOwner = pOwner;
    EnsureCommonControls(ICC_HOTKEY_CLASS);
    CPaintManagerUI* pManager = pOwner->GetManager();
    // WS_VISIBLE is left out on purpose of the focus logic: the window stays hidden until
    // CHotKeyUI::DoEvent shows it.
    Create(pManager->GetPaintWindow(), NULL, WS_CHILD, 0, pOwner->NativeRect());
    if (m_hWnd == NULL) return;
    HFONT hFont = pManager->GetFont(pOwner->GetFont());
    if (hFont == NULL) hFont = pManager->GetDefaultFontInfo()->hFont;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
    ::EnableWindow(m_hWnd, pOwner->IsEnabled() ? TRUE : FALSE);
    // A key pressed without modifiers gets Control and Alt added, so a plain K becomes Ctrl + Alt
    // + K.
    SendMessage(HKM_SETRULES, HKCOMB_NONE, MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
    // Set last, so that change messages from the setup above are not passed on as user input.
    m_bInit = true;
}

CStdString CHotKeyWnd::CurrentName() {
    if (m_hWnd == NULL) return CStdString();
    WORD w = static_cast<WORD>(SendMessage(HKM_GETHOTKEY));
    return CHotKeyUI::KeyName(LOBYTE(w), HIBYTE(w));
}

LRESULT CHotKeyWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    // The owner's text is updated before "textchanged" and "killfocus" go out, so their receivers
    // find the new name. A window that is already hidden reports nothing.
    case WM_KILLFOCUS: {
        // Hiding the window below moves the focus once more; that is no second leave.
        if (m_bLeaving || !::IsWindowVisible(m_hWnd)) return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        m_bLeaving = true;
        if (m_pOwner != NULL) {
            CStdString sName = CurrentName();
            // "Ctrl + " has length 7, with '+' at index 5 and the blank at 6. Both are tested,
            // since a key name that itself ends in '+' has no blank after it.
            int n = sName.GetLength();
            // Modifiers without a key leave a trailing "+ ".
            if (n == 0 || (n >= 2 && sName.GetData()[n - 2] == L'+' && sName.GetData()[n - 1] == L' '))
                sName = CLumoraLanguage::TranslateKey(L"STRING_NONE");
            m_pOwner->m_sText = sName;
            m_pOwner->Invalidate();
            CPaintManagerUI* pManager = m_pOwner->GetManager();
            if (pManager) {
                pManager->SendNotify(m_pOwner, L"textchanged");
                pManager->SendNotify(m_pOwner, L"killfocus");
            }
        }
        LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        // The notifications above run foreign code that may have destroyed the window, hence the
        // test.
        if (::IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
        m_bLeaving = false;
        return lRes;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            if (m_pOwner && m_pOwner->GetManager()) m_pOwner->GetManager()->SendNotify(m_pOwner, L"return");
            // Enter serves as confirmation and is kept from the control, so it cannot become part
            // of a combination.
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam > 0xFEE0) {
            // Full-width forms as an input method sends them.
            WCHAR ch = static_cast<WCHAR>(wParam - 0xFEE0);
            // Letter and digit key codes equal the upper-case characters. 0xFF41 becomes 0x61,
            // 'a', and then 'A', stored with Control and Alt just as the rule set in Init would
            // do.
            if (ch >= L'a' && ch <= L'z') ch = static_cast<WCHAR>(ch - L'a' + L'A');
            if ((ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9')) {
                SendMessage(HKM_SETHOTKEY, MAKEWORD(ch, HOTKEYF_CONTROL | HOTKEYF_ALT));
                return 0;
            }
        }
        break;
    // The control sends its notifications to the parent window; this is the form in which they are
    // reflected back, with the code in the high word.
    case OCM__BASE + WM_COMMAND: {
        UINT code = HIWORD(wParam);
        if (code == EN_CHANGE) {
            if (m_bInit && m_pOwner && m_pOwner->GetManager())
                m_pOwner->GetManager()->SendNotify(m_pOwner, L"textchanged");
        } else if (code == EN_UPDATE) {
            ::InvalidateRect(m_hWnd, NULL, FALSE);
        }
        return 0;
    }
    default:
        break;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace LumoraCore
