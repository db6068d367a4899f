/*
 * Draws one column's heading and turns a mouse drag on its separator into a new column width.
 * Input arrives through DoEvent; the last mouse position and the state bits live in the object
 * because a drag spans several events. Painting is split into a status image and the text, each an
 * override of a base control's step.
 */
#pragma once
#include "ControlUI.h"

namespace LumoraCore {

// One column header; dragging its separator resizes the column.
class LUMORA_API CListHeaderItemUI : public CControlUI {
public:
    CListHeaderItemUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    RECT GetThumbRect() const;
    bool IsDragable() const;
    void SetDragable(bool bDragable);
    int GetSepWidth() const;
    void SetSepWidth(int iWidth);
    UINT GetTextStyle() const;
    void SetTextStyle(UINT uStyle);
    DWORD GetTextColor() const;
    void SetTextColor(DWORD dwTextColor, bool bConvert = false);
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    void SetFont(int index);
    bool IsShowHtml() const;
    void SetShowHtml(bool bShowHtml = true);
    LPCWSTR GetNormalImage() const;
    void SetNormalImage(LPCWSTR pStrImage);
    LPCWSTR GetHotImage() const;
    void SetHotImage(LPCWSTR pStrImage);
    LPCWSTR GetPushedImage() const;
    void SetPushedImage(LPCWSTR pStrImage);
    LPCWSTR GetFocusedImage() const;
    void SetFocusedImage(LPCWSTR pStrImage);
    LPCWSTR GetSepImage() const;
    void SetSepImage(LPCWSTR pStrImage);
    // A mask, since several states can hold at once: STATE_HOT with STATE_PUSHED is 0x08 | 0x10 =
    // 0x18. Test single bits with & instead of comparing the whole value.
    UINT GetButtonState() const { return m_uButtonState; }

protected:
    bool InGrabZone(POINT pt) const;

    // Kept between events so that a drag can work with the distance moved: from x 200 to x 212 is
    // 12 pixels.
    POINT ptLastMouse;
    bool m_bDragable;
    UINT m_uButtonState;
    int m_iSepWidth;
    DWORD m_dwTextColor;
    int m_iFont;
    UINT m_uTextStyle;
    bool m_bShowHtml;
    RECT m_rcTextPadding;
    CStdString m_sNormalImage;
    CStdString m_sHotImage;
    CStdString m_sPushedImage;
    CStdString m_sFocusedImage;
    CStdString m_sSepImage;
    CStdString m_sSepImageModify;
};

}  // namespace LumoraCore
