/*
 * Hands out the middleware modules: each getter prefers the pointer set here and otherwise calls
 * the middleware's own getter again, so nothing is cached and a caller must check the result for
 * null.
 */
#include "conference/ConfModules.h"

#include "VerAde.h"

namespace {
IMtcConf* s_pConf = nullptr;
IMtcContact* s_pContact = nullptr;
IMtcConfig* s_pConfig = nullptr;
IMtcChat* s_pChat = nullptr;
IMtcNMS* s_pNms = nullptr;
}

IMtcConf* ConfLogicConf() { return s_pConf ? s_pConf : GetConfPtr(); }
IMtcContact* ConfLogicContact() { return s_pContact ? s_pContact : GetContactPtr(); }
IMtcConfig* ConfLogicConfig() { return s_pConfig ? s_pConfig : GetConfigPtr(); }
IMtcChat* ConfLogicChat() { return s_pChat ? s_pChat : GetChatPtr(); }
IMtcNMS* ConfLogicNms() { return s_pNms ? s_pNms : GetNmsPtr(); }

// Replaces all four pointers at once; the NMS module is set separately and stays as it is.
void SetConfModules(IMtcConf* pConf, IMtcContact* pContact, IMtcConfig* pConfig, IMtcChat* pChat)
{
    s_pConf = pConf;
    s_pContact = pContact;
    s_pConfig = pConfig;
    s_pChat = pChat;
}

void SetConfNmsModule(IMtcNMS* pNms) { s_pNms = pNms; }
