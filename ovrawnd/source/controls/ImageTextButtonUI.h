// A button that lays out a picture of fixed size and its text side by side,
// centred as a pair.
#pragma once

#include "ButtonUI.h"

namespace LumoraCore {

class CImageTextButtonUI : public CButtonUI
{
public:
    CImageTextButtonUI();
    ~CImageTextButtonUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void SetPos(RECT rc) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    const RECT& GetTextRect() const { return m_rcText; }
    const RECT& GetPicRect() const { return m_rcPic; }

private:
    void UpdateStateBits();

    bool m_bTextMeasured;  // the text width is measured once
    int m_nTextWidth;
    int m_nInterval;       // gap between picture and text
    int m_nPicWidth;
    int m_nPicHeight;
    RECT m_rcText;
    RECT m_rcPic;
};

}  // namespace LumoraCore
