/*
 * Posts thinning re-login requests from an SDL timer. The period stays fixed; Tick skips posts as
 * the ticket's count grows. Stop flags the ticket, and the next tick ends the timer by returning
 * 0.
 */
#include "loginmgr/DcsReloginTimer.h"

#include <SDL.h>

#include "loginmgr/LoginMsg.h"

CDcsReloginTimer::CDcsReloginTimer() : m_nTimerId(0), m_pTicket(nullptr), m_nLastTicks(0) {}

CDcsReloginTimer::~CDcsReloginTimer()
{
    Stop();
}

bool CDcsReloginTimer::Start(HWND hTarget, unsigned dwPeriodMs)
{
    Stop();
    // A zero period is refused only after the running timer has been stopped.
    if (!dwPeriodMs || (!SDL_WasInit(SDL_INIT_TIMER) && SDL_InitSubSystem(SDL_INIT_TIMER) != 0))
        return false;
    TTimerTicket* pTicket = NewTimerTicket(hTarget, 0);
    m_nTimerId = SDL_AddTimer(dwPeriodMs, &CDcsReloginTimer::Tick, pTicket);
    if (!m_nTimerId)
    {
        delete pTicket;
        return false;
    }
    m_pTicket = pTicket;
    // Reached only on success, so a failed Start leaves the previous timer's count for GetTicks.
    m_nLastTicks = 0;
    return true;
}

bool CDcsReloginTimer::Stop()
{
    if (!m_nTimerId)
        return false;
    m_nLastTicks = InterlockedCompareExchange(&m_pTicket->nTicks, 0, 0);
    InterlockedExchange(&m_pTicket->bCancelled, 1);
    m_pTicket = nullptr;
    m_nTimerId = 0;
    return true;
}

long CDcsReloginTimer::GetTicks() const
{
    return m_pTicket ? InterlockedCompareExchange(&m_pTicket->nTicks, 0, 0) : m_nLastTicks;
}

unsigned __cdecl CDcsReloginTimer::Tick(unsigned dwInterval, void* pParam)
{
    TTimerTicket* p = static_cast<TTimerTicket*>(pParam);
    if (EndCancelledTicket(p))
        return 0;
    LONG nTick = InterlockedIncrement(&p->nTicks);
    // Ticks 4 and 5 stay silent, 6 posts again.
    if (Posts(nTick))
        PostMessageW(p->hTarget, WM_LOGIN_POST_UI_MSG, MTC_UI_RELOGIN_DCS, nTick);
    return dwInterval;
}
