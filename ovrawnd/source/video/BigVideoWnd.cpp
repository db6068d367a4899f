/*
 * Runs the window for the main picture, on the page or detached over the desktop. HandleMessage
 * filters its messages: a double click asks the video logic to switch full screen, and screen
 * saver and power messages may be answered here instead of by the base class. SetFullScreenWnd
 * does the move itself and starts or stops the timer whose events DoEvent hands to OnCursorTick.
 * What a double click and SetPos do depends on m_bDetached.
 */
#include "video/BigVideoWnd.h"

#include <cwchar>

#include "IMtcConf.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "system/SysHelpers.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
// GetOsVersionType's answer for Windows XP and Server 2003.
const int kOsXpOr2003 = 104;

bool InConf()
{
    IMtcConf* pConf = ConfLogicConf();
    return pConf && pConf->IsInConf();
}

const char* YesNo(bool b) { return b ? "是" : "否"; }
}  // namespace

CBigVideoWndUI::CBigVideoWndUI() : m_ptLastCursor{}, m_nIdleTicks(0), m_bDetached(false) {}

LPVOID CBigVideoWndUI::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"BigVideoWnd") == 0)
        return static_cast<CBigVideoWndUI*>(this);
    return CControlWndUI::GetInterface(pstrName);
}

EXECUTION_STATE CBigVideoWndUI::ConfExecutionState(int nOsVersionType)
{
    return nOsVersionType == kOsXpOr2003 ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_USER_PRESENT
                                         : ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_AWAYMODE_REQUIRED;
}

bool CBigVideoWndUI::OnScreenSaver(WPARAM wParam, LRESULT& lResult)
{
    // Windows uses the low four bits of the command itself, so 0xF142 must be masked to 0xF140
    // before it equals SC_SCREENSAVE.
    const WPARAM uCmd = wParam & 0xFFF0;
    if (uCmd != SC_SCREENSAVE && uCmd != SC_MONITORPOWER)
        return false;
    const bool bInConf = InConf();
    UiLog("[CBigVideoWndUI::OnScreenSaver]:进行屏保询问，当前会议状态:%s\n", YesNo(bInConf));
    if (!bInConf)
        return false;
    UiLog("[CBigVideoWndUI::OnScreenSaver]:进行屏保询问，RETURN TRUE不要进行屏保");
    lResult = 0;
    return true;
}

bool CBigVideoWndUI::OnSystemSleep(WPARAM wParam, LRESULT& lResult)
{
    const bool bInConf = InConf();
    UiLog("[CBigVideoWndUI::OnSystemSleep]:休眠：message == WM_POWERBROADCAST\n");
    UiLog("[CBigVideoWndUI::OnSystemSleep]:休眠前询问，当前会议状态:%s\n", YesNo(bInConf));
    // Outside a conference, ES_CONTINUOUS alone drops what this thread demanded earlier, so normal
    // sleep returns with the first power message after the conference.
    if (!bInConf)
    {
        ::SetThreadExecutionState(ES_CONTINUOUS);
        return false;
    }
    const EXECUTION_STATE eRet = ::SetThreadExecutionState(ConfExecutionState(GetOsVersionType()));
    UiLog("[CBigVideoWndUI::OnSystemSleep]:SetThreadExecutionState Ret = %d \n", static_cast<int>(eRet));
    // Only the question whether the system may sleep is refused; resume and power notices go on.
    if (wParam != PBT_APMQUERYSUSPEND)
        return false;
    lResult = BROADCAST_QUERY_DENY;
    return true;
}

LRESULT CBigVideoWndUI::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        m_nIdleTicks = 0;
        break;
    case WM_LBUTTONDBLCLK:
        if (m_bDetached)
            CVideoCtrlLogic::Instance().ExitFullScreen();
        else
            CVideoCtrlLogic::Instance().EnterFullScreen(false);
        m_nIdleTicks = 0;
        break;
    case WM_SYSCOMMAND:
    {
        LRESULT lRes = 0;
        if (OnScreenSaver(wParam, lRes))
            return lRes;
        break;
    }
    case WM_POWERBROADCAST:
    {
        LRESULT lRes = 0;
        if (OnSystemSleep(wParam, lRes))
            return lRes;
        break;
    }
    // A result of 1 tells Windows the background is done. Only a window colour with alpha 0xFF
    // goes on to the base class.
    case WM_ERASEBKGND:
        // The video module paints the whole picture; erasing would only flicker.
        if ((GetWndColor() >> 24) != 0xFF)
            return 1;
        break;
    default:
        break;
    }
    return CControlWndUI::HandleMessage(uMsg, wParam, lParam);
}

void CBigVideoWndUI::SetFullScreenWnd(bool bFullScreen)
{
    if (!m_hWnd)
        return;
    if (bFullScreen)
    {
        // Set before the window moves, so a layout pass from here on goes to CControlUI::SetPos
        // and does not pull the window back to the page.
        m_bDetached = true;
        if (HWND hParent = ::GetParent(m_hWnd))
            ::ShowWindow(hParent, SW_HIDE);
        ::SetParent(m_hWnd, nullptr);
        // A child style would keep it inside no parent at all.
        LONG_PTR lStyle = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (lStyle & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP);
        ::SetForegroundWindow(m_hWnd);
        RECT rc = {};
        ::GetWindowRect(::GetDesktopWindow(), &rc);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_SHOWWINDOW);
        ::GetCursorPos(&m_ptLastCursor);
        // Position and count start fresh here; otherwise the first tick could take an old position
        // for a mouse move.
        m_nIdleTicks = 0;
        if (m_pManager)
            m_pManager->SetTimer(this, kCursorTimerId, kCursorTimerMs);
        return;
    }
    m_bDetached = false;
    HWND hHost = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    // Going back, WS_CHILD is set before SetParent; going out, it is cleared after. Windows asks
    // for this order, since SetParent does not change the style itself.
    LONG_PTR lStyle = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (lStyle & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
    ::SetParent(m_hWnd, hHost);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (hHost)
        ::ShowWindow(hHost, SW_SHOW);
    ::MoveWindow(m_hWnd, m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top,
                 TRUE);
    // Without this the ticks would go on showing and hiding the status bar on the page.
    if (m_pManager)
        m_pManager->KillTimer(this, kCursorTimerId);
}

void CBigVideoWndUI::SetPos(RECT rc)
{
    if (m_bDetached)
        CControlUI::SetPos(rc);
    else
        CControlWndUI::SetPos(rc);
}

void CBigVideoWndUI::OnCursorTick()
{
    // With the mouse at rest, ticks 1 and 2 change nothing and tick 3 hides the bar. A click after
    // tick 2 sets the count to 0, so hiding waits three more ticks.
    ++m_nIdleTicks;
    POINT pt = {};
    ::GetCursorPos(&pt);
    if (pt.x != m_ptLastCursor.x || pt.y != m_ptLastCursor.y)
    {
        m_ptLastCursor = pt;
        m_nIdleTicks = 0;
        CVideoCtrlLogic::Instance().ShowConfStatusBar(true);
    }
    else if (m_nIdleTicks >= kIdleTicksToHide)
        CVideoCtrlLogic::Instance().ShowConfStatusBar(false);
}

void CBigVideoWndUI::DoEvent(TEventUI& event)
{
    if (event.Type == EVT_TIMER && event.wParam == kCursorTimerId)
    {
        OnCursorTick();
        return;
    }
    CControlUI::DoEvent(event);
}
