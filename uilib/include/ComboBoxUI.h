#pragma once
#include "ComboUI.h"

namespace LumoraCore {

// The combo look of the product's dialogs: a four-frame arrow strip at the
// right, an optional front picture at the left and its own text colour.
class LUMORA_API CComboBoxUI : public CComboUI {
public:
    CComboBoxUI();

    LPCWSTR GetClass() const override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    void SetArrawImage(LPCWSTR pStrImage);
    void SetFrontImage(LPCWSTR pStrImage);
    DWORD GetTextColor() const;
    void SetTextColor(DWORD dwColor, bool bConvert = false);
    int GetArrowWidth() const { return m_nArrowWidth; }

protected:
    // Draws a picture whose "source" rectangle is replaced; false when it has none or fails.
    bool DrawSourced(HDC hDC, CStdString& sImage, int nFrame, int nFrames, bool bRight);

    DWORD m_dwTextColor;
    CStdString m_sArrowImage;
    int m_nArrowWidth;
    CStdString m_sFrontImage;
};

}  // namespace LumoraCore
