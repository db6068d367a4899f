// CApsWatchdog: the time limit of an access-server login, an SDL timer on
// the timer library's thread. From its third tick on, each tick posts
// WM_USER+7 (MTC_UI_APS_LOGIN_TIMEOUT, generation) to the target window; a
// tick of a timer that was stopped or replaced meanwhile is recognised by
// its generation and ignored on the UI thread.
#pragma once

#include <windows.h>

#include "loginmgr/TimerTicket.h"

class CApsWatchdog
{
public:
    CApsWatchdog();
    ~CApsWatchdog();

    // Stops a running timer and starts one; false when none could be made.
    bool Start(HWND hTarget, unsigned dwPeriodMs);
    // True when a timer was removed.
    bool Stop();
    bool IsRunning() const { return m_nTimerId != 0; }
    // Whether a posted tick belongs to the timer running now.
    bool IsCurrent(LPARAM lGeneration) const;
    long GetTicks() const;

private:
    CApsWatchdog(const CApsWatchdog&) = delete;
    CApsWatchdog& operator=(const CApsWatchdog&) = delete;

    static unsigned __cdecl Tick(unsigned dwInterval, void* pParam);

    int m_nTimerId;
    TTimerTicket* m_pTicket;   // the running timer's, until it is stopped
    long m_nLastTicks;         // the count when the timer was stopped
    volatile LONG m_nGeneration;
};
