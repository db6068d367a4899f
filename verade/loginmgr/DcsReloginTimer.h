// CDcsReloginTimer: drives the re-login of a lost DCS link. An SDL timer on
// the timer library's thread; ticks 1, 2 and 3 and then every third tick post
// WM_USER+7 (MTC_UI_RELOGIN_DCS, tick count) to the target window, so the
// re-login runs on the UI thread and backs off after the first tries.
#pragma once

#include <windows.h>

#include "loginmgr/TimerTicket.h"

class CDcsReloginTimer
{
public:
    CDcsReloginTimer();
    ~CDcsReloginTimer();

    // Restarts the tick count; false when no timer could be made.
    bool Start(HWND hTarget, unsigned dwPeriodMs);
    bool Stop();
    bool IsRunning() const { return m_nTimerId != 0; }
    long GetTicks() const;

    // Whether tick number nTick posts.
    static bool Posts(long nTick) { return nTick > 0 && (nTick <= 3 || nTick % 3 == 0); }

private:
    CDcsReloginTimer(const CDcsReloginTimer&) = delete;
    CDcsReloginTimer& operator=(const CDcsReloginTimer&) = delete;

    static unsigned __cdecl Tick(unsigned dwInterval, void* pParam);

    int m_nTimerId;
    TTimerTicket* m_pTicket;   // the running timer's, until it is stopped
    long m_nLastTicks;         // the count when the timer was stopped
};
