#pragma once
#include "ProgressUI.h"

namespace LumoraCore {

// A progress bar with a draggable thumb; every change is announced as "valuechanged".
class LUMORA_API CSliderUI : public CProgressUI {
public:
    CSliderUI();

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    void SetChangeStep(int step);
    int GetChangeStep() const;
    void SetThumbSize(SIZE szXY);
    RECT GetThumbRect() const;
    LPCWSTR GetThumbImage() const;
    void SetThumbImage(LPCWSTR pStrImage);
    LPCWSTR GetThumbHotImage() const;
    void SetThumbHotImage(LPCWSTR pStrImage);
    LPCWSTR GetThumbPushedImage() const;
    void SetThumbPushedImage(LPCWSTR pStrImage);
    LPCWSTR GetThumbDisableImage() const;
    void SetThumbDisableImage(LPCWSTR pStrImage);
    UINT GetButtonState() const { return m_uButtonState; }

    // The value a mouse position stands for; the current value when the rail has no length.
    int ValueFromPoint(POINT pt) const;

protected:
    void AnnounceValue();

    SIZE m_szThumb;
    UINT m_uButtonState;
    int m_nStep;
    CStdString m_sThumbImage;
    CStdString m_sThumbHotImage;
    CStdString m_sThumbPushedImage;
    CStdString m_sThumbDisableImage;
    CStdString m_sImageModify;
};

}  // namespace LumoraCore
