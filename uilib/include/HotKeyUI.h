#pragma once
#include "LabelUI.h"

namespace LumoraCore {

class CHotKeyWnd;

// A key-combination field: painted like a label, with the system hot-key
// control laid over it while it has the focus.
class LUMORA_API CHotKeyUI : public CLabelUI {
    friend class CHotKeyWnd;

public:
    CHotKeyUI();
    ~CHotKeyUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void SetPos(RECT rc) override;
    void SetEnabled(bool bEnable = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetText(LPCWSTR pstrText) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    void SetHotKey(WORD wVirtualKeyCode, WORD wModifiers);
    void GetHotKey(WORD& wVirtualKeyCode, WORD& wModifiers) const;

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
    // The shown name of a combination: "Ctrl + Shift + Alt + key" parts as present.
    static CStdString KeyName(WORD wVirtualKeyCode, WORD wModifiers);

protected:
    RECT NativeRect() const;

    CHotKeyWnd* m_pWindow;
    UINT m_uButtonState;
    CStdString m_sNormalImage;
    CStdString m_sHotImage;
    CStdString m_sFocusedImage;
    CStdString m_sDisabledImage;
};

}  // namespace LumoraCore
