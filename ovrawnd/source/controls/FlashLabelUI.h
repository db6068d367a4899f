// A label whose text blinks on a timer (group names in the contact lists).
#pragma once

#include "LabelUI.h"

class CFlashLabelUI : public LumoraCore::CLabelUI
{
public:
    CFlashLabelUI();
    ~CFlashLabelUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    // The flash text follows: a key of the language files gives its
    // translation, any other text itself.
    void SetText(LPCWSTR pstrText) override;
    void DoEvent(LumoraCore::TEventUI& event) override;

    void StartFlash();
    // False when it was not flashing; the flash text is shown again.
    bool StopFlash();
    bool IsFlashing() const { return m_bFlashing; }
    LPCWSTR GetFlashText() const { return m_strFlashText; }

private:
    enum { FLASH_TIMER_ID = 0 };
    bool m_bFlashing;
    int m_nFlashInterval;  // milliseconds
    LumoraCore::CStdString m_strFlashText;
};
