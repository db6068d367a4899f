#pragma once
#include "ControlWndUI.h"

// The big video area: a control with a window of its own the video module draws the main picture into.
// A double click toggles full screen, where the window leaves the page and covers the desktop; there the
// status bar follows the mouse. While a conference runs, the screen saver, the monitor's power-off and
// the system's sleep are kept away.
class CBigVideoWndUI : public LumoraCore::CControlWndUI
{
public:
    CBigVideoWndUI();

    static const UINT kCursorTimerId = 283;
    static const UINT kCursorTimerMs = 1000;
    // From this idle tick on the status bar is hidden at every tick.
    static const int kIdleTicksToHide = 3;

    LPCWSTR GetClass() const override { return L"BigVideoWnd"; }
    LPVOID GetInterface(LPCWSTR pstrName) override;
    LPCWSTR GetWindowClassName() const override { return L"BigVideoWnd"; }
    UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS; }
    void DoEvent(LumoraCore::TEventUI& event) override;
    // Detached, the window covers the desktop whatever the page's layout says.
    void SetPos(RECT rc) override;

    // Leaves the page as a top-most window over the whole desktop, or returns into it.
    void SetFullScreenWnd(bool bFullScreen);
    bool IsDetached() const { return m_bDetached; }
    int GetIdleTicks() const { return m_nIdleTicks; }
    // One tick of the cursor check; the timer calls it, tests call it directly.
    void OnCursorTick();

    // Whether the message is answered here and with what; the window's handler asks it, tests too.
    static bool OnScreenSaver(WPARAM wParam, LRESULT& lResult);
    static bool OnSystemSleep(WPARAM wParam, LRESULT& lResult);
    // What the system is told to keep up in a conference: XP and Server 2003 lack the away mode.
    static EXECUTION_STATE ConfExecutionState(int nOsVersionType);

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    POINT m_ptLastCursor;
    int m_nIdleTicks;
    bool m_bDetached;
};
