// CSdkEventQueue: the one structure that SDK threads share with the UI thread.
// BaseMsgNotify copies an event in under the lock and wakes the message
// driver once per batch; the driver takes the whole batch on the UI thread.
// The queue and its lock live for the whole process, so a late SDK or host
// thread never touches a lock that shut-down already deleted.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <atomic>
#include <vector>
#include "UICriticalSection.h"

#define WM_VERADE_SDK_WAKEUP  (WM_USER + 5)
#define WM_VERADE_INTERNAL    (WM_USER + 6)
#define WM_VERADE_SEND_UI_MSG (WM_USER + 7)

struct TSdkEvent
{
    uint32_t dwEvent;
    void* pBody1;   // owned copy, null when the first length was 0
    void* pBody2;   // owned copy, null when the second length was 0
    uint32_t dwLen1;  // 0 with a null body
    uint32_t dwLen2;
};

class CSdkEventQueue
{
public:
    static CSdkEventQueue& Instance();

    // The hub opens the queue when it is made and shut-down closes it; events
    // that arrive while closed are dropped, queued ones are freed.
    void Open();
    void Close();
    bool IsOpen() const { return m_bOpen.load(std::memory_order_acquire); }

    // Where wake-ups go: the message driver's window.
    void SetWakeWindow(HWND hWnd);

    // Any thread. Copies the bodies; 0 always.
    int Push(uint32_t dwEvent, const void* pBody1, const void* pBody2, uint32_t dwLen1, uint32_t dwLen2);

    // Under the lock: moves every queued record into the list and empties the queue.
    void TakeQueuedEvents(std::vector<TSdkEvent>& list);
    // Events taken but not yet delivered go back before any queued since;
    // the queue keeps them, or frees them when it has been closed meanwhile.
    // The caller wakes the driver for them.
    void PutBack(const TSdkEvent* pEvents, size_t nCount);

    static void FreeEvent(TSdkEvent& ev);

    // The largest body the SDK sends; a bigger one is taken as corrupt.
    static const uint32_t kMaxBodyBytes = 1024 * 1024;
    // Events waiting beyond this mean the UI thread has stopped draining;
    // later ones are dropped rather than exhaust the address space.
    static const size_t kMaxQueuedEvents = 256 * 1024;

private:
    CSdkEventQueue();
    ~CSdkEventQueue() = delete;

    CUICriticalSection m_lock;
    std::vector<TSdkEvent> m_queue;
    BOOL m_bWakePosted;                 // result of the last wake-up post
    std::atomic<bool> m_bOpen;
    std::atomic<HWND> m_hWakeWnd;
};
