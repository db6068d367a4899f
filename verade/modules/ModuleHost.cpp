#include "modules/ModuleHost.h"

#include "IMtcConfig.h"
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "core/VeradeSettings.h"

namespace
{
class CCoreModuleHost : public IModuleHost
{
public:
    int SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        CMainManager* p = CMainManager::Existing();
        return p ? p->SendMsg(wId, wParam, lParam) : 0;
    }
    HWND GetDispatchWnd() override
    {
        CMsgDriver* p = CMsgDriver::Existing();
        return p ? p->GetHwnd() : nullptr;
    }
    std::string GetNmsStateName() override
    {
        StateMachine* pHub = StateMachine::Get();
        const char* psz = pHub ? pHub->GetNmsStateName() : nullptr;
        return psz ? psz : "";
    }
    CMtcNMS* GetNms() override
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetNmsModule() : nullptr;
    }
    CMtcPivra* GetPivra() override
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetPivraModule() : nullptr;
    }
    CPicManager* GetPicManager() override
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetPicManagerModule() : nullptr;
    }
    CUpdCtrl* GetUpdCtrl() override
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetUpdCtrlModule() : nullptr;
    }
    // Until the contact module keeps the own account record, its id is the login account.
    std::string GetSelfUserId() override
    {
        IMtcConfig* p = Config();
        if (!p)
            return std::string();
        CUIString strAccount = p->GetLoginAccount();
        char sz[260] = {0};
        WideCharToMultiByte(CP_UTF8, 0, strAccount, -1, sz, 259, nullptr, nullptr);
        return sz;
    }
    int IsCallbackMode() override { return CVeradeSettings::IsCallbackMode() ? 1 : 0; }
    int IsWbHostMode() override { return CVeradeSettings::IsWbHostMode() ? 1 : 0; }
    int GetAutoDetectBandWidth() override
    {
        IMtcConfig* p = Config();
        return p ? p->GetAutoDetectBandWidth() : 0;
    }
    void SetBandWidth(int nBandWidth) override
    {
        if (IMtcConfig* p = Config())
            p->SetBandWidth(nBandWidth);
    }
    void SetCallRateLevel(int nLevel) override
    {
        if (IMtcConfig* p = Config())
            p->SetCallRateLevelCmd(nLevel);
    }

private:
    IMtcConfig* Config()
    {
        StateMachine* pHub = StateMachine::Get();
        return pHub ? pHub->GetConfigInterface() : nullptr;
    }
};

CCoreModuleHost g_coreHost;
IModuleHost* g_pHost = nullptr;
}

IModuleHost* ModuleHost()
{
    return g_pHost ? g_pHost : &g_coreHost;
}

void SetModuleHost(IModuleHost* pHost)
{
    g_pHost = pHost;
}
