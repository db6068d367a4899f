#include "loginmgr/DcsReloginTimer.h"

#include <SDL.h>

#include "loginmgr/LoginMsg.h"

CDcsReloginTimer::CDcsReloginTimer() : m_nTimerId(0), m_nTicks(0), m_hTarget(nullptr) {}

CDcsReloginTimer::~CDcsReloginTimer()
{
    Stop();
}

bool CDcsReloginTimer::Start(HWND hTarget, unsigned dwPeriodMs)
{
    Stop();
    if (!dwPeriodMs || (!SDL_WasInit(SDL_INIT_TIMER) && SDL_InitSubSystem(SDL_INIT_TIMER) != 0))
        return false;
    m_hTarget = hTarget;
    InterlockedExchange(&m_nTicks, 0);
    m_nTimerId = SDL_AddTimer(dwPeriodMs, &CDcsReloginTimer::Tick, this);
    return m_nTimerId != 0;
}

bool CDcsReloginTimer::Stop()
{
    if (!m_nTimerId)
        return false;
    if (!SDL_RemoveTimer(m_nTimerId))
        return false;
    m_nTimerId = 0;
    return true;
}

long CDcsReloginTimer::GetTicks() const
{
    return InterlockedCompareExchange(const_cast<LONG*>(&m_nTicks), 0, 0);
}

unsigned __cdecl CDcsReloginTimer::Tick(unsigned dwInterval, void* pParam)
{
    CDcsReloginTimer* p = static_cast<CDcsReloginTimer*>(pParam);
    LONG nTick = InterlockedIncrement(&p->m_nTicks);
    if (Posts(nTick))
        PostMessageW(p->m_hTarget, WM_LOGIN_POST_UI_MSG, MTC_UI_RELOGIN_DCS, nTick);
    return dwInterval;
}
