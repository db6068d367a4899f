// The information window of a VOD row: it shows a second after the pointer came to rest on the row's icon and
// hides once the pointer has left both the icon and the window.
#include "confpage/ConferencePage.h"

#include <new>

#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "UIListDefineBase.h"
#include "live/LiveListLogic.h"
#include "live/PlayInfoDlg.h"
#include "live/VodRoomItem.h"

using namespace LumoraCore;

namespace {

// The icon's rectangle on the screen.
RECT ScreenRect(CControlUI* pIcon, HWND hOwner)
{
    RECT rc = pIcon->GetPos();
    // A null target window means screen coordinates. The count 2 makes the call treat the
    // rectangle as its two corner points.
    MapWindowPoints(hOwner, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}
}  // namespace

bool CConferencePage::OnVodIconEnter(TNotifyUI& msg)
{
    CControlUI* pIcon = NoticeOrigin(msg);
    if (!pIcon || !m_pRoot || !m_pManager)
        return false;
    // The timer brings only its id a second later, so the icon's address is left in the root's tag
    // for it.
    m_pRoot->SetTag(reinterpret_cast<UINT_PTR>(pIcon));
    m_pManager->SetTimer(m_pRoot, TIMER_PLAY_INFO_SHOW, 1000);
    return true;
}

bool CConferencePage::OnVodIconLeave(TNotifyUI&)
{
    // Only the pending show is cancelled. A window already open is closed by the hide timer,
    // because the pointer may be moving from the icon into it.
    if (m_pManager && m_pRoot)
        m_pManager->KillTimer(m_pRoot, TIMER_PLAY_INFO_SHOW);
    return true;
}

bool CConferencePage::OnPlayInfoTimer(UINT uId)
{
    // False leaves timers with other ids to the caller.
    if (uId != TIMER_PLAY_INFO_SHOW && uId != TIMER_PLAY_INFO_HIDE)
        return false;
    CControlUI* pIcon = HoveredIcon();
    POINT pt = {};
    GetCursorPos(&pt);
    const RECT rcIcon = pIcon ? ScreenRect(pIcon, m_hOwner) : RECT();
    if (uId == TIMER_PLAY_INFO_SHOW)
    {
        // The timer ends when the icon is gone or the window is shown. With the pointer elsewhere
        // it goes on ticking until OnVodIconLeave ends it.
        if (!pIcon || PtInRect(&rcIcon, pt))
        {
            m_pManager->KillTimer(m_pRoot, uId);
            if (pIcon)
                ShowPlayRoomInfo();
        }
        return true;
    }
    // Without a window this stays empty, and PtInRect is false for an empty rectangle, so the icon
    // alone decides.
    RECT rcWnd = {};
    if (CPlayInfoDlg* pDlg = GetPlayInfoDlg())
        GetWindowRect(pDlg->GetHWND(), &rcWnd);
    if (!pIcon || (!PtInRect(&rcIcon, pt) && !PtInRect(&rcWnd, pt)))
    {
        HidePlayRoomInfo();
        m_pManager->KillTimer(m_pRoot, uId);
    }
    return true;
}

void CConferencePage::ShowPlayRoomInfo()
{
    CControlUI* pIcon = HoveredIcon();
    // The icon's tag holds the address of its list node, whose text is the key to the room.
    Node* pNode = pIcon ? reinterpret_cast<Node*>(pIcon->GetTag()) : nullptr;
    const CVodRoomItem* pRoom = pNode ? CLiveListLogic::Instance().FindVodRoom(pNode->data().text.GetData()) : nullptr;
    if (!pRoom)
        return;
    HidePlayRoomInfo();
    RECT rcMain = {};
    GetWindowRect(m_hOwner, &rcMain);
    const POINT pt = InfoWindowPlace(ScreenRect(pIcon, m_hOwner), rcMain, GetSystemMetrics(SM_CXSCREEN),
                                     GetSystemMetrics(SM_CYSCREEN), BottomTaskbarHeight());
    // The window is created once, then hidden and reused. The members are set only after Create
    // succeeded.
    if (!GetPlayInfoDlg())
    {
        CPlayInfoDlg* pDlg = new (std::nothrow) CPlayInfoDlg();
        if (!pDlg)
            return;
        // A window that failed frees itself.
        if (!pDlg->Create(m_hOwner, L"CPlayRoomInfoDlg", WS_POPUP, WS_EX_TOOLWINDOW))
            return;
        m_pPlayInfoDlg = pDlg;
        m_hPlayInfoWnd = pDlg->GetHWND();
    }
    m_pPlayInfoDlg->SetPlayInfo(*pRoom);
    SetWindowPos(m_hPlayInfoWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_hPlayInfoWnd, SW_SHOWNOACTIVATE);
    // Every 300 ms OnPlayInfoTimer checks whether the pointer has left both places.
    if (m_pManager)
        m_pManager->SetTimer(m_pRoot, TIMER_PLAY_INFO_HIDE, 300);
}

void CConferencePage::HidePlayRoomInfo()
{
    if (GetPlayInfoDlg())
        ::ShowWindow(m_hPlayInfoWnd, SW_HIDE);
}
