#pragma once
// The live view's volume pop-up (layout 2306) and its slider, which a muted viewer drags to unmute.
#include "AppWindow.h"
#include "SliderUI.h"

class IMtcAudio;

class CVolumeSliderUI : public LumoraCore::CSliderUI
{
public:
    ~CVolumeSliderUI() override = default;
    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    void DoEvent(LumoraCore::TEventUI& event) override;
};

class CLiveVolumeDlg : public LumoraCore::CAppWindow
{
public:
    CLiveVolumeDlg();
    ~CLiveVolumeDlg() override;

    // The muted look: slider and icon disabled.
    void SetMuted(bool bMuted);
    bool IsMuted() const { return m_bMuted; }
    void SetVolume(int nVolume);
    int GetVolume() const;
    // The window that gets 5279 with the chosen volume and 5230 when the pop-up hides.
    void SetVideoWnd(HWND hWnd) { m_hVideoWnd = hWnd; }
    CVolumeSliderUI* Slider() const { return m_pSlider; }
    static void SetAudioForTest(IMtcAudio* p) { s_pTestAudio = p; }

    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    static IMtcAudio* Audio();
    bool OnValueChanged(LumoraCore::TNotifyUI& msg);
    bool OnSliderTimer(LumoraCore::TNotifyUI& msg);

    CVolumeSliderUI* m_pSlider = nullptr;
    LumoraCore::CControlUI* m_pIcon = nullptr;
    bool m_bMuted = false;
    HWND m_hVideoWnd = nullptr;
    static IMtcAudio* s_pTestAudio;
};
