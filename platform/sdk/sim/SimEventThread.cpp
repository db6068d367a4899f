/*
 * Takes events from callers, copies their bodies into a queue and hands them one at a time, in
 * arrival order, to the notify callback on a worker thread. Queue appends under m_lock and wakes
 * Run if it is idle; Run drains the queue and then reports idleness through m_hIdle, which
 * WaitIdle waits on. The same lock guards the callback pointer, both flags and the count.
 */
#include "SimEventThread.h"

#include <process.h>

CSimEventThread::CSimEventThread()
    : m_pfnNotify(nullptr), m_hThread(nullptr), m_bBusy(false), m_bQuit(false), m_dwRaised(0)
{
    m_hWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Idle starts set, so WaitIdle returns at once while nothing has been queued yet.
    m_hIdle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
}

CSimEventThread::~CSimEventThread()
{
    // At process detach the thread may already be gone; never wait on it then.
    if (m_hThread)
    {
        {
            CSimLock::Scope scope(m_lock);
            m_bQuit = true;
        }
        SetEvent(m_hWake);
        CloseHandle(m_hThread);
    }
    CloseHandle(m_hWake);
    CloseHandle(m_hIdle);
}

void CSimEventThread::SetNotify(PFN_ZqvMtNotify pfnNotify)
{
    CSimLock::Scope scope(m_lock);
    m_pfnNotify = pfnNotify;
}

PFN_ZqvMtNotify CSimEventThread::GetNotify()
{
    CSimLock::Scope scope(m_lock);
    return m_pfnNotify;
}

bool CSimEventThread::EnsureThread()
{
    if (m_hThread)
        return true;
    uintptr_t h = _beginthreadex(nullptr, 0, &CSimEventThread::ThreadProc, this, 0, nullptr);
    m_hThread = reinterpret_cast<HANDLE>(h);
    return m_hThread != nullptr;
}

bool CSimEventThread::Queue(u32 dwEvent, const void* pBody1, u32 dwLen1, const void* pBody2, u32 dwLen2)
{
    TQueued item;
    item.dwEvent = dwEvent;
    // A null pointer or a zero length marks the body as absent, and the callback then gets null
    // with length 0.
    item.bHas1 = pBody1 != nullptr && dwLen1 != 0;
    item.bHas2 = pBody2 != nullptr && dwLen2 != 0;
    if (item.bHas1)
        item.body1.assign(static_cast<const u8*>(pBody1), static_cast<const u8*>(pBody1) + dwLen1);
    if (item.bHas2)
        item.body2.assign(static_cast<const u8*>(pBody2), static_cast<const u8*>(pBody2) + dwLen2);

    CSimLock::Scope scope(m_lock);
    if (!EnsureThread())
        return false;
    m_queue.push_back(std::move(item));
    // A draining thread looks at the queue again before it waits, so only an
    // idle one needs the two event calls; a burst of thousands skips them.
    if (!m_bBusy)
    {
        m_bBusy = true;
        ResetEvent(m_hIdle);
        SetEvent(m_hWake);
    }
    return true;
}

// m_hIdle stays unset while a callback runs, so a callback that calls this waits out its timeout.
bool CSimEventThread::WaitIdle(DWORD dwTimeoutMs)
{
    return WaitForSingleObject(m_hIdle, dwTimeoutMs) == WAIT_OBJECT_0;
}

u32 CSimEventThread::GetRaisedCount()
{
    CSimLock::Scope scope(m_lock);
    return m_dwRaised;
}

void CSimEventThread::ResetRaisedCount()
{
    CSimLock::Scope scope(m_lock);
    m_dwRaised = 0;
}

unsigned __stdcall CSimEventThread::ThreadProc(void* pParam)
{
    static_cast<CSimEventThread*>(pParam)->Run();
    return 0;
}

void CSimEventThread::Run()
{
    for (;;)
    {
        WaitForSingleObject(m_hWake, INFINITE);
        for (;;)
        {
            TQueued item;
            PFN_ZqvMtNotify pfn = nullptr;
            {
                // The empty test, clearing m_bBusy and setting m_hIdle share one hold of the lock.
                // Were they split, Queue could add an event in between, still see a busy thread,
                // skip the wake-up and leave the event lying.
                CSimLock::Scope scope(m_lock);
                if (m_bQuit)
                    return;
                if (m_queue.empty())
                {
                    m_bBusy = false;
                    SetEvent(m_hIdle);
                    break;
                }
                item = std::move(m_queue.front());
                m_queue.pop_front();
                pfn = m_pfnNotify;
            }
            // The callback runs outside the lock: it may inject further events.
            if (pfn)
            {
                pfn(item.dwEvent, item.bHas1 ? item.body1.data() : nullptr,
                    item.bHas2 ? item.body2.data() : nullptr,
                    static_cast<u32>(item.body1.size()), static_cast<u32>(item.body2.size()));
            }
            // Counted after the callback and before the next empty test, so the count is complete
            // once WaitIdle succeeds; events without a callback count too.
            CSimLock::Scope scope(m_lock);
            ++m_dwRaised;
        }
    }
}
