// LoginManager: finds the platform's servers and logs in to each of them
// for the user: the access server, the platform API, the IM, the GK (or the
// older platform's registration), the NMS, the VRS, the DCS and its
// conference service, and the upgrade server on request. The login state
// machine drives the order; every answer arrives on the UI thread as a UI
// id through SendMsg.
#pragma once

#include <string>
#include <vector>

#include "core/LoginManagerBase.h"
#include "login/ILoginManager.h"
#include "loginmgr/ApsWatchdog.h"
#include "loginmgr/DcsReloginTimer.h"
#include "loginmgr/DnsResolver.h"
#include "loginmgr/ILoginServices.h"
#include "loginmgr/LoginRecords.h"
#include "loginmgr/LoginSdkEvents.h"
#include "ValidateAccountInfo.h"

class IServerStates;

class LoginManager : public LoginManagerBase, public ILoginManager
{
public:
    // Null collaborators: the running middleware's.
    explicit LoginManager(ILoginServices* pServices = nullptr, IServerStates* pStates = nullptr);
    ~LoginManager() override;

    void RegisterHandlers() override;
    // An id of ours while server logins wait to be asked runs them first:
    // no answer overtakes the steps before it.
    int SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override;

    // Entry points of the exported interface.
    int Login(const void* pLoginParam) override;
    int LoginV4(const void* pLoginParam) override;
    int CancelLogin() override;
    void LoginSUS() override;
    // Takes the password the access-server module holds now, and a non-empty
    // alias as the registration alias.
    void RefreshLoginRecord(const char* pszAlias);
    void TakeNewPassword(const char* pszPassword) override;
    // The contact module's own account record arrived: its alias and number
    // become the conference module's own terminal label.
    void UpdateSelfLabel(const char* pszAlias, const char* pszE164);

    // ILoginManager: what the login states call.
    void LoginApsManual() override;
    void LoginApsAuto() override;
    int StartApsLoginTimer() override { return StartApsWatchdog(); }
    int StopApsLoginTimer() override { return StopApsWatchdog(); }
    void NotifyLoginApsFailed() override;
    void NotifyStartLoginAps() override;
    void GetPlatformAccountToken() override;
    void LoginIM() override;
    void CreateConfMultiChat() override;
    void LoginGK() override;
    void LoginV4GK() override;
    void UnRegGK() override;
    void StartGKReloginTimer() override { StartGkReloginTimer(); }
    void KillGKReloginTimer() override { KillGkReloginTimer(); }
    void LoginNMS() override;
    void UnRegNms() override;
    void LoginVrs() override;
    void UnRegVrs() override;
    void LoginDcs() override;
    void LoginDcsConfSvr() override;
    void SwitchToUnLoginWnd() override;
    long NotifyServerState(const void* pBlock) override;
    int GetPendingLogin() override { return m_bPendingLogin; }
    void SetPendingLogin(int bPending) override { m_bPendingLogin = bPending; }
    int GetAutoLogin() override { return m_bAutoLogin; }
    void SetAutoLogin(int bAuto) override { m_bAutoLogin = bAuto; }
    int IsMediaServiceStarted() override { return m_bProtocolServiceStarted; }
    int GetLastGkReason() override { return m_nGkFailReason; }

    // Watchdog and timers.
    int StartApsWatchdog();
    int StopApsWatchdog();
    void StartGkReloginTimer();
    void KillGkReloginTimer();
    void StartVrsRetryTimer();
    void KillVrsRetryTimer();
    // The watchdog's period for manual and automatic logins (tests shorten it).
    void SetApsWatchdogPeriods(unsigned dwManualMs, unsigned dwAutoMs);
    void SetGkAfterAddrChangeDelay(unsigned dwMs) { m_dwGkAfterAddrChangeMs = dwMs; }
    // The DCS re-login timer runs while the DCS is in DCSRelogin; period 0 leaves
    // the re-login to the whiteboard module's requests.
    void SetDcsReloginPeriod(unsigned dwMs) { m_dwDcsReloginMs = dwMs; }
    void StartDcsReloginTimer();
    void KillDcsReloginTimer();
    const CDcsReloginTimer& GetDcsReloginTimer() const { return m_dcsRelogin; }

    // The configuration module reports that the call-protocol service runs.
    void SetProtocolServiceStarted(int bStarted) { m_bProtocolServiceStarted = bStarted; }

    // The text of the current GK failure reason.
    std::wstring GetGKFailReason() const;
    static std::wstring GetGKFailReasonText(int nReason);

    // Name resolution.
    int QueryDomainIP();
    void SetDomain(int nSlot, const char* pszDomain);
    std::string GetDomain(int nSlot) const;
    enum { SlotIm, SlotGk, SlotNms, SlotSus, SlotPortrait, SlotAps, SlotApi, SlotDcs, SlotDcsConfSvr, SlotCount };

    // For the host and tests.
    void SetServerStates(IServerStates* pStates) { m_pStates = pStates; }
    const TLoginUserInfo& GetLoginRecord() const { return m_tLoginParam; }
    const TImLoginParam& GetImLoginParam() const { return m_tImParam; }
    // The platform API server the token was asked of, and the own user domain
    // the contact module learns from the platform.
    uint32_t GetPlatformApiIp() const { return m_dwPlatformApiIp; }
    const std::string& GetUserDomain() const { return m_strUserDomain; }
    void SetUserDomain(const std::string& strDomain) { m_strUserDomain = strDomain; }
    int IsCancelLogin() const { return m_bCancelLogin; }
    // Server logins the account answer started that have not run yet.
    bool HasFollowUps() const { return m_nFollowUp != FollowDone; }
    const CApsWatchdog& GetWatchdog() const { return m_watchdog; }
    CDnsResolver& GetResolver() { return m_resolver; }
    LoginSdkEvents& GetSdkEvents() { return m_sdkEvents; }

private:
    // Handlers of UI ids.
    void OnValidAccountAckInd(WPARAM wParam, LPARAM lParam);
    void OnValidAccountNackInd(WPARAM wParam, LPARAM lParam);
    void OnGetPlatformAccountTokenNack(WPARAM wParam, LPARAM lParam);
    void OnSetPlatformAccountAckInd(WPARAM wParam, LPARAM lParam);
    void OnLoginPlatformAPIAckInd(WPARAM wParam, LPARAM lParam);
    void OnLoginPlatformAPINackInd(WPARAM wParam, LPARAM lParam);
    void OnApiDisconnectNtf(WPARAM wParam, LPARAM lParam);
    void OnUserSessionExpiredNtf(WPARAM wParam, LPARAM lParam);
    void OnApiHeartBeatErrNtf(WPARAM wParam, LPARAM lParam);
    void OnImDisconnectInd(WPARAM wParam, LPARAM lParam);
    void OnUserDisConnectByImNotify(WPARAM wParam, LPARAM lParam);
    void OnLoginImSuccess(WPARAM wParam, LPARAM lParam);
    void OnLoginImFailed(WPARAM wParam, LPARAM lParam);
    void OnSwitchtoMainUISuccess(WPARAM wParam, LPARAM lParam);
    void OnGKRegistInd(WPARAM wParam, LPARAM lParam);
    void OnNMSRegNotify(WPARAM wParam, LPARAM lParam);
    void OnNmsKeepAliveRelogin(WPARAM wParam, LPARAM lParam);
    void OnLiveLoginFailed(WPARAM wParam, LPARAM lParam);
    void OnLiveLoginFailed2(WPARAM wParam, LPARAM lParam);
    void OnVrsKeepAliveRelogin(WPARAM wParam, LPARAM lParam);
    void OnDcsDisconnectInd(WPARAM wParam, LPARAM lParam);
    void OnLoginDcsSuccess(WPARAM wParam, LPARAM lParam);
    void OnLoginDcsFailed(WPARAM wParam, LPARAM lParam);
    void OnReloginDcs(WPARAM wParam, LPARAM lParam);
    void OnDcsConfSvrDisconnectInd(WPARAM wParam, LPARAM lParam);
    void OnQueryDcsConfSvrDomain(WPARAM wParam, LPARAM lParam);
    void OnQueryPortaitDomain(WPARAM wParam, LPARAM lParam);
    void OnBandwidthNtf(WPARAM wParam, LPARAM lParam);
    void OnUpDownRate(WPARAM wParam, LPARAM lParam);
    void OnDevicePerformanceReq(WPARAM wParam, LPARAM lParam);
    void OnApsLoginTimeout(WPARAM wParam, LPARAM lParam);
    void OnLoginFollowUp(WPARAM wParam, LPARAM lParam);
    void OnGkReloginTimer(WPARAM wParam, LPARAM lParam);
    void OnProtocolServiceTimer(WPARAM wParam, LPARAM lParam);
    void OnVrsRetryTimer(WPARAM wParam, LPARAM lParam);
    void OnGkAfterAddrChangeTimer(WPARAM wParam, LPARAM lParam);
    void OnIpAddrChangeNtf(WPARAM wParam, LPARAM lParam);
    void OnIpAddrChange(WPARAM wParam, LPARAM lParam);

    void QueryAccountSerSuccess(WPARAM wParam, LPARAM lParam);
    void QueryAccountSerError(WPARAM wParam, LPARAM lParam);
    void QueryImSuccess(WPARAM wParam, LPARAM lParam);
    void QueryImError(WPARAM wParam, LPARAM lParam);
    void QueryGKSuccess(WPARAM wParam, LPARAM lParam);
    void QueryGKError(WPARAM wParam, LPARAM lParam);
    void QueryNmsSuccess(WPARAM wParam, LPARAM lParam);
    void QueryNmsError(WPARAM wParam, LPARAM lParam);
    void QuerySusSuccess(WPARAM wParam, LPARAM lParam);
    void QuerySusError(WPARAM wParam, LPARAM lParam);
    void QueryPlatformApiSuccess(WPARAM wParam, LPARAM lParam);
    void QueryPlatformApiError(WPARAM wParam, LPARAM lParam);
    void QueryPortaitSuccess(WPARAM wParam, LPARAM lParam);
    void QueryPortaitError(WPARAM wParam, LPARAM lParam);
    void QueryDcsSuccess(WPARAM wParam, LPARAM lParam);
    void QueryDcsError(WPARAM wParam, LPARAM lParam);
    void QueryDcsConfSvrSuccess(WPARAM wParam, LPARAM lParam);
    void QueryDcsConfSvrError(WPARAM wParam, LPARAM lParam);

    // Steps.
    int QueryByDns(int nSlot, unsigned wSuccessId, const wchar_t* pszWho);
    void LoginAps(int bAuto, unsigned dwIp, const std::string& domain);
    void WalkAutoAddrs(size_t nStart, const wchar_t* pszWho);
    void QueryDomainError();
    void CopyReply(const TValidateAccountInfo& reply);
    void StoreSusAddr();
    // The server logins the account answer starts, in their order, each a
    // posted step of its own: the UI thread handles the first answers and
    // paints between them. A new login, a cancel or a failed access server
    // drops the steps not yet run; an answer of ours runs them at once.
    enum EmFollowUp { FollowApi, FollowIm, FollowNms, FollowGk, FollowVrs, FollowDcs, FollowTellUi, FollowDone };
    void StartFollowUps();
    void DropFollowUps();
    void PostFollowUp();
    void RunFollowUp(unsigned dwGeneration);
    bool RunFollowUpStep(unsigned dwGeneration);
    void RequestPlatformToken(unsigned dwIp);
    void StartImLogin(unsigned dwIp);
    void PrepareGkAddr(unsigned dwIp, const std::string& domain);
    enum EmGkPath { GkFromLogin, GkFromQuery, GkFromV4 };
    void RegisterGk(unsigned dwIp, const std::string& domain, EmGkPath ePath);
    void DcsReloginIfLost();
    void RequestDcsLogin(unsigned dwIp, unsigned short wPort);
    void WipePassword();

    int SetEvent(int nEvent);
    std::string State(int nKind) const;
    bool InState(int nKind, const char* pszName) const { return State(nKind) == pszName; }
    bool IsV4() const;
    LRESULT Send(int nKind, UINT uId, WPARAM wParam, LPARAM lParam);
    void SetDispatchTimer(unsigned id, unsigned ms);
    void KillDispatchTimer(unsigned id);
    IServerStates* States() const;

    ILoginServices* m_pServices;
    bool m_bOwnServices;
    IServerStates* m_pStates;

    char m_achDomain[SlotCount][256];
    mutable CUICriticalSection m_lockDomains;   // slots are written here and read by resolvers' starters
    CApsWatchdog m_watchdog;
    CDcsReloginTimer m_dcsRelogin;
    unsigned m_dwDcsReloginMs;
    size_t m_nAutoIndex;
    int m_bPendingLogin;
    int m_bCancelLogin;
    int m_bAddrChanged;
    int m_bProtocolServiceStarted;
    std::vector<std::string> m_vtAutoAddr;
    std::vector<unsigned> m_vtAutoIp;
    TLoginUserInfo m_tLoginParam;
    TValidateAccountInfo m_tReply;
    uint32_t m_dwPlatformApiIp = 0;
    std::string m_strUserDomain;
    TImLoginParam m_tImParam;
    int m_nGkFailReason;
    TDcsSvrAddr m_tDcsConfSvrAddr;
    int m_bAutoLogin;
    int m_bFirstImLogin;
    int m_nFollowUp = FollowDone;
    unsigned m_dwFollowUpGeneration = 0;
    bool m_bInFollowUp = false;
    std::string m_strCurGkIp;
    unsigned m_dwManualWatchdogMs;
    unsigned m_dwAutoWatchdogMs;
    unsigned m_dwGkAfterAddrChangeMs;
    CDnsResolver m_resolver;
    LoginSdkEvents m_sdkEvents;
};
