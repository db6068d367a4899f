/*
 * Passes the login states' requests on to the hub's modules, finding the hub and the module afresh
 * on each such call, so no module pointer is kept between calls. While the hub or the module is
 * missing, a command does nothing and logs nothing, and a query answers 0. ApplyCallCap has no
 * module call behind it and leaves an error line in the login log.
 */
#include <windows.h>

#include "chat/Chat.h"
#include "conf/MtcConf.h"
#include "contact/Contact.h"
#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "core/VeradeSettings.h"
#include "log/LogWriter.h"
#include "login/LoginLog.h"
#include "login/LoginModules.h"
#include "whiteboard/WhiteBoard.h"
#include "crashlog/CrashLogReporter.h"
#include "modules/MtcPivra.h"
#include "modules/PicManager.h"

namespace {

void NotCarriedOut(const wchar_t* what)
{
    LoginLogF(L"[error][CLoginModules::%ls] the module does not offer this yet", what);
}

} // namespace

CLoginModules* CLoginModules::Instance()
{
    // Built on the first call and shared from then on; the object has no fields, so callers share
    // no state through it.
    static CLoginModules modules;
    return &modules;
}

int CLoginModules::GetLoginPlatform()
{
    StateMachine* hub = StateMachine::Get();
    return hub ? hub->GetLoginPlatform() : 0;
}

int CLoginModules::IsCallbackMode()
{
    return CVeradeSettings::IsCallbackMode() ? 1 : 0;
}

void CLoginModules::SetDriverTimer(unsigned id, unsigned periodMs)
{
    CMsgDriver* driver = CMsgDriver::Instance();
    // The window is checked first because SetTimer without one would make a timer under an id of
    // its own choosing. With a window, setting the same id again replaces the running timer.
    if (!driver || !driver->GetHwnd() || !SetTimer(driver->GetHwnd(), id, periodMs, NULL))
        LoginLogF(L"[error][CLoginModules::SetDriverTimer] timer %u not set", id);
}

void CLoginModules::ApplyCallCap() { NotCarriedOut(L"ApplyCallCap"); }
namespace {

// Null while there is no hub or the hub has no contact module, so callers test it before use.
CContact* Contact()
{
    StateMachine* hub = StateMachine::Get();
    return hub ? hub->GetContactModule() : nullptr;
}

} // namespace

void CLoginModules::KeepAliveAps()
{
    if (CContact* contact = Contact())
        contact->KeepAliveAps();
}

void CLoginModules::UnRegIm()
{
    if (CContact* contact = Contact())
        contact->UnRegIm();
}

void CLoginModules::ResetContact()
{
    if (CContact* contact = Contact())
        contact->Reset();
}
void CLoginModules::ResetChat()
{
    StateMachine* hub = StateMachine::Get();
    if (CChat* chat = hub ? hub->GetChatModule() : nullptr)
        chat->Reset();
}
void CLoginModules::ResetArchLoadState()
{
    if (CContact* contact = Contact())
        contact->ResetArchLoadState();
}
void CLoginModules::ClearPortraitCache()
{
    StateMachine* hub = StateMachine::Get();
    if (CPicManager* p = hub ? hub->GetPicManagerModule() : nullptr)
        p->ClearPortraitCache();
}

void CLoginModules::UnRegAps()
{
    StateMachine* hub = StateMachine::Get();
    if (CMtcPivra* p = hub ? hub->GetPivraModule() : nullptr)
        p->unRegAps();
}

int CLoginModules::IsGKRegAuth()
{
    StateMachine* hub = StateMachine::Get();
    CMtcConf* p = hub ? hub->GetConfModule() : nullptr;
    // A missing module gives the same 0 as a module that answers no.
    return p ? p->IsGKRegAuth() : 0;
}

int CLoginModules::IsInMConf()
{
    StateMachine* hub = StateMachine::Get();
    CMtcConf* p = hub ? hub->GetConfModule() : nullptr;
    return p ? p->IsInMConf() : 0;
}
void CLoginModules::LogoutDcsReq()
{
    StateMachine* hub = StateMachine::Get();
    if (CWhiteBoard* p = hub ? hub->GetWhiteBoardModule() : nullptr)
        p->LogoutDcsReq();
}

void CLoginModules::ResetDcsState()
{
    StateMachine* hub = StateMachine::Get();
    if (CWhiteBoard* p = hub ? hub->GetWhiteBoardModule() : nullptr)
        p->ResetDcsState();
}
void CLoginModules::StartCrashLogReport() { CCrashLogReporter::Instance().ReportCrashLog(); }

void CLoginModules::WriteChatLog(const wchar_t* text)
{
    // The leading :: picks the log writer's function; without it the call would find this method
    // and recurse without end.
    if (text)
        ::WriteChatLog(text);
}
