#include "receiver/ConfMsgRecver.h"

#include <cstring>

#include "VerAdeConfMsg.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfChatQuery.h"
#include "conference/ConfLogic.h"
#include "conference/ConfNoticeLog.h"
#include "confdlg/ConfAnswerApplyDlg.h"
#include "confdlg/DynamicPwdDlg.h"
#include "confdlg/TelQuitConfDlg.h"
#include "ZqvMtConfLists.h"
#include "receiver/RecverInstance.h"
#include "selfcheck/SelfCheckLogic.h"

namespace {
const UINT MTC_UI_UP_DOWN_RATE = 12367;
}

CConfMsgRecver* CConfMsgRecver::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CConfMsgRecver, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_TEMPLATE_LIST_FIN, OnTemplateListFin)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_SAVE_TEMPLATE_OK, OnSaveTemplateOk)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_SAVE_TEMPLATE_FAIL, OnSaveTemplateFail)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_DELETE_TEMPLATE_OK, OnDeleteTemplateOk)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_DELETE_TEMPLATE_FAIL, OnDeleteTemplateFail)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_TEMPLATE_DETAIL_RSP, OnTemplateDetail)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_VIRTUAL_CONF_RES, OnVirtualConfRes)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_UP_DOWN_RATE, OnUpDownRate)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CHANGE_CONF_STATE, OnChangeConfState)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CALLING, OnCalling)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CALLED, OnCalled)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CANCELED, OnCanceled)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_MISSED_CALL_NTF, OnMissedCall)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_P2P_STARTED, OnP2PStarted)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_P2P_ENDED, OnP2PEnded)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONF_STARTED, OnConfStarted)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONF_LEAVE, OnConfLeave)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONFINFO_UPDATED, OnConfInfoUpdated)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_MCONF_CTRL_FAILD, OnConfCtrlFailed)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CREATE_CONF_NOTIFY, OnCreateConfNotify)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_JOIN_CONF_SUCCESS, OnJoinConfSuccess)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_SEND_TER_RSP, OnSendTerRsp)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CANCEL_SEND_TER_RSP, OnCancelSendTerRsp)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_UP_RATE_LESS_THAN64, OnUpRateLessThan64)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONF_ROOM_POOL_INFO_RSP, OnRoomPoolInfo)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_MT_CHANGED, OnMtChanged)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_MT_REQUSTING, OnMtRequesting)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONF_REST_TIME, OnRestTime)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONF_BEFORE_END, OnBeforeEnd)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONF_PRO_LONG, OnProlong)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONF_END_TIME, OnEndTime)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_TER_JOIN_IND, OnTerJoin)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_TER_LEFT_IND, OnTerLeft)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_VMP, OnVmp)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONF_MTSTATUS, OnMtStatus)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONFPOLL_UPDATED, OnPollUpdated)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CONFPWD, OnConfPwd)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_NEED_DYN_PWD, OnNeedDynPwd)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_CANCEL_DYN_PWD, OnCancelDynPwd)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_DYN_PWD_FIN, OnDynPwdFin)
LUMORA_END_MESSAGE_MAP()

CConfMsgRecver::CConfMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true)
{
    if (!g_pConfLogic)
        g_pConfLogic = new (std::nothrow) CConfLogic();
    SetChatConfQuery(&CConfChatQuery::Instance());
    CConfCtrlLogic::SetApplyWndFactory(&CConfAnswerApplyDlg::Open);
    CConfCtrlLogic::SetRecallWndFactory(&CTelQuitConfDlg::Open);
}

CConfMsgRecver::~CConfMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
    SetChatConfQuery(nullptr);
    CConfCtrlLogic::SetApplyWndFactory(nullptr);
    CConfCtrlLogic::SetRecallWndFactory(nullptr);
    if (g_pConfLogic)
    {
        delete g_pConfLogic;
        g_pConfLogic = nullptr;
    }
}

CConfMsgRecver* CConfMsgRecver::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CConfMsgRecver();
    return s_pInstance;
}

void CConfMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }

LRESULT CConfMsgRecver::OnUpDownRate(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_UP_DOWN_RATE");
    if (!wParam)
        return 0;
    uint32_t adw[5];
    memcpy(adw, reinterpret_cast<const void*>(wParam), sizeof(adw));
    CSelfCheckLogic::Instance().OnSpeedResult(adw[0], adw[1], adw[2], adw[3], adw[4]);
    return 0;
}

// Each route marks the notification handled, prints it while its switch is on, and hands it on.
void CConfMsgRecver::Enter(const char* pszName, bool& bHandled)
{
    bHandled = true;
    PrintMsg(pszName);
}

namespace {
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

CONF_ROUTE(OnChangeConfState, "MTC_UI_CHANGE_CONF_STATE",
           ChangeConfState(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam)))
CONF_ROUTE(OnCalling, "MTC_UI_CALLING", CallingMsg(wParam, lParam))
CONF_ROUTE(OnCalled, "MTC_UI_CALLED", MeetingCalledMsg(wParam, lParam))
CONF_ROUTE(OnCanceled, "MTC_UI_CANCELED", CallingCanceledMsg(wParam, lParam))
CONF_ROUTE(OnMissedCall, "MTC_UI_MISSED_CALL_NTF", MissedCallMsg(wParam))
CONF_ROUTE(OnP2PStarted, "MTC_UI_P2P_STARTED", P2PStartedMsg())
CONF_ROUTE(OnP2PEnded, "MTC_UI_P2P_ENDED", P2PEndedMsg())
CONF_ROUTE(OnConfStarted, "MTC_UI_CONF_STARTED", MultiConfStartedMsg())
CONF_ROUTE(OnConfLeave, "MTC_UI_CONF_LEAVE", MultiConfEndedMsg(wParam))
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
        g_pConfLogic->SetStrongAuth(1);
        g_pConfLogic->DynamicPwdMsg(wParam, lParam);
    }
    return 0;
}

// The result pair of a one-time code: both 1 is accepted; anything else shows the next prompt's tip.
LRESULT CConfMsgRecver::OnDynPwdFin(WPARAM wParam, LPARAM, bool& bHandled)
{
    Enter("MTC_UI_DYN_PWD_FIN", bHandled);
    if (!wParam)
        return 0;
    TMtDynPwdRsp tRsp;
    memcpy(&tRsp, reinterpret_cast<const void*>(wParam), sizeof(tRsp));
    CDynamicPwdDlg::SetShowErrorTip(!(tRsp.bMyDynPwdSuccess == 1 && tRsp.bPeerDynPwdSuccess == 1));
    return 0;
}

LRESULT CConfMsgRecver::OnConfInfoUpdated(WPARAM wParam, LPARAM, bool& bHandled)
{
    Enter("MTC_UI_CONFINFO_UPDATED", bHandled);
    if (g_pConfLogic)
        g_pConfLogic->ConfInfoUpdated(wParam);
    if (Ctrl())
        Ctrl()->UpdateConfInfo();
    return 0;
}

CTRL_ROUTE(OnCancelSendTerRsp, "MTC_UI_CANCEL_SEND_TER_RSP", false, Ctrl()->RefreshViewDlg())
CTRL_ROUTE(OnVmp, "MTC_UI_VMP", false, Ctrl()->UpdateConfInfo())
CTRL_ROUTE(OnPollUpdated, "MTC_UI_CONFPOLL_UPDATED", false, Ctrl()->OnPollUpdated())
CTRL_ROUTE(OnTerJoin, "MTC_UI_TER_JOIN_IND", true,
           const TConfMtInfo tMt = TConfMtInfo::FromLabel(*reinterpret_cast<const TMtLabel*>(wParam));
           Ctrl()->OnTerJoin(tMt); CConfNoticeLog::Instance().AddMemberNotice(tMt, true))
CTRL_ROUTE(OnTerLeft, "MTC_UI_TER_LEFT_IND", true, const TConfMtInfo tMt = *reinterpret_cast<const TConfMtInfo*>(wParam);
           Ctrl()->OnTerLeft(tMt); CConfNoticeLog::Instance().AddMemberNotice(tMt, false))
CTRL_ROUTE(OnMtStatus, "MTC_UI_CONF_MTSTATUS", true,
           if (lParam) Ctrl()->OnMtStatus(*reinterpret_cast<const TMtLabel*>(wParam),
                                          *reinterpret_cast<const TMtStatus*>(lParam)))

#undef CONF_ROUTE
#undef CTRL_ROUTE
