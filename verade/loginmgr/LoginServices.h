// CLoginServices: ILoginServices over the running middleware: the
// configuration module, the SDK's login commands, the hub's notify windows
// and the dispatch window. The account's rights, number and server
// addresses come from the access server's reply until the contact module
// keeps its own account record.
#pragma once

#include "loginmgr/ILoginServices.h"

// The forward declaration is enough here because the header only names a pointer to the type. A
// source file that calls through that pointer needs the full definition.
class IMtcConfig;

// Its own state is just m_tReply and m_bGkConnected; everything else is reached through the
// modules. A pure virtual method added to ILoginServices must be overridden both here and in
// CFakeLoginServices, or neither class can be instantiated.
class CLoginServices : public ILoginServices
{
public:
    // m_bGkConnected has no initializer in the class, so its starting value has to come from the
    // constructor.
    CLoginServices();

    int GetAutoLogin() override;
    std::string GetServerAddr() override;
    std::string GetDefaultApsHost() override;
    int GetAutoLoginSrvCount() override;
    std::string GetAutoLoginSrv(int nIndex) override;
    int GetDnsServerType() override;
    std::string GetDnsServerAddr() override;
    // The result and the two addresses are separate answers. The test double can return true with
    // both addresses 0, so a caller has to look at the addresses as well as the result.
    bool GetUsedAdapterDns(unsigned& dwDns1, unsigned& dwDns2) override;
    bool GetMachineDns(unsigned& dwDns1, unsigned& dwDns2) override;
    void SendUsedDnsServer(unsigned dwIp) override;
    int GetConfCallProtocol() override;
    void SetCsuCfgFlag(int nFlag) override;
    std::string GetSusAddr() override;
    void SetSusAddr(const std::string& addr) override;
    std::string GetDefaultSusHost() override;
    std::string GetDataFolder() override;
    std::string GetRecvFolder() override;

    void SetXapList(const TZqvXapList& list) override;
    void LoginAps(const TZqvApsLoginInfo& info) override;
    void LogoutAps() override;
    void GetPlatformToken(const std::string& apiIp) override;
    std::string GetApsPassword() override;
    void LoginPlatformApi(const TZqvApiLoginInfo& info) override;

    void RefreshAccountReply() override;
    unsigned GetSelfRights() override;
    std::string GetSelfE164() override;
    std::string GetSelfAlias() override;
    std::string GetSusCfgAddr() override;
    int IsDepartmentUserLoaded() override;
    int IsMainUISwitched() override;

    void LoginIm(const TImLoginParam& param) override;
    void ModifySelfState(int nState) override;
    void ModifyGKState(int bOn) override;
    void SetSelfJid(const std::string& jid) override;
    void StartBandwidthDetect() override;
    void SetSelfLabel(const std::string& alias, const std::string& e164) override;

    TLoginServerAddr GetGkAddr() override;
    // One call covers both directions: a nonzero bEnable registers and zero unregisters. In the
    // zero case the test double looks at none of the other arguments.
    void SetGkRegistration(int bEnable, unsigned dwIp, const std::string& domain, const std::string& alias,
                           const std::string& password) override;
    // The conference module keeps the flag; without it, this object does.
    int IsGKConnected() override;
    // Has to write to the same place IsGKConnected reads from, or the two would disagree once the
    // conference module is present.
    void SetGKConnected(int bOn) override;
    void SetTerminalName(const std::string& e164, const std::string& name) override;
    void RewriteStoredTerminalName() override;
    void ApplyLogoName(const std::string& name) override;
    int IsH323ProxyUsed() override;
    void RestartConfStacks() override;
    void SetNmsClientHwInfo(const TZqvNmsClientHwInfo& info) override;
    TLoginServerAddr GetNmsAddr() override;
    void SetBandwidthPending(int bNmsUp) override;
    // Until the terminal-report collector exists nothing waits for the NMS.
    void SetNmsReachable(int) override {}
    void NmsRegistered(int bRegistered) override;
    void LoginNms(unsigned dwIp) override;
    void LogoutNms() override;
    void LoginVrs(const TVrsSvrCfg& cfg) override;
    void LogoutVrs() override;
    TLoginServerAddr GetDcsAddr() override;
    void LoginDcs(const TZqvDcsLoginReq& req) override;
    void DcsConfSvrResolved(const TDcsSvrAddr& result) override;
    void PortraitResolved(const std::string& domain, const std::string& ip) override;
    void CheckUpgrade(unsigned dwIp) override;
    int GetUpdUiFlag() override;
    void ClearUpdFlags(int bAll) override;

    unsigned GetBestLocalIp(unsigned dwDestIp) override;
    unsigned GetUsedIp() override;
    void UpdateUsedIp(unsigned dwIp) override;
    // Empty, so calling it has no effect at any point of a logout. The test double records the
    // call, which lets a test check that it is still made.
    void StopAddrWatcher() override {}

    int EndCallInProgress() override;
    int IsInMConf() override;
    void ResetConfState() override;

    HWND GetNotifyWnd(int nKind) override;
    HWND GetDispatchWnd() override;
    void AttachSdkEvents(CDispEvent* pEvents) override;
    void DetachSdkEvents(CDispEvent* pEvents) override;

private:
    // The interface pointer is not kept in a member, so code that needs the configuration asks for
    // it through this call.
    IMtcConfig* Config();

    // Held by value, so whatever is read from it is the reply as last stored in this object, not
    // the access server's present state.
    TZqvAccountReply m_tReply;
    // The fallback copy of the flag, for when there is no conference module to keep it.
    int m_bGkConnected;
};
