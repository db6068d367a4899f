#pragma once
#include "ControlWndUI.h"

// The conference status bar: a window of its own over the video that holds the bar's layout. Docked it
// sits above the video, 24 pixels high; in full screen it floats over the picture, 32 high, and slides in
// and out with the mouse.
class CConfBarWndUI : public LumoraCore::CControlWndUI
{
public:
    static const UINT kGrowTimerId = 265;
    static const UINT kShrinkTimerId = 266;
    static const UINT kStepMs = 50;
    static const int kStep = 2;
    static const int kDockedHeight = 24;
    static const int kFloatingHeight = 32;

    CConfBarWndUI();
    LPCWSTR GetClass() const override { return L"ConfBarWnd"; }
    LPVOID GetInterface(LPCWSTR pstrName) override;
    LPCWSTR GetWindowClassName() const override { return L"ConfBarWnd"; }
    // A control of the bar's own layout.
    LumoraCore::CControlUI* FindControl(LPCWSTR pszName) { return FindSubControl(pszName); }
    void SetPos(RECT rc) override;
    void DoEvent(LumoraCore::TEventUI& event) override;

    void SetFloatMode(bool bFloat);
    bool IsFloating() const { return m_bFloating; }
    bool IsShown() const { return m_bShown; }
    bool IsHiding() const { return m_bHiding; }
    void ShowBar();
    void HideBar();
    // One step of the slide; the timers call it, tests call it directly.
    void AnimStep(UINT nTimerId);

private:
    bool m_bFloating;
    bool m_bShown;
    bool m_bHiding;
};
