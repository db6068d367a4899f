/*
 * Keeps its own copy of the server state, zeroed at first, and sends the window a pointer to that
 * copy, valid as long as the manager lives.
 */
#include "LoginManagerBase.h"

#include <cstring>
#include "StateMachine.h"

LoginManagerBase::LoginManagerBase() : m_bUnRegGkByRepeatLogin(0)
{
    memset(m_abyServerState, 0, sizeof(m_abyServerState));
}

LRESULT LoginManagerBase::NotifyServerState(const void* pBlock)
{
    if (pBlock)
        memcpy(m_abyServerState, pBlock, sizeof(m_abyServerState));
    StateMachine* pHub = StateMachine::Get();
    return Notify(pHub ? pHub->GetNotifyWnd(VERADE_WND_SESSION) : nullptr, MTC_UI_CHANGE_SERVER_STATE,
                  reinterpret_cast<WPARAM>(m_abyServerState), 0);
}
