#pragma once
#include "INotifyUI.h"
#include "UIString.h"
#include "video/ButtonBar.h"
#include "video/ConfMenus.h"
#include "video/ConfStatusRules.h"
#include "video/VideoPanel.h"

class CBigVideoWndUI;
class CConfBarWndUI;
class CConfRemoteCtrlWnd;
class CPipWnd;
class CRecordBarDlg;
class CCameraCtrlDlg;
class CConfDualHideDlg;
class CVolumeSliderDlg;
class IMtcConf;
class IMtcWhiteBoard;
struct tagTDCSCreateConf_Api;

enum : UINT
{
    WM_MIC_STATE_CHANGED = 5212,
    WM_SPEAKER_STATE_CHANGED = 5213,
    WM_CAMERA_LIST_CHANGED = 5214,
    WM_VOLUME_CHANGED = 5215,          // wParam points to a bool, true for the microphone; lParam the volume
    WM_PIP_SHOW_CHANGED = 5216,        // wParam the window's new state
    WM_FULL_SCREEN_CHANGED = 5217,     // wParam points to a bool: true entered
    WM_LOCAL_RECORD_CHANGED = 5218,    // wParam the new state
    WM_NOTIFY_STATE_CHANGED = 5209,
    WM_SHOW_CONF_STATUS_BAR = 5219,    // wParam points to a bool: true shows the bar in full screen
    WM_STATISTIC_INFO = 5220,
    WM_CONF_INFO_CHANGED = 5221,
    WM_SEND_PIC_STATUS = 5222,
    WM_YOU_ARE_SEEING = 5223,
    WM_VIDEO_HANDLE_CHANGED = 5224,
    WM_CONF_BAR_MOVED = 5225,
    WM_CONF_NOTICE = 5226,
    WM_CONF_SHARE_MODE = 5227,
    WM_MT_CHANGED = 5229,
    WM_OPEN_CONF_CHAT = 5228,
    WM_CONF_LEFT = 5231,
    WM_MEETING_ENCRYPTION_TYPE = 5288, // wParam the type
};

// What the view asks of the login, the device check and the main logic; tests put their own in place.
struct TVideoViewEnv
{
    int (*pfnIsLoginV4)();
    // The microphone, speaker and camera lists have all arrived.
    int (*pfnIsDiagnosed)();
    // The diagnosis window shows the page of a device (1 microphone, 2 camera, 3 speaker).
    bool (*pfnIsDiagnosePageShow)(int nPage);
    void (*pfnShowDiagnose)();
    IMtcWhiteBoard* (*pfnWhiteBoard)();
    int (*pfnIsDcsConnected)();
};

namespace LumoraCore {
class CMenuWnd;
}

// What the layout mode gives the bar and the picture-in-picture window.
struct TVideoViewSizes
{
    int nBarPadding;
    SIZE szPip;
    int nPipBarLeft;
    int nPipBarWidth;
};

// The conference video window: its panel (layout 1506) is shown inside the
// main window in the merged view and inside the detached video window in
// the split view. One instance, released by the main window's end.
class CChildVideoWnd : public CVideoPanel
{
public:
    static CChildVideoWnd* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void FreeInstance();
    // Builds the page once from its layout into the host's paint manager; a second call builds nothing.
    // The root, or null when the layout could not be built.
    LumoraCore::CControlUI* BuildView() { return CreatePanel() ? GetRootControl() : nullptr; }

    // 0 undecided, 1 a 16:9 picture, 2 a small one.
    int GetLayoutMode() const { return m_nLayoutMode; }
    void SetLayoutMode(int nMode) { m_nLayoutMode = nMode; }
    // Sizes the bar and the picture-in-picture window by the layout mode, then re-lays out (5225).
    void ResizePipWnd();
    static TVideoViewSizes ViewSizesFor(int nMode);
    int GetPipResizeCount() const { return m_nPipResizes; }
    // The member management: raises the conference control dialog when it is visible, else opens it (least
    // form until that dialog is built: the opening is noted).
    void OnMenuMemberManage(const LumoraCore::TNotifyUI& msg);

    // The far-end camera: the list of terminals in a multipoint conference, the panel itself in a call.
    void OpenRemoteCamera();
    // Creates the camera panel on first use and shows it above the bar.
    void ShowCameraPanel();
    void OpenShareChooser();
    // Hides the panel's own volume strip and the volume panel.
    void HideVolumePanel();
    CVolumeSliderDlg* GetVolumePanel() const { return m_pVolumeDlg; }
    // Made at its first showing, hidden; moving between hosts keeps this one panel.
    CVolumeSliderDlg* VolumePanel();
    // Takes a picture of the far end's stream into the snapshot dialog, shown once the file is there.
    void OpenSnapshot();
    // The look for the snapshot's file half a second after asking for it, on BtnVideoContainer.
    static const UINT kSnapshotTimerId = 291;
    static const UINT kSnapshotTimerMs = 500;
    void OnSnapshotTimer();
    void StopSnapshotTimer();
    // Shows or hides what tells the user that a share runs: the bar for the desktop, strips around a window.
    void ShowConfDualFollowWnd(bool bShow);
    CConfRemoteCtrlWnd* GetRemoteCtrlWnd() const { return m_pRemoteCtrlWnd; }
    CCameraCtrlDlg* GetCameraCtrlDlg() const { return m_pCameraCtrlDlg; }
    CConfDualHideDlg* GetDualBar() const { return m_pDualBar; }
    CConfDualHideDlg* GetDualBorder(int i) const { return i >= 0 && i < 4 ? m_apBorders[i] : nullptr; }

    // ---- the button bar: which groups a call gets, and each group's look ----
    void ShowIdleButtons();
    void ShowP2PVideoButtons();
    void ShowP2PAudioButtons();
    void ShowMultiVideoButtons();
    void ShowMultiAudioButtons();
    void ApplyButtonSlots();
    const TButtonSlots& GetButtonSlots() const { return m_vtBtnSlots; }
    TButtonBarState ReadButtonBarState() const;
    void UpdateCamBtn();
    void UpdateManagerBtn();
    void UpdateDataOperBtn();
    void UpdateDualBtn();
    void UpdateDiagnoseBtn();
    void UpdateSoundRecordBtn(bool bRecording);
    void UpdatePipBtn(bool bOffered);
    // Encryption type 7 forbids recording.
    bool IsRecordForbidden() const { return m_bRecordForbidden; }

    // ---- the local devices ----
    void UpdateMicBtn();
    void UpdateSpkBtn();
    void OnMicClick();
    void OnSpeakerClick();
    void OnOpenCamClick();
    void OnCloseCamClick();
    // The volume panel over BtnVolume: shown on hover, kept while the cursor is over it.
    void OnVolumeEnter();
    void OnVolumeLeave();
    void OnVolumeTimer();
    // The panel's rectangle above BtnVolume; with bGap the 22 pixels down to the button are in it.
    RECT VolumePanelRect(bool bGap) const;
    // Mutes the client where the system has muted its device; a system unmute is not followed.
    void FollowSystemMute(UINT uMsg, WPARAM wParam, LPARAM lParam);

    // The volume panel's check after the cursor left BtnVolume, on BtnVideoContainer.
    static const UINT kVolumeTimerId = 288;

    // The status bar's notice is cleared after ten seconds, on LayoutBK.
    static const UINT kNoticeTimerId = 290;
    void OnNoticeTimer();
    // The conference number asked for while a multipoint conference's detail is not known.
    CConfNumRequestCounter& ConfNumCounter() { return m_confNumCounter; }

    // ---- the conference menus ----
    // The kind of pop-up menu last opened: 1 the manager's or member's, 2 More, 4 data collaboration.
    enum { POP_KIND_NONE = 0, POP_KIND_ROLE = 1, POP_KIND_MORE = 2, POP_KIND_DATA_OPER = 4 };
    TConfMenuState ReadMenuState() const;
    LumoraCore::CMenuWnd* OpenRoleMenu(LumoraCore::CControlUI* pBtn, bool bManager);
    LumoraCore::CMenuWnd* OpenMoreMenu(LumoraCore::CControlUI* pBtn, bool bHover);
    HWND GetPopMenu() const { return m_hPopMenu; }
    int GetPopKind() const { return m_nPopKind; }
    bool OnConfMenuItem(const LumoraCore::CStdString& strName);
    void ToggleSoundRecord();
    void TogglePipWnd();
    void ShowPipWnd(bool bShow);

    // ---- the views: welcome pictures, video with the small picture, audio ----
    static const UINT kWelcomeTimerId = 292;
    static const UINT kWelcomeTimerMs = 5000;
    // The welcome picture shown, 1 to 3; 0 none of them, -1 no welcome area.
    int GetWelcomeIndex() const;
    void OnWelcomeTick();
    void OnP2PConfStarted();
    void OnMultiConfStarted();
    void OnConfEnded();
    void ResetConfView();
    void ShowVideoView(bool bStart);
    void ShowAudioView();
    void InvalidateVideo();
    void UpdateMultiAudioView();
    void PlacePipWnd();
    CPipWnd* GetPipWnd() const { return m_pPipWnd; }
    CRecordBarDlg* GetRecordBar() const { return m_pRecordBar; }
    // The recording bar 32 pixels high just under the status bar, in the host's coordinates.
    void PlaceRecordBar();
    HWND GetPipHwnd() const;
    CBigVideoWndUI* GetBigVideo() const;
    CConfBarWndUI* GetStatusBar() const;
    // A control of the page or of its status bar.
    LumoraCore::CControlUI* FindViewControl(const wchar_t* pszName) const;
    bool IsViewControlShown(const wchar_t* pszName) const;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    // Tests see what the call asks of the system's power management; null puts the system's back.
    static void SetExecutionStateForTest(EXECUTION_STATE(WINAPI* pfn)(EXECUTION_STATE));
    void EnterFullScreenView();
    void ExitFullScreenView();
    void ToggleFullScreen();
    void OpenChooseViewDlg();

    // ---- sharing ----
    // Following the shared window, on BtnVideoContainer.
    static const UINT kShareFollowTimerId = 289;
    void OnStopDual();
    void OnShareFollowTimer();

    // ---- hang-up and data collaboration ----
    // The confirmation of quitting (1) or ending (2), modal, the conference's active pop-up while shown.
    UINT RunQuitConfirm(int nTipType);
    void OnCallDownClick(LumoraCore::CControlUI* pBtn);
    void OnEndConfItem();
    void OnQuitConfItem();
    void OnStartDataOper();
    // The data-conference request of the current call; false outside one.
    static bool FillDataConfRequest(tagTDCSCreateConf_Api& t);

    // ---- contacts dropped on the video ----
    void InviteDroppedContact(const std::string& strJidUtf8, const std::string& strGroupSnUtf8);

    static void SetViewEnvForTest(const TVideoViewEnv* pEnv);
    static const TVideoViewEnv& ViewEnv();

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    void OnHostChanged() override;
    void OnPanelAttached() override { BindControls(); }
    bool Notify(LumoraCore::TNotifyUI& msg) override;

private:
    LumoraCore::CControlUI* FindBarControl(const wchar_t* pszName) const;
    void ShowBarControl(const wchar_t* pszName, bool bShow) const;
    void ShowButtons(EButtonBarKind eKind);
    bool OnBarClick(LumoraCore::TNotifyUI& msg);
    LRESULT OnConfCtrlUpdate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnPipShowChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLocalRecordChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnEncryptionType(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMicStateChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSpeakerStateChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCameraListChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVolumeChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendPicStatus(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVolumePanelClosed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAudioPowerIn(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAudioDeviceChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNotifyStateChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnStatisticInfo(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfInfoChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfNotice(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfLeft(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnShowConfStatusBar(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnBtnInfo(LumoraCore::TNotifyUI& msg);
    void SetInfoTextLook(bool bFullScreen, const CUIString& strText);
    void CloseConfMenu();
    LumoraCore::CMenuWnd* PopupConfMenu(const TConfMenuPlan& plan, LumoraCore::CControlUI* pBtn, int nMinWidth);
    bool OnMenuButtonEvent(LumoraCore::TNotifyUI& msg);
    bool OnHangupEvent(LumoraCore::TNotifyUI& msg);
    bool OnShareButton(LumoraCore::TNotifyUI& msg);
    void StartShareFollowTimer();
    void StopShareFollowTimer();
    LRESULT OnConfDualNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnDataOperButton(LumoraCore::TNotifyUI& msg);
    void OpenDataOperMenu(LumoraCore::CControlUI* pBtn);
    void OnLocalRecordItem();
    void OnCloudRecordItem();
    void OpenLocalCamDlg();
    void OpenVmpDlg(int nKind);
    LRESULT OnChimeResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCameraParam(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnOpenConfChat(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFullScreenChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVideoHandleChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnYouAreSeeing(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfBarMoved(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfShareMode(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMtChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfMembersChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnBigVideoWndInit(LumoraCore::TNotifyUI& msg);
    void BindControls();
    void StartWelcome();
    void OnConfStarted(bool bMulti);
    void ShowCallButtons(bool bMulti, bool bAudio);
    // The video or the audio view with its button bar, as the call and a received share want them.
    void ShowConfView();
    void ShowViewControl(const wchar_t* pszName, bool bShow) const;
    void ShowPipWindowOnly(bool bShow);
    void CreateRecordBar();
    void AttachRecordBar();
    void PlacePipAt(SIZE sz);
    static bool IsRecvDual();
    static bool WantsAudioView();
    void OfferShareModeForPoorNetwork(IMtcConf* pConf) const;
    static void SetExecutionState(EXECUTION_STATE e);
    static EXECUTION_STATE(WINAPI* s_pfnSetExecutionState)(EXECUTION_STATE);
    LumoraCore::CControlUI* DropZoneAt(POINT ptClient) const;
    bool MayDropHere() const;
    LRESULT OnDragEnter(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragOver(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDrop(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void PostDiagnose(int nPage) const;

    CChildVideoWnd();
    ~CChildVideoWnd() override;
    LRESULT OnShowCameraPanelMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Puts a window of the panel centred above the bar.
    void PlaceAboveBar(HWND hWnd) const;
    // The bar's rectangle on the screen; the host's client area without a bar.
    RECT BarScreenRect() const;
    // The windows the member model tells about changes.
    void RegisterWithMemberModel() const;
    void CloseBorders();
    static void DestroyDualWnd(CConfDualHideDlg*& p);

    static CChildVideoWnd* s_pInstance;
    int m_nLayoutMode;
    int m_nPipResizes;
    CConfRemoteCtrlWnd* m_pRemoteCtrlWnd;
    CCameraCtrlDlg* m_pCameraCtrlDlg;
    CConfDualHideDlg* m_pDualBar;
    CConfDualHideDlg* m_apBorders[4];
    CVolumeSliderDlg* m_pVolumeDlg;
    TButtonSlots m_vtBtnSlots;
    bool m_bRecordForbidden;
    // The pop-up menu last opened, closed when the volume panel opens.
    HWND m_hPopMenu;
    int m_nPopKind;
    // The local camera's dialog, told when the camera's parameters change.
    HWND m_hLocalCamDlg;
    CConfNumRequestCounter m_confNumCounter;
    CPipWnd* m_pPipWnd;
    CRecordBarDlg* m_pRecordBar;
    bool m_bViewBound;
};
