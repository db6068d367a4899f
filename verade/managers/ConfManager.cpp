/*
 * Ties conference message ids to handlers that pass them to a UI window, drop them or act on the
 * conference module. Calls take the longest path: OnCalling checks the peer and the state of the
 * client, then accepts the call, reports it as calling or hands it to OnCalled, which makes its
 * own checks before it notifies the UI. Modules are looked up through StateMachine at the time of
 * use, and a missing one falls back to null or 0. The constructor fills the handler table and the
 * destructor clears it; the screen saver probe is shared by all instances.
 */
#include "ConfManager.h"

#include "VerAdeConfMsg.h"
#include "VerAdeMsg.h"
#include "chat/Chat.h"
#include "conf/ConfLog.h"
#include "conf/MtcConf.h"
#include "config/Config.h"
#include "contact/Contact.h"
#include "core/MainManager.h"
#include "core/LoginManagerBase.h"
#include "core/StateMachine.h"
#include "core/VeradeSettings.h"
#include "modules/UpdCtrl.h"

namespace
{
// Ids the session window's table declares; named here by value, since that
// table and the login manager's share names.
const unsigned short kConfHintInd = 12055;       // MTC_UI_CONF_HINT_IND
const unsigned short kShortMsgRecved = 12056;    // MTC_UI_SHORT_MSG_RECVED
const unsigned short kQtKeyError = 12112;        // MTC_UI_QTKEY_ERROR
const unsigned short kPeerNotQtCall = 12113;     // MTC_UI_P2P_PEER_NOT_QTCALL
const unsigned short kCamStartFailInd = 12131;   // MTC_UI_CAM_START_FAIL_IND

// Presence values are compared with the dwState that SelfPresence returns, which is 0 when there
// is no contact module, so 0 must not be given a blocking meaning.
const uint32_t kPresenceLeave = 2;
const uint32_t kPresenceDoNotDisturb = 4;
// Reasons are passed to NegativeCalling. The 0 used during an update download is a reason like the
// others, not a sign that none was given.
const uint32_t kReasonRefused = 3;
const uint32_t kReasonBusyUpdating = 0;
const uint32_t kReasonDoNotDisturb = 32;

// One probe for the whole process, kept outside the class; null selects the Windows query.
ConfManager::PFN_ScreenSaverProbe g_pfnScreenSaver = nullptr;

int WindowsScreenSaverRunning()
{
    // Starts as FALSE, so a failed query counts as no screen saver and does not block calls.
    BOOL bRunning = FALSE;
    SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &bRunning, 0);
    return bRunning ? 1 : 0;
}

int ScreenSaverRunning()
{
    return g_pfnScreenSaver ? g_pfnScreenSaver() : WindowsScreenSaverRunning();
}

// Looked up anew for each event and not cached; callers must handle null, which comes back when
// the hub does not exist.
CMtcConf* Conf()
{
    StateMachine* p = StateMachine::Get();
    return p ? p->GetConfModule() : nullptr;
}

// Without a hub or chat module the answer is 0, so OnCalled and OnCalling refuse calls until the
// main window is reported up.
int IsMainUiUp()
{
    StateMachine* pHub = StateMachine::Get();
    CChat* p = pHub ? pHub->GetChatModule() : nullptr;
    return p ? p->IsSwitchtoMainUISuccess() : 0;
}

// Here the fallback 0 works the other way round from IsMainUiUp: a missing update module lets
// calls through.
int IsUpdateDownloading()
{
    StateMachine* pHub = StateMachine::Get();
    CUpdCtrl* p = pHub ? pHub->GetUpdCtrlModule() : nullptr;
    return p ? p->IsUpdateDownloading() : 0;
}

// Only the first terminal entry is looked at. The fallback 0 equals neither the leave nor the
// do-not-disturb value, so it does not stop a call.
uint32_t SelfPresence()
{
    StateMachine* pHub = StateMachine::Get();
    CContact* p = pHub ? pHub->GetContactModule() : nullptr;
    return p ? p->GetSelfState()->atTerminal[0].dwState : 0;
}

// The fallback 0 means no automatic answer, so without a configuration OnCalling goes on to
// OnCalled.
int AnswerModel()
{
    StateMachine* pHub = StateMachine::Get();
    IMtcConfig* p = pHub ? pHub->GetConfigInterface() : nullptr;
    return p ? p->GetAnswerModel() : 0;
}
}

// Replaces the Windows query for every ConfManager; passing null brings it back. The pointer is
// not locked, so set it while no call is being handled.
void ConfManager::SetScreenSaverProbe(PFN_ScreenSaverProbe pfnProbe)
{
    g_pfnScreenSaver = pfnProbe;
}

ConfManager::ConfManager() : CFeatureManager(VERADE_WND_CONF)
{
    // During construction the virtual call resolves to this class's version, so an override in a
    // further derived class would not run here.
    RegisterHandlers();
}

ConfManager::~ConfManager()
{
    // The handlers are members of this class, so the table is emptied while the object is still a
    // ConfManager.
    ClearHandlers();
}

// Looks up the session window for each event, as the manager itself is bound to the conference
// window and NotifyUI would not address the session one.
template <unsigned short ID>
void ConfManager::PostSession(WPARAM wParam, LPARAM lParam)
{
    StateMachine* pHub = StateMachine::Get();
    Notify(pHub ? pHub->GetNotifyWnd(VERADE_WND_SESSION) : nullptr, ID, wParam, lParam);
}

// Lets desktop sharing events through only during a conference. A missing conference module counts
// as not being in one, and the event is logged and dropped.
template <unsigned short ID>
void ConfManager::PostInConf(WPARAM wParam, LPARAM lParam)
{
    CMtcConf* p = Conf();
    if (!p || !p->IsInConf())
    {
        // Indexed by the distance from MTC_UI_START_DUAL, so the four ids using this template must
        // be consecutive and in this order. Using it for another id needs a matching name here, or
        // the index runs past the array.
        static const wchar_t* const kNames[] = {L"OnDualVideoStart", L"OnDualVideoStop", L"OnDualSenderInd",
                                                L"OnRecvDualInd"};
        ConfLogF(L"[error][ConfManager::%ls]非会议状态下收到桌面共享消息，直接返回，不作处理.\n",
                 kNames[ID - MTC_UI_START_DUAL]);
        return;
    }
    NotifyUI(ID, wParam, lParam);
}

// An id given to a poster template appears twice, as the key and as the template argument. The two
// must agree: a mismatch still compiles, but one event would then be sent on as another.
void ConfManager::RegisterHandlers()
{
    Register(MTC_UI_START_DUAL, &ConfManager::PostInConf<MTC_UI_START_DUAL>);
    Register(MTC_UI_STOP_DUAL, &ConfManager::PostInConf<MTC_UI_STOP_DUAL>);
    Register(MTC_UI_DUAL_SENDER_IND, &ConfManager::PostInConf<MTC_UI_DUAL_SENDER_IND>);
    Register(MTC_UI_DUAL_RECV_IND, &ConfManager::PostInConf<MTC_UI_DUAL_RECV_IND>);
    // Goes through Post and not PostInConf, so the conference check of the four registrations
    // above does not apply.
    Register(MTC_UI_DUAL_MODE_IND, &ConfManager::Post<MTC_UI_DUAL_MODE_IND>);
    Register(MTC_UI_DISPLAY_CHANGE, &ConfManager::Post<MTC_UI_DISPLAY_CHANGE>);
    Register(MTC_UI_CODEC_CAMARA_PARAM_NTF, &ConfManager::Post<MTC_UI_CODEC_CAMARA_PARAM_NTF>);
    Register(MTC_UI_CALLING, &ConfManager::OnCalling);
    Register(MTC_UI_CANCELED, &ConfManager::OnCallingCanceled);
    Register(MTC_UI_CALLED, &ConfManager::OnCalled);
    Register(MTC_UI_P2P_STARTED, &ConfManager::OnP2PStarted);
    Register(MTC_UI_P2P_ENDED, &ConfManager::OnP2PEnded);
    Register(MTC_UI_MISSED_CALL_NTF, &ConfManager::Post<MTC_UI_MISSED_CALL_NTF>);
    Register(MTC_UI_CHANGE_CONF_STATE, &ConfManager::OnChangeConfState);
    Register(MTC_UI_CONF_SHARE_MODE, &ConfManager::Post<MTC_UI_CONF_SHARE_MODE>);
    Register(MTC_UI_CONF_STARTED, &ConfManager::OnConfStarted);
    Register(MTC_UI_MT_CHANGED, &ConfManager::Post<MTC_UI_MT_CHANGED>);
    Register(MTC_UI_MT_REQUSTING, &ConfManager::Post<MTC_UI_MT_REQUSTING>);
    Register(MTC_UI_CONF_LEAVE, &ConfManager::OnLeaveConf);
    Register(MTC_UI_CONF_BEFORE_END, &ConfManager::Post<MTC_UI_CONF_BEFORE_END>);
    Register(MTC_UI_CONF_PRO_LONG, &ConfManager::Post<MTC_UI_CONF_PRO_LONG>);
    Register(MTC_UI_CONF_END_TIME, &ConfManager::Post<MTC_UI_CONF_END_TIME>);
    Register(MTC_UI_CONFLIST_UPDATED, &ConfManager::Post<MTC_UI_CONFLIST_UPDATED>);
    Register(MTC_UI_CONFINFO_UPDATED, &ConfManager::Post<MTC_UI_CONFINFO_UPDATED>);
    Register(MTC_UI_CALLENCRYPT_IND, &ConfManager::Post<MTC_UI_CALLENCRYPT_IND>);
    Register(MTC_UI_CONFDETAILINFO_IND, &ConfManager::Post<MTC_UI_CONFDETAILINFO_IND>);
    Register(MTC_UI_CONFPOLL_UPDATED, &ConfManager::Post<MTC_UI_CONFPOLL_UPDATED>);
    Register(MTC_UI_CONF_REST_TIME, &ConfManager::Post<MTC_UI_CONF_REST_TIME>);
    Register(MTC_UI_CONFPWD, &ConfManager::Post<MTC_UI_CONFPWD>);
    Register(MTC_UI_VMP, &ConfManager::Post<MTC_UI_VMP>);
    Register(MTC_UI_CONF_MTSTATUS, &ConfManager::Post<MTC_UI_CONF_MTSTATUS>);
    Register(MTC_UI_INVITEMT_FAILED, &ConfManager::Post<MTC_UI_INVITEMT_FAILED>);
    // These two go to the session window and not the conference one; the same holds for
    // kQtKeyError and kPeerNotQtCall below.
    Register(kConfHintInd, &ConfManager::PostSession<kConfHintInd>);
    Register(kShortMsgRecved, &ConfManager::PostSession<kShortMsgRecved>);
    Register(MTC_UI_CONF_START_DISCUSS_RSP, &ConfManager::Post<MTC_UI_CONF_START_DISCUSS_RSP>);
    Register(MTC_UI_CONF_STOP_DISCUSS_RSP, &ConfManager::Post<MTC_UI_CONF_STOP_DISCUSS_RSP>);
    Register(MTC_UI_CONF_START_VMP_RSP, &ConfManager::Post<MTC_UI_CONF_START_VMP_RSP>);
    Register(MTC_UI_CONF_STOP_VMP_RSP, &ConfManager::Post<MTC_UI_CONF_STOP_VMP_RSP>);
    Register(MTC_UI_MODIFY_CONFNAME_IND, &ConfManager::Post<MTC_UI_MODIFY_CONFNAME_IND>);
    Register(MTC_UI_TER_JOIN_IND, &ConfManager::Post<MTC_UI_TER_JOIN_IND>);
    Register(MTC_UI_JOIN_CONF_SUCCESS, &ConfManager::Post<MTC_UI_JOIN_CONF_SUCCESS>);
    Register(MTC_UI_TER_JOIN_FAIL_IND, &ConfManager::Post<MTC_UI_TER_JOIN_FAIL_IND>);
    Register(MTC_UI_TER_LEFT_IND, &ConfManager::Post<MTC_UI_TER_LEFT_IND>);
    Register(MTC_UI_YOU_ARE_SEEING_NTF, &ConfManager::Post<MTC_UI_YOU_ARE_SEEING_NTF>);
    Register(MTC_UI_SEND_TER_RSP, &ConfManager::Post<MTC_UI_SEND_TER_RSP>);
    Register(MTC_UI_CANCEL_SEND_TER_RSP, &ConfManager::Post<MTC_UI_CANCEL_SEND_TER_RSP>);
    Register(MTC_UI_SEEN_BY_OTHER_IND, &ConfManager::Post<MTC_UI_SEEN_BY_OTHER_IND>);
    Register(MTC_UI_CANCEL_SEEN_BY_OTHER_IND, &ConfManager::Post<MTC_UI_CANCEL_SEEN_BY_OTHER_IND>);
    Register(MTC_UI_MCONF_CTRL_FAILD, &ConfManager::Post<MTC_UI_MCONF_CTRL_FAILD>);
    Register(MTC_UI_CREATE_CONF_NOTIFY, &ConfManager::Post<MTC_UI_CREATE_CONF_NOTIFY>);
    Register(MTC_UI_CONF_ROOM_POOL_INFO_RSP, &ConfManager::Post<MTC_UI_CONF_ROOM_POOL_INFO_RSP>);
    Register(MTC_UI_JOIN_DATA_CONF_NTF, &ConfManager::Post<MTC_UI_JOIN_DATA_CONF_NTF>);
    Register(MTC_UI_TEMPLATE_LIST_FIN, &ConfManager::Post<MTC_UI_TEMPLATE_LIST_FIN>);
    Register(MTC_UI_TEMPLATE_DETAIL_RSP, &ConfManager::Post<MTC_UI_TEMPLATE_DETAIL_RSP>);
    Register(MTC_UI_SAVE_TEMPLATE_OK, &ConfManager::OnSaveTemplateOk);
    Register(MTC_UI_SAVE_TEMPLATE_FAIL, &ConfManager::OnSaveTemplateFail);
    // The modify results come in under their own ids but leave under the save ids, see
    // OnModifyTemplateOk.
    Register(MTC_UI_MODIFY_TEMPLATE_OK, &ConfManager::OnModifyTemplateOk);
    Register(MTC_UI_MODIFY_TEMPLATE_FAIL, &ConfManager::OnModifyTemplateFail);
    Register(MTC_UI_DELETE_TEMPLATE_OK, &ConfManager::Post<MTC_UI_DELETE_TEMPLATE_OK>);
    Register(MTC_UI_DELETE_TEMPLATE_FAIL, &ConfManager::Post<MTC_UI_DELETE_TEMPLATE_FAIL>);
    // These ids are bare numbers, so key and template argument have to be kept equal by hand.
    Register(12101, &ConfManager::PostCallbackOnly<12101>);
    Register(12102, &ConfManager::PostCallbackOnly<12102>);
    Register(12103, &ConfManager::PostCallbackOnly<12103>);
    Register(12104, &ConfManager::PostCallbackOnly<12104>);
    Register(12105, &ConfManager::PostCallbackOnly<12105>);
    Register(12106, &ConfManager::PostCallbackOnly<12106>);
    Register(12107, &ConfManager::PostCallbackOnly<12107>);
    Register(MTC_UI_NEED_DYN_PWD, &ConfManager::Post<MTC_UI_NEED_DYN_PWD>);
    Register(MTC_UI_CANCEL_DYN_PWD, &ConfManager::Post<MTC_UI_CANCEL_DYN_PWD>);
    Register(MTC_UI_DYN_PWD_FIN, &ConfManager::Post<MTC_UI_DYN_PWD_FIN>);
    Register(MTC_UI_GET_METTING_ENCRYPTION_TYPE, &ConfManager::Post<MTC_UI_GET_METTING_ENCRYPTION_TYPE>);
    Register(kQtKeyError, &ConfManager::PostSession<kQtKeyError>);
    Register(kPeerNotQtCall, &ConfManager::PostSession<kPeerNotQtCall>);
    Register(MTC_UI_VIRTUAL_CONF_RES, &ConfManager::Post<MTC_UI_VIRTUAL_CONF_RES>);
    Register(MTC_UI_VIRTUAL_CONF_REFRESH, &ConfManager::Post<MTC_UI_VIRTUAL_CONF_REFRESH>);
    // Unlike the other four ids defined by value above, this one is not sent through PostSession.
    Register(kCamStartFailInd, &ConfManager::Post<kCamStartFailInd>);
    Register(MTC_UI_UP_RATE_LESS_THAN64, &ConfManager::Post<MTC_UI_UP_RATE_LESS_THAN64>);
    Register(MTC_UI_P2P_SHARE_MODE_IND, &ConfManager::Post<MTC_UI_P2P_SHARE_MODE_IND>);
}

// ---- admission of calls ------------------------------------------------------

void ConfManager::OnCalled(WPARAM wParam, LPARAM lParam)
{
    // Callback mode skips all the checks below, so the event is passed on even during an update
    // download or do-not-disturb.
    if (CVeradeSettings::IsCallbackMode())
    {
        NotifyUI(MTC_UI_CALLED, wParam, lParam);
        return;
    }
    CMtcConf* pConf = Conf();
    // With no conference module there is nothing to refuse the call with, so the event is dropped.
    if (!pConf)
        return;
    // The first check that matches decides the reason. During an update download in do-not-disturb
    // the reason is 0, not 32, because the download is tested first.
    if (!IsMainUiUp())
    {
        pConf->NegativeCalling(kReasonRefused);
        return;
    }
    if (IsUpdateDownloading())
    {
        ConfLogF(L"[ConfManager::OnCalled] 如果正在下载更新文件，直接拒绝接听.");
        pConf->NegativeCalling(kReasonBusyUpdating);
        return;
    }
    if (SelfPresence() == kPresenceDoNotDisturb)
    {
        ConfLogF(L"[ConfManager::OnCalled] 免打扰状态，直接拒绝接听.");
        pConf->NegativeCalling(kReasonDoNotDisturb);
        return;
    }
    // The time-zone privilege is not taken: nothing here sets the clock.
    int bSaver = ScreenSaverRunning();
    ConfLogF(L"[ConfManager::OnCalled] SPI_GETSCREENSAVERRUNNING bSave: %d", bSaver);
    // A running screen saver refuses with the same reason 3 as a main window that is not up, so
    // the reason alone does not tell the two apart.
    if (bSaver)
    {
        pConf->NegativeCalling(kReasonRefused);
        return;
    }
    NotifyUI(MTC_UI_CALLED, wParam, lParam);
}

void ConfManager::OnCalling(WPARAM wParam, LPARAM lParam)
{
    // In this mode the event goes to CallBackIfEnabled alone, with no checks and no NotifyUI,
    // whereas OnCalled uses NotifyUI.
    if (CVeradeSettings::IsCallbackMode())
    {
        CVeradeSettings::CallBackIfEnabled(MTC_UI_CALLING, wParam, lParam);
        return;
    }
    CMtcConf* pConf = Conf();
    if (!pConf)
        return;
    // A peer known only by its alias or address is still a call to show.
    TConfMtInfo tPeer = pConf->GetCallPeerInfo();
    // A peer with neither number nor alias is ignored without a refusal. One of the two is enough
    // to go on.
    if (tPeer.m_strE164Name.IsEmpty() && tPeer.m_strAlias.IsEmpty())
        return;
    if (!IsMainUiUp())
    {
        pConf->NegativeCalling(kReasonRefused);
        return;
    }
    if (!pConf->IsGKConnected())
    {
        // A call for which IsActiveCall holds is withdrawn with CancelCalling; any other is turned
        // down with reason 3.
        if (pConf->IsActiveCall())
            pConf->CancelCalling();
        else
            pConf->NegativeCalling(kReasonRefused);
        return;
    }
    if (IsUpdateDownloading())
    {
        pConf->NegativeCalling(kReasonBusyUpdating);
        return;
    }
    int bSaver = ScreenSaverRunning();
    ConfLogF(L"[ConfManager::OnCalled] SPI_GETSCREENSAVERRUNNING bSave: %d", bSaver);
    if (bSaver)
    {
        pConf->NegativeCalling(kReasonRefused);
        return;
    }
    // Kind 0 is neither shown nor answered, but it stops only here, so the checks above may
    // already have refused the call.
    if (lParam == 0)
        return;
    // Must come before the checks on kind and answer model: such a call is only reported as
    // calling and must not reach Accept or OnCalled.
    if (pConf->IsActiveCall())
    {
        NotifyUI(MTC_UI_CALLING, wParam, lParam);
        return;
    }
    // Kind 1 is a terminal's call, any other the conference server's, which is
    // dropped while in a conference.
    if (lParam != 1 && pConf->IsInConf())
        return;
    // A call is answered without the user only under a stored answer model and
    // outside do-not-disturb and leave; otherwise the user is asked.
    uint32_t dwPresence = SelfPresence();
    // With answer model 1, presence 0 accepts at once. Presence 2 goes to OnCalled, which notifies
    // the UI if its checks pass; presence 4 goes there too and is refused with reason 32.
    if (AnswerModel() != 0 && dwPresence != kPresenceDoNotDisturb && dwPresence != kPresenceLeave)
        pConf->Accept();
    else
        OnCalled(wParam, lParam);
}

// ---- logging posters -----------------------------------------------------------

void ConfManager::OnCallingCanceled(WPARAM wParam, LPARAM lParam)
{
    ConfLogF(L"[ConfManager::OnCallingCanceled]取消呼叫通知.\n");
    NotifyUI(MTC_UI_CANCELED, wParam, lParam);
}

void ConfManager::OnP2PStarted(WPARAM wParam, LPARAM lParam)
{
    ConfLogF(L"[ConfManager::OnP2PStarted]开始点对点会议通知.\n");
    NotifyUI(MTC_UI_P2P_STARTED, wParam, lParam);
}

void ConfManager::OnP2PEnded(WPARAM wParam, LPARAM lParam)
{
    ConfLogF(L"[ConfManager::OnP2PEnded]结束点对点会议通知.\n");
    NotifyUI(MTC_UI_P2P_ENDED, wParam, lParam);
}

void ConfManager::OnChangeConfState(WPARAM wParam, LPARAM lParam)
{
    // The login manager is told before the UI is notified. Without one this step is skipped and
    // the UI still gets the event.
    if (LoginManagerBase* p = CMainManager::GetLoginManager())
        p->NotifyServerState(nullptr);
    NotifyUI(MTC_UI_CHANGE_CONF_STATE, wParam, lParam);
}

void ConfManager::OnConfStarted(WPARAM wParam, LPARAM lParam)
{
    ConfLogF(L"[ConfManager::OnConfStarted]会议开始.\n");
    NotifyUI(MTC_UI_CONF_STARTED, wParam, lParam);
}

// Per the log text this covers both a conference that ended and one the user left; both reach the
// UI under the same id.
void ConfManager::OnLeaveConf(WPARAM wParam, LPARAM lParam)
{
    ConfLogF(L"[ConfManager::OnLeaveConf]离开会议,包括会议结束和主动退会.\n");
    NotifyUI(MTC_UI_CONF_LEAVE, wParam, lParam);
}

// The incoming lParam is discarded: 0 marks a save and 1 a modification, which is how the receiver
// tells apart results that share an id.
void ConfManager::OnSaveTemplateOk(WPARAM wParam, LPARAM) { NotifyUI(MTC_UI_SAVE_TEMPLATE_OK, wParam, 0); }
void ConfManager::OnSaveTemplateFail(WPARAM wParam, LPARAM) { NotifyUI(MTC_UI_SAVE_TEMPLATE_FAIL, wParam, 0); }
// Sent under the save id with lParam 1, so a window that handles only the save ids also learns of
// modifications.
void ConfManager::OnModifyTemplateOk(WPARAM wParam, LPARAM) { NotifyUI(MTC_UI_SAVE_TEMPLATE_OK, wParam, 1); }
void ConfManager::OnModifyTemplateFail(WPARAM wParam, LPARAM) { NotifyUI(MTC_UI_SAVE_TEMPLATE_FAIL, wParam, 1); }
