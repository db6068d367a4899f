/*
 * Answers the chat module's requests by passing each one to whichever middleware object exists at
 * that moment. Nothing is cached: targets are looked up again on each call, and when the manager,
 * driver window, hub or module is missing the call does nothing or returns 0, false or an empty
 * string. The user folder alone is fetched without such a check.
 */
#include "chat/ChatHost.h"

#include <cstring>
#include "config/ConfigFiles.h"
#include "contact/Contact.h"
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "conf/MtcConf.h"

CChatHost& CChatHost::Instance()
{
    static CChatHost s_theHost;
    return s_theHost;
}

int CChatHost::SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    CMainManager* pManager = CMainManager::Existing();
    return pManager ? pManager->SendMsg(wId, wParam, lParam) : 0;
}

void CChatHost::SetTimer(unsigned uId, unsigned uPeriodMs)
{
    CMsgDriver* pDriver = CMsgDriver::Existing();
    if (pDriver && pDriver->GetHwnd())
        ::SetTimer(pDriver->GetHwnd(), uId, uPeriodMs, nullptr);
}

void CChatHost::KillTimer(unsigned uId)
{
    CMsgDriver* pDriver = CMsgDriver::Existing();
    if (pDriver && pDriver->GetHwnd())
        ::KillTimer(pDriver->GetHwnd(), uId);
}

CUIString CChatHost::GetUserFolder()
{
    return CConfigFiles::GetUserFolder();
}

bool CChatHost::GetSelfAccount(TAccountInfo& tOut)
{
    StateMachine* pHub = StateMachine::Get();
    CContact* pContact = pHub ? pHub->GetContactModule() : nullptr;
    if (!pContact)
        return false;
    // Byte copy: the contact module's detail info must share the layout of TAccountInfo. On a
    // false return tOut keeps its old content.
    memcpy(&tOut, pContact->GetSelfDetailInfo(), sizeof(tOut));
    return true;
}

bool CChatHost::IsInMConf()
{
    StateMachine* pHub = StateMachine::Get();
    CMtcConf* pConf = pHub ? pHub->GetConfModule() : nullptr;
    return pConf && pConf->IsInMConf();
}

std::string CChatHost::GetConfE164()
{
    StateMachine* pHub = StateMachine::Get();
    CMtcConf* pConf = pHub ? pHub->GetConfModule() : nullptr;
    return pConf && pConf->IsInMConf() ? pConf->GetConfE164() : std::string();
}
