#include "LiveManager.h"

#include "VerAdeMsg.h"
#include "core/StateMachine.h"
#include "login/LoginStateMachine.h"

LiveManager::LiveManager() : CFeatureManager(VERADE_WND_LIVE)
{
    RegisterHandlers();
}

LiveManager::~LiveManager()
{
    ClearHandlers();
}

void LiveManager::RegisterHandlers()
{
    Register(12121, &LiveManager::OnLoginSuccess);   // MTC_UI_LIVE_LOGIN_SUCCESS
    Register(12122, &LiveManager::Post<12122>);      // live-room list failed
    Register(12123, &LiveManager::Post<12123>);      // live-room list complete
    Register(12124, &LiveManager::Post<12124>);      // live-room request timed out
    Register(12125, &LiveManager::Post<12125>);      // VOD lists complete
    Register(12126, &LiveManager::Post<12126>);      // VOD list failed
    Register(12127, &LiveManager::Post<12127>);      // VOD request timed out
}

void LiveManager::OnLoginSuccess(WPARAM wParam, LPARAM lParam)
{
    if (StateMachine* p = StateMachine::Get())
        p->SetEvent(Event_Login_VRS_Success);
    NotifyUI(12121, wParam, lParam);
}
