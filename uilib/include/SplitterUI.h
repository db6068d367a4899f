/*
 * Holds what a draggable bar needs: an orientation, a lower and an upper percent limit, a button
 * state and a foreground image. It stores no pointer of its own to the areas it resizes.
 */
#pragma once
#include "ControlUI.h"

namespace LumoraCore {

// A bar the user drags to resize the areas beside it, kept within a share of the window.
class LUMORA_API CSplitterUI : public CControlUI {
public:
    CSplitterUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    void SetMinPercent(int nPercent);
    int GetMinPercent() const;
    void SetMaxPercent(int nPercent);
    int GetMaxPercent() const;
    // Takes both limits at once, so moving from 20-40 to 60-80 need not pass through 60-40, where
    // the minimum exceeds the maximum.
    void SetSplitterRange(int nMinPercent, int nMaxPercent);
    void SetHorizontal(bool bHorizontal = true);
    bool IsHorizontal() const;
    void SetStretchForeImage(bool bStretch = true);
    bool IsStretchForeImage() const;
    void SetForeImage(LPCWSTR pStrImage);
    LPCWSTR GetForeImage() const;
    // Returned by value, so the caller holds a snapshot.
    RECT GetSplitterRect() const;
    UINT GetButtonState() const { return m_uButtonState; }

protected:
    UINT m_uButtonState;
    int m_nMinPercent;
    int m_nMaxPercent;
    bool m_bHorizontal;
    bool m_bStretchForeImage;
    CStdString m_sForeImage;
    CStdString m_sImageModify;
};

}  // namespace LumoraCore
