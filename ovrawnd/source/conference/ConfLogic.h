#pragma once
#include <windows.h>

#include <string>

#include "ConfRecords.h"
#include "UIString.h"
#include "VerAdeConfMsg.h"
#include "VerAdeUiMsg.h"
#include "ZqvMtChatTypes.h"
#include "ZqvMtConfTypes.h"

class CPopContainerDlg;
class CV4ChatDlgWnd;
struct tagTImMemberInfo_Api;

// The main program's own call states; MTC_UI_CHANGE_CONF_STATE's 1 and 2 both enter calling.
enum EmConfState
{
    em_State_Calling = 1,
    em_State_P2P = 3,
    em_State_MConf = 4,
};

// Messages to the conference video window.
enum : UINT
{
    WM_CONF_TITLE_CHANGED = 5209,
    WM_CONF_ROLE_CHANGED = 5229,
    WM_CONF_DUAL_NTF = 5233,
    WM_CHIME_IN_RESULT = 5262,
    WM_REFRESH_CONF_PAGE_NOTES = 5195,
};

// To the main window: wParam 1 pauses the notify bar's calling time-out, 0 lets it count on.
enum : UINT
{
    WM_PAUSE_MEETING_TIMER = 5206,
};

// The call and conference logic: follows this terminal's call or conference from dialling or ringing to
// hang-up. One instance behind g_pConfLogic, made and deleted by the conference receiver.
class CConfLogic
{
public:
    CConfLogic();
    virtual ~CConfLogic();
    CConfLogic(const CConfLogic&) = delete;
    CConfLogic& operator=(const CConfLogic&) = delete;

    // g_pConfLogic, made when the receiver has not made it yet.
    static CConfLogic* Instance();
    static void DestroyInstance();
    static bool HasInstance();

    // ---- state ----
    void ChangeConfState(int nState, const char* pszName);
    void ChangeStateToCalling(int nState, CUIString strShowName);
    void ChangeStateToNoConfd();
    int GetConfState() const { return m_emConfState; }

    // The conference window shown as "the" pop-up; a new one closes the one before.
    static void SetActivePopup(HWND hWnd);
    static HWND GetActivePopup();
    void SetStrongAuth(BOOL b) { m_bStrongAuth = b; }
    BOOL IsStrongAuth() const { return m_bStrongAuth; }
    void SetSuppressCancelTip(BOOL b) { m_bSuppressCancelTip = b; }
    BOOL IsSuppressCancelTip() const { return m_bSuppressCancelTip; }
    void SetShowCancelReason(BOOL b) { m_bShowCancelReason = b; }
    BOOL IsShowCancelReason() const { return m_bShowCancelReason; }
    HWND GetDynPwdDlgWnd() const { return m_hDynamicPwdDlg; }
    void ShowTipMsg(const CUIString& strText, HWND hParent);
    const std::wstring& GetLastTipMsg() const { return m_strLastTip; }

    // ---- placing, answering and ending calls ----
    int MakeCall(CUIString strNumber, BOOL bAudioCall, WORD wCallRate, int nCallKind);
    static int ParseCallAddr(const CUIString& strText, TMtCallAddr* ptAddr);
    void JoinMeeting(const char* pszName, const char* pszE164, int bAudioCall);
    void EndMultiConf();
    void CallDown();
    // A chat pane's hang-up: ends what runs and tells the pane's window whether a call ended.
    void HangUpFromChat(HWND hHost);
    void CalledAnswer(BOOL bAccept);
    void AcceptCallNotify();
    void HideCallNotify();
    // Hides the share-mode question pop-up while it shows.
    void HideDualTipPopup();
    void CallingMsg(WPARAM wParam, LPARAM lParam);
    void MeetingCalledMsg(WPARAM wParam, LPARAM lParam);
    void CallingCanceledMsg(WPARAM wParam, LPARAM lParam);
    void MissedCallMsg(WPARAM wParam);
    void AddP2PCallRecord(const CUIString& strNumber, const CUIString& strName, int nCallMode);
    void AddMeetingCallRecord(const CUIString& strNumber, const CUIString& strName, int nCallMode);
    int PlayComingCallRing();
    int PlayCallOutRing();
    static void StopRing();
    // The text of a cancel reason, empty for none.
    static CUIString CancelReasonText(int nReason, bool bLocalHangup, bool bV4);
    // What a member is told when the chairman ended the conference of that name.
    static CUIString ConfEndedText(const CUIString& strConfName);
    CPopContainerDlg* GetCallNotifyPop() const { return m_pCallNotifyPop; }
    const TConfMtInfo& GetPeer() const { return m_tPeer; }

    // ---- conference start, end and events ----
    void P2PStartedMsg();
    void P2PEndedMsg();
    void MultiConfStartedMsg();
    void ConfInfoUpdated(WPARAM wParam);
    void MultiConfEndedMsg(WPARAM wReason);
    void ConfCtrlFailed(WPARAM wReason);
    void CreateConfNotify(LPARAM lError);
    void MtChangedMsg(WPARAM wParam, LPARAM lParam);
    void MtRequestingMsg(WPARAM wEvent, LPARAM lParam);
    void ReqSeeTerIndMsg(WPARAM wWatching, LPARAM lRemote);
    void ConfRestTimeMsg(WPARAM wMinutes);
    void ConfBeforeEndMsg(WPARAM wMinutes);
    void ConfProlongMsg(WPARAM wResult);
    void ConfEndTimeMsg();
    void UpRateLessThan64(int bFlag);
    void ConfRoomPoolInfoMsg(WPARAM wParam, LPARAM lParam);
    // A least form until the own-role bar comes: it notes its call.
    void MtChanged(WPARAM wParam, LPARAM lParam);
    void OpenWhiteBoard();
    // The camera's encoder ends with the call.
    static void StopVideoEncoder();
    void ShowRestTimePopup(const CUIString& strText);
    // The chat group, then the chairman's tip when this terminal holds the chair (not on the V4 platform).
    void JoinConfSucceeded();
    void ShowChairmanTipPopup();
    CPopContainerDlg* GetChairmanTipPop() const { return m_pChairmanTipPop; }

    // ---- passwords, strong authentication and the share-mode question ----
    // Each runs its prompt's modal loop: notifications handled meanwhile may close it.
    void ConfPwdMsg(WPARAM wParam, LPARAM lParam);
    void DynamicPwdMsg(WPARAM wParam, LPARAM lParam);
    void CancelDynPwdMsg(const int* pnSide, const int* pnReason);
    // The tip of a cancelled authentication: side 0 is the far end; reasons 1 to 4, else empty.
    static CUIString CancelAuthText(int nSide, int nReason);
    void ShowDualTipPopup(BOOL bShow, const CUIString& strText);
    CPopContainerDlg* GetShareTipPop() const { return m_pShareTipPop; }
    HWND GetConfPswDlgWnd() const { return m_hConfPswDlg; }
    BYTE GetPwdTryCount() const { return m_byPwdTryCount; }
    // "%.2d:%.2d" of the start hour and minute plus the duration.
    static CUIString FormatBeforeEndTime(int nHour, int nMinute, int nDuration);
    // "%.2d:%.2d:%.2d" for today within 24 hours, else "%d-%02d %02d:%02d:%02d" (month first).
    static CUIString FormatEndTime(time_t tEnd, time_t tNow);
    const tagTMtConfInfo_Api& GetConfInfo() const { return m_tConfInfo; }
    CPopContainerDlg* GetRestTimePop() const { return m_pRestTimePop; }

    // ---- the conference chat group and short messages ----
    void CreateConfMultiChat();
    void CreateMultiChatSuccess(const TChatGroupInfo& tInfo);
    void UpdateConfMultiChatInfo();
    void ResetConfMultiChatInfo();
    BOOL OpenConfShortMsg();
    BOOL RecvConfShortMsg(const TConfShortMsg& tMsg);
    void CloseConfShortMsg();
    // The short-message window, when open, takes the conference that now runs.
    void ShortMsgConfChanged();
    bool HasConfChatGroup() const { return m_bMultiChatCreate != 0; }
    // A refused request leaves no group behind.
    void ClearConfChatGroupFlag() { m_bMultiChatCreate = 0; }
    const TChatGroupInfo& GetConfChatGroup() const { return m_tMultiChatCreateInfo; }
    const TChatGroupInfo* GetConfMultiChatInfo() const { return &m_tMultiChatCreateInfo; }
    CV4ChatDlgWnd* GetShortMsgWnd() const { return m_pShortMsgWnd; }

private:
    // The contact found for a number (result above 1), its show name in strName.
    static bool FindContactName(const CUIString& strNumber, CUIString& strName, bool bByPhone = false,
                                int* pnContactType = nullptr);
    CPopContainerDlg* MakePop(CPopContainerDlg*& pPop, int nPopType);
    void CloseAuthPrompt();
    void ShowSysPop(const wchar_t* pszTextKey, const wchar_t* pszTitleKey);
    void SendToVideoWnd(UINT nMsg, WPARAM wParam, LPARAM lParam);
    void SendToMainWnd(UINT nMsg, WPARAM wParam, LPARAM lParam);
    void StopRecordingAndFullScreen();
    void NotifyConfigWnd();
    // The short-message window, made (shown or not) when there is none; false outside a call.
    bool EnsureShortMsgWnd(const wchar_t* pszCaller, bool bShow, bool& bCreated);

    TConfMtInfo m_tPeer;
    tagTMtConfInfo_Api m_tConfInfo;
    int m_emConfState;
    TConfMtInfo m_tLastChairman;
    TConfMtInfo m_tLastSpeaker;
    CPopContainerDlg* m_pCallNotifyPop;
    CPopContainerDlg* m_pChairmanTipPop;
    CPopContainerDlg* m_pRestTimePop;
    CPopContainerDlg* m_pShareTipPop;
    BOOL m_bMultiChatCreate;
    TChatGroupInfo m_tMultiChatCreateInfo;
    BOOL m_bJoinNoticeDone;
    BOOL m_bStrongAuth;
    BOOL m_bSuppressCancelTip;
    HWND m_hConfPswDlg;
    HWND m_hDynamicPwdDlg;
    BYTE m_byPwdTryCount;
    BOOL m_bRoleNoticeDone;
    CUIString m_strConfName;
    CV4ChatDlgWnd* m_pShortMsgWnd;
    BOOL m_bShowCancelReason;
    std::wstring m_strLastTip;

    static HWND s_hActivePopup;
};

extern CConfLogic* g_pConfLogic;

