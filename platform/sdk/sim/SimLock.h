// Critical section with scoped entry, for the simulated platform's shared state.
#pragma once

#include <windows.h>

// Wraps a Windows critical section so that a Scope object enters it when built and leaves it when
// its block ends, early returns included. The owning thread may enter again without blocking
// itself.
class CSimLock
{
public:
    CSimLock() { InitializeCriticalSection(&m_cs); }
    ~CSimLock() { DeleteCriticalSection(&m_cs); }
    CSimLock(const CSimLock&) = delete;
    CSimLock& operator=(const CSimLock&) = delete;

    void Enter() { EnterCriticalSection(&m_cs); }
    void Leave() { LeaveCriticalSection(&m_cs); }

    class Scope
    {
    public:
        explicit Scope(CSimLock& lock) : m_lock(lock) { m_lock.Enter(); }
        ~Scope() { m_lock.Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    private:
        CSimLock& m_lock;
    };

private:
    CRITICAL_SECTION m_cs;
};
