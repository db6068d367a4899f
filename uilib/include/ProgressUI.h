#pragma once
#include "LabelUI.h"

namespace LumoraCore {

// A value between a minimum and a maximum shown as a partly drawn fore picture.
class LUMORA_API CProgressUI : public CLabelUI {
public:
    CProgressUI();
    ~CProgressUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    virtual void UpdateTooltip();

    bool IsHorizontal() const;
    void SetHorizontal(bool bHorizontal = true);
    bool IsForeTiled() const;
    void SetForeTiled(bool bTiled);
    int GetMinValue() const;
    void SetMinValue(int nMin);
    int GetMaxValue() const;
    void SetMaxValue(int nMax);
    int GetValue() const;
    void SetValue(int nValue);
    LPCWSTR GetForeImage() const;
    void SetForeImage(LPCWSTR pStrImage);
    LPCWSTR GetForeDisableImage() const;
    void SetForeDisableImage(LPCWSTR pStrImage);
    void SetBkDisableImage(LPCWSTR pStrImage);
    void SetForeStartPort(SIZE szStart);
    void SetZeroStartPoint(SIZE szZero);
    SIZE GetZeroStartPoint() const;
    // The modifier built at the last paint (what part of the picture was drawn where).
    LPCWSTR GetForeModify() const { return m_sForeImageModify; }

protected:
    bool m_bHorizontal;
    bool m_bForeTiled;
    SIZE m_szForeStart;
    int m_nMax;
    int m_nMin;
    int m_nValue;
    CStdString m_sForeImage;
    CStdString m_sForeDisableImage;
    CStdString m_sForeImageModify;
    CStdString m_sBkDisableImage;
    SIZE m_szZeroStart;
};

}  // namespace LumoraCore
