// The main window's timers, its window procedure for the system's events, the
// start work after its first paint and the notices it shows for the
// middleware's device and security events.
#include <windows.h>
#include "app/StartSteps.h"

#include "ButtonUI.h"
#include "ZqvMtAgent.h"
#include "app/PerfMonitor.h"
#include "controls/PictureUI.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "conference/ConfLogic.h"
#include "log/AppLog.h"
#include "mainframe/AudioEndpoints.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainframe/TrayIcon.h"
#include "popup/LackOfDevDlg.h"
#include "popup/LangText.h"
#include "popup/NewDevMsgDlg.h"
#include "popup/TipMsgBox.h"
#include "system/SysHelpers.h"
#include "update/UpdateMainDlg.h"
#include "video/LiveState.h"
#include "video/LiveVideoWnd.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

// The main window is a library window: its own messages must not be taken for
// the library's.
static_assert(WM_PERF_SAMPLE != WMU_DELAYED_CLEANUP && WM_PERF_SAMPLE != WMU_ASYNC_NOTIFY,
              "the performance figures would run the library's clean-up");

namespace {
// The timer ids share one number space with those in MainFrameMsg.h and MainFrameWnd.cpp. 296,
// 297, 298, 302 and 303 are declared in both source files, started or stopped there and handled
// here, so a number must be changed in both places.
const UINT_PTR kFtTimerHideMsgBox = 295;
const UINT_PTR kFtTimerServerTimeFirst = 296;
const UINT_PTR kFtTimerContactLoad = 297;
const UINT_PTR kFtTimerServerTime = 298;
const UINT kFtTimerServerTimeMs = 30000;
const UINT_PTR kFtTimerCamTip = 301;
const UINT kFtTimerCamTipMs = 3000;
const UINT_PTR kFtTimerConfJustEnded = 302;
const UINT_PTR kFtTimerStatistic = 303;
// OnLoginSuccess starts timer 296 at 5000 ms, so 30 ticks cover about 150 seconds before the
// slower timer takes over.
const UINT kFtServerTimeFirstTicks = 30;
const DWORD kFtNoticeStyle = 0x80CC0000;
const int kFtOsXpOr2003 = 104;
// Requests of timer 296 since the process started; a log-out ends the process.
UINT32 g_nServerTimeRequests = 0;

bool ftIsMergedView(int nView) { return nView == VIEW_CONF_MERGED || nView == VIEW_LIVE_MERGED || nView == VIEW_VOD_MERGED; }

// The controls come from a lookup by name in the skin and are null when the skin lacks them.
void ftShowControl(CControlUI* pControl, bool bShow)
{
    if (pControl)
        pControl->SetVisible(bShow);
}
}  // namespace

UINT32 CMainFrameWnd::GetServerTimeRequestCount() { return g_nServerTimeRequests; }

// Serves the window's timers by id. OnExitProgram clears m_bTimersEnabled first of all, and from
// then on a tick does nothing; otherwise the tray check could bring the icon back while the
// program is going.
LRESULT CMainFrameWnd::OnTimer(WPARAM wParam, LPARAM, bool&)
{
    if (!m_bTimersEnabled)
        return 0;
    switch (wParam)
    {
    case kFtTimerHideMsgBox:
        HideMsgBoxAwayFromTray();
        break;
    case kFtTimerServerTimeFirst:
        if (g_pMainLogic)
            g_pMainLogic->MarkServerTimeRequest();
        // The quick timer replaces itself: the 30th tick stops 296 and starts 298, which goes on
        // asking every 30 seconds.
        if (++g_nServerTimeRequests >= kFtServerTimeFirstTicks)
        {
            ::KillTimer(m_hWnd, kFtTimerServerTimeFirst);
            ::SetTimer(m_hWnd, kFtTimerServerTime, kFtTimerServerTimeMs, nullptr);
        }
        break;
    // One shot, three minutes after the login. OnContactDetailLoaded stops the timer when the
    // details arrive earlier; if they have not come by now, the load is declared finished so that
    // nothing waits for it longer.
    case kFtTimerContactLoad:
        GetMtcSeam().SetContactLoadFin(1);
        ::KillTimer(m_hWnd, kFtTimerContactLoad);
        break;
    case kFtTimerServerTime:
        if (g_pMainLogic)
            g_pMainLogic->MarkServerTimeRequest();
        break;
    case MAINFRAME_TIMER_LEAVE_STATE:
        CheckIdle();
        break;
    case MAINFRAME_TIMER_TRAY_CHECK:
        // Catches up on start parts whose posted messages have not run yet. It must come before
        // the tooltip refresh, because part 0 creates the icon that is refreshed; once the parts
        // are done it returns at once.
        FinishStart();
        // A failing refresh means the shell lost the icon.
        if (!CTrayIcon::Instance().SetTooltipText(L"Velmora"))
            CreateTrayIcon(g_pMainLogic ? g_pMainLogic->GetTrayIconId()
                                        : static_cast<WORD>(MAINFRAME_TRAY_ICON_OFFLINE));
        break;
    // Ends the three quiet seconds after a camera tip, so the next failure may show one again.
    case kFtTimerCamTip:
        m_bCamFailTipShown = false;
        ::KillTimer(m_hWnd, kFtTimerCamTip);
        break;
    case kFtTimerConfJustEnded:
        m_bConfJustEnded = false;
        ::KillTimer(m_hWnd, kFtTimerConfJustEnded);
        break;
    case kFtTimerStatistic:
        GetMtcSeam().ReqStatisticInfo();
        break;
    default:
        break;
    }
    return 0;
}

// Runs once a second while the leave timer is on and reports the user active or idle. With a last
// input at tick 0xFFFFFF00 and a present tick of 0x100 the difference is 0x200, that is 512 ms,
// although the counter wrapped in between.
void CMainFrameWnd::CheckIdle()
{
    DWORD dwLastInput = 0;
    DWORD dwNow = 0;
    GetMtcSeam().GetInputTicks(&dwLastInput, &dwNow);
    // Unsigned, so that the wrap of the tick count gives the right difference.
    const DWORD dwIdle = dwNow - dwLastInput;
    const int nWaitMin = GetMtcSeam().GetWaitMin();
    // Minutes to milliseconds: 5 gives 300000. A negative setting counts as 0, and since an
    // unsigned idle time is never below 0, the user is then reported idle at each tick.
    const DWORD dwLimit = static_cast<DWORD>(nWaitMin < 0 ? 0 : nWaitMin) * 60000u;
    if (dwIdle < dwLimit)
        CTitleInfoLogic::Instance().OnUserActive();
    else
        CTitleInfoLogic::Instance().OnUserIdle();
}

// Keeps the message box as long as the pointer rests on the tray icon or inside the box; the timer
// stays on and looks again at its next tick. The pointer counts as resting on the icon while it
// stands exactly where the icon last reported it. Once it has left both places the box is hidden
// and the timer stops.
void CMainFrameWnd::HideMsgBoxAwayFromTray()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    const POINT ptIcon = CTrayIcon::Instance().GetLastMousePos();
    if (pt.x == ptIcon.x && pt.y == ptIcon.y)
        return;
    // HasInstance is asked first, because the check alone should not build the box.
    CMsgBoxTipDlg* pBox = CMsgBoxTipDlg::HasInstance() ? CMsgBoxTipDlg::Instance() : nullptr;
    RECT rc = {};
    if (pBox && pBox->GetHWND() && ::GetWindowRect(pBox->GetHWND(), &rc) && ::PtInRect(&rc, pt))
        return;
    if (pBox && pBox->GetHWND())
        ::ShowWindow(pBox->GetHWND(), SW_HIDE);
    ::KillTimer(m_hWnd, kFtTimerHideMsgBox);
}

LRESULT CMainFrameWnd::OnContactDetailLoaded(WPARAM, LPARAM, bool&)
{
    ::KillTimer(m_hWnd, kFtTimerContactLoad);
    return 0;
}

LRESULT CMainFrameWnd::OnTimeChange(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    GetMtcSeam().ReqConfInfo();
    return 0;
}

// Shows at most one of the two buttons, and only in a merged view. In the other views both are
// hidden, whatever the argument says.
void CMainFrameWnd::PlaceMaxRestoreButtons(bool bMaximised)
{
    const bool bMerged = ftIsMergedView(m_nViewMode);
    ftShowControl(m_pBtnMax, bMerged && !bMaximised);
    ftShowControl(m_pBtnRestore, bMerged && bMaximised);
}

// Sends and waits for the answer. As long as the main logic is absent or knows no main window, the
// message goes to this window itself.
void CMainFrameWnd::SendToMain(UINT uMsg)
{
    HWND hMain = g_pMainLogic && g_pMainLogic->GetMainWnd() ? g_pMainLogic->GetMainWnd() : m_hWnd;
    ::SendMessageW(hMain, uMsg, 0, 0);
}

// Gets a message before the library does. A return inside the switch ends it here, while a break
// hands it on to CSideHideWindow at the bottom, so a new case must choose between the two
// deliberately.
LRESULT CMainFrameWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_PAINT && !m_bStartFinishPosted)
    {
        m_bStartFinishPosted = true;
        // Taken after this paint, once the login panel stands.
        ::PostMessageW(m_hWnd, WM_FINISH_START, 0, 0);
    }
    // Static, so the two timing marks are written once in the process. The first paint goes
    // straight to the base class; the switch has no case for WM_PAINT, so nothing is skipped.
    static bool s_bPainted = false;
    if (uMsg == WM_PAINT && !s_bPainted)
    {
        s_bPainted = true;
        MarkStartStep(L"first paint");
        const LRESULT lRes = CSideHideWindow::HandleMessage(uMsg, wParam, lParam);
        MarkStartStep(L"first paint done");
        return lRes;
    }
    switch (uMsg)
    {
    case WM_NCLBUTTONDBLCLK:
        // A double click on the caption would maximise the window. It is swallowed in views that
        // are not merged, unless the window is already maximised or minimised.
        if (wParam == HTCAPTION && !ftIsMergedView(m_nViewMode) &&
            !(::GetWindowLongW(m_hWnd, GWL_STYLE) & (WS_MAXIMIZE | WS_MINIMIZE)))
            return 0;
        break;
    case WM_SIZE:
        // The three size messages are sent synchronously, so their receivers have finished before
        // the base class gets WM_SIZE after the break.
        SendToMain(WM_MAIN_WND_SIZE);
        SendToMain(WM_MAIN_WND_SIZE_CONF);
        SendToMain(WM_MAIN_WND_SIZE_CONTACT);
        if (wParam == SIZE_RESTORED && m_pBtnMax)
            PlaceMaxRestoreButtons(false);
        else if (wParam == SIZE_MAXIMIZED)
            PlaceMaxRestoreButtons(true);
        SendToMain(WM_UPDATE_SELF_INFO);
        break;
    case WM_KEYDOWN:
        // 0x57 is the W key, so Ctrl+W acts like Esc. A live being watched takes the key before
        // the full-screen conference video; if neither applies, the key goes on to the library.
        if (wParam == VK_ESCAPE || (wParam == 0x57 && ::GetKeyState(VK_CONTROL) < 0))
        {
            if (CLiveState::IsWatching())
            {
                CLiveVideoWnd::Instance()->ToggleFullScreen();
                return 1;
            }
            if (CVideoCtrlLogic::Instance().IsFullScreen())
            {
                CVideoCtrlLogic::Instance().ExitFullScreen();
                return 1;
            }
        }
        break;
    case WM_SYSCOMMAND:
    {
        // The low four bits of the command are the system's own.
        const WPARAM nCmd = wParam & 0xFFF0;
        // With the low bits masked, 0xF142 becomes 0xF140 and matches SC_SCREENSAVE. In a
        // conference the command is answered here and goes no further, so the screen stays on;
        // otherwise the system handles it.
        if (nCmd == SC_SCREENSAVE || nCmd == SC_MONITORPOWER)
        {
            const bool bInConf = GetMtcSeam().IsInConf();
            UiLogW(L"[CMainFrameWnd::HandleMessage]:进行屏保询问，当前会议状态：%s\n", bInConf ? L"会议中" : L"非会议中");
            if (bInConf)
            {
                UiLogW(L"[CMainFrameWnd::HandleMessage]:进行屏保询问，return TRUE不要进行屏保");
                return 1;
            }
        }
        break;
    }
    case WM_POWERBROADCAST:
    {
        if (wParam == PBT_APMSUSPEND)
            SendToMain(WM_SYSTEM_SUSPEND);
        else if (wParam == PBT_APMRESUMEAUTOMATIC)
            SendToMain(WM_SYSTEM_RESUME);
        const bool bInConf = GetMtcSeam().IsInConf();
        UiLogW(L"[CMainFrameWnd::HandleMessage]:休眠：message == WM_POWERBROADCAST\n");
        UiLogW(L"[CMainFrameWnd::HandleMessage]:休眠前询问，当前会议状态:%s\n", bInConf ? L"是" : L"否");
        if (bInConf)
        {
            // ES_CONTINUOUS keeps the request in force until the thread makes another one, which
            // the branch without a conference does by passing ES_CONTINUOUS alone. Away mode is
            // unknown to the system type tested here, so that one asks with the user-present flag
            // instead.
            const EXECUTION_STATE es = GetOsVersionType() == kFtOsXpOr2003
                                           ? (ES_CONTINUOUS | ES_USER_PRESENT | ES_SYSTEM_REQUIRED)
                                           : (ES_CONTINUOUS | ES_AWAYMODE_REQUIRED | ES_SYSTEM_REQUIRED);
            const EXECUTION_STATE ret = ::SetThreadExecutionState(es);
            UiLogW(L"[CMainFrameWnd::HandleMessage]:SetThreadExecutionState ret = %d \n", static_cast<int>(ret));
            // Only the question may be refused; the other broadcasts report what happens anyway.
            if (wParam == PBT_APMQUERYSUSPEND)
                return BROADCAST_QUERY_DENY;
        }
        else
        {
            ::SetThreadExecutionState(ES_CONTINUOUS);
        }
        break;
    }
    case WM_DEVICECHANGE:
        OnDeviceChange(wParam, lParam);
        break;
    case WM_EXITSIZEMOVE:
    {
        // After a drag the buttons are set from the window's actual state, which the move may have
        // changed. A minimised window keeps its buttons as they are.
        const LONG lStyle = ::GetWindowLongW(m_hWnd, GWL_STYLE);
        if (lStyle & (WS_MAXIMIZE | WS_MINIMIZE))
        {
            if (::IsZoomed(m_hWnd))
                PlaceMaxRestoreButtons(true);
        }
        else
        {
            PlaceMaxRestoreButtons(false);
        }
        SendToMain(WM_UPDATE_SELF_INFO);
        break;
    }
    case WM_WTSSESSION_CHANGE:
        ::PostMessageW(m_hWnd, WM_MOVE, 0, 0);
        break;
    default:
        break;
    }
    return CSideHideWindow::HandleMessage(uMsg, wParam, lParam);
}

// The start work that waits for the first paint: a user sees the login panel
// first, and none of it is reached from there before a login. Together it held
// the UI thread 80 to 200 ms: each part is a message of its own.
namespace {
// Parts 0 to 4 have their own case and part 5 is the default. A new part needs a case and a higher
// count, or the default would run in its place.
const int kStartParts = 6;
}  // namespace

// Runs the next open part and returns true while more are left. The counter is the only state, so
// the posted messages and FinishStart can share the work in whatever mixture without repeating a
// part. A destroyed window gives false, which ends both.
bool CMainFrameWnd::RunStartPart()
{
    if (m_nStartPart >= kStartParts || !::IsWindow(m_hWnd))
        return false;
    // Counted before it runs: a part that pumps must not see itself again.
    switch (m_nStartPart++)
    {
    case 0:
        // A login that began before this already chose its picture.
        CreateTrayIcon(g_pMainLogic ? g_pMainLogic->GetTrayIconId() : static_cast<WORD>(MAINFRAME_TRAY_ICON_OFFLINE));
        MarkStartStep(L"after the paint: tray icon");
        break;
    case 1:
        if (CMsgBoxTipDlg* pBox = CMsgBoxTipDlg::Instance())
            if (!pBox->GetHWND())
                pBox->Create(nullptr, L"CMsgBoxTipDlg", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE);
        MarkStartStep(L"after the paint: message box window");
        break;
    case 2:
        GetUpdateDlg();
        MarkStartStep(L"after the paint: update window");
        break;
    case 3:
        WatchDropsAndClock();
        MarkStartStep(L"after the paint: drop target and clock window");
        break;
    case 4:
        RunStartWorkNow();
        MarkStartStep(L"after the paint: queued start work");
        break;
    default:
        // Read before the login: in the main panel's first paint, or while the
        // server's answers wait, they cost the login 12 to 30 ms.
        CPictureUI::PreloadDefaultPictures();
        MarkStartStep(L"after the paint: start work done");
        break;
    }
    return m_nStartPart < kStartParts;
}

// Runs the remaining parts in one go for callers that cannot wait for the posted messages: the
// login needs the tray icon, a version check needs the update window. A WM_FINISH_START still in
// the queue then finds nothing left to do.
void CMainFrameWnd::FinishStart()
{
    while (RunStartPart())
    {
    }
}

LRESULT CMainFrameWnd::OnFinishStart(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Posted instead of looped, so messages already in the queue are handled between two parts.
    if (RunStartPart())
        ::PostMessageW(m_hWnd, WM_FINISH_START, 0, 0);
    return 0;
}

// Builds the hidden update window at the first call and keeps it; the frame's destructor frees it.
// Null means that the creation failed, which the next call tries again, or that the program is
// exiting and builds no new windows. Callers must test the result.
CUpdateMainDlg* CMainFrameWnd::GetUpdateDlg()
{
    if (m_pUpdateDlg || m_bExiting)
        return m_pUpdateDlg;
    m_pUpdateDlg = new (std::nothrow) CUpdateMainDlg();
    if (m_pUpdateDlg && !m_pUpdateDlg->CreateHidden())
    {
        delete m_pUpdateDlg;
        m_pUpdateDlg = nullptr;
    }
    return m_pUpdateDlg;
}

void CMainFrameWnd::OnDeviceChange(WPARAM, LPARAM) {}

// Puts a new notice in place of the one in the given slot, so there is at most one for the camera
// and one for the sound devices. An old notice with a living window is asked to close and not
// deleted here; only one without a window is deleted directly. The slot is filled only after
// Create succeeded.
void CMainFrameWnd::ShowNewDevNotice(CNewDevMsgDlg*& pNotice, bool bInserted, int nKind)
{
    if (pNotice)
    {
        if (::IsWindow(pNotice->GetHWND()))
            ::SendMessageW(pNotice->GetHWND(), WM_CLOSE, 0, 0);
        else
            delete pNotice;
        pNotice = nullptr;
    }
    CNewDevMsgDlg* pNew = new (std::nothrow) CNewDevMsgDlg();
    if (!pNew)
        return;
    pNew->SetDevice(bInserted, nKind);
    if (!pNew->Create(m_hWnd, L"CNewDevMsgDlg", kFtNoticeStyle, WS_EX_WINDOWEDGE))
    {
        delete pNew;
        return;
    }
    pNotice = pNew;
    pNew->CenterWindow();
    ::ShowWindow(pNew->GetHWND(), SW_SHOWNORMAL);
}

// Empties the slot that holds this notice. Without it the next ShowNewDevNotice would ask a notice
// that is gone for its window.
void CMainFrameWnd::ForgetNewDevNotice(CNewDevMsgDlg* pNotice)
{
    if (m_pCamNotice == pNotice)
        m_pCamNotice = nullptr;
    if (m_pAudioNotice == pNotice)
        m_pAudioNotice = nullptr;
}

LRESULT CMainFrameWnd::OnVideoDeviceCheck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    UiLog("[OnVideoDeviceCheck]!!!!bInsert:%d", static_cast<int>(wParam));
    ShowNewDevNotice(m_pCamNotice, wParam != 0, NEWDEV_KIND_CAMERA);
    return 0;
}

LRESULT CMainFrameWnd::OnAudioDeviceCheck(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    ShowNewDevNotice(m_pAudioNotice, wParam != 0, NEWDEV_KIND_MIC);
    return 0;
}

// Turns the three findings into one kind for the tip. The combinations are tested before the
// single devices, because a single test would match them too: a missing microphone and camera with
// a speaker present gives 5, not 2 or 1. Zero means that nothing is missing.
int CMainFrameWnd::GetLackDeviceKind(bool bLackMic, bool bLackSpeaker, bool bLackCam)
{
    if (bLackMic && bLackSpeaker && bLackCam)
        return 7;
    if (bLackSpeaker && bLackCam)
        return 6;
    if (bLackMic && bLackCam)
        return 5;
    if (bLackMic && bLackSpeaker)
        return 4;
    if (bLackSpeaker)
        return 3;
    if (bLackCam)
        return 2;
    return bLackMic ? 1 : 0;
}

LRESULT CMainFrameWnd::OnDeviceListsReady(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    IMtcSeam& seam = GetMtcSeam();
    const bool bLackMic = !seam.IsMicAvailable();
    const bool bLackSpeaker = !seam.IsSpeakerAvailable();
    const bool bLackCam = !seam.IsCamAvailable();
    const int nKind = GetLackDeviceKind(bLackMic, bLackSpeaker, bLackCam);
    UiLog(" [CMainLogic::DetectDevice] IsLackMic:%d ", bLackMic ? 1 : 0);
    UiLog(" [CMainLogic::DetectDevice] IsLackSpeaker:%d ", bLackSpeaker ? 1 : 0);
    UiLog(" [CMainLogic::DetectDevice] IsLackCam:%d ", bLackCam ? 1 : 0);
    UiLog(" [CMainLogic::DetectDevice] IsShowDetect:%d ", seam.GetDiagnoseTip());
    if (nKind == 0)
        return 0;
    CLackOfDevDlg* pTip = new (std::nothrow) CLackOfDevDlg();
    if (!pTip)
        return 0;
    // The kind is set before the window is created. The object is deleted here only when Create
    // fails; afterwards no pointer to it is kept.
    pTip->SetLackKind(nKind);
    if (!pTip->Create(m_hWnd, L"CLackOfDevDlg", kFtNoticeStyle, WS_EX_WINDOWEDGE))
    {
        delete pTip;
        return 0;
    }
    pTip->CenterWindow();
    ::ShowWindow(pTip->GetHWND(), SW_SHOW);
    return 0;
}

// Reports a camera that exists but does not start. The tip stays away for three seconds after the
// last one and for two seconds after a conference, and a camera that is not available at all is
// left to the device tip.
LRESULT CMainFrameWnd::OnCamStartFail(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (m_bCamFailTipShown || m_bConfJustEnded)
        return 0;
    if (!GetMtcSeam().IsCamAvailable())
        return 0;
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangText(L"STRING_CAM_START_FAIL"), LangText(L"STRING_SYS_MSG"), 2, 3000);
    m_bCamFailTipShown = true;
    ::SetTimer(m_hWnd, kFtTimerCamTip, kFtTimerCamTipMs, nullptr);
    return 0;
}

LRESULT CMainFrameWnd::OnSecureTestResult(WPARAM wParam, LPARAM lParam, bool&)
{
    // The test has two results, one in each parameter, and a zero in either counts as a failure.
    if (wParam == 0 || lParam == 0)
        ShowModalMsgBox(LangText(L"STRING_SECURE_SELF_TEST_FAILD"), LangText(L"STRING_TIP"), 0, m_hWnd);
    return 0;
}

LRESULT CMainFrameWnd::OnPeerNotQtCall(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Set before the box opens, because the modal box keeps this handler waiting while other
    // messages go on being handled.
    CConfLogic::Instance()->SetShowCancelReason(false);
    ShowModalMsgBox(LangText(L"STRING_PEER_NOT_OPEN_QTENCRYPT"), LangText(L"STRING_TIP"), 0, m_hWnd);
    return 0;
}

LRESULT CMainFrameWnd::OnDevicePerformanceReq(WPARAM, LPARAM, bool&)
{
    TAudioEndpointLists capture;
    TAudioEndpointLists render;
    GetAudioEndpointSource().Read(true, &capture);
    GetAudioEndpointSource().Read(false, &render);
    int nTotal = 0;
    int nOwn = 0;
    // A failed reading is reported as 0 percent. Only the system's figure goes into the report;
    // the process's own is read along with it and left aside.
    if (!CPerfMonitor::Instance().GetCpuUsage(&nTotal, &nOwn))
        nTotal = 0;
    TZqvDevicePerformance perf;
    BuildDevicePerformance(nTotal, capture, render, &perf);
    GetMtcSeam().ReportDevicePerformance(&perf);
    return 0;
}
