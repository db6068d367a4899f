/*
 * Runs the pop-up slider that sets the live playback volume. A slider change is stored in the
 * configuration, sent to the video window and followed by a short timer, whose tick refreshes the
 * settings page if that is showing. Each time the pop-up is shown the slider is reloaded from the
 * stored volume, and hiding it is reported to the video window. The control pointers are null
 * until Init and are tested before each use.
 */
#include "live/LiveVolumeDlg.h"

#include <cwchar>

#include "IMtcAudio.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "confdlg/VolumeSliderDlg.h"
#include "conference/ConfModules.h"
#include "mainframe/ToolLibrary.h"
#include "video/LiveVideoWnd.h"

using namespace LumoraCore;

namespace {
const UINT kVolumeSkin = 2306;
const UINT kSliderTimer = 10;
const UINT kSliderMs = 200;
const int kAudioPage = 12;
}  // namespace

LPCWSTR CVolumeSliderUI::GetClass() const { return L"VolumeSlider"; }

LPVOID CVolumeSliderUI::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"VolumeSlider") == 0)
        return this;
    return CSliderUI::GetInterface(pstrName);
}

UINT CVolumeSliderUI::GetControlFlags() const { return IsEnabled() ? FLAG_SETCURSOR : 0; }

// A muted viewer unmutes by pressing or dragging the slider: the value change then reaches the player.
void CVolumeSliderUI::DoEvent(TEventUI& event)
{
    // Enabled before the base class runs, so the same press or wheel turn is handled by an enabled
    // slider.
    if (!IsEnabled() && (event.Type == EVT_BUTTONDOWN || event.Type == EVT_BUTTONUP || event.Type == EVT_DBLCLICK ||
                         event.Type == EVT_SCROLLWHEEL))
        SetEnabled(true);
    CSliderUI::DoEvent(event);
}

IMtcAudio* CLiveVolumeDlg::s_pTestAudio = nullptr;

IMtcAudio* CLiveVolumeDlg::Audio() { return s_pTestAudio ? s_pTestAudio : GetAudioPtr(); }

LUMORA_BEGIN_MESSAGE_MAP(CLiveVolumeDlg, CAppWindow)
LUMORA_ON_NOTIFY(CLiveVolumeDlg, L"valuechanged", L"VolumeSpkSlider", OnValueChanged)
LUMORA_ON_NOTIFY(CLiveVolumeDlg, L"timer", L"VolumeSpkSlider", OnSliderTimer)
LUMORA_END_MESSAGE_MAP()

CLiveVolumeDlg::CLiveVolumeDlg() : CAppWindow(kVolumeSkin, 255, false) {}

CLiveVolumeDlg::~CLiveVolumeDlg() = default;

LPCWSTR CLiveVolumeDlg::GetWindowClassName() const { return L"CVolumeSliderDlg"; }

CControlUI* CLiveVolumeDlg::CreateControl(LPCWSTR pstrClass)
{
    if (wcscmp(pstrClass, L"VolumeSlider") == 0)
        return new CVolumeSliderUI;
    return CAppWindow::CreateControl(pstrClass);
}

void CLiveVolumeDlg::Init()
{
    // Relies on CreateControl building the layout's "VolumeSlider" as this class; for a control of
    // another type the cast gives null.
    m_pSlider = dynamic_cast<CVolumeSliderUI*>(m_PaintManager.FindControl(L"VolumeSpkSlider"));
    m_pIcon = m_PaintManager.FindControl(L"SpeakerIcon");
    if (m_pSlider)
    {
        m_pSlider->SetMaxValue(100);
        if (IMtcAudio* pAudio = Audio())
            m_pSlider->SetValue(static_cast<int>(pAudio->GetOutputVol()));
    }
}

// Changes only the flag and the look; nothing is stored or sent to the video window.
void CLiveVolumeDlg::SetMuted(bool bMuted)
{
    m_bMuted = bMuted;
    if (m_pSlider)
        m_pSlider->SetEnabled(!bMuted);
    if (m_pIcon)
        m_pIcon->SetEnabled(!bMuted);
}

void CLiveVolumeDlg::SetVolume(int nVolume)
{
    if (m_pSlider)
        m_pSlider->SetValue(nVolume);
}

int CLiveVolumeDlg::GetVolume() const { return m_pSlider ? m_pSlider->GetValue() : 0; }

bool CLiveVolumeDlg::OnValueChanged(TNotifyUI&)
{
    if (!m_pSlider)
        return true;
    const int nValue = m_pSlider->GetValue();
    // Without a configuration the value is neither stored nor sent, and no timer starts.
    if (IMtcConfig* pConfig = ConfLogicConfig())
    {
        CUIString str;
        str.Format(L"%d", nValue);
        pConfig->SetLiveVolume(str);
        // Sent, not posted: the video window has dealt with the value before the code goes on.
        if (m_hVideoWnd)
            ::SendMessageW(m_hVideoWnd, WM_LIVE_VOLUME_CHOSEN, static_cast<WPARAM>(nValue), 0);
        // Puts the settings page's refresh off by 200 ms instead of doing it within the change
        // itself.
        m_PaintManager.SetTimer(m_pSlider, kSliderTimer, kSliderMs);
    }
    // A change made while muted ends the muted look, icon included.
    if (m_bMuted)
        SetMuted(false);
    return true;
}

bool CLiveVolumeDlg::OnSliderTimer(TNotifyUI& msg)
{
    if (msg.wParam != kSliderTimer)
        return false;
    // The timer would repeat every 200 ms; killing it on the first tick makes it run once.
    if (m_pSlider)
        m_PaintManager.KillTimer(m_pSlider, kSliderTimer);
    if (CToolLibrary::Settings().Call<int>(MIRVO_IS_CONFIG_PAGE_SHOW, kAudioPage))
        CToolLibrary::Settings().Call<void>(MIRVO_UPDATE_CONFIG_PAGE, kAudioPage);
    return true;
}

LRESULT CLiveVolumeDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_SHOWWINDOW)
    {
        // WM_SHOWWINDOW comes for both showing and hiding; a zero wParam means hiding.
        if (!wParam)
        {
            if (m_hVideoWnd)
                ::SendMessageW(m_hVideoWnd, WM_VOLUME_PANEL_HIDDEN, 0, 0);
        }
        else if (m_pSlider)
        {
            // The live volume the viewer chose, not the conference's speaker level on another scale.
            IMtcConfig* pConfig = ConfLogicConfig();
            const CUIString str = pConfig ? pConfig->GetLiveVolume() : CUIString();
            // Only an empty text counts as no stored volume and falls back to the audio output's
            // level. A stored "0" is not empty, so silence is kept.
            if (!str.IsEmpty())
                m_pSlider->SetValue(_wtoi(str));
            else if (IMtcAudio* pAudio = Audio())
                m_pSlider->SetValue(static_cast<int>(pAudio->GetOutputVol()));
        }
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
