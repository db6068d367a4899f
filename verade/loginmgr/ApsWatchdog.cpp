#include "loginmgr/ApsWatchdog.h"

#include <SDL.h>

#include "loginmgr/LoginMsg.h"

CApsWatchdog::CApsWatchdog() : m_nTimerId(0), m_nTicks(0), m_nGeneration(0), m_hTarget(nullptr) {}

CApsWatchdog::~CApsWatchdog()
{
    Stop();
}

bool CApsWatchdog::Start(HWND hTarget, unsigned dwPeriodMs)
{
    Stop();
    if (!SDL_WasInit(SDL_INIT_TIMER) && SDL_InitSubSystem(SDL_INIT_TIMER) != 0)
        return false;
    m_hTarget = hTarget;
    InterlockedExchange(&m_nTicks, 0);
    InterlockedIncrement(&m_nGeneration);
    m_nTimerId = SDL_AddTimer(dwPeriodMs, &CApsWatchdog::Tick, this);
    return m_nTimerId != 0;
}

bool CApsWatchdog::Stop()
{
    if (!m_nTimerId)
        return false;
    // A tick already under way may still post: the new generation voids it.
    InterlockedIncrement(&m_nGeneration);
    if (!SDL_RemoveTimer(m_nTimerId))
        return false;
    m_nTimerId = 0;
    return true;
}

bool CApsWatchdog::IsCurrent(LPARAM lGeneration) const
{
    return m_nTimerId != 0 && lGeneration == InterlockedCompareExchange(const_cast<LONG*>(&m_nGeneration), 0, 0);
}

long CApsWatchdog::GetTicks() const
{
    return InterlockedCompareExchange(const_cast<LONG*>(&m_nTicks), 0, 0);
}

unsigned __cdecl CApsWatchdog::Tick(unsigned dwInterval, void* pParam)
{
    CApsWatchdog* p = static_cast<CApsWatchdog*>(pParam);
    LONG nTick = InterlockedIncrement(&p->m_nTicks);
    if (nTick >= 3)
        PostMessageW(p->m_hTarget, WM_LOGIN_POST_UI_MSG, MTC_UI_APS_LOGIN_TIMEOUT,
                     InterlockedCompareExchange(&p->m_nGeneration, 0, 0));
    return dwInterval;
}
