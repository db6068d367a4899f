#include "SdkEventQueue.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include "log/LogWriter.h"

namespace
{
class CLockScope
{
public:
    explicit CLockScope(CUICriticalSection& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CLockScope() { m_lock.Unlock(); }
private:
    CUICriticalSection& m_lock;
};

// The writer never blocks on the disk, so an SDK thread may log.
void LogDropped(const wchar_t* pszWhat, uint32_t dwEvent, uint32_t dwLen1, uint32_t dwLen2)
{
    wchar_t szLine[160];
    _snwprintf(szLine, 159, L"%s: dwEvent:%u, len1:%u, len2:%u", pszWhat, dwEvent, dwLen1, dwLen2);
    szLine[159] = L'\0';
    WriteMsgErrorLog(szLine);
}

// A copy, or null for an empty body. Sets bBad when the body cannot be taken.
void* CopyBody(const void* pBody, uint32_t dwLen, bool& bBad)
{
    if (dwLen == 0 || pBody == nullptr)
        return nullptr;
    if (dwLen > CSdkEventQueue::kMaxBodyBytes)
    {
        bBad = true;
        return nullptr;
    }
    void* p = malloc(dwLen);
    if (!p)
    {
        bBad = true;
        return nullptr;
    }
    memcpy(p, pBody, dwLen);
    return p;
}
}

CSdkEventQueue& CSdkEventQueue::Instance()
{
    // Never destroyed: SDK threads may still call in while the process ends.
    static CSdkEventQueue* s_pQueue = new CSdkEventQueue();
    return *s_pQueue;
}

CSdkEventQueue::CSdkEventQueue() : m_bWakePosted(FALSE), m_bOpen(false), m_hWakeWnd(nullptr)
{
    m_queue.reserve(256);
}

void CSdkEventQueue::Open()
{
    CLockScope scope(m_lock);
    m_bWakePosted = FALSE;
    m_bOpen.store(true, std::memory_order_release);
}

void CSdkEventQueue::Close()
{
    std::vector<TSdkEvent> dropped;
    {
        CLockScope scope(m_lock);
        m_bOpen.store(false, std::memory_order_release);
        dropped.swap(m_queue);
    }
    for (TSdkEvent& ev : dropped)
        FreeEvent(ev);
}

void CSdkEventQueue::SetWakeWindow(HWND hWnd)
{
    m_hWakeWnd.store(hWnd);
}

int CSdkEventQueue::Push(uint32_t dwEvent, const void* pBody1, const void* pBody2, uint32_t dwLen1,
                         uint32_t dwLen2)
{
    if (!IsOpen())
        return 0;

    bool bBad = false;
    TSdkEvent ev = {dwEvent, CopyBody(pBody1, dwLen1, bBad), CopyBody(pBody2, dwLen2, bBad), 0, 0};
    ev.dwLen1 = ev.pBody1 ? dwLen1 : 0;
    ev.dwLen2 = ev.pBody2 ? dwLen2 : 0;
    if (bBad)
    {
        // An oversized or unallocatable body: drop the event rather than hand
        // a handler a body shorter than its id promises.
        FreeEvent(ev);
        LogDropped(L"[error][BaseMsgNotify] 消息体过大或内存不足，丢弃事件", dwEvent, dwLen1, dwLen2);
        return 0;
    }

    bool bAccepted = false;
    bool bFull = false;
    {
        CLockScope scope(m_lock);
        // Checked again under the lock: shut-down may have begun meanwhile.
        bFull = m_queue.size() >= kMaxQueuedEvents;
        if (m_bOpen.load(std::memory_order_acquire) && !bFull)
        {
            bool bWasEmpty = m_queue.empty();
            m_queue.push_back(ev);
            bAccepted = true;
            if (bWasEmpty || !m_bWakePosted)
            {
                // Without the driver's window a post would land on this
                // (foreign) thread's own queue: count it as failed instead.
                HWND hWnd = m_hWakeWnd.load();
                m_bWakePosted = hWnd ? PostMessageW(hWnd, WM_VERADE_SDK_WAKEUP, 0, 0) : FALSE;
            }
        }
    }
    if (!bAccepted)
    {
        FreeEvent(ev);
        if (bFull)
            LogDropped(L"[error][BaseMsgNotify] 事件队列已满，丢弃事件", dwEvent, dwLen1, dwLen2);
    }
    return 0;
}

void CSdkEventQueue::TakeQueuedEvents(std::vector<TSdkEvent>& list)
{
    CLockScope scope(m_lock);
    if (list.empty())
        list.swap(m_queue);
    else
    {
        list.insert(list.end(), m_queue.begin(), m_queue.end());
        m_queue.clear();
    }
}

void CSdkEventQueue::PutBack(const TSdkEvent* pEvents, size_t nCount)
{
    if (!nCount)
        return;
    {
        CLockScope scope(m_lock);
        if (m_bOpen.load(std::memory_order_acquire))
        {
            m_queue.insert(m_queue.begin(), pEvents, pEvents + nCount);
            return;
        }
    }
    for (size_t i = 0; i < nCount; ++i)
    {
        TSdkEvent ev = pEvents[i];
        FreeEvent(ev);
    }
}

void CSdkEventQueue::FreeEvent(TSdkEvent& ev)
{
    free(ev.pBody1);
    free(ev.pBody2);
    ev.pBody1 = nullptr;
    ev.pBody2 = nullptr;
}
