#pragma once
#include "SliderUI.h"

namespace LumoraCore {

// The player's position slider: a thin rail, the played part cut from the
// fore image, and hover announced to the player window.
class LUMORA_API CVodSliderUI : public CSliderUI {
public:
    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void PaintBkImage(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void SetToolTip(LPCWSTR pstrText) override;
    virtual void UpdateTooltip();

private:
    CStdString m_sVodModify;
};

}  // namespace LumoraCore
