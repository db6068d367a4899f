/*
 * Carries the speaker and microphone volumes between two sliders and the audio interface, and ties
 * the microphone slider to the automatic gain setting, which disables it while on. Init looks the
 * controls up by name and fills them, and showing the window reads the volumes again. A slider
 * change goes to the audio interface at once, then starts a timer whose tick refreshes the
 * settings window's audio page if that page is showing. Control and interface pointers may be
 * null, so they are tested before use.
 */
#include "confdlg/VolumeSliderDlg.h"

#include "CheckBoxUI.h"
#include "IMtcAudio.h"
#include "IMtcConfig.h"
#include "SliderUI.h"
#include "VerAde.h"
#include "conference/ConfModules.h"
#include "mainframe/ToolLibrary.h"

using namespace LumoraCore;

namespace {
const UINT kVolumeSkin = 1750;
const UINT kSliderTimer = 10;
const UINT kSliderMs = 200;
const int kAudioPage = 12;
}  // namespace

IMtcAudio* CVolumeSliderDlg::s_pTestAudio = nullptr;

// The test pointer wins while it is set. The result can still be null, so callers check it.
IMtcAudio* CVolumeSliderDlg::Audio() { return s_pTestAudio ? s_pTestAudio : GetAudioPtr(); }

LUMORA_BEGIN_MESSAGE_MAP(CVolumeSliderDlg, CAppWindow)
LUMORA_ON_NOTIFY(CVolumeSliderDlg, L"valuechanged", L"VolumnSpkSlider", OnSpkSliderChanged)
LUMORA_ON_NOTIFY(CVolumeSliderDlg, L"valuechanged", L"VolumnMicSlider", OnMicSliderChanged)
LUMORA_ON_NOTIFY(CVolumeSliderDlg, L"timer", L"VolumnSpkSlider", OnSliderTimer)
LUMORA_ON_NOTIFY(CVolumeSliderDlg, L"click", L"CkMute", OnAutoClick)
LUMORA_END_MESSAGE_MAP()

CVolumeSliderDlg::CVolumeSliderDlg()
    : CAppWindow(kVolumeSkin, 255, false), m_pSpk(nullptr), m_pMic(nullptr), m_pAuto(nullptr), m_nStyle(1),
      m_nLevelTarget(1), m_hVideoWnd(nullptr)
{
}

LPCWSTR CVolumeSliderDlg::GetWindowClassName() const { return L"CVolumeSliderDlg"; }

void CVolumeSliderDlg::Init()
{
    // The cast gives null when the skin has no control of that name or one of another type; the
    // later code then skips it.
    m_pSpk = dynamic_cast<CSliderUI*>(m_PaintManager.FindControl(L"VolumnSpkSlider"));
    m_pMic = dynamic_cast<CSliderUI*>(m_PaintManager.FindControl(L"VolumnMicSlider"));
    m_pAuto = dynamic_cast<CCheckBoxUI*>(m_PaintManager.FindControl(L"CkMute"));
    Refresh();
}

void CVolumeSliderDlg::ReadVolumes()
{
    IMtcAudio* pAudio = Audio();
    if (!pAudio)
        return;
    if (m_pMic)
        m_pMic->SetValue(static_cast<int>(pAudio->GetInputVol()));
    if (m_pSpk)
        m_pSpk->SetValue(static_cast<int>(pAudio->GetOutputVol()));
}

void CVolumeSliderDlg::Refresh()
{
    ReadVolumes();
    IMtcConfig* pConfig = ConfLogicConfig();
    // Without a config object the gain counts as off, which leaves the microphone slider enabled.
    const bool bAuto = pConfig && pConfig->GetAudAgcCfg();
    if (m_pAuto)
        m_pAuto->Selected(bAuto);
    if (m_pMic)
        m_pMic->SetEnabled(!bAuto);
}

void CVolumeSliderDlg::SetLevel(int nValue)
{
    // Anything but 2 selects the microphone slider, so a stray 3 acts like the initial 1.
    CSliderUI* p = m_nLevelTarget == 2 ? m_pSpk : m_pMic;
    if (p)
        p->SetValue(nValue);
}

void CVolumeSliderDlg::SetMicAutoGain(int, int bAuto)
{
    if (m_pMic)
        m_pMic->SetEnabled(bAuto == 0);
    if (m_pAuto)
        m_pAuto->Selected(bAuto != 0);
}

void CVolumeSliderDlg::RefreshSpeaker(int)
{
    if (m_pSpk)
        m_pSpk->SetEnabled(true);
}

bool CVolumeSliderDlg::OnSpkSliderChanged(TNotifyUI&)
{
    IMtcAudio* pAudio = Audio();
    if (!ConfLogicConfig() || !pAudio || !m_pSpk)
        return true;
    pAudio->UpdateOutputVol(static_cast<uint32_t>(m_pSpk->GetValue()));
    m_PaintManager.SetTimer(m_pSpk, kSliderTimer, kSliderMs);
    return true;
}

bool CVolumeSliderDlg::OnMicSliderChanged(TNotifyUI&)
{
    IMtcAudio* pAudio = Audio();
    IMtcConfig* pConfig = ConfLogicConfig();
    // While automatic gain is on, a slider change is dropped here and never reaches the audio
    // interface.
    if (!pConfig || !pAudio || !m_pMic || pConfig->GetAudAgcCfg())
        return true;
    const uint32_t dwValue = static_cast<uint32_t>(m_pMic->GetValue());
    if (dwValue != pAudio->GetInputVol())
        pAudio->UpdateInputVol(dwValue);
    // The timer hangs on the speaker slider here too, because the message map takes timer events
    // from that control alone.
    if (m_pSpk)
        m_PaintManager.SetTimer(m_pSpk, kSliderTimer, kSliderMs);
    return true;
}

bool CVolumeSliderDlg::OnSliderTimer(TNotifyUI& msg)
{
    if (msg.wParam != kSliderTimer)
        return false;
    // Killed on its first tick, the timer runs once per start instead of every 200 ms.
    if (m_pSpk)
        m_PaintManager.KillTimer(m_pSpk, kSliderTimer);
    // The settings window follows the slider once it has come to rest.
    if (CToolLibrary::Settings().Call<int>(MIRVO_IS_CONFIG_PAGE_SHOW, kAudioPage))
        CToolLibrary::Settings().Call<void>(MIRVO_UPDATE_CONFIG_PAGE, kAudioPage);
    return true;
}

bool CVolumeSliderDlg::OnAutoClick(TNotifyUI&)
{
    IMtcConfig* pConfig = ConfLogicConfig();
    if (!m_pAuto)
        return true;
    const bool bAuto = m_pAuto->IsSelected();
    // The setting is reduced to a bool before the comparison, so a command goes out just when the
    // box and the stored setting differ.
    if (pConfig && (pConfig->GetAudAgcCfg() != 0) != bAuto)
        pConfig->SetAudAgcCfgCmd(bAuto ? 1 : 0);
    if (m_pMic)
        m_pMic->SetEnabled(!bAuto);
    return true;
}

LRESULT CVolumeSliderDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_SHOWWINDOW)
    {
        // A nonzero wParam means the window is being shown, zero that it is being hidden.
        if (wParam)
            ReadVolumes();
        else if (m_hVideoWnd)
            ::SendMessageW(m_hVideoWnd, WM_VOLUME_PANEL_HIDDEN, 0, 0);
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
