/*
 * Ties five sliders and a check box to the camera parameters kept by the seam. Init finds the
 * controls and Refresh loads ranges and values; the same Refresh runs again when
 * WM_CAMERA_PARAM_NTF reports new camera data. In the other direction, slider moves, the balance
 * check box and the revert button write to the seam. One index from 0 to 4 links a slider's name,
 * its pointer and its camera parameter, so these orders must agree.
 */
#include "popup/LocalCamCtrlDlg.h"

#include "CheckBoxUI.h"
#include "SliderUI.h"
#include "mainframe/MtcSeam.h"

using namespace LumoraCore;

namespace {
const UINT kCamCtrlSkin = 2147;
// The position is the parameter number passed to the seam; reordering the names would make a
// slider drive another parameter.
const wchar_t* const kSliderNames[] = {L"ContrastPro", L"SaturationPro", L"HuePro", L"SharpnessPro", L"BalancePro"};
const int kSliders = 5;
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CLocalCamCtrlDlg, CAppWindow)
LUMORA_ON_NOTIFY(CLocalCamCtrlDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CLocalCamCtrlDlg, L"click", L"BtnBalanceOn", OnBalanceOn)
LUMORA_ON_NOTIFY(CLocalCamCtrlDlg, L"click", L"BtnRevert", OnRevert)
LUMORA_ON_NOTIFY(CLocalCamCtrlDlg, L"valuechanged", L"ContrastPro", OnValueChanged)
LUMORA_ON_NOTIFY(CLocalCamCtrlDlg, L"valuechanged", L"SaturationPro", OnValueChanged)
LUMORA_ON_NOTIFY(CLocalCamCtrlDlg, L"valuechanged", L"HuePro", OnValueChanged)
LUMORA_ON_NOTIFY(CLocalCamCtrlDlg, L"valuechanged", L"SharpnessPro", OnValueChanged)
LUMORA_ON_NOTIFY(CLocalCamCtrlDlg, L"valuechanged", L"BalancePro", OnValueChanged)
LUMORA_ON_MESSAGE(CLocalCamCtrlDlg, CLocalCamCtrlDlg::WM_CAMERA_PARAM_NTF, OnCameraParamNtf)
LUMORA_END_MESSAGE_MAP()

CLocalCamCtrlDlg::CLocalCamCtrlDlg() : CAppWindow(kCamCtrlSkin, 255, true), m_apSlider(), m_pBalanceOn(nullptr) {}

CLocalCamCtrlDlg::~CLocalCamCtrlDlg() {}

LPCWSTR CLocalCamCtrlDlg::GetWindowClassName() const { return L"CLocalCamCtrlDlg"; }

CSliderUI* CLocalCamCtrlDlg::GetSlider(int nParam) const
{
    return nParam >= 0 && nParam < kSliders ? m_apSlider[nParam] : nullptr;
}

int CLocalCamCtrlDlg::StepOf(int nMin, int nMax)
{
    // Integer division: a range of 0 to 255 gives 5, while 0 to 30 gives 0 and is raised to 1.
    const int nStep = (nMax - nMin) / 50;
    return nStep < 1 ? 1 : nStep;
}

void CLocalCamCtrlDlg::Init()
{
    // A slider absent from the layout, or of another type, stays null and is skipped wherever the
    // array is used.
    for (int i = 0; i < kSliders; ++i)
        m_apSlider[i] = dynamic_cast<CSliderUI*>(m_PaintManager.FindControl(kSliderNames[i]));
    m_pBalanceOn = dynamic_cast<CCheckBoxUI*>(m_PaintManager.FindControl(L"BtnBalanceOn"));
    Refresh();
}

void CLocalCamCtrlDlg::Refresh()
{
    IMtcSeam& seam = GetMtcSeam();
    for (int i = 0; i < kSliders; ++i)
    {
        CSliderUI* pSlider = m_apSlider[i];
        int anRange[5] = {};
        // Until the camera answers the layout's values stay.
        if (!pSlider || !seam.GetCameraParamRange(i, anRange))
            continue;
        // Entries 1 and 2 are minimum and maximum. They go in before the value, so that it is set
        // against the camera's limits and not the layout's.
        pSlider->SetMinValue(anRange[1]);
        pSlider->SetMaxValue(anRange[2]);
        pSlider->SetValue(seam.GetCameraParam(i));
        pSlider->SetChangeStep(StepOf(anRange[1], anRange[2]));
    }
    const bool bAuto = seam.IsCameraBalanceAuto();
    if (m_pBalanceOn)
        m_pBalanceOn->SetCheck(bAuto);
    // Manual balance makes no sense while the camera regulates it, so the slider is usable only
    // with automatic off.
    if (m_apSlider[CAM_PARAM_BALANCE])
        m_apSlider[CAM_PARAM_BALANCE]->SetEnabled(!bAuto);
}

bool CLocalCamCtrlDlg::OnBtnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

bool CLocalCamCtrlDlg::OnValueChanged(TNotifyUI& msg)
{
    IMtcSeam& seam = GetMtcSeam();
    // The notification carries a copy of the sender: it is known by its name.
    const CStdString strName = msg.pSender ? msg.pSender->GetName() : CStdString();
    for (int i = 0; i < kSliders; ++i)
        if (m_apSlider[i] && strName == kSliderNames[i])
        {
            const int nValue = m_apSlider[i]->GetValue();
            // A value the seam already holds is not sent again, so a notification that only echoes
            // a refresh would stop here.
            if (seam.GetCameraParam(i) != nValue)
                seam.SetCameraParam(i, nValue);
        }
    return true;
}

bool CLocalCamCtrlDlg::OnBalanceOn(TNotifyUI&)
{
    IMtcSeam& seam = GetMtcSeam();
    // The check box has already toggled when the click arrives.
    const bool bAuto = m_pBalanceOn && m_pBalanceOn->GetCheck();
    if (CSliderUI* pBalance = m_apSlider[CAM_PARAM_BALANCE])
    {
        pBalance->SetEnabled(!bAuto);
        // Back in manual mode the slider shows the value held by the seam, read before the mode is
        // switched below.
        if (!bAuto)
            pBalance->SetValue(seam.GetCameraParam(CAM_PARAM_BALANCE));
    }
    seam.SetCameraBalanceAuto(bAuto);
    return true;
}

bool CLocalCamCtrlDlg::OnRevert(TNotifyUI&)
{
    IMtcSeam& seam = GetMtcSeam();
    for (int i = 0; i < kSliders; ++i)
    {
        int anRange[5] = {};
        // Entry 3 is the parameter's default. A parameter whose range is not known yet keeps its
        // slider position.
        if (m_apSlider[i] && seam.GetCameraParamRange(i, anRange))
            m_apSlider[i]->SetValue(anRange[3]);
    }
    const bool bAuto = seam.GetCameraBalanceAutoDefault();
    if (m_pBalanceOn)
        m_pBalanceOn->SetCheck(bAuto);
    if (m_apSlider[CAM_PARAM_BALANCE])
        m_apSlider[CAM_PARAM_BALANCE]->SetEnabled(!bAuto);
    // The controls have been set to the defaults above; this call has the seam restore the
    // parameters themselves.
    seam.RevertCameraParam();
    return true;
}

LRESULT CLocalCamCtrlDlg::OnCameraParamNtf(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    Refresh();
    return 0;
}
