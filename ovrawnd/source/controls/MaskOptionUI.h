// An option button that shows a bitmap (a window thumbnail when choosing what
// to share) with hot and selected overlay pictures.
#pragma once

#include "OptionUI.h"

class CUIImage;

class CMaskOptionUI : public LumoraCore::COptionUI
{
public:
    CMaskOptionUI();
    ~CMaskOptionUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(LumoraCore::TEventUI& event) override;
    // Every attribute goes to the plain control.
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    // The caller keeps the bitmap; null is ignored.
    void SetMaskBitmap(HBITMAP hBitmap);
    void SetHotImage(LPCWSTR pstrImage);
    void SetSelectedImage(LPCWSTR pstrImage);
    // Selects without group logic or notification.
    void SetSelected(bool bSelected);

private:
    CUIImage* m_pImage;
    HBITMAP m_hBitmap;
    LumoraCore::CStdString m_strHotImage;
    LumoraCore::CStdString m_strSelectedImage;
};
