// The progress bar of a programme over the bottom of the player: play and
// pause, the time played, a position slider, the length; and the tip that
// shows the time under the pointer on the slider.
#pragma once

#include <string>

#include "AppWindow.h"

namespace LumoraCore {
class CButtonUI;
class CLabelUI;
class CSliderUI;
}  // namespace LumoraCore

// "hh:mm:ss" of a number of seconds.
std::wstring PlayerTimeText(unsigned int uSeconds);
// The time under a cursor at x over a slider whose rail runs from nLeft to nRight.
unsigned int PlayerHoverSeconds(int x, int nLeft, int nRight, unsigned int uDuration);
// The seek target in ms of a slider value.
unsigned int PlayerSeekTargetMs(int nValue, int nMax, unsigned int uDuration);

class CProgressTimeShowDlg : public LumoraCore::CAppWindow
{
public:
    CProgressTimeShowDlg();
    void SetTime(unsigned int uSeconds);

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    LumoraCore::CLabelUI* m_pTime = nullptr;
};

class CPlayProgressDlg : public LumoraCore::CAppWindow
{
public:
    static constexpr int kBandHeight = 53;
    static constexpr UINT kHoverTimer = 1001;
    static constexpr unsigned int kNoRemaining = 0xFFFFFFFF;

    CPlayProgressDlg();
    void SetOwner(HWND hOwner) { m_hOwner = hOwner; }
    // Mode 1 shows the bar over the band (the parent's client coordinates), mode 2 hides it.
    void Show(int nMode, const RECT& rcBand);
    bool IsShown() const;
    void SetDuration(unsigned int uSeconds);
    void Update(unsigned int uSeconds);
    unsigned int LeastRemaining() const { return m_uLeastRemaining; }
    void ResetLeastRemaining() { m_uLeastRemaining = kNoRemaining; }
    // The pause button's click, as the user gives it.
    void ClickPause();
    void ShowPosition(unsigned int uSeconds);
    bool IsPlayShown() const;
    CProgressTimeShowDlg& HoverWindow() { return m_hover; }
    void HoverTick();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnPlay(LumoraCore::TNotifyUI& msg);
    bool OnPause(LumoraCore::TNotifyUI& msg);
    bool OnSliderChanged(LumoraCore::TNotifyUI& msg);
    bool OnSliderEnter(LumoraCore::TNotifyUI& msg);
    bool OnSliderLeave(LumoraCore::TNotifyUI& msg);
    bool OnBarTimer(LumoraCore::TNotifyUI& msg);

    HWND m_hOwner = nullptr;
    unsigned int m_uDuration = 0;
    unsigned int m_uPosition = 0;
    unsigned int m_uLeastRemaining = kNoRemaining;
    int m_nShowMode = 2;
    POINT m_ptLast = {};
    LumoraCore::CControlUI* m_pBar = nullptr;
    LumoraCore::CButtonUI* m_pPlay = nullptr;
    LumoraCore::CButtonUI* m_pPause = nullptr;
    LumoraCore::CLabelUI* m_pCurTime = nullptr;
    LumoraCore::CLabelUI* m_pTotalTime = nullptr;
    LumoraCore::CSliderUI* m_pSlider = nullptr;
    CProgressTimeShowDlg m_hover;
};
