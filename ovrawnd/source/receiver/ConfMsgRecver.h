#pragma once
#include "AppWindow.h"
#include "UIString.h"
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

    // The conference control dialog's discussion requests: while the start flag is set the start answer becomes a
    // notice; the stop flag lets one successful stop answer become a notice.
    void SetDiscussFlag(bool bStart, bool bOn) { (bStart ? m_byDiscussStart : m_byDiscussStop) = bOn ? 1 : 0; }
    bool GetDiscussFlag(bool bStart) const { return (bStart ? m_byDiscussStart : m_byDiscussStop) != 0; }
    // Tests put another platform answer in place (null: the middleware's IsLoginV4).
    static void SetPlatformSource(bool (*pfnIsV4)());
    static bool IsOlderPlatform();
    // Tests watch the tip boxes (null: ShowTipMsgBox without owner).
    static void SetTipSink(void (*pfnShow)(const wchar_t* pszText));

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
    // Dual stream, display and video window.
    CONF_RECVER_ROUTE(OnStartDual)
    CONF_RECVER_ROUTE(OnStopDual)
    CONF_RECVER_ROUTE(OnDualSender)
    CONF_RECVER_ROUTE(OnDualRecv)
    CONF_RECVER_ROUTE(OnDualMode)
    CONF_RECVER_ROUTE(OnDisplayChange)
    CONF_RECVER_ROUTE(OnCameraParam)
    CONF_RECVER_ROUTE(OnUnRegGk)
    CONF_RECVER_ROUTE(OnShareMode)
    CONF_RECVER_ROUTE(OnOwnRoleChanged)
    CONF_RECVER_ROUTE(OnConfListUpdated)
    CONF_RECVER_ROUTE(OnCallEncrypt)
    CONF_RECVER_ROUTE(OnConfDetail)
    CONF_RECVER_ROUTE(OnConfPwd)
    CONF_RECVER_ROUTE(OnInviteFailed)
    CONF_RECVER_ROUTE(OnStartDiscuss)
    CONF_RECVER_ROUTE(OnStopDiscuss)
    CONF_RECVER_ROUTE(OnStartVmp)
    CONF_RECVER_ROUTE(OnStopVmp)
    CONF_RECVER_ROUTE(OnRenameConf)
    CONF_RECVER_ROUTE(OnTerJoinFail)
    CONF_RECVER_ROUTE(OnYouAreSeeing)
    CONF_RECVER_ROUTE(OnSeenByOther)
    CONF_RECVER_ROUTE(OnCancelSeenByOther)
    CONF_RECVER_ROUTE(OnJoinDataConf)
    CONF_RECVER_ROUTE(OnNeedDynPwd)
    CONF_RECVER_ROUTE(OnCancelDynPwd)
    CONF_RECVER_ROUTE(OnDynPwdFin)
    CONF_RECVER_ROUTE(OnEncryptionType)
    CONF_RECVER_ROUTE(OnVirtualConfRefresh)
    CONF_RECVER_ROUTE(OnCamStartFail)
    CONF_RECVER_ROUTE(OnP2PShareMode)
    CONF_RECVER_ROUTE(OnBandwidth)
    CONF_RECVER_ROUTE(OnIpAddrChange)
#undef CONF_RECVER_ROUTE
    static void Enter(const char* pszName, bool& bHandled);
    static void SendToWnd(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static void SendToVideo(UINT uMsg, WPARAM wParam, LPARAM lParam);
    static void ShowTip(const wchar_t* pszKey);
    static void ShowTipText(const CUIString& strText);
    // The system pop-up: the key's text under the title key's, type 2, three seconds.
    static void ShowPop(const wchar_t* pszTextKey, const wchar_t* pszTitleKey);
    static void AddNotice(const CUIString& strText);
    static CConfMsgRecver* s_pInstance;
    BYTE m_byDiscussStart = 1;
    BYTE m_byDiscussStop = 1;
};
