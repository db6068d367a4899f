// LoginSdkEvents: the SDK's login events and the dispatch window's login
// timers, turned into the UI ids the login manager handles. Registered with
// the message driver while the login manager lives, so the answers of the
// access server, GK and DCS reach it on the UI thread whichever feature
// module takes them over later. The platform API, NMS and VRS answers come
// through their own modules, the IM answers through the contact module, the GK
// registration and the GK and protocol-service timers through the conference
// module.
#pragma once

#include <windows.h>
#include "DispEvent.h"

class LoginManager;

class LoginSdkEvents : public CDispEvent
{
public:
    explicit LoginSdkEvents(LoginManager* pOwner);

private:
    void Forward(unsigned short wId, WPARAM wParam, LPARAM lParam);

    void OnApiDisconnect(void* p1, void* p2);
    void OnTimer(void* p1, void* p2);

    LoginManager* m_pOwner;
};
