// What the login manager needs of the configuration, the feature modules,
// the terminal SDK and the windows around it. CLoginServices is the running
// middleware's; tests hand in their own.
#pragma once

#include <windows.h>
#include <string>

#include "DispEvent.h"
#include "ZqvMtLogin.h"
#include "ZqvMtMediaTypes.h"
#include "ZqvMtNms.h"
#include "loginmgr/LoginRecords.h"

// A server the platform told us about: address (network order, 0 = resolve
// the domain), domain name and port.
struct TLoginServerAddr
{
    unsigned dwIp = 0;
    std::string domain;
    unsigned short wPort = 0;
};

class ILoginServices
{
public:
    virtual ~ILoginServices() {}

    // Configuration (texts are multibyte UTF-8).
    virtual int GetAutoLogin() = 0;
    virtual std::string GetServerAddr() = 0;            // the access server the user typed
    virtual std::string GetDefaultApsHost() = 0;
    virtual int GetAutoLoginSrvCount() = 0;
    virtual std::string GetAutoLoginSrv(int nIndex) = 0;
    virtual int GetDnsServerType() = 0;                 // 1: set by the user
    virtual std::string GetDnsServerAddr() = 0;
    // DNS servers (network order) of the adapter carrying the local address in
    // use, and of the machine; false when they cannot be read.
    virtual bool GetUsedAdapterDns(unsigned& dwDns1, unsigned& dwDns2) = 0;
    virtual bool GetMachineDns(unsigned& dwDns1, unsigned& dwDns2) = 0;
    virtual void SendUsedDnsServer(unsigned dwIp) = 0;
    virtual int GetConfCallProtocol() = 0;              // 2: SIP
    virtual void SetCsuCfgFlag(int nFlag) = 0;          // 0: the GK configuration is not ours to read
    virtual std::string GetSusAddr() = 0;               // login.ini [SusSvrAddr] SusAddr
    virtual void SetSusAddr(const std::string& addr) = 0;
    virtual std::string GetDefaultSusHost() = 0;
    virtual std::string GetDataFolder() = 0;            // per-user data folder, ends with a backslash
    virtual std::string GetRecvFolder() = 0;            // "" for the default

    // Access server and platform API.
    virtual void SetXapList(const TZqvXapList& list) = 0;
    virtual void LoginAps(const TZqvApsLoginInfo& info) = 0;
    virtual void LogoutAps() = 0;
    virtual void GetPlatformToken(const std::string& apiIp) = 0;
    // The password the access-server module holds now (changed by the user
    // since the login), "" when it holds none.
    virtual std::string GetApsPassword() = 0;
    virtual void LoginPlatformApi(const TZqvApiLoginInfo& info) = 0;

    // The access server's answer as the SDK keeps it since the validation:
    // rights, number, alias and the servers the validation record lacks.
    virtual void RefreshAccountReply() = 0;
    virtual unsigned GetSelfRights() = 0;               // ZQVMT_RIGHT_* bits
    virtual std::string GetSelfE164() = 0;
    virtual std::string GetSelfAlias() = 0;
    // The SDK's upgrade-server configuration: dotted address, else its domain.
    virtual std::string GetSusCfgAddr() = 0;
    virtual int IsDepartmentUserLoaded() = 0;
    virtual int IsMainUISwitched() = 0;

    // IM.
    virtual void LoginIm(const TImLoginParam& param) = 0;
    virtual void ModifySelfState(int nState) = 0;
    virtual void ModifyGKState(int bOn) = 0;
    virtual void SetSelfJid(const std::string& jid) = 0;
    virtual void StartBandwidthDetect() = 0;
    // The conference module's own terminal label: alias and number.
    virtual void SetSelfLabel(const std::string& alias, const std::string& e164) = 0;

    // Gatekeeper, NMS, VRS, DCS, upgrade server.
    virtual TLoginServerAddr GetGkAddr() = 0;
    virtual void SetGkRegistration(int bEnable, unsigned dwIp, const std::string& domain, const std::string& alias,
                                   const std::string& password) = 0;
    virtual int IsGKConnected() = 0;
    virtual void SetGKConnected(int bOn) = 0;
    // Writes the terminal name; either text empty: the SDK's own name instead.
    virtual void SetTerminalName(const std::string& e164, const std::string& name) = 0;
    // Writes the stored terminal name back (the SDK's when either text is empty).
    virtual void RewriteStoredTerminalName() = 0;
    // Makes sure the per-user folder exists and, with the logo on, shows the name in it.
    virtual void ApplyLogoName(const std::string& name) = 0;
    // H.323 proxy in use (V4 platform) and the restart of both conference stacks.
    virtual int IsH323ProxyUsed() = 0;
    virtual void RestartConfStacks() = 0;
    virtual void SetNmsClientHwInfo(const TZqvNmsClientHwInfo& info) = 0;
    virtual TLoginServerAddr GetNmsAddr() = 0;
    // A registered NMS: the bandwidth detection an address change left
    // pending starts, and the terminal-report collector may send.
    virtual void SetBandwidthPending(int bNmsUp) = 0;
    virtual void SetNmsReachable(int bReachable) = 0;
    // Every NMS registration result, and 0 at the NMS log-out: a crash-log report may wait for it.
    virtual void NmsRegistered(int bRegistered) = 0;
    virtual void LoginNms(unsigned dwIp) = 0;
    virtual void LogoutNms() = 0;
    // The live module logs in to the recording server with the configuration
    // and out of it when the configuration is cleared.
    virtual void LoginVrs(const TVrsSvrCfg& cfg) = 0;
    virtual void LogoutVrs() = 0;
    virtual TLoginServerAddr GetDcsAddr() = 0;
    virtual void LoginDcs(const TZqvDcsLoginReq& req) = 0;
    virtual void DcsConfSvrResolved(const TDcsSvrAddr& result) = 0;
    virtual void PortraitResolved(const std::string& domain, const std::string& ip) = 0;
    virtual void CheckUpgrade(unsigned dwIp) = 0;
    virtual int GetUpdUiFlag() = 0;
    virtual void ClearUpdFlags(int bAll) = 0;

    // Local addresses.
    virtual unsigned GetBestLocalIp(unsigned dwDestIp) = 0;   // 0 when no route
    virtual unsigned GetUsedIp() = 0;
    virtual void UpdateUsedIp(unsigned dwIp) = 0;
    virtual void StopAddrWatcher() = 0;

    // Calls in progress, ended when the IM server drops the user.
    virtual int EndCallInProgress() = 0;                // 1 when one was ended
    virtual int IsInMConf() = 0;
    // At log-out: the conference state goes, whether or not the server's answer to the quit ever came.
    virtual void ResetConfState() = 0;

    // Windows: notify windows of kinds 1 to 10, the dispatch window.
    virtual HWND GetNotifyWnd(int nKind) = 0;
    virtual HWND GetDispatchWnd() = 0;
    // Where the SDK's login events and the dispatch window's timers are handed in.
    virtual void AttachSdkEvents(CDispEvent* pEvents) = 0;
    virtual void DetachSdkEvents(CDispEvent* pEvents) = 0;
};
