/*
 * Passes the contact module's requests on to the middleware objects that are running at that
 * moment: the main manager, the window of the message driver, the modules of the state machine,
 * the login manager and the translator. Targets are fetched anew at each call and no pointer is
 * kept. When a target is absent the call does nothing or returns 0, false or an empty string, so
 * callers need no check of their own.
 */
#include "contact/ContactHost.h"

#include "config/ConfigFiles.h"
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "core/SdkEventQueue.h"
#include "core/StateMachine.h"
#include "loginmgr/LoginManager.h"
#include "modules/Chat.h"
#include "modules/PicManager.h"
#include "whiteboard/WhiteBoard.h"
#include "config/Config.h"
#include "ITranslator.h"
#include "ZqvMtCfgTypes.h"
#include "contact/ContactText.h"
#include <cstring>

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
    // With no callback given, expiry arrives as WM_TIMER at the driver's window. Setting an id
    // that is already running replaces that timer and restarts its period.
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
    // SendMessageW returns only after the window procedure has handled the event. A caller on
    // another thread therefore waits for the window's thread, which must keep serving sent
    // messages.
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
    // Gives null both when there is no login manager and when the object is of another type, so
    // each caller tests the result.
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

void CContactHost::RequestPortraits(std::vector<TPortraitAccountRecord>& vecRecords)
{
    if (StateMachine* pHub = StateMachine::Get())
        if (CPicManager* pPictures = pHub->GetPicManagerModule())
            pPictures->ReqUsersPortrait(vecRecords);
}

void CContactHost::SetWbAccountE164(const char* pchE164)
{
    StateMachine* pHub = StateMachine::Get();
    if (CWhiteBoard* p = pHub ? pHub->GetWhiteBoardModule() : nullptr)
        p->SetCurAccountE164(pchE164);
}

void CContactHost::ApplyValidatedConfig(const void* pDcsCfg)
{
    StateMachine* pHub = StateMachine::Get();
    CConfig* pConfig = pHub ? pHub->GetConfigModule() : nullptr;
    if (!pConfig)
        return;
    // Set even when no data server configuration was passed.
    pConfig->SetLoginPlatformType(3);
    if (pDcsCfg)
    {
        TMtDcsSvrCfg tCfg;
        // The pointer is untyped, so the caller must supply at least sizeof(TMtDcsSvrCfg) readable
        // bytes.
        memcpy(&tCfg, pDcsCfg, sizeof(tCfg));
        pConfig->SetDcsSvrCfg(&tCfg);
    }
}

int CContactHost::GetLoginPlatformType()
{
    StateMachine* pHub = StateMachine::Get();
    CConfig* pConfig = pHub ? pHub->GetConfigModule() : nullptr;
    return pConfig ? pConfig->GetLoginPlatformType() : 0;
}

void CContactHost::SetTerminalName(const std::string& strE164, const std::string& strName, bool bCaption,
                                   const std::string& strCaption)
{
    StateMachine* pHub = StateMachine::Get();
    CConfig* pConfig = pHub ? pHub->GetConfigModule() : nullptr;
    if (!pConfig)
        return;
    TMtTerminalName tName;
    // Zeroed first so that fields not filled below do not carry stack garbage into the
    // configuration.
    memset(&tName, 0, sizeof(tName));
    PutField(tName.achE164, strE164);
    PutField(tName.achName, strName);
    pConfig->SetTerminalName(&tName);
    // The caption changes only if the caller asks for it and the logo is already on; the current
    // position is read back and kept.
    if (bCaption && pConfig->GetLogoOn())
        pConfig->SetLogo(1, Utf8ToUi(strCaption), pConfig->GetLogoPos());
}

std::wstring CContactHost::GetUiLanguage()
{
    ITranslator* pTranslator = GetLanPtr();
    const wchar_t* psz = pTranslator ? pTranslator->GetLanguage() : nullptr;
    // A std::wstring must not be built from a null pointer, hence the test.
    return psz ? std::wstring(psz) : std::wstring();
}
