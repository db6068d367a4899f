/*
 * Keeps a text field's value, input limits and state pictures in a painted control, and leaves the
 * typing to a system edit window that is laid over it during editing. CEditWnd stands for that
 * window and, as a friend, reaches the control's protected state directly. Position, visibility,
 * enabling and text are overridden because each of them concerns both the painted field and the
 * window on top of it.
 */
#pragma once
#include "LabelUI.h"
#include <vector>

namespace LumoraCore {

// Only a pointer to it is held, so users of this header need nothing of the native window's class.
class CEditWnd;

// Append and suggest are separate bits, and the last value is both together: 1 | 2 = 3. Test for
// one feature by masking its bit, since comparing with it misses the combined mode.
enum AutoCompleteMode {
    AutoCompleteNone = 0,
    AutoCompleteAppend = 1,
    AutoCompleteSuggest = 2,
    AutoCompleteSuggestAppend = 3
};

// A text field: painted like a label while closed, with the system edit laid
// over its text area while it has the focus.
class LUMORA_API CEditUI : public CLabelUI {
    friend class CEditWnd;

public:
    CEditUI();
    ~CEditUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetText(LPCWSTR pstrText) override;
    // A native window does not follow a painted control by itself, so a layout change during
    // editing has to reach both.
    void SetPos(RECT rc) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    void SetMaxChar(UINT uMax);
    UINT GetMaxChar() const;
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const;
    void SetPasswordMode(bool bPasswordMode);
    bool IsPasswordMode() const;
    void SetPasswordChar(WCHAR cPasswordChar);
    WCHAR GetPasswordChar() const;
    void SetAllowInputFilter(LPCWSTR pstrChars);
    LPCWSTR GetAllowInputFilter() const;
    bool IsHasAllowInputFilter() const;
    void SetInhibitInputFilter(LPCWSTR pstrChars);
    LPCWSTR GetInhibitInputFilter() const;
    bool IsHasInhibitInputFilter() const;
    void SetNativeEditBkColor(DWORD dwBkColor);
    DWORD GetNativeEditBkColor() const;
    void SetAutoCompleteMode(AutoCompleteMode mode);
    AutoCompleteMode GetAutoCompleteMode() const;
    void SetAutoCompleteSource(const std::vector<CStdString>& source);
    const std::vector<CStdString>& GetAutoCompleteSource() const;

    void SetSel(long nStartChar, long nEndChar);
    void SetSelAll();
    void SetPosition(int nPos);
    void SetReplaceSel(LPCWSTR lpszReplace);
    // Returned by value, so the caller's text does not depend on the native window staying open.
    CStdString GetSel() const;
    int GetLineCount() const;
    int GetLine(int nIndex, LPWSTR lpszBuffer, int nMaxLength) const;
    int LineIndex(int nLine) const;
    int LineLength(int nLine) const;
    void SetLineStyle(bool bMultiLine);
    bool GetIsMultiLine() const;

    // Hands out a plain pointer, not a copy; take a copy of the text before changing the image or
    // destroying the control.
    LPCWSTR GetNormalImage() const;
    void SetNormalImage(LPCWSTR pStrImage);
    LPCWSTR GetHotImage() const;
    void SetHotImage(LPCWSTR pStrImage);
    LPCWSTR GetFocusedImage() const;
    void SetFocusedImage(LPCWSTR pStrImage);
    LPCWSTR GetDisabledImage() const;
    void SetDisabledImage(LPCWSTR pStrImage);

    HWND GetNativeWindow() const;
    UINT GetButtonState() const { return m_uButtonState; }
    // Where the native window goes: the text area, one line high when single-line.
    RECT GetNativeRect() const;

protected:
    bool OpenWindow();
    HWND NativeHandle() const;

    CEditWnd* m_pWindow;
    bool m_bHasAllowFilter;
    bool m_bHasInhibitFilter;
    bool m_bReadOnly;
    bool m_bPasswordMode;
    WCHAR m_cPasswordChar;
    bool m_bMultiLine;
    UINT m_uMaxChar;
    UINT m_uButtonState;
    AutoCompleteMode m_eAutoCompleteMode;
    // Holds strings of its own, so the list given to SetAutoCompleteSource need not outlive the
    // call.
    std::vector<CStdString> m_vecAutoCompleteSource;
    CStdString m_sNormalImage;
    CStdString m_sHotImage;
    CStdString m_sFocusedImage;
    CStdString m_sDisabledImage;
    CStdString m_sAllowFilter;
    CStdString m_sInhibitFilter;
    DWORD m_dwEditbkColor;
};

}  // namespace LumoraCore
