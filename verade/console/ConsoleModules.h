// The hub's modules as the console commands and dumps reach them.
#pragma once

#include "IMtcConfig.h"
#include "core/StateMachine.h"
#include "modules/Chat.h"
#include "modules/Contact.h"
#include "conf/MtcConf.h"

inline IMtcConfig* ConsoleConfig()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetConfigInterface() : nullptr;
}

inline CMtcConf* ConsoleConf()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetConfModule() : nullptr;
}

inline CContact* ConsoleContact()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetContactModule() : nullptr;
}

inline CChat* ConsoleChat()
{
    StateMachine* pHub = StateMachine::Get();
    return pHub ? pHub->GetChatModule() : nullptr;
}

// The login user's own account record, read on the UI thread.
inline const TAccountInfo* ConsoleSelfInfo()
{
    CContact* p = ConsoleContact();
    return p ? p->GetSelfDetailInfo() : nullptr;
}
