#pragma once
// Pointers that ride a window message across the queue. Any process may post
// the same message number with any value in it, so the receiver takes only a
// pointer this process registered before posting it, and takes it once.
#include <set>

#include "UICriticalSection.h"

template <class T>
class CPostedPointers
{
public:
    T* Add(T* p)
    {
        if (p)
        {
            m_lock.Lock();
            m_set.insert(p);
            m_lock.Unlock();
        }
        return p;
    }
    // The pointer when it was registered here (it is then the caller's), null otherwise.
    T* Take(UINT_PTR nValue)
    {
        T* p = reinterpret_cast<T*>(nValue);
        m_lock.Lock();
        const bool bOwn = p && m_set.erase(p) == 1;
        m_lock.Unlock();
        return bOwn ? p : nullptr;
    }

private:
    CUICriticalSection m_lock;
    std::set<T*> m_set;
};
