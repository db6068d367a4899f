#include "contact/ContactHost.h"

#include "config/ConfigFiles.h"
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "core/SdkEventQueue.h"
#include "core/StateMachine.h"
#include "loginmgr/LoginManager.h"
#include "modules/Chat.h"

CContactHost& CContactHost::Instance()
{
    static CContactHost s_theHost;
    return s_theHost;
}

void CContactHost::SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    if (CMainManager* pManager = CMainManager::Existing())
        pManager->SendMsg(wId, wParam, lParam);
}

void CContactHost::SetTimer(unsigned uId, unsigned uPeriodMs)
{
    CMsgDriver* pDriver = CMsgDriver::Existing();
    if (pDriver && pDriver->GetHwnd())
        ::SetTimer(pDriver->GetHwnd(), uId, uPeriodMs, nullptr);
}

void CContactHost::KillTimer(unsigned uId)
{
    CMsgDriver* pDriver = CMsgDriver::Existing();
    if (pDriver && pDriver->GetHwnd())
        ::KillTimer(pDriver->GetHwnd(), uId);
}

bool CContactHost::SendInternalEvent(unsigned uId)
{
    CMsgDriver* pDriver = CMsgDriver::Existing();
    if (!pDriver || !pDriver->GetHwnd())
        return false;
    SendMessageW(pDriver->GetHwnd(), WM_VERADE_INTERNAL, uId, 0);
    return true;
}

void CContactHost::SetChatXmppHandle(uint32_t dwHandle)
{
    if (StateMachine* pHub = StateMachine::Get())
        if (CChat* pChat = pHub->GetChatModule())
            pChat->SetXmppHandle(dwHandle);
}

CUIString CContactHost::GetUserFolder()
{
    return CConfigFiles::GetUserFolder();
}

namespace
{
LoginManager* ContactLoginManager()
{
    return dynamic_cast<LoginManager*>(CMainManager::GetLoginManager());
}
}

uint32_t CContactHost::GetPlatformApiIp()
{
    LoginManager* pLogin = ContactLoginManager();
    return pLogin ? pLogin->GetPlatformApiIp() : 0;
}

std::string CContactHost::GetUserDomain()
{
    LoginManager* pLogin = ContactLoginManager();
    return pLogin ? pLogin->GetUserDomain() : std::string();
}

void CContactHost::SetUserDomain(const std::string& strDomain)
{
    if (LoginManager* pLogin = ContactLoginManager())
        pLogin->SetUserDomain(strDomain);
}
