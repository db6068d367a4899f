/*
 * Turns an SDK disconnect event and two login timers into UI ids and passes them to the owner's
 * SendMsg within the same call.
 */
#include "loginmgr/LoginSdkEvents.h"

#include <cstring>

#include "ZqvMtLogin.h"
#include "loginmgr/LoginManager.h"
#include "loginmgr/LoginMsg.h"

LoginSdkEvents::LoginSdkEvents(LoginManager* pOwner) : m_pOwner(pOwner)
{
    Register(EV_ZQVMT_API_DISCONNECT_NTF, &LoginSdkEvents::OnApiDisconnect);
    // Both timers share OnTimer, which tells them apart by the id in its first argument.
    Register(LOGIN_TIMER_VRS_RETRY, &LoginSdkEvents::OnTimer);
    Register(LOGIN_TIMER_GK_AFTER_ADDR_CHANGE, &LoginSdkEvents::OnTimer);
}

void LoginSdkEvents::Forward(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    if (m_pOwner)
        m_pOwner->SendMsg(wId, wParam, lParam);
}

void LoginSdkEvents::OnApiDisconnect(void*, void*) { Forward(MTC_UI_PLATFORM_API_LINK_END_NTF, 0, 0); }


void LoginSdkEvents::OnTimer(void* p1, void*)
{
    // The driver hands a timer its id as the first body.
    Forward(static_cast<unsigned short>(reinterpret_cast<uintptr_t>(p1)), 0, 0);
}
