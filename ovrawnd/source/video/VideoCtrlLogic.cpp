#include "video/VideoCtrlLogic.h"

#include <cwchar>
#include <utility>

#include "IMtcAudio.h"
#include "IMtcConf.h"
#include "IMtcMonitor.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "app/OvrawndApp.h"
#include "confdlg/VolumeSliderDlg.h"
#include "log/StandInLog.h"
#include "mainframe/MainLogic.h"
#include "video/ChildVideoWnd.h"

namespace {
// To the main window, where the panel shows the bar and the bar reads the state.
const UINT WM_SHOW_CONF_NOTIFY = 5204;
const UINT WM_UPDATE_NOTIFY_STATE = 5205;
}  // namespace

CVideoCtrlLogic& CVideoCtrlLogic::Instance()
{
    static CVideoCtrlLogic s_logic;
    return s_logic;
}

void CVideoCtrlLogic::EnableVideoEncode(int bOn)
{
    m_bEncode = bOn ? 1 : 0;
    NoteStandInCall("CVideoCtrlLogic::EnableVideoEncode");
}

void CVideoCtrlLogic::NotifyMicChanged() { NoteStandInCall("CVideoCtrlLogic::NotifyMicChanged"); }
void CVideoCtrlLogic::NotifySpeakerChanged() { NoteStandInCall("CVideoCtrlLogic::NotifySpeakerChanged"); }
void CVideoCtrlLogic::NotifyCameraChanged() { NoteStandInCall("CVideoCtrlLogic::NotifyCameraChanged"); }
void CVideoCtrlLogic::NotifyInputVolume(int) { NoteStandInCall("CVideoCtrlLogic::NotifyInputVolume"); }
void CVideoCtrlLogic::NotifyOutputVolume(int) { NoteStandInCall("CVideoCtrlLogic::NotifyOutputVolume"); }
void CVideoCtrlLogic::NotifySendPicStatus(bool) { NoteStandInCall("CVideoCtrlLogic::NotifySendPicStatus"); }
void CVideoCtrlLogic::MuteLocalMic(bool bMute)
{
    if (IMtcAudio* pAudio = CVolumeSliderDlg::Audio())
        pAudio->MuteLocalMic(bMute ? 1 : 0);
}

void CVideoCtrlLogic::MuteLocalSpeaker(bool bQuiet)
{
    if (IMtcAudio* pAudio = CVolumeSliderDlg::Audio())
        pAudio->MuteLocalSpeaker(bQuiet ? 1 : 0);
}

void CVideoCtrlLogic::SendStaticPic(bool bStatic)
{
    m_bStaticPicture = bStatic;
    NoteStandInCall("CVideoCtrlLogic::SendStaticPic");
}

void CVideoCtrlLogic::CheckNoCamera() { NoteStandInCall("CVideoCtrlLogic::CheckNoCamera"); }

void CVideoCtrlLogic::SetNotifyState(int nState, const CUIString& strName)
{
    NoteStandInCall("CVideoCtrlLogic::SetNotifyState");
    // A call or conference set again only renames: the bar keeps its time.
    const bool bAgain = nState == m_nNotifyState;
    if (bAgain && nState != 3 && nState != 4)
        return;
    m_nNotifyState = nState;
    m_strNotifyName = strName;
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (!hMain)
        return;
    SendMessageW(hMain, WM_UPDATE_NOTIFY_STATE, bAgain ? 1 : 0, 0);
    SendMessageW(hMain, WM_SHOW_CONF_NOTIFY, nState != 0 ? 1 : 0, 0);
}

void CVideoCtrlLogic::ShowNotice(const CUIString& strText)
{
    m_strLastNotice = strText;
    if (!CChildVideoWnd::HasInstance())
        return;
    const HWND hHost = CChildVideoWnd::Instance()->GetHostWnd();
    if (::IsWindow(hHost))
        ::SendMessageW(hHost, WM_CONF_NOTICE, 0, 0);
}

void CVideoCtrlLogic::RefreshVideo()
{
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_YOU_ARE_SEEING, 0, 0);
    UpdateVideoHandle();
}
void CVideoCtrlLogic::SetLocalVideoWnd(int nValue)
{
    m_hCurLocalWnd = reinterpret_cast<HWND>(static_cast<intptr_t>(nValue));
    UpdateVideoHandle();
}

void CVideoCtrlLogic::ClearLocalVideoWnd()
{
    m_hCurLocalWnd = nullptr;
    UpdateVideoHandle();
}

TVideoHandles CVideoCtrlLogic::ChooseVideoHandles(HWND hLocal, HWND hBig, HWND hSmall, bool bInConf, bool bRecvDual,
                                                  bool bSeeingMyself)
{
    const HWND hNone = reinterpret_cast<HWND>(static_cast<intptr_t>(kNoVideoWnd));
    auto localElse = [hLocal](HWND h) { return hLocal ? hLocal : h; };
    if (!bInConf)
        return {localElse(hBig), hNone, hNone};
    if (bRecvDual)
        return bSeeingMyself ? TVideoHandles{localElse(hSmall), hNone, hBig}
                             : TVideoHandles{localElse(hNone), hSmall, hBig};
    return bSeeingMyself ? TVideoHandles{localElse(hBig), hSmall, hNone}
                         : TVideoHandles{localElse(hSmall), hBig, hNone};
}

void CVideoCtrlLogic::UpdateVideoHandle()
{
    auto hex = [](HWND h) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)); };
    wchar_t szLine[200];
    swprintf(szLine, 200,
             L"[CVideoCtrlLogic::UpdateVideoHandle] hCurLocalWnd: 0x%08x, hBigVideoWnd: 0x%08x, hSmallVideoWnd: 0x%08x, "
             L"hHide: 0x0001",
             hex(m_hCurLocalWnd), hex(m_hBigVideoWnd), hex(m_hSmallVideoWnd));
    WriteConfLog(szLine);
    IMtcMonitor* pMonitor = Monitor();
    if (!pMonitor)
        return;
    IMtcConf* pConf = ConfLogicConf();
    const bool bInConf = pConf && pConf->IsInConf();
    const TVideoHandles t = ChooseVideoHandles(m_hCurLocalWnd, m_hBigVideoWnd, m_hSmallVideoWnd, bInConf,
                                               bInConf && pMonitor->IsRecvDual(), bInConf && pConf->IsSeeingMyself());
    if (pMonitor->SetVideoHandle(t.hPreview, t.hFirst, t.hSecond) == 1 && ::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_VIDEO_HANDLE_CHANGED, 0, 0);
}

void CVideoCtrlLogic::SwapBigSmallWnd()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInConf())
        return;
    std::swap(m_hBigVideoWnd, m_hSmallVideoWnd);
    UpdateVideoHandle();
}

void CVideoCtrlLogic::EnterFullScreen(bool bSwap)
{
    m_bFullScreen = true;
    m_bSwapped = bSwap;
    if (bSwap)
        SwapBigSmallWnd();
    bool bOn = true;
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_FULL_SCREEN_CHANGED, reinterpret_cast<WPARAM>(&bOn), 0);
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (::IsWindow(hMain))
        ::SetFocus(hMain);
}

void CVideoCtrlLogic::ExitFullScreen()
{
    m_bFullScreen = false;
    if (m_bSwapped)
    {
        SwapBigSmallWnd();
        m_bSwapped = false;
    }
    bool bOn = false;
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_FULL_SCREEN_CHANGED, reinterpret_cast<WPARAM>(&bOn), 0);
}

void CVideoCtrlLogic::SetPipShow(bool bShown)
{
    m_bPipShown = bShown;
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_PIP_SHOW_CHANGED, bShown ? 1 : 0, 0);
}

void CVideoCtrlLogic::ShowConfStatusBar(bool bShow)
{
    if (::IsWindow(GetVideoWnd()))
        ::SendMessageW(GetVideoWnd(), WM_SHOW_CONF_STATUS_BAR, reinterpret_cast<WPARAM>(&bShow), 0);
}
// The rest of the dual stream's notices is still noted; the share indicator follows the own stream.
void CVideoCtrlLogic::DualVideoStartMsg(WPARAM, LPARAM)
{
    NoteStandInCall("CVideoCtrlLogic::DualVideoStartMsg");
    if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->ShowConfDualFollowWnd(true);
}

void CVideoCtrlLogic::DualVideoStopMsg(WPARAM, LPARAM)
{
    NoteStandInCall("CVideoCtrlLogic::DualVideoStopMsg");
    if (CChildVideoWnd::HasInstance())
        CChildVideoWnd::Instance()->ShowConfDualFollowWnd(false);
}
void CVideoCtrlLogic::DualVideoSendMsg(WPARAM, LPARAM) { NoteStandInCall("CVideoCtrlLogic::DualVideoSendMsg"); }
void CVideoCtrlLogic::RecvDualIndMsg(WPARAM, LPARAM) { NoteStandInCall("CVideoCtrlLogic::RecvDualIndMsg"); }

