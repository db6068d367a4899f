#pragma once
#include "ControlUI.h"

namespace LumoraCore {

// One piece of text, plain or in markup, with its own font, colours,
// alignment and padding; the base of the text-bearing controls.
class LUMORA_API CLabelUI : public CControlUI {
public:
    CLabelUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;

    // With bConvert the value is a COLORREF (0x00BBGGRR).
    void SetTextColor(DWORD dwTextColor, bool bConvert = false);
    DWORD GetTextColor() const;
    void SetDisabledTextColor(DWORD dwTextColor);
    DWORD GetDisabledTextColor() const;
    void SetFont(int index);
    int GetFont() const;
    void SetTextStyle(UINT uStyle);
    UINT GetTextStyle() const;
    void SetTextPadding(RECT rc);
    RECT GetTextPadding() const;
    void SetShowHtml(bool bShowHtml = true);
    bool IsShowHtml() const;

    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintText(HDC hDC) override;

protected:
    // Takes the manager's default colours for colours still unset.
    void ResolveDefaultColors();

    DWORD m_dwTextColor;
    DWORD m_dwDisabledTextColor;
    int m_iFont;
    UINT m_uTextStyle;
    RECT m_rcTextPadding;
    bool m_bShowHtml;
};

// Text-style alignment words shared by the text controls.
namespace TextAlign {
LUMORA_API UINT ApplyHorizontal(UINT uStyle, LPCWSTR pstrValue);
LUMORA_API UINT ApplyVertical(UINT uStyle, LPCWSTR pstrValue);
}  // namespace TextAlign

}  // namespace LumoraCore
