/*
 * Declares a container control with a separator size and an immediate-mode flag. Attribute, event,
 * layout and post-paint overrides share that state with the button bits, last mouse point and new
 * rectangle, while GetThumbRect reports an area without changing the object.
 */
#pragma once
#include "ContainerUI.h"

namespace LumoraCore {

class LUMORA_API CVerticalLayoutUI : public CContainerUI {
public:
    CVerticalLayoutUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetSepHeight(int iSize);
    int GetSepHeight() const;
    void SetSepImmMode(bool bImmediately);
    bool IsSepImmMode() const;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void DoEvent(TEventUI& event) override;

    void SetPos(RECT rc) override;
    void DoPostPaint(HDC hDC, const RECT& rcPaint) override;

    RECT GetThumbRect(bool bUseNew = false) const;

protected:
    int m_iSepSize;
    UINT m_uButtonState;
    POINT ptLastMouse;
    RECT m_rcNewPos;
    bool m_bImmMode;
};

}  // namespace LumoraCore
