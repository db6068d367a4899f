// CConfHost: IConfHost over the running middleware: the middleware manager's
// notification road, the message driver's window, the hub's configuration,
// contact, chat, NMS, video-window and whiteboard modules, and the login
// manager with its state machine.
#include "conf/IConfHost.h"

#include <cstring>
#include "ContactRecords.h"
#include "IMtcConfig.h"
#include "ITranslator.h"
#include "ZqvMtAgent.h"
#include "ZqvMtCfgTypes.h"
#include "chat/Chat.h"
#include "conf/ConfLog.h"
#include "contact/Contact.h"
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "core/ServerStates.h"
#include "core/StateMachine.h"
#include "loginmgr/LoginManager.h"
#include "media/Monitor.h"
#include "modules/MtcNMS.h"
#include "whiteboard/WhiteBoard.h"

namespace
{
// Answers the conference code's questions about the rest of the program and passes its messages,
// timers and login events on. The module concerned is looked up again on each call, mostly through
// the state machine, so nothing is cached and a module may appear or vanish between calls. When a
// module is absent, a getter gives a fixed fallback and an action does nothing. Callers reach the
// object through ConfHost(), which hands out a substitute instead while one is set by
// SetConfHost().
StateMachine* Hub()
{
    return StateMachine::Get();
}

IMtcConfig* Config()
{
    StateMachine* p = Hub();
    return p ? p->GetConfigInterface() : nullptr;
}

CContact* Contact()
{
    StateMachine* p = Hub();
    return p ? p->GetContactModule() : nullptr;
}

// The cast gives null both when there is no login manager and when the present one is of another
// class, so callers need just one null check.
LoginManager* Login()
{
    return dynamic_cast<LoginManager*>(CMainManager::GetLoginManager());
}

// Holds no data of its own, which is why one shared instance can serve all callers.
class CConfHost : public IConfHost
{
public:
    // A result of 0 can mean that no manager exists yet as well as that the receiver answered 0.
    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        CMainManager* p = CMainManager::Existing();
        return p ? p->SendMsg(wId, wParam, lParam) : 0;
    }

    // With a null callback Windows delivers WM_TIMER to the driver's window, so expiry is handled
    // there under the same uId that KillTimer takes. Without a window no timer is started and the
    // caller is not told. The leading :: is needed because this member hides the Win32 function of
    // the same name.
    void SetTimer(unsigned uId, unsigned uPeriodMs) override
    {
        CMsgDriver* p = CMsgDriver::Existing();
        if (p && p->GetHwnd())
            ::SetTimer(p->GetHwnd(), uId, uPeriodMs, nullptr);
    }

    void KillTimer(unsigned uId) override
    {
        CMsgDriver* p = CMsgDriver::Existing();
        if (p && p->GetHwnd())
            ::KillTimer(p->GetHwnd(), uId);
    }

    // The fallback without a configuration is 1 here, unlike the 0 of the other numeric
    // configuration getters.
    int GetConfCallProtocol() override
    {
        IMtcConfig* p = Config();
        return p ? p->GetConfCallProtocol() : 1;
    }

    int GetPreLoginPlatformType() override
    {
        IMtcConfig* p = Config();
        return p ? p->GetPreLoginPlatformType() : 0;
    }

    int GetBandWidth() override
    {
        IMtcConfig* p = Config();
        return p ? p->GetBandWidth() : 0;
    }

    int GetAutoDetectBandWidth() override
    {
        IMtcConfig* p = Config();
        return p ? p->GetAutoDetectBandWidth() : 0;
    }

    // Both rates are written only on true; on false the caller's variables keep what they held. A
    // stored setting that is not enabled counts as none.
    bool GetAsymmetricNet(uint32_t& dwUp, uint32_t& dwDown) override
    {
        IMtcConfig* p = Config();
        TMtAsymmetricNet t = {};
        if (!p || !p->GetAsymmetricNetInfo(&t) || !t.bEnable)
            return false;
        dwUp = t.dwUpRate;
        dwDown = t.dwDownRate;
        return true;
    }

    int GetUsedProxy() override
    {
        IMtcConfig* p = Config();
        return p ? p->GetUsedProxy() : 0;
    }

    CUIString GetProxyPort() override
    {
        IMtcConfig* p = Config();
        return p ? p->GetProxyPort() : CUIString();
    }

    uint32_t GetAudioPrior() override
    {
        IMtcConfig* p = Config();
        TMtAudioPrior t = {};
        return p && p->GetAudioPriorCfg(&t) ? t.dwPrior : 0;
    }

    bool GetBandwidthDetect(uint32_t& dwUp, uint32_t& dwDown) override
    {
        StateMachine* pHub = Hub();
        CMtcNMS* p = pHub ? pHub->GetNmsModule() : nullptr;
        // The result is fetched only after the detection reports success, and the outputs stay
        // untouched otherwise.
        if (!p || !p->IsBandwidthDetectOk())
            return false;
        const TZqvBandwidthResult* r = p->GetBandwidthDetectResult();
        dwUp = r->dwUpRate;
        dwDown = r->dwDownRate;
        return true;
    }

    std::string GetSelfE164() override
    {
        CContact* p = Contact();
        if (!p)
            return std::string();
        const TAccountInfo* a = p->GetSelfDetailInfo();
        return ConfField(a->achE164, sizeof(a->achE164));
    }

    std::string GetSelfName() override
    {
        CContact* p = Contact();
        if (!p)
            return std::string();
        const TAccountInfo* a = p->GetSelfDetailInfo();
        return ConfField(a->achName, sizeof(a->achName));
    }

    int HasHDRight() override
    {
        CContact* p = Contact();
        return p && p->GetSelfDetailInfo()->bEnableHD ? 1 : 0;
    }

    int GetAccountRightA() override
    {
        CContact* p = Contact();
        return p && p->GetAccountRightA() ? 1 : 0;
    }

    int GetAccountRightB() override
    {
        CContact* p = Contact();
        return p && p->GetAccountRightB() ? 1 : 0;
    }

    std::string GetMeetingText() override
    {
        ITranslator* p = GetLanPtr();
        const wchar_t* psz = p ? p->GetText(L"STRING_CT_MEETING") : nullptr;
        // A translator that hands back the key itself has no text for it. That case gets the
        // English word too, so the key does not show up as a meeting name.
        if (!psz || wcscmp(psz, L"STRING_CT_MEETING") == 0)
            return "Conference";
        return ConfToUtf8(CUIString(psz));
    }

    int IsSwitchtoMainUISuccess() override
    {
        StateMachine* pHub = Hub();
        CChat* p = pHub ? pHub->GetChatModule() : nullptr;
        return p ? p->IsSwitchtoMainUISuccess() : 0;
    }

    void GetAssSndVidStatusReq() override
    {
        StateMachine* pHub = Hub();
        if (CMonitor* p = pHub ? pHub->GetMonitorModule() : nullptr)
            p->GetAssSndVidStatusReq();
    }

    void GetAssRcvVidStatusReq() override
    {
        StateMachine* pHub = Hub();
        if (CMonitor* p = pHub ? pHub->GetMonitorModule() : nullptr)
            p->GetAssRcvVidStatusReq();
    }

    // Returns copies of three fields per channel, so the caller's list does not follow later
    // changes in the monitor. An empty list means no channels or no monitor.
    std::vector<TConfChanEntry> GetChanInfo() override
    {
        std::vector<TConfChanEntry> vt;
        StateMachine* pHub = Hub();
        CMonitor* p = pHub ? pHub->GetMonitorModule() : nullptr;
        if (!p)
            return vt;
        for (const TMtChanInfo& c : p->GetChanEntries())
        {
            TConfChanEntry e;
            e.dwWord0 = c.dwKind;
            e.dwWord1 = c.dwIndex;
            e.dwWord84 = c.dwCodecClass;
            vt.push_back(e);
        }
        return vt;
    }

    // Both outputs are written in every case; 0 and 0 stand for no known sender, so the caller
    // need not preset them.
    void GetDualSender(uint32_t& dwMcuId, uint32_t& dwTerId) override
    {
        StateMachine* pHub = Hub();
        CMonitor* p = pHub ? pHub->GetMonitorModule() : nullptr;
        const TDualSender* t = p ? p->GetDualSender() : nullptr;
        dwMcuId = t ? t->dwMcuId : 0;
        dwTerId = t ? t->dwTerId : 0;
    }

    void SetSdkVideoConfManager(int bManager) override
    {
        StateMachine* pHub = Hub();
        if (CWhiteBoard* p = pHub ? pHub->GetWhiteBoardModule() : nullptr)
            p->SetSdkVideoConfManager(bManager);
    }

    CUIString GetGKRegFailText() override
    {
        LoginManager* p = Login();
        return p ? CUIString(p->GetGKFailReason().c_str()) : CUIString();
    }

    uint32_t GetGKRegFailReason() override
    {
        LoginManager* p = Login();
        return p ? static_cast<uint32_t>(p->GetLastGkReason()) : 0;
    }

    // Uses the base class pointer and not Login(), so a login manager of another class is notified
    // as well.
    void NotifyServerState() override
    {
        if (LoginManagerBase* p = CMainManager::GetLoginManager())
            p->NotifyServerState(nullptr);
    }

    void FeedLoginEvent(int nEvent) override
    {
        StateMachine* pHub = Hub();
        if (IServerStates* p = pHub ? pHub->GetServerStates() : nullptr)
            p->SetEvent(nEvent);
    }

    // True only while both servers are in their login state at the same moment. The test compares
    // state names, so renaming either state without changing the text here would make it false for
    // good.
    bool IsV4GkLoginRunning() override
    {
        StateMachine* pHub = Hub();
        IServerStates* p = pHub ? pHub->GetServerStates() : nullptr;
        return p && strcmp(p->GetCurStateName(emServerPv4), "PV4Logining") == 0 &&
               strcmp(p->GetCurStateName(emServerGk), "GKLogining") == 0;
    }

    // Builds the registration from the stored configuration, with the account number and password
    // of the current login put in, and hands it back as a configuration command. Without a
    // configuration or a LoginManager nothing is sent.
    void RegisterV4Gk() override
    {
        IMtcConfig* pConfig = Config();
        LoginManager* pLogin = Login();
        if (!pConfig || !pLogin)
            return;
        TMtCsuAddrCfg tCfg;
        pConfig->GetCSUAdrCfg(&tCfg);
        TZqvCsuRegFields f;
        // f is a typed view of the leading bytes of tCfg, so it must not be larger than tCfg.
        // Bytes behind it keep their configured values when f is copied back below.
        memcpy(&f, &tCfg, sizeof(f));
        // A configured address wins. Otherwise the first server entry is used, but only if it
        // consists of digits and dots; a host name is not resolved here and the field stays 0.
        if (f.dwDestIp == 0)
        {
            std::string addr = ConfToUtf8(pConfig->GetServerAddrList(0));
            if (addr.size() > 32)
                addr.resize(32);
            if (!addr.empty() && addr.find_first_not_of("0123456789.") == std::string::npos)
                f.dwDestIp = inet_addr(addr.c_str());
        }
        f.bEnable = 1;
        const TLoginUserInfo& tLogin = pLogin->GetLoginRecord();
        ConfPutUtf8(f.achAlias, sizeof(f.achAlias), ConfField(tLogin.achNum, sizeof(tLogin.achNum)));
        std::string pwd = ConfField(tLogin.achPwd, sizeof(tLogin.achPwd));
        ConfPutUtf8(f.achPassword, sizeof(f.achPassword), pwd);
        // The password passes through three buffers: this string, f and tCfg. Each is wiped as
        // soon as the next step no longer needs it, with SecureZeroMemory because a plain memset
        // before the end of a lifetime may be optimised away.
        SecureZeroMemory(&pwd[0], pwd.size());
        memcpy(&tCfg, &f, sizeof(f));
        SecureZeroMemory(&f, sizeof(f));
        pConfig->SetCSUCfgCmd(&tCfg);
        SecureZeroMemory(&tCfg, sizeof(tCfg));
    }
};

IConfHost* g_pTestHost = nullptr;
}

// The real host is constructed on the first call. Callers receive a pointer they do not own and
// must not delete.
IConfHost* ConfHost()
{
    static CConfHost s_theHost;
    return g_pTestHost ? g_pTestHost : &s_theHost;
}

// Passing null brings the real host back. The substitute is not owned, so it has to outlive its
// use here or be reset before it is destroyed.
void SetConfHost(IConfHost* pHost)
{
    g_pTestHost = pHost;
}
