// The simulated servers' own thread: work a real server does after a request
// has left the client (a fan-out of presence to a whole organisation) runs
// here in the order it was asked for, never on the caller's thread.
#pragma once

#include <windows.h>
#include <deque>
#include <functional>
#include "SimLock.h"

class CSimServerWork
{
public:
    CSimServerWork();
    ~CSimServerWork();

    // Queues the work; starts the thread on first use. Runs it here when the
    // thread cannot start.
    void Later(std::function<void()> fnWork);
    // True once nothing is queued or running.
    bool WaitIdle(DWORD dwTimeoutMs);

private:
    static unsigned __stdcall ThreadProc(void* pParam);
    void Run();

    CSimLock m_lock;
    std::deque<std::function<void()>> m_queue;
    HANDLE m_hThread;
    HANDLE m_hWake;  // auto-reset: work queued or the thread must end
    HANDLE m_hIdle;  // manual-reset: set while nothing is queued or running
    bool m_bQuit;
};
