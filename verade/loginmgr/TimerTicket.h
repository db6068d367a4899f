// TTimerTicket: what the ticks of a timer-library timer touch. The library's
// thread may already be inside a tick when the owner stops the timer, so the
// owner only cancels the ticket; the next tick finds it cancelled, frees it and
// ends the timer. The owner never frees a ticket and never reads one it cancelled.
#pragma once

#include <windows.h>

struct TTimerTicket
{
    volatile LONG bCancelled;
    volatile LONG nTicks;
    LONG nGeneration;
    HWND hTarget;
};

inline TTimerTicket* NewTimerTicket(HWND hTarget, LONG nGeneration)
{
    return new TTimerTicket{0, 0, nGeneration, hTarget};
}

// In a tick: true when the ticket was cancelled, and then it is freed.
inline bool EndCancelledTicket(TTimerTicket* p)
{
    if (!InterlockedCompareExchange(&p->bCancelled, 0, 0))
        return false;
    delete p;
    return true;
}
