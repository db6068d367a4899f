/*
 * Shakes a control by timer: starting and stopping switch the flashing state, timer events reach
 * DoEvent, and the resting rectangle is kept apart from the shaken one.
 */
#pragma once
#include "ControlUI.h"

namespace LumoraCore {

// Draws attention to itself by shaking one pixel around its resting place.
class LUMORA_API CFlashCtrlUI : public CControlUI {
public:
    enum { FLASH_TIMER_ID = 0 };

    CFlashCtrlUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void SetPos(RECT rc) override;
    void Invalidate() override;

    bool StartFlash();
    bool StopFlash();
    bool IsFlashing() const;
    bool SetTimerInterval(int nInterval);
    int GetTimerInterval() const { return m_nInterval; }
    const RECT& GetRestRect() const { return m_rcRest; }

protected:
    bool m_bFlashing;
    // The shake is measured from here; offsets taken from the current position could add up and
    // let the control drift.
    RECT m_rcRest;
    int m_nState;
    int m_nPreState;
    int m_nInterval;
};

}  // namespace LumoraCore
