/*
 * Passes work from callers to one worker thread through a queue guarded by m_lock. Later fills the
 * queue and Run empties it in order, while WaitIdle only watches m_hIdle, which Later clears and
 * Run sets under the same lock that guards the queue.
 */
#include "SimServerWork.h"

#include <process.h>

CSimServerWork::CSimServerWork() : m_hThread(nullptr), m_bQuit(false)
{
    m_hWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_hIdle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
}

CSimServerWork::~CSimServerWork()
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

void CSimServerWork::Later(std::function<void()> fnWork)
{
    {
        CSimLock::Scope scope(m_lock);
        if (!m_hThread)
            m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimServerWork::ThreadProc, this, 0, nullptr));
        if (m_hThread)
        {
            m_queue.push_back(std::move(fnWork));
            ResetEvent(m_hIdle);
            SetEvent(m_hWake);
            return;
        }
    }
    fnWork();
}

bool CSimServerWork::WaitIdle(DWORD dwTimeoutMs)
{
    return WaitForSingleObject(m_hIdle, dwTimeoutMs) == WAIT_OBJECT_0;
}

unsigned __stdcall CSimServerWork::ThreadProc(void* pParam)
{
    static_cast<CSimServerWork*>(pParam)->Run();
    return 0;
}

void CSimServerWork::Run()
{
    for (;;)
    {
        WaitForSingleObject(m_hWake, INFINITE);
        // The wake event is auto-reset, so one wake can stand for several queued items; this loop
        // goes on until the queue is empty.
        for (;;)
        {
            std::function<void()> fnWork;
            {
                CSimLock::Scope scope(m_lock);
                // Tested before the queue, so work still queued at the end is dropped.
                if (m_bQuit)
                    return;
                if (m_queue.empty())
                {
                    SetEvent(m_hIdle);
                    break;
                }
                fnWork = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // Runs with the lock released, so the work itself may call Later.
            fnWork();
        }
    }
}
