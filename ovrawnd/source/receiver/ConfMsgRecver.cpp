/*
 * Receives the conference middleware's window messages and passes each to the part that acts on
 * it. Three macros generate the plain handlers: CONF_ROUTE calls g_pConfLogic, CTRL_ROUTE serves
 * the member model and the notice log, and VIDEO_ROUTE serves the video and main windows. Handlers
 * with several receivers or a special order are written out. The constructor provides g_pConfLogic
 * and installs the hooks for chat and conference control, and the destructor takes both away, so
 * the routes depend on this window being alive.
 */
#include "receiver/ConfMsgRecver.h"

#include <cstring>

#include "IMtcConf.h"
#include "VerAde.h"
#include "VerAdeConfMsg.h"
#include "VerAdeUiMsg.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfModules.h"
#include "conference/ConfChatQuery.h"
#include "conference/ConfLogic.h"
#include "conference/ConfNoticeLog.h"
#include "meeting/MeetingHistoryLogic.h"
#include "meeting/MeetingListLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "confdlg/ConfAnswerApplyDlg.h"
#include "confdlg/DynamicPwdDlg.h"
#include "confdlg/TelQuitConfDlg.h"
#include "ZqvMtConfLists.h"
#include "receiver/RecverInstance.h"
#include "selfcheck/SelfCheckLogic.h"
#include "video/VideoCtrlLogic.h"
#include "whiteboard/WbMsgHandleWnd.h"

namespace {
// Notifications of kind 4 that no middleware header names.
const UINT MTC_UI_UN_REG_GK_REQ = 12028;
// Has no trace name; OnOwnRoleChanged handles it without printing.
const UINT MTC_UI_OWN_ROLE_CHANGED = 12039;
// Passed to the main window under the same id, with both parameters unchanged.
const UINT MTC_UI_BANDWIDTH_NTF = 12142;
const UINT MTC_UI_IP_ADDR_CHANGE_NTF = 12349;
// wParam points to five 32-bit values, which OnUpDownRate hands to the self-check.
const UINT MTC_UI_UP_DOWN_RATE = 12367;
// To the conference video window.
const UINT WM_CONF_INFO_CHANGED = 5221;
// This code and the encryption type carry the middleware's wParam and lParam along. The codes for
// changed info, leaving and camera parameters are sent with zeros, so for those the video window
// gets only the signal.
const UINT WM_CONF_SHARE_MODE = 5227;
const UINT WM_CONF_LEFT = 5231;
const UINT WM_CAMERA_PARAM_CHANGED = 5232;
const UINT WM_CONF_ENCRYPT_TYPE = 5288;
// WM_CONFCTRL_NOTIFY's code to the dual-stream window.
const WPARAM CONFCTRL_DUAL_STARTED = 5239;

// Replaces the platform query when set; null means that IsLoginV4() decides.
bool (*g_pfnIsV4)() = nullptr;
// Takes tip texts in place of the message box when set.
void (*g_pfnTipSink)(const wchar_t*) = nullptr;
}

// Null before the first successful Instance() call and after the destructor has run.
CConfMsgRecver* CConfMsgRecver::s_pInstance = nullptr;

// Saves repeating the class name in each entry; undefined again right after the map.
#define CONF_ENTRY(id, fn) LUMORA_ON_MESSAGE(CConfMsgRecver, id, fn)
// Binds each notification id to one handler. Most of the handlers named here get their bodies from
// the route macros further down, so a new notification needs an entry here, a declaration in the
// class and a route or a written-out body.
LUMORA_BEGIN_MESSAGE_MAP(CConfMsgRecver, LumoraCore::CAppWindow)
CONF_ENTRY(MTC_UI_START_DUAL, OnStartDual)
CONF_ENTRY(MTC_UI_STOP_DUAL, OnStopDual)
CONF_ENTRY(MTC_UI_DUAL_SENDER_IND, OnDualSender)
CONF_ENTRY(MTC_UI_DUAL_RECV_IND, OnDualRecv)
CONF_ENTRY(MTC_UI_DUAL_MODE_IND, OnDualMode)
CONF_ENTRY(MTC_UI_DISPLAY_CHANGE, OnDisplayChange)
CONF_ENTRY(MTC_UI_CODEC_CAMARA_PARAM_NTF, OnCameraParam)
CONF_ENTRY(MTC_UI_UN_REG_GK_REQ, OnUnRegGk)
CONF_ENTRY(MTC_UI_CALLING, OnCalling)
CONF_ENTRY(MTC_UI_CANCELED, OnCanceled)
CONF_ENTRY(MTC_UI_CALLED, OnCalled)
CONF_ENTRY(MTC_UI_P2P_STARTED, OnP2PStarted)
CONF_ENTRY(MTC_UI_P2P_ENDED, OnP2PEnded)
CONF_ENTRY(MTC_UI_MISSED_CALL_NTF, OnMissedCall)
CONF_ENTRY(MTC_UI_CHANGE_CONF_STATE, OnChangeConfState)
CONF_ENTRY(MTC_UI_CONF_SHARE_MODE, OnShareMode)
CONF_ENTRY(MTC_UI_CONF_STARTED, OnConfStarted)
CONF_ENTRY(MTC_UI_MT_CHANGED, OnMtChanged)
CONF_ENTRY(MTC_UI_OWN_ROLE_CHANGED, OnOwnRoleChanged)
CONF_ENTRY(MTC_UI_MT_REQUSTING, OnMtRequesting)
CONF_ENTRY(MTC_UI_CONF_LEAVE, OnConfLeave)
CONF_ENTRY(MTC_UI_CONF_BEFORE_END, OnBeforeEnd)
CONF_ENTRY(MTC_UI_CONF_PRO_LONG, OnProlong)
CONF_ENTRY(MTC_UI_CONF_END_TIME, OnEndTime)
CONF_ENTRY(MTC_UI_CONFLIST_UPDATED, OnConfListUpdated)
CONF_ENTRY(MTC_UI_CONFINFO_UPDATED, OnConfInfoUpdated)
CONF_ENTRY(MTC_UI_CALLENCRYPT_IND, OnCallEncrypt)
CONF_ENTRY(MTC_UI_CONFDETAILINFO_IND, OnConfDetail)
CONF_ENTRY(MTC_UI_CONFPOLL_UPDATED, OnPollUpdated)
CONF_ENTRY(MTC_UI_CONF_REST_TIME, OnRestTime)
CONF_ENTRY(MTC_UI_CONFPWD, OnConfPwd)
CONF_ENTRY(MTC_UI_VMP, OnVmp)
CONF_ENTRY(MTC_UI_CONF_MTSTATUS, OnMtStatus)
CONF_ENTRY(MTC_UI_INVITEMT_FAILED, OnInviteFailed)
CONF_ENTRY(MTC_UI_CONF_START_DISCUSS_RSP, OnStartDiscuss)
CONF_ENTRY(MTC_UI_CONF_STOP_DISCUSS_RSP, OnStopDiscuss)
CONF_ENTRY(MTC_UI_CONF_START_VMP_RSP, OnStartVmp)
CONF_ENTRY(MTC_UI_CONF_STOP_VMP_RSP, OnStopVmp)
CONF_ENTRY(MTC_UI_MODIFY_CONFNAME_IND, OnRenameConf)
CONF_ENTRY(MTC_UI_TER_JOIN_IND, OnTerJoin)
CONF_ENTRY(MTC_UI_JOIN_CONF_SUCCESS, OnJoinConfSuccess)
CONF_ENTRY(MTC_UI_TER_JOIN_FAIL_IND, OnTerJoinFail)
CONF_ENTRY(MTC_UI_TER_LEFT_IND, OnTerLeft)
CONF_ENTRY(MTC_UI_YOU_ARE_SEEING_NTF, OnYouAreSeeing)
CONF_ENTRY(MTC_UI_SEND_TER_RSP, OnSendTerRsp)
CONF_ENTRY(MTC_UI_CANCEL_SEND_TER_RSP, OnCancelSendTerRsp)
CONF_ENTRY(MTC_UI_SEEN_BY_OTHER_IND, OnSeenByOther)
CONF_ENTRY(MTC_UI_CANCEL_SEEN_BY_OTHER_IND, OnCancelSeenByOther)
CONF_ENTRY(MTC_UI_MCONF_CTRL_FAILD, OnConfCtrlFailed)
CONF_ENTRY(MTC_UI_CREATE_CONF_NOTIFY, OnCreateConfNotify)
CONF_ENTRY(MTC_UI_CONF_ROOM_POOL_INFO_RSP, OnRoomPoolInfo)
CONF_ENTRY(MTC_UI_JOIN_DATA_CONF_NTF, OnJoinDataConf)
CONF_ENTRY(MTC_UI_TEMPLATE_LIST_FIN, OnTemplateListFin)
CONF_ENTRY(MTC_UI_TEMPLATE_DETAIL_RSP, OnTemplateDetail)
CONF_ENTRY(MTC_UI_SAVE_TEMPLATE_OK, OnSaveTemplateOk)
CONF_ENTRY(MTC_UI_SAVE_TEMPLATE_FAIL, OnSaveTemplateFail)
CONF_ENTRY(MTC_UI_DELETE_TEMPLATE_OK, OnDeleteTemplateOk)
CONF_ENTRY(MTC_UI_DELETE_TEMPLATE_FAIL, OnDeleteTemplateFail)
CONF_ENTRY(MTC_UI_NEED_DYN_PWD, OnNeedDynPwd)
CONF_ENTRY(MTC_UI_CANCEL_DYN_PWD, OnCancelDynPwd)
CONF_ENTRY(MTC_UI_DYN_PWD_FIN, OnDynPwdFin)
CONF_ENTRY(MTC_UI_GET_METTING_ENCRYPTION_TYPE, OnEncryptionType)
CONF_ENTRY(MTC_UI_VIRTUAL_CONF_RES, OnVirtualConfRes)
CONF_ENTRY(MTC_UI_VIRTUAL_CONF_REFRESH, OnVirtualConfRefresh)
CONF_ENTRY(MTC_UI_CAM_START_FAIL_IND, OnCamStartFail)
CONF_ENTRY(MTC_UI_UP_RATE_LESS_THAN64, OnUpRateLessThan64)
CONF_ENTRY(MTC_UI_P2P_SHARE_MODE_IND, OnP2PShareMode)
CONF_ENTRY(MTC_UI_BANDWIDTH_NTF, OnBandwidth)
CONF_ENTRY(MTC_UI_IP_ADDR_CHANGE_NTF, OnIpAddrChange)
CONF_ENTRY(MTC_UI_UP_DOWN_RATE, OnUpDownRate)
LUMORA_END_MESSAGE_MAP()
#undef CONF_ENTRY

CConfMsgRecver::CConfMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true)
{
    // An existing object is kept, yet the destructor deletes whatever g_pConfLogic points to, so
    // this window owns it either way. The allocation may yield null, which is why the routes test
    // the pointer before each call.
    if (!g_pConfLogic)
        g_pConfLogic = new (std::nothrow) CConfLogic();
    // Gives the chat side its source for conference questions; it stays installed until the
    // destructor passes null.
    SetChatConfQuery(&CConfChatQuery::Instance());
    // The control logic opens these two dialogs through function pointers, so it needs no
    // knowledge of the dialog classes.
    CConfCtrlLogic::SetApplyWndFactory(&CConfAnswerApplyDlg::Open);
    CConfCtrlLogic::SetRecallWndFactory(&CTelQuitConfDlg::Open);
}

CConfMsgRecver::~CConfMsgRecver()
{
    // Guards against clearing a pointer that belongs to another object.
    if (s_pInstance == this)
        s_pInstance = nullptr;
    // The hooks are withdrawn before the call logic is deleted, so they are gone by the time
    // g_pConfLogic is.
    SetChatConfQuery(nullptr);
    CConfCtrlLogic::SetApplyWndFactory(nullptr);
    CConfCtrlLogic::SetRecallWndFactory(nullptr);
    if (g_pConfLogic)
    {
        // Setting the pointer to null afterwards matters: the routes and other users test it, and
        // would otherwise call into freed memory.
        delete g_pConfLogic;
        g_pConfLogic = nullptr;
    }
}

CConfMsgRecver* CConfMsgRecver::Instance()
{
    // The constructor runs before s_pInstance is assigned. Code called from it must not call
    // Instance(), which would still find null and build a second window.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CConfMsgRecver();
    return s_pInstance;
}

// Leaves the cleanup to the destructor, which also removes the hooks and the call logic.
void CConfMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }

LRESULT CConfMsgRecver::OnUpDownRate(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_UP_DOWN_RATE");
    // A missing payload counts as handled but gives the self-check no result.
    if (!wParam)
        return 0;
    // The sender must supply five consecutive 32-bit values, 20 bytes in all. They are copied out
    // first and passed on in the order they came.
    uint32_t adw[5];
    memcpy(adw, reinterpret_cast<const void*>(wParam), sizeof(adw));
    CSelfCheckLogic::Instance().OnSpeedResult(adw[0], adw[1], adw[2], adw[3], adw[4]);
    return 0;
}

// Passing null returns the decision to IsLoginV4().
void CConfMsgRecver::SetPlatformSource(bool (*pfnIsV4)()) { g_pfnIsV4 = pfnIsV4; }
// An installed source wins over the login state. Without one, any nonzero result of IsLoginV4()
// counts as the older platform.
bool CConfMsgRecver::IsOlderPlatform() { return g_pfnIsV4 ? g_pfnIsV4() : IsLoginV4() != 0; }
// Passing null brings the message box back.
void CConfMsgRecver::SetTipSink(void (*pfnShow)(const wchar_t*)) { g_pfnTipSink = pfnShow; }

// SendMessageW returns only after the target window has processed the message, so pointers in the
// parameters stay valid for the receiver, but a slow receiver holds up this handler too.
void CConfMsgRecver::SendToWnd(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // IsWindow also filters out a handle whose window has since been destroyed; the message is
    // then dropped silently.
    if (hWnd && IsWindow(hWnd))
        ::SendMessageW(hWnd, uMsg, wParam, lParam);
}

void CConfMsgRecver::SendToVideo(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The handle is fetched anew for each message, so nothing stale is kept here when the video
    // window is closed and reopened.
    SendToWnd(CVideoCtrlLogic::Instance().GetVideoWnd(), uMsg, wParam, lParam);
}

void CConfMsgRecver::ShowTipText(const CUIString& strText)
{
    // Exactly one of the two outputs is used: with a sink installed, no box appears.
    if (g_pfnTipSink)
        g_pfnTipSink(strText);
    else
        ::ShowTipMsgBox(strText, nullptr);
}

// Takes a language key, not the text itself; use ShowTipText for text that is already translated.
void CConfMsgRecver::ShowTip(const wchar_t* pszKey) { ShowTipText(LangText(pszKey)); }

void CConfMsgRecver::ShowPop(const wchar_t* pszTextKey, const wchar_t* pszTitleKey)
{
    // Without the main logic the notification is dropped, with no message box in its place.
    if (g_pMainLogic)
        g_pMainLogic->ShowPopNotify(LangText(pszTextKey), LangText(pszTitleKey), 2, 3000);
}

void CConfMsgRecver::AddNotice(const CUIString& strText) { CConfNoticeLog::Instance().AddNotice(strText, true); }

// Each route marks the notification handled, prints it while its switch is on, and hands it on.
void CConfMsgRecver::Enter(const char* pszName, bool& bHandled)
{
    // OnDynPwdFin and OnOwnRoleChanged do without this helper: the first must leave the message
    // unhandled, the second prints no name.
    bHandled = true;
    PrintMsg(pszName);
}

namespace {
// Can return null, so the routes test it before they use the member model.
CConfCtrlLogic* Ctrl() { return CConfCtrlLogic::Instance(); }
}

// To the call logic (made with this window).
#define CONF_ROUTE(fn, name, ...)                                            \
    LRESULT CConfMsgRecver::fn(WPARAM wParam, LPARAM lParam, bool& bHandled) \
    {                                                                        \
        (void)wParam;                                                        \
        (void)lParam;                                                        \
        Enter(name, bHandled);                                               \
        if (g_pConfLogic)                                                    \
            g_pConfLogic->__VA_ARGS__;                                       \
        return 0;                                                            \
    }
// To the member model and the notice log; a route without its body does nothing.
#define CTRL_ROUTE(fn, name, bNeedsBody, ...)                                \
    LRESULT CConfMsgRecver::fn(WPARAM wParam, LPARAM lParam, bool& bHandled) \
    {                                                                        \
        (void)lParam;                                                        \
        Enter(name, bHandled);                                               \
        if ((bNeedsBody && !wParam) || !Ctrl())                              \
            return 0;                                                        \
        __VA_ARGS__;                                                         \
        return 0;                                                            \
    }

// CONF_ROUTE pastes its last argument behind "g_pConfLogic->", so each entry must be a single call
// on that object. OnCalling, for example, becomes a handler that runs
// g_pConfLogic->CallingMsg(wParam, lParam) and returns 0. Without the call logic nothing is
// called, though the message still counts as handled. The void casts in the macro keep routes that
// ignore a parameter, such as OnP2PStarted, free of warnings.
CONF_ROUTE(OnChangeConfState, "MTC_UI_CHANGE_CONF_STATE",
           ChangeConfState(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam)))
CONF_ROUTE(OnCalling, "MTC_UI_CALLING", CallingMsg(wParam, lParam))
CONF_ROUTE(OnCalled, "MTC_UI_CALLED", MeetingCalledMsg(wParam, lParam))
CONF_ROUTE(OnCanceled, "MTC_UI_CANCELED", CallingCanceledMsg(wParam, lParam))
CONF_ROUTE(OnMissedCall, "MTC_UI_MISSED_CALL_NTF", MissedCallMsg(wParam))
CONF_ROUTE(OnP2PStarted, "MTC_UI_P2P_STARTED", P2PStartedMsg())
CONF_ROUTE(OnP2PEnded, "MTC_UI_P2P_ENDED", P2PEndedMsg())
CONF_ROUTE(OnConfStarted, "MTC_UI_CONF_STARTED", MultiConfStartedMsg())
LRESULT CConfMsgRecver::OnConfLeave(WPARAM wParam, LPARAM, bool& bHandled)
{
    // Written out because leaving has two receivers, and CONF_ROUTE serves just one.
    Enter("MTC_UI_CONF_LEAVE", bHandled);
    if (g_pConfLogic)
        g_pConfLogic->MultiConfEndedMsg(wParam);
    // The video window hears of the end after the call logic has dealt with it, and hears of it
    // even when there is no call logic.
    SendToVideo(WM_CONF_LEFT, 0, 0);
    return 0;
}
// These routes pass on only what the call logic takes: CreateConfNotify gets lParam alone,
// ConfEndTimeMsg gets nothing, and UpRateLessThan64 is given a fixed 1. OnCancelDynPwd hands both
// parameters over as pointers to int, without checking them for null here.
CONF_ROUTE(OnConfCtrlFailed, "MTC_UI_MCONF_CTRL_FAILD", ConfCtrlFailed(wParam))
CONF_ROUTE(OnCreateConfNotify, "MTC_UI_CREATE_CONF_NOTIFY", CreateConfNotify(lParam))
CONF_ROUTE(OnJoinConfSuccess, "MTC_UI_JOIN_CONF_SUCCESS", JoinConfSucceeded())
CONF_ROUTE(OnSendTerRsp, "MTC_UI_SEND_TER_RSP", ReqSeeTerIndMsg(wParam, lParam))
CONF_ROUTE(OnUpRateLessThan64, "MTC_UI_UP_RATE_LESS_THAN64", UpRateLessThan64(1))
CONF_ROUTE(OnRoomPoolInfo, "MTC_UI_CONF_ROOM_POOL_INFO_RSP", ConfRoomPoolInfoMsg(wParam, lParam))
CONF_ROUTE(OnMtChanged, "MTC_UI_MT_CHANGED", MtChangedMsg(wParam, lParam))
CONF_ROUTE(OnMtRequesting, "MTC_UI_MT_REQUSTING", MtRequestingMsg(wParam, lParam))
CONF_ROUTE(OnRestTime, "MTC_UI_CONF_REST_TIME", ConfRestTimeMsg(wParam))
CONF_ROUTE(OnBeforeEnd, "MTC_UI_CONF_BEFORE_END", ConfBeforeEndMsg(wParam))
CONF_ROUTE(OnProlong, "MTC_UI_CONF_PRO_LONG", ConfProlongMsg(wParam))
CONF_ROUTE(OnEndTime, "MTC_UI_CONF_END_TIME", ConfEndTimeMsg())
CONF_ROUTE(OnConfPwd, "MTC_UI_CONFPWD", ConfPwdMsg(wParam, lParam))
CONF_ROUTE(OnCancelDynPwd, "MTC_UI_CANCEL_DYN_PWD",
           CancelDynPwdMsg(reinterpret_cast<const int*>(wParam), reinterpret_cast<const int*>(lParam)))

// Strong authentication is pending from here until the prompt's answer or the call's end.
LRESULT CConfMsgRecver::OnNeedDynPwd(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    Enter("MTC_UI_NEED_DYN_PWD", bHandled);
    if (g_pConfLogic)
    {
        // The pending state is set before the prompt is requested, so code that runs during
        // DynamicPwdMsg already sees it.
        g_pConfLogic->SetStrongAuth(1);
        g_pConfLogic->DynamicPwdMsg(wParam, lParam);
    }
    return 0;
}

// The result pair of a one-time code: both 1 is accepted; anything else shows the next prompt's tip.
// Left unhandled: the message goes on to the other receivers.
LRESULT CConfMsgRecver::OnDynPwdFin(WPARAM wParam, LPARAM, bool& bHandled)
{
    // Calls PrintMsg directly, because Enter would mark the message as handled.
    PrintMsg("MTC_UI_DYN_PWD_FIN");
    bHandled = false;
    // Without a result the error tip setting stays as it was.
    if (!wParam)
        return 0;
    // The pair is copied into a local structure before it is read. With 1 and 1 the tip is
    // switched off; with 1 and 0, or 0 and 1, it is switched on, since one rejected side is enough
    // to need a new code.
    TMtDynPwdRsp tRsp;
    memcpy(&tRsp, reinterpret_cast<const void*>(wParam), sizeof(tRsp));
    CDynamicPwdDlg::SetShowErrorTip(!(tRsp.bMyDynPwdSuccess == 1 && tRsp.bPeerDynPwdSuccess == 1));
    return 0;
}

// The own role changed: a description of the middleware's, no name to trace.
LRESULT CConfMsgRecver::OnOwnRoleChanged(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // Goes to MtChanged, whereas MTC_UI_MT_CHANGED goes to MtChangedMsg. The two names are easily
    // confused.
    bHandled = true;
    if (g_pConfLogic)
        g_pConfLogic->MtChanged(wParam, lParam);
    return 0;
}

// ---- the video and main windows, the dual stream ----

#define VIDEO_ROUTE(fn, name, ...)                                            \
    LRESULT CConfMsgRecver::fn(WPARAM wParam, LPARAM lParam, bool& bHandled) \
    {                                                                        \
        (void)wParam;                                                        \
        (void)lParam;                                                        \
        Enter(name, bHandled);                                               \
        __VA_ARGS__;                                                         \
        return 0;                                                            \
    }

// VIDEO_ROUTE pastes whole statements, so an entry may hold several, run in the order written, and
// must do its own null checks. On start, the dual-stream window is told before the video logic; on
// stop, the video logic goes first and the main window then gets a WM_SIZE. In OnDualMode and
// OnRenameConf a zero wParam means failure, and only that shows a tip. OnP2PShareMode closes the
// dual tip popup before it announces and sets the share mode.
VIDEO_ROUTE(OnStartDual, "MTC_UI_START_DUAL",
            SendToWnd(Ctrl() ? Ctrl()->GetDualNotifyWnd() : nullptr, WM_CONFCTRL_NOTIFY, CONFCTRL_DUAL_STARTED, 0);
            CVideoCtrlLogic::Instance().DualVideoStartMsg(wParam, lParam))
VIDEO_ROUTE(OnStopDual, "MTC_UI_STOP_DUAL", CVideoCtrlLogic::Instance().DualVideoStopMsg(wParam, lParam);
            SendToMain(WM_SIZE, 0, 0))
VIDEO_ROUTE(OnDualSender, "MTC_UI_DUAL_SENDER_IND", CVideoCtrlLogic::Instance().DualVideoSendMsg(wParam, lParam))
VIDEO_ROUTE(OnDualRecv, "MTC_UI_DUAL_RECV_IND", CVideoCtrlLogic::Instance().RecvDualIndMsg(wParam, lParam))
VIDEO_ROUTE(OnDualMode, "MTC_UI_DUAL_MODE_IND", if (!wParam) ShowTip(L"STRING_MODIFY_DUAL_MODE_FAIL"))
VIDEO_ROUTE(OnDisplayChange, "MTC_UI_DISPLAY_CHANGE", CVideoCtrlLogic::Instance().DisplayChangeMsg(wParam, lParam))
VIDEO_ROUTE(OnCameraParam, "MTC_UI_CODEC_CAMARA_PARAM_NTF", SendToVideo(WM_CAMERA_PARAM_CHANGED, 0, 0))
VIDEO_ROUTE(OnUnRegGk, "MTC_UI_UN_REG_GK_REQ", SendToMain(MTC_UI_UN_REG_GK_REQ, 0, 0))
VIDEO_ROUTE(OnShareMode, "MTC_UI_CONF_SHARE_MODE", SendToVideo(WM_CONF_SHARE_MODE, wParam, lParam))
VIDEO_ROUTE(OnConfListUpdated, "MTC_UI_CONFLIST_UPDATED", CMeetingListLogic::Instance().RebuildMeetingList())
VIDEO_ROUTE(OnCallEncrypt, "MTC_UI_CALLENCRYPT_IND", SendToVideo(WM_CONF_INFO_CHANGED, 0, 0))
VIDEO_ROUTE(OnRenameConf, "MTC_UI_MODIFY_CONFNAME_IND", if (!wParam) ShowTip(L"STRING_CONF_NAME_EXIST"))
VIDEO_ROUTE(OnYouAreSeeing, "MTC_UI_YOU_ARE_SEEING_NTF", CVideoCtrlLogic::Instance().RefreshVideo())
VIDEO_ROUTE(OnSeenByOther, "MTC_UI_SEEN_BY_OTHER_IND",
            ShowPop(L"STRING_INSPECTING_BY_MGR", L"STRING_MGR_INSPECT"))
VIDEO_ROUTE(OnCancelSeenByOther, "MTC_UI_CANCEL_SEEN_BY_OTHER_IND",
            ShowPop(L"STRING_CANCEL_INSPECT_BY_MGR", L"STRING_MGR_INSPECT"))
VIDEO_ROUTE(OnJoinDataConf, "MTC_UI_JOIN_DATA_CONF_NTF", CWbMsgHandleWnd::Instance()->JoinWbConfByInvite(wParam))
VIDEO_ROUTE(OnEncryptionType, "MTC_UI_GET_METTING_ENCRYPTION_TYPE", SendToVideo(WM_CONF_ENCRYPT_TYPE, wParam, lParam))
VIDEO_ROUTE(OnVirtualConfRefresh, "MTC_UI_VIRTUAL_CONF_REFRESH", PostToMain(WM_REFRESH_CONF_PAGE_NOTES, 0, 0))
VIDEO_ROUTE(OnCamStartFail, "MTC_UI_CAM_START_FAIL_IND", SendToMain(MTC_UI_CAM_START_FAIL_IND, wParam, lParam))
VIDEO_ROUTE(OnBandwidth, "MTC_UI_BANDWIDTH_NTF", SendToMain(MTC_UI_BANDWIDTH_NTF, wParam, lParam))
VIDEO_ROUTE(OnP2PShareMode, "MTC_UI_P2P_SHARE_MODE_IND",
            if (g_pConfLogic) g_pConfLogic->ShowDualTipPopup(FALSE, CUIString());
            ShowPop(L"STRING_SHARE_MODE_AUTO_START", L"STRING_SYS_MSG");
            if (IMtcConf* pConf = ConfLogicConf()) pConf->SetConfShareMode(1))
#undef VIDEO_ROUTE

LRESULT CConfMsgRecver::OnConfInfoUpdated(WPARAM wParam, LPARAM, bool& bHandled)
{
    // Written out because one change of conference data concerns five receivers.
    Enter("MTC_UI_CONFINFO_UPDATED", bHandled);
    // The call logic comes first, as the only one to be given wParam; the others are merely told
    // to refresh.
    if (g_pConfLogic)
        g_pConfLogic->ConfInfoUpdated(wParam);
    // The member model is optional here. Unlike in CTRL_ROUTE, its absence does not end the
    // handler.
    if (Ctrl())
        Ctrl()->UpdateConfInfo();
    // The meeting list, the history and the chat dialogs are refreshed whether or not the two
    // objects above exist.
    CMeetingListLogic::Instance().UpdateFromConfInfo();
    CMeetingHistoryLogic::Instance().UpdateMeetingName();
    CChatDialogContainer::Instance().OnConfInfoUpdated();
    return 0;
}

// The flag tells CTRL_ROUTE whether wParam must be non-null. Without the member model nothing
// runs, so no notice is logged either. A join brings a TMtLabel, which FromLabel expands, while a
// leave brings a complete TConfMtInfo; mixing up the two casts would misread memory. Both are held
// in a local copy, and the notice is written before the model changes. OnMtStatus needs lParam as
// well and checks it itself, since the macro looks only at wParam.
CTRL_ROUTE(OnCancelSendTerRsp, "MTC_UI_CANCEL_SEND_TER_RSP", false, Ctrl()->NotifyControlWnd();
           CVideoCtrlLogic::Instance().UpdateVideoHandle())
CTRL_ROUTE(OnVmp, "MTC_UI_VMP", false, Ctrl()->UpdateConfInfo())
CTRL_ROUTE(OnPollUpdated, "MTC_UI_CONFPOLL_UPDATED", false, Ctrl()->OnPollUpdated())
CTRL_ROUTE(OnTerJoin, "MTC_UI_TER_JOIN_IND", true,
           const TConfMtInfo tMt = TConfMtInfo::FromLabel(*reinterpret_cast<const TMtLabel*>(wParam));
           CConfNoticeLog::Instance().AddMemberNotice(tMt, true); Ctrl()->OnTerJoin(tMt))
CTRL_ROUTE(OnTerLeft, "MTC_UI_TER_LEFT_IND", true, const TConfMtInfo tMt = *reinterpret_cast<const TConfMtInfo*>(wParam);
           CConfNoticeLog::Instance().AddMemberNotice(tMt, false); Ctrl()->OnTerLeft(tMt))
CTRL_ROUTE(OnMtStatus, "MTC_UI_CONF_MTSTATUS", true,
           if (lParam) Ctrl()->OnMtStatus(*reinterpret_cast<const TMtLabel*>(wParam),
                                          *reinterpret_cast<const TMtStatus*>(lParam)))

#undef CONF_ROUTE
#undef CTRL_ROUTE
