/*
 * Keeps one notification-area icon and answers the mouse messages the shell sends for it. Create
 * fills the record m_nid; later changes send the shell a copy that flags just the fields
 * concerned, so m_nid stays complete for adding the icon again. A timer can run the icon through a
 * series of frames by way of SetIcon. Hovering brings up the message tip box for a short time, a
 * right click opens the menu, and a left click leads to unread messages or else to the main
 * window.
 */
#include "mainframe/TrayIcon.h"

#include <cwchar>
#include <new>

#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "SideHideWindow.h"
#include "VerAde.h"
#include "msgbox/MsgBoxLogic.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameWnd.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"

using namespace LumoraCore;

// The record the shell takes from the 32-bit product.
static_assert(sizeof(void*) != 4 || sizeof(NOTIFYICONDATAW) == 956, "tray record is 956 bytes");

namespace {
const UINT_PTR kTrayFlashTimer = 310;
const UINT kTrayFlashMs = 200;
const UINT_PTR kTimerHideMsgBox = 295;
const UINT kTimerHideMsgBoxMs = 300;
const UINT kMenuOnline = 1991;
const UINT kMenuOffline = 1992;
// The frames of the login animation; 618 and 622 are no frames.
const WORD kTrayFlashFrames[] = {617, 619, 620, 621, 623, 624, 625, 626, 627, 628};
int g_nTrayFlashCounter = 0;

// The hide timer of the tip box is set and killed through this function, because KillTimer works
// only with the window that SetTimer was given.
HWND MainWndOf(HWND hOwner)
{
    return g_pMainLogic && g_pMainLogic->GetMainWnd() ? g_pMainLogic->GetMainWnd() : hOwner;
}
}  // namespace

CTrayIcon& CTrayIcon::Instance()
{
    static CTrayIcon s_tray;
    return s_tray;
}

CTrayIcon::CTrayIcon()
    : m_nid(), m_ptLastMouse(), m_pManager(nullptr), m_hMenuWnd(nullptr), m_bCreated(false), m_bShown(false),
      m_bFlashing(false), m_wResourceId(0)
{
    m_nid.cbSize = sizeof(m_nid);
}

CTrayIcon::~CTrayIcon() { RemoveIcon(); }

bool CTrayIcon::Create(HWND hWnd, UINT uCallbackMessage, const wchar_t* pszTip, HICON hIcon, UINT uId,
                       CPaintManagerUI* pManager)
{
    if (pManager)
        m_pManager = pManager;
    OSVERSIONINFOW os = {};
    os.dwOSVersionInfoSize = sizeof(os);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (GetVersionExW(&os) && os.dwMajorVersion < 4)
#pragma GCC diagnostic pop
    {
        UiLog("[CTrayIcon::Create] os version below WINDOW 95");
        return false;
    }
    if (!IsWindow(hWnd))
    {
        UiLog("[CTrayIcon::Create] handle of main window is invalid");
        return false;
    }
    // A re-created shell lost the old icon; one still shown goes first, so
    // that the new record is the shell's.
    if (m_bShown)
        Shell_NotifyIconW(NIM_DELETE, &m_nid);
    // The reset also zeroes szTip, so the shortened copy below stays terminated even when the text
    // is too long. It must come after the NIM_DELETE, which needs the old window and id.
    m_nid = NOTIFYICONDATAW();
    m_nid.cbSize = sizeof(m_nid);
    m_nid.hWnd = hWnd;
    m_nid.uID = uId;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = uCallbackMessage;
    m_nid.hIcon = hIcon;
    if (pszTip)
        wcsncpy(m_nid.szTip, pszTip, sizeof(m_nid.szTip) / sizeof(m_nid.szTip[0]) - 1);
    // Set whatever the shell answers to the add: the record is complete from here on, so ShowIcon
    // can try again after a refusal.
    m_bCreated = true;
    m_bShown = Shell_NotifyIconW(NIM_ADD, &m_nid) != FALSE;
    return m_bShown;
}

bool CTrayIcon::SetIconHandle(HICON hIcon)
{
    // Kept even before Create, but Create then replaces it with its own icon argument.
    m_nid.hIcon = hIcon;
    if (!m_bCreated)
        return false;
    NOTIFYICONDATAW nid = m_nid;
    nid.uFlags = NIF_ICON;
    return Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

void CTrayIcon::SetIcon(WORD wResourceId)
{
    m_wResourceId = wResourceId;
    // LR_SHARED leaves the icon with the system, which hands out the same handle on repeated
    // loads. No DestroyIcon is needed, although the animation comes through here every 200 ms.
    HICON hIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(wResourceId), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                LR_SHARED));
    SetIconHandle(hIcon);
}

bool CTrayIcon::ShowIcon()
{
    if (!m_bCreated)
        return false;
    NOTIFYICONDATAW nid = m_nid;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    // The shell refuses to add an icon it already has. m_bShown is then left alone, so the result
    // is still true for an icon that was showing.
    if (Shell_NotifyIconW(NIM_ADD, &nid))
        m_bShown = true;
    return m_bShown;
}

void CTrayIcon::RemoveIcon()
{
    // The timer goes first, so that no further frame is sent for a deleted icon. m_bCreated stays
    // true, which lets ShowIcon bring the icon back from the kept record.
    StopFlash();
    if (m_bCreated)
        Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_bShown = false;
}

bool CTrayIcon::SetTooltipText(const wchar_t* pszTip)
{
    if (!m_bCreated || !pszTip)
        return false;
    const size_t nMax = sizeof(m_nid.szTip) / sizeof(m_nid.szTip[0]) - 1;
    wcsncpy(m_nid.szTip, pszTip, nMax);
    // wcsncpy writes no terminator when the text has nMax characters or more.
    m_nid.szTip[nMax] = 0;
    NOTIFYICONDATAW nid = m_nid;
    nid.uFlags = NIF_TIP;
    return Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

// Gives the paint manager's window while it exists, otherwise the window that owns the icon.
// StartFlash and StopFlash both ask here, since a timer belongs to the window it was set on.
HWND CTrayIcon::TimerWnd() const
{
    if (m_pManager && IsWindow(m_pManager->GetPaintWindow()))
        return m_pManager->GetPaintWindow();
    return m_nid.hWnd;
}

void CTrayIcon::StartFlash()
{
    HWND hWnd = TimerWnd();
    if (!IsWindow(hWnd))
        return;
    // A second start with the same window and id replaces the running timer instead of adding one.
    // The ticks go to OnFlashTimer, not to the window procedure as WM_TIMER.
    m_bFlashing = SetTimer(hWnd, kTrayFlashTimer, kTrayFlashMs, &CTrayIcon::OnFlashTimer) != 0;
}

void CTrayIcon::StopFlash()
{
    HWND hWnd = TimerWnd();
    if (m_bFlashing && IsWindow(hWnd))
        KillTimer(hWnd, kTrayFlashTimer);
    m_bFlashing = false;
}

int CTrayIcon::GetFlashCounter() { return g_nTrayFlashCounter; }

// Counter values 0 to 9 pick a frame, and the tick that finds 10 only resets it. A full round is
// therefore 11 ticks, or 2.2 seconds at 200 ms.
void CALLBACK CTrayIcon::OnFlashTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // The tenth tick shows nothing new: the last frame stays for two ticks.
    if (g_nTrayFlashCounter >= 10)
    {
        g_nTrayFlashCounter = 0;
        return;
    }
    Instance().SetIcon(kTrayFlashFrames[g_nTrayFlashCounter]);
    ++g_nTrayFlashCounter;
}

bool CTrayIcon::IsMenuOpen() const
{
    if (!m_hMenuWnd || !IsWindow(m_hMenuWnd))
        return false;
    // m_hMenuWnd is not cleared when the menu closes, and Windows may give the same handle value
    // to another window later. The class name tells whether it is still a menu.
    wchar_t szClass[32] = {};
    GetClassNameW(m_hMenuWnd, szClass, 32);
    return wcscmp(szClass, L"CMenuWnd") == 0;
}

void CTrayIcon::HideMsgBox()
{
    // Instance() is asked only when a box exists, so that hiding does not create one.
    if (CMsgBoxTipDlg::HasInstance())
        if (HWND hBox = CMsgBoxTipDlg::Instance()->GetHWND())
            ShowWindow(hBox, SW_HIDE);
    KillTimer(MainWndOf(m_nid.hWnd), kTimerHideMsgBox);
}

void CTrayIcon::ShowTrayMenu()
{
    HWND hOwner = m_nid.hWnd;
    // A tray menu needs its owner in the foreground, otherwise it may stay open when the user
    // clicks elsewhere.
    SetForegroundWindow(hOwner);
    CPaintManagerUI* pManager = m_pManager;
    if (!pManager)
        return;
    // The menu layout is chosen at each opening, so it follows the connection state of that
    // moment.
    const UINT nSkin = GetMtcSeam().IsImConnected() ? kMenuOnline : kMenuOffline;
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(nSkin), L"xml", pManager);
    if (!pMenu)
        return;
    POINT pt = {};
    GetCursorPos(&pt);
    pMenu->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_VCENTERALIGN, pt, hOwner);
    m_hMenuWnd = pMenu->GetHWND();
}

void CTrayIcon::RestoreMainWindow()
{
    CMainFrameWnd* pFrame = g_pMainLogic ? g_pMainLogic->GetMainFrame() : nullptr;
    HWND hMain = pFrame ? pFrame->GetHWND() : nullptr;
    if (!hMain || !IsWindow(hMain))
        return;
    if (!IsWindowVisible(hMain) || IsIconic(hMain))
        ShowWindow(hMain, SW_RESTORE);
    const EmSideHideMode mode = pFrame->GetSideHideMode();
    if (mode >= 1 && mode <= 4)
    {
        // Docked at an edge: back into the work area, keeping the size.
        RECT rc = {};
        GetWindowRect(hMain, &rc);
        const RECT work = pFrame->GetWorkArea();
        const int w = rc.right - rc.left;
        const int h = rc.bottom - rc.top;
        // Each shift puts the docked edge 2 pixels beyond the same edge of the work area. With
        // mode 1, work.top 0 and rc.top -300 the shift is 298 and the new top is -2. With mode 4
        // the bottom edge lands at work.bottom + 2.
        if (mode == 1)
            OffsetRect(&rc, 0, (work.top - 2) - rc.top);
        else if (mode == 2)
            OffsetRect(&rc, (work.left - 2) - rc.left, 0);
        else if (mode == 3)
            OffsetRect(&rc, (work.right + 2) - rc.right, 0);
        else
            OffsetRect(&rc, 0, (work.bottom + 2) - rc.bottom);
        SetWindowPos(hMain, nullptr, rc.left, rc.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetForegroundWindow(hMain);
}

LRESULT CTrayIcon::OnTrayNotification(WPARAM wParam, LPARAM lParam)
{
    const UINT uMouse = LOWORD(lParam);
    // Moves are handled ahead of the check for the icon id and return at once, so they never reach
    // the click handling.
    if (uMouse == WM_MOUSEMOVE)
    {
        GetCursorPos(&m_ptLastMouse);
        if (!IsMenuOpen() && CMsgBoxLogic::Instance().GetLauncherCount() > 0)
            if (CMsgBoxTipDlg* pBox = CMsgBoxTipDlg::Instance())
                if (HWND hBox = pBox->GetHWND())
                {
                    pBox->Reposition();
                    ShowWindow(hBox, SW_SHOWNA);
                    // Each further move sets the same timer id again, so the 300 ms count from the
                    // last move. With no callback given, WM_TIMER goes to the main window, and the
                    // hiding depends on its handler.
                    SetTimer(MainWndOf(m_nid.hWnd), kTimerHideMsgBox, kTimerHideMsgBoxMs, nullptr);
                }
        return 0;
    }
    if (!m_bCreated || wParam != m_nid.uID)
        return 0;
    switch (uMouse)
    {
    case WM_RBUTTONUP:
        HideMsgBox();
        ShowTrayMenu();
        break;
    case WM_LBUTTONDOWN:
    // Windows sends a button-down before the double-click message, so a double click runs this
    // branch twice.
    case WM_LBUTTONDBLCLK:
        HideMsgBox();
        // When an unread message was shown, the main window stays as it is.
        if (CMsgBoxLogic::Instance().FindAndShowMsgUnreadDlg())
            break;
        RestoreMainWindow();
        break;
    default:
        break;
    }
    return 0;
}
