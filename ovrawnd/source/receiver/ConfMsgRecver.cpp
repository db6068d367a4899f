#include "receiver/ConfMsgRecver.h"

#include <cstring>

#include "VerAdeConfMsg.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "conference/ConfNoticeLog.h"
#include "receiver/RecverInstance.h"
#include "selfcheck/SelfCheckLogic.h"

namespace {
const UINT MTC_UI_UP_DOWN_RATE = 12367;
}

CConfMsgRecver* CConfMsgRecver::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CConfMsgRecver, LumoraCore::CAppWindow)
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
LUMORA_END_MESSAGE_MAP()

CConfMsgRecver::CConfMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true)
{
    if (!g_pConfLogic)
        g_pConfLogic = new (std::nothrow) CConfLogic();
}

CConfMsgRecver::~CConfMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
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

LRESULT CConfMsgRecver::OnChangeConfState(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CHANGE_CONF_STATE");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->ChangeConfState(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
    return 0;
}

LRESULT CConfMsgRecver::OnCalling(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CALLING");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->CallingMsg(wParam, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnCalled(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CALLED");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->MeetingCalledMsg(wParam, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnCanceled(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CANCELED");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->CallingCanceledMsg(wParam, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnMissedCall(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MISSED_CALL_NTF");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->MissedCallMsg(wParam);
    return 0;
}

LRESULT CConfMsgRecver::OnP2PStarted(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_P2P_STARTED");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->P2PStartedMsg();
    return 0;
}

LRESULT CConfMsgRecver::OnP2PEnded(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_P2P_ENDED");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->P2PEndedMsg();
    return 0;
}

LRESULT CConfMsgRecver::OnConfStarted(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONF_STARTED");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->MultiConfStartedMsg();
    return 0;
}

LRESULT CConfMsgRecver::OnConfLeave(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONF_LEAVE");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->MultiConfEndedMsg(wParam);
    return 0;
}

LRESULT CConfMsgRecver::OnConfInfoUpdated(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONFINFO_UPDATED");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->ConfInfoUpdated(wParam);
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->UpdateConfInfo();
    return 0;
}

LRESULT CConfMsgRecver::OnConfCtrlFailed(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MCONF_CTRL_FAILD");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->ConfCtrlFailed(wParam);
    return 0;
}

LRESULT CConfMsgRecver::OnCreateConfNotify(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CREATE_CONF_NOTIFY");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->CreateConfNotify(lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnJoinConfSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_JOIN_CONF_SUCCESS");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->CreateConfMultiChat();
    return 0;
}

LRESULT CConfMsgRecver::OnSendTerRsp(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_SEND_TER_RSP");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->ReqSeeTerIndMsg(wParam, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnCancelSendTerRsp(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CANCEL_SEND_TER_RSP");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->RefreshViewDlg();
    return 0;
}

LRESULT CConfMsgRecver::OnUpRateLessThan64(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_UP_RATE_LESS_THAN64");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->UpRateLessThan64(1);
    return 0;
}

LRESULT CConfMsgRecver::OnRoomPoolInfo(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONF_ROOM_POOL_INFO_RSP");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->ConfRoomPoolInfoMsg(wParam, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnMtChanged(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MT_CHANGED");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->MtChangedMsg(wParam, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnMtRequesting(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_MT_REQUSTING");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->MtRequestingMsg(wParam, lParam);
    return 0;
}

LRESULT CConfMsgRecver::OnRestTime(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONF_REST_TIME");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->ConfRestTimeMsg(wParam);
    return 0;
}

LRESULT CConfMsgRecver::OnBeforeEnd(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONF_BEFORE_END");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->ConfBeforeEndMsg(wParam);
    return 0;
}

LRESULT CConfMsgRecver::OnProlong(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONF_PRO_LONG");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->ConfProlongMsg(wParam);
    return 0;
}

LRESULT CConfMsgRecver::OnEndTime(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONF_END_TIME");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    g_pConfLogic->ConfEndTimeMsg();
    return 0;
}

LRESULT CConfMsgRecver::OnTerJoin(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_TER_JOIN_IND");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    if (!wParam)
        return 0;
    const TConfMtInfo tMt = TConfMtInfo::FromLabel(*reinterpret_cast<const TMtLabel*>(wParam));
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->OnTerJoin(tMt);
    CConfNoticeLog::Instance().AddMemberNotice(tMt, true);
    return 0;
}

LRESULT CConfMsgRecver::OnTerLeft(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_TER_LEFT_IND");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    if (!wParam)
        return 0;
    const TConfMtInfo tMt = *reinterpret_cast<const TConfMtInfo*>(wParam);
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->OnTerLeft(tMt);
    CConfNoticeLog::Instance().AddMemberNotice(tMt, false);
    return 0;
}

LRESULT CConfMsgRecver::OnVmp(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_VMP");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->UpdateConfInfo();
    return 0;
}

LRESULT CConfMsgRecver::OnMtStatus(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_CONF_MTSTATUS");
    (void)wParam;
    (void)lParam;
    if (!g_pConfLogic)
        return 0;
    if (!wParam || !lParam)
        return 0;
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->OnMtStatus(*reinterpret_cast<const TMtLabel*>(wParam), *reinterpret_cast<const TMtStatus*>(lParam));
    return 0;
}
