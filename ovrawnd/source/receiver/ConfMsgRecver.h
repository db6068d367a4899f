#pragma once
#include "AppWindow.h"
#include "app/ConsoleCommands.h"
#include "VerAdeConfMsg.h"

// Hidden window, the call and conference receiver (kind 4). One instance, created on first use from the empty
// layout; it deletes itself when its window ends.
class CConfMsgRecver : public LumoraCore::CAppWindow
{
public:
    static CConfMsgRecver* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Records a handled notification while its category's print switch is on.
    static void PrintMsg(const char* pszName) { PrintRecvMsg(pszName, RECV_MSG_CONF); }
    ~CConfMsgRecver() override;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CConfMsgRecver();
    // The template-list and template save and delete notifications, handed to the call-meeting logic.
    LRESULT OnTemplateListFin(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSaveTemplateOk(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSaveTemplateFail(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDeleteTemplateOk(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDeleteTemplateFail(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // A template's detail record (lParam 1 personal, 0 public) and the virtual-room types.
    LRESULT OnTemplateDetail(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVirtualConfRes(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // MTC_UI_UP_DOWN_RATE: five 32-bit values at wParam, for the self check.
    LRESULT OnUpDownRate(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // The call and conference notifications, each handed to the call logic or the member model.
#define CONF_RECVER_ROUTE(name) LRESULT name(WPARAM wParam, LPARAM lParam, bool& bHandled);
    CONF_RECVER_ROUTE(OnChangeConfState)
    CONF_RECVER_ROUTE(OnCalling)
    CONF_RECVER_ROUTE(OnCalled)
    CONF_RECVER_ROUTE(OnCanceled)
    CONF_RECVER_ROUTE(OnMissedCall)
    CONF_RECVER_ROUTE(OnP2PStarted)
    CONF_RECVER_ROUTE(OnP2PEnded)
    CONF_RECVER_ROUTE(OnConfStarted)
    CONF_RECVER_ROUTE(OnConfLeave)
    CONF_RECVER_ROUTE(OnConfInfoUpdated)
    CONF_RECVER_ROUTE(OnConfCtrlFailed)
    CONF_RECVER_ROUTE(OnCreateConfNotify)
    CONF_RECVER_ROUTE(OnJoinConfSuccess)
    CONF_RECVER_ROUTE(OnSendTerRsp)
    CONF_RECVER_ROUTE(OnCancelSendTerRsp)
    CONF_RECVER_ROUTE(OnUpRateLessThan64)
    CONF_RECVER_ROUTE(OnRoomPoolInfo)
    CONF_RECVER_ROUTE(OnMtChanged)
    CONF_RECVER_ROUTE(OnMtRequesting)
    CONF_RECVER_ROUTE(OnRestTime)
    CONF_RECVER_ROUTE(OnBeforeEnd)
    CONF_RECVER_ROUTE(OnProlong)
    CONF_RECVER_ROUTE(OnEndTime)
    CONF_RECVER_ROUTE(OnTerJoin)
    CONF_RECVER_ROUTE(OnTerLeft)
    CONF_RECVER_ROUTE(OnVmp)
    CONF_RECVER_ROUTE(OnMtStatus)
    CONF_RECVER_ROUTE(OnPollUpdated)
    CONF_RECVER_ROUTE(OnConfPwd)
    CONF_RECVER_ROUTE(OnNeedDynPwd)
    CONF_RECVER_ROUTE(OnCancelDynPwd)
    CONF_RECVER_ROUTE(OnDynPwdFin)
#undef CONF_RECVER_ROUTE
    static void Enter(const char* pszName, bool& bHandled);
    static CConfMsgRecver* s_pInstance;
};
