/*
 * Hosts the video page of a call: it routes the page's events, opens floating panels by the button
 * bar and frames what is being shared. Notify offers each event to the handlers in a fixed order
 * and passes the rest to CVideoPanel. The panels are made at first use and kept;
 * RegisterWithMemberModel tells the member model the handles of the camera panels, and
 * BarScreenRect gives the place to open them at. Shared logic objects hold window handles of this
 * object, so the destructor withdraws them before it destroys the windows.
 */
#include "video/ChildVideoWnd.h"

#include <new>

#include "ContainerUI.h"
#include "IMtcConf.h"
#include "IMtcMonitor.h"
#include "confctrl/ConfCtrlDlg.h"
#include "confdlg/CameraCtrlDlg.h"
#include "confdlg/ConfDualHideDlg.h"
#include "confdlg/ConfRemoteCtrlWnd.h"
#include "confdlg/VolumeSliderDlg.h"
#include "IMtcCam.h"
#include "ZqvMtMediaTypes.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "popup/LangText.h"
#include "mainframe/MainFrameMsg.h"
#include "video/BigVideoWnd.h"
#include "video/PipWnd.h"
#include "video/RecordBarDlg.h"
#include "video/RecordLogic.h"
#include "video/SysVolumeCtrl.h"
#include "video/VideoCtrlLogic.h"
#include "LumoraDropTarget.h"
#include "conference/ConfLogic.h"
#include "popup/LocalCamCtrlDlg.h"

using namespace LumoraCore;

namespace {
// The strips around a shared window, in the order they are made.
const int kBorderOrder[4] = {CConfDualHideDlg::kBorderLeft, CConfDualHideDlg::kBorderTop,
                             CConfDualHideDlg::kBorderRight, CConfDualHideDlg::kBorderBottom};
const int kPanelGap = 4;
}  // namespace

CChildVideoWnd* CChildVideoWnd::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CChildVideoWnd, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CChildVideoWnd, L"click", L"BtnInfo", OnBtnInfo)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_SHOW_CAMERA_PANEL, OnShowCameraPanelMsg)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_CONFCTRL_NOTIFY, OnConfCtrlUpdate)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_PIP_SHOW_CHANGED, OnPipShowChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_LOCAL_RECORD_CHANGED, OnLocalRecordChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_MEETING_ENCRYPTION_TYPE, OnEncryptionType)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_MIC_STATE_CHANGED, OnMicStateChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_SPEAKER_STATE_CHANGED, OnSpeakerStateChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_CAMERA_LIST_CHANGED, OnCameraListChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_VOLUME_CHANGED, OnVolumeChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_SEND_PIC_STATUS, OnSendPicStatus)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_VOLUME_PANEL_HIDDEN, OnVolumePanelClosed)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_MTC_DIAGNOSE_AUDIO_POWER_IN, OnAudioPowerIn)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_SYS_COMM_DEVICE_CHANGED, OnAudioDeviceChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_NOTIFY_STATE_CHANGED, OnNotifyStateChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_STATISTIC_INFO, OnStatisticInfo)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_CONF_INFO_CHANGED, OnConfInfoChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_CONF_NOTICE, OnConfNotice)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_CONF_LEFT, OnConfLeft)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_SHOW_CONF_STATUS_BAR, OnShowConfStatusBar)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_CHIME_IN_RESULT, OnChimeResult)
LUMORA_ON_MESSAGE(CChildVideoWnd, CLocalCamCtrlDlg::WM_CAMERA_PARAM_NTF, OnCameraParam)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_OPEN_CONF_CHAT, OnOpenConfChat)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_FULL_SCREEN_CHANGED, OnFullScreenChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_LUMORA_DRAGENTER, OnDragEnter)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_LUMORA_DRAGOVER, OnDragOver)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_LUMORA_DROP, OnDrop)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_CONF_DUAL_NTF, OnConfDualNtf)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_VIDEO_HANDLE_CHANGED, OnVideoHandleChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_YOU_ARE_SEEING, OnYouAreSeeing)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_CONF_BAR_MOVED, OnConfBarMoved)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_CONF_SHARE_MODE, OnConfShareMode)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_MT_CHANGED, OnMtChanged)
LUMORA_ON_MESSAGE(CChildVideoWnd, WM_CONF_MEMBERS_CHANGED, OnConfMembersChanged)
LUMORA_ON_NOTIFY(CChildVideoWnd, L"windowinit", L"BigVideoWnd", OnBigVideoWndInit)
LUMORA_END_MESSAGE_MAP()

CChildVideoWnd::CChildVideoWnd()
    : CVideoPanel(1506, L"ConfVolumePanel"), m_nLayoutMode(0), m_nPipResizes(0), m_pRemoteCtrlWnd(nullptr),
      m_pCameraCtrlDlg(nullptr), m_pDualBar(nullptr), m_apBorders{},
      m_pVolumeDlg(nullptr), m_vtBtnSlots(ResetButtonSlots()), m_bRecordForbidden(false),
      m_hPopMenu(nullptr), m_nPopKind(POP_KIND_NONE), m_hLocalCamDlg(nullptr), m_pPipWnd(nullptr), m_pRecordBar(nullptr), m_bViewBound(false)
{
}

// Windows go before their objects, because a window that outlived its object could still call into
// it. The video, slot and host handles are cleared only where they equal this object's own, so a
// registration made since by another window stays. IsWindow is asked first, since an owned window
// may already have gone with its owner.
CChildVideoWnd::~CChildVideoWnd()
{
    StopSnapshotTimer();
    CloseBorders();
    DestroyDualWnd(m_pDualBar);
    // The window may be registered as the big or the small picture, so both places are checked;
    // the same goes for m_pPipWnd below.
    if (CBigVideoWndUI* pBig = GetBigVideo())
    {
        CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
        if (pBig->GetHWND() && logic.GetBigVideoWnd() == pBig->GetHWND())
            logic.SetBigVideoWnd(nullptr);
        if (pBig->GetHWND() && logic.GetSmallVideoWnd() == pBig->GetHWND())
            logic.SetSmallVideoWnd(nullptr);
    }
    if (m_pPipWnd)
    {
        CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
        if (logic.GetSmallVideoWnd() == m_pPipWnd->GetHWND())
            logic.SetSmallVideoWnd(nullptr);
        if (logic.GetBigVideoWnd() == m_pPipWnd->GetHWND())
            logic.SetBigVideoWnd(nullptr);
        if (::IsWindow(m_pPipWnd->GetHWND()))
            ::DestroyWindow(m_pPipWnd->GetHWND());
        delete m_pPipWnd;
    }
    if (m_pRecordBar)
    {
        CRecordLogic::Instance().SetBarWnd(nullptr);
        if (::IsWindow(m_pRecordBar->GetHWND()))
            ::DestroyWindow(m_pRecordBar->GetHWND());
        delete m_pRecordBar;
    }
    if (m_pVolumeDlg)
    {
        m_pVolumeDlg->SetVideoWnd(nullptr);
        if (::IsWindow(m_pVolumeDlg->GetHWND()))
            ::DestroyWindow(m_pVolumeDlg->GetHWND());
        delete m_pVolumeDlg;
    }
    // HasInstance keeps the teardown from asking for an instance when there is none.
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::HasInstance() ? CConfCtrlLogic::Instance() : nullptr;
    if (m_pCameraCtrlDlg)
    {
        if (pCtrl && pCtrl->GetSlot(SLOT_CAMERA_CTRL) == m_pCameraCtrlDlg->GetHWND())
            pCtrl->SetSlot(SLOT_CAMERA_CTRL, nullptr);
        if (::IsWindow(m_pCameraCtrlDlg->GetHWND()))
            ::DestroyWindow(m_pCameraCtrlDlg->GetHWND());
        delete m_pCameraCtrlDlg;
    }
    if (m_pRemoteCtrlWnd)
    {
        if (pCtrl && pCtrl->GetSlot(SLOT_REMOTE_CTRL) == m_pRemoteCtrlWnd->GetHWND())
            pCtrl->SetSlot(SLOT_REMOTE_CTRL, nullptr);
        if (::IsWindow(m_pRemoteCtrlWnd->GetHWND()))
            ::DestroyWindow(m_pRemoteCtrlWnd->GetHWND());
        delete m_pRemoteCtrlWnd;
    }
    if (pCtrl && m_hHost && pCtrl->GetVideoHostWnd() == m_hHost)
        pCtrl->SetVideoHostWnd(nullptr);
}

// Creates the object at the first call and returns null if memory for it runs out, so callers must
// check. After FreeInstance the next call creates a new one, and pointers kept from before are
// dead.
CChildVideoWnd* CChildVideoWnd::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CChildVideoWnd();
    return s_pInstance;
}

void CChildVideoWnd::FreeInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

// Only a visible dialog is brought to the front; a hidden or missing one goes through
// CConfCtrlDlg::Open, as does the case of no control logic.
void CChildVideoWnd::OnMenuMemberManage(const LumoraCore::TNotifyUI&)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    HWND hDlg = pCtrl ? pCtrl->GetSlot(SLOT_CTRL_DLG) : nullptr;
    if (hDlg && IsWindow(hDlg) && IsWindowVisible(hDlg))
    {
        ::SetWindowPos(hDlg, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(hDlg);
        return;
    }
    CConfCtrlDlg::Open(m_hHost);
}

void CChildVideoWnd::OnHostChanged()
{
    RegisterWithMemberModel();
    AttachRecordBar();
}

// Can run as often as needed: it sets the current handles again and leaves out panels that do not
// exist yet. The camera panels call it at each opening, as their handle may be new. A null host
// leaves the earlier registration in place.
void CChildVideoWnd::RegisterWithMemberModel() const
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    if (!pCtrl)
        return;
    if (m_hHost)
    {
        pCtrl->SetNotifyWnd(m_hHost);
        pCtrl->SetMemberNotifyWnd(m_hHost);
    }
    if (m_pRemoteCtrlWnd)
        pCtrl->SetRemoteCtrlWnd(m_pRemoteCtrlWnd->GetHWND());
    if (m_pCameraCtrlDlg)
        pCtrl->SetCameraCtrlWnd(m_pCameraCtrlDlg->GetHWND());
}

// The menu's items carry their own names: the map, which matches names exactly, cannot list them all.
bool CChildVideoWnd::Notify(TNotifyUI& msg)
{
    // The first handler to return true ends the event, so the order counts: menu items, then menu
    // button, hang-up and share, and only then the general bar click. Timers are told apart by the
    // id in wParam.
    if (msg.sType == L"itemclick" && msg.pSender && OnConfMenuItem(msg.pSender->GetName()))
        return true;
    if (OnMenuButtonEvent(msg) || OnHangupEvent(msg) || OnShareButton(msg))
        return true;
    if (msg.sType == L"timer" && msg.wParam == kShareFollowTimerId)
    {
        OnShareFollowTimer();
        return true;
    }
    if (msg.sType == L"click" && OnBarClick(msg))
        return true;
    // Hover is only noted here: without a return the event goes on to the base class.
    if (msg.pSender && msg.pSender->GetName() == L"BtnVolume")
    {
        if (msg.sType == L"mouseenter")
            OnVolumeEnter();
        else if (msg.sType == L"mouseleave")
            OnVolumeLeave();
    }
    if (msg.sType == L"timer" && msg.wParam == kVolumeTimerId)
    {
        OnVolumeTimer();
        return true;
    }
    if (msg.sType == L"timer" && msg.wParam == kWelcomeTimerId)
    {
        OnWelcomeTick();
        return true;
    }
    if (msg.sType == L"click" && msg.pSender && msg.pSender->GetName() == L"WelcomeWnd")
    {
        OnWelcomeTick();
        return true;
    }
    if (msg.sType == L"timer" && msg.wParam == kNoticeTimerId)
    {
        OnNoticeTimer();
        return true;
    }
    if (msg.sType == L"timer" && msg.wParam == kSnapshotTimerId)
    {
        OnSnapshotTimer();
        return true;
    }
    return CVideoPanel::Notify(msg);
}

// Gives the bar in screen coordinates, the host's client area when the bar cannot be used, or an
// empty rectangle without a host. With the client origin at screen (100, 50), a bar at (0, 500,
// 800, 560) becomes (100, 550, 900, 610).
RECT CChildVideoWnd::BarScreenRect() const
{
    RECT rc = {};
    if (!m_hHost)
        return rc;
    CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pRoot);
    CControlUI* pBar = pRoot ? pRoot->FindSubControl(L"ConfVideoBar") : nullptr;
    if (pBar && pBar->IsVisible() && m_pArea)
        rc = pBar->GetPos();
    else
        ::GetClientRect(m_hHost, &rc);
    POINT ptLeftTop = {rc.left, rc.top}, ptRightBottom = {rc.right, rc.bottom};
    ::ClientToScreen(m_hHost, &ptLeftTop);
    ::ClientToScreen(m_hHost, &ptRightBottom);
    return RECT{ptLeftTop.x, ptLeftTop.y, ptRightBottom.x, ptRightBottom.y};
}

// Does nothing outside a conference or call. In a multipoint conference m_pRemoteCtrlWnd opens
// instead of the camera panel; it is kept between openings and therefore refreshed at each one.
void CChildVideoWnd::OpenRemoteCamera()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInConf())
        return;
    if (!pConf->IsInMConf())
    {
        // In a call the one far end is the target already.
        ShowCameraPanel();
        return;
    }
    if (!m_pRemoteCtrlWnd)
    {
        m_pRemoteCtrlWnd = new (std::nothrow) CConfRemoteCtrlWnd();
        if (!m_pRemoteCtrlWnd)
            return;
        // A failed Create must reset the pointer too: elsewhere a non-null pointer is taken for a
        // created window, and null lets the next call try again.
        if (!m_pRemoteCtrlWnd->Create(m_hHost, LangText(L"STRING_OTHER_WEBCAM"), WS_POPUP, WS_EX_TOOLWINDOW))
        {
            delete m_pRemoteCtrlWnd;
            m_pRemoteCtrlWnd = nullptr;
            return;
        }
    }
    RegisterWithMemberModel();
    m_pRemoteCtrlWnd->Refresh();
    const RECT rcBar = BarScreenRect();
    // For a bar at (100, 550, 900, 610) this point is (896, 546), just above its right end.
    m_pRemoteCtrlWnd->MoveTo(rcBar.right - kPanelGap, rcBar.top - kPanelGap);
    if (CRemoteCtrlExpandWnd* pExpand = m_pRemoteCtrlWnd->GetExpandWnd())
        ::ShowWindow(pExpand->GetHWND(), SW_HIDE);
    ::ShowWindow(m_pRemoteCtrlWnd->GetHWND(), SW_SHOW);
    ::SetForegroundWindow(m_pRemoteCtrlWnd->GetHWND());
}

// Makes the panel at first use and then reuses it. PlaceAboveBar is what makes it visible, so it
// comes before the call that activates it.
void CChildVideoWnd::ShowCameraPanel()
{
    if (!m_pCameraCtrlDlg)
    {
        m_pCameraCtrlDlg = new (std::nothrow) CCameraCtrlDlg();
        if (!m_pCameraCtrlDlg)
            return;
        if (!m_pCameraCtrlDlg->Create(m_hHost, L"", WS_POPUP, WS_EX_TOOLWINDOW))
        {
            delete m_pCameraCtrlDlg;
            m_pCameraCtrlDlg = nullptr;
            return;
        }
    }
    RegisterWithMemberModel();
    HWND hPanel = m_pCameraCtrlDlg->GetHWND();
    PlaceAboveBar(hPanel);
    // Shown active: a click anywhere else deactivates it, which closes it.
    ::SetForegroundWindow(hPanel);
}

// Keeps the window's size and centres it over the bar. A 200 by 80 window over a bar at (100, 550,
// 900, 610) goes to x = 100 + (800 - 200) / 2 = 400 and y = 550 - 4 - 80 = 466. A hidden window is
// moved and shown in one step, so it does not appear at its old place first.
void CChildVideoWnd::PlaceAboveBar(HWND hWnd) const
{
    RECT rcWnd = {};
    ::GetWindowRect(hWnd, &rcWnd);
    const int w = rcWnd.right - rcWnd.left, h = rcWnd.bottom - rcWnd.top;
    const RECT rcBar = BarScreenRect();
    const int x = rcBar.left + ((rcBar.right - rcBar.left) - w) / 2;
    const int y = rcBar.top - kPanelGap - h;
    ::SetWindowPos(hWnd, HWND_TOP, x, y, w, h, SWP_SHOWWINDOW);
}

// Returns null when the panel cannot be made, so callers must check. The host is handed over at
// every call, not just at creation, so the panel follows a changed m_hHost.
CVolumeSliderDlg* CChildVideoWnd::VolumePanel()
{
    if (!m_pVolumeDlg)
    {
        m_pVolumeDlg = new (std::nothrow) CVolumeSliderDlg();
        if (!m_pVolumeDlg)
            return nullptr;
        m_pVolumeDlg->SetStyle(1);
        if (!m_pVolumeDlg->Create(m_hHost, L"CVolumeSlider", WS_POPUP, WS_EX_TOOLWINDOW))
        {
            delete m_pVolumeDlg;
            m_pVolumeDlg = nullptr;
            return nullptr;
        }
    }
    m_pVolumeDlg->SetVideoWnd(m_hHost);
    return m_pVolumeDlg;
}

// The window is only hidden, not destroyed, so VolumePanel can return it again.
void CChildVideoWnd::HideVolumePanel()
{
    CVideoPanel::HideVolumePanel();
    if (m_pVolumeDlg && ::IsWindowVisible(m_pVolumeDlg->GetHWND()))
        ::ShowWindow(m_pVolumeDlg->GetHWND(), SW_HIDE);
}


LRESULT CChildVideoWnd::OnShowCameraPanelMsg(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    ShowCameraPanel();
    return 0;
}

// Takes the pointer by reference so that the caller's own copy becomes null; a second call then
// does nothing. SendMessage returns only after WM_CLOSE has been handled, and the dialog may have
// destroyed its window by then, so IsWindow is asked again before DestroyWindow. The object is
// deleted last, after its window.
void CChildVideoWnd::DestroyDualWnd(CConfDualHideDlg*& p)
{
    if (!p)
        return;
    p->ShowBorder(false);
    if (::IsWindow(p->GetHWND()))
        ::SendMessageW(p->GetHWND(), WM_CLOSE, 0, 0);
    if (::IsWindow(p->GetHWND()))
        ::DestroyWindow(p->GetHWND());
    delete p;
    p = nullptr;
}

void CChildVideoWnd::CloseBorders()
{
    // The reference matters: with a copy, the array would keep pointers to deleted strips.
    for (CConfDualHideDlg*& p : m_apBorders)
        DestroyDualWnd(p);
}

// A desktop share gets the one bar in m_pDualBar, a window share four strips. Hiding destroys the
// strips but keeps the bar for the next desktop share.
void CChildVideoWnd::ShowConfDualFollowWnd(bool bShow)
{
    IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
    if (!bShow)
    {
        CloseBorders();
        if (m_pDualBar)
        {
            m_pDualBar->SetDesktopMode(false);
            m_pDualBar->SetInsertAfter(nullptr);
            m_pDualBar->ShowBorder(false);
        }
        return;
    }
    // Checked only after the hiding part, so a frame can be taken away even without a monitor
    // module.
    if (!pMonitor)
        return;
    if (pMonitor->IsDeskDual())
    {
        CloseBorders();
        if (!m_pDualBar)
        {
            m_pDualBar = new (std::nothrow) CConfDualHideDlg();
            if (!m_pDualBar)
                return;
            m_pDualBar->SetDesktopMode(true);
            if (!m_pDualBar->Create(nullptr, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW))
            {
                delete m_pDualBar;
                m_pDualBar = nullptr;
                return;
            }
        }
        // The bar kept from an earlier share was left in strip form.
        m_pDualBar->SetDesktopMode(true);
        m_pDualBar->SetInsertAfter(pMonitor->GetDualHwnd());
        m_pDualBar->ShowBorder(true);
        return;
    }
    // Old strips must go first: the loop overwrites their pointers, and they could no longer be
    // destroyed.
    CloseBorders();
    HWND hShared = pMonitor->GetDualHwnd();
    for (int i = 0; i < 4; ++i)
    {
        CConfDualHideDlg* p = new (std::nothrow) CConfDualHideDlg();
        if (p)
        {
            p->SetDesktopMode(false);
            p->SetBorderType(kBorderOrder[i]);
            p->SetInsertAfter(hShared);
            if (!p->Create(nullptr, L"", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW))
            {
                delete p;
                p = nullptr;
            }
        }
        // If the top strip fails at i = 1, p is already deleted and was not stored; the left strip
        // at index 0 was, so CloseBorders removes it.
        if (!p)
        {
            // A frame with a side missing would mislead: none is shown.
            CloseBorders();
            return;
        }
        m_apBorders[i] = p;
    }
    // ShowBorder waits until all four strips exist.
    for (CConfDualHideDlg* p : m_apBorders)
        p->ShowBorder(true);
}
