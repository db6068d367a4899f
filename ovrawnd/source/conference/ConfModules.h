// The middleware modules the conference logic talks to, asked anew for every use and never owned.
// Tests put stand-ins in place; null puts the middleware's own back.
#pragma once

class IMtcConf;
class IMtcContact;
class IMtcConfig;
class IMtcChat;
class IMtcNMS;

IMtcConf* ConfLogicConf();
IMtcContact* ConfLogicContact();
IMtcConfig* ConfLogicConfig();
IMtcChat* ConfLogicChat();
IMtcNMS* ConfLogicNms();

void SetConfModules(IMtcConf* pConf, IMtcContact* pContact, IMtcConfig* pConfig, IMtcChat* pChat);
void SetConfNmsModule(IMtcNMS* pNms);
