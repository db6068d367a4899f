// ILoginServices of the tests: configuration values set by the test, every
// command recorded as a line ("LoginAps alice", "LoginNms 10.0.0.5", ...).
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LoginTestSupport.h"
#include "loginmgr/ILoginServices.h"

inline std::string TestIp(unsigned dwIp)
{
    char sz[20];
    snprintf(sz, sizeof(sz), "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    return sz;
}

// Each octet must be 0 to 255, as a larger one would spill into its neighbour's bits. TestParse
// checks this before calling.
inline unsigned TestAddr(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return a | (b << 8) | (c << 16) | (d << 24);
}

// A dotted text to an address in network order; 0 for anything else.
inline unsigned TestParse(const std::string& s)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (sscanf(s.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 || d > 255)
        return 0;
    return TestAddr(a, b, c, d);
}

// A test sets the public fields, runs the code under test, then reads the recorded lines. Simple
// getters answer from the fields or with a constant and leave no line. The recorded texts are
// matched literally, so changing a word or a space in one breaks the tests that look for it.
class CFakeLoginServices : public ILoginServices
{
public:
    int autoLogin = 0;
    std::string serverAddr = "10.0.0.1";
    std::vector<std::string> autoAddrs;
    int dnsType = 0;
    std::string dnsAddr;
    std::string adapterDns, adapterDns2;          // the machine's DNS servers; none when empty
    bool usedAdapterOk = false;                   // the adapter in use could be read
    std::string usedAdapterDns, usedAdapterDns2;
    std::string apsPassword;                      // held by the access-server module
    int h323Proxy = 0;
    TZqvNmsClientHwInfo lastHwInfo = {};
    std::string susAddr;
    std::string susCfgAddr = "10.0.0.8";
    std::string alias = "alice";
    // The conference, data and VRS rights are all granted at the start; a test takes away the bit
    // whose absence it wants to examine.
    unsigned rights = ZQVMT_RIGHT_CONF | ZQVMT_RIGHT_DCS | ZQVMT_RIGHT_VRS;
    // Starts equal to usedIp, so the local address looks unchanged until a test alters one of the
    // two.
    unsigned bestIp = TestAddr(10, 0, 0, 100);
    unsigned usedIp = TestAddr(10, 0, 0, 100);
    int mainUiSwitched = 0;
    int updUiFlag = 1;
    int gkConnected = 0;
    TLoginServerAddr gk, nms, dcs;
    // Lines are appended in call order, so a test can check the sequence of commands as well as
    // their presence.
    std::vector<std::string> calls;
    TZqvXapList lastXap = {};
    // LoginAps, LoginPlatformApi and LoginVrs each overwrite it, so it has to be read before the
    // next of them runs. The password given to SetGkRegistration is not kept.
    std::string lastPassword;     // the password the last command carried

    CFakeLoginServices()
    {
        gk.dwIp = TestAddr(10, 0, 0, 4);
        nms.dwIp = TestAddr(10, 0, 0, 5);
        dcs.dwIp = TestAddr(10, 0, 0, 7);
        dcs.wPort = 6000;
    }

    // Compares the whole line, arguments included: "LoginAps" does not find "LoginAps alice".
    // CountPrefix serves when the arguments do not matter.
    bool Called(const std::string& line) const
    {
        for (const std::string& c : calls)
            if (c == line)
                return true;
        return false;
    }
    int CountPrefix(const std::string& prefix) const
    {
        int n = 0;
        // compare gives 0 on a match, and the comparison with 0 then adds 1. A line shorter than
        // the prefix does not match, and an empty prefix counts every line. "SetSelf" would count
        // both SetSelfJid and SetSelfLabel lines, so a trailing space helps to single out one
        // command.
        for (const std::string& c : calls)
            n += c.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    int GetAutoLogin() override { return autoLogin; }
    std::string GetServerAddr() override { return serverAddr; }
    std::string GetDefaultApsHost() override { return "aps.default-host.com"; }
    int GetAutoLoginSrvCount() override { return static_cast<int>(autoAddrs.size()); }
    // The index must be from 0 to GetAutoLoginSrvCount() - 1, as operator[] does not check it.
    std::string GetAutoLoginSrv(int i) override { return autoAddrs[static_cast<size_t>(i)]; }
    int GetDnsServerType() override { return dnsType; }
    std::string GetDnsServerAddr() override { return dnsAddr; }
    // The addresses are filled in whatever the result is, so a test can combine a readable adapter
    // with no DNS server: usedAdapterOk true and both texts empty gives true, 0 and 0.
    bool GetUsedAdapterDns(unsigned& d1, unsigned& d2) override
    {
        d1 = TestParse(usedAdapterDns);
        d2 = TestParse(usedAdapterDns2);
        return usedAdapterOk;
    }
    // Success depends on the first text being non-empty, not on its being a valid address. A text
    // such as "abc" gives true with d1 = 0, and a second server alone gives false.
    bool GetMachineDns(unsigned& d1, unsigned& d2) override
    {
        d1 = TestParse(adapterDns);
        d2 = TestParse(adapterDns2);
        return !adapterDns.empty();
    }
    void SendUsedDnsServer(unsigned dwIp) override { calls.push_back("SendUsedDnsServer " + TestIp(dwIp)); }
    int GetConfCallProtocol() override { return 1; }
    void SetCsuCfgFlag(int n) override { calls.push_back("SetCsuCfgFlag " + std::to_string(n)); }
    std::string GetSusAddr() override { return susAddr; }
    // Records the command but leaves susAddr as it is, so GetSusAddr goes on returning what the
    // test put there.
    void SetSusAddr(const std::string& a) override { calls.push_back("SetSusAddr " + a); }
    std::string GetDefaultSusHost() override { return "sus.default-host.com"; }
    std::string GetDataFolder() override { return "C:\\data\\"; }
    std::string GetRecvFolder() override { return ""; }

    void SetXapList(const TZqvXapList& list) override
    {
        // The full list is kept as well, because the line shows only the count.
        lastXap = list;
        calls.push_back("SetXapList " + std::to_string(list.byCount));
    }
    void LoginAps(const TZqvApsLoginInfo& info) override
    {
        // The password is kept apart from the line, so the expected text needs the account alone.
        lastPassword = info.achPassword;
        calls.push_back(std::string("LoginAps ") + info.achAccount);
    }
    void LogoutAps() override { calls.push_back("LogoutAps"); }
    void GetPlatformToken(const std::string& ip) override { calls.push_back("GetPlatformToken " + ip); }
    std::string GetApsPassword() override { return apsPassword; }
    void LoginPlatformApi(const TZqvApiLoginInfo& info) override
    {
        lastPassword = info.achPassword;
        calls.push_back(std::string("LoginPlatformApi ") + info.achAccount);
    }
    void RefreshAccountReply() override { calls.push_back("RefreshAccountReply"); }
    std::string GetSelfAlias() override { return alias; }
    std::string GetSusCfgAddr() override { return susCfgAddr; }
    unsigned GetSelfRights() override { return rights; }
    std::string GetSelfE164() override { return "1001"; }
    int IsDepartmentUserLoaded() override { return 0; }
    int IsMainUISwitched() override { return mainUiSwitched; }
    void LoginIm(const TImLoginParam& p) override
    {
        calls.push_back(std::string("LoginIm ") + p.achAccount + " " + TestIp(p.dwServerIp));
    }
    void ModifySelfState(int n) override { calls.push_back("ModifySelfState " + std::to_string(n)); }
    void ModifyGKState(int n) override { calls.push_back("ModifyGKState " + std::to_string(n)); }
    void SetSelfJid(const std::string& jid) override { calls.push_back("SetSelfJid " + jid); }
    void StartBandwidthDetect() override { calls.push_back("StartBandwidthDetect"); }
    void SetSelfLabel(const std::string& alias, const std::string& e164) override
    {
        calls.push_back("SetSelfLabel " + alias + " " + e164);
    }
    TLoginServerAddr GetGkAddr() override { return gk; }
    void SetGkRegistration(int bEnable, unsigned dwIp, const std::string&, const std::string& alias,
                           const std::string&) override
    {
        // Registering and unregistering leave different lines, and neither prefix matches the
        // other. The address and alias appear only when registering; the domain and password never
        // do.
        calls.push_back(bEnable ? "RegisterGk " + TestIp(dwIp) + " " + alias : "UnRegisterGk");
    }
    int IsGKConnected() override { return gkConnected; }
    // Changes the state that IsGKConnected reports and leaves no line, so a test checks
    // gkConnected itself.
    void SetGKConnected(int b) override { gkConnected = b; }
    void SetTerminalName(const std::string& e164, const std::string& name) override
    {
        calls.push_back("SetTerminalName " + e164 + " " + name);
    }
    void RewriteStoredTerminalName() override { calls.push_back("RewriteStoredTerminalName"); }
    void ApplyLogoName(const std::string& name) override { calls.push_back("ApplyLogoName " + name); }
    int IsH323ProxyUsed() override { return h323Proxy; }
    void RestartConfStacks() override { calls.push_back("RestartConfStacks"); }
    void SetNmsClientHwInfo(const TZqvNmsClientHwInfo& info) override
    {
        // Keeps the whole record for field-by-field checks, as the line carries no values.
        lastHwInfo = info;
        calls.push_back("SetNmsClientHwInfo");
    }
    TLoginServerAddr GetNmsAddr() override { return nms; }
    void SetBandwidthPending(int b) override { calls.push_back("SetBandwidthPending " + std::to_string(b)); }
    void SetNmsReachable(int b) override { calls.push_back("SetNmsReachable " + std::to_string(b)); }
    void NmsRegistered(int b) override { calls.push_back("NmsRegistered " + std::to_string(b)); }
    void LoginNms(unsigned dwIp) override { calls.push_back("LoginNms " + TestIp(dwIp)); }
    void LogoutNms() override { calls.push_back("LogoutNms"); }
    void LoginVrs(const TVrsSvrCfg& cfg) override
    {
        // strnlen stops at the end of the array, so a password that fills the field without a
        // terminator is still read correctly. The account below is read the same way.
        lastPassword.assign(cfg.achPassword, strnlen(cfg.achPassword, sizeof(cfg.achPassword)));
        // The line holds the account, then dwEnable, then dwKind, for example "LoginVrs alice 1 0"
        // for an enable of 1 and a kind of 0.
        calls.push_back("LoginVrs " + std::string(cfg.achAccount, strnlen(cfg.achAccount, sizeof(cfg.achAccount))) +
                        " " + std::to_string(cfg.dwEnable) + " " + std::to_string(cfg.dwKind));
    }
    void LogoutVrs() override { calls.push_back("LogoutVrs"); }
    TLoginServerAddr GetDcsAddr() override { return dcs; }
    void LoginDcs(const TZqvDcsLoginReq& req) override
    {
        calls.push_back(std::string("LoginDcs ") + req.achIp + " " + std::to_string(req.wPort));
    }
    void DcsConfSvrResolved(const TDcsSvrAddr& r) override { calls.push_back(std::string("DcsConfSvrResolved ") + r.achIp); }
    void PortraitResolved(const std::string& d, const std::string& ip) override
    {
        calls.push_back("PortraitResolved " + d + " " + ip);
    }
    void CheckUpgrade(unsigned dwIp) override { calls.push_back("CheckUpgrade " + TestIp(dwIp)); }
    int GetUpdUiFlag() override { return updUiFlag; }
    void ClearUpdFlags(int bAll) override { calls.push_back("ClearUpdFlags " + std::to_string(bAll)); }
    // Ignores the destination, so every server appears to be reached from the same local address.
    unsigned GetBestLocalIp(unsigned) override { return bestIp; }
    unsigned GetUsedIp() override { return usedIp; }
    // Both stores and records: the next GetUsedIp returns the new address, so code that compares
    // it with GetBestLocalIp sees the change as dealt with.
    void UpdateUsedIp(unsigned dwIp) override
    {
        usedIp = dwIp;
        calls.push_back("UpdateUsedIp " + TestIp(dwIp));
    }
    void StopAddrWatcher() override { calls.push_back("StopAddrWatcher"); }
    // The attempt is recorded, and the answer is 0 every time.
    int EndCallInProgress() override { calls.push_back("EndCallInProgress"); return 0; }
    int IsInMConf() override { return 0; }
    void ResetConfState() override { calls.push_back("ResetConfState"); }
    HWND GetNotifyWnd(int nKind) override { return KindWindow(nKind); }
    HWND GetDispatchWnd() override { return DispatchWindow(); }
    // Nothing is attached or recorded, so no SDK event reaches the object by way of this class.
    void AttachSdkEvents(CDispEvent*) override {}
    void DetachSdkEvents(CDispEvent*) override {}
};
