// A round gauge (the conference resource pool): the share not yet used is a
// pie over ring pictures, in a warning colour once the used share passes a
// threshold.
#pragma once

#include "LabelUI.h"

class CCycleButtonUI : public LumoraCore::CLabelUI
{
public:
    CCycleButtonUI();
    ~CCycleButtonUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void PaintBkImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    // Clearing it repaints.
    void SetActive(bool bActive);
    // Lowered to the full scale when greater; repaints.
    void SetValue(unsigned int nValue);
    void SetMaxValue(unsigned int nMaxValue);
    void SetNormalColor(DWORD dwColor);
    void SetWarnColor(DWORD dwColor);
    // Values above 100 are ignored.
    void SetWarnPercent(unsigned int nPercent);

    unsigned int GetValue() const { return m_nValue; }
    unsigned int GetWarnPercent() const { return m_nWarnPercent; }

private:
    unsigned int m_nValue;
    unsigned int m_nMaxValue;     // 0: no scale
    DWORD m_dwNormalColor;        // 0x??RRGGBB
    DWORD m_dwWarnColor;
    unsigned int m_nWarnPercent;  // 0 to 100
    bool m_bActive;
};
