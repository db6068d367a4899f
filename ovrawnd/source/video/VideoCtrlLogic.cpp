#include "video/VideoCtrlLogic.h"

#include "IMtcAudio.h"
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

void CVideoCtrlLogic::RestoreDisplayRes(int) { NoteStandInCall("CVideoCtrlLogic::RestoreDisplayRes"); }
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

void CVideoCtrlLogic::RefreshVideo() { NoteStandInCall("CVideoCtrlLogic::RefreshVideo"); }
void CVideoCtrlLogic::UpdateVideoHandle() { NoteStandInCall("CVideoCtrlLogic::UpdateVideoHandle"); }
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
void CVideoCtrlLogic::ChangeDisplayRes(WPARAM, LPARAM) { NoteStandInCall("CVideoCtrlLogic::ChangeDisplayRes"); }
