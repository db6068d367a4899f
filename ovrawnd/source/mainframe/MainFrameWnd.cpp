/*
 * Runs the main window, which swaps login, waiting and main panels in its "IM" container and shows
 * video beside them or in a detached window. Menu items and receivers reach it through the message
 * map. A login passes OnLogining, then OnLoginFailed or OnLoginSuccess. SwitchView and
 * ShowMainView choose a view transition, which sets m_nViewMode, moves the video stream and, where
 * the size changes, calls LayoutByViewMode. A quit goes through PrepareQuit, which may be refused,
 * and then a posted WM_EXIT_PROGRAM; m_bExiting makes OnExitProgram run once and turns later
 * closes into real ones.
 */
#include "mainframe/MainFrameWnd.h"
#include "app/StartSteps.h"
#include "chatdlg/ChatConfState.h"

#include <commdlg.h>
#include <wtsapi32.h>

#include <algorithm>
#include <new>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "CorvaneString.h"
#include "IMtcAudio.h"
#include "IMtcCam.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "IMtcChat.h"
#include "ContactRecords.h"
#include "MenuWnd.h"
#include "SharedIni.h"
#include "VerAde.h"
#include "VerAdeLog.h"
#include "app/OvrawndApp.h"
#include "app/VlStartDlg.h"
#include "app/Watcher.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "controls/ControlFactory.h"
#include "log/AppLog.h"
#include "login/LoginCancelDlg.h"
#include "login/LoginDlg.h"
#include "login/LoginLogic.h"
#include "mainpanel/ImDlg.h"
#include "mainframe/DialogList.h"
#include "mainframe/FullScreenKeys.h"
#include "mainframe/MainFrameMsg.h"
#include "conference/ConfLogic.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/QuitDlg.h"
#include "mainframe/SysTimeChangeDetectWnd.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainframe/ToolLibrary.h"
#include "mainframe/TrayIcon.h"
#include "mainframe/TraySettingTipDlg.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "selfcheck/NetTestDlg.h"
#include "selfcheck/SelfCheckLogic.h"
#include "update/AboutDlg.h"
#include "update/AppDlg.h"
#include "update/UpdateMainDlg.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"
#include "system/SysHelpers.h"
#include "contact/ContactDrag.h"
#include "video/ChildVideoWnd.h"
#include "video/LiveState.h"
#include "video/LiveVideoWnd.h"
#include "video/VideoCtrlLogic.h"
#include "video/VideoWnd.h"
#include "whiteboard/InkPanelLibrary.h"

using namespace LumoraCore;

namespace {
const UINT kMainFrameSkin = 1502;
const UINT kTitleMenuSkin = 1457;
const UINT kTitleMenuLoginSkin = 1570;
const DWORD kDialogStyle = 0x80CC0000;
const UINT kTrayCheckMs = 2000;
const wchar_t kSwitchPicture[] = L"res='IDB_PUBLIC_BTN_SWITCH_THREE' restype='png'";
const UINT kHhDisplayTopic = 0;
const wchar_t kSplitPicture[] = L"res='IDB_PUBLIC_BTN_SPLIT_FOUR' restype='png'";
const UINT kImDlgSkin = 1542;
const UINT kLoginCancelSkin = 1543;
const UINT kLoginDlgSkin = 1544;
const UINT kTimerAfterLogin = 296;
const UINT kTimerAfterLoginMs = 5000;
const UINT kTimerLoginCheck = 297;
const UINT kTimerLoginCheckMs = 180000;
const UINT kTimerOnline = 298;
const UINT kTimerConfJustEnded = 302;
const UINT kTimerConfJustEndedMs = 2000;
const UINT kTimerStatistic = 303;
const UINT kTimerStatisticMs = 5000;
// Own presence states as the contact module gives them.
const int kSelfStateAway = 2;
// The numbers agree with MemberStateText: 2 LEAVE, 3 ONLINE, 4 NO_DISTURB, 5 CONFERENCE.
const int kSelfStateOnline = 3;
const int kSelfStateBusy = 4;
const uint32_t kSelfStateInConf = 5;
const WORD kTrayIconOnline = 572;

// One hook for the process: the constructor installs it only while this is null, and the
// destructor sets it back to null.
HHOOK g_hKeyboardHook = nullptr;
// Registered during static initialisation, because the message map needs the number. The shell
// broadcasts this message after it has created its taskbar anew.
const UINT g_uTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");

// Full-screen keys of the live player; the hook never swallows a key.
LRESULT CALLBACK FullScreenKeyHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && lParam)
    {
        // Static, so that what it knows of the keys lasts from one hook call to the next.
        static CFullScreenKeys s_keys;
        const KBDLLHOOKSTRUCT* pKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        const bool bAlt = (pKey->flags & LLKHF_ALTDOWN) != 0 || GetKeyState(VK_MENU) < 0;
        const bool bToggle = s_keys.OnKey(wParam, pKey->vkCode, bAlt, GetKeyState(VK_CONTROL) < 0,
                                          GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0);
        // HasInstance keeps a key press from building the live window inside the hook.
        if (bToggle && CLiveState::IsWatching() && CLiveVideoWnd::HasInstance())
            CLiveVideoWnd::Instance()->ToggleFullScreen();
    }
    return CallNextHookEx(g_hKeyboardHook, nCode, wParam, lParam);
}

// The handles first: modeless windows, then the modal dialogs, which leave
// the list themselves as their modal loops end.
void CloseOpenDialogs()
{
    if (CDialogList* pList = GetDialogList())
    {
        pList->CloseAllHwnds();
        pList->CloseAllDialogs();
    }
}

// The exit sequence can wait seconds for the loaders: nothing of the program stays on the screen meanwhile.
// The notices go first: one still sliding in would show itself again.
void HideForQuit(CVideoWnd* pDetached)
{
    if (g_pMainLogic)
        g_pMainLogic->HideAllPops();
    HideProcessWindows();
    if (pDetached && ::IsWindow(pDetached->GetHWND()))
        ::ShowWindow(pDetached->GetHWND(), SW_HIDE);
}


// Without the watchdog a log-out would end as a silent quit: the user is told
// before the program goes. The box closes by itself.
void TellRestartFailed(DWORD dwError)
{
    wchar_t szLine[128];
    swprintf(szLine, 128, L"[CMainFrameWnd::OnExitProgram] vlwatcher could not start, error %lu: no restart",
             static_cast<unsigned long>(dwError));
    WriteContactLog(szLine);
    UiWriteErrLog(szLine);
    CMessageBoxDlg box;
    box.SetMessage(LangText(L"STRING_RESTART_WATCHER_FAILED"), LangText(L"STRING_TIP"), nullptr, 0);
    box.SetCountdown(15);
    if (!box.Create(nullptr, LangText(L"STRING_TIP"), kDialogStyle, WS_EX_TOOLWINDOW))
        return;
    box.CenterWindow();
    ::SetWindowPos(box.GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    box.ShowModal();
}

void LogFrontError()
{
    UiErr(__FILE__, __LINE__);
    UiLogW(L"[CMainFrameWnd::FrontWnd] 窗口置顶错误码 = %d", static_cast<int>(GetLastError()));
}

// Gives the restored rectangle even while the window is maximised or minimised, when GetWindowRect
// would return the present one. PlaceWindow writes the same field back, so the layouts read and
// write in one coordinate system.
RECT NormalRect(HWND hWnd)
{
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    GetWindowPlacement(hWnd, &wp);
    return wp.rcNormalPosition;
}
}  // namespace

// True while the quit question runs its modal loop. The loop still delivers close messages, and
// this flag keeps them from opening a second question.
bool CMainFrameWnd::s_bQuitDlgShowing = false;

UINT GetTaskbarCreatedMsg() { return g_uTaskbarCreated; }

// Notifications are matched by the names of controls and menu items in the skins, so a name
// changed there must be changed here too; an unmatched name gives no error, the handler is simply
// not called. The title menu and the tray menu share OnClickMenuExit.
LUMORA_BEGIN_MESSAGE_MAP(CMainFrameWnd, CSideHideWindow)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"click", L"BtnTitleMenu", OnTitleMenu)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"click", L"BtnSwitch", OnBtnSwitch)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"click", L"BtnMin", OnBtnMin)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"click", L"BtnMax", OnBtnMax)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"click", L"BtnRestore", OnBtnRestore)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_help", OnMenuHelp)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_config", OnMenuConfig)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_check_update", OnMenuCheckUpdateItem)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_statistic", OnMenuStatisticItem)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_diagnose", OnMenuDiagnoseItem)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_app", OnClickMenuApp)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_about", OnClickMenuAbout)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_exit", OnClickMenuExit)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_logout", OnMenuLogOut)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_opensite", OnMenuOpenSite)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_openguid", OnClickMenuOpenGuide)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"menu_nettest", OnMenuNetTestItem)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"traymenu_showwindow", OnTrayShowWindow)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"traymenu_state_online", OnTrayStateOnline)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"traymenu_state_leave", OnTrayStateLeave)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"traymenu_state_no_disturb", OnTrayStateNoDisturb)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"traymenu_state_conf", OnTrayStateConf)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"itemclick", L"traymenu_exit", OnClickMenuExit)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"mouseleave", L"buttonset", OnButtonSetHover)
LUMORA_ON_NOTIFY(CMainFrameWnd, L"mouseenter", L"buttonset", OnButtonSetHover)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_IM_CONNECTED, OnImConnected)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_HOTKEY, OnHotKeyMessage)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_SNAPGRAB_FROM_CHAT, OnDoSnapgrabFromChatDlg)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_LOGINING, OnLogining)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_LOGIN_FAILED, OnLoginFailed)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_LOGIN_SUCCESS, OnLoginSuccess)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_LOGIN_ERROR_TEXT, OnLoginErrorText)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_P2P_CONF_STARTED, OnP2PConfStarted)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_P2P_CONF_ENDED, OnP2PConfEnded)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MULTI_CONF_STARTED, OnMultiConfStarted)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MULTI_CONF_ENDED, OnMultiConfEnded)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_V4_ALIAS_RESTART_TIP, OnV4AliasRestartTip)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_NETCHANGE_RESTART_TIP, OnNetChangeRestartTip)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_SHOW_MAIN_VIEW, OnShowMainView)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_VIDEO_RATIO, OnVideoRatio)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_TRAY_NOTIFY, OnTrayNotify)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_OPEN_DIAGNOSE, OnOpenDiagnose)
LUMORA_ON_MESSAGE(CMainFrameWnd, g_uTaskbarCreated, OnTaskbarCreated)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_AUTO_CHECK_UPDATE, OnAutoCheckUpdate)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_FINISH_START, OnFinishStart)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_FIRST_USE_VIEW, OnFirstUseView)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_DUMP_CONF_MULTICHAT, OnDumpConfMultiChat)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_DUMP_CHATROOMS, OnDumpChatRooms)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_DUMP_CONF_MEMBERS, OnDumpConfMembers)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_CHAT_HANGUP_REQUEST, OnChatHangUpRequest)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_EXIT_PROGRAM, OnExitProgram)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MENU_CONFIG, OnMenuConfigMsg)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MENU_DIAGNOSE, OnMenuDiagnoseMsg)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MENU_CHECK_UPDATE, OnMenuCheckUpdate)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MENU_STATISTIC, OnMenuStatistic)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MENU_NETTEST, OnMenuNetTest)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_QUIT_FOR_UPDATE, OnQuitForUpdate)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_CHAT_RECORD_LOADED, OnChatRecordLoaded)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_EXPORT_SELF_CHECK, OnExportSelfCheck)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_QUANTUM_UKEY_CHECK_RESULT, OnQuantumUkeyCheckResult)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_TIMER, OnTimer)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_TIMECHANGE, OnTimeChange)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_CONTACT_DETAIL_LOADED, OnContactDetailLoaded)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_VIDEO_DEVICE_CHECK, OnVideoDeviceCheck)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_AUDIO_DEVICE_CHECK, OnAudioDeviceCheck)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MTC_CAM_START_FAIL_IND, OnCamStartFail)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MTC_ALL_DEVICE_LISTS, OnDeviceListsReady)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_SECURE_TEST_RESULT, OnSecureTestResult)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_P2P_PEER_NOT_QTCALL, OnPeerNotQtCall)
LUMORA_ON_MESSAGE(CMainFrameWnd, WM_MTC_DEVICE_PERFORMANCE_REQ, OnDevicePerformanceReq)
LUMORA_END_MESSAGE_MAP()

CMainFrameWnd::CMainFrameWnd()
    : CSideHideWindow(kMainFrameSkin, 255, true), m_hTitleMenuWnd(nullptr), m_pVideoWnd(nullptr),
      m_pTimeChangeWnd(nullptr), m_pBtnSwitch(nullptr), m_pBtnTitleMenu(nullptr), m_pBtnMin(nullptr),
      m_pBtnMax(nullptr), m_pBtnRestore(nullptr), m_pBtnClose(nullptr), m_pTitle(nullptr), m_pRunTitle(nullptr),
      m_pIM(nullptr), m_pVideoArea(nullptr), m_bTimersEnabled(true), m_bCamFailTipShown(false),
      m_bConfJustEnded(false), m_bDbLoadThreadRunning(false), m_nViewMode(VIEW_BASIC),
      m_nSavedViewMode(VIEW_NONE_SAVED), m_bExiting(false)
{
    // The system calls a low-level hook on the thread that installed it, through that thread's
    // message loop. While the UI thread stands still, key strokes are held up for other programs
    // as well.
    if (!g_hKeyboardHook)
        g_hKeyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, FullScreenKeyHook, GetModuleHandleW(nullptr), 0);
}

CMainFrameWnd::~CMainFrameWnd()
{
    // The login panels go first: they are still registered with m_PaintManager and may sit in the
    // IM container, and RemoveLoginDlg needs both.
    RemoveLoginDlg();
    delete m_pImDlg;
    m_pImDlg = nullptr;
    if (m_pUpdateDlg)
    {
        // The window is destroyed before its object is deleted, because the messages of its
        // destruction are still delivered to the object.
        if (::IsWindow(m_pUpdateDlg->GetHWND()))
            ::DestroyWindow(m_pUpdateDlg->GetHWND());
        delete m_pUpdateDlg;
        m_pUpdateDlg = nullptr;
    }
    if (g_hKeyboardHook)
    {
        UnhookWindowsHookEx(g_hKeyboardHook);
        g_hKeyboardHook = nullptr;
    }
    if (m_pVideoWnd)
    {
        if (::IsWindow(m_pVideoWnd->GetHWND()))
            ::DestroyWindow(m_pVideoWnd->GetHWND());
        delete m_pVideoWnd;
        m_pVideoWnd = nullptr;
    }
    CChildVideoWnd::FreeInstance();
    CLiveVideoWnd::ReleaseInstance();
    // Cleared only when this frame is the registered one, so that another frame's registration
    // survives.
    if (g_pMainLogic && g_pMainLogic->GetMainFrame() == this)
    {
        g_pMainLogic->SetMainFrame(nullptr);
        g_pMainLogic->SetMainWnd(nullptr);
    }
    // The main window's end is the program's end.
    PostQuitMessage(0);
}

LPCWSTR CMainFrameWnd::GetWindowClassName() const { return L"CMainFrameWnd"; }

CControlUI* CMainFrameWnd::CreateControl(LPCWSTR pstrClass)
{
    // The program's own control classes are tried first; a class unknown to them goes to the base
    // class.
    if (CControlUI* pControl = CreateOvrawndControl(pstrClass))
        return pControl;
    return CAppWindow::CreateControl(pstrClass);
}

// Builds what the first paint needs: the control pointers, the login panels, the video window and
// the first layout. The tray icon, the update window, the drop target and other work wait for
// RunStartPart after that paint, so a new step belongs here only if the login panel cannot be
// shown without it.
void CMainFrameWnd::Init()
{
    MarkStartStep(L"frame init");
    // The normal view must not be maximised. SetMaximizeBox gives the style back when a merged
    // view is entered.
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_MAXIMIZEBOX));

    IMtcConfig* pConfig = GetConfigPtr();
    const int bFront = pConfig ? pConfig->GetFrontShow() : 0;
    IsCancelTop(bFront == 0);
    if (bFront && !::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE))
        LogFrontError();

    m_pBtnSwitch = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"BtnSwitch"));
    m_pBtnTitleMenu = m_PaintManager.FindControl(L"BtnTitleMenu");
    m_pBtnMin = m_PaintManager.FindControl(L"BtnMin");
    m_pBtnMax = m_PaintManager.FindControl(L"BtnMax");
    m_pBtnRestore = m_PaintManager.FindControl(L"BtnRestore");
    m_pBtnClose = m_PaintManager.FindControl(L"BtnClose");
    m_pTitle = m_PaintManager.FindControl(L"title");
    m_pRunTitle = m_PaintManager.FindControl(L"runtitle");
    if (m_pBtnTitleMenu)
        m_pBtnTitleMenu->SetVisible(true);
    // Hidden until OnLoginSuccess shows it. OnTitleMenu takes its visibility as the sign of a
    // login, so showing it earlier would also change the menu.
    if (m_pBtnSwitch)
        m_pBtnSwitch->SetVisible(false);
    if (m_pBtnMax)
        m_pBtnMax->SetVisible(false);
    if (m_pBtnRestore)
        m_pBtnRestore->SetVisible(false);
    MarkStartStep(L"frame layout built");
    m_pIM = m_PaintManager.FindControl(L"IM");
    if (CContainerUI* pIM = dynamic_cast<CContainerUI*>(m_pIM))
    {
        // The login panel goes into the container right away. The waiting panel below is only
        // built and stays outside until OnLogining swaps it in, which is why RemoveLoginDlg has to
        // tell the two situations apart.
        m_pLoginDlg = new (std::nothrow) CLoginDlg();
        if (m_pLoginDlg)
            if (CControlUI* pRoot = m_pLoginDlg->Init(kLoginDlgSkin, &m_PaintManager, m_hWnd))
                pIM->Add(pRoot);
        MarkStartStep(L"login panel built");
        m_pLoginCancelDlg = new (std::nothrow) CLoginCancelDlg();
        if (m_pLoginCancelDlg)
            m_pLoginCancelDlg->Init(kLoginCancelSkin, &m_PaintManager, m_hWnd);
    }

    MarkStartStep(L"login-wait panel built");
    CChildVideoWnd::Instance();
    MarkStartStep(L"video window");
    // The first layout, so the position saved by RecordVLCurPos is read back.
    LayoutByViewMode(true);
    MarkStartStep(L"frame placed");

    // A second start finds the running instance's main window by this mark.
    SetPropW(m_hWnd, L"Velmora_Property", reinterpret_cast<HANDLE>(1));
    SetIcon(VELMORA_ICON_APP);
    MarkStartStep(L"window icon");
    ::SetTimer(m_hWnd, MAINFRAME_TIMER_TRAY_CHECK, kTrayCheckMs, nullptr);
    MarkStartStep(L"frame init done");
}

// Nothing is dropped on the login panel, and the clock matters from a login on.
void CMainFrameWnd::WatchDropsAndClock()
{
    m_dropTarget.Register(m_hWnd);
    // Contacts dragged from the contact lists onto the conference video.
    m_dropTarget.RegisterFormat(static_cast<CLIPFORMAT>(ContactDragFormat()));

    // The clock window is made once; a second call stops here.
    if (m_pTimeChangeWnd)
        return;
    m_pTimeChangeWnd = new (std::nothrow) CSysTimeChangeDetectWnd();
    if (!m_pTimeChangeWnd ||
        !m_pTimeChangeWnd->Create(nullptr, L"CSysTimeChangeDetectWnd", kDialogStyle, WS_EX_WINDOWEDGE))
    {
        // Serves both failures, since deleting a null pointer does nothing.
        delete m_pTimeChangeWnd;
        m_pTimeChangeWnd = nullptr;
        return;
    }
    // Hidden and never used by hand: activated, it would take the focus from
    // the login panel or close a menu the user has open.
    ::SetWindowPos(m_pTimeChangeWnd->GetHWND(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- close ----------------------------------------------------------------

bool CMainFrameWnd::OnClose(TNotifyUI&)
{
    // A close that arrives during the question or during the exit counts as handled and changes
    // nothing.
    if (s_bQuitDlgShowing || m_bExiting)
        return true;
    if (!GetMtcSeam().IsLogin())
    {
        Exit();
        return true;
    }
    const bool bQuitForUpdate = g_pMainLogic && g_pMainLogic->IsQuitForUpdate();
    // An update needs the program to end. With the question or the saved tray choice the window
    // could merely be hidden, so both are passed over when the update asked for the quit.
    if (GetMtcSeam().GetQuitTipMode() && !bQuitForUpdate)
    {
        CQuitDlg dlg;
        if (!dlg.Create(m_hWnd, LangText(L"STRING_QUIT"), kDialogStyle, WS_EX_WINDOWEDGE))
            return true;
        dlg.CenterWindow();
        CDialogList* pList = GetDialogList();
        // Listed while its modal loop runs, so that CloseOpenDialogs can end the question when an
        // exit starts elsewhere. The dialog lives on the stack and must be off the list before
        // this function returns.
        if (pList)
            pList->AddDialog(&dlg);
        s_bQuitDlgShowing = true;
        const UINT nRet = dlg.ShowModal();
        s_bQuitDlgShowing = false;
        if (pList)
            pList->RemoveDialog(&dlg);
        // Only the result 1 confirms; mode 1 then hides the window in the tray and another mode
        // exits. A different result leaves everything as it was.
        if (nRet == 1)
        {
            if (dlg.GetMode() == 1)
                HideToTray();
            else
                Exit();
        }
        return true;
    }
    // Without a question the saved choice decides, and 1 stands for the tray.
    if (CIniSettings::Instance().GetQuitSelectMode() == 1 && !bQuitForUpdate)
        HideToTray();
    else
        Exit();
    return true;
}

// A WM_CLOSE from outside (Alt+F4, the task bar, another program) is the
// close button; the exit sequence's own close goes through.
LRESULT CMainFrameWnd::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // While m_bExiting is set this is the Close of OnExitProgram and must reach the base class;
    // treated as a click on the button it would be ignored and the window would stay.
    if (m_bExiting)
        return CSideHideWindow::OnClose(uMsg, wParam, lParam, bHandled);
    bHandled = TRUE;
    TNotifyUI msg = {};
    OnClose(msg);
    return 0;
}

void CMainFrameWnd::HideToTray() { ::ShowWindow(m_hWnd, SW_HIDE); }

void CMainFrameWnd::Exit()
{
    // Posted, not sent: the handler that asked for the exit and the modal loops closed by
    // PrepareQuit can return before the window is taken down.
    if (PrepareQuit())
        PostMessage(WM_EXIT_PROGRAM, 0, 0);
}

// Stops a live and asks about a running call; false means that the user keeps the call, and no
// window has been hidden yet. Only after the consent are the windows hidden and the open dialogs
// closed, so the order of the two halves matters. The caller posts WM_EXIT_PROGRAM itself, because
// the mode differs.
bool CMainFrameWnd::PrepareQuit(bool bQuit)
{
    if (CLiveState::IsWatching())
        CLiveState::StopLive();
    if (g_pMainLogic && !g_pMainLogic->ConfirmQuitInCall(bQuit))
        return false;
    HideForQuit(m_pVideoWnd);
    CloseOpenDialogs();
    return true;
}

// Goes without the question of PrepareQuit, since the account is already in use elsewhere. Mode 2
// tells the next start why the program was restarted.
void CMainFrameWnd::ExitForRepeatLogin()
{
    HideForQuit(m_pVideoWnd);
    CloseOpenDialogs();
    PostMessage(WM_EXIT_PROGRAM, 2, 0);
}

void CMainFrameWnd::RecordVLCurPos()
{
    RECT rc = {};
    if (!::GetWindowRect(m_hWnd, &rc))
        return;
    // Saves where the panel stands, not the window: its left edge is the right edge less the panel
    // width, because a merged window also has the video on its left. A merged window from 0 to 960
    // plus the panel width saves 960, and LayoutByViewMode puts the panel there at the next start.
    CSharedIni::EditWith(GetLoginIniPath(), [&rc](const wchar_t* pszIni) {
        wchar_t szValue[16];
        swprintf(szValue, 16, L"%d", static_cast<int>(rc.right - MAINFRAME_PANEL_WIDTH));
        WritePrivateProfileStringW(L"VLPosition", L"left", szValue, pszIni);
        swprintf(szValue, 16, L"%d", static_cast<int>(rc.top));
        return WritePrivateProfileStringW(L"VLPosition", L"top", szValue, pszIni) != FALSE;
    });
}

// Takes the program down; wParam is the exit mode. The order matters: accounts are saved and the
// watcher is started while everything still works, then the window and the tray icon disappear,
// then the account is logged out, and the window is closed. The log is written to disk near the
// end, so the steps before it are still recorded.
LRESULT CMainFrameWnd::OnExitProgram(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (m_bExiting)
        return 0;
    // Set before the first step that may handle other messages. From here on a second
    // WM_EXIT_PROGRAM is dropped, GetUpdateDlg builds nothing and WM_CLOSE reaches the base class.
    m_bExiting = true;
    m_bTimersEnabled = false;

    if (IMtcConfig* pConfig = GetConfigPtr())
        pConfig->SetTRtpSamePortCfgCmd(0);
    // The watcher may end this process and start the next: the saved accounts are in the file first.
    CLoginLogic::WaitForAccountWrites();
    const int nMode = static_cast<int>(wParam);
    // The watcher gets the mode and this process's id. Zero is success, another value the error
    // code that is shown to the user.
    const DWORD dwWatcher = StartWatcher(FormatExitModeOrder(nMode, GetCurrentProcessId()));
    wchar_t szModeLine[96];
    swprintf(szModeLine, 96, L"[CMainFrameWnd::OnExitProgram] 启动vlwatcher 退出模式：%d", nMode);
    WriteContactLog(szModeLine);
    // Only modes 1 and 2 promise a restart; a plain quit needs no word about a watcher that did
    // not start.
    if (dwWatcher != 0 && (nMode == 1 || nMode == 2))
        TellRestartFailed(dwWatcher);
    if (g_pMainLogic)
        g_pMainLogic->HideAllPops();
    ::ShowWindow(m_hWnd, SW_HIDE);
    // From here on a crash no longer raises the crash alert.
    g_bCrashAlert = 0;
    RecordVLCurPos();
    // The timer is stopped after the icon is removed. A tick between the two cannot create the
    // icon again, because m_bTimersEnabled is already false.
    CTrayIcon::Instance().RemoveIcon();
    ::KillTimer(m_hWnd, MAINFRAME_TIMER_TRAY_CHECK);
    if (g_pMainLogic)
        g_pMainLogic->LogOut();
    if (m_pTimeChangeWnd)
    {
        if (::IsWindow(m_pTimeChangeWnd->GetHWND()))
            ::DestroyWindow(m_pTimeChangeWnd->GetHWND());
        m_pTimeChangeWnd = nullptr;
    }
    m_dropTarget.Revoke();

    ::EnableWindow(m_hWnd, FALSE);
    Close();
    InkPanelLibrary::QuitWb();
    LogOutVerAde();
    // The buffered log lines go to disk before the library is freed on the next line.
    WriteLogBufferToDisk();
    FreeVerAde();
    WTSUnRegisterSessionNotification(m_hWnd);
    return 0;
}

// ---- title menu and its items ---------------------------------------------

bool CMainFrameWnd::OnTitleMenu(TNotifyUI&)
{
    if (!m_pBtnTitleMenu)
        return true;
    RECT rc = m_pBtnTitleMenu->GetPos();
    // In client coordinates, 9 pixels above the button's lower edge, and then turned into the
    // screen coordinates that the menu takes.
    POINT pt = {rc.left, rc.bottom - 9};
    ClientToScreen(m_hWnd, &pt);
    // Before login the switch button is hidden.
    const bool bLoggedIn = !m_pBtnSwitch || m_pBtnSwitch->IsVisible();
    CMenuWnd* pMenu = new (std::nothrow)
        CMenuWnd(STRINGorID(bLoggedIn ? kTitleMenuSkin : kTitleMenuLoginSkin), L"xml", &m_PaintManager);
    if (!pMenu)
        return true;
    // The items are settled before the menu shows: edited once shown, it showed a row more for a
    // moment and then shrank under the pointer.
    if (bLoggedIn)
    {
        // On the V4 platform the update item is removed altogether. On the others it stays, but is
        // greyed out during a call, while an answer is awaited and in a conference.
        IMtcConfig* pConfig = GetConfigPtr();
        if (pConfig && pConfig->GetPreLoginPlatformType() == emPlatformV4)
        {
            pMenu->DeleteMenuItem(L"menu_check_update");
            pMenu->DeleteMenuItem(L"menu_app");
        }
        else
        {
            pMenu->DeleteMenuItem(L"menu_app");
            IMtcSeam& seam = GetMtcSeam();
            const bool bBusy = seam.IsCalling() || seam.IsWaitAnswer() || seam.IsInConf();
            pMenu->EnableMenuItem(L"menu_check_update", !bBusy);
        }
    }
    else
        pMenu->DeleteMenuItem(L"menu_app");
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hWnd);
    m_hTitleMenuWnd = pMenu->GetHWND();
    return true;
}

// Chooses the help document by platform: before the login a logon guide for the platform selected,
// afterwards the manual of the platform logged in to. A platform without an entry leaves the name
// empty; the viewer is then not called and the log notes the missing document.
bool CMainFrameWnd::OnMenuHelp(TNotifyUI&)
{
    IMtcConfig* pConfig = GetConfigPtr();
    const wchar_t* pszKey = nullptr;
    if (!CLoginLogic::Instance().IsLoginSuccess())
    {
        const int nType = pConfig ? pConfig->GetLoginPlatformType() : 0;
        if (nType == 1 || nType == 2)
            pszKey = L"STRING_LOGON_WIZARD_JYVE";
        else if (nType == 3)
            pszKey = L"STRING_LOGON_WIZARD_VELMORA";
    }
    else
    {
        switch (pConfig ? pConfig->GetPreLoginPlatformType() : 0)
        {
        case 1: pszKey = L"STRING_HELP_DOC_JYVE_V4"; break;
        case 2: pszKey = L"STRING_HELP_DOC_JYVE_V5"; break;
        case 3: pszKey = L"STRING_HELP_DOC_VELMORA"; break;
        default: break;
        }
    }
    const CUIString strName = pszKey ? CUIString(LangText(pszKey)) : CUIString();
    CUIString strPath = GetModuleFullPath();
    strPath += strName;
    HWND hHelp = nullptr;
    // The help viewer may be missing from the system; it is loaded on use.
    if (HMODULE hHhctrl = LoadLibraryW(L"hhctrl.ocx"))
    {
        typedef HWND(WINAPI * PFN_HTMLHELPW)(HWND, LPCWSTR, UINT, DWORD_PTR);
        auto pfn = reinterpret_cast<PFN_HTMLHELPW>(reinterpret_cast<void*>(GetProcAddress(hHhctrl, "HtmlHelpW")));
        // The name is tested besides the file, because with an empty name the path is only the
        // program's own location, which may well exist. The library stays loaded, since the help
        // window runs on its code.
        if (pfn && !strName.IsEmpty() && GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES)
            hHelp = pfn(nullptr, strPath, kHhDisplayTopic, 0);
    }
    if (!hHelp)
    {
        // The precision in the format limits the name to 4096 characters; the fixed text takes 63
        // more and the terminator one, which fits into the extra 80.
        wchar_t szLine[4096 + 80];
        swprintf(szLine, sizeof szLine / sizeof szLine[0], L"[CMainFrameWnd::OnMenuHelp] The help document of [%.4096ls] is missing!",
                 static_cast<const wchar_t*>(strName));
        UiWriteErrLog(szLine);
    }
    return true;
}

// The menu items here and below only post a message. The windows are opened by the message
// handlers later, when the menu's notification has returned, and other code can ask for the same
// action with the same message.
bool CMainFrameWnd::OnMenuConfig(TNotifyUI&)
{
    PostMessage(WM_MENU_CONFIG, 0, 0);
    return true;
}

bool CMainFrameWnd::OnMenuCheckUpdateItem(TNotifyUI&)
{
    PostMessage(WM_MENU_CHECK_UPDATE, 0, 0);
    return true;
}

bool CMainFrameWnd::OnMenuStatisticItem(TNotifyUI&)
{
    PostMessage(WM_MENU_STATISTIC, 0, 0);
    return true;
}

bool CMainFrameWnd::OnMenuDiagnoseItem(TNotifyUI&)
{
    PostMessage(WM_MENU_DIAGNOSE, 0, 0);
    return true;
}

bool CMainFrameWnd::OnMenuNetTestItem(TNotifyUI&)
{
    PostMessage(WM_MENU_NETTEST, 0, 0);
    return true;
}

bool CMainFrameWnd::OnClickMenuApp(TNotifyUI&)
{
    CAppDlg::Run();
    return true;
}

bool CMainFrameWnd::OnClickMenuAbout(TNotifyUI&)
{
    CAboutDlg::Open(m_hWnd);
    return true;
}

bool CMainFrameWnd::OnClickMenuExit(TNotifyUI&)
{
    Exit();
    return true;
}

bool CMainFrameWnd::OnMenuLogOut(TNotifyUI&)
{
    WriteContactLog(L"[CMainFrameWnd::OnMenuLogOut]用户注销登录");
    ::KillTimer(m_hWnd, kTimerAfterLogin);
    ::KillTimer(m_hWnd, kTimerOnline);
    // The false tells the question about a running call that this is a log-out and not a quit.
    // Mode 1 makes the watcher start the program again.
    if (PrepareQuit(false))
        PostMessage(WM_EXIT_PROGRAM, 1, 0);
    return true;
}

bool CMainFrameWnd::OnMenuOpenSite(TNotifyUI&)
{
    CLoginLogic::Instance().OpenWebSite();
    return true;
}

bool CMainFrameWnd::OnClickMenuOpenGuide(TNotifyUI&)
{
    ShowStartGuideListed();
    return true;
}

bool CMainFrameWnd::OnTrayShowWindow(TNotifyUI&)
{
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    // A window tucked away at a screen edge is moved out before it is shown, or only its strip
    // would appear. On a screen 1920 wide a window of 270 hidden at the right goes to 1920 + 2 -
    // 270 = 1652, so its edge stands 2 pixels beyond the screen, as it stands 2 pixels outside at
    // the top and left. The size is not changed.
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    switch (GetSideHideMode())
    {
    case SideHideTop:
        ::SetWindowPos(m_hWnd, nullptr, rc.left, -2, cx, cy, SWP_NOZORDER);
        break;
    case SideHideLeft:
        ::SetWindowPos(m_hWnd, nullptr, -2, rc.top, cx, cy, SWP_NOZORDER);
        break;
    case SideHideRight:
        ::SetWindowPos(m_hWnd, nullptr, GetSystemMetrics(SM_CXSCREEN) + 2 - cx, rc.top, cx, cy, SWP_NOZORDER);
        break;
    default:
        break;
    }
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    return true;
}

bool CMainFrameWnd::OnButtonSetHover(TNotifyUI&) { return true; }

// ---- buttons ----------------------------------------------------------------

bool CMainFrameWnd::OnBtnMin(TNotifyUI&)
{
    // The window lives on in the tray.
    ::ShowWindow(m_hWnd, SW_HIDE);
    return true;
}

bool CMainFrameWnd::OnBtnMax(TNotifyUI&)
{
    // Sent as a system command, so it takes the same way as a command from the window's own frame;
    // HandleMessage sees it and adjusts the buttons at the WM_SIZE that follows.
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    return true;
}

bool CMainFrameWnd::OnBtnRestore(TNotifyUI&)
{
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    return true;
}

bool CMainFrameWnd::OnBtnSwitch(TNotifyUI&)
{
    SwitchView();
    return true;
}

// ---- window messages -------------------------------------------------------

LRESULT CMainFrameWnd::OnImConnected(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The login panel is gone after a successful login, so a later connection does not start
    // another automatic one.
    if (m_pLoginDlg)
        m_pLoginDlg->AutoLoginOnStart();
    return 0;
}

// ---- login -----------------------------------------------------------------

void CMainFrameWnd::InitImDlgControls()
{
    WriteContactLog(L"[CMainFrameWnd::InitImDlgControls] ");
    // A panel from an earlier build is taken down first. Its root leaves the container and is
    // forgotten by the dialog before the dialog is deleted; otherwise both could reach for the
    // same control.
    if (m_pImDlg)
    {
        m_pImDlg->ReleaseNotifyBar();
        if (CControlUI* pOld = m_pImDlg->GetRoot())
            if (IsInIM(pOld))
            {
                dynamic_cast<CContainerUI*>(m_pIM)->Remove(pOld);
                m_pImDlg->ForgetRoot();
            }
        delete m_pImDlg;
        m_pImDlg = nullptr;
    }
    MarkStartStep(L"login: main panel build");
    m_pImDlg = new (std::nothrow) CImDlg();
    if (m_pImDlg)
        m_pImDlg->Create(kImDlgSkin, this, &m_PaintManager);
    MarkStartStep(L"login: main panel built");
}

// Looks only at the direct children of the container. A null control or a missing container gives
// false, which the callers read as "not shown at present".
bool CMainFrameWnd::IsInIM(CControlUI* pControl) const
{
    CContainerUI* pIM = dynamic_cast<CContainerUI*>(m_pIM);
    if (!pIM || !pControl)
        return false;
    for (int i = 0; i < pIM->GetCount(); ++i)
        if (pIM->GetItemAt(i) == pControl)
            return true;
    return false;
}

void CMainFrameWnd::SwapPanel(CControlUI* pOut, CControlUI* pIn)
{
    CContainerUI* pIM = dynamic_cast<CContainerUI*>(m_pIM);
    if (!pIM || !pOut || !pIn)
        return;
    // The container normally destroys what is removed from it. This is switched off for the one
    // removal, because the outgoing panel is still needed: the login panel returns after a failed
    // login. It is switched on again at once for later removals.
    pIM->SetAutoDestroy(false);
    pIM->Remove(pOut);
    pIM->SetAutoDestroy(true);
    pIM->Add(pIn);
}

// Ends the flashing that OnLogining started before it sets the new picture. The id is kept in the
// main logic, so CreateTrayIcon can restore the same picture when the icon has to be made again.
void CMainFrameWnd::SetTrayPicture(WORD wIconId)
{
    CTrayIcon& tray = CTrayIcon::Instance();
    tray.StopFlash();
    tray.SetIcon(wIconId);
    tray.ShowIcon();
    if (g_pMainLogic)
        g_pMainLogic->SetTrayIconId(wIconId);
}

LRESULT CMainFrameWnd::OnLogining(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    MarkStartStep(L"login: logging in");
    // The login can begin before the posted start parts are through, and the icon that flashes at
    // the end of this handler is created by one of them.
    FinishStart();
    WriteContactLog(L"[CMainFrameWnd::OnLogining] ");
    if (m_pIM && m_pLoginDlg && m_pLoginCancelDlg && m_pLoginDlg->GetRoot() && m_pLoginCancelDlg->GetRoot())
    {
        WriteContactLog(L"[CMainFrameWnd::OnLogining] m_pIMCtrl != NULL && m_pLoginDlg != NULL && m_pLoginCancelDlg != NULL");
        // A repeated message finds the waiting panel already in place; the swap is then left out
        // and only the animation, picture, name and tip are set again.
        if (IsInIM(m_pLoginDlg->GetRoot()))
            SwapPanel(m_pLoginDlg->GetRoot(), m_pLoginCancelDlg->GetRoot());
        m_pLoginCancelDlg->PlayLoginAnim();
        m_pLoginCancelDlg->SetHeadImage(m_pLoginDlg->GetHeadImage());
        m_pLoginCancelDlg->SetAccountName(m_pLoginDlg->GetShowName());
        m_pLoginCancelDlg->ResetLoginTip();
    }
    CTrayIcon::Instance().StartFlash();
    return 0;
}

LRESULT CMainFrameWnd::OnLoginFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (m_pIM && m_pLoginDlg && m_pLoginCancelDlg && m_pLoginDlg->GetRoot() && m_pLoginCancelDlg->GetRoot())
    {
        WriteContactLog(L"[CMainFrameWnd::OnLoginFailed] 登录失败，显示登录前界面");
        m_pLoginCancelDlg->StopLoginAnim();
        // The counterpart of the swap in OnLogining. The login panel was kept alive outside the
        // container and comes back with what the user had entered in it.
        if (IsInIM(m_pLoginCancelDlg->GetRoot()))
            SwapPanel(m_pLoginCancelDlg->GetRoot(), m_pLoginDlg->GetRoot());
    }
    // The typed password is of no further use.
    CLoginLogic::Instance().WipeCurLoginPassword();
    if (m_pLoginDlg && IsLoginV4() && wParam == 0)
    {
        CUIString strText = GetMtcSeam().GetGKRegFailText();
        if (strText == LangText(L"STRING_CONF_SERVER_UNAVAILABLE_RETRY"))
            strText = LangText(L"STRING_CONF_SERVER_UNREACH");
        m_pLoginDlg->ShowLoginError(strText);
    }
    SetTrayPicture(MAINFRAME_TRAY_ICON_OFFLINE);
    return 0;
}

LRESULT CMainFrameWnd::OnLoginErrorText(WPARAM wParam, LPARAM lParam, bool&)
{
    if (!m_pLoginDlg)
        return 0;
    // An lParam of 1 wins over a text in wParam; with neither, the panel stays as it is.
    if (lParam == 1)
        m_pLoginDlg->ShowLoginError(LangText(L"STRING_LOGIN_ERROR"));
    else if (wParam)
    {
        // The sender's text lives during the send only: bounded and copied.
        const wchar_t* pszText = reinterpret_cast<const wchar_t*>(wParam);
        m_pLoginDlg->ShowLoginError(CUIString(pszText, static_cast<int>(wcsnlen(pszText, 1024))));
    }
    return 0;
}

// Frees both login panels. They are unregistered from the paint manager first, as it would
// otherwise go on calling deleted objects. Who destroys a root depends on where it is: one inside
// the IM container goes with the container's Remove, one that was swapped out is owned by nobody
// else and deleted here. The pointers end as null, so the second call, from the destructor, does
// nothing.
void CMainFrameWnd::RemoveLoginDlg()
{
    if (m_pLoginDlg)
    {
        m_PaintManager.RemoveNotifier(m_pLoginDlg);
        m_PaintManager.RemoveMessageFilter(m_pLoginDlg);
        if (CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pLoginDlg->GetRoot()))
        {
            pRoot->RemoveAll();
            if (!IsInIM(pRoot))
                delete pRoot;
            else if (CContainerUI* pIM = dynamic_cast<CContainerUI*>(m_pIM))
                pIM->Remove(pRoot);
        }
        delete m_pLoginDlg;
        m_pLoginDlg = nullptr;
    }
    if (m_pLoginCancelDlg)
    {
        m_PaintManager.RemoveNotifier(m_pLoginCancelDlg);
        if (CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pLoginCancelDlg->GetRoot()))
        {
            pRoot->RemoveAll();
            if (!IsInIM(pRoot))
                delete pRoot;
            else if (CContainerUI* pIM = dynamic_cast<CContainerUI*>(m_pIM))
                pIM->Remove(pRoot);
        }
        delete m_pLoginCancelDlg;
        m_pLoginCancelDlg = nullptr;
    }
}

// Takes the window from the waiting panel to the main panel and starts what needs a login. First
// come the media settings, then the swap and an immediate paint, then the work the user need not
// wait for: freeing the login panels, saving the account, clean-ups, timers and the notices to the
// chat and contact modules. Slow additions belong after the paint.
LRESULT CMainFrameWnd::OnLoginSuccess(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    MarkStartStep(L"login: success");
    // Part 0 has to have created the tray icon before its picture is set further down.
    FinishStart();
    IMtcConfig* pConfig = GetConfigPtr();
    IMtcSeam& seam = GetMtcSeam();
    seam.SetAudioPrecedenceCfg(1);
    if (pConfig)
        pConfig->SetAudAgcCfgCmd(pConfig->GetAudAgcCfg());
    seam.SetLostPackResendCfg();
    seam.ResetVidBitRationCfg();
    seam.SetPcAssVideoPriorCfg(4);
    if (pConfig)
    {
        pConfig->SetKeepAliveInterval();
        pConfig->DiagnoseCallGetPortInfoReq();
    }
    const CUIString strIni = GetLoginIniPath();
    // A missing key reads as 1, so a fresh ini counts as a first installation. The 0 written below
    // makes the next login skip this.
    const UINT uFirstInstall = GetPrivateProfileIntW(L"Install", L"FirstInstall", 1, strIni);
    const bool bV4 = IsLoginV4() != 0;
    if (uFirstInstall != 0 && !bV4 && pConfig)
    {
        TMtPriVidPrior tPrior = {};
        // The conditional binds more loosely than &&, so 6 needs both the HD capability and call
        // protocol 2; in the remaining cases the value is 4.
        tPrior.dwFirst = pConfig->CheckHdCapability() && pConfig->GetConfCallProtocol() == 2 ? 6 : 4;
        tPrior.byValid = 1;
        pConfig->SetVidPriorFormatAndRes(&tPrior);
    }
    if (uFirstInstall != 0)
        CSharedIni::Write(strIni, L"Install", L"FirstInstall", L"0");
    // The panel shows the own name and state only for a known platform; the
    // older platform's login names its own.
    if (pConfig && !bV4)
        pConfig->SetPreLoginPlatformType(pConfig->GetLoginPlatformType());
    WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] 登录成功，显示主界面");

    // The main panel must have been built by InitImDlgControls before this. If it is missing, or
    // the waiting panel is not the one shown, the swap is left out and the rest of the login goes
    // on.
    if (m_pIM && m_pImDlg && m_pLoginCancelDlg && m_pImDlg->GetRoot() && m_pLoginCancelDlg->GetRoot() &&
        IsInIM(m_pLoginCancelDlg->GetRoot()))
    {
        SwapPanel(m_pLoginCancelDlg->GetRoot(), m_pImDlg->GetRoot());
        m_pImDlg->RefreshTitleAfterLogin();
    }
    MarkStartStep(L"login: panels swapped");
    WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] UpdateWindow");
    if (m_pTitle)
        m_pTitle->SetVisible(false);
    if (m_pBtnSwitch)
        m_pBtnSwitch->SetVisible(true);
    ::UpdateWindow(m_hWnd);
    MarkStartStep(L"login: main panel painted");
    WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] RemoveLoginDlg");
    // Done after the paint: both roots are outside the container by then, and freeing them does
    // not delay the first view of the main panel.
    RemoveLoginDlg();
    WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] SaveUserNumAfterLogin");
    CLoginLogic& logic = CLoginLogic::Instance();
    // The account is saved before the password is wiped, so that saving can still use what was
    // typed.
    logic.SaveLoginAccount();
    logic.WipeCurLoginPassword();
    MarkStartStep(L"login: account saved");
    WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] CTrayIcon::Instance().SetIcon: IDI_ICON_SYSTEM");
    SetTrayPicture(kTrayIconOnline);
    CIniSettings& ini = CIniSettings::Instance();
    if (ini.GetFirstUse())
    {
        WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] IsFirstUse");
        // The conference view's first build and layout take longer than the UI may stand still: they follow the
        // rest of the login in two steps of their own.
        PostMessage(WM_FIRST_USE_VIEW, 0, 0);
    }
    const int nOs = GetOsVersionType();
    if (nOs == 107 || nOs == 108)
    {
        WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] 显示设置提示窗口");
        // The setting is asked first. Looking for the icon means reading another process's memory
        // button by button, which is not worth doing when the tip is switched off.
        if (ini.GetShowTraySettingTip() && IsTrayIconHidden())
            CTraySettingTipDlg::ShowNew();
    }
    MarkStartStep(L"login: tray and tips");
    StartWatcherAside(FormatDeletePicOrder(GetUserDir()));
    StartWatcherAside(FormatDeleteLogOrder(GetAppDataDir()));
    IMtcContact* pContact = GetContactPtr();
    if (!bV4)
    {
        const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
        // The directory is loaded only for an account that is not limited and has the right to it.
        // A non-null pSelf implies a contact module, so pContact needs no second test here.
        if (pSelf && pSelf->m_bLimited == 0 && pContact->HaveArchAuthority())
            pContact->LoadArchFromFileThread();
        WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] ReqImServerTime");
        if (g_pMainLogic)
            g_pMainLogic->MarkServerTimeRequest();
        ::SetTimer(m_hWnd, kTimerAfterLogin, kTimerAfterLoginMs, nullptr);
        if (pConfig && pConfig->GetOpenStateSwitch())
        {
            WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] CreateLeaveStateTimer");
            CreateLeaveStateTimer(true);
        }
        ::SetTimer(m_hWnd, kTimerLoginCheck, kTimerLoginCheckMs, nullptr);
    }
    MarkStartStep(L"login: clean-ups and timers");
    WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] GetChatPtr()->SetSwitchtoMainUISuccess");
    if (IMtcChat* pChat = GetChatPtr())
    {
        pChat->SetSwitchtoMainUISuccess();
        // The saved persistent rooms are entered once the panel is up; the
        // end of that run loads the chat groups and frees their unread messages.
        if (!bV4)
            pChat->GetHoldPersistentRoomReq();
    }
    MarkStartStep(L"login: chat switch notice");
    WriteContactLog(L"[CMainFrameWnd::OnLoginSuccess] GetContactPtr()->SendReadyCmd");
    if (pContact)
        pContact->SendReadyCmd();
    // Set at the end, so that code which asks for it, such as OnMenuHelp, takes the login as
    // complete only after the steps above.
    logic.SetLoginSuccess(true);
    MarkStartStep(L"login: success done");
    return 0;
}

// Gives the layout mode for a new conference. 2 means the narrow video of 760 at once; 0 leaves
// the question open until OnVideoRatio knows the picture. The open choice needs an HD account, the
// extended call capability and a screen area above 1024 x 768 = 786432, so a full-screen area of
// 1920 x 1017 = 1952640 qualifies and exactly 1024 x 768 does not.
int CMainFrameWnd::ChooseVideoSizeMode()
{
    IMtcContact* pContact = GetContactPtr();
    IMtcConfig* pConfig = GetConfigPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    const long long llArea =
        static_cast<long long>(GetSystemMetrics(SM_CXFULLSCREEN)) * GetSystemMetrics(SM_CYFULLSCREEN);
    // A wide picture is decided by WM_VIDEO_RATIO only where it has room.
    if (pSelf && pSelf->bEnableHD && pConfig && pConfig->HasExtendedCallCap() && llArea > 1024LL * 768)
        return 0;
    return 2;
}

void CMainFrameWnd::ConfStarted()
{
    const int nLayoutMode = ChooseVideoSizeMode();
    CChildVideoWnd* pConfVideo = CChildVideoWnd::Instance();
    // Set before the view is shown, because VideoWidth reads the mode when LayoutByViewMode works
    // out the window's size.
    if (pConfVideo)
        pConfVideo->SetLayoutMode(nLayoutMode);
    GetMtcSeam().ReqStatisticInfo();
    ::SetTimer(m_hWnd, kTimerStatistic, kTimerStatisticMs, nullptr);
    // Remembers the view that ConfEnded returns to. It must be taken before ShowMainView below,
    // which changes m_nViewMode.
    m_nSavedViewMode = m_nViewMode;
    if (m_nSavedViewMode == VIEW_NONE_SAVED || m_nSavedViewMode == VIEW_BASIC)
        ShowMainView(VIEW_CONF_MERGED);
    else if (m_nSavedViewMode == VIEW_CONF_SPLIT && m_pVideoWnd && m_pVideoWnd->GetHWND())
        ::ShowWindow(m_pVideoWnd->GetHWND(), SW_SHOW);
    ::ShowWindow(m_hWnd, SW_SHOW);
    // Follows the showing of the view, since the small picture is fitted to the video's final
    // size.
    if (nLayoutMode == 2 && pConfVideo)
        pConfVideo->ResizePipWnd();
}

void CMainFrameWnd::ConfEnded()
{
    ::KillTimer(m_hWnd, kTimerStatistic);
    CToolLibrary::Statistics().Call<void>(TALLUX_RESET_STATIC);
    // Back to undecided, so that the next conference's picture is judged anew.
    if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->SetLayoutMode(0);
    // For two seconds OnCamStartFail keeps quiet, as a failure in that time can still come from
    // the conference just ended; timer 302 clears the flag.
    m_bConfJustEnded = true;
    ::SetTimer(m_hWnd, kTimerConfJustEnded, kTimerConfJustEndedMs, nullptr);
    // Goes back only if the view differs from the one before the conference. A user who has
    // already returned to the basic view stays there, and then only the video encoding is switched
    // on, which ShowMainView would otherwise do.
    if (m_nViewMode != m_nSavedViewMode && m_nSavedViewMode != VIEW_NONE_SAVED && m_nViewMode != VIEW_BASIC)
        ShowMainView(m_nSavedViewMode);
    else
        CVideoCtrlLogic::Instance().EnableVideoEncode(1);
}

LRESULT CMainFrameWnd::OnP2PConfStarted(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    ConfStarted();
    if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->OnP2PConfStarted();
    return 0;
}

LRESULT CMainFrameWnd::OnP2PConfEnded(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    ConfEnded();
    if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->OnConfEnded();
    return 0;
}

LRESULT CMainFrameWnd::OnMultiConfStarted(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The start sets the layout; the first conference information starts the video window's views.
    if (wParam != 0)
        ConfStarted();
    else if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->OnMultiConfStarted();
    return 0;
}

LRESULT CMainFrameWnd::OnMultiConfEnded(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    ConfEnded();
    if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->OnConfEnded();
    return 0;
}

// True means that the change is refused and the user has been told. When the own state is not
// known, the change is let through.
bool CMainFrameWnd::RefuseStateChangeInConf()
{
    IMtcContact* pContact = GetContactPtr();
    const TContactState* pState = pContact ? pContact->GetSelfState() : nullptr;
    if (!pState || pState->dwState != kSelfStateInConf)
        return false;
    if (g_pMainLogic)
        g_pMainLogic->ShowTipMsgBox(LangText(L"STRING_CANNOT_CHANGE_STATE_FOR_IN_CONF"), false, m_hWnd);
    return true;
}

bool CMainFrameWnd::OnTrayStateOnline(TNotifyUI&)
{
    if (!RefuseStateChangeInConf())
    {
        // Clears the mark that OnTrayStateLeave sets, before the state itself changes, so an
        // absence chosen by hand ends with the choice to be online.
        CTitleInfoLogic::Instance().SetManualAway(false);
        CTitleInfoLogic::Instance().ChangeSelfState(kSelfStateOnline);
    }
    return true;
}

bool CMainFrameWnd::OnTrayStateLeave(TNotifyUI&)
{
    if (!RefuseStateChangeInConf())
    {
        CTitleInfoLogic::Instance().SetManualAway(true);
        CTitleInfoLogic::Instance().ChangeSelfState(kSelfStateAway);
    }
    return true;
}

bool CMainFrameWnd::OnTrayStateNoDisturb(TNotifyUI&)
{
    // Leaves the manual-away mark as it is, unlike the online and leave items.
    if (!RefuseStateChangeInConf())
        CTitleInfoLogic::Instance().ChangeSelfState(kSelfStateBusy);
    return true;
}

bool CMainFrameWnd::OnTrayStateConf(TNotifyUI&)
{
    // "In conference" is never chosen by hand.
    if (g_pMainLogic)
        g_pMainLogic->ShowTipMsgBox(LangText(GetMtcSeam().IsInConf() ? L"STRING_CANNOT_CHANGE_STATE_FOR_IN_CONF"
                                                                     : L"STRING_CANNOT_CHANGE_TO_CONF_FOR_NOT_IN_CONF"),
                                    false, m_hWnd);
    return true;
}

void CMainFrameWnd::ShowRestartTip(const wchar_t* pszTextKey)
{
    // The box lives on the stack, so the call returns only after the user has answered; messages
    // go on being handled meanwhile. Without a settings window it has no owner.
    CMessageBoxDlg box;
    box.SetCountdown(0);
    box.SetMessage(LangText(pszTextKey), LangText(L"STRING_TIP"), nullptr, 0);
    HWND hOwner = g_pMainLogic ? g_pMainLogic->GetSettingsWnd() : nullptr;
    if (!box.Create(hOwner, LangText(L"STRING_TIP"), kDialogStyle, WS_EX_TOOLWINDOW))
        return;
    box.CenterWindow();
    ::SetWindowPos(box.GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    box.ShowModal();
}

// Both tips leave the message to the window's other handlers.
LRESULT CMainFrameWnd::OnV4AliasRestartTip(WPARAM, LPARAM, bool&)
{
    ShowRestartTip(L"STRING_V4_RESTART_TIP");
    return 0;
}

LRESULT CMainFrameWnd::OnNetChangeRestartTip(WPARAM, LPARAM, bool&)
{
    ShowRestartTip(L"STRING_NETCHANGE_RESTART_TIP");
    return 0;
}

LRESULT CMainFrameWnd::OnFirstUseView(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The first-use work runs in three posted steps, 0 to 2, each of which posts the next.
    // Messages already queued get their turn between them, and a step is lost only if the window
    // goes.
    if (wParam == 0)
    {
        PrepareVideoArea();
        // The panel's windows are made while the area is still hidden: the step that shows it then only lays
        // it out and paints. A view the user chose meanwhile keeps its panel where it is.
        if (m_nViewMode == VIEW_BASIC)
            AttachConfVideo();
        MarkStartStep(L"login: first-use view built");
        PostMessage(WM_FIRST_USE_VIEW, 1, 0);
        return 0;
    }
    if (wParam == 1)
    {
        ShowMainView(VIEW_CONF_MERGED);
        MarkStartStep(L"login: first-use view shown");
        // Writing the ini replaces the file, 10-30 ms: not in the step the user waits on.
        PostMessage(WM_FIRST_USE_VIEW, 2, 0);
        return 0;
    }
    // Reached only after the view was shown. A program that ends before this step shows the
    // first-use view again at its next login.
    CIniSettings::Instance().SetFirstUse(false);
    return 0;
}

LRESULT CMainFrameWnd::OnShowMainView(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    ShowMainView(static_cast<int>(wParam));
    return 0;
}

LRESULT CMainFrameWnd::OnTrayNotify(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    return CTrayIcon::Instance().OnTrayNotification(wParam, lParam);
}

LRESULT CMainFrameWnd::OnOpenDiagnose(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (g_pMainLogic)
        g_pMainLogic->ShowDiagnoseWndForDevice(static_cast<int>(wParam));
    return 0;
}

LRESULT CMainFrameWnd::OnTaskbarCreated(WPARAM, LPARAM, bool&)
{
    // The new taskbar knows none of the old icons, so the icon is created again with the picture
    // last set, or the offline one without the main logic.
    CreateTrayIcon(g_pMainLogic ? g_pMainLogic->GetTrayIconId() : static_cast<WORD>(MAINFRAME_TRAY_ICON_OFFLINE));
    return 0;
}

LRESULT CMainFrameWnd::OnMenuConfigMsg(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (g_pMainLogic)
        g_pMainLogic->ShowConfigWnd();
    return 0;
}

LRESULT CMainFrameWnd::OnMenuDiagnoseMsg(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (g_pMainLogic)
        g_pMainLogic->ShowDiagnoseWnd();
    return 0;
}

LRESULT CMainFrameWnd::OnMenuStatistic(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CToolLibrary::Statistics().Call<HWND>(TALLUX_SHOW_STATISTIC, m_hWnd);
    return 0;
}

// Starts a version check by hand and shows the update window. While a check is already running,
// started by hand or automatically, the window is only brought to the front and no second request
// goes out.
LRESULT CMainFrameWnd::OnMenuCheckUpdate(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    IMtcSeam& seam = GetMtcSeam();
    // Creates the update window if its start part has not had its turn yet. It can still be
    // missing afterwards, hence the tests on the handle.
    FinishStart();
    HWND hDlg = m_pUpdateDlg ? m_pUpdateDlg->GetHWND() : nullptr;
    if (seam.IsAutoVerChecking() || seam.IsVerChecking())
    {
        UiLog("[CMainFrameWnd::OnMenuCheckUpdate] Now is verchecking(m_bIsAutoVerChecking:%d, m_bIsVerChecking:%d), "
              "show UpdateMainWnd.",
              seam.IsAutoVerChecking() ? 1 : 0, seam.IsVerChecking() ? 1 : 0);
        if (hDlg)
        {
            ::ShowWindow(hDlg, SW_SHOWNORMAL);
            ::SetForegroundWindow(hDlg);
            ::PostMessageW(hDlg, WM_UPDATE_SCROLL_TOP, 0, 0);
        }
        return 0;
    }
    if (hDlg)
    {
        m_pUpdateDlg->StartCheckVersion();
        ::ShowWindow(hDlg, SW_SHOW);
        ::SetForegroundWindow(hDlg);
        ::PostMessageW(hDlg, WM_UPDATE_SCROLL_TOP, 0, 0);
    }
    // Set before the request is made: a further click on the menu item reads these marks to find
    // out that a check is under way.
    seam.SetUpdUiFlag(1);
    seam.SetVerChecking(1);
    LoginSus();
    return 0;
}

LRESULT CMainFrameWnd::OnAutoCheckUpdate(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // A restarted program was just updated or recovered: no second check.
    if (g_bRestart || !GetUpdateDlg())
        return 0;
    IMtcSeam& seam = GetMtcSeam();
    seam.SetAutoVerChecking(1);
    seam.SetUpdUiFlag(1);
    seam.SetVerChecking(1);
    // GetUpdateDlg succeeded above, so the pointer is valid. Unlike the check from the menu, the
    // window is kept hidden while the answer is awaited.
    m_pUpdateDlg->StartCheckVersion();
    ::ShowWindow(m_pUpdateDlg->GetHWND(), SW_HIDE);
    LoginSus();
    return 0;
}

LRESULT CMainFrameWnd::OnMenuNetTest(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CNetTestDlg::OpenOrActivate(IsLogin() != 0);
    return 0;
}

LRESULT CMainFrameWnd::OnQuitForUpdate(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (g_pMainLogic)
        g_pMainLogic->SetQuitForUpdate(1);
    // The quit mark is set first, because OnClose reads it to pass over the question and the tray.
    TNotifyUI msg = {};
    OnClose(msg);
    return 0;
}

LRESULT CMainFrameWnd::OnChatRecordLoaded(WPARAM, LPARAM, bool&)
{
    if (!g_pMainLogic)
        return 0;
    // The ids collected so far are taken over in one batch. A dialog that was closed in the
    // meantime is no longer found, and its id is passed over.
    std::vector<CUIString> vecIds;
    g_pMainLogic->TakeLoadedChats(vecIds);
    for (const CUIString& strId : vecIds)
        if (CChatDlg* pDlg = CChatDialogContainer::Instance().FindChatDlg(strId))
            pDlg->FlushChatRecord();
    return 0;
}

LRESULT CMainFrameWnd::OnQuantumUkeyCheckResult(WPARAM, LPARAM, bool&) { return 0; }

// The self check's export: the save dialog runs here, owned by the asking
// window, which gets the chosen path (5277) or the cancel (5278).
LRESULT CMainFrameWnd::OnExportSelfCheck(WPARAM wParam, LPARAM, bool&)
{
    HWND hAsker = reinterpret_cast<HWND>(wParam);
    if (!IsOwnProcessWindow(hAsker)) return 0;  // another program's window gets no path or memory of ours
    // Serves twice: the dialog proposes this name and writes the chosen path into the same buffer.
    wchar_t szFile[MAX_PATH] = L"BasicTestResult";
    // Pairs of description and pattern, each ended by a null. The list needs a second null at its
    // end, which the literal's own terminator supplies.
    static const wchar_t s_szFilter[] = L"Export File (*.txt)\0*.txt\0Export File (*.CSV)\0*.CSV\0";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = ::IsWindow(hAsker) ? hAsker : m_hWnd;
    ofn.lpstrFilter = s_szFilter;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = L"txt";
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    if (GetSaveFileNameW(&ofn))
    {
        // The path must outlive this handler because it is posted, so it goes on the heap. With a
        // successful post it belongs to the asking window, which frees it with delete[]; if the
        // post fails it is still owned here and freed at once.
        wchar_t* pszPath = new (std::nothrow) wchar_t[MAX_PATH];
        if (pszPath)
        {
            wcsncpy(pszPath, szFile, MAX_PATH - 1);
            pszPath[MAX_PATH - 1] = 0;
            if (!::PostMessageW(hAsker, WM_EXPORT_SELF_CHECK_PATH, reinterpret_cast<WPARAM>(pszPath), 0))
                delete[] pszPath;
        }
    }
    else
        ::PostMessageW(hAsker, WM_EXPORT_SELF_CHECK_CANCEL, 0, 0);
    return 0;
}

// ---- small operations -------------------------------------------------------

// The login panel comes with the login dialog; without it there is no
// account list to reload. The list is read again from login.ini, where the
// settings window removed accounts.
void CMainFrameWnd::ReloadLoginAccounts()
{
    // Two separate lists are read, one for each argument value, before the panel is refreshed from
    // them.
    CLoginLogic::Instance().ReadAccountList(false);
    CLoginLogic::Instance().ReadAccountList(true);
    if (m_pLoginDlg)
        m_pLoginDlg->LoadAccountList();
}

void CMainFrameWnd::RequestCheckUpdate()
{
    // Takes the way of the menu item, so the check starts from a posted message after the caller
    // has returned.
    TNotifyUI msg = {};
    OnMenuCheckUpdateItem(msg);
}

// The main panel's "more" page comes with the main panel.
void CMainFrameWnd::RefreshSnapgrabHotKeyTips()
{
    CChatDialogContainer::Instance().UpdateSnapgrabHotKeyTip();
    if (m_pImDlg)
        m_pImDlg->RefreshMorePageTip();
}

// One tick a second drives CheckIdle. Setting a timer id that is already running only restarts it,
// so switching it on twice does no harm.
void CMainFrameWnd::CreateLeaveStateTimer(bool bOn)
{
    if (bOn)
        ::SetTimer(m_hWnd, MAINFRAME_TIMER_LEAVE_STATE, 1000, nullptr);
    else
        ::KillTimer(m_hWnd, MAINFRAME_TIMER_LEAVE_STATE);
}

// Applies the always-on-top setting to the present view. The merged conference view is the
// exception and is taken out of the topmost group even with the setting on, so the view changes
// call this after the new mode is set.
void CMainFrameWnd::FrontWnd()
{
    IMtcConfig* pConfig = GetConfigPtr();
    if (m_nViewMode != VIEW_CONF_MERGED && pConfig && pConfig->GetFrontShow())
    {
        if (!::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE))
            LogFrontError();
    }
    else
        ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

// Used for the first icon and again whenever the shell has lost it, in OnTaskbarCreated and the
// tray timer. The id is stored in the main logic, because those callers ask there for the picture
// to restore.
bool CMainFrameWnd::CreateTrayIcon(WORD wIconId)
{
    HICON hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(wIconId));
    CTrayIcon& tray = CTrayIcon::Instance();
    const bool bCreated = tray.Create(m_hWnd, WM_TRAY_NOTIFY, L"Velmora", hIcon, MAINFRAME_TRAY_ICON_ID, &m_PaintManager);
    tray.SetIconHandle(hIcon);
    tray.ShowIcon();
    if (g_pMainLogic)
        g_pMainLogic->SetTrayIconId(wIconId);
    return bCreated;
}

bool CMainFrameWnd::IsWow64()
{
    typedef BOOL(WINAPI * PFN_ISWOW64)(HANDLE, PBOOL);
    // Looked up at run time, so the program still starts on a system whose kernel32 lacks the
    // function; there the answer is false.
    auto pfn = reinterpret_cast<PFN_ISWOW64>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
    BOOL bWow64 = FALSE;
    if (!pfn || !pfn(GetCurrentProcess(), &bWow64))
        return false;
    return bWow64 != FALSE;
}

// The notification area's buttons live in the shell's process: their data
// is read through a buffer there. A 32-bit program under WOW64 reads the
// shell's 64-bit records: the data pointer is 8 bytes at offset 24, read
// whole; one beyond this program's reach counts as not found.
bool CMainFrameWnd::IsTrayIconHidden()
{
    // Goes down from the taskbar to the toolbar that holds the icons. Where there is no SysPager,
    // the toolbar is looked for directly under the notification area. If the toolbar or its
    // process cannot be reached the answer is false, and no tip is shown.
    HWND hTray = FindWindowW(L"Shell_TrayWnd", nullptr);
    HWND hNotify = hTray ? FindWindowExW(hTray, nullptr, L"TrayNotifyWnd", nullptr) : nullptr;
    HWND hPager = hNotify ? FindWindowExW(hNotify, nullptr, L"SysPager", nullptr) : nullptr;
    HWND hToolbar = hPager ? FindWindowExW(hPager, nullptr, L"ToolbarWindow32", nullptr)
                           : (hNotify ? FindWindowExW(hNotify, nullptr, L"ToolbarWindow32", nullptr) : nullptr);
    if (!hToolbar)
        return false;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hToolbar, &dwPid);
    HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
    if (!hProcess)
        return false;
    const SIZE_T kRemoteSize = 16534;
    // TB_GETBUTTON writes through the pointer it is given, and it does so inside the shell. The
    // buffer is therefore allocated there and read back with ReadProcessMemory.
    void* pRemote = VirtualAllocEx(hProcess, nullptr, kRemoteSize, MEM_COMMIT, PAGE_READWRITE);
    // Counts as hidden until a button with the program's name turns up, so a button that cannot be
    // read is passed over and decides nothing.
    bool bHidden = true;
    if (pRemote)
    {
        const bool bWow64 = IsWow64();
        const LRESULT nCount = ::SendMessageW(hToolbar, 0x418 /* TB_BUTTONCOUNT */, 0, 0);
        for (LRESULT i = 0; i < nCount && bHidden; ++i)
        {
            if (!::SendMessageW(hToolbar, 0x417 /* TB_GETBUTTON */, static_cast<WPARAM>(i),
                                reinterpret_cast<LPARAM>(pRemote)))
                continue;
            // Large enough for both layouts: a TBBUTTON is 32 bytes in a 64-bit process and 20 in
            // a 32-bit one. Its last member, the string, starts at offset 24 or 16, which are the
            // offsets read below.
            unsigned char abyButton[32] = {};
            SIZE_T nRead = 0;
            if (!ReadProcessMemory(hProcess, pRemote, abyButton, sizeof abyButton, &nRead))
                continue;
            // The layout follows the shell's width and not this program's: a 64-bit build or a
            // 32-bit one under WOW64 faces a 64-bit shell.
            const bool bWideShell = sizeof(void*) == 8 || bWow64;
            uint64_t qwData = 0;
            if (bWideShell)
                memcpy(&qwData, abyButton + 24, 8);
            else
            {
                uint32_t dwData = 0;
                memcpy(&dwData, abyButton + 16, 4);
                // A 32-bit -1 is widened to a 64-bit -1, so that the one comparison below catches
                // the button without a string in both layouts.
                qwData = dwData == 0xFFFFFFFFu ? ~0ull : dwData;
            }
            if (qwData == ~0ull)
                continue;
            // In a 32-bit build the largest UINT_PTR is 0xFFFFFFFF. An address such as
            // 0x7FF612340000 is skipped here instead of being cut to 0x12340000, which would be a
            // different place.
            if (qwData > static_cast<uint64_t>(static_cast<UINT_PTR>(-1)))
                continue;
            wchar_t szText[1024 + 1] = {};
            if (!ReadProcessMemory(hProcess, reinterpret_cast<void*>(static_cast<UINT_PTR>(qwData)), szText, 2048,
                                   &nRead))
                continue;
            szText[1024] = 0;
            // Searches the whole buffer, as the name can stand anywhere in the button's text. The
            // last start is 1017, since 1017 + 7 = 1024; wmemcmp does not stop at a null in
            // between.
            for (size_t n = 0; n + 7 <= 1024; ++n)
                if (wmemcmp(szText + n, L"Velmora", 7) == 0)
                {
                    bHidden = false;
                    break;
                }
        }
        VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    }
    CloseHandle(hProcess);
    return bHidden;
}

// A callback for enumerating windows: lParam carries the process id, and visible menu windows of
// that process are added to GetOpenMenuList. It returns TRUE in both exits, so the enumeration
// goes on to the end. The list is not emptied here, so entries of an earlier run stay unless the
// caller clears it.
BOOL CALLBACK CollectOpenMenus(HWND hWnd, LPARAM lParam)
{
    if (!::IsWindow(hWnd) || !::IsWindowVisible(hWnd))
        return TRUE;
    wchar_t szClass[262] = {};
    GetClassNameW(hWnd, szClass, 261);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (_wcsicmp(szClass, L"CMenuWnd") == 0 && dwPid == static_cast<DWORD>(lParam))
        GetOpenMenuList().push_back(hWnd);
    return TRUE;
}

std::vector<HWND>& GetOpenMenuList()
{
    // One list for the program, made at the first call; the reference stays valid, but handles in
    // it can belong to menus closed since.
    static std::vector<HWND> s_vecMenus;
    return s_vecMenus;
}

// ---- views --------------------------------------------------------------------

int CMainFrameWnd::VideoWidth() const
{
    // 760 for layout mode 2, and 960 for the other modes or when there is no video window. Asking
    // must not create that window, hence HasInstance.
    return CChildVideoWnd::HasInstance() && CChildVideoWnd::Instance()->GetLayoutMode() == 2 ? 760 : 960;
}

// Builds the video area at the first view change; m_pVideoArea marks it as done. SwitchView,
// ShowMainView and the first-use step call it before they attach a stream, because the attach
// functions pass this container on.
void CMainFrameWnd::PrepareVideoArea()
{
    if (m_pVideoArea)
        return;
    m_pVideoArea = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"VideoWnd"));
    if (CChildVideoWnd* pConf = CChildVideoWnd::Instance())
    {
        pConf->AttachToHost(m_hWnd, &m_PaintManager, 0);
        pConf->BuildView();
        pConf->HideVolumePanel();
    }
    // The viewing window is built when a live or VOD view first shows it, or a room first opens in it: the
    // conference view the login shows does not need it.
    if (CLiveVideoWnd* pLive = CLiveVideoWnd::Instance())
        pLive->AttachToHost(m_hWnd, &m_PaintManager, 0);
    CVideoCtrlLogic::Instance().SetMainWnd(m_hWnd);
}

// The area holds one stream at a time, so the live window leaves it first; the live and VOD
// functions do the same with the conference video.
void CMainFrameWnd::AttachConfVideo()
{
    DetachLiveView();
    if (CChildVideoWnd* pConf = CChildVideoWnd::Instance())
    {
        // Depends on m_nViewMode, so a transition must set the new mode before it attaches. In the
        // basic view, as in the first-use build or after SplitToNormal, the mode is 0.
        const int nMode = m_nViewMode == VIEW_CONF_SPLIT || m_nViewMode == VIEW_CONF_MERGED ? 1 : 0;
        pConf->AttachTo(m_pVideoArea, m_hWnd, &m_PaintManager, nMode);
    }
    CVideoCtrlLogic::Instance().SetMainWnd(m_hWnd);
}

void CMainFrameWnd::DetachConfVideo()
{
    if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->DetachFrom(m_pVideoArea, &m_PaintManager);
}

void CMainFrameWnd::AttachLiveView()
{
    DetachConfVideo();
    if (CLiveVideoWnd* pLive = CLiveVideoWnd::Instance())
    {
        pLive->AttachTo(m_pVideoArea, m_hWnd, &m_PaintManager, 1);
        // This flag is the only difference from AttachVodView, which hands the same window over
        // with 0.
        pLive->SetWindowModeFlag(1);
    }
}

void CMainFrameWnd::DetachLiveView()
{
    if (CLiveVideoWnd::HasInstance())
        CLiveVideoWnd::Instance()->DetachFrom(m_pVideoArea, &m_PaintManager);
}

void CMainFrameWnd::AttachVodView()
{
    DetachConfVideo();
    if (CLiveVideoWnd* pLive = CLiveVideoWnd::Instance())
    {
        pLive->AttachTo(m_pVideoArea, m_hWnd, &m_PaintManager, 1);
        pLive->SetWindowModeFlag(0);
    }
}

// The live and VOD views share one viewing window.
void CMainFrameWnd::DetachVodView() { DetachLiveView(); }

// Chooses the stream by range and relies on the order of the view constants: up to
// VIEW_CONF_MERGED the conference, up to VIEW_LIVE_MERGED the live, above that VOD. The split and
// merged forms of one stream thus take the same branch. The three functions that follow use the
// same ranges, and a new view constant must fit into them.
void CMainFrameWnd::AttachStreamToMain(int nView)
{
    if (nView <= VIEW_CONF_MERGED)
        AttachConfVideo();
    else if (nView <= VIEW_LIVE_MERGED)
        AttachLiveView();
    else
        AttachVodView();
}

void CMainFrameWnd::DetachStreamFromMain(int nView)
{
    if (nView <= VIEW_CONF_MERGED)
        DetachConfVideo();
    else if (nView <= VIEW_LIVE_MERGED)
        DetachLiveView();
    else
        DetachVodView();
}

// The same choice for the detached window. Without one it does nothing, which is the case until
// the first split.
void CMainFrameWnd::AttachStreamToDetached(int nView)
{
    if (!m_pVideoWnd)
        return;
    if (nView <= VIEW_CONF_MERGED)
        m_pVideoWnd->AttachConfVideo();
    else if (nView <= VIEW_LIVE_MERGED)
        m_pVideoWnd->AttachLiveView();
    else
        m_pVideoWnd->AttachVodView();
}

void CMainFrameWnd::DetachStreamFromDetached(int nView)
{
    if (!m_pVideoWnd)
        return;
    if (nView <= VIEW_CONF_MERGED)
        m_pVideoWnd->DetachConfVideo();
    else if (nView <= VIEW_LIVE_MERGED)
        m_pVideoWnd->DetachLiveView();
    else
        m_pVideoWnd->DetachVodView();
}

void CMainFrameWnd::SetMaximizeBox(bool bOn)
{
    // Only this one style bit is changed; the others are read and written back as they are.
    LONG_PTR nStyle = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    nStyle = bOn ? (nStyle | WS_MAXIMIZEBOX) : (nStyle & ~static_cast<LONG_PTR>(WS_MAXIMIZEBOX));
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, nStyle);
}

void CMainFrameWnd::FixPanelWidth(int nWidth)
{
    // Merged views pin the panel to MAINFRAME_PANEL_WIDTH beside the video, and the other views
    // pass 0.
    if (m_pIM)
        m_pIM->SetFixedWidth(nWidth);
}

void CMainFrameWnd::ShowVideoArea(bool bShow)
{
    if (m_pVideoArea)
        m_pVideoArea->SetVisible(bShow);
}

void CMainFrameWnd::EnterMerged(int nView)
{
    // The mode comes first in this and the following transitions, because attaching the conference
    // video and the layout both read it. Hiding at the screen edge is switched off for the wide
    // window, and the layout comes last, when the panel and the area have their new settings.
    m_nViewMode = nView;
    SetMaximizeBox(true);
    EnableSideHide(false);
    AttachStreamToMain(nView);
    ShowVideoArea(true);
    FixPanelWidth(MAINFRAME_PANEL_WIDTH);
    LayoutByViewMode(false);
}

void CMainFrameWnd::SplitToMerged(int nView)
{
    m_nViewMode = nView;
    SetMaximizeBox(true);
    EnableSideHide(false);
    // The detached window is hidden before it loses the stream, and the stream leaves it before
    // the main window takes it, as it has one host at a time. The window object is kept for the
    // next split.
    if (m_pVideoWnd)
        ::ShowWindow(m_pVideoWnd->GetHWND(), SW_HIDE);
    DetachStreamFromDetached(nView);
    AttachStreamToMain(nView);
    ShowVideoArea(true);
    FixPanelWidth(MAINFRAME_PANEL_WIDTH);
    LayoutByViewMode(false);
}

void CMainFrameWnd::MergedToNormal(int)
{
    // The stream stays attached to the area, which is merely made invisible. The window is
    // restored before the layout, because the basic layout measures the actual rectangle and a
    // maximised one would mislead it.
    m_nViewMode = VIEW_BASIC;
    SetMaximizeBox(false);
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EnableSideHide(true);
    ShowVideoArea(false);
    FixPanelWidth(0);
    LayoutByViewMode(false);
}

void CMainFrameWnd::MergedToSplit(int nView)
{
    m_nViewMode = nView;
    SetMaximizeBox(false);
    EnableSideHide(true);
    DetachStreamFromMain(nView);
    ShowVideoArea(false);
    // Built at the first split and used again afterwards. If its creation fails, the pointer goes
    // back to null and the next split tries again.
    if (!m_pVideoWnd)
    {
        m_pVideoWnd = new (std::nothrow) CVideoWnd();
        if (m_pVideoWnd)
        {
            CStdString strTitle;
            strTitle.Format(LangText(L"STRING_VIDEO_DLG_WINDOWNAME"), L"Velmora");
            if (m_pVideoWnd->Create(nullptr, strTitle, WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE))
                m_pVideoWnd->CenterWindow();
            else
            {
                delete m_pVideoWnd;
                m_pVideoWnd = nullptr;
            }
        }
    }
    if (m_pVideoWnd)
    {
        // The detached window's own numbering: 1 conference, 2 live, 3 VOD.
        m_pVideoWnd->SetMode(nView == VIEW_CONF_SPLIT ? 1 : nView == VIEW_LIVE_SPLIT ? 2 : 3);
        AttachStreamToDetached(nView);
        ::ShowWindow(m_pVideoWnd->GetHWND(), SW_SHOW);
    }
    FixPanelWidth(0);
    LayoutByViewMode(false);
}

// Gives up the detached window for good, unlike SplitToMerged. The stream goes back into the main
// window's hidden area before the window is destroyed, so its controls do not go down with it. No
// layout is needed, since the main window already has panel size in a split view.
void CMainFrameWnd::SplitToNormal(int nView)
{
    m_nViewMode = VIEW_BASIC;
    EnableSideHide(true);
    if (!m_pVideoWnd)
        return;
    ::ShowWindow(m_pVideoWnd->GetHWND(), SW_HIDE);
    ShowVideoArea(false);
    DetachStreamFromDetached(nView);
    AttachStreamToMain(nView);
    if (::IsWindow(m_pVideoWnd->GetHWND()))
        ::DestroyWindow(m_pVideoWnd->GetHWND());
    delete m_pVideoWnd;
    m_pVideoWnd = nullptr;
}

// The switch button: a split view becomes merged and a merged one split, with the stream
// unchanged. From the basic view it opens the stream being played, with a live before VOD and the
// conference when neither runs.
void CMainFrameWnd::SwitchView()
{
    PrepareVideoArea();
    switch (m_nViewMode)
    {
    case VIEW_BASIC:
        if (CLiveState::IsWatching())
            EnterLiveMerged();
        else if (CVodPlayState::IsPlaying())
            EnterVodMerged();
        else
            EnterConfMerged();
        break;
    case VIEW_CONF_SPLIT: ConfSplitToMerged(); break;
    case VIEW_CONF_MERGED: ConfMergedToSplit(); break;
    case VIEW_LIVE_SPLIT: LiveSplitToMerged(); break;
    case VIEW_LIVE_MERGED: LiveMergedToSplit(); break;
    case VIEW_VOD_SPLIT: VodSplitToMerged(); break;
    case VIEW_VOD_MERGED: VodMergedToSplit(); break;
    default: break;
    }
    if (m_nViewMode == VIEW_CONF_SPLIT || m_nViewMode == VIEW_CONF_MERGED)
        CVideoCtrlLogic::Instance().EnableVideoEncode(1);
    FrontWnd();
    SendMessage(WM_UPDATE_SELF_INFO, 0, 0);
}

// Goes to the basic or a merged view on request. Another value changes no view, but encoding,
// topmost state and title are still refreshed. The way leads over the existing transitions: from
// the split conference to the merged live it first merges, then goes to normal, and then enters
// the live.
void CMainFrameWnd::ShowMainView(int nView)
{
    PrepareVideoArea();
    const bool bKnown = nView == VIEW_BASIC || nView == VIEW_CONF_MERGED || nView == VIEW_LIVE_MERGED ||
                        nView == VIEW_VOD_MERGED;
    if (bKnown)
    {
        switch (m_nViewMode)
        {
        case VIEW_BASIC:
            if (nView != VIEW_BASIC)
            {
                EnterMerged(nView);
                ::UpdateWindow(m_hWnd);
            }
            break;
        case VIEW_CONF_SPLIT:
            ConfSplitToMerged();
            if (nView != VIEW_CONF_MERGED)
            {
                ConfMergedToNormal();
                if (nView != VIEW_BASIC)
                    EnterMerged(nView);
            }
            break;
        case VIEW_CONF_MERGED:
            if (nView != VIEW_CONF_MERGED)
            {
                ConfMergedToNormal();
                if (nView != VIEW_BASIC)
                    EnterMerged(nView);
            }
            break;
        // From a live or VOD view only the basic view or the merged form of the same stream can be
        // reached. A request for a different stream changes nothing, so a starting conference does
        // not push aside what is being watched.
        case VIEW_LIVE_SPLIT:
            if (nView == VIEW_BASIC)
                LiveSplitToNormal();
            else if (nView == VIEW_LIVE_MERGED)
                LiveSplitToMerged();
            break;
        case VIEW_LIVE_MERGED:
            if (nView == VIEW_BASIC)
                LiveMergedToNormal();
            break;
        case VIEW_VOD_SPLIT:
            if (nView == VIEW_BASIC)
                VodSplitToNormal();
            else if (nView == VIEW_VOD_MERGED)
                VodSplitToMerged();
            break;
        case VIEW_VOD_MERGED:
            if (nView == VIEW_BASIC)
                VodMergedToNormal();
            break;
        default:
            break;
        }
    }
    CVideoCtrlLogic::Instance().EnableVideoEncode(1);
    FrontWnd();
    SendMessage(WM_UPDATE_SELF_INFO, 0, 0);
}

void CMainFrameWnd::SetSwitchPicture(bool bSplitPicture)
{
    // The picture stands for what the next click does, so a merged view gets the splitting one.
    if (m_pBtnSwitch)
        m_pBtnSwitch->SetNormalImage(bSplitPicture ? kSplitPicture : kSwitchPicture);
}

void CMainFrameWnd::SetFrameSize(int cx, int cy)
{
    // The minimum is set before the size; the larger minimum of a merged view could otherwise stop
    // the window from shrinking to the panel.
    m_PaintManager.SetMinInfo(cx, cy);
    m_PaintManager.SetSize(cx, cy);
}

void CMainFrameWnd::PlaceWindow(HWND hWnd, int nLeft, int nTop, int nRight, int nBottom)
{
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    GetWindowPlacement(hWnd, &wp);
    // SetWindowPlacement also applies the show state, and that of a hidden window may read as
    // normal. Without this line placing a window hidden in the tray would bring it onto the
    // screen.
    if (!::IsWindowVisible(hWnd))
        wp.showCmd = SW_HIDE;
    wp.rcNormalPosition = RECT{nLeft, nTop, nRight, nBottom};
    SetWindowPlacement(hWnd, &wp);
}

// Sizes and places the windows for m_nViewMode and sets the title, the switch picture and the
// configuration state with it. The changes are built around the right edge, where the panel is, so
// the panel seems to stay put while the video comes and goes on its left. bFirst matters only in
// the basic view and stands for the program's start.
void CMainFrameWnd::LayoutByViewMode(bool bFirst)
{
    const int VW = VideoWidth();
    const int PW = MAINFRAME_PANEL_WIDTH, H720 = MAINFRAME_HEIGHT;
    IMtcConfig* pConfig = GetConfigPtr();
    HWND hDetached = m_pVideoWnd ? m_pVideoWnd->GetHWND() : nullptr;
    switch (m_nViewMode)
    {
    case VIEW_BASIC:
    {
        int nLeft = 0, nTop = 0;
        if (bFirst)
        {
            const RECT rcWork = GetWorkArea();
            const int W = rcWork.right - rcWork.left, H = rcWork.bottom - rcWork.top;
            // The place without a saved position: near the right edge and centred in height. A
            // work area 1920 wide gives a left edge of 1650; the lower limit of 0 helps on a small
            // screen.
            nLeft = std::max(W - 270, 0);
            nTop = std::max((H - H720) / 2, 0);
            const CUIString strIni = GetLoginIniPath();
            // Compared unsigned: a negative stored value is never taken.
            const UINT uLeft = GetPrivateProfileIntW(L"VLPosition", L"left", 0, strIni);
            const UINT uTop = GetPrivateProfileIntW(L"VLPosition", L"top", 0, strIni);
            // A 0, which an absent key also reads as, leaves the computed place, and so does a
            // value that would push the panel over the right edge. Left and top are judged
            // separately.
            if (uLeft > 0 && uLeft < static_cast<UINT>(W - PW))
                nLeft = static_cast<int>(uLeft);
            if (uTop > 0 && uTop < static_cast<UINT>(H - H720))
                nTop = static_cast<int>(uTop);
        }
        else
        {
            RECT rc = {};
            ::GetWindowRect(m_hWnd, &rc);
            const RECT rcWork = GetWorkArea();
            // GetWindowRect counts from the screen's corner, but a window placement counts from
            // the work area. With a taskbar at the top of a 1080 high screen and a work area of
            // 1040, 40 is taken off the top; a taskbar at the left is treated alike in width.
            if (GetTaskBarSideMode() == TaskBarTop)
                rc.top -= GetSystemMetrics(SM_CYSCREEN) - (rcWork.bottom - rcWork.top);
            else if (GetTaskBarSideMode() == TaskBarLeft)
                rc.right -= GetSystemMetrics(SM_CXSCREEN) - (rcWork.right - rcWork.left);
            nTop = rc.top;
            // The former right edge is kept, so the panel of a merged window stays where it was
            // and only the video disappears.
            nLeft = std::max(static_cast<int>(rc.right) - PW, 0);
        }
        SetFrameSize(PW, H720);
        PlaceWindow(m_hWnd, nLeft, nTop, nLeft + PW, nTop + H720);
        // The title belongs to the login screen, so it is shown in the first layout only.
        if (m_pTitle)
            m_pTitle->SetVisible(bFirst);
        if (m_pRunTitle)
            m_pRunTitle->SetVisible(false);
        SetSwitchPicture(false);
        if (pConfig)
            pConfig->SetConfigState(0);
        break;
    }
    case VIEW_CONF_SPLIT:
    {
        RECT rc = NormalRect(m_hWnd);
        const int R = rc.right;
        int nMainLeft, nMainRight, nVideoLeft, nVideoRight;
        // Not enough room to the left of the panel. With a right edge of 1000 and a video of 960
        // the video goes to 0 to 960 and the panel starts at 965. With a right edge of 1900 the
        // other branch applies: the video takes 670 to 1630, and the panel keeps its right edge.
        if (R - VW - 270 < 0)
        {
            nVideoLeft = 0;
            nVideoRight = VW;
            nMainLeft = VW + 5;
            nMainRight = VW + 270;
        }
        else
        {
            nMainLeft = R - PW;
            nMainRight = R;
            nVideoLeft = R - 270 - VW;
            nVideoRight = R - 270;
        }
        SetFrameSize(PW, H720);
        PlaceWindow(m_hWnd, nMainLeft, rc.top, nMainRight, rc.top + H720);
        if (hDetached)
        {
            ::SetWindowPos(hDetached, nullptr, nVideoLeft, rc.top, nVideoRight - nVideoLeft, H720,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (m_pTitle)
            m_pTitle->SetVisible(false);
        if (m_pRunTitle)
            m_pRunTitle->SetVisible(false);
        SetSwitchPicture(false);
        if (pConfig)
            pConfig->SetConfigState(1);
        // Restored after the placing, so a window that was maximised falls back to the new
        // rectangle and not to its old one.
        if (hDetached)
            ::SendMessageW(hDetached, WM_SYSCOMMAND, SC_RESTORE, 0);
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    }
    case VIEW_LIVE_SPLIT:
    case VIEW_VOD_SPLIT:
    {
        // Here the left edge is the fixed point. With a left edge of 100 and a video of 960 the
        // detached window covers 95 to 1055 and the main window starts at 1060, which leaves a gap
        // of 5 pixels.
        RECT rc = NormalRect(m_hWnd);
        const int L = rc.left;
        SetFrameSize(PW, H720);
        if (hDetached)
            ::SetWindowPos(hDetached, nullptr, L - 5, rc.top, VW, H720, SWP_NOZORDER | SWP_NOACTIVATE);
        PlaceWindow(m_hWnd, L + VW, rc.top, L + VW + PW, rc.top + H720);
        if (m_pTitle)
            m_pTitle->SetVisible(false);
        if (m_pRunTitle)
            m_pRunTitle->SetVisible(false);
        SetSwitchPicture(false);
        if (hDetached)
            ::SendMessageW(hDetached, WM_SYSCOMMAND, SC_RESTORE, 0);
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    }
    case VIEW_CONF_MERGED:
    {
        // As long as IsDiagnosed is false, entering this view asks again for the sound input,
        // sound output and camera lists.
        if (!IsDiagnosed())
        {
            if (IMtcAudio* pAudio = GetAudioPtr())
            {
                pAudio->AudGetWaveInDevListCmd();
                pAudio->AudGetWaveOutDevListCmd();
            }
            if (IMtcCam* pCam = GetCamPtr())
                pCam->GetVidCapDevListCmd();
        }
        RECT rc = NormalRect(m_hWnd);
        // The window grows to the left and keeps its right edge. If the room falls short by 50
        // pixels, nLeft is -50; the window then starts at 0 and reaches to the full width on the
        // right.
        int nRight = rc.right, nLeft = nRight - VW - PW;
        if (nLeft < 0)
        {
            nLeft = 0;
            nRight = VW + PW;
        }
        SetFrameSize(VW + PW, H720);
        PlaceWindow(m_hWnd, nLeft, rc.top, nRight, rc.top + H720);
        if (m_pRunTitle)
            m_pRunTitle->SetVisible(true);
        SetSwitchPicture(true);
        if (pConfig)
            pConfig->SetConfigState(1);
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    }
    case VIEW_LIVE_MERGED:
    case VIEW_VOD_MERGED:
    {
        RECT rc = NormalRect(m_hWnd);
        // The panel area is the window's right-most strip.
        const int L = rc.right - PW;
        // The panel keeps its place and the video is put in front of it; nRight equals the old
        // right edge, so the result matches the merged conference view, including the correction
        // at the left screen edge.
        int nRight = L + PW, nLeft = L - VW;
        if (nLeft < 0)
        {
            nLeft = 0;
            nRight = VW + PW;
        }
        SetFrameSize(VW + PW, H720);
        PlaceWindow(m_hWnd, nLeft, rc.top, nRight, rc.top + H720);
        if (m_pRunTitle)
            m_pRunTitle->SetVisible(true);
        SetSwitchPicture(true);
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    }
    default:
        break;
    }
}

LRESULT CMainFrameWnd::OnVideoRatio(WPARAM wParam, LPARAM lParam, bool&)
{
    CChildVideoWnd* pConf = CChildVideoWnd::Instance();
    const double w = static_cast<double>(static_cast<UINT>(wParam));
    const double h = static_cast<double>(static_cast<UINT>(lParam));
    // Decided once in a conference, while the mode is still 0 from ConfStarted. A size with a zero
    // in it comes before there is a picture and is ignored, so a later message can decide.
    if (!pConf || pConf->GetLayoutMode() != 0 || w == 0 || h == 0)
        return 0;
    // Tests for 16:9 with a little tolerance, without dividing. 1920 x 1080 gives 17280, between
    // 17088 and 17472, and so mode 1 with the wide video; 640 x 480 gives 7680, above 5824, and so
    // mode 2 with the narrow one.
    pConf->SetLayoutMode(8.9 * w <= 16 * h && 16 * h <= 9.1 * w ? 1 : 2);
    ResizeForVideoRatio();
    return 0;
}

void CMainFrameWnd::ResizeForVideoRatio()
{
    // Read after OnVideoRatio has set the layout mode, which decides between 760 and 960.
    const int VW = VideoWidth();
    const int PW = MAINFRAME_PANEL_WIDTH, H720 = MAINFRAME_HEIGHT;
    RECT rc = NormalRect(m_hWnd);
    if (m_nViewMode == VIEW_CONF_SPLIT && m_pVideoWnd)
    {
        // Both widths keep the detached window on the screen.
        int nLeft = rc.left - 5 - VW;
        if (nLeft < 0)
            nLeft = 0;
        HWND hDetached = m_pVideoWnd->GetHWND();
        ::SetWindowPos(hDetached, nullptr, nLeft, rc.top, VW, H720, SWP_NOZORDER | SWP_NOACTIVATE);
        ::PostMessageW(hDetached, WM_SYSCOMMAND, SC_RESTORE, 0);
        // Posted, where LayoutByViewMode sends: the restore runs after this handler has returned
        // and the new rectangles are in place.
        PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
    else if (m_nViewMode == VIEW_CONF_MERGED)
    {
        // The same placing as in the merged layout, with the right edge kept. Title and switch
        // picture do not change with the picture's shape, so the full layout is not run.
        int nRight = rc.right, nLeft = nRight - VW - PW;
        if (nLeft < 0)
        {
            nLeft = 0;
            nRight = VW + PW;
        }
        SetFrameSize(VW + PW, H720);
        PlaceWindow(m_hWnd, nLeft, rc.top, nRight, rc.top + H720);
        PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
    // The small picture is fitted last, to the size the video has now; in other views this is the
    // only step that takes effect.
    if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->ResizePipWnd();
}

