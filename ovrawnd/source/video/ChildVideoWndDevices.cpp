// The video view's device buttons: microphone and speaker mute with their pictures and the input level, the
// camera and static picture, the diagnosis buttons, the volume panel over BtnVolume, and the system's own
// mute followed into the client.
#include "video/ChildVideoWnd.h"

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "IMtcAudio.h"
#include "IMtcCam.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcMonitor.h"
#include "MenuWnd.h"
#include "confdlg/CameraCtrlDlg.h"
#include "confdlg/VolumeSliderDlg.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "video/SysVolumeCtrl.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {

// The six pictures share the dest rectangle 9,0 to 51,42, a 42 by 42 pixel square, so the icon
// keeps its place when the state changes. OnAudioPowerIn draws its level pictures in the same
// rectangle and has to stay in step with it.
struct TDevicePictures
{
    const wchar_t* pszMuted;
    const wchar_t* pszWorking;
    const wchar_t* pszMissing;
};
const TDevicePictures kMicPictures = {
    L"res='IDB_BTN_VIDEO_MIC_FORBIDEN' restype='png' dest='9,0,51,42'",
    L"res='IDB_BTN_VIDEO_MIC' restype='png'  dest='9,0,51,42'",
    L"res='IDB_BTN_VIDEO_MIC_POWER_ERR' restype='png' dest='9,0,51,42'",
};
const TDevicePictures kSpkPictures = {
    L"res='IDB_BTN_VIDEO_SPEAK_FORBIDEN' restype='png' dest='9,0,51,42'",
    L"res='IDB_BTN_VIDEO_SPEAK' restype='png' dest='9,0,51,42'",
    L"res='IDB_BTN_VIDEO_SPK_POWER_ERR' restype='png' dest='9,0,51,42'",
};

// These numbers leave the file: PostDiagnose sends them as the WPARAM of WM_OPEN_DIAGNOSE and
// OnCloseCamClick passes one to pfnIsDiagnosePageShow, so renumbering them here alone would break
// the match with the receivers.
enum
{
    DIAG_PAGE_MIC = 1,
    DIAG_PAGE_CAMERA = 2,
    DIAG_PAGE_SPEAKER = 3,
};
const UINT kVolumeTimerMs = 1000;
// The panel stands this far above the button.
const int kVolumeGap = 22;
const UINT kMixerControlChange = 977;   // MM_MIXM_CONTROL_CHANGE

// A missing control and one that is not a button are both skipped, since dynamic_cast gives null
// for either. Callers can therefore pass on a FindBarControl result unchecked.
void SetPicture(CControlUI* pControl, const wchar_t* pszImage)
{
    if (CButtonUI* pBtn = dynamic_cast<CButtonUI*>(pControl))
        pBtn->SetNormalImage(pszImage);
}

// Only a return of exactly 1 counts as muted. A missing volume object or another value reads as
// not muted, so an unknown state does not make UpdateDeviceBtn mute the client.
bool SysMicMuted()
{
    CSysVolumeCtrl* p = CSysVolumeCtrl::Instance();
    return p && p->GetMicMute() == 1;
}

bool SysSpeakerMuted()
{
    CSysVolumeCtrl* p = CSysVolumeCtrl::Instance();
    return p && p->GetSpeakerMute() == 1;
}

bool InCall()
{
    IMtcConf* pConf = ConfLogicConf();
    return pConf && (pConf->IsInP2PConf() || pConf->IsInMConf());
}


}  // namespace

// The main frame opens the diagnosis: the video logic's window is the detached one in split view.
void CChildVideoWnd::PostDiagnose(int nPage) const
{
    // The request is posted, so the click handler finishes without waiting for the diagnosis.
    // Without a live main window it is dropped.
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (hMain && ::IsWindow(hMain))
        ::PostMessageW(hMain, WM_OPEN_DIAGNOSE, static_cast<WPARAM>(nPage), 0);
}

namespace {

// What the microphone and the speaker buttons do alike, with the calls and texts of each.
struct TAudioDevice
{
    const wchar_t* pszButton;
    const TDevicePictures* pPictures;
    // Pointers to members, called on the audio object fetched at that moment, so the table holds
    // no object of its own and can stay constant.
    int (IMtcAudio::*pfnAvailable)();
    int (IMtcAudio::*pfnMuted)();
    uint32_t (IMtcAudio::*pfnMute)(int);
    // A plain function because SysMicMuted and SysSpeakerMuted also cover a missing
    // CSysVolumeCtrl. Once one of them has returned true, ToggleDevice can use the instance
    // without a test.
    bool (*pfnSysMuted)();
    void (CSysVolumeCtrl::*pfnSetSysMute)(bool);
    const wchar_t* pszMissingLog;
    int nDiagPage;
};
const TAudioDevice kMic = {L"BtnMic", &kMicPictures, &IMtcAudio::IsMicAvailable, &IMtcAudio::IsMicMute,
                           &IMtcAudio::MuteLocalMic, &SysMicMuted, &CSysVolumeCtrl::SetMicMute,
                           L"[CChildVideoWnd::UpdateMicBtn] MicDiag is not OK!\n", DIAG_PAGE_MIC};
const TAudioDevice kSpeaker = {L"BtnSpeaker", &kSpkPictures, &IMtcAudio::IsSpeakerAvailable,
                               &IMtcAudio::IsSpeakerQuiet, &IMtcAudio::MuteLocalSpeaker, &SysSpeakerMuted,
                               &CSysVolumeCtrl::SetSpeakerMute,
                               L"[CChildVideoWnd::UpdateSpkBtn] Speaker Diag is not OK!\n", DIAG_PAGE_SPEAKER};

// Redraws the button from the current audio state and may change that state too: a device that the
// system mutes or that is missing ends up muted in the client. It has to run again after a change
// of mute or availability, as the click and state handlers do.
void UpdateDeviceBtn(CControlUI* pBtn, const TAudioDevice& d, bool bListsArrived)
{
    IMtcAudio* pAudio = CVolumeSliderDlg::Audio();
    if (!pBtn || !pAudio)
        return;
    // Until the lists arrive, an unavailable device is not yet called missing. With availability
    // 0, bListsArrived false and no mute, the working picture is shown; once the lists are there,
    // the same 0 leads to the missing picture, the mute and the log line.
    if ((pAudio->*d.pfnAvailable)() || !bListsArrived)
    {
        if ((pAudio->*d.pfnMuted)())
            SetPicture(pBtn, d.pPictures->pszMuted);
        else
        {
            // The working picture is replaced at once if the system mutes the device. The client
            // is muted along with it, so that its own state agrees with the picture.
            SetPicture(pBtn, d.pPictures->pszWorking);
            if (d.pfnSysMuted())
            {
                (pAudio->*d.pfnMute)(1);
                SetPicture(pBtn, d.pPictures->pszMuted);
            }
        }
        return;
    }
    SetPicture(pBtn, d.pPictures->pszMissing);
    if (!(pAudio->*d.pfnMuted)())
        (pAudio->*d.pfnMute)(1);
    WriteConfLog(d.pszMissingLog);
}

// False when the device is missing: its diagnosis page is to be opened instead.
bool ToggleDevice(const TAudioDevice& d)
{
    // Without an audio object nothing is toggled, yet the answer is true: no device is known to be
    // missing, so no diagnosis page should open.
    IMtcAudio* pAudio = CVolumeSliderDlg::Audio();
    if (!pAudio)
        return true;
    // A missing device is muted rather than toggled, which is also the state UpdateDeviceBtn puts
    // it in.
    if (!(pAudio->*d.pfnAvailable)())
    {
        (pAudio->*d.pfnMute)(1);
        return false;
    }
    // With client and system both muted, bMute turns false, the system's mute is lifted and the
    // client is given 0. A client that is not muted is given 1, and the system's setting stays as
    // it is.
    bool bMute = true;
    if ((pAudio->*d.pfnMuted)())
    {
        bMute = false;
        // Unmuting the client alone would leave the system's mute silencing it.
        if (d.pfnSysMuted())
            (CSysVolumeCtrl::Instance()->*d.pfnSetSysMute)(false);
    }
    (pAudio->*d.pfnMute)(bMute ? 1 : 0);
    return true;
}

}  // namespace

// The diagnosed flag serves as the sign that the device lists have arrived; until it is set, the
// button does not show the missing picture.
void CChildVideoWnd::UpdateMicBtn() { UpdateDeviceBtn(FindBarControl(kMic.pszButton), kMic, ViewEnv().pfnIsDiagnosed()); }

void CChildVideoWnd::UpdateSpkBtn()
{
    UpdateDeviceBtn(FindBarControl(kSpeaker.pszButton), kSpeaker, ViewEnv().pfnIsDiagnosed());
}

// The button is refreshed before the page is requested, and also when the device was missing,
// because ToggleDevice may have muted it in that case too.
void CChildVideoWnd::OnMicClick()
{
    const bool bToggled = ToggleDevice(kMic);
    UpdateMicBtn();
    if (!bToggled)
        PostDiagnose(kMic.nDiagPage);
}

void CChildVideoWnd::OnSpeakerClick()
{
    const bool bToggled = ToggleDevice(kSpeaker);
    UpdateSpkBtn();
    if (!bToggled)
        PostDiagnose(kSpeaker.nDiagPage);
}

void CChildVideoWnd::OnOpenCamClick()
{
    IMtcConfig* pConfig = ConfLogicConfig();
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    // Runs only while the flag is 0: the welcome view gives way to the video area, and the handle
    // is updated after the flag has become 1. OnCloseCamClick holds the same step, so whichever
    // button is clicked first performs it.
    if (pConfig && !pConfig->GetVidCapCtrlFlag())
    {
        ShowBarControl(L"WelcomeWnd", false);
        ShowBarControl(L"BigVideoParentWnd", true);
        pConfig->SetVidCapCtrlFlag(1);
        logic.UpdateVideoHandle();
    }
    IMtcCam* pCam = CCameraCtrlDlg::Cam();
    // Only an available camera swaps the two buttons and ends the static picture. Otherwise the
    // buttons stay as they are, the camera page is requested and the static picture is switched
    // on.
    if (pCam && pCam->IsCamAvailable())
    {
        ShowBarControl(L"BtnOpenCam", false);
        ShowBarControl(L"BtnCloseCam", true);
        logic.SendStaticPic(false);
        return;
    }
    PostDiagnose(DIAG_PAGE_CAMERA);
    logic.SendStaticPic(true);
}

void CChildVideoWnd::OnCloseCamClick()
{
    IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
    // While video is forbidden the click changes neither the buttons nor the picture.
    if (pMonitor && pMonitor->IsVideoForbidden())
        return;
    // The diagnosis window showing the camera needs it running.
    const bool bKeepOn = ViewEnv().pfnIsDiagnosePageShow(DIAG_PAGE_CAMERA);
    ShowBarControl(L"BtnOpenCam", !bKeepOn);
    ShowBarControl(L"BtnCloseCam", bKeepOn);
    IMtcConfig* pConfig = ConfLogicConfig();
    if (pConfig && !pConfig->GetVidCapCtrlFlag())
    {
        ShowBarControl(L"WelcomeWnd", false);
        ShowBarControl(L"BigVideoParentWnd", true);
        pConfig->SetVidCapCtrlFlag(1);
        CVideoCtrlLogic::Instance().UpdateVideoHandle();
    }
    CVideoCtrlLogic::Instance().SendStaticPic(true);
}

bool CChildVideoWnd::OnBarClick(TNotifyUI& msg)
{
    if (!msg.pSender)
        return false;
    // Dispatch is by control name, and false reports a name that is not listed here. A new button
    // on the bar needs its own branch, or its click goes unclaimed.
    const CStdString strName = msg.pSender->GetName();
    if (strName == L"BtnMic")
        OnMicClick();
    else if (strName == L"BtnSpeaker")
        OnSpeakerClick();
    else if (strName == L"BtnOpenCam")
        OnOpenCamClick();
    else if (strName == L"BtnCloseCam")
        OnCloseCamClick();
    else if (strName == L"BtnErrCam")
        PostDiagnose(DIAG_PAGE_CAMERA);
    else if (strName == L"BtnDiagnose" || strName == L"BtnDiaAbnomal")
        ViewEnv().pfnShowDiagnose();
    else if (strName == L"BtnSoundRecord")
        ToggleSoundRecord();
    else if (strName == L"BtnOpenPIP" || strName == L"BtnClosePIP")
        TogglePipWnd();
    else if (strName == L"BtnFullScreen")
        ToggleFullScreen();
    else if (strName == L"BtnConfChat")
        ::PostMessageW(m_hHost, WM_OPEN_CONF_CHAT, 0, 0);
    else
        return false;
    return true;
}

// Gives the panel's screen rectangle, centred over BtnVolume. With bGap the bottom reaches down to
// the button's top; that form is for hit tests, so the pointer can cross the gap without the panel
// closing. If the button, the panel's window or the host is absent the result is all zeros, and
// PtInRect finds no point in it.
RECT CChildVideoWnd::VolumePanelRect(bool bGap) const
{
    RECT rc = {};
    CControlUI* pBtn = FindBarControl(L"BtnVolume");
    if (!pBtn || !m_pVolumeDlg || !::IsWindow(m_pVolumeDlg->GetHWND()) || !m_hHost)
        return rc;
    RECT rcPanel = {};
    ::GetWindowRect(m_pVolumeDlg->GetHWND(), &rcPanel);
    const int w = rcPanel.right - rcPanel.left, h = rcPanel.bottom - rcPanel.top;
    const RECT rcBtn = pBtn->GetPos();
    // GetPos is in client coordinates, hence the conversion. With the client origin at screen 0,0,
    // a button from 100 to 140 with top 500 and a panel of 200 by 150 give ptTop 120,500, then
    // left 21, right 221, top 328 and bottom 478, or 500 with bGap.
    POINT ptTop = {(rcBtn.left + rcBtn.right) / 2, rcBtn.top};
    ::ClientToScreen(m_hHost, &ptTop);
    rc.left = ptTop.x - w / 2 + 1;
    rc.right = rc.left + w;
    const int nBottom = ptTop.y - kVolumeGap;
    rc.top = nBottom - h;
    rc.bottom = bGap ? ptTop.y : nBottom;
    return rc;
}

void CChildVideoWnd::OnVolumeEnter()
{
    // Sent rather than posted, so the menu has handled WM_CLOSE before the panel comes up.
    if (m_hPopMenu && ::IsWindow(m_hPopMenu))
        ::SendMessageW(m_hPopMenu, WM_CLOSE, 0, 0);
    m_hPopMenu = nullptr;
    // Keeps a passing pointer from raising the panel while the user works in another window.
    if (!HostOrMainHasFocus())
        return;
    IMtcAudio* pAudio = CVolumeSliderDlg::Audio();
    if (!pAudio || (!pAudio->IsMicAvailable() && !pAudio->IsSpeakerAvailable()))
        return;
    CVolumeSliderDlg* pPanel = VolumePanel();
    if (!pPanel)
        return;
    // SetLevelTarget chooses what the next SetLevel applies to, 2 for the speaker and 1 for the
    // microphone. Each pair has to stay together, or a level lands on the wrong slider.
    pPanel->SetLevelTarget(2);
    pPanel->SetLevel(static_cast<int>(pAudio->GetOutputVol()));
    pPanel->RefreshSpeaker(pAudio->IsSpeakerQuiet());
    pPanel->SetLevelTarget(1);
    pPanel->SetLevel(static_cast<int>(pAudio->GetInputVol()));
    IMtcConfig* pConfig = ConfLogicConfig();
    pPanel->SetMicAutoGain(pAudio->IsMicMute(), pConfig ? pConfig->GetAudAgcCfg() : 0);
    // The values are set before the panel is shown, so it does not appear with old ones.
    // SWP_NOACTIVATE leaves the focus where it was.
    const RECT rc = VolumePanelRect(false);
    ::SetWindowPos(pPanel->GetHWND(), HWND_TOP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Leaving toward the panel keeps it open and starts a check each second; leaving in another
// direction hides it at once. The timer is needed because the panel is a window of its own, and
// the button gets no further leave event when the pointer later moves off the panel.
void CChildVideoWnd::OnVolumeLeave()
{
    if (!m_pVolumeDlg || !::IsWindow(m_pVolumeDlg->GetHWND()))
        return;
    POINT pt = {};
    ::GetCursorPos(&pt);
    const RECT rc = VolumePanelRect(true);
    CControlUI* pContainer = FindBarControl(L"BtnVideoContainer");
    if (::PtInRect(&rc, pt) && pContainer && m_pManager)
        m_pManager->SetTimer(pContainer, kVolumeTimerId, kVolumeTimerMs);
    else
        ::ShowWindow(m_pVolumeDlg->GetHWND(), SW_HIDE);
}

void CChildVideoWnd::OnVolumeTimer()
{
    CControlUI* pContainer = FindBarControl(L"BtnVideoContainer");
    // With the panel's window gone there is nothing left to watch, so the timer is stopped from
    // its own handler.
    if (!m_pVolumeDlg || !::IsWindow(m_pVolumeDlg->GetHWND()))
    {
        if (pContainer && m_pManager)
            m_pManager->KillTimer(pContainer, kVolumeTimerId);
        return;
    }
    POINT pt = {};
    ::GetCursorPos(&pt);
    const RECT rc = VolumePanelRect(true);
    // The button counts as inside too, since the pointer may have moved back to it from the panel.
    if (::PtInRect(&rc, pt) || IsOverControl(FindBarControl(L"BtnVolume"), pt))
        return;
    ::ShowWindow(m_pVolumeDlg->GetHWND(), SW_HIDE);
}

// Works one way: a system mute is copied into the client, but lifting it leaves the client muted.
// The client's state is tested each time, so repeated notices do not mute a muted device again.
void CChildVideoWnd::FollowSystemMute(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CSysVolumeCtrl* pSys = CSysVolumeCtrl::Instance();
    IMtcAudio* pAudio = CVolumeSliderDlg::Audio();
    if (!pSys || !pAudio)
        return;
    const int nKind = pSys->GetOsKind();
    // Kind 1 is followed through mixer messages and kinds 2 to 5 through WM_SYS_VOLUME_CHANGED. A
    // message that does not belong to the current kind is ignored.
    if (nKind == 1 && uMsg == kMixerControlChange)
    {
        // Windows passes the mixer handle in wParam and the control's id in lParam. Both are
        // compared, because an id identifies a control only within its mixer and other controls
        // send the same message.
        const HMIXER hMixer = reinterpret_cast<HMIXER>(wParam);
        const DWORD dwCtrl = static_cast<DWORD>(lParam);
        if (hMixer == pSys->GetSpeakerMixer() && dwCtrl == pSys->GetSpeakerMuteCtrlId())
        {
            if (pSys->GetSpeakerMute() == 1 && !pAudio->IsSpeakerQuiet())
                CVideoCtrlLogic::Instance().MuteLocalSpeaker(true);
        }
        else if (hMixer == pSys->GetMicMixer() && dwCtrl == pSys->GetMicMuteCtrlId())
        {
            if (pSys->GetMicMute() == 1 && !pAudio->IsMicMute())
                CVideoCtrlLogic::Instance().MuteLocalMic(true);
        }
        return;
    }
    if (nKind >= 2 && nKind <= 5 && uMsg == WM_SYS_VOLUME_CHANGED)
    {
        // The parameters are not consulted for which device changed, so both are read and each is
        // followed on its own.
        const bool bMicMuted = pSys->GetMicMute() == 1;
        const bool bSpkMuted = pSys->GetSpeakerMute() == 1;
        if (bMicMuted && !pAudio->IsMicMute())
            CVideoCtrlLogic::Instance().MuteLocalMic(true);
        if (bSpkMuted && !pAudio->IsSpeakerQuiet())
            CVideoCtrlLogic::Instance().MuteLocalSpeaker(true);
    }
}

LRESULT CChildVideoWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // Following the mute does not consume the message; the base class receives it as well.
    if (uMsg == kMixerControlChange || uMsg == WM_SYS_VOLUME_CHANGED)
        FollowSystemMute(uMsg, wParam, lParam);
    return CVideoPanel::MessageHandler(uMsg, wParam, lParam, bHandled);
}

// The mute shows in three places: the bar's button, the diagnosis button if its slot is on the
// bar, and the panel's gain setting, which depends on both the mute and the configuration.
LRESULT CChildVideoWnd::OnMicStateChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    UpdateMicBtn();
    if (m_vtBtnSlots[SLOT_BTN_DIAGNOSE] == BTN_SLOT_BAR)
        UpdateDiagnoseBtn();
    IMtcAudio* pAudio = CVolumeSliderDlg::Audio();
    IMtcConfig* pConfig = ConfLogicConfig();
    if (m_pVolumeDlg && pAudio)
        m_pVolumeDlg->SetMicAutoGain(pAudio->IsMicMute(), pConfig ? pConfig->GetAudAgcCfg() : 0);
    return 0;
}

LRESULT CChildVideoWnd::OnSpeakerStateChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    UpdateSpkBtn();
    if (m_vtBtnSlots[SLOT_BTN_DIAGNOSE] == BTN_SLOT_BAR)
        UpdateDiagnoseBtn();
    IMtcAudio* pAudio = CVolumeSliderDlg::Audio();
    if (m_pVolumeDlg && pAudio)
        m_pVolumeDlg->RefreshSpeaker(pAudio->IsSpeakerQuiet());
    return 0;
}

LRESULT CChildVideoWnd::OnCameraListChanged(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (m_vtBtnSlots[SLOT_BTN_DIAGNOSE] == BTN_SLOT_BAR)
        UpdateDiagnoseBtn();
    return 0;
}

LRESULT CChildVideoWnd::OnVolumeChanged(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    // wParam points to the sender's flag, true for the microphone, so that flag must still exist
    // when this runs. lParam is the new level.
    const bool* pbMic = reinterpret_cast<const bool*>(wParam);
    if (!pbMic || !m_pVolumeDlg)
        return 0;
    m_pVolumeDlg->SetLevelTarget(*pbMic ? 1 : 2);
    m_pVolumeDlg->SetLevel(static_cast<int>(lParam));
    return 0;
}

LRESULT CChildVideoWnd::OnSendPicStatus(WPARAM, LPARAM, bool& bHandled)
{
    // In these cases the message is left unhandled and the camera button is not updated.
    IMtcConf* pConf = ConfLogicConf();
    if (pConf && (pConf->IsAudioCall() || pConf->IsUpRateLessThan64() || pConf->IsConfShareMode()))
        return 0;
    bHandled = true;
    if (IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor())
        if (HWND hPreview = pMonitor->GetPreviewHwnd())
            ::InvalidateRect(hPreview, nullptr, TRUE);
    UpdateCamBtn();
    return 0;
}

LRESULT CChildVideoWnd::OnVolumePanelClosed(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // OnVolumeEnter opens the panel only if HostOrMainHasFocus agrees, so the focus goes back to
    // the video window for the next hover.
    if (m_hHost && ::IsWindow(m_hHost))
        ::SetFocus(m_hHost);
    return 0;
}

// Not handled: the main window's own diagnosis page reads the power too.
LRESULT CChildVideoWnd::OnAudioPowerIn(WPARAM wParam, LPARAM, bool&)
{
    IMtcAudio* pAudio = CVolumeSliderDlg::Audio();
    // A muted or missing microphone keeps the picture UpdateMicBtn gave it; otherwise each level
    // message would paint over it.
    if (!InCall() || !pAudio || !pAudio->IsMicAvailable() || pAudio->IsMicMute())
        return 0;
    // Levels 0 to 100 become pictures 0 to 10: 57 gives 5, 100 gives 10, and 250 is cut to 100
    // first and gives 10 too.
    const int nLevel = static_cast<int>(wParam > 100 ? 100 : wParam) / 10;
    wchar_t szImage[96];
    swprintf(szImage, 96, L"res='IDB_BTN_VIDEO_MIC_POWER_%d' restype='png' dest='9,0,51,42'", nLevel);
    SetPicture(FindBarControl(L"BtnMic"), szImage);
    return 0;
}

LRESULT CChildVideoWnd::OnAudioDeviceChanged(WPARAM wParam, LPARAM lParam, bool&)
{
    CSysVolumeCtrl* pSys = CSysVolumeCtrl::Instance();
    IMtcAudio* pAudio = CVolumeSliderDlg::Audio();
    const int nKind = pSys ? pSys->GetOsKind() : 0;
    // A missing volume object gives kind 0, so pSys is not null inside. The wave-out list is
    // requested again on kind 1 with each message, on the other kinds only when wParam is 1.
    if (nKind == 1 || (nKind >= 2 && nKind <= 5))
    {
        pSys->Refresh();
        if (pAudio && (nKind == 1 || wParam == 1))
            pAudio->AudGetWaveOutDevListCmd();
    }
    if (lParam == 1 && pAudio)
        pAudio->MicTest(1);
    return 0;
}
