#pragma once
#include "AppWindow.h"

namespace LumoraCore {
class CSliderUI;
class CCheckBoxUI;
}

// The local camera's picture adjustment (layout 2147): five sliders,
// automatic white balance and the camera's defaults. The video window that
// opens it forwards WM_CAMERA_PARAM_NTF; it frees itself when its window goes.
class CLocalCamCtrlDlg : public LumoraCore::CAppWindow
{
public:
    enum { WM_CAMERA_PARAM_NTF = 5232 };
    CLocalCamCtrlDlg();
    ~CLocalCamCtrlDlg() override;
    LumoraCore::CSliderUI* GetSlider(int nParam) const;
    // (maximum - minimum) / 50, at least 1 so that the slider still moves.
    static int StepOf(int nMin, int nMax);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBalanceOn(LumoraCore::TNotifyUI& msg);
    bool OnRevert(LumoraCore::TNotifyUI& msg);
    bool OnValueChanged(LumoraCore::TNotifyUI& msg);
    LRESULT OnCameraParamNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void Refresh();

    // By EmCamParam: contrast, saturation, hue, sharpness, white balance.
    LumoraCore::CSliderUI* m_apSlider[5];
    LumoraCore::CCheckBoxUI* m_pBalanceOn;
};
