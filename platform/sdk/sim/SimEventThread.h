// The SDK's own thread: raises queued events through the notify callback, so
// that no event ever reaches the middleware on the caller's thread.
#pragma once

#include <windows.h>
#include <deque>
#include <vector>
#include "ZqvMtDefs.h"
#include "SimLock.h"

class CSimEventThread
{
public:
    CSimEventThread();
    ~CSimEventThread();

    void SetNotify(PFN_ZqvMtNotify pfnNotify);
    PFN_ZqvMtNotify GetNotify();

    // Copies the bodies and queues the event; starts the thread on first use.
    bool Queue(u32 dwEvent, const void* pBody1, u32 dwLen1, const void* pBody2, u32 dwLen2);
    bool WaitIdle(DWORD dwTimeoutMs);
    u32 GetRaisedCount();
    void ResetRaisedCount();

private:
    struct TQueued
    {
        u32 dwEvent;
        std::vector<u8> body1;
        std::vector<u8> body2;
        bool bHas1;
        bool bHas2;
    };

    static unsigned __stdcall ThreadProc(void* pParam);
    void Run();
    bool EnsureThread();

    CSimLock m_lock;
    std::deque<TQueued> m_queue;
    PFN_ZqvMtNotify m_pfnNotify;
    HANDLE m_hThread;
    HANDLE m_hWake;     // auto-reset: the queue got an event or the thread must end
    HANDLE m_hIdle;     // manual-reset: set while nothing is queued or being raised
    bool m_bBusy;       // the thread is draining; cleared, under the lock, before it waits
    bool m_bQuit;
    u32 m_dwRaised;
};
