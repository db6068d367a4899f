#pragma once
#include "INotifyUI.h"
#include "video/VideoPanel.h"

// The conference video window: its panel (layout 1506) is shown inside the
// main window in the merged view and inside the detached video window in
// the split view. One instance, released by the main window's end.
class CChildVideoWnd : public CVideoPanel
{
public:
    static CChildVideoWnd* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void ReleaseInstance();

    // 0 undecided, 1 a 16:9 picture, 2 a small one.
    int GetVideoSizeMode() const { return m_nVideoSizeMode; }
    void SetVideoSizeMode(int nMode) { m_nVideoSizeMode = nMode; }
    // Keeps the picture-in-picture window inside the video area.
    void ResizePipWnd();
    int GetPipResizeCount() const { return m_nPipResizes; }
    // The member management: raises the conference control dialog when it is visible, else opens it (least
    // form until that dialog is built: the opening is noted).
    void OnMenuMemberManage(const LumoraCore::TNotifyUI& msg);

private:
    CChildVideoWnd();
    static CChildVideoWnd* s_pInstance;
    int m_nVideoSizeMode;
    int m_nPipResizes;
};
