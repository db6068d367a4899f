/*
 * Extends the basic row with one text, images for its states and a remembered text width;
 * CListTextElementUI builds its multi-column row on top of it.
 */
#pragma once
#include "ListElementUI.h"

namespace LumoraCore {

// A list row of one text.
class LUMORA_API CListLabelElementUI : public CListElementUI {
public:
    CListLabelElementUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void PaintStatusImage(HDC hDC) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;

    void SetPaintText(bool bPaint);
    void SetNormalImage(LPCWSTR pStrImage);
    LPCWSTR GetNormalImage() const;
    void SetHotImage(LPCWSTR pStrImage);
    LPCWSTR GetHotImage() const;
    void SetSelectedItemImage(LPCWSTR pStrImage);
    LPCWSTR GetSelectedItemImage() const;

protected:
    bool m_bPaintText;
    CStdString m_sNormalImage;
    CStdString m_sHotImage;
    CStdString m_sSelectedImage;
    // The width last measured, stored with the text, font and markup mode it belongs to. It can be
    // reused only while all three still match; another input that affects the width would need its
    // own field here.
    int m_nMeasuredWidth;
    CStdString m_sMeasuredText;
    int m_nMeasuredFont;
    bool m_bMeasuredHtml;
};

}  // namespace LumoraCore
