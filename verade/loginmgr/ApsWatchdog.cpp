/*
 * Counts login time with a repeating SDL timer that shares one ticket per run with this object.
 * Stop merely flags the ticket; the next tick sees that and returns 0, which ends the SDL timer.
 * Both threads reach the tick counter through interlocked calls.
 */
#include "loginmgr/ApsWatchdog.h"

#include <SDL.h>

#include "loginmgr/LoginMsg.h"

CApsWatchdog::CApsWatchdog() : m_nTimerId(0), m_pTicket(nullptr), m_nLastTicks(0), m_nGeneration(0) {}

CApsWatchdog::~CApsWatchdog()
{
    Stop();
}

bool CApsWatchdog::Start(HWND hTarget, unsigned dwPeriodMs)
{
    Stop();
    if (!SDL_WasInit(SDL_INIT_TIMER) && SDL_InitSubSystem(SDL_INIT_TIMER) != 0)
        return false;
    TTimerTicket* pTicket = NewTimerTicket(hTarget, InterlockedIncrement(&m_nGeneration));
    m_nTimerId = SDL_AddTimer(dwPeriodMs, &CApsWatchdog::Tick, pTicket);
    if (!m_nTimerId)
    {
        delete pTicket;
        return false;
    }
    m_pTicket = pTicket;
    m_nLastTicks = 0;
    return true;
}

bool CApsWatchdog::Stop()
{
    if (!m_nTimerId)
        return false;
    // A tick already under way may still post: the new generation voids it.
    InterlockedIncrement(&m_nGeneration);
    // Read before the flag goes up: from then on the ticket is left to the timer thread.
    m_nLastTicks = InterlockedCompareExchange(&m_pTicket->nTicks, 0, 0);
    InterlockedExchange(&m_pTicket->bCancelled, 1);
    m_pTicket = nullptr;
    m_nTimerId = 0;
    return true;
}

bool CApsWatchdog::IsCurrent(LPARAM lGeneration) const
{
    // The first Start gives 1, a restart voids it with 2 and runs as 3, so a late 1 fails.
    return m_nTimerId != 0 && lGeneration == InterlockedCompareExchange(const_cast<LONG*>(&m_nGeneration), 0, 0);
}

long CApsWatchdog::GetTicks() const
{
    return m_pTicket ? InterlockedCompareExchange(&m_pTicket->nTicks, 0, 0) : m_nLastTicks;
}

unsigned __cdecl CApsWatchdog::Tick(unsigned dwInterval, void* pParam)
{
    TTimerTicket* p = static_cast<TTimerTicket*>(pParam);
    if (EndCancelledTicket(p))
        return 0;
    if (InterlockedIncrement(&p->nTicks) >= 3)
        PostMessageW(p->hTarget, WM_LOGIN_POST_UI_MSG, MTC_UI_APS_LOGIN_TIMEOUT, p->nGeneration);
    return dwInterval;
}
