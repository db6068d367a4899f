// The media modules' host over the running middleware: the middleware
// manager's notifications, the hub's device detection, the translator.
#include "media/IMediaHost.h"

#include "IMtcConfig.h"
#include "ITranslator.h"
#include "conf/MtcConf.h"
#include "config/Config.h"
#include "config/ConfigFiles.h"
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "net/AdapterHost.h"

namespace
{
// Methods that need a module look it up on every call and keep no pointer, so the modules may come
// and go while this object stays. A missing one gives a neutral answer: 0, false, an empty text or
// no action.
class CMediaHost : public IMediaHost
{
public:
    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        CMainManager* p = CMainManager::Existing();
        return p ? p->SendMsg(wId, wParam, lParam) : 0;
    }
    void MarkWaveInArrived() override
    {
        if (StateMachine* p = StateMachine::Get())
            p->MarkWaveInArrived();
    }
    void MarkWaveOutArrived() override
    {
        if (StateMachine* p = StateMachine::Get())
            p->MarkWaveOutArrived();
    }
    void MarkVideoArrived() override
    {
        if (StateMachine* p = StateMachine::Get())
            p->MarkVideoArrived();
    }
    CUIString Text(const wchar_t* pszKey) override
    {
        ITranslator* p = GetLanPtr();
        // Two fallbacks lead to the key itself: no translator, or a translator that returns null
        // for this key.
        const wchar_t* psz = p ? p->GetText(pszKey) : nullptr;
        return CUIString(psz ? psz : pszKey);
    }
    CUIString GetBestIP() override
    {
        CUIString s;
        StateMachine* pHub = StateMachine::Get();
        if (CConfig* p = pHub ? pHub->GetConfigModule() : nullptr)
            p->GetBestIP(s);
        return s;
    }
    // gk is written before anything can fail and ip only on success. After a false the caller can
    // therefore still log the gatekeeper address, but must not use ip.
    bool GetBestLocalIpToGk(std::string& ip, std::string& gk) override
    {
        char szGk[33] = {0};
        if (CAdapterHost* p = CAdapterHost::Instance())
            p->GetGkAddrText(szGk);
        gk = szGk;
        // A gatekeeper on this machine is reached from the loopback address.
        if (gk.compare(0, 4, "127.") == 0)
        {
            ip = gk;
            return true;
        }
        StateMachine* pHub = StateMachine::Get();
        CConfig* pConfig = pHub ? pHub->GetConfigModule() : nullptr;
        char szIp[33] = {0};
        // An empty gatekeeper text ends the search before the configuration is asked, and a call
        // that succeeds but leaves the address empty still counts as a failure.
        if (!pConfig || gk.empty() || !pConfig->GetBestLocalIp(szIp, szGk) || !szIp[0])
            return false;
        ip = szIp;
        return true;
    }
    bool HasExtendedCallCap() override
    {
        StateMachine* pHub = StateMachine::Get();
        CConfig* p = pHub ? pHub->GetConfigModule() : nullptr;
        // Without the configuration module the answer is false, unlike the interface's default of
        // true, so CMonitor::AdjustFrame then takes its restricted branch.
        return p && p->HasExtendedCallCap();
    }
    std::string GetP2PPeerId() override
    {
        StateMachine* pHub = StateMachine::Get();
        CMtcConf* p = pHub ? pHub->GetConfModule() : nullptr;
        const char* psz = p ? p->GetP2PPeerId() : nullptr;
        // The length is bounded to 64 characters, so an id without a terminator is cut there
        // instead of being read on.
        return psz ? std::string(psz, strnlen(psz, 64)) : std::string();
    }
    std::string GetConfE164() override
    {
        StateMachine* pHub = StateMachine::Get();
        CMtcConf* p = pHub ? pHub->GetConfModule() : nullptr;
        if (!p || !p->IsInConf())
            return std::string();
        const tagTMtConfInfo_Api* c = p->GetConfInfo();
        return std::string(c->achConfE164, strnlen(c->achConfE164, ZQVMT_CONF_E164_LEN - 1));
    }
    CUIString GetUserFolder() override { return CConfigFiles::GetUserFolder(); }
    void SetTimer(unsigned uId, unsigned uMs) override
    {
        CMsgDriver* p = CMsgDriver::Existing();
        // The timer belongs to the driver's window and has no callback, so it arrives there as
        // WM_TIMER. Before that window exists the request is dropped. The leading :: is needed
        // because the method hides the Windows function of the same name.
        if (p && p->GetHwnd())
            ::SetTimer(p->GetHwnd(), uId, uMs, nullptr);
    }
    void KillTimer(unsigned uId) override
    {
        CMsgDriver* p = CMsgDriver::Existing();
        if (p && p->GetHwnd())
            ::KillTimer(p->GetHwnd(), uId);
    }
    size_t GetConfMtCount() override
    {
        StateMachine* pHub = StateMachine::Get();
        CMtcConf* p = pHub ? pHub->GetConfModule() : nullptr;
        return p ? p->GetConfMtList()->size() : 0;
    }
};

CMediaHost g_mediaHost;
// Not owned: whoever sets a host keeps it alive until another one or null is set. Null selects
// g_mediaHost, so GetMediaHost never returns null.
IMediaHost* g_pMediaHost = nullptr;
}

void SetMediaHost(IMediaHost* pHost)
{
    g_pMediaHost = pHost;
}

IMediaHost* GetMediaHost()
{
    return g_pMediaHost ? g_pMediaHost : &g_mediaHost;
}
