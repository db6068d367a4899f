#pragma once
#include <windows.h>

// The queue of chat-record loads and its loader thread. The main window's
// flag tells only that a request started a loader; the queue knows for sure.
class CDbLoadQueue
{
public:
    // The queue, made on first use; null when it could not be made.
    static CDbLoadQueue* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void DestroyInstance();

    // Starts the loader when none runs; the thread runs pfn(pParam) and then
    // ends. False when a loader runs already or the thread could not start.
    bool StartLoader(LPTHREAD_START_ROUTINE pfn, void* pParam);
    bool IsLoaderRunning() const;
    // Asks the loader to stop and waits for its end.
    void StopLoadThread();
    // Read by the loader between records.
    bool IsStopRequested() const { return m_bStop != 0; }

private:
    CDbLoadQueue() = default;
    ~CDbLoadQueue();
    static CDbLoadQueue* s_pInstance;
    HANDLE m_hThread = nullptr;
    volatile LONG m_bStop = 0;
};
