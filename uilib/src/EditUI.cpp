/*
 * Implements a text field that paints itself and opens a real native edit window only while it is
 * being used. Focus or a mouse press leads to OpenWindow, and hiding or destroying the control
 * closes the window again. The control's members hold the text and settings; setters store the
 * value first and, where the window has a matching message, pass it on if one is open. m_pWindow
 * links the two sides, and most native calls go through NativeHandle, which is null when there is
 * no window.
 */
#include "EditUI.h"
#include "AttributeParse.h"
#include "EditWnd.h"
#include "LayoutSupport.h"
#include "NativeFieldSupport.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

namespace LumoraCore {

CEditUI::CEditUI()
    : m_pWindow(NULL), m_bHasAllowFilter(false), m_bHasInhibitFilter(false), m_bReadOnly(false),
      m_bPasswordMode(false), m_cPasswordChar(L'*'), m_bMultiLine(false), m_uMaxChar(255), m_uButtonState(0),
      m_eAutoCompleteMode(AutoCompleteNone), m_dwEditbkColor(0xFFFFFFFF) {
    SetTextPadding(RECT{5, 0, 5, 0});
    SetBkColor(0xFFFFFFFF);
}

CEditUI::~CEditUI() {
    // SendMessage returns only after WM_CLOSE has been handled, so the window can still reach this
    // object while it shuts down.
    if (m_pWindow != NULL && m_pWindow->GetHWND() != NULL) ::SendMessageW(m_pWindow->GetHWND(), WM_CLOSE, 0, 0);
}

LPCWSTR CEditUI::GetClass() const { return L"EditUI"; }

LPVOID CEditUI::GetInterface(LPCWSTR pstrName) {
    // The pointer is returned untyped, so the cast fixes which type the caller must cast it back
    // to.
    if (wcscmp(pstrName, L"Edit") == 0) return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

// A disabled field reports no flags, so it is neither a tab stop nor a control that sets the
// cursor.
UINT CEditUI::GetControlFlags() const { return IsEnabled() ? static_cast<UINT>(FLAG_TABSTOP | FLAG_SETCURSOR) : 0u; }

// Tests both steps, because m_pWindow can be set while its handle is still null, for example while
// OpenWindow is at work.
HWND CEditUI::NativeHandle() const { return m_pWindow ? m_pWindow->GetHWND() : NULL; }
HWND CEditUI::GetNativeWindow() const { return NativeHandle(); }

// Centres a single-line field vertically at the height of its font. With 30 pixels inside the
// padding and a font 16 high, the top moves down by 7 and the height becomes 16. A multi-line
// field, or a font at least as tall as the space, uses the whole padded area.
RECT CEditUI::GetNativeRect() const {
    RECT rc = LayoutSupport::InnerRect(m_rcItem, m_rcTextPadding);
    if (!m_bMultiLine && m_pManager != NULL) {
        int h = m_pManager->GetFontInfo(m_iFont)->tm.tmHeight;
        int H = rc.bottom - rc.top;
        if (h < H) {
            rc.top += (H - h) / 2;
            rc.bottom = rc.top + h;
        }
    }
    return rc;
}

// Returns true at once if a window object already exists, so repeated calls are harmless. It needs
// a manager that has a paint window.
bool CEditUI::OpenWindow() {
    if (m_pWindow != NULL) return true;
    if (m_pManager == NULL || m_pManager->GetPaintWindow() == NULL) return false;
    m_pWindow = new CEditWnd;
    if (!m_pWindow->Open(this)) {
        // The member is cleared first so that the control counts as closed again. The object is
        // deleted only if it has no window handle, since a window that still exists may go on
        // using it.
        CEditWnd* p = m_pWindow;
        m_pWindow = NULL;
        if (p->GetHWND() == NULL) delete p;
        return false;
    }
    Invalidate();
    return true;
}

void CEditUI::SetText(LPCWSTR pstrText) {
    // The stored text is what PaintText and GetSel read, so it is updated whether or not a window
    // is open.
    m_sText = pstrText;
    if (NativeHandle() != NULL) ::SetWindowTextW(NativeHandle(), m_sText);
    Invalidate();
}

void CEditUI::SetMaxChar(UINT uMax) {
    m_uMaxChar = uMax;
    if (NativeHandle()) ::SendMessageW(NativeHandle(), EM_LIMITTEXT, m_uMaxChar, 0);
}
UINT CEditUI::GetMaxChar() const { return m_uMaxChar; }

void CEditUI::SetReadOnly(bool bReadOnly) {
    if (m_bReadOnly == bReadOnly) return;
    m_bReadOnly = bReadOnly;
    if (NativeHandle()) ::SendMessageW(NativeHandle(), EM_SETREADONLY, m_bReadOnly ? TRUE : FALSE, 0);
    Invalidate();
}
bool CEditUI::IsReadOnly() const { return m_bReadOnly; }

void CEditUI::SetPasswordMode(bool bPasswordMode) {
    if (m_bPasswordMode == bPasswordMode) return;
    m_bPasswordMode = bPasswordMode;
    // A field opened on the hint text must mask what is typed into it next.
    if (NativeHandle()) {
        ::SendMessageW(NativeHandle(), EM_SETPASSWORDCHAR, m_bPasswordMode ? m_cPasswordChar : 0, 0);
        ::InvalidateRect(NativeHandle(), NULL, TRUE);
    }
    Invalidate();
}
bool CEditUI::IsPasswordMode() const { return m_bPasswordMode; }

void CEditUI::SetPasswordChar(WCHAR cPasswordChar) {
    if (m_cPasswordChar == cPasswordChar) return;
    m_cPasswordChar = cPasswordChar;
    // The new character is sent only in password mode, because this message would otherwise switch
    // masking on in a plain field. Outside that mode the value waits for SetPasswordMode.
    if (NativeHandle() && m_bPasswordMode) ::SendMessageW(NativeHandle(), EM_SETPASSWORDCHAR, m_cPasswordChar, 0);
    Invalidate();
}
WCHAR CEditUI::GetPasswordChar() const { return m_cPasswordChar; }

// NULL or an empty string removes the filter. The flag records whether one is set, and the list is
// always a valid string. The inhibit filter below works in the same way.
void CEditUI::SetAllowInputFilter(LPCWSTR pstrChars) {
    m_bHasAllowFilter = pstrChars != NULL && *pstrChars != L'\0';
    m_sAllowFilter = m_bHasAllowFilter ? pstrChars : L"";
}
LPCWSTR CEditUI::GetAllowInputFilter() const { return m_sAllowFilter; }
bool CEditUI::IsHasAllowInputFilter() const { return m_bHasAllowFilter; }

void CEditUI::SetInhibitInputFilter(LPCWSTR pstrChars) {
    m_bHasInhibitFilter = pstrChars != NULL && *pstrChars != L'\0';
    m_sInhibitFilter = m_bHasInhibitFilter ? pstrChars : L"";
}
LPCWSTR CEditUI::GetInhibitInputFilter() const { return m_sInhibitFilter; }
bool CEditUI::IsHasInhibitInputFilter() const { return m_bHasInhibitFilter; }

void CEditUI::SetNativeEditBkColor(DWORD dwBkColor) { m_dwEditbkColor = dwBkColor; }
DWORD CEditUI::GetNativeEditBkColor() const { return m_dwEditbkColor; }

void CEditUI::SetAutoCompleteMode(AutoCompleteMode mode) {
    m_eAutoCompleteMode = mode;
    if (mode != AutoCompleteNone) Invalidate();
}
AutoCompleteMode CEditUI::GetAutoCompleteMode() const { return m_eAutoCompleteMode; }
void CEditUI::SetAutoCompleteSource(const std::vector<CStdString>& source) {
    m_vecAutoCompleteSource = source;
    Invalidate();
}
const std::vector<CStdString>& CEditUI::GetAutoCompleteSource() const { return m_vecAutoCompleteSource; }

// Does nothing while no window is open; the selection is not remembered for later.
void CEditUI::SetSel(long nStartChar, long nEndChar) {
    if (NativeHandle()) ::SendMessageW(NativeHandle(), EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}
// For an edit control, 0 and -1 together select the whole text, while two equal positions, as in
// SetPosition, just place the caret.
void CEditUI::SetSelAll() { SetSel(0, -1); }
void CEditUI::SetPosition(int nPos) { SetSel(nPos, nPos); }
// The zero argument means the replacement cannot be undone by the user.
void CEditUI::SetReplaceSel(LPCWSTR lpszReplace) {
    if (NativeHandle()) ::SendMessageW(NativeHandle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(lpszReplace));
}

// Takes the positions from the window but the characters from m_sText, so both must hold the same
// text for a correct result. Positions past the end are clamped: with 5 characters and a selection
// of 3 to 9, two characters from index 3 are returned.
CStdString CEditUI::GetSel() const {
    if (NativeHandle() == NULL) return CStdString();
    DWORD dwStart = 0, dwEnd = 0;
    ::SendMessageW(NativeHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    int n = m_sText.GetLength();
    int a = static_cast<int>(dwStart), b = static_cast<int>(dwEnd);
    if (a > n) a = n;
    if (b > n) b = n;
    if (b <= a) return CStdString();
    return m_sText.Mid(a, b - a);
}

int CEditUI::GetLineCount() const {
    return NativeHandle() ? static_cast<int>(::SendMessageW(NativeHandle(), EM_GETLINECOUNT, 0, 0)) : 0;
}
// The buffer must have room for nMaxLength characters. EM_GETLINE adds no terminator, so the
// caller has to rely on the returned count. The size field is 16 bits wide, hence the cap at
// 65535.
int CEditUI::GetLine(int nIndex, LPWSTR lpszBuffer, int nMaxLength) const {
    if (NativeHandle() == NULL || lpszBuffer == NULL || nMaxLength <= 0) return 0;
    // EM_GETLINE reads the buffer size from its first character.
    *reinterpret_cast<WORD*>(lpszBuffer) = static_cast<WORD>(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
    return static_cast<int>(
        ::SendMessageW(NativeHandle(), EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
int CEditUI::LineIndex(int nLine) const {
    return NativeHandle() ? static_cast<int>(::SendMessageW(NativeHandle(), EM_LINEINDEX, static_cast<WPARAM>(nLine), 0))
                          : 0;
}
int CEditUI::LineLength(int nLine) const {
    return NativeHandle() ? static_cast<int>(::SendMessageW(NativeHandle(), EM_LINELENGTH, static_cast<WPARAM>(nLine), 0))
                          : 0;
}
// Changes only the flag, which GetNativeRect and PaintText read the next time they run.
void CEditUI::SetLineStyle(bool bMultiLine) { m_bMultiLine = bMultiLine; }
bool CEditUI::GetIsMultiLine() const { return m_bMultiLine; }

// Generates a getter and a setter for each state image. The setters repaint the control, and the
// macro is removed again after its last use.
#define EDIT_IMAGE_ACCESSORS(Name, field)                   \
    LPCWSTR CEditUI::Get##Name() const { return field; }     \
    void CEditUI::Set##Name(LPCWSTR pStrImage) {             \
        field = pStrImage;                                   \
        Invalidate();                                        \
    }
EDIT_IMAGE_ACCESSORS(NormalImage, m_sNormalImage)
EDIT_IMAGE_ACCESSORS(HotImage, m_sHotImage)
EDIT_IMAGE_ACCESSORS(FocusedImage, m_sFocusedImage)
EDIT_IMAGE_ACCESSORS(DisabledImage, m_sDisabledImage)
#undef EDIT_IMAGE_ACCESSORS

void CEditUI::SetPos(RECT rc) {
    // The base call has to come first, because GetNativeRect works from m_rcItem.
    CLabelUI::SetPos(rc);
    if (NativeHandle() != NULL) NativeField::Place(NativeHandle(), GetNativeRect());
}

void CEditUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable) return;
    m_bEnabled = bEnable;
    // Drops any stored pointer state, so the field does not come back looking hovered or pressed
    // when it is enabled again.
    if (!bEnable) m_uButtonState = 0;
    Invalidate();
}

void CEditUI::SetVisible(bool bVisible) {
    CLabelUI::SetVisible(bVisible);
    // Asks IsVisible and not the argument, since the resulting state is what decides. The window
    // is closed before the focus is given up.
    if (!IsVisible() && NativeHandle() != NULL) {
        ::SendMessageW(NativeHandle(), WM_CLOSE, 0, 0);
        if (m_pManager) m_pManager->SetFocus(NULL);
    }
}

void CEditUI::SetInternVisible(bool bVisible) {
    CLabelUI::SetInternVisible(bVisible);
    // Only the focus is released here; unlike SetVisible, this sends no close message itself.
    if (!IsVisible() && NativeHandle() != NULL && m_pManager) m_pManager->SetFocus(NULL);
}

SIZE CEditUI::EstimateSize(SIZE) { return NativeField::EstimateSize(m_cxyFixed, m_pManager, m_iFont); }

// With the mouse disabled, mouse events go to the parent. Otherwise the shared pointer handler
// sees the event first, then the switch; cases that break go on to CLabelUI, while those that
// return end here.
void CEditUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    if (NativeField::HandlePointer(this, m_uButtonState, event)) return;
    switch (event.Type) {
    case EVT_WINDOWSIZE:
        // With an open field, a window resize asks the manager to give this control the focus
        // again.
        if (m_pWindow != NULL && m_pManager) m_pManager->SetFocusNeeded(this);
        break;
    case EVT_SCROLLWHEEL:
        // While the window is open the wheel event stops here and does not reach the base class.
        if (m_pWindow != NULL) return;
        break;
    case EVT_SETFOCUS:
        if (IsEnabled()) {
            if (m_pWindow != NULL) return;
            // The End key sent after opening puts the caret behind the existing text.
            if (OpenWindow()) {
                ::SendMessageW(NativeHandle(), WM_KEYDOWN, VK_END, 0);
            }
            Invalidate();
        }
        break;
    case EVT_KILLFOCUS:
        if (IsEnabled()) {
            if (NativeHandle() != NULL) ::SendMessageW(NativeHandle(), WM_KILLFOCUS, 0, 0);
            Invalidate();
        }
        break;
    case EVT_KEYDOWN:
        // The native window hands Tab up; the paint manager itself does not navigate.
        if (event.chKey == VK_TAB && m_pManager) {
            // The high bit of GetKeyState means Shift is held, so plain Tab passes true and
            // Shift+Tab passes false.
            m_pManager->SetNextTabControl((::GetKeyState(VK_SHIFT) & 0x8000) == 0);
            return;
        }
        break;
    case EVT_BUTTONDOWN:
    case EVT_RBUTTONDOWN:
    case EVT_DBLCLICK:
        if (!IsEnabled()) return;
        if (m_pManager) m_pManager->ReleaseCapture();
        // The control can still have the focus after its window has closed. In that case a press
        // has to reopen it, as the other route is a new EVT_SETFOCUS.
        if (IsFocused() && m_pWindow == NULL) OpenWindow();
        if (NativeHandle() != NULL) {
            // Selects the whole text, so a press followed by typing replaces it.
            int n = m_sText.GetLength();
            ::SendMessageW(NativeHandle(), EM_SETSEL, 0, n > 0 ? n : 1);
        }
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
    using namespace AttributeParse;
    if (wcscmp(pstrName, L"readonly") == 0) SetReadOnly(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"password") == 0) SetPasswordMode(IsTrue(pstrValue));
    else if (wcscmp(pstrName, L"maxchar") == 0) SetMaxChar(static_cast<UINT>(ReadInt(pstrValue)));
    else if (wcscmp(pstrName, L"normalimage") == 0) SetNormalImage(pstrValue);
    else if (wcscmp(pstrName, L"hotimage") == 0) SetHotImage(pstrValue);
    else if (wcscmp(pstrName, L"focusedimage") == 0) SetFocusedImage(pstrValue);
    else if (wcscmp(pstrName, L"disabledimage") == 0) SetDisabledImage(pstrValue);
    else if (wcscmp(pstrName, L"allowinputfilter") == 0) SetAllowInputFilter(pstrValue);
    else if (wcscmp(pstrName, L"inhibitinputfilter") == 0) SetInhibitInputFilter(pstrValue);
    else if (wcscmp(pstrName, L"nativebkcolor") == 0) SetNativeEditBkColor(ReadColor(pstrValue));
    else if (wcscmp(pstrName, L"autocompletemode") == 0) {
        // A value that matches none of these four names leaves the current mode as it was.
        if (wcscmp(pstrValue, L"None") == 0) SetAutoCompleteMode(AutoCompleteNone);
        else if (wcscmp(pstrValue, L"Append") == 0) SetAutoCompleteMode(AutoCompleteAppend);
        else if (wcscmp(pstrValue, L"Suggest") == 0) SetAutoCompleteMode(AutoCompleteSuggest);
        else if (wcscmp(pstrValue, L"SuggestAppend") == 0) SetAutoCompleteMode(AutoCompleteSuggestAppend);
    } else if (wcscmp(pstrName, L"multiline") == 0) {
        SetLineStyle(IsTrue(pstrValue));
    } else {
        // Names not handled above belong to the label, so its text and font attributes work here
        // too.
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

void CEditUI::PaintStatusImage(HDC hDC) {
    NativeField::StateImages images = {&m_sNormalImage, &m_sHotImage, &m_sFocusedImage, &m_sDisabledImage};
    NativeField::PaintStatusImage(hDC, this, m_uButtonState, images, m_bReadOnly);
}

void CEditUI::PaintText(HDC hDC) {
    // Runs before the early return and before the colours are read further down.
    ResolveDefaultColors();
    if (m_sText.IsEmpty() || m_pManager == NULL) return;
    CStdString sText = m_sText;
    if (m_bPasswordMode) {
        // The mask is built in a copy, so m_sText keeps the real text. A letter, a surrogate pair
        // and another letter are four code units but give three mask characters; an unpaired
        // surrogate still gets one of its own.
        sText.Empty();
        for (int i = 0; i < m_sText.GetLength(); i++) {
            WCHAR ch = m_sText.GetAt(i);
            // A surrogate pair is one character.
            if (ch >= 0xDC00 && ch <= 0xDFFF && i > 0) {
                WCHAR prev = m_sText.GetAt(i - 1);
                if (prev >= 0xD800 && prev <= 0xDBFF) continue;
            }
            sText += m_cPasswordChar;
        }
    }
    RECT rc = LayoutSupport::InnerRect(m_rcItem, m_rcTextPadding);
    UINT uStyle;
    DWORD color;
    if (!IsEnabled()) {
        color = m_dwDisabledTextColor;
        uStyle = m_uTextStyle | (m_bMultiLine ? DT_WORDBREAK : DT_SINGLELINE);
    } else {
        color = m_dwTextColor;
        // DT_EDITCONTROL makes multi-line text lay out as an edit control would, including leaving
        // out a last line that is only partly visible, so the painted text resembles the open
        // window.
        uStyle = m_uTextStyle | (m_bMultiLine ? (DT_WORDBREAK | DT_EDITCONTROL) : DT_SINGLELINE);
    }
    CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, sText, color, m_iFont, uStyle);
}

}  // namespace LumoraCore
