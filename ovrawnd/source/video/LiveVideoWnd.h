#pragma once
#include "video/VideoPanel.h"

// The live and VOD viewing window: one panel (layout 2289) for both, told
// which it shows by the window-mode flag (1 live, 0 VOD).
class CLiveVideoWnd : public CVideoPanel
{
public:
    static CLiveVideoWnd* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void ReleaseInstance();

    // Marks the viewing window as made; true once it is.
    bool Create();
    bool IsCreated() const { return m_bCreated; }
    void SetWindowModeFlag(int nFlag) { m_nWindowModeFlag = nFlag; }
    int GetWindowModeFlag() const { return m_nWindowModeFlag; }
    // The player's full screen on or off.
    void ToggleFullScreen() { m_bFullScreen = !m_bFullScreen; }
    bool IsFullScreen() const { return m_bFullScreen; }

private:
    CLiveVideoWnd();
    static CLiveVideoWnd* s_pInstance;
    bool m_bCreated;
    int m_nWindowModeFlag;
    bool m_bFullScreen;
};
