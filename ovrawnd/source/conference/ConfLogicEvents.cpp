// Conference start, end and the events of a running conference.
#include "conference/ConfLogic.h"

#include <cstring>

#include "CorvaneString.h"
#include "IMtcChat.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "IMtcNMS.h"
#include "IMtcWhiteBoard.h"
#include "VerAde.h"
#include "VerAdeConfMsg.h"
#include "app/OvrawndApp.h"
#include "IMtcMonitor.h"
#include "callmeeting/CallMeetingLogic.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "conference/ConfNoticeLog.h"
#include "conference/ConfTime.h"
#include "confdlg/DynamicPwdDlg.h"
#include "contact/ContactHistroyLogic.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainLogic.h"
#include "mainframe/TitleInfoLogic.h"
#include "meeting/MeetingHistoryLogic.h"
#include "popup/LangText.h"
#include "popup/PopContainerDlg.h"
#include "video/LiveState.h"
#include "video/RecordLogic.h"
#include "video/VideoCtrlLogic.h"
#include "whiteboard/InkPanelLibrary.h"
#include "whiteboard/WbConfRename.h"

namespace {
// Never returns null: a missing whiteboard module and a null id both become an empty string, so
// the end handlers can pass the result straight on.
const char* DcsConfId()
{
    IMtcWhiteBoard* pWb = GetWhiteBoardPtr();
    const char* p = pWb ? pWb->GetDcsConfId() : nullptr;
    return p ? p : "";
}

// One-shot: the flag is cleared before the request goes out, so later call ends do nothing until
// it is set again. P2PEndedMsg tries this at each end, MultiConfEndedMsg only for reasons 1 and 4.
void StartBandwidthCheckIfDue()
{
    if (!CConfNoticeLog::Instance().IsBandwidthCheckDue())
        return;
    CConfNoticeLog::Instance().SetBandwidthCheckDue(false);
    if (IMtcNMS* pNms = ConfLogicNms())
        pNms->AsynDetectBandwidth();
}

void SetForegroundToSelf()
{
    if (g_pMainLogic && g_pMainLogic->GetMainWnd())
        SetForegroundWindow(g_pMainLogic->GetMainWnd());
}

// Takes a key of the language table, not finished text. Without the main logic object the tip is
// dropped silently.
void ShowTipBox(const wchar_t* pszKey)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowTipMsgBox(LangText(pszKey), false, nullptr);
}
}

// Both arguments are language keys. Text composed at run time has to go to ShowPopNotify directly,
// as the handlers that insert a name or a time do.
void CConfLogic::ShowSysPop(const wchar_t* pszTextKey, const wchar_t* pszTitleKey)
{
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangText(pszTextKey), LangText(pszTitleKey), 2, 3000);
}

// SendMessageW returns only after the window has handled the message, so members the receiver may
// read must be up to date before the call. IsWindow covers a stored handle whose window is already
// destroyed.
void CConfLogic::SendToVideoWnd(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    HWND h = CVideoCtrlLogic::Instance().GetVideoWnd();
    if (h && IsWindow(h))
        SendMessageW(h, nMsg, wParam, lParam);
}

// Synchronous like SendToVideoWnd, which is why the start handlers set m_emConfState before they
// call it.
void CConfLogic::SendToMainWnd(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    HWND h = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (h && IsWindow(h))
        SendMessageW(h, nMsg, wParam, lParam);
}

// Both end handlers call this before they tell the main window that the call is over, so its
// handler runs with the recording stop already requested and full screen already left.
void CConfLogic::StopRecordingAndFullScreen()
{
    // A local recording ends with its call; the stop saves it and says where.
    CRecordLogic::Instance().StopRecord();
    if (CVideoCtrlLogic::Instance().IsFullScreen())
        CVideoCtrlLogic::Instance().ExitFullScreen();
}

void CConfLogic::StopVideoEncoder()
{
    if (IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor())
        pMonitor->StopVideoEnc();
}

// Works in three stages: settle the peer's display name, switch the state, then tell the windows,
// the title, the chats and the history. The later stages read m_tPeer and m_emConfState, so the
// first two must stay in front.
void CConfLogic::P2PStartedMsg()
{
    UiLog("[CConfLogic::P2PStartedMsg]\n");
    CLiveState::StopLive();
    IMtcConf* pConf = ConfLogicConf();
    if (pConf)
        m_tPeer = pConf->GetCallPeerInfo();
    // The shown name is the contact name found for the number, else the peer's alias, else the
    // number. With alias "Room A" and contact "Front desk" it is "Front desk"; with no contact and
    // no alias, number 0512001 is shown as it stands.
    CUIString strShow = m_tPeer.m_strAlias;
    CUIString strFound;
    if (FindContactName(m_tPeer.m_strE164Name, strFound))
        strShow = strFound;
    if (strShow.IsEmpty())
        strShow = m_tPeer.m_strE164Name;
    // The chosen name goes back into m_tPeer so that the start notice, the history entry and the
    // later end notice use it too.
    if (!strShow.IsEmpty())
        m_tPeer.m_strAlias = strShow;
    // Set ahead of the synchronous window messages below, whose receivers may ask for the state.
    m_emConfState = em_State_P2P;
    ConfLogF(L"[CConfLogic::P2PStartedMsg] strShowName : %s, state : %d.", static_cast<const wchar_t*>(strShow),
             m_emConfState);
    CVideoCtrlLogic::Instance().SetNotifyState(em_State_P2P, strShow);
    CCallMeetingLogic::Instance().CloseCallMeetingDlg();
    CConfNoticeLog::Instance().AddCallStartNotice(m_tPeer);
    SendToMainWnd(WM_P2P_CONF_STARTED, 0, 0);
    SendToVideoWnd(WM_CONF_TITLE_CHANGED, 0, 0);
    if (g_pMainLogic)
        g_pMainLogic->RefreshUpdateTipButtons();
    StopRing();
    CTitleInfoLogic::Instance().OnConfStateChanged(true);
    CChatDialogContainer::Instance().UpdateCallButtons();
    NotifyConfigWnd();
    // The login type picks the history store, and P2PEndedMsg makes the same choice. The meeting
    // history is keyed by number, or by alias for a peer without one; its last argument is 1 here
    // and 0 for the multipoint entry in ConfInfoUpdated.
    if (IsLoginV4())
        CMeetingHistoryLogic::Instance().UpdateCallMode(
            m_tPeer.m_strE164Name.IsEmpty() ? m_tPeer.m_strAlias : m_tPeer.m_strE164Name, m_tPeer.m_strAlias, 1);
    else
        CContactHistroyLogic::Instance().UpdateCallMode(m_tPeer.m_strE164Name, m_tPeer.m_strAlias);
    IMtcConfig* pConfig = ConfLogicConfig();
    if (pConfig && pConfig->GetDetectP2P() && g_pMainLogic)
        g_pMainLogic->DetectSoft(1);
}

// Also handles a call that never connected, which shows as a state still at em_State_Calling.
// m_tPeer is left as it is, since the history update and the end notice both read it.
void CConfLogic::P2PEndedMsg()
{
    // Posted rather than sent, so this handler goes on without waiting for the popup to close.
    if (s_hActivePopup && IsWindow(s_hActivePopup))
        PostMessageW(s_hActivePopup, WM_CLOSE, 0, 0);
    IMtcConf* pConf = ConfLogicConf();
    // P2PStartedMsg would have moved the state on, so em_State_Calling means the call failed while
    // ringing. A pending join suppresses the failure notice and leaves the ring alone.
    if (m_emConfState == em_State_Calling && !(pConf && pConf->IsJoinPending()))
    {
        StopRing();
        ShowSysPop(L"STRING_P2P_CALL_FAIL", L"STRING_SYS_MSG");
    }
    if (IsLoginV4())
        CMeetingHistoryLogic::Instance().UpdateCallDuration(m_tPeer.m_strE164Name);
    else
        CContactHistroyLogic::Instance().UpdateCallLastTime(m_tPeer.m_strE164Name);
    if (g_pMainLogic)
        g_pMainLogic->CloseTipMsgBox();
    CConfNoticeLog::Instance().AddCallEndNotice(m_tPeer);
    StartBandwidthCheckIfDue();
    StopRecordingAndFullScreen();
    if (g_pMainLogic)
        g_pMainLogic->RefreshUpdateTipButtons();
    SendToMainWnd(WM_P2P_CONF_ENDED, 0, 0);
    InkPanelLibrary::EndWbConf(DcsConfId(), 1);
    if (IsLoginV4())
        CloseConfShortMsg();
    StopVideoEncoder();
    CVideoCtrlLogic::Instance().RestoreDisplayRes(0);
    CDynamicPwdDlg::SetShowErrorTip(false);
    SendToVideoWnd(WM_CONF_DUAL_NTF, 1, 0);
}

// Enters the multipoint state before the conference's name and number are known. ConfInfoUpdated
// supplies them later and does the work that depends on them.
void CConfLogic::MultiConfStartedMsg()
{
    UiLog("[CConfLogic::MultiConfStartedMsg]\n");
    // A live view takes precedence: playback on demand is looked at only when no live view is
    // being watched.
    if (CLiveState::IsWatching())
        CLiveState::StopLive();
    else if (CVodPlayState::IsPlaying())
        CVodPlayState::StopVod();
    if (g_pMainLogic)
        g_pMainLogic->RefreshUpdateTipButtons();
    // ConfInfoUpdated ignores records in any other state, so this assignment is what lets the
    // conference details in.
    m_emConfState = em_State_MConf;
    WriteConfLog(L"[CConfLogic::MultiConfStartedMsg] state : em_State_MConf");
    // The name is still unknown here; ConfInfoUpdated repeats the call with it.
    CVideoCtrlLogic::Instance().SetNotifyState(em_State_MConf, CUIString());
    CCallMeetingLogic::Instance().CloseCallMeetingDlg();
    StopRing();
    // The main window gets this message twice for a conference: with 1 now, and with 0 once
    // ConfInfoUpdated has a usable record.
    SendToMainWnd(WM_MULTI_CONF_STARTED, 1, 0);
    SendToVideoWnd(WM_CONF_TITLE_CHANGED, 0, 0);
    CTitleInfoLogic::Instance().OnConfStateChanged(true);
    CChatDialogContainer::Instance().UpdateCallButtons();
    IMtcConfig* pConfig = ConfLogicConfig();
    if (pConfig)
        pConfig->ConfSetRecallDial(1);
    NotifyConfigWnd();
    if (pConfig && pConfig->GetDetectP2P() && g_pMainLogic)
        g_pMainLogic->DetectSoft(1);
    ShortMsgConfChanged();
}

// Has two parts: name handling, which runs for each usable record, and the join work after it,
// which m_bJoinNoticeDone limits to once per conference.
void CConfLogic::ConfInfoUpdated(WPARAM wParam)
{
    if (m_emConfState != em_State_MConf)
        return;
    IMtcConf* pConf = ConfLogicConf();
    const tagTMtConfInfo_Api* p = pConf ? pConf->GetConfInfo() : nullptr;
    if (!p)
        return;
    // A copy is kept because MultiConfEndedMsg needs the number and name when the conference is
    // over.
    m_tConfInfo = *p;
    // Forces a terminator into both arrays, so the conversions below cannot read past their ends.
    m_tConfInfo.achConfName[sizeof(m_tConfInfo.achConfName) - 1] = 0;
    m_tConfInfo.achConfE164[sizeof(m_tConfInfo.achConfE164) - 1] = 0;
    const CUIString strName = CopyUtf8ToCStringT(m_tConfInfo.achConfName);
    const CUIString strE164 = CopyUtf8ToCStringT(m_tConfInfo.achConfE164);
    // Without both name and number the record is incomplete: nobody is notified and the join work
    // waits for a later update.
    if (strName.IsEmpty() || strE164.IsEmpty())
        return;
    ConfLogF(L"[CConfLogic::ConfInfoUpdated] strShowName : %s, state : %d.", static_cast<const wchar_t*>(strName),
             m_emConfState);
    CVideoCtrlLogic::Instance().SetNotifyState(m_emConfState, strName);
    UpdateConfMultiChatInfo();
    // A first name is not a rename. Going from empty to "Weekly" skips the whiteboard and only
    // runs the next block; going from "Weekly" to "Budget" runs both.
    if (!m_strConfName.IsEmpty() && m_strConfName != strName)
    {
        TellWbConfRenamed(m_tConfInfo.achConfName, sizeof(m_tConfInfo.achConfName));
        CUIString strLine;
        strLine.Format(L"[CConfLogic::ConfInfoUpdated]ConfName: %s", static_cast<const wchar_t*>(strName));
        WriteWbLog(strLine);
    }
    if (m_strConfName != strName)
    {
        m_strConfName = strName;
        ShortMsgConfChanged();
    }
    WriteChatLog(L"[CConfLogic::OnConfInfoUpdated]调用UpdateConfMultiChatInfo");
    // A bit rate of 0 returns with the flag still clear, so a later update carrying a rate can
    // still do the join work. A nonzero wParam likewise refreshes the names only.
    if (wParam != 0 || m_bJoinNoticeDone || m_tConfInfo.wBitRate == 0)
        return;
    m_bJoinNoticeDone = 1;
    // The limit is inclusive: at 64 video encoding is switched off, at 65 it is left alone.
    if (m_tConfInfo.wBitRate <= 64)
        CVideoCtrlLogic::Instance().EnableVideoEncode(0);
    SendToMainWnd(WM_MULTI_CONF_STARTED, 0, 0);
    CMeetingHistoryLogic::Instance().UpdateCallMode(strE164, strName, 0);
    CConfNoticeLog::Instance().AddJoinConfNotice(m_tConfInfo);
    // pConf needs no check here, because the record tested above could only have come from it.
    pConf->ReqConfDetailInfo(strE164, 0);
}

// Order matters throughout: the chat room id, conference number and conference name are each used
// or copied before the structure that holds them is cleared. The reason code affects only the
// message at the end, not the clean-up.
void CConfLogic::MultiConfEndedMsg(WPARAM wReason)
{
    WriteConfLog(L"[CConfLogic::MultiConfEndedMsg]收到多点会议结束通知");
    if (s_hActivePopup && IsWindow(s_hActivePopup))
        PostMessageW(s_hActivePopup, WM_CLOSE, 0, 0);
    if (m_pChairmanTipPop && IsWindow(m_pChairmanTipPop->GetHWND()) && IsWindowVisible(m_pChairmanTipPop->GetHWND()))
        m_pChairmanTipPop->HidePop();
    // Lets the next conference do its join work again and start its password count at zero.
    m_bJoinNoticeDone = 0;
    m_byPwdTryCount = 0;
    StopRing();
    if (g_pMainLogic)
        g_pMainLogic->CloseTipMsgBox();
    if (m_hConfPswDlg && IsWindow(m_hConfPswDlg))
        PostMessageW(m_hConfPswDlg, WM_CLOSE, 0, 0);

    // Taken before ResetConfMultiChatInfo, because the room id is needed again afterwards for
    // DeleteRoomRecord.
    const std::wstring strRoom = FieldText(m_tMultiChatCreateInfo.achRoomId);
    ChatLogF(L"[CConfLogic::MultiConfEndedMsg]发出退出会议讨论组请求，chatname=%s, roomid=%s",
             FieldText(m_tMultiChatCreateInfo.achName).c_str(), strRoom.c_str());
    if (!strRoom.empty())
    {
        const std::string strRoom8 = ConfUtf8Field(m_tMultiChatCreateInfo.achRoomId, sizeof(m_tMultiChatCreateInfo.achRoomId));
        if (IMtcChat* pChat = ConfLogicChat())
            pChat->QuitMultiChat(0, strRoom8.c_str());
    }
    WriteChatLog(L"[CConfLogic::MultiConfEndedMsg]会议结束，调用ResetConfMultiChatInfo");
    ResetConfMultiChatInfo();
    if (IsLoginV4())
    {
        CloseConfShortMsg();
        CContactHistroyLogic::Instance().DeleteRoomRecord(strRoom.c_str());
    }
    // Reads the number under which ConfInfoUpdated opened the history entry, so it must come
    // before the memset.
    CMeetingHistoryLogic::Instance().UpdateCallDuration(CopyUtf8ToCStringT(m_tConfInfo.achConfE164));
    CConfNoticeLog::Instance().AddQuitConfNotice(m_tConfInfo);
    m_bRoleNoticeDone = 0;
    // Saved for the reason 30 message, which is built after the record has been zeroed.
    const CUIString strConfName = CopyUtf8ToCStringT(m_tConfInfo.achConfName);
    memset(&m_tConfInfo, 0, sizeof(m_tConfInfo));

    StopRecordingAndFullScreen();
    if (g_pMainLogic)
        g_pMainLogic->RefreshUpdateTipButtons();
    SendToMainWnd(WM_MULTI_CONF_ENDED, 0, 0);
    // While the chat connection is up the title is not told of the end, though both start handlers
    // report true unconditionally.
    if (!IsImConnected())
        CTitleInfoLogic::Instance().OnConfStateChanged(false);
    InkPanelLibrary::QuitWbConf(DcsConfId(), 0, 1);
    StopVideoEncoder();
    CVideoCtrlLogic::Instance().RestoreDisplayRes(0);
    SendToVideoWnd(WM_CONF_DUAL_NTF, 1, 0);
    SendToMainWnd(WM_REFRESH_CONF_PAGE_NOTES, 0, 0);
    SetForegroundToSelf();

    // Reasons 1 and 4 show no message and may start the bandwidth check; a reason not listed ends
    // the conference without any message.
    switch (wReason)
    {
    case 1:
    case 4: StartBandwidthCheckIfDue(); break;
    case 23: ShowSysPop(L"STRING_EXCEED_CONF_MAX_MT", L"STRING_CONF_TIP"); break;
    case 27: ShowSysPop(L"STRING_MCC_DROP", L"STRING_END_CONF"); break;
    case 28: ShowSysPop(L"STRING_DROP_BY_CHAIR", L"STRING_END_CONF"); break;
    case 29: ShowSysPop(L"STRING_MMCU_DROP", L"STRING_END_CONF"); break;
    // Built here rather than through ShowSysPop because the text contains the conference name and
    // so is not a plain key.
    case 30:
        if (g_pMainLogic)
            g_pMainLogic->ShowPopNotify(ConfEndedText(strConfName), LangText(L"STRING_END_CONF"), 2, 3000);
        break;
    default: break;
    }
    // Forgets the roles and the name, so the next conference's first role message gives a notice
    // and its first name is not taken for a rename.
    m_tLastChairman.Clear();
    m_tLastSpeaker.Clear();
    m_bRoleNoticeDone = 0;
    m_strConfName = CUIString();
}

// "Weekly" gives "[Weekly] " followed by the end text; an empty name gives the end text alone,
// without brackets.
CUIString CConfLogic::ConfEndedText(const CUIString& strConfName)
{
    CUIString strText;
    if (!strConfName.IsEmpty())
        strText = CUIString(L"[") + strConfName + L"] ";
    strText += LangText(L"STRING_CONF_END");
    return strText;
}

// Returns to the no-conference state first, whatever the reason, and only then decides whether
// there is something to tell the user.
void CConfLogic::ConfCtrlFailed(WPARAM wReason)
{
    SetForegroundToSelf();
    ConfLogF(L"[CConfLogic::ConfCtrlFailed] emReason : %d.", static_cast<int>(wReason));
    WriteConfLog(L"[CConfLogic::ConfCtrlFailed] [ChangeStateToNoConf]");
    ChangeStateToNoConfd();
    // The fallback for codes the switch does not list: 14, for example, shows the time-out text.
    const wchar_t* pszKey = L"STRING_CONNECT_SVR_TIME_OUT";
    switch (wReason)
    {
    // These reasons reset the state without showing a box.
    case 1: case 3: case 4: case 7: case 18: pszKey = nullptr; break;
    case 2: pszKey = L"STRING_CONF_OPERATE_FAIL"; break;
    case 5: pszKey = L"STRING_CONF_MEDIA_UNAVAILABLE"; break;
    case 6: pszKey = L"STRING_EXCEED_CONF_MAX_MT"; break;
    case 8: pszKey = L"STRING_ENCRYPT_MODE_UNCONSISTENT"; break;
    case 9: pszKey = L"STRING_CONF_HAVE_ENDED"; break;
    case 10: pszKey = L"STRING_CONF_INFO_ABNORMAL"; break;
    case 11: pszKey = L"STRING_CONF_RECOVERING"; break;
    case 12: pszKey = L"STRING_CONF_MCU_MAXMTNUM"; break;
    case 13: pszKey = L"STRING_CONF_PWD_TIP"; break;
    case 17: pszKey = L"STRING_CALLNUM_EXCEEDED"; break;
    case 19: pszKey = L"STRING_MCU_CONFRESUMING"; break;
    case 20: pszKey = L"STRING_CREAT_CONF_NEED_AUTHORIZE"; break;
    default: break;
    }
    if (pszKey)
        ShowTipBox(pszKey);
}

// Each path reports a failed creation. Code 99997 shows the same text as reason 20 of
// ConfCtrlFailed, 99990 uses a passing notification instead of a box, and other codes get the
// general failure text.
void CConfLogic::CreateConfNotify(LPARAM lError)
{
    SetForegroundToSelf();
    ChangeStateToNoConfd();
    WriteConfLog(L"[CConfLogic::ConfCtrlFailed] [ChangeStateToNoConf]");
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->MGRestGetVConfResourceReq();
    if (lError == 99997)
        ShowTipBox(L"STRING_CREAT_CONF_NEED_AUTHORIZE");
    else if (lError == 99990)
        ShowSysPop(L"STRING_VCONF_ERR_THIS_TYPE_USED", L"STRING_TIP");
    else
        ShowTipBox(L"STRING_CREAT_CONF_FAILD");
}

// Compares the current chairman and speaker with those remembered from the last message, so a
// notice is written on a change and not on each message. If the chair passes from A to B, one
// notice follows; a repeat with B still in the chair adds none.
void CConfLogic::MtChangedMsg(WPARAM wParam, LPARAM lParam)
{
    IMtcConf* pConf = ConfLogicConf();
    if (pConf)
    {
        TConfMtInfo tChair, tSpeaker;
        if (const TConfMtInfo* p = pConf->GetChairmanLabel())
            tChair = *p;
        if (const TConfMtInfo* p = pConf->GetSpeakerLabel())
            tSpeaker = *p;
        // Filled in before the comparison, because the remembered values were stored in filled
        // form as well.
        pConf->FillMtInfo(tChair);
        pConf->FillMtInfo(tSpeaker);
        const bool bChanged = !tChair.IsSame(m_tLastChairman) || !tSpeaker.IsSame(m_tLastSpeaker);
        // The flag forces a first notice in each conference, even when the roles equal the cleared
        // ones.
        if (bChanged || !m_bRoleNoticeDone)
        {
            m_bRoleNoticeDone = 1;
            CConfNoticeLog::Instance().AddRoleNotice(tChair, tSpeaker);
        }
        m_tLastChairman = tChair;
        m_tLastSpeaker = tSpeaker;
    }
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->OnMtChanged(wParam, lParam);
    CChatDialogContainer::Instance().UpdateCallButtons();
    CVideoCtrlLogic::Instance().RefreshVideo();
    SendToVideoWnd(WM_CONF_ROLE_CHANGED, 0, 0);
}

// lParam points to a terminal label only for the three request events, so it is dereferenced for
// those alone. If it is null, the request still goes on with a default tMt.
void CConfLogic::MtRequestingMsg(WPARAM wEvent, LPARAM lParam)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    TConfMtInfo tMt;
    if ((wEvent == MT_REQ_SPEAK || wEvent == MT_REQ_CHAIR || wEvent == MT_REQ_CHIME) && lParam)
        tMt = TConfMtInfo::FromLabel(*reinterpret_cast<const TMtLabel*>(lParam));
    switch (wEvent)
    {
    // The first argument of OnMtRequesting tells the requests apart: 0 for the chair, 1 for
    // speaking, 2 for chiming in.
    case MT_REQ_SPEAK: if (pCtrl) pCtrl->OnMtRequesting(1, tMt); break;
    case MT_REQ_CHAIR: if (pCtrl) pCtrl->OnMtRequesting(0, tMt); break;
    case MT_REQ_CHIME: if (pCtrl) pCtrl->OnMtRequesting(2, tMt); break;
    case MT_REQ_CHAIR_TIMEOUT: ShowTipBox(L"STRING_APPLY_MGR_FAIL"); break;
    case MT_REQ_SPEAK_TIMEOUT: ShowTipBox(L"STRING_APPLY_SPEAKER_FAIL"); break;
    // A refusal, a failure and a time-out all leave this terminal outside the discussion.
    case MT_REQ_CHIME_FAIL: SendToVideoWnd(WM_CHIME_IN_RESULT, 0, 0); break;
    case MT_REQ_CHIME_OK: SendToVideoWnd(WM_CHIME_IN_RESULT, 1, 0); break;
    default: break;
    }
}

// The two flags together select the outcome. Watching without remote refreshes the view, remote
// without watching reports the camera failure, neither refreshes and reports a failed inspection,
// and both need nothing beyond the handle update.
void CConfLogic::ReqSeeTerIndMsg(WPARAM wWatching, LPARAM lRemote)
{
    UiLog("[CConfLogic::ReqSeeTerIndMsg]\n");
    CVideoCtrlLogic::Instance().UpdateVideoHandle();
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    if (wWatching && !lRemote)
    {
        if (pCtrl)
            pCtrl->RefreshViewDlg();
    }
    else if (!wWatching && lRemote)
        ShowTipBox(L"STRING_OPERATE_PEER_CAMERA_FAIL");
    else if (!wWatching && !lRemote && pCtrl)
    {
        pCtrl->RefreshViewDlg();
        pCtrl->ShowInspectFail();
    }
}

// Zero minutes is logged as an error and not passed on.
void CConfLogic::ConfRestTimeMsg(WPARAM wMinutes)
{
    const uint16_t wRest = static_cast<uint16_t>(wMinutes);
    if (!wRest)
    {
        UiErr(__FILE__, __LINE__);
        UiWriteErrLog(L"err[CConfLogic::ConfRestTimeMsg] wRestTime:0.");
        return;
    }
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SendRestTime(wRest);
}

// Adds the duration in minutes and wraps at midnight: 23:30 plus 45 is 1455 minutes, hour 24 wraps
// to 0, and the result is "00:15". The arguments must not be negative.
CUIString CConfLogic::FormatBeforeEndTime(int nHour, int nMinute, int nDuration)
{
    const int nTotal = nHour * 60 + nMinute + nDuration;
    wchar_t sz[16];
    // _snwprintf writes no terminator when the text fills the count, hence one place held back and
    // the explicit zero after it.
    _snwprintf(sz, 15, L"%.2d:%.2d", (nTotal / 60) % 24, nTotal % 60);
    sz[15] = 0;
    return sz;
}

// Warns only if the minutes are nonzero and the setting is on. The text has two lines, the end
// time and the minutes left.
void CConfLogic::ConfBeforeEndMsg(WPARAM wMinutes)
{
    const int nMinutes = static_cast<int>(wMinutes);
    IMtcConfig* pConfig = ConfLogicConfig();
    if (!nMinutes || !pConfig || !pConfig->GetShowConfRemainTime())
        return;
    IMtcConf* pConf = ConfLogicConf();
    const tagTMtConfInfo_Api* p = pConf ? pConf->GetConfInfo() : nullptr;
    if (!p)
        return;
    // The record's start is UTC+8: the user reads the end in the local zone.
    const time_t tEnd = ConfTimeUtc(*p, p->wDuration);
    CUIString strEnd;
    // tEnd already includes the duration, so 0 is passed on here. When no UTC time could be
    // derived, the record's own start fields plus the duration are used, without zone conversion.
    if (tEnd)
    {
        const SYSTEMTIME t = UtcToZoneTime(tEnd, GetConfTimeZone());
        strEnd = FormatBeforeEndTime(t.wHour, t.wMinute, 0);
    }
    else
        strEnd = FormatBeforeEndTime(p->byHour, p->byMinute, p->wDuration);
    const CUIString strText = LangFormat(L"STRING_CONF_WILL_END_IN", static_cast<const wchar_t*>(strEnd)) + L"\n" +
                              LangFormat(L"STRING_CONF_WILL_END_IN_MIN", nMinutes);
    // The chairman gets the separate popup, other participants a passing notification with the
    // same text.
    if (pConf->IsChairman())
        ShowRestTimePopup(strText);
    else if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(strText, LangText(L"STRING_SYS_MSG"), 2, 3000);
}

void CConfLogic::ShowRestTimePopup(const CUIString& strText)
{
    CPopContainerDlg* pPop = MakePop(m_pRestTimePop, 10);
    if (!pPop)
        return;
    pPop->SetTitle(LangText(L"STRING_SYS_TIP"));
    // The popup is kept in a member, so an earlier warning may still be up; it is hidden before
    // the new text is shown.
    pPop->HidePop();
    pPop->ShowPop(strText, 10);
}

void CConfLogic::JoinConfSucceeded()
{
    CreateConfMultiChat();
    if (!IsLoginV4())
        ShowChairmanTipPopup();
}

void CConfLogic::ShowChairmanTipPopup()
{
    IMtcConf* pConf = ConfLogicConf();
    const TConfMtInfo* pChair = pConf ? pConf->GetChairmanLabel() : nullptr;
    const TConfMtInfo* pSelf = pConf ? pConf->GetSelfLabel() : nullptr;
    // Both ids have to match, since the same terminal id under another MCU is a different
    // participant. A missing label counts as not being chairman.
    if (!pChair || !pSelf || pChair->m_dwTerId != pSelf->m_dwTerId || pChair->m_dwMcuId != pSelf->m_dwMcuId)
        return;
    CPopContainerDlg* pPop = MakePop(m_pChairmanTipPop, 5);
    if (!pPop)
        return;
    pPop->SetTitle(LangText(L"STRING_TIP"));
    pPop->HidePop();
    // Set before the popup is shown. If the conference ends while the tip is still visible,
    // MultiConfEndedMsg hides it.
    pPop->SetAutoCloseTime(10000);
    pPop->ShowPop(LangText(L"STRING_YOU_CONF_MGR_SET_INFO"), 5);
}

void CConfLogic::ConfProlongMsg(WPARAM wResult)
{
    if (wResult == 0)
        ShowSysPop(L"STRING_CANNOT_EXPAND_FOR_CONF_RES_LACK", L"STRING_SYS_MSG");
}

// Gives the time alone for an end later today, otherwise the date as well. Seen at 17:00, an end
// at 18:30 the same day is "18:30:00"; seen late on 4 March, one at 00:15 next day is "3-05
// 00:15:00".
CUIString CConfLogic::FormatEndTime(time_t tEnd, time_t tNow)
{
    const SYSTEMTIME e = UtcToZoneTime(tEnd, GetConfTimeZone());
    const SYSTEMTIME n = UtcToZoneTime(tNow, GetConfTimeZone());
    wchar_t sz[40];
    // Month and day alone would also match a date in another year, so the 24-hour limit is needed
    // too. An end already past takes the long form.
    if (tEnd >= tNow && tEnd - tNow < 24 * 3600 && e.wMonth == n.wMonth && e.wDay == n.wDay)
        _snwprintf(sz, 39, L"%.2d:%.2d:%.2d", e.wHour, e.wMinute, e.wSecond);
    else
        _snwprintf(sz, 39, L"%d-%02d %02d:%02d:%02d", e.wMonth, e.wDay, e.wHour, e.wMinute, e.wSecond);
    sz[39] = 0;
    return sz;
}

void CConfLogic::ConfEndTimeMsg()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInMConf())
        return;
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    const time_t tEnd = pCtrl ? pCtrl->GetConfEndTime() : 0;
    // A nonzero time can only have come from pCtrl, which is why the refresh at the end uses the
    // pointer without a check.
    if (!tEnd)
        return;
    // The temporary string from FormatEndTime lives until the whole call is finished, so the
    // pointer taken from it stays valid while the text is built.
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangFormat(L"STRING_CONF_DELAY_TO",
                                               static_cast<const wchar_t*>(FormatEndTime(tEnd, time(nullptr)))),
                                    LangText(L"STRING_SYS_MSG"), 2, 3000);
    pCtrl->RefreshInfoDlg();
}

void CConfLogic::UpRateLessThan64(int bFlag)
{
    UiLog("[CConfLogic::UpRateLessThan64] m_bUpRateLessThan64：%d \n", bFlag);
    CVideoCtrlLogic::Instance().EnableVideoEncode(0);
}

void CConfLogic::ConfRoomPoolInfoMsg(WPARAM wParam, LPARAM lParam)
{
    // Sent synchronously with both parameters unchanged, so the main window has finished with them
    // when this returns.
    SendToMainWnd(MTC_UI_CONF_ROOM_POOL_INFO_RSP, wParam, lParam);
}

void CConfLogic::OpenWhiteBoard()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInConf())
    {
        WriteWbLog(L"[CConfLogic::OpenWhiteBoard]不在会议中，直接return");
        return;
    }
    // The whiteboard window opens from the video window once it exists.
    WriteWbLog(L"[CConfLogic::OpenWhiteBoard]");
}
