#pragma once
#include "AppWindow.h"
#include "IMtcConfig.h"
#include "UIString.h"
#include "app/ConsoleCommands.h"

// Hidden window, the session receiver: session, login, devices and server
// state (kind 1). One instance, created on first use from the empty layout;
// it deletes itself when its window ends. Each handler traces the
// notification's name and forwards it to the main window or hands it to the
// logic that owns the matter: sent when a parameter lives only during the
// handler, posted when every value stays valid.
class CMsgRecver : public LumoraCore::CAppWindow
{
public:
    static CMsgRecver* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Records a handled notification while its category's print switch is on.
    static void PrintMsg(const char* pszName);
    ~CMsgRecver() override;

    LUMORA_DECLARE_MESSAGE_MAP()

    // The server-state text of an IM and a gatekeeper state (UTF-8 names).
    static CUIString ServerStateText(const char* pszImState, const char* pszGkState);
    // The own account record after a login on the older platform.
    static void BuildV4SelfAccount(const TLoginUserInfo& tLogin, const CUIString& strBestIp,
                                   TMtLoginAccount* ptAccount);
    // Asks for the microphone, speaker and camera lists, the input volume and the camera's parameters.
    static void RequestDeviceLists();

private:
    CMsgRecver();
    static CMsgRecver* s_pInstance;

    LRESULT OnConnected(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnStatisticInfo(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnWaveInList(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnWaveOutList(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAllDeviceLists(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMuteInd(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQuietInd(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMediaSdkEvent(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVideoDeviceCheck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnAudioDeviceCheck(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfHint(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnShortMsgReceived(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQtKeyError(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnPeerNotQtCall(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVidCapList(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnInVolUpdated(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnOutVolUpdated(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSendPicStatus(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnPlatformChange(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSetRecallDial(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecallDialNtf(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecallDialRes(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnChangeV4Alias(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnV4AliasRestart(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNetPortTest(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDevicePerformanceReq(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecordDiskLow(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecordDiskFull(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCloudRecStarted(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCloudRecStopped(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCloudRecStateChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCloudRecRunning(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnImDisconnectInd(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnUserDisConnectByImNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLoginImSuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLoginImFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSwitchtoMainUISuccess(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecvFolderChecked(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFirewallChecked(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSwitchChecks(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void ShowFirewallTip(bool bBlocking);
    LRESULT OnImIpChange(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnStartLoginAps(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLoginApsFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLoginV4Success(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQueryDomainError(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCreateConfMultiChat(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNetworkChangeRestart(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQueryDomainIpFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnChangeServerState(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDiagnoseAudioPowerIn(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCaIdListEnd(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCaInfoItem(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnImportCaResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDeleteCaResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnExportCaResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSecureTestResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQuantumLoginResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQuantumUkeyCheckResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
};
