#pragma once
#include "AppWindow.h"

class IMtcAudio;

namespace LumoraCore {
class CSliderUI;
class CCheckBoxUI;
}

enum : UINT
{
    WM_VOLUME_PANEL_HIDDEN = 5230,
};

// The conference's volume panel: the speaker and microphone volumes, 0 to 31, and the automatic microphone
// gain, which takes the microphone's volume out of the user's hands.
class CVolumeSliderDlg : public LumoraCore::CAppWindow
{
public:
    CVolumeSliderDlg();

    void SetStyle(int nStyle) { m_nStyle = nStyle; }
    // 1 the microphone's slider, 2 the speaker's.
    void SetLevelTarget(int nTarget) { m_nLevelTarget = nTarget; }
    void SetLevel(int nValue);
    // The first value is not used.
    void SetMicAutoGain(int bMute, int bAuto);
    void RefreshSpeaker(int bQuiet);
    // The window told when the panel hides.
    void SetVideoWnd(HWND hWnd) { m_hVideoWnd = hWnd; }
    LumoraCore::CSliderUI* SpeakerSlider() const { return m_pSpk; }
    LumoraCore::CSliderUI* MicSlider() const { return m_pMic; }
    static void SetAudioForTest(IMtcAudio* p) { s_pTestAudio = p; }
    static IMtcAudio* Audio();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void Refresh();
    void ReadVolumes();
    bool OnSpkSliderChanged(LumoraCore::TNotifyUI& msg);
    bool OnMicSliderChanged(LumoraCore::TNotifyUI& msg);
    bool OnSliderTimer(LumoraCore::TNotifyUI& msg);
    bool OnAutoClick(LumoraCore::TNotifyUI& msg);

    LumoraCore::CSliderUI* m_pSpk;
    LumoraCore::CSliderUI* m_pMic;
    LumoraCore::CCheckBoxUI* m_pAuto;
    int m_nStyle;
    int m_nLevelTarget;
    HWND m_hVideoWnd;
    static IMtcAudio* s_pTestAudio;
};
