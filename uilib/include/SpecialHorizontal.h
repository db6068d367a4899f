#pragma once
#include "HorizontalLayoutUI.h"

namespace LumoraCore {

// What keeps a sliding panel open: while its window exists and is visible.
class LUMORA_API ISpecialHorinzonEvent {
public:
    virtual HWND GetHoverWnd() = 0;
};

// A horizontal panel that widens to the left while the mouse is over it.
class LUMORA_API CSpecialHorizontal : public CHorizontalLayoutUI {
public:
    CSpecialHorizontal();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void SetSpecialHorinzonEvent(ISpecialHorinzonEvent* pEvent);

    enum { TIMER_OPEN = 0, TIMER_CLOSE = 1, TIMER_WATCH = 2 };

protected:
    // Runs the panel's own part of an event; false when the event ends there.
    bool HandlePanelEvent(TEventUI& event);
    void ApplyWidth(int nNewWidth);

    ISpecialHorinzonEvent* m_pHoverEvent;
};

}  // namespace LumoraCore
