#pragma once
#include <vector>

#include "LumoraDropTarget.h"
#include "SideHideWindow.h"
#include "SpecialHorizontal.h"
#include "UIString.h"

class CUpdateMainDlg;
class CImDlg;
class CLoginDlg;
class CLoginCancelDlg;
class CVideoWnd;
class CSysTimeChangeDetectWnd;
class CNewDevMsgDlg;
namespace LumoraCore {
class CContainerUI;
class CButtonUI;
}

// Views of the main window and the detached video window.
enum EmMainViewMode
{
    VIEW_BASIC = 0,
    VIEW_CONF_SPLIT = 1,
    VIEW_CONF_MERGED = 2,
    VIEW_LIVE_SPLIT = 3,
    VIEW_LIVE_MERGED = 4,
    VIEW_VOD_SPLIT = 5,
    VIEW_VOD_MERGED = 6,
    VIEW_NONE_SAVED = 7,
};

enum
{
    MAINFRAME_PANEL_WIDTH = 265,
    MAINFRAME_HEIGHT = 720,
    MAINFRAME_TRAY_ICON_ID = 572,
    MAINFRAME_TRAY_ICON_OFFLINE = 676,
};

// The main window (layout 1502), owned by the hidden owner window. It docks
// at a screen edge, shows the login panel and later the main panel, and can
// grow to the left by the video of a conference, a live room or a VOD room.
// Its exit sequence logs out and frees the middleware before the message
// loop ends; its destruction ends the loop.
class CMainFrameWnd : public LumoraCore::CSideHideWindow, public LumoraCore::ISpecialHorinzonEvent
{
public:
    CMainFrameWnd();
    ~CMainFrameWnd() override;

    LUMORA_DECLARE_MESSAGE_MAP()

    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    // The title menu last opened.
    HWND GetHoverWnd() override { return m_hTitleMenuWnd; }
    HWND GetTitleMenuWnd() const { return m_hTitleMenuWnd; }

    int GetViewMode() const { return m_nViewMode; }
    int GetSavedViewMode() const { return m_nSavedViewMode; }
    void SetSavedViewMode(int nMode) { m_nSavedViewMode = nMode; }
    void ReloadLoginAccounts();
    // Makes a new main panel when a login starts; it shows once the login succeeds.
    void InitImDlgControls();
    CLoginDlg* GetLoginDlg() const { return m_pLoginDlg; }
    CLoginCancelDlg* GetLoginCancelDlg() const { return m_pLoginCancelDlg; }
    CImDlg* GetImDlg() const { return m_pImDlg; }
    void RequestCheckUpdate();
    void RefreshSnapgrabHotKeyTips();
    // The global hot keys and the captures they and the chat panes start.
    void OnHotKey(int nId);
    void ProcessSnapgrabHotKey();
    void CreateLeaveStateTimer(bool bOn);
    bool CreateTrayIcon(WORD wIconId);
    bool IsTrayIconHidden();
    void FrontWnd();
    void ExitForRepeatLogin();
    void SetDbLoadThreadRunning(bool bRunning) { m_bDbLoadThreadRunning = bRunning; }
    bool IsDbLoadThreadRunning() const { return m_bDbLoadThreadRunning; }
    void SetSnapgrabPeer(const CUIString& strPeer) { m_strSnapgrabPeer = strPeer; }
    const CUIString& GetSnapgrabPeer() const { return m_strSnapgrabPeer; }
    bool IsTimersEnabled() const { return m_bTimersEnabled; }
    bool IsConfJustEnded() const { return m_bConfJustEnded; }
    bool IsCamFailTipShown() const { return m_bCamFailTipShown; }
    CVideoWnd* GetDetachedVideoWnd() const { return m_pVideoWnd; }
    static bool IsWow64();
    // The quit dialog is up: a second close does nothing.
    static bool IsQuitDialogShowing() { return s_bQuitDlgShowing; }

    // Views: the merge/split button, the requested view and the layout.
    void SwitchView();
    void ShowMainView(int nView);
    void LayoutByViewMode(bool bFirst);
    void PrepareVideoArea();
    void EnterConfMerged() { EnterMerged(VIEW_CONF_MERGED); }
    void EnterLiveMerged() { EnterMerged(VIEW_LIVE_MERGED); }
    void EnterVodMerged() { EnterMerged(VIEW_VOD_MERGED); }
    void ConfSplitToMerged() { SplitToMerged(VIEW_CONF_MERGED); }
    void LiveSplitToMerged() { SplitToMerged(VIEW_LIVE_MERGED); }
    void VodSplitToMerged() { SplitToMerged(VIEW_VOD_MERGED); }
    void ConfMergedToNormal() { MergedToNormal(VIEW_CONF_MERGED); }
    void LiveMergedToNormal() { MergedToNormal(VIEW_LIVE_MERGED); }
    void VodMergedToNormal() { MergedToNormal(VIEW_VOD_MERGED); }
    void ConfMergedToSplit() { MergedToSplit(VIEW_CONF_SPLIT); }
    void LiveMergedToSplit() { MergedToSplit(VIEW_LIVE_SPLIT); }
    void VodMergedToSplit() { MergedToSplit(VIEW_VOD_SPLIT); }
    void LiveSplitToNormal() { SplitToNormal(VIEW_LIVE_SPLIT); }
    void VodSplitToNormal() { SplitToNormal(VIEW_VOD_SPLIT); }
    void AttachConfVideo();
    void DetachConfVideo();
    void AttachLiveView();
    void DetachLiveView();
    void AttachVodView();
    void DetachVodView();
    // Writes the panel area's left edge and the window's top to login.ini.
    void RecordVLCurPos();
    // Asks about a running call and closes every open dialog; false stops
    // the quit.
    // bQuit false for a log-out, which asks its own question during a call.
    bool PrepareQuit(bool bQuit = true);
    // The update window, made hidden after the first paint (or here, when
    // asked for first) and kept for the whole run.
    CUpdateMainDlg* GetUpdateDlg();
    // The start work the login panel does not wait for: the tray icon, the
    // unread-message box's window, the update window, the drop target and the
    // clock-change window, the program's own queued work, then the default portraits. Posted to itself at the first
    // paint; whatever needs one of them earlier calls it first. Runs once, a part a message when posted.
    void FinishStart();
    // The device notices of the last plug event of each kind (null: none).
    CNewDevMsgDlg* GetCamNotice() const { return m_pCamNotice; }
    CNewDevMsgDlg* GetAudioNotice() const { return m_pAudioNotice; }
    // A notice whose window went; the frame no longer points to it.
    void ForgetNewDevNotice(CNewDevMsgDlg* pNotice);
    // 0 none; 1 microphone, 2 camera, 3 speaker; 4 to 7 the pairs and all three.
    static int GetLackDeviceKind(bool bLackMic, bool bLackSpeaker, bool bLackCam);
    // Server-time requests of timer 296 since the process started.
    static UINT32 GetServerTimeRequestCount();
    void OnDeviceChange(WPARAM wParam, LPARAM lParam);

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void WatchDropsAndClock();
    bool OnTitleMenu(LumoraCore::TNotifyUI& msg);
    bool OnBtnSwitch(LumoraCore::TNotifyUI& msg);
    bool OnBtnMin(LumoraCore::TNotifyUI& msg);
    bool OnBtnMax(LumoraCore::TNotifyUI& msg);
    bool OnBtnRestore(LumoraCore::TNotifyUI& msg);
    bool OnMenuHelp(LumoraCore::TNotifyUI& msg);
    bool OnMenuConfig(LumoraCore::TNotifyUI& msg);
    bool OnMenuCheckUpdateItem(LumoraCore::TNotifyUI& msg);
    bool OnMenuStatisticItem(LumoraCore::TNotifyUI& msg);
    bool OnMenuDiagnoseItem(LumoraCore::TNotifyUI& msg);
    bool OnClickMenuApp(LumoraCore::TNotifyUI& msg);
    bool OnClickMenuAbout(LumoraCore::TNotifyUI& msg);
    bool OnClickMenuExit(LumoraCore::TNotifyUI& msg);
    bool OnMenuLogOut(LumoraCore::TNotifyUI& msg);
    bool OnMenuOpenSite(LumoraCore::TNotifyUI& msg);
    bool OnClickMenuOpenGuide(LumoraCore::TNotifyUI& msg);
    bool OnMenuNetTestItem(LumoraCore::TNotifyUI& msg);
    bool OnTrayShowWindow(LumoraCore::TNotifyUI& msg);
    bool OnTrayStateOnline(LumoraCore::TNotifyUI& msg);
    bool OnTrayStateLeave(LumoraCore::TNotifyUI& msg);
    bool OnTrayStateNoDisturb(LumoraCore::TNotifyUI& msg);
    bool OnTrayStateConf(LumoraCore::TNotifyUI& msg);
    bool OnButtonSetHover(LumoraCore::TNotifyUI& msg);

    LRESULT OnImConnected(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLogining(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLoginFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLoginErrorText(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLoginSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnP2PConfStarted(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnP2PConfEnded(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMultiConfStarted(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMultiConfEnded(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnV4AliasRestartTip(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNetChangeRestartTip(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnShowMainView(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVideoRatio(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnOpenDiagnose(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAutoCheckUpdate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFinishStart(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFirstUseView(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // The next part of the start work; false once none is left.
    bool RunStartPart();
    LRESULT OnDumpConfMultiChat(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDumpChatRooms(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDumpConfMembers(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // A chat pane's hang-up button: wParam the pane's host window.
    LRESULT OnChatHangUpRequest(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnExitProgram(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMenuConfigMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMenuDiagnoseMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMenuCheckUpdate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMenuStatistic(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMenuNetTest(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQuitForUpdate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnChatRecordLoaded(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnExportSelfCheck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQuantumUkeyCheckResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // Timers and system events (MainFrameTimers.cpp).
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTimeChange(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnContactDetailLoaded(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVideoDeviceCheck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAudioDeviceCheck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCamStartFail(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDeviceListsReady(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSecureTestResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnPeerNotQtCall(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDevicePerformanceReq(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnHotKeyMessage(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDoSnapgrabFromChatDlg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void BringUpFromHotKey();
    void CheckIdle();
    void HideMsgBoxAwayFromTray();
    void PlaceMaxRestoreButtons(bool bMaximised);
    void SendToMain(UINT uMsg);
    void ShowNewDevNotice(CNewDevMsgDlg*& pNotice, bool bInserted, int nKind);

    // The transitions, by the view they lead to (merged or split) or leave.
    void EnterMerged(int nView);
    void SplitToMerged(int nView);
    void MergedToNormal(int nView);
    void MergedToSplit(int nView);
    void SplitToNormal(int nView);
    void AttachStreamToMain(int nView);
    void DetachStreamFromMain(int nView);
    void AttachStreamToDetached(int nView);
    void DetachStreamFromDetached(int nView);
    void SetMaximizeBox(bool bOn);
    void FixPanelWidth(int nWidth);
    void ShowVideoArea(bool bShow);
    void SetSwitchPicture(bool bSplitPicture);
    int VideoWidth() const;
    void ResizeForVideoRatio();
    void PlaceWindow(HWND hWnd, int nLeft, int nTop, int nRight, int nBottom);
    void SetFrameSize(int cx, int cy);
    // Deletes the login panel and the logging-in view for good.
    void RemoveLoginDlg();
    // Puts one of the panels in IM in place of the other.
    void SwapPanel(LumoraCore::CControlUI* pOut, LumoraCore::CControlUI* pIn);
    // 0 (decided by the picture's ratio) where a wide picture fits, else 2.
    int ChooseVideoSizeMode();
    void ConfStarted();
    void ConfEnded();
    // The in-conference tip, when the own state is "in conference".
    bool RefuseStateChangeInConf();
    void ShowRestartTip(const wchar_t* pszTextKey);
    bool IsInIM(LumoraCore::CControlUI* pControl) const;
    void SetTrayPicture(WORD wIconId);
    // The close's ends.
    void Exit();
    void HideToTray();

    HWND m_hTitleMenuWnd;
    CVideoWnd* m_pVideoWnd;
    LumoraCore::CLumoraDropTarget m_dropTarget;
    CSysTimeChangeDetectWnd* m_pTimeChangeWnd;
    LumoraCore::CButtonUI* m_pBtnSwitch;
    LumoraCore::CControlUI* m_pBtnTitleMenu;
    LumoraCore::CControlUI* m_pBtnMin;
    LumoraCore::CControlUI* m_pBtnMax;
    LumoraCore::CControlUI* m_pBtnRestore;
    LumoraCore::CControlUI* m_pBtnClose;
    LumoraCore::CControlUI* m_pTitle;
    LumoraCore::CControlUI* m_pRunTitle;
    LumoraCore::CControlUI* m_pIM;
    LumoraCore::CContainerUI* m_pVideoArea;
    bool m_bTimersEnabled;
    bool m_bCamFailTipShown;
    bool m_bConfJustEnded;
    // A plain byte: set by the load queue's thread, cleared by the loader.
    volatile bool m_bDbLoadThreadRunning;
    CUIString m_strSnapgrabPeer;
    int m_nViewMode;
    int m_nSavedViewMode;
    bool m_bExiting;

    CUpdateMainDlg* m_pUpdateDlg = nullptr;
    bool m_bStartFinishPosted = false;
    int m_nStartPart = 0;
    CImDlg* m_pImDlg = nullptr;
    CLoginDlg* m_pLoginDlg = nullptr;
    CLoginCancelDlg* m_pLoginCancelDlg = nullptr;
    CNewDevMsgDlg* m_pCamNotice = nullptr;
    CNewDevMsgDlg* m_pAudioNotice = nullptr;

    static bool s_bQuitDlgShowing;
};

// EnumWindows callback: appends each visible menu window of the process
// given as the parameter to the open-menu list.
BOOL CALLBACK CollectOpenMenus(HWND hWnd, LPARAM lParam);
std::vector<HWND>& GetOpenMenuList();
// The registered "TaskbarCreated" message.
UINT GetTaskbarCreatedMsg();
