// The video view's views: the welcome pictures while idle, the video view with its picture-in-picture
// window, the audio view, and full screen.
#include "video/ChildVideoWnd.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "ContainerUI.h"
#include "IMtcAudio.h"
#include "IMtcCam.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "IMtcMonitor.h"
#include "LabelUI.h"
#include "confctrl/AudioMemberItem.h"
#include "confdlg/CameraCtrlDlg.h"
#include "confdlg/VolumeSliderDlg.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "system/SysHelpers.h"
#include "video/AudioBlockList.h"
#include "video/BigVideoWnd.h"
#include "video/ConfBarWnd.h"
#include "video/PipWnd.h"
#include "video/RecordBarDlg.h"
#include "video/RecordLogic.h"
#include "IMtcRecoder.h"
#include "confdlg/RecordDlg.h"
#include "video/SysVolumeCtrl.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
// Switches the video view between the idle page, the video view, the audio view and full screen.
// BindControls has to run once the big video window exists: it gives the video logic both windows,
// makes the picture-in-picture window and the recording bar and chooses the idle page.
// OnConfStarted and OnConfEnded frame a call, and in between ShowConfView picks the view and its
// buttons again. Whether full screen is on and the small window is wanted is kept in
// CVideoCtrlLogic, while the methods here move, show and restack the windows. Those windows change
// parents in full screen, so positions are converted to the current parent and the stacking is set
// again.
const wchar_t kStatusBarBkImage[] = L"res='IDB_STATUS_BAR_BK' restype='png'";
const wchar_t* const kWelcomeKeys[3] = {L"STRING_IDB_WELCOME_BACK_1", L"STRING_IDB_WELCOME_BACK_2",
                                        L"STRING_IDB_WELCOME_BACK_3"};
const UINT kStatusBarSkin = 1868;
const wchar_t kFullScreenBarBk[] = L"res='IDB_CONF_RECORD_BAR_BACK' restype='png'";
// UpdateMultiAudioView fills the page with this many blocks: three members give three filled and
// five empty ones, and a ninth member gets none.
const int kAudioItems = 8;
// The longest user id a portrait notice carries, in bytes of UTF-8.
const size_t kMaxPortraitIdBytes = 257;

SIZE PipSizeFor(int nMode) { return nMode == 2 ? SIZE{272, 208} : SIZE{296, 167}; }

CUIString WelcomeText(int n) { return LangText(kWelcomeKeys[n]); }
}  // namespace

// Mode 2 has the closer button padding, 16, and the 272 by 208 small window; every other mode
// value gets 23 and 296 by 167.
TVideoViewSizes CChildVideoWnd::ViewSizesFor(int nMode)
{
    if (nMode == 2)
        return {16, {272, 208}, 166, 272};
    return {23, {296, 167}, 190, 296};
}

// Calls go through this pointer so that a test can put a function of its own in place of the
// system call.
EXECUTION_STATE(WINAPI* CChildVideoWnd::s_pfnSetExecutionState)(EXECUTION_STATE) = &::SetThreadExecutionState;

void CChildVideoWnd::SetExecutionStateForTest(EXECUTION_STATE(WINAPI* pfn)(EXECUTION_STATE))
{
    // Null puts the system call back, so the pointer can be called without a test.
    s_pfnSetExecutionState = pfn ? pfn : &::SetThreadExecutionState;
}

void CChildVideoWnd::SetExecutionState(EXECUTION_STATE e) { s_pfnSetExecutionState(e); }

// Makes the three control classes that this view adds; every other name goes on to the base class.
// The result may be null when memory runs out.
CControlUI* CChildVideoWnd::CreateControl(LPCWSTR pstrClass)
{
    if (wcscmp(pstrClass, L"BigVideoWnd") == 0)
        return new (std::nothrow) CBigVideoWndUI();
    if (wcscmp(pstrClass, L"ConfBarWnd") == 0)
        return new (std::nothrow) CConfBarWndUI();
    if (wcscmp(pstrClass, L"AudioBlockList") == 0)
        return new (std::nothrow) CAudioBlockListUI();
    return CVideoPanel::CreateControl(pstrClass);
}

CControlUI* CChildVideoWnd::FindViewControl(const wchar_t* pszName) const { return FindBarControl(pszName); }

void CChildVideoWnd::ShowViewControl(const wchar_t* pszName, bool bShow) const
{
    if (CControlUI* p = FindViewControl(pszName))
        p->SetVisible(bShow);
}

// A control missing from the skin counts as not shown.
bool CChildVideoWnd::IsViewControlShown(const wchar_t* pszName) const
{
    CControlUI* p = FindViewControl(pszName);
    return p && p->IsVisible();
}

// Null when the control is missing or is of another type, so callers test the result.
CBigVideoWndUI* CChildVideoWnd::GetBigVideo() const { return dynamic_cast<CBigVideoWndUI*>(FindViewControl(L"BigVideoWnd")); }

CConfBarWndUI* CChildVideoWnd::GetStatusBar() const
{
    return dynamic_cast<CConfBarWndUI*>(FindViewControl(L"confstatusbar"));
}

HWND CChildVideoWnd::GetPipHwnd() const { return m_pPipWnd ? m_pPipWnd->GetHWND() : nullptr; }

// The big video area got its window: the video logic learns both windows, the small one is made inside
// the big one, and the idle page shows the welcome pictures or the own camera.
void CChildVideoWnd::BindControls()
{
    CConfBarWndUI* pStatus = GetStatusBar();
    // The skin is loaded once and needs the bar's window. Finding LayoutBK inside the bar shows
    // that it is loaded already.
    if (pStatus && pStatus->GetHWND() && !pStatus->FindControl(L"LayoutBK"))
    {
        pStatus->SetSkinXml(STRINGorID(kStatusBarSkin));
        if (CControlUI* pName = pStatus->FindControl(L"ConfName"))
            pName->SetAttribute(L"singleline", L"true");
        ShowBarControl(L"ConfPwdFlag", false);
    }
    CBigVideoWndUI* pBig = GetBigVideo();
    // Too early to bind. m_bViewBound stays as it is, so a later call can still do the first-time
    // work.
    if (!pBig || !pBig->GetHWND())
        return;
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    pBig->SetWndColor(0xFF000000);
    logic.SetBigVideoWnd(pBig->GetHWND());
    // Made once as a child of the big video window and kept when the view is bound again.
    if (!m_pPipWnd)
    {
        m_pPipWnd = new (std::nothrow) CPipWnd();
        if (m_pPipWnd)
            m_pPipWnd->Create(pBig->GetHWND(), L"CPipWnd", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0,
                              296, 167);
    }
    logic.SetSmallVideoWnd(GetPipHwnd());
    CreateRecordBar();
    // The first-time work below must not run twice, since it would bring back the idle page and
    // its buttons.
    if (m_bViewBound)
    {
        // A new host has timers of its own.
        if (IsViewControlShown(L"WelcomeWnd") && m_pManager)
            m_pManager->SetTimer(FindViewControl(L"WelcomeWnd"), kWelcomeTimerId, kWelcomeTimerMs);
        return;
    }
    m_bViewBound = true;
    ShowIdleButtons();
    IMtcConfig* pConfig = ConfLogicConfig();
    IMtcCam* pCam = CCameraCtrlDlg::Cam();
    // The own camera takes the place of the welcome pictures only for platform type 1 with an
    // available camera; if any of these tests fails, the pictures run.
    if (pConfig && pConfig->GetPreLoginPlatformType() == 1 && pCam && pCam->IsCamAvailable())
    {
        ShowViewControl(L"WelcomeWnd", false);
        ShowViewControl(L"BigVideoParentWnd", true);
        pConfig->SetVidCapCtrlFlag(1);
        logic.SendStaticPic(pConfig->GetStaticPicOn() != 0);
        logic.UpdateVideoHandle();
    }
    else
        StartWelcome();
    IMtcConf* pConf = ConfLogicConf();
    // The view can be bound while a call is already running, and the welcome page must not cover
    // it whichever branch ran above.
    if (pConf && pConf->IsInConf())
        ShowViewControl(L"WelcomeWnd", false);
}

// Starts at the first picture. OnWelcomeTick does the rest and also stops the timer when the page
// is hidden.
void CChildVideoWnd::StartWelcome()
{
    CControlUI* pWelcome = FindViewControl(L"WelcomeWnd");
    if (!pWelcome)
        return;
    pWelcome->SetBkImage(static_cast<LPCWSTR>(WelcomeText(0)));
    if (m_pManager)
        m_pManager->SetTimer(pWelcome, kWelcomeTimerId, kWelcomeTimerMs);
}

// Keeps no index: the picture on show is found by comparing the control's image with the three
// texts.
void CChildVideoWnd::OnWelcomeTick()
{
    CControlUI* pWelcome = FindViewControl(L"WelcomeWnd");
    if (!pWelcome)
        return;
    // A hidden page ends its own timer, so code that hides WelcomeWnd has no timer to stop.
    if (!pWelcome->IsVisible())
    {
        if (m_pManager)
            m_pManager->KillTimer(pWelcome, kWelcomeTimerId);
        return;
    }
    const CStdString strNow = pWelcome->GetBkImage();
    // The second picture has i = 1 and gives 2, the third; the third gives (2 + 1) % 3 = 0, the
    // first. An image that matches none of them also leaves 0.
    int nNext = 0;
    for (int i = 0; i < 3; ++i)
        if (strNow == static_cast<LPCWSTR>(WelcomeText(i)))
            nNext = (i + 1) % 3;
    pWelcome->SetBkImage(static_cast<LPCWSTR>(WelcomeText(nNext)));
}

// Gives 1 to 3 for a known picture, 0 for any other image and -1 when the control is missing.
int CChildVideoWnd::GetWelcomeIndex() const
{
    CControlUI* pWelcome = FindViewControl(L"WelcomeWnd");
    if (!pWelcome)
        return -1;
    const CStdString strNow = pWelcome->GetBkImage();
    for (int i = 0; i < 3; ++i)
        if (strNow == static_cast<LPCWSTR>(WelcomeText(i)))
            return i + 1;
    return 0;
}

// ---- start and end of a call ----

void CChildVideoWnd::OnConfStarted(bool bMulti)
{
    CSysVolumeCtrl* pVolume = CSysVolumeCtrl::Instance();
    // The volume control is tied to the host window, so it is set up only when there is one;
    // OnConfEnded frees it.
    if (pVolume && m_hHost)
    {
        pVolume->Init(m_hHost);
        pVolume->RegisterDeviceNotify(m_hHost);
    }
    if (IMtcAudio* pAudio = CVolumeSliderDlg::Audio())
        pAudio->MicTest(1);
    ShowViewControl(L"WelcomeWnd", false);
    if (IMtcConfig* pConfig = ConfLogicConfig())
        pConfig->SetVidCapCtrlFlag(1);
    IMtcConf* pConf = ConfLogicConf();
    // A missing conference module counts as an audio call.
    const bool bVideo = pConf && pConf->IsVideoCall();
    // In share mode without a received stream ShowVideoView may still end in the audio view.
    if (bVideo)
        ShowVideoView(true);
    else
        ShowAudioView();
    ShowCallButtons(bMulti, !bVideo);
    InvalidateVideo();
    // The call keeps the system awake as the big video area does while asked to sleep.
    SetExecutionState(CBigVideoWndUI::ConfExecutionState(GetOsVersionType()));
}

void CChildVideoWnd::OnP2PConfStarted() { OnConfStarted(false); }

void CChildVideoWnd::OnMultiConfStarted() { OnConfStarted(true); }

// Puts the view back to its state without a call: the recording bar and dialog go, the audio
// blocks are removed, and the video area replaces the audio area. The video module is given both
// windows again at the end.
void CChildVideoWnd::ResetConfView()
{
    // A fresh counter, so the next conference does not go on from the requests of this one.
    m_confNumCounter = CConfNumRequestCounter();
    CRecordLogic::Instance().HideRecordBar();
    // The close is posted, so the reset does not wait for the dialog.
    if (CRecordDlg* pDlg = CRecordDlg::GetInstance())
        if (::IsWindow(pDlg->GetHWND()))
            ::PostMessageW(pDlg->GetHWND(), WM_CLOSE, 0, 0);
    // Hides the window without changing the flag in the video logic.
    ShowPipWindowOnly(false);
    if (CAudioBlockListUI* pList = dynamic_cast<CAudioBlockListUI*>(FindViewControl(L"listAudioView")))
        pList->RemoveAll();
    ShowViewControl(L"BigAudioWnd", false);
    ShowViewControl(L"WelcomeWnd", false);
    ShowViewControl(L"BigVideoParentWnd", true);
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    logic.ClearDualSender();
    if (CBigVideoWndUI* pBig = GetBigVideo())
        logic.SetBigVideoWnd(pBig->GetHWND());
    logic.SetSmallVideoWnd(GetPipHwnd());
    logic.UpdateVideoHandle();
}

void CChildVideoWnd::OnConfEnded()
{
    // HasInstance is asked first, so that the end of a call does not create the control logic just
    // to look for an open dialog.
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::HasInstance() ? CConfCtrlLogic::Instance() : nullptr)
    {
        if (HWND h = pCtrl->GetSlot(SLOT_SHARE_SET))
            if (::IsWindow(h))
                ::SendMessageW(h, WM_CLOSE, 0, 0);
    }
    // The local camera dialog is closed by a sent message and is therefore dealt with before the
    // view is reset.
    if (m_hLocalCamDlg && ::IsWindow(m_hLocalCamDlg))
        ::SendMessageW(m_hLocalCamDlg, WM_CLOSE, 0, 0);
    ResetConfView();
    ShowIdleButtons();
    InvalidateVideo();
    // The small window may have been moved or resized during the call; it goes back to the corner
    // in its standard size.
    PlacePipWnd();
    ShowConfDualFollowWnd(false);
    // ES_CONTINUOUS alone withdraws the request made in OnConfStarted, and the system may sleep
    // again.
    SetExecutionState(ES_CONTINUOUS);
    if (IMtcAudio* pAudio = CVolumeSliderDlg::Audio())
        pAudio->MicTest(0);
    CSysVolumeCtrl::FreeInstance();
}

// ---- video and audio views ----

bool CChildVideoWnd::IsRecvDual()
{
    // A missing monitor means that nothing is received.
    IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
    return pMonitor && pMonitor->IsRecvDual();
}

// Handles share mode first, then a low upload rate, then the ordinary call; the first two turn the
// encoding of the own picture off. bStart is true only when a call begins and decides how the
// small window starts out.
void CChildVideoWnd::ShowVideoView(bool bStart)
{
    ShowViewControl(L"BigVideoParentWnd", true);
    ShowViewControl(L"BigAudioWnd", false);
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    IMtcConf* pConf = ConfLogicConf();
    const bool bRecvDual = IsRecvDual();
    if (pConf && pConf->IsConfShareMode())
    {
        // Without a received stream, share mode has no picture to show. The audio view takes over,
        // or the video area is just hidden when the skin has no audio area.
        if (!bRecvDual)
        {
            if (logic.IsFullScreen())
                logic.ExitFullScreen();
            if (FindViewControl(L"BigAudioWnd"))
            {
                ShowAudioView();
                return;
            }
            ShowViewControl(L"BigVideoParentWnd", false);
        }
        ShowPipWindowOnly(false);
        logic.EnableVideoEncode(0);
        logic.UpdateVideoHandle();
        return;
    }
    if (pConf && pConf->IsUpRateLessThan64())
    {
        // With a low upload rate the small window appears only for a received second stream, and
        // not yet at the start of the call.
        ShowPipWindowOnly(!bStart && bRecvDual);
        logic.EnableVideoEncode(0);
        logic.UpdateVideoHandle();
        return;
    }
    const bool bP2P = pConf && pConf->IsInP2PConf();
    // A two-party call starts with the small window and a multipoint one without it; later both
    // follow the flag. ShowPipWnd writes the result back, so the start of a call also sets the
    // flag: on for two parties, off for multipoint.
    const bool bPip = bP2P ? (bStart || logic.IsPipShown()) : (!bStart && logic.IsPipShown());
    ShowPipWnd(bPip);
    logic.EnableVideoEncode(1);
    logic.UpdateVideoHandle();
}

void CChildVideoWnd::ShowAudioView()
{
    ShowViewControl(L"BigVideoParentWnd", false);
    ShowViewControl(L"BigAudioWnd", true);
    IMtcConf* pConf = ConfLogicConf();
    // Multipoint and two-party audio have separate layouts in the same area, and exactly one of
    // them is made visible.
    const bool bMulti = pConf && pConf->IsInMConf();
    ShowViewControl(L"MulAudioVLay", bMulti);
    ShowViewControl(L"P2PAudioVLay", !bMulti);
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    // Full screen enlarges the video area, which has just been hidden, so it is left.
    if (logic.IsFullScreen())
        logic.ExitFullScreen();
    // The flag is not touched, so the user's choice is still there when the video view comes back.
    ShowPipWindowOnly(false);
    logic.EnableVideoEncode(0);
    logic.UpdateVideoHandle();
}

// Only the window: the video logic's flag is left as the user set it.
void CChildVideoWnd::ShowPipWindowOnly(bool bShow)
{
    if (HWND h = GetPipHwnd())
        ::ShowWindow(h, bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// Changes the window and the flag together, for choices that are to last; ShowPipWindowOnly is for
// passing states.
void CChildVideoWnd::ShowPipWnd(bool bShow)
{
    ShowPipWindowOnly(bShow);
    CVideoCtrlLogic::Instance().SetPipShow(bShow);
}

void CChildVideoWnd::TogglePipWnd() { ShowPipWnd(!CVideoCtrlLogic::Instance().IsPipShown()); }

// Repaints the areas that can carry a picture. Each window is tested first, since InvalidateRect
// with a null handle would repaint every window on the desktop.
void CChildVideoWnd::InvalidateVideo()
{
    if (CBigVideoWndUI* pBig = GetBigVideo())
        if (pBig->GetHWND())
            ::InvalidateRect(pBig->GetHWND(), nullptr, TRUE);
    if (CControlUI* pAudio = FindViewControl(L"BigAudioWnd"))
        pAudio->Invalidate();
    if (HWND h = GetPipHwnd())
        ::InvalidateRect(h, nullptr, TRUE);
    if (m_pCameraCtrlDlg && ::IsWindow(m_pCameraCtrlDlg->GetHWND()))
        ::InvalidateRect(m_pCameraCtrlDlg->GetHWND(), nullptr, TRUE);
}

void CChildVideoWnd::UpdateMultiAudioView()
{
    WriteConfLog(L"[CChildVideoWnd::UpdateMultiAudioView] Entry.");
    CAudioBlockListUI* pList = dynamic_cast<CAudioBlockListUI*>(FindViewControl(L"listAudioView"));
    if (!pList)
        return;
    // Emptied before the member list is looked at, so an empty conference leaves no old blocks
    // behind.
    pList->RemoveAll();
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    const std::vector<TConfMemberInfo>* pMembers = pCtrl ? &pCtrl->GetConfMemberList() : nullptr;
    if (!pMembers || pMembers->empty())
    {
        WriteConfLog(L"[CChildVideoWnd::UpdateMultiAudioView] ConfMtList is empty.");
        return;
    }
    for (int i = 0; i < kAudioItems; ++i)
    {
        CAudioMemberItem* pItem = new (std::nothrow) CAudioMemberItem();
        if (!pItem)
            return;
        // Blocks beyond the last member are added without data and keep the page's grid full.
        if (static_cast<size_t>(i) < pMembers->size())
        {
            const TConfMemberInfo& m = (*pMembers)[i];
            pItem->SetMt(m.McuId, m.MtID);
            // The field may be full without a terminator, so at most 64 characters are copied into
            // a string that has one.
            pItem->SetXmppId(CUIString(std::wstring(m.achXMPP, wcsnlen(m.achXMPP, 64)).c_str()));
            // A member without a name is shown by alias.
            const wchar_t* pszName = m.achName[0] ? m.achName : m.achAlias;
            pItem->SetName(CUIString(std::wstring(pszName, wcsnlen(pszName, 32)).c_str()));
            if (m.m_emMtType == 1)
                pItem->SetAvatarType(2);
        }
        pList->Add(pItem);
    }
    // The blocks are arranged once, after the last one is in the list.
    pList->LayoutBlocks();
}

LRESULT CChildVideoWnd::OnConfMembersChanged(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // Left unhandled, so that others can still receive the message.
    bHandled = false;
    IMtcConf* pConf = ConfLogicConf();
    // Only the multipoint audio view shows members; for any other call there is nothing to
    // rebuild.
    if (!pConf || !pConf->IsAudioCall() || !pConf->IsInMConf())
        return 0;
    // With lParam 1, wParam points to a user id in UTF-8, and the rebuild is skipped unless that
    // user is in the conference. Any other lParam rebuilds at once.
    if (lParam == 1)
    {
        // Another user's portrait: only a member's changes the view.
        const char* pszId = reinterpret_cast<const char*>(wParam);
        if (!pszId)
            return 0;
        // Stops at 257 bytes when no terminator comes before. UTF-8 never needs more UTF-16 units
        // than it has bytes, so the buffer of 258 keeps a zero at its end.
        const size_t nBytes = strnlen(pszId, kMaxPortraitIdBytes);
        wchar_t szId[kMaxPortraitIdBytes + 1] = {0};
        MultiByteToWideChar(CP_UTF8, 0, pszId, static_cast<int>(nBytes), szId, static_cast<int>(kMaxPortraitIdBytes));
        bool bMember = false;
        if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
            for (const TConfMemberInfo& m : pCtrl->GetConfMemberList())
                bMember = bMember || wcsncmp(m.achXMPP, szId, 64) == 0;
        if (!bMember)
            return 0;
    }
    UpdateMultiAudioView();
    return 0;
}

// ---- the layout mode and the picture-in-picture window's place ----

void CChildVideoWnd::ResizePipWnd()
{
    ++m_nPipResizes;
    const TVideoViewSizes t = ViewSizesFor(m_nLayoutMode);
    // The bar's width stays the row's: beside the panel's menu column a fixed width would push that column
    // out of the narrow view. The buttons close up instead.
    if (CContainerUI* pBar = dynamic_cast<CContainerUI*>(FindViewControl(L"BtnVideoContainer")))
        pBar->SetChildPadding(t.nBarPadding);
    if (HWND h = GetPipHwnd())
    {
        // The bottom right corner stays where it is. With that corner at (1000, 600) in the
        // parent, mode 2 moves the window to (728, 392) at 272 by 208.
        RECT rc = {};
        ::GetWindowRect(h, &rc);
        ::MapWindowPoints(nullptr, ::GetParent(h), reinterpret_cast<POINT*>(&rc), 2);
        ::MoveWindow(h, rc.right - t.szPip.cx, rc.bottom - t.szPip.cy, t.szPip.cx, t.szPip.cy, TRUE);
        if (CControlWndUI* pBar = m_pPipWnd->GetButtonBar())
        {
            pBar->SetFixedXY({t.nPipBarLeft, 0});
            if (pBar->GetHWND())
                ::MoveWindow(pBar->GetHWND(), t.nPipBarLeft, 0, t.nPipBarWidth, CPipWnd::kBarHeight, TRUE);
        }
    }
    // Posted, so that OnConfBarMoved places the windows after the current layout work has
    // finished.
    if (m_hHost && ::IsWindow(m_hHost))
        ::PostMessageW(m_hHost, WM_CONF_BAR_MOVED, 0, 0);
}

// Puts the small window at the bottom right of the big video area, in the size given.
void CChildVideoWnd::PlacePipAt(SIZE sz)
{
    // Does nothing until both windows exist. In a client area of 1280 by 720 a window of 296 by
    // 167 goes to (984, 553).
    CBigVideoWndUI* pBig = GetBigVideo();
    HWND hPip = GetPipHwnd();
    if (!pBig || !pBig->GetHWND() || !hPip)
        return;
    RECT rc = {};
    ::GetClientRect(pBig->GetHWND(), &rc);
    // The area changes with the big window, so the limits for moving the small one are renewed
    // each time it is placed.
    m_pPipWnd->SetMoveArea(rc.left, rc.top, rc.right, rc.bottom);
    ::MoveWindow(hPip, rc.right - sz.cx, rc.bottom - sz.cy, sz.cx, sz.cy, TRUE);
}

void CChildVideoWnd::PlacePipWnd() { PlacePipAt(SIZE{296, 167}); }

LRESULT CChildVideoWnd::OnConfBarMoved(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    PlacePipAt(m_nLayoutMode == 1 ? SIZE{296, 167} : SIZE{272, 208});
    // In full screen the recording bar is a child of the big video window and keeps the place that
    // EnterFullScreenView gave it.
    if (!CVideoCtrlLogic::Instance().IsFullScreen())
        PlaceRecordBar();
    return 0;
}

bool CChildVideoWnd::OnBigVideoWndInit(TNotifyUI&)
{
    // Must come first: it makes the two windows that the next calls put in place.
    BindControls();
    PlacePipWnd();
    PlaceRecordBar();
    return true;
}

// ---- the recording bar ----

// A child of the host, made once; the recording logic drives it by messages.
void CChildVideoWnd::CreateRecordBar()
{
    // Repeated calls are harmless, since an existing bar is kept. Without a live host there is no
    // parent to create it in.
    if (m_pRecordBar || !m_hHost || !::IsWindow(m_hHost))
        return;
    m_pRecordBar = new (std::nothrow) CRecordBarDlg();
    if (!m_pRecordBar)
        return;
    if (!m_pRecordBar->Create(m_hHost, L"CRecordBar", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                              WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, 0, 0, 360, 32))
    {
        WriteConfLog(L"[CChildVideoWnd::CreateRecordBar] the recording bar could not be made");
        // With the pointer back at null, a later call can try again.
        delete m_pRecordBar;
        m_pRecordBar = nullptr;
        return;
    }
    // Puts the big video window directly behind the bar, which it would otherwise cover, as both
    // share the host's area.
    if (CBigVideoWndUI* pBig = GetBigVideo())
        if (pBig->GetHWND())
            ::SetWindowPos(pBig->GetHWND(), m_pRecordBar->GetHWND(), 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Only now does the recording logic learn the window, after creation has succeeded.
    CRecordLogic::Instance().SetBarWnd(m_pRecordBar->GetHWND());
}

// A new host shows the bar only while a local recording runs, when it wants the bar at all.
void CChildVideoWnd::AttachRecordBar()
{
    HWND hBar = m_pRecordBar ? m_pRecordBar->GetHWND() : nullptr;
    if (!hBar || !::IsWindow(hBar) || !m_hHost)
        return;
    IMtcRecoder* pRec = CRecordLogic::Recoder();
    // With a host mode set but no recording running, neither branch applies and the bar's
    // visibility stays as it was.
    if (m_nHostMode && pRec && pRec->IsRecording())
    {
        ::ShowWindow(hBar, SW_SHOWNOACTIVATE);
        m_pRecordBar->Refresh();
    }
    else if (!m_nHostMode)
        ::ShowWindow(hBar, SW_HIDE);
    // Changing the parent changes the stacking, so the big video window is put behind the bar
    // again afterwards.
    if (::GetParent(hBar) != m_hHost)
        ::SetParent(hBar, m_hHost);
    if (CBigVideoWndUI* pBig = GetBigVideo())
        if (pBig->GetHWND())
            ::SetWindowPos(pBig->GetHWND(), hBar, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CChildVideoWnd::PlaceRecordBar()
{
    CConfBarWndUI* pStatus = GetStatusBar();
    HWND hBar = m_pRecordBar ? m_pRecordBar->GetHWND() : nullptr;
    if (!hBar || !pStatus)
        return;
    // The control's own position serves only when the status bar has no window. Otherwise the real
    // window rectangle is converted to the coordinates of the recording bar's parent.
    RECT rc = pStatus->GetPos();
    if (HWND hStatus = pStatus->GetHWND())
    {
        ::GetWindowRect(hStatus, &rc);
        ::MapWindowPoints(nullptr, ::GetParent(hBar), reinterpret_cast<POINT*>(&rc), 2);
    }
    // Directly below the status bar and 32 high: a status bar from 0 to 800 with its bottom at 40
    // gives 12, 40, 795, 72.
    m_pRecordBar->MoveBar({rc.left + 12, rc.bottom, rc.right - 5, rc.bottom + 32});
}

// ---- full screen ----

void CChildVideoWnd::ToggleFullScreen()
{
    // The flag is changed before the view is rebuilt, so code that asks IsFullScreen during the
    // change gets the new answer.
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    if (logic.IsFullScreen())
    {
        logic.SetFullScreen(false);
        ExitFullScreenView();
    }
    else
    {
        logic.SetFullScreen(true);
        EnterFullScreenView();
    }
    // The windows have been rearranged, so the focus is given back to the host in both directions.
    if (m_hHost)
        ::SetFocus(m_hHost);
}

void CChildVideoWnd::EnterFullScreenView()
{
    CBigVideoWndUI* pBig = GetBigVideo();
    if (pBig)
    {
        // The big window must have its new size before the small one is placed, because PlacePipAt
        // reads its client area.
        pBig->SetFullScreenWnd(true);
        PlacePipAt(SIZE{296, 167});
    }
    CConfBarWndUI* pStatus = GetStatusBar();
    if (pStatus)
        pStatus->SetFloatMode(true);
    IMtcConf* pConf = ConfLogicConf();
    // The bars move onto the picture only during a conference and when both windows exist;
    // otherwise only the float mode and the controls below change.
    if (pStatus && pStatus->GetHWND() && pBig && pBig->GetHWND() && pConf && pConf->IsInConf())
    {
        // The bar floats over the picture along the top of the screen.
        RECT rc = {};
        ::GetClientRect(pBig->GetHWND(), &rc);
        ::SetParent(pStatus->GetHWND(), pBig->GetHWND());
        ::MoveWindow(pStatus->GetHWND(), 0, 0, rc.right, CConfBarWndUI::kFloatingHeight, TRUE);
        if (CControlUI* pBk = FindBarControl(L"LayoutBK"))
            pBk->SetBkImage(kFullScreenBarBk);
        ::SetWindowPos(pStatus->GetHWND(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (HWND hBar = m_pRecordBar ? m_pRecordBar->GetHWND() : nullptr)
        {
            // The recording bar takes the strip's left end, above the status bar.
            ::SetParent(hBar, pBig->GetHWND());
            // Coordinates within the big video window, which became the bar's parent just before.
            m_pRecordBar->MoveBar({0, 0, 360, 32});
            m_pRecordBar->SetFullScreenLayout(true);
            m_pRecordBar->Refresh();
            ::SetWindowPos(hBar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            ::SetWindowPos(pStatus->GetHWND(), hBar, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    ShowBarControl(L"Signal", false);
    ShowBarControl(L"BtnInfo", false);
    ShowBarControl(L"RecordBarArea", true);
    // The same text is set again to get the full-screen picture and padding. An empty notice is
    // skipped, or the picture would stand there without a text.
    if (CControlUI* pInfo = FindBarControl(L"InfoText"))
        if (!pInfo->GetText().IsEmpty())
            SetInfoTextLook(true, CUIString(static_cast<LPCWSTR>(pInfo->GetText())));
}

void CChildVideoWnd::ExitFullScreenView()
{
    if (CBigVideoWndUI* pBig = GetBigVideo())
    {
        // As on entering, the big window changes first and the small one is then placed by its new
        // client area.
        pBig->SetFullScreenWnd(false);
        PlacePipAt(SIZE{296, 167});
    }
    if (CConfBarWndUI* pStatus = GetStatusBar())
        pStatus->SetFloatMode(false);
    ShowBarControl(L"Signal", true);
    ShowBarControl(L"BtnInfo", true);
    ShowBarControl(L"RecordBarArea", false);
    ShowBarControl(L"confstatusbar", true);
    if (CControlUI* pBk = FindBarControl(L"LayoutBK"))
        pBk->SetBkImage(kStatusBarBkImage);
    // Applied to an empty text as well, so that the full-screen picture is removed in any case.
    if (CControlUI* pInfo = FindBarControl(L"InfoText"))
        SetInfoTextLook(false, CUIString(static_cast<LPCWSTR>(pInfo->GetText())));
    if (HWND hBar = m_pRecordBar ? m_pRecordBar->GetHWND() : nullptr)
    {
        // The parent has to be right before PlaceRecordBar runs, since that converts the position
        // to the parent's coordinates.
        if (m_hHost && ::GetParent(hBar) != m_hHost)
            ::SetParent(hBar, m_hHost);
        PlaceRecordBar();
        m_pRecordBar->SetFullScreenLayout(false);
        m_pRecordBar->Refresh();
        if (CBigVideoWndUI* pBig = GetBigVideo())
            if (pBig->GetHWND())
                ::SetWindowPos(pBig->GetHWND(), hBar, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// Changes only the view. The flag in the video logic is not written here, which differs from
// ToggleFullScreen.
LRESULT CChildVideoWnd::OnFullScreenChanged(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // wParam is the address of the sender's bool, read while the message is handled; null is
    // ignored.
    const bool* pbOn = reinterpret_cast<const bool*>(wParam);
    if (!pbOn)
        return 0;
    if (*pbOn)
        EnterFullScreenView();
    else
        ExitFullScreenView();
    return 0;
}

// ---- the video logic's reports ----

LRESULT CChildVideoWnd::OnVideoHandleChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    InvalidateVideo();
    return 0;
}

LRESULT CChildVideoWnd::OnYouAreSeeing(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    IMtcConf* pConf = ConfLogicConf();
    CBigVideoWndUI* pBig = GetBigVideo();
    // When the big picture already shows the own camera, the small window would only repeat it.
    // Polling is left out, and the big window must be the one in use by the video logic. Only the
    // window is hidden, so the flag survives.
    if (pConf && !pConf->IsPolling() && pConf->IsSeeingMyself() && pBig &&
        CVideoCtrlLogic::Instance().GetBigVideoWnd() == pBig->GetHWND())
        ShowPipWindowOnly(false);
    return 0;
}

// Which view and bar a call gets: multipoint audio needs the conference kind or a missing recording right.
bool CChildVideoWnd::WantsAudioView()
{
    IMtcConf* pConf = ConfLogicConf();
    // Without a conference, in a video call or while a second stream is received, the video view
    // is used.
    if (!pConf || pConf->IsVideoCall() || IsRecvDual())
        return false;
    if (!pConf->IsInMConf())
        return true;
    IMtcContact* pContact = ConfLogicContact();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    // A multipoint audio call keeps the video view only when its kind is 0 and the account has
    // bEnableVRS; an unknown account counts as not having it.
    return pConf->GetConfType() != 0 || !pSelf || !pSelf->bEnableVRS;
}

LRESULT CChildVideoWnd::OnConfShareMode(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    ShowConfView();
    return 0;
}

// Chooses the view from the call's present state, so it can be called again after any change. The
// view and the buttons use the same answer, which is asked for once.
void CChildVideoWnd::ShowConfView()
{
    IMtcConf* pConf = ConfLogicConf();
    const bool bAudio = WantsAudioView();
    if (bAudio)
        ShowAudioView();
    else
        ShowVideoView(false);
    ShowCallButtons(pConf && pConf->IsInMConf(), bAudio);
}

LRESULT CChildVideoWnd::OnMtChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInMConf())
        return 0;
    // An open menu was planned for the state before the change, so it is closed, and the next one
    // is built from a new reading.
    CloseConfMenu();
    m_nPopKind = POP_KIND_NONE;
    ShowCallButtons(true, WantsAudioView());
    return 0;
}

// Picks one of four button sets, by multipoint or two-party call and by audio or video.
void CChildVideoWnd::ShowCallButtons(bool bMulti, bool bAudio)
{
    if (bMulti)
        bAudio ? ShowMultiAudioButtons() : ShowMultiVideoButtons();
    else
        bAudio ? ShowP2PAudioButtons() : ShowP2PVideoButtons();
}
