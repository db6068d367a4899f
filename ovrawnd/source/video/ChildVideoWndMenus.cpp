// The conference menus of the video view: the chairman's and the participant's menus and "More", trimmed for
// the call, and what their items do.
#include "video/ChildVideoWnd.h"

#include <new>

#include "ContainerUI.h"
#include "app/OvrawndApp.h"
#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "IMtcMonitor.h"
#include "IMtcRecoder.h"
#include "app/OvrawndApp.h"
#include "MenuWnd.h"
#include "callmeeting/ConfAddMember.h"
#include "confctrl/ConfChooseViewDlg.h"
#include "callmeeting/V4ConfCtrlVMPDlg.h"
#include "confctrl/ConfCtrlVMPDlg.h"
#include "confctrl/ConfPollViewDlg.h"
#include "confpage/ConfInfoSetDlg.h"
#include "confdlg/RecordDlg.h"
#include "confdlg/CameraCtrlDlg.h"
#include "confdlg/SnapShotDlg.h"
#include "IMtcCam.h"
#include "ZqvMtMediaTypes.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "log/StandInLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/LocalCamCtrlDlg.h"
#include "popup/TipMsgBox.h"
#include "video/ConfMenus.h"
#include "video/RecordLogic.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

// Opens the menus of the video view's conference buttons and carries out what their items ask for.
// Button events pass through OnMenuButtonEvent to OpenRoleMenu or OpenMoreMenu, which read the
// call's state once, have a plan made from it and let PopupConfMenu build the window. The open
// menu is remembered in m_hPopMenu and its kind in m_nPopKind, and a new menu closes the one
// before it. OnConfMenuItem maps an item's name to its action. A snapshot takes two steps:
// OpenSnapshot asks the camera for a picture file and starts a timer, and OnSnapshotTimer shows
// the picture or reports that there is none.
extern CMainLogic* g_pMainLogic;

namespace {

const int kConfMenuWidth = 163;
// Taken off the button's top: a button whose top is at 600 gives the menu an anchor at 578 in the
// host's client area.
const int kConfMenuRise = 22;
const DWORD kConfMenuAlign = MENU_ALIGN_LEFT | MENU_ALIGN_BOTTOM;
const wchar_t kConfMenuSeparator[] = L"res='IDB_MENU_SEPERATOR_LINE' restype='png'";
const UINT kMenuPopType = 2;
const int kMenuPopMs = 3000;

// IsWindow covers a handle whose window was destroyed after it was stored, so stale handles count
// as not shown, just as null and hidden ones do.
bool IsShownMenuWnd(HWND h) { return h && ::IsWindow(h) && ::IsWindowVisible(h); }

// Raises a dialog that is open and visible; false when there is none.
bool RaiseMenuDialog(HWND h)
{
    // Callers read false as "nothing to raise" and go on to open a new dialog.
    if (!IsShownMenuWnd(h))
        return false;
    ::SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return true;
}

// A null key still raises the notification, with an empty text. Without a main logic nothing is
// shown.
void MenuPopNotice(const wchar_t* pszKey)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(pszKey ? CUIString(LangText(pszKey)) : CUIString(), LangText(L"STRING_SYS_MSG"),
                                    kMenuPopType, kMenuPopMs);
}

}  // namespace

// Gathers what the menu plans depend on into one value, so a plan is made from a single reading of
// the call. Every module is tested on its own, and the fields of an absent module keep the
// defaults of TConfMenuState.
TConfMenuState CChildVideoWnd::ReadMenuState() const
{
    TConfMenuState s;
    s.bV4 = ViewEnv().pfnIsLoginV4() != 0;
    s.bRecordForbidden = m_bRecordForbidden;
    s.slots = m_vtBtnSlots;
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    s.bFullScreen = logic.IsFullScreen();
    s.bPipShown = logic.IsPipShown();
    if (IMtcConf* pConf = ConfLogicConf())
    {
        s.bMulti = pConf->IsInMConf() != 0;
        s.bChairman = pConf->IsChairman() != 0;
        s.bUpRateLow = pConf->IsUpRateLessThan64() != 0;
        s.bAudio = pConf->IsAudioCall() != 0;
        s.bShareMode = pConf->IsConfShareMode() != 0;
        s.bConfCap = pConf->GetConfCapFlag() != 0;
        s.bSpeaker = pConf->IsSpeaker() != 0;
        if (const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo())
            s.nConfMode = static_cast<int>(pInfo->dwDiscussMode);
    }
    if (IMtcContact* pContact = ConfLogicContact())
        s.bAccountRight = pContact->GetAccountRightA() != 0;
    if (IMtcRecoder* pRec = CRecordLogic::Recoder())
    {
        s.bLocalRecording = pRec->IsRecording() != 0;
        s.bCloudRecording = pRec->IsCloudRecording() != 0;
    }
    if (IMtcConfig* pConfig = ConfLogicConfig())
        s.bStaticPic = pConfig->GetStaticPicOn() != 0;
    if (IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor())
        s.bRecvDual = pMonitor->IsRecvDual() != 0;
    // Without a control logic the flag keeps its default; an empty list is what sets it.
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        s.bNoOtherTerminal = pCtrl->GetViewMtList().empty();
    return s;
}

// m_nPopKind is left as it was, so its readers must test it together with IsShownMenuWnd.
void CChildVideoWnd::CloseConfMenu()
{
    // Sent and not posted: the close has been handled when the call returns, and the handle can be
    // dropped before the next menu is built.
    if (m_hPopMenu && ::IsWindow(m_hPopMenu))
        ::SendMessageW(m_hPopMenu, WM_CLOSE, 0, 0);
    m_hPopMenu = nullptr;
}

// Creates the menu, tracks it at the button and then edits the live window: planned items go,
// texts change, a separator is added and the menu is centred. Null means that the button, manager
// or host is missing or that no window came up; m_hPopMenu is written only on success.
CMenuWnd* CChildVideoWnd::PopupConfMenu(const TConfMenuPlan& plan, CControlUI* pBtn, int nMinWidth)
{
    if (!pBtn || !m_pManager || !m_hHost)
        return nullptr;
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(plan.nLayout), L"xml", m_pManager);
    if (!pMenu)
        return nullptr;
    // The button's position is relative to the host's client area, so the point must be converted
    // to screen coordinates before the menu is tracked.
    const RECT rcBtn = pBtn->GetPos();
    POINT pt = {rcBtn.left, rcBtn.top - kConfMenuRise};
    ::ClientToScreen(m_hHost, &pt);
    pMenu->SetMinWidth(nMinWidth);
    pMenu->TrackPopupMenu(kConfMenuAlign, pt, m_hHost);
    const HWND hMenu = pMenu->GetHWND();
    if (!::IsWindow(hMenu))
        return nullptr;
    for (const std::wstring& strItem : plan.vtRemoved)
        pMenu->DeleteMenuItem(strItem.c_str());
    // Goes through the items of this layout and changes only those for which the plan has a text;
    // the others keep the caption from the layout.
    for (const std::wstring& strItem : ConfMenuItems(plan.nLayout))
        if (const wchar_t* pszKey = plan.TextOf(strItem.c_str()))
            pMenu->ModifyMenuW(strItem.c_str(), LangText(pszKey));
    if (CControlUI* pSep = new (std::nothrow) CControlUI())
    {
        pSep->SetName(L"Separator");
        pSep->SetFixedHeight(1);
        pSep->SetBkImage(kConfMenuSeparator);
        // A separator that was not accepted still belongs to this method and has to be deleted
        // here.
        if (!pMenu->AddMenuItem(pSep))
            delete pSep;
    }
    // Centred over the button.
    RECT rcMenu = {};
    ::GetWindowRect(hMenu, &rcMenu);
    // Half the difference in width, moved to the left: a menu 163 wide over a button 63 wide
    // shifts by 50. A menu narrower than its button gives a negative shift and moves right.
    const int nShift = ((rcMenu.right - rcMenu.left) - (rcBtn.right - rcBtn.left)) / 2;
    ::SetWindowPos(hMenu, nullptr, rcMenu.left - nShift, rcMenu.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_hPopMenu = hMenu;
    return pMenu;
}

// Serves the chairman's and the participant's button with one kind of menu. Null is also returned
// when a role menu is already on show, so it does not always mean a failure.
CMenuWnd* CChildVideoWnd::OpenRoleMenu(CControlUI* pBtn, bool bManager)
{
    // The pointer enters the button before it clicks, so both events arrive. Without this test the
    // click would close and rebuild the menu that hovering has just opened.
    if (m_nPopKind == POP_KIND_ROLE && IsShownMenuWnd(m_hPopMenu))
        return nullptr;
    CloseConfMenu();
    // Tested after the close, so an old menu goes even when no new one may open.
    if (!HostOrMainHasFocus())
        return nullptr;
    const TConfMenuState s = ReadMenuState();
    CMenuWnd* pMenu = PopupConfMenu(bManager ? PlanManagerMenu(s) : PlanMemberMenu(s), pBtn, kConfMenuWidth);
    if (pMenu)
        m_nPopKind = POP_KIND_ROLE;
    return pMenu;
}

// A click rebuilds this menu and needs no focus. Only hovering leaves an open "More" menu alone
// and asks for the focus, which differs from the role menus, where both events are treated alike.
CMenuWnd* CChildVideoWnd::OpenMoreMenu(CControlUI* pBtn, bool bHover)
{
    if (bHover && m_nPopKind == POP_KIND_MORE && IsShownMenuWnd(m_hPopMenu))
        return nullptr;
    CloseConfMenu();
    m_nPopKind = POP_KIND_MORE;
    if (bHover && !HostOrMainHasFocus())
        return nullptr;
    // The button's width becomes the menu's minimum width. A null button gives zero here, and
    // PopupConfMenu then returns null.
    const RECT rcBtn = pBtn ? pBtn->GetPos() : RECT{};
    return PopupConfMenu(PlanMoreMenu(ReadMenuState()), pBtn, rcBtn.right - rcBtn.left);
}

// True means that the event belonged to one of the three menu buttons, whether or not a menu
// opened; other senders and event types give false.
bool CChildVideoWnd::OnMenuButtonEvent(TNotifyUI& msg)
{
    if (!msg.pSender || (msg.sType != L"click" && msg.sType != L"mouseenter" && msg.sType != L"mouseleave"))
        return false;
    const CStdString strName = msg.pSender->GetName();
    const bool bManager = strName == L"BtnManager";
    if (!bManager && strName != L"BtnMember" && strName != L"BtnMoreInfo")
        return false;
    // Leaving the button must not close the menu, because the pointer has to leave it to reach the
    // items.
    if (msg.sType == L"mouseleave")
        return true;
    if (strName == L"BtnMoreInfo")
        OpenMoreMenu(msg.pSender, msg.sType == L"mouseenter");
    else
        OpenRoleMenu(msg.pSender, bManager);
    return true;
}

// One item both starts and stops. A running local recording is stopped, whether it has a picture
// or not; otherwise a sound recording starts at once, without the dialog that the other recordings
// use.
void CChildVideoWnd::ToggleSoundRecord()
{
    IMtcRecoder* pRec = CRecordLogic::Recoder();
    CRecordLogic& rec = CRecordLogic::Instance();
    if (pRec && pRec->IsRecording())
    {
        rec.StopRecord();
        return;
    }
    rec.SetRecordKind(CRecordLogic::kKindSound);
    rec.SetSoundOnly(true);
    CUIString strName;
    if (IMtcConf* pConf = ConfLogicConf())
        if (const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo())
        {
            // One byte longer than the field and zeroed, so the name stays terminated even when it
            // fills achConfName. Without conference info the recording starts with an empty name.
            char achName[sizeof(pInfo->achConfName) + 1] = {};
            memcpy(achName, pInfo->achConfName, sizeof(pInfo->achConfName));
            strName = CopyUtf8ToCStringT(achName);
        }
    rec.StartLocalRecord(strName, true);
}

void CChildVideoWnd::OnLocalRecordItem()
{
    IMtcRecoder* pRec = CRecordLogic::Recoder();
    // Cloud recording is tested first: while it runs, this item only shows a tip and neither
    // starts nor stops a local recording.
    if (pRec && pRec->IsCloudRecording())
    {
        ShowTipMsgBox(LangText(L"STRING_CLOUD_TO_LOCAL_RECORD_TIP"), m_hHost);
        return;
    }
    if (pRec && pRec->IsRecording())
    {
        CRecordLogic::Instance().StopRecord();
        return;
    }
    // ToggleSoundRecord leaves the sound-only flag set, so it is cleared before a recording with
    // picture is offered.
    CRecordLogic::Instance().SetSoundOnly(false);
    CRecordDlg::Open(m_hHost, CRecordDlg::kLocal);
}

// The rule is one-sided: a running cloud recording blocks the local item, but a running local
// recording does not keep this dialog from opening.
void CChildVideoWnd::OnCloudRecordItem()
{
    IMtcRecoder* pRec = CRecordLogic::Recoder();
    if (pRec && pRec->IsCloudRecording())
    {
        CRecordLogic::Instance().StopCloudRec();
        return;
    }
    CRecordLogic::Instance().SetSoundOnly(false);
    CRecordDlg::Open(m_hHost, CRecordDlg::kCloud);
}

void CChildVideoWnd::OpenLocalCamDlg()
{
    CLocalCamCtrlDlg* pDlg = new (std::nothrow) CLocalCamCtrlDlg();
    if (!pDlg)
        return;
    if (!pDlg->Create(m_hHost, L"CLocalCamCtrlDlg", 0x80CC0000, WS_EX_WINDOWEDGE))
    {
        // After a failed Create the object still belongs to this method.
        delete pDlg;
        return;
    }
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    // Kept so that OnCameraParam can pass notifications on and OnConfEnded can close the dialog.
    m_hLocalCamDlg = pDlg->GetHWND();
}

// Older-platform logins edit the conference's layout in their own dialog.
void CChildVideoWnd::OpenVmpDlg(int nKind)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    // Both kinds share one slot, so an open dialog is raised whatever nKind asks for. The mode is
    // set only after this test and so does not change under an open dialog.
    if (!pCtrl || RaiseMenuDialog(pCtrl->GetSlot(SLOT_VMP_DLG)))
        return;
    pCtrl->SetCustomVmpMode(nKind);
    // The V4 dialog serves only kind 0; the custom layout, kind 1, uses the common dialog for
    // either login.
    if (ViewEnv().pfnIsLoginV4() && nKind == 0)
        CV4ConfCtrlVMPDlg::Open(m_hHost);
    else
        CConfCtrlVMPDlg::Open(m_hHost, nKind != 0);
}

// Compares the name with each known item and returns false only when none matches. True says that
// the name was recognised, not that something happened: several items do nothing when their module
// is absent.
bool CChildVideoWnd::OnConfMenuItem(const CStdString& strName)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    IMtcConf* pConf = ConfLogicConf();
    if (strName == L"menu_conf_member_manager" || strName == L"menu_conf_member_info")
        OnMenuMemberManage(TNotifyUI());
    else if (strName == L"menu_conf_info_set")
    {
        const TConfMtInfo* pSelf = pConf ? pConf->GetSelfLabel() : nullptr;
        const TConfMtInfo* pChair = pConf ? pConf->GetChairmanLabel() : nullptr;
        // The settings are for the chairman only: both labels must be known and must be the same
        // terminal. A dialog that is already open is raised and no second one is made.
        if (pSelf && pChair && pSelf->IsSame(*pChair) && !(pCtrl && RaiseMenuDialog(pCtrl->GetSlot(SLOT_CONF_INFO))))
            CConfInfoSetDlg::Open();
    }
    else if (strName == L"menu_add_conf_member")
        OpenConfAddMember(false, CVideoCtrlLogic::Instance().GetMainWnd());
    else if (strName == L"menu_conf_vmp_ctrl")
        OpenVmpDlg(0);
    else if (strName == L"menu_conf_custom_vmp")
        OpenVmpDlg(1);
    else if (strName == L"menu_conf_view_ctrl")
        OpenChooseViewDlg();
    else if (strName == L"menu_conf_poll_ctrl")
    {
        if (!(pCtrl && RaiseMenuDialog(pCtrl->GetSlot(SLOT_POLL))))
            CConfPollViewDlg::Open(m_hHost);
    }
    else if (strName == L"menu_release_chairm" || strName == L"menu_apply_chairm")
    {
        // Releasing and applying end in the same toggle, so the direction is decided by the
        // control logic and not by the item chosen.
        if (pCtrl)
            pCtrl->ToggleChairman();
    }
    else if (strName == L"menu_apply_speaker")
    {
        if (pCtrl)
            pCtrl->ToggleSpeaker();
    }
    else if (strName == L"menu_apply_chime")
    {
        if (pCtrl)
            pCtrl->RequestChime();
    }
    else if (strName == L"menu_snapshot")
        OpenSnapshot();
    else if (strName == L"menu_record")
        OnLocalRecordItem();
    else if (strName == L"menu_cloud_record")
        OnCloudRecordItem();
    else if (strName == L"menu_record_sound")
        ToggleSoundRecord();
    else if (strName == L"menu_local_cam")
        OpenLocalCamDlg();
    else if (strName == L"menu_remote_cam")
    {
        // In a multipoint conference the remote camera opens directly. Otherwise the host is asked
        // by a posted message, which it handles after this method has returned.
        if (pConf && pConf->IsInMConf())
            OpenRemoteCamera();
        else if (m_hHost)
            ::PostMessageW(m_hHost, WM_SHOW_CAMERA_PANEL, 0, 0);
    }
    else if (strName == L"menu_pip_ctrl")
        TogglePipWnd();
    else if (strName == L"menu_chat")
        ::PostMessageW(m_hHost, WM_OPEN_CONF_CHAT, 0, 0);
    else if (strName == L"menu_shortmsg")
    {
        if (CConfLogic* pLogic = CConfLogic::Instance())
            pLogic->OpenConfShortMsg();
    }
    else if (strName == L"menu_fullscreen")
        ToggleFullScreen();
    else if (strName == L"menu_diagnose")
        ViewEnv().pfnShowDiagnose();
    else
        return false;
    return true;
}

LRESULT CChildVideoWnd::OnChimeResult(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Indexed by wParam: 0 for failure, 1 for success, 2 for already in the discussion. A value of
    // 3 or more gives a null key and so an empty notice.
    const wchar_t* const kTexts[] = {L"STRING_JOIN_DISCUSS_FAIL", L"STRING_JOIN_DISCUSS_SUCC",
                                     L"STRING_ALREADY_IN_DISCUSS"};
    MenuPopNotice(wParam < 3 ? kTexts[wParam] : nullptr);
    return 0;
}

LRESULT CChildVideoWnd::OnCameraParam(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // IsWindow is false for null and for a dialog closed meanwhile, so the stored handle need not
    // be cleared when the dialog goes.
    if (::IsWindow(m_hLocalCamDlg))
        ::SendMessageW(m_hLocalCamDlg, CLocalCamCtrlDlg::WM_CAMERA_PARAM_NTF, 0, 0);
    return 0;
}

// The conference chat opens from the video logic once it can show the chat group.
LRESULT CChildVideoWnd::OnOpenConfChat(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CVideoCtrlLogic::Instance().OpenConfChat();
    return 0;
}

void CChildVideoWnd::OpenChooseViewDlg() { CConfChooseViewDlg::Open(m_hHost); }

// Starts a snapshot and returns before the picture exists. It needs a running conference and the
// camera module; otherwise the item does nothing.
void CChildVideoWnd::OpenSnapshot()
{
    IMtcConf* pConf = ConfLogicConf();
    IMtcCam* pCam = CCameraCtrlDlg::Cam();
    if (!pConf || !pConf->IsInConf() || !pCam)
        return;
    CSnapShotDlg* pDlg = CSnapShotDlg::Create(m_hHost);
    if (!pDlg)
        return;
    // A path left from an earlier snapshot is discarded before a new one is taken.
    if (!pDlg->GetPicPath().IsEmpty())
        pDlg->Discard();
    // A timer still running from the last snapshot would fire too soon for the new picture.
    StopSnapshotTimer();
    if (!pDlg->TakeSnapshot())
        return;
    // The conversion may fill at most MAX_PATH bytes, so the last byte stays zero.
    char szPath[MAX_PATH + 1] = {0};
    ::WideCharToMultiByte(CP_UTF8, 0, pDlg->GetPicPath(), -1, szPath, MAX_PATH, nullptr, nullptr);
    // A received presentation is what the call shows: its picture is taken.
    const bool bDual = IsRecvDual();
    pCam->SavePicCmd(bDual ? ZQVMT_STREAM_SECOND : ZQVMT_STREAM_FIRST, 0, 0, szPath);
    CControlUI* pContainer = FindBarControl(L"BtnVideoContainer");
    if (pContainer && m_pManager)
        m_pManager->SetTimer(pContainer, kSnapshotTimerId, kSnapshotTimerMs);
}

// The timer belongs to the button container, so it is stopped with the same control and id that
// OpenSnapshot used to set it.
void CChildVideoWnd::StopSnapshotTimer()
{
    CControlUI* pContainer = FindBarControl(L"BtnVideoContainer");
    if (pContainer && m_pManager)
        m_pManager->KillTimer(pContainer, kSnapshotTimerId);
}

void CChildVideoWnd::OnSnapshotTimer()
{
    // One look only: a camera that has not written the picture by now has nothing to show.
    StopSnapshotTimer();
    CSnapShotDlg* pDlg = CSnapShotDlg::GetInstance();
    if (!pDlg)
        return;
    // Discarding the failed snapshot keeps the dialog from holding on to a picture that was never
    // written.
    if (!pDlg->ShowPicture())
    {
        pDlg->Discard();
        MenuPopNotice(L"STRING_SNAPSHOT_FAILED_FOR_NO_VIDEO");
        return;
    }
    // Only a hidden dialog is centred; one already on show stays where the user put it.
    if (!::IsWindowVisible(pDlg->GetHWND()))
    {
        pDlg->CenterWindow();
        ::ShowWindow(pDlg->GetHWND(), SW_SHOW);
    }
    ::SetForegroundWindow(pDlg->GetHWND());
}
