#pragma once
#include "INotifyUI.h"
#include "video/VideoPanel.h"

class CConfRemoteCtrlWnd;
class CCameraCtrlDlg;
class CConfDualHideDlg;
class CVolumeSliderDlg;

namespace LumoraCore {
class CMenuWnd;
}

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

    // The panel's menu at the cursor: member management, far-end camera, share, snapshot, recordings, volume.
    LumoraCore::CMenuWnd* ShowConfMenu();
    // The far-end camera: the list of terminals in a multipoint conference, the panel itself in a call.
    void OpenRemoteCamera();
    // Creates the camera panel on first use and shows it above the bar.
    void ShowCameraPanel();
    // Opens the share chooser, or stops a share that runs.
    void OpenShare();
    // The volume panel, made once, above the bar.
    void ShowVolumePanel();
    // Hides the panel's own volume strip and the volume panel.
    void HideVolumePanel();
    CVolumeSliderDlg* GetVolumePanel() const { return m_pVolumeDlg; }
    // Takes a picture of the far end's stream into the snapshot dialog, shown once the file is there.
    void OpenSnapshot();
    // Shows or hides what tells the user that a share runs: the bar for the desktop, strips around a window.
    void ShowConfDualFollowWnd(bool bShow);
    CConfRemoteCtrlWnd* GetRemoteCtrlWnd() const { return m_pRemoteCtrlWnd; }
    CCameraCtrlDlg* GetCameraCtrlDlg() const { return m_pCameraCtrlDlg; }
    CConfDualHideDlg* GetDualBar() const { return m_pDualBar; }
    CConfDualHideDlg* GetDualBorder(int i) const { return i >= 0 && i < 4 ? m_apBorders[i] : nullptr; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    void OnHostChanged() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;

private:
    CChildVideoWnd();
    ~CChildVideoWnd() override;
    bool OnMenuButton(LumoraCore::TNotifyUI& msg);
    bool OnMenuItem(LumoraCore::TNotifyUI& msg);
    LRESULT OnShowCameraPanelMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Puts a window of the panel centred above the bar.
    void PlaceAboveBar(HWND hWnd) const;
    // The bar's rectangle on the screen; the host's client area without a bar.
    RECT BarScreenRect() const;
    // The windows the member model tells about changes.
    void RegisterWithMemberModel() const;
    void CloseBorders();
    static void DestroyDualWnd(CConfDualHideDlg*& p);
    static void CALLBACK PollSnapshot(HWND, UINT, UINT_PTR, DWORD);
    static UINT_PTR s_uSnapTimer;
    static int s_nSnapPolls;

    static CChildVideoWnd* s_pInstance;
    int m_nVideoSizeMode;
    int m_nPipResizes;
    CConfRemoteCtrlWnd* m_pRemoteCtrlWnd;
    CCameraCtrlDlg* m_pCameraCtrlDlg;
    CConfDualHideDlg* m_pDualBar;
    CConfDualHideDlg* m_apBorders[4];
    CVolumeSliderDlg* m_pVolumeDlg;
};
