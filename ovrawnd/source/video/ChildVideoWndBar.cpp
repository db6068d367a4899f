// The conference button bar of the video view: the groups a call gets, the overflow into More, and the look
// of each group as the call changes.
#include "video/ChildVideoWnd.h"

#include "video/ConfBarWnd.h"

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "IMtcCam.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "IMtcMonitor.h"
#include "IMtcRecoder.h"
#include "IMtcWhiteBoard.h"
#include "IMtcAudio.h"
#include "VerAde.h"
#include "confdlg/VolumeSliderDlg.h"
#include "confdlg/CameraCtrlDlg.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "video/RecordLogic.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {

// Every button of the bar; BtnMic, BtnSpeaker and BtnVolume are always shown.
const wchar_t* const kBarButtons[] = {
    L"BtnOpenCam",  L"BtnCloseCam",    L"BtnErrCam",      L"BtnManager",  L"BtnMember",     L"BtnStartDataOper",
    L"BtnStopDataOper", L"BtnStartDual", L"BtnStopDual",  L"BtnMoreInfo", L"BtnCallDown",   L"BtnDiagnose",
    L"BtnDiaAbnomal", L"BtnFullScreen", L"BtnSoundRecord", L"BtnOpenPIP", L"BtnClosePIP",   L"BtnConfChat",
};
// ApplyButtonSlots turns these on after hiding kBarButtons, so the two lists must not share a name
// or the button would escape the slot rules.
const wchar_t* const kAlwaysShown[] = {L"BtnMic", L"BtnSpeaker", L"BtnVolume"};

// Both pictures are drawn into the same 42 by 42 rectangle, from 9,0 to 51,42, so switching
// between them does not move the icon.
const wchar_t kRecordingImage[] = L"res='IDB_BTN_VIDEO_STOP_RECORD' restype='png' dest='9,0,51,42'";
const wchar_t kRecordImage[] = L"res='IDB_BTN_VIDEO_SOUND_RECORD' restype='png' dest='9,0,51,42'";
const UINT kEncryptNoRecord = 7;

int DefaultIsLoginV4() { return ::IsLoginV4(); }
int DefaultIsDiagnosed() { return ::IsDiagnosed(); }
// The diagnosis library tells no page; the camera-on look is then not held.
bool DefaultIsDiagnosePageShow(int) { return false; }
IMtcWhiteBoard* DefaultWhiteBoard() { return ::GetWhiteBoardPtr(); }
void DefaultShowDiagnose()
{
    // Without the main logic the request is dropped silently.
    if (g_pMainLogic)
        g_pMainLogic->ShowDiagnoseWnd();
}

// The entries are matched by position to TVideoViewEnv. Three of its members have the same type,
// int (*)(), so a swap among those would still compile and answer the wrong question.
const TVideoViewEnv kDefaultEnv = {&DefaultIsLoginV4, &DefaultIsDiagnosed, &DefaultIsDiagnosePageShow,
                                   &DefaultShowDiagnose, &DefaultWhiteBoard, &::IsDcsConnected};
const TVideoViewEnv* g_pTestEnv = nullptr;

// Needs both the account's right B and the bEnableVRS flag in the user's own details; a missing
// contact object or missing details count as no right.
bool HasCloudRecordRight(IMtcContact* pContact)
{
    if (!pContact || pContact->GetAccountRightB() == 0)
        return false;
    const TAccountInfo* pSelf = pContact->GetSelfDetailInfo();
    return pSelf && pSelf->bEnableVRS != 0;
}

}  // namespace

// Only the pointer is kept, so the caller's table must outlive its use; null goes back to
// kDefaultEnv. Its functions are called without a null check, so a test has to fill in those its
// path reaches.
void CChildVideoWnd::SetViewEnvForTest(const TVideoViewEnv* pEnv) { g_pTestEnv = pEnv; }
const TVideoViewEnv& CChildVideoWnd::ViewEnv() { return g_pTestEnv ? *g_pTestEnv : kDefaultEnv; }

// The page's controls, then the status bar's, which live in the bar's own window.
CControlUI* CChildVideoWnd::FindBarControl(const wchar_t* pszName) const
{
    CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pRoot);
    if (!pRoot)
        return nullptr;
    // The page is searched first, so a name present in both places resolves to the page's control.
    if (CControlUI* p = pRoot->FindSubControl(pszName))
        return p;
    CConfBarWndUI* pBar = dynamic_cast<CConfBarWndUI*>(pRoot->FindSubControl(L"confstatusbar"));
    return pBar ? pBar->FindControl(pszName) : nullptr;
}

// A name found neither on the page nor in the status bar is ignored, so a layout may leave a
// button out.
void CChildVideoWnd::ShowBarControl(const wchar_t* pszName, bool bShow) const
{
    if (CControlUI* p = FindBarControl(pszName))
        p->SetVisible(bShow);
}

// Takes a fresh snapshot for FillButtonSlots. Each source is optional: when one is null, its
// fields keep the values TButtonBarState starts with.
TButtonBarState CChildVideoWnd::ReadButtonBarState() const
{
    TButtonBarState s;
    if (IMtcConf* pConf = ConfLogicConf())
    {
        s.bShareMode = pConf->IsConfShareMode() != 0;
        s.bUpRateLow = pConf->IsUpRateLessThan64() != 0;
        s.bShareBwCall = pConf->IsShareBandwidthEnough(0) != 0;
        s.bShareBwConf = pConf->IsShareBandwidthEnough(1) != 0;
        s.bChairman = pConf->IsChairman() != 0;
        s.nConfType = pConf->GetConfType();
    }
    if (IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor())
        s.bRecvDual = pMonitor->IsRecvDual() != 0;
    s.bV4 = ViewEnv().pfnIsLoginV4() != 0;
    if (IMtcConfig* pConfig = ConfLogicConfig())
        s.nPlatform = pConfig->GetPreLoginPlatformType();
    if (IMtcContact* pContact = ConfLogicContact())
    {
        const TAccountInfo* pSelf = pContact->GetSelfDetailInfo();
        // Data collaboration depends on this one flag, while cloud recording also needs the
        // account's right B.
        s.bDcsRight = pSelf && pSelf->bEnableDCS != 0;
        s.bCloudRecRight = HasCloudRecordRight(pContact);
    }
    return s;
}

// The slots are worked out anew from the current state at each call and kept in m_vtBtnSlots,
// where later messages look up whether a group is on the bar.
void CChildVideoWnd::ShowButtons(EButtonBarKind eKind)
{
    m_vtBtnSlots = FillButtonSlots(eKind, ReadButtonBarState());
    ApplyButtonSlots();
}

void CChildVideoWnd::ShowIdleButtons() { ShowButtons(BAR_IDLE); }
void CChildVideoWnd::ShowP2PVideoButtons() { ShowButtons(BAR_P2P_VIDEO); }
void CChildVideoWnd::ShowP2PAudioButtons() { ShowButtons(BAR_P2P_AUDIO); }
void CChildVideoWnd::ShowMultiVideoButtons() { ShowButtons(BAR_MULTI_VIDEO); }
void CChildVideoWnd::ShowMultiAudioButtons() { ShowButtons(BAR_MULTI_AUDIO); }

void CChildVideoWnd::ApplyButtonSlots()
{
    // The overflow has to be settled first, because the tests below show just the groups still
    // marked BTN_SLOT_BAR; one moved elsewhere stays hidden.
    OverflowButtonSlots(m_vtBtnSlots);
    // Everything is hidden before anything is shown, so buttons of the previous kind of call do
    // not linger. Some helpers below, such as UpdateSoundRecordBtn, only ever show their button
    // and rely on this.
    for (const wchar_t* pszName : kBarButtons)
        ShowBarControl(pszName, false);
    for (const wchar_t* pszName : kAlwaysShown)
        ShowBarControl(pszName, true);
    UpdateMicBtn();
    UpdateSpkBtn();
    const TButtonSlots& s = m_vtBtnSlots;
    if (s[SLOT_BTN_CAMERA] == BTN_SLOT_BAR)
        UpdateCamBtn();
    if (s[SLOT_BTN_MANAGER] == BTN_SLOT_BAR)
        UpdateManagerBtn();
    if (s[SLOT_BTN_DATA_OPER] == BTN_SLOT_BAR)
        UpdateDataOperBtn();
    if (s[SLOT_BTN_DUAL] == BTN_SLOT_BAR)
        UpdateDualBtn();
    if (s[SLOT_BTN_MORE] == BTN_SLOT_BAR)
        ShowBarControl(L"BtnMoreInfo", true);
    if (s[SLOT_BTN_HANGUP] == BTN_SLOT_BAR)
        ShowBarControl(L"BtnCallDown", true);
    if (s[SLOT_BTN_DIAGNOSE] == BTN_SLOT_BAR)
        UpdateDiagnoseBtn();
    if (s[SLOT_BTN_FULLSCREEN] == BTN_SLOT_BAR)
        ShowBarControl(L"BtnFullScreen", true);
    if (s[SLOT_BTN_SOUND_RECORD] == BTN_SLOT_BAR)
    {
        // The recorder is asked directly because a recording may already be running when the bar
        // is rebuilt; no recorder counts as not recording.
        IMtcRecoder* pRec = CRecordLogic::Recoder();
        UpdateSoundRecordBtn(pRec && pRec->IsRecording());
    }
    if (s[SLOT_BTN_PIP] == BTN_SLOT_BAR)
        UpdatePipBtn(true);
    if (s[SLOT_BTN_CHAT] == BTN_SLOT_BAR)
        ShowBarControl(L"BtnConfChat", true);
}

// Shows exactly one of the three buttons, or changes nothing if one is missing. The visible button
// offers the opposite of the current state: with a camera available and GetVidCapCtrl at 1,
// BtnCloseCam shows; at 0, or without a configuration, BtnOpenCam does. No available camera gives
// BtnErrCam.
void CChildVideoWnd::UpdateCamBtn()
{
    CControlUI* pOpen = FindBarControl(L"BtnOpenCam");
    CControlUI* pClose = FindBarControl(L"BtnCloseCam");
    CControlUI* pErr = FindBarControl(L"BtnErrCam");
    if (!pOpen || !pClose || !pErr)
        return;
    IMtcCam* pCam = CCameraCtrlDlg::Cam();
    if (pCam && pCam->IsCamAvailable())
    {
        IMtcConfig* pConfig = ConfLogicConfig();
        const bool bOn = pConfig && pConfig->GetVidCapCtrl() != 0;
        pClose->SetVisible(bOn);
        pOpen->SetVisible(!bOn);
        pErr->SetVisible(false);
    }
    else
    {
        pOpen->SetVisible(false);
        pClose->SetVisible(false);
        pErr->SetVisible(true);
    }
}

// Without a conference the user counts as an ordinary member, so BtnMember is shown.
void CChildVideoWnd::UpdateManagerBtn()
{
    CControlUI* pManager = FindBarControl(L"BtnManager");
    CControlUI* pMember = FindBarControl(L"BtnMember");
    if (!pManager || !pMember)
        return;
    IMtcConf* pConf = ConfLogicConf();
    const bool bChairman = pConf && pConf->IsChairman();
    pManager->SetVisible(bChairman);
    pMember->SetVisible(!bChairman);
}

// Unlike the camera pair, the two buttons are checked separately, so either one may be missing. A
// null whiteboard counts as being in no data conference.
void CChildVideoWnd::UpdateDataOperBtn()
{
    IMtcWhiteBoard* pWb = ViewEnv().pfnWhiteBoard();
    CControlUI* pStart = FindBarControl(L"BtnStartDataOper");
    CControlUI* pStop = FindBarControl(L"BtnStopDataOper");
    if (pWb && pWb->IsInDcsConf())
    {
        if (pStart)
            pStart->SetVisible(false);
        if (pStop)
        {
            IMtcConf* pConf = ConfLogicConf();
            // The chairman is offered to stop the collaboration, anyone else just to quit it.
            const CUIString strText =
                LangText(pConf && pConf->IsChairman() ? L"STRING_WB_STOP_OPER" : L"STRING_WB_QUIT_OPER");
            pStop->SetText(strText);
            pStop->SetToolTip(strText);
            pStop->SetVisible(true);
        }
        return;
    }
    if (pStart)
        pStart->SetVisible(true);
    if (pStop)
        pStop->SetVisible(false);
}

// The pair follows what this side sends; a share being received does not affect it.
void CChildVideoWnd::UpdateDualBtn()
{
    CControlUI* pStart = FindBarControl(L"BtnStartDual");
    CControlUI* pStop = FindBarControl(L"BtnStopDual");
    if (!pStart || !pStop)
        return;
    IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
    const bool bSending = pMonitor && pMonitor->IsSendDual();
    pStop->SetVisible(bSending);
    pStart->SetVisible(!bSending);
}

// The normal button needs speaker, microphone and camera all available, and a missing audio or
// camera object counts as unavailable. This does more than set the look, as it can also open the
// camera at its end.
void CChildVideoWnd::UpdateDiagnoseBtn()
{
    IMtcAudio* pAudio = CVolumeSliderDlg::Audio();
    IMtcCam* pCam = CCameraCtrlDlg::Cam();
    const bool bAll = pAudio && pAudio->IsSpeakerAvailable() && pAudio->IsMicAvailable() && pCam &&
                      pCam->IsCamAvailable();
    ShowBarControl(L"BtnDiagnose", bAll);
    ShowBarControl(L"BtnDiaAbnomal", !bAll);
    if (!bAll)
        return;
    IMtcConfig* pConfig = ConfLogicConfig();
    CControlUI* pWelcome = FindBarControl(L"WelcomeWnd");
    // While the welcome area is visible and the platform type is 1, the camera is opened through
    // the same path as a click on BtnOpenCam.
    if (pConfig && pConfig->GetPreLoginPlatformType() == 1 && pWelcome && pWelcome->IsVisible())
        OnOpenCamClick();
}

// Always makes the button visible, so callers check first that its slot is on the bar.
void CChildVideoWnd::UpdateSoundRecordBtn(bool bRecording)
{
    CButtonUI* pBtn = dynamic_cast<CButtonUI*>(FindBarControl(L"BtnSoundRecord"));
    if (!pBtn)
        return;
    pBtn->SetNormalImage(bRecording ? kRecordingImage : kRecordImage);
    pBtn->SetVisible(true);
}

// BtnOpenPIP is never shown from here. BtnClosePIP appears when the button is offered, the up rate
// is below 64 and a share is being received; after that, OnPipShowChanged swaps the two.
void CChildVideoWnd::UpdatePipBtn(bool bOffered)
{
    ShowBarControl(L"BtnOpenPIP", false);
    ShowBarControl(L"BtnClosePIP", false);
    if (!bOffered)
        return;
    IMtcConf* pConf = ConfLogicConf();
    IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
    if (pConf && pConf->IsUpRateLessThan64() && pMonitor && pMonitor->IsRecvDual())
        ShowBarControl(L"BtnClosePIP", true);
}

// Not handled: the host's own handlers and the member dialogs see the message too.
LRESULT CChildVideoWnd::OnConfCtrlUpdate(WPARAM, LPARAM, bool&)
{
    IMtcConf* pConf = ConfLogicConf();
    // The chairman's role can change during the conference, so the pair is set again on each
    // update; when IsInMConf is false it is left alone.
    if (pConf && pConf->IsInMConf())
    {
        const bool bChairman = pConf->IsChairman() != 0;
        ShowBarControl(L"BtnManager", bChairman);
        ShowBarControl(L"BtnMember", !bChairman);
    }
    // The stop button's text depends on the chairman's role too, so it is refreshed with it.
    UpdateDataOperBtn();
    return 0;
}

LRESULT CChildVideoWnd::OnPipShowChanged(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    CControlUI* pOpen = FindBarControl(L"BtnOpenPIP");
    CControlUI* pClose = FindBarControl(L"BtnClosePIP");
    // Swaps the pair only if one of them is already visible; otherwise the message would bring up
    // a button that UpdatePipBtn had kept hidden. For example, wParam 1 with both hidden changes
    // nothing, but with BtnOpenPIP visible it puts BtnClosePIP in its place.
    if (pOpen && pClose && (pOpen->IsVisible() || pClose->IsVisible()))
    {
        pOpen->SetVisible(wParam == 0);
        pClose->SetVisible(wParam != 0);
    }
    return 0;
}

LRESULT CChildVideoWnd::OnLocalRecordChanged(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Without this test, a recording started while the group is off the bar would make its button
    // appear there.
    if (m_vtBtnSlots[SLOT_BTN_SOUND_RECORD] == BTN_SLOT_BAR)
        UpdateSoundRecordBtn(wParam != 0);
    return 0;
}

LRESULT CChildVideoWnd::OnEncryptionType(WPARAM wParam, LPARAM, bool&)
{
    // The flag is kept even if the button is not found, so IsRecordForbidden still answers
    // correctly. Any type other than 7 lifts the ban and enables the button again.
    m_bRecordForbidden = wParam == kEncryptNoRecord;
    if (CControlUI* pBtn = FindBarControl(L"BtnSoundRecord"))
        pBtn->SetEnabled(!m_bRecordForbidden);
    return 0;
}
