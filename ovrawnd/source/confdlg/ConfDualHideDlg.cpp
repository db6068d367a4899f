/*
 * Shows either one strip of a frame around a followed window or a bar at the top of the screen for
 * desktop sharing; m_bDesktopMode picks which. Both layouts live in the same window, and
 * ShowBorder makes one visible and hides the other. A strip is kept in place by the follow timer
 * through FollowWindow. The bar is placed by Reposition, and the dock timer then sends it move
 * messages until the side-hide base reports it docked at the top. The mode must be set before
 * Init, which sets up side hiding from it.
 */
#include "confdlg/ConfDualHideDlg.h"

#include <string>

#include "AnimCtrlUI.h"
#include "ControlUI.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "mainframe/MainLogic.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
const UINT kDualHideSkin = 2472;
// Serves as the overlap with the screen's top edge: the shown bar starts this far above it, and
// the hidden bar leaves this much in view.
const int kEdgeHeight = 2;
const int kDockMargin = 30;

struct TBorderImage
{
    int nType;
    const wchar_t* pszImage;
};
// Searched by type, not by position, so the order of the rows is free.
const TBorderImage kBorderImages[] = {
    {CConfDualHideDlg::kBorderLeft,
     L"res='IDB_CONFIG_LEFT_BORDER_BKIMAGE' restype='png' source='0,0,8,108' corner ='0,50,0,50' "},
    {CConfDualHideDlg::kBorderRight,
     L"res='IDB_CONFIG_RIGHT_BORDER_BKIMAGE' restype='png' source='0,0,8,108' corner ='0,50,0,50' "},
    {CConfDualHideDlg::kBorderTop,
     L"res='IDB_CONFIG_TOP_BORDER_BKIMAGE' restype='png' source='0,0,108,8' corner ='50,0,50,0' "},
    {CConfDualHideDlg::kBorderBottom,
     L"res='IDB_CONFIG_BOTTOM_BORDER_BKIMAGE' restype='png' source='0,0,108,8' corner ='50,0,50,0' "},
};

// Gives the name for the sharing text: the login account under a V4 login, otherwise the contact
// module's own show name. It is empty when the module needed is absent.
CUIString OwnShareName()
{
    if (IsLoginV4())
    {
        IMtcConfig* pConfig = ConfLogicConfig();
        if (!pConfig)
            return CUIString();
        TMtLoginAccount tAccount = {};
        pConfig->GetLoginAccountInfo(&tAccount);
        const std::string strAccount = ConfUtf8Field(tAccount.achAccount, sizeof(tAccount.achAccount));
        wchar_t sz[130] = {0};
        // At most 129 characters are written into 130 zeroed ones, so the text stays terminated
        // even if the account is too long to convert whole.
        MultiByteToWideChar(CP_UTF8, 0, strAccount.c_str(), -1, sz, 129);
        return sz;
    }
    IMtcContact* pContact = ConfLogicContact();
    return pContact ? pContact->GetSelfShowName() : CUIString();
}
}  // namespace

// Both layouts send their timers to OnTimer, which tells them apart by the timer id in wParam.
LUMORA_BEGIN_MESSAGE_MAP(CConfDualHideDlg, CSideHideWindow)
LUMORA_ON_NOTIFY(CConfDualHideDlg, L"timer", L"VLayDualHide", OnTimer)
LUMORA_ON_NOTIFY(CConfDualHideDlg, L"timer", L"VLayDualShareDeskTop", OnTimer)
LUMORA_ON_NOTIFY(CConfDualHideDlg, L"click", L"StopShareDeskTop", OnStopShare)
LUMORA_END_MESSAGE_MAP()

CConfDualHideDlg::CConfDualHideDlg()
    : CSideHideWindow(kDualHideSkin, 255, false), m_bDesktopMode(false), m_hFollowWnd(nullptr), m_nBorderType(0),
      m_pStrip(nullptr), m_pBar(nullptr), m_pShareName(nullptr), m_pStopShare(nullptr), m_pAnim(nullptr)
{
}

LPCWSTR CConfDualHideDlg::GetWindowClassName() const { return L"CConfDualHideDlg"; }

void CConfDualHideDlg::Init()
{
    if (m_bDesktopMode)
    {
        SetEdgeHeight(kEdgeHeight);
        ShowShadow(true);
        EnableSideHide(1);
    }
    else
        ShowShadow(false);
    m_pStrip = m_PaintManager.FindControl(L"VLayDualHide");
    m_pBar = m_PaintManager.FindControl(L"VLayDualShareDeskTop");
    m_pShareName = m_PaintManager.FindControl(L"ShareName");
    m_pStopShare = m_PaintManager.FindControl(L"StopShareDeskTop");
    m_pAnim = dynamic_cast<CAnimCtrlUI*>(m_PaintManager.FindControl(L"ShareDeskTopSuspAnim"));
    if (m_pBar)
    {
        m_pBar->SetFixedWidth(kBarWidth);
        m_pBar->SetFixedHeight(36);
    }
    if (m_pShareName)
        m_pShareName->SetText(LangFormat(L"STRING_SHARING_DESKTOP", static_cast<const wchar_t*>(OwnShareName())));
    // The strips are frames, not windows with depth.
    ShowShadow(m_bDesktopMode);
    // A type set before the controls existed was only stored; this call applies its image.
    SetBorderType(m_nBorderType);
}

void CConfDualHideDlg::SetBorderType(int nType)
{
    // Stored before the test for the strip, so the type can be chosen ahead of Init. A type
    // without a row keeps the previous image, and the new position comes with the next
    // FollowWindow.
    m_nBorderType = nType;
    if (!m_pStrip)
        return;
    for (const TBorderImage& b : kBorderImages)
        if (b.nType == nType)
            m_pStrip->SetBkImage(b.pszImage);
}

// Gives the screen rectangle of one strip around the followed window, grown by kStrip + kGap on
// each side. If kStrip were 8 and kGap 2, a window at (100,100)-(500,400) would grow to
// (90,90)-(510,410), with the left strip at (90,98)-(98,402) and the top one at (90,90)-(510,98).
// Top and bottom take the corners and the sides are shortened, so strips do not overlap. An
// unknown type gives an empty rectangle.
RECT CConfDualHideDlg::StripRect(int nType, const RECT& rcFollow)
{
    RECT rc = rcFollow;
    ::InflateRect(&rc, kStrip + kGap, kStrip + kGap);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    switch (nType)
    {
    case kBorderLeft: return RECT{rc.left, rc.top + kStrip, rc.left + kStrip, rc.top + kStrip + (h - 2 * kStrip)};
    case kBorderRight: return RECT{rc.right - kStrip, rc.top + kStrip, rc.right, rc.top + kStrip + (h - 2 * kStrip)};
    case kBorderTop: return RECT{rc.left, rc.top, rc.left + w, rc.top + kStrip};
    case kBorderBottom: return RECT{rc.left, rc.bottom - kStrip, rc.left + w, rc.bottom};
    default: return RECT{0, 0, 0, 0};
    }
}

void CConfDualHideDlg::ShowBorder(bool bShow)
{
    if (!m_hWnd)
        return;
    if (!bShow)
    {
        if (!m_bDesktopMode && m_pStrip)
            m_PaintManager.KillTimer(m_pStrip, kFollowTimer);
        ::ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    if (m_bDesktopMode)
    {
        Reposition();
        if (m_pBar)
            m_pBar->SetVisible(true);
        if (m_pStrip)
            m_pStrip->SetVisible(false);
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        if (m_pBar)
            m_PaintManager.SetTimer(m_pBar, kDockTimer, kDockMs);
        return;
    }
    if (m_pStrip)
    {
        m_pStrip->SetVisible(true);
        m_PaintManager.SetTimer(m_pStrip, kFollowTimer, kFollowMs);
    }
    if (m_pBar)
        m_pBar->SetVisible(false);
    // Places the strip at once instead of after the first tick. It is also what shows the window,
    // and only if the followed window can be seen.
    FollowWindow();
}

void CConfDualHideDlg::FollowWindow()
{
    // The timer keeps running while the strip is hidden, so the strip returns by itself once the
    // followed window is restored or shown again.
    if (!m_hFollowWnd || !::IsWindow(m_hFollowWnd) || !::IsWindowVisible(m_hFollowWnd) || ::IsIconic(m_hFollowWnd))
    {
        if (::IsWindowVisible(m_hWnd))
            ::ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    RECT rcFollow = {};
    ::GetWindowRect(m_hFollowWnd, &rcFollow);
    // The strip goes directly behind the followed window in the Z order and is never activated, so
    // it neither covers that window nor takes its focus.
    const RECT rc = StripRect(m_nBorderType, rcFollow);
    RECT rcNow = {};
    ::GetWindowRect(m_hWnd, &rcNow);
    // Placed again only when the window moved, so the strip does not flicker every tick.
    if (::IsWindowVisible(m_hWnd) && ::EqualRect(&rc, &rcNow))
        return;
    ::SetWindowPos(m_hWnd, m_hFollowWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

bool CConfDualHideDlg::OnTimer(TNotifyUI& msg)
{
    if (msg.wParam == kFollowTimer)
    {
        FollowWindow();
        return true;
    }
    if (msg.wParam != kDockTimer)
        return false;
    // Docked at the top: the timer has done its work and ends itself.
    if (GetSideHideMode() == SideHideTop)
    {
        if (m_pBar)
            m_PaintManager.KillTimer(m_pBar, kDockTimer);
        return true;
    }
    POINT pt = {};
    ::GetCursorPos(&pt);
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    // On a 1920 by 1080 screen this accepts x from 31 to 1889 and y up to 1049. The top edge has
    // no margin, as that is where the bar docks.
    if (pt.x > kDockMargin && pt.x < cx - kDockMargin && pt.y < cy - kDockMargin)
    {
        // Sends the move message of a drag with the window's present position, so that
        // CSideHideWindow handles it although nobody is dragging.
        RECT rc = {};
        ::GetWindowRect(m_hWnd, &rc);
        ::SendMessageW(m_hWnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&rc));
    }
    return true;
}

void CConfDualHideDlg::Reposition()
{
    if (!m_hWnd)
        return;
    // A strip has no place of its own; it is hidden here and a running follow timer places it
    // again on its next tick.
    if (!m_bDesktopMode)
    {
        ::ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    // The bar is left where it is during a screen grab. Without a main logic no grab is assumed.
    if (g_pMainLogic && g_pMainLogic->IsSnapgrabStarted())
        return;
    // Centres the bar on the primary screen: a width of 400 on 1920 pixels would give x = 760.
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - kBarWidth) / 2;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, -kEdgeHeight, kBarWidth, kBarHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CConfDualHideDlg::StopAnim()
{
    if (m_pAnim)
        m_pAnim->Stop();
}

void CConfDualHideDlg::DoShowWnd()
{
    StopAnim();
    ShowShadow(true);
    // Without side hiding only the animation and the shadow change; the position is left alone.
    if (!m_bSideHide)
        return;
    SetHide(false);
    if (GetSideHideMode() == SideHideTop)
    {
        RECT rc = {};
        ::GetWindowRect(m_hWnd, &rc);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, -GetEdgeHeight(), 0, 0,
                       SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
}

void CConfDualHideDlg::DoHideWnd()
{
    StopAnim();
    if (!m_bSideHide)
        return;
    SetHide(true);
    if (GetSideHideMode() != SideHideTop)
        return;
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    // Sliding away must not bring up a window that was hidden, so its present visibility is passed
    // on. A window 40 pixels high with an edge of 2 moves to y = -38, leaving two rows on screen.
    const UINT uShow = ::IsWindowVisible(m_hWnd) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, GetEdgeHeight() - (rc.bottom - rc.top), 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | uShow);
    // The animation loops while the bar is tucked away; DoShowWnd stops it when the bar comes
    // back.
    if (m_pAnim)
    {
        m_pAnim->SetVisible(true);
        m_pAnim->Play(ANIMATE_LOOP, 100);
    }
    ShowShadow(false);
}

bool CConfDualHideDlg::OnStopShare(TNotifyUI&)
{
    StopAnim();
    // With the mode cleared, a later display change makes Reposition hide the window instead of
    // bringing the bar back.
    m_bDesktopMode = false;
    ShowBorder(false);
    CVideoCtrlLogic::Instance().ToggleDualStream();
    return true;
}

LRESULT CConfDualHideDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_SETTINGCHANGE || uMsg == WM_DISPLAYCHANGE)
    {
        Reposition();
        // These two messages go straight to CAppWindow, past CSideHideWindow, so its own handling
        // does not follow the placement just made.
        return CAppWindow::HandleMessage(uMsg, wParam, lParam);
    }
    return CSideHideWindow::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CConfDualHideDlg::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    // Marks the message as handled without touching the size limits, so they stay as the system
    // supplied them.
    bHandled = TRUE;
    return 0;
}
