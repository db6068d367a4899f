#include "chatrecord/DbLoadQueue.h"

#include <new>

#include "log/StandInLog.h"

CDbLoadQueue* CDbLoadQueue::s_pInstance = nullptr;

CDbLoadQueue* CDbLoadQueue::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CDbLoadQueue();
    return s_pInstance;
}

void CDbLoadQueue::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CDbLoadQueue::~CDbLoadQueue() { StopLoadThread(); }

bool CDbLoadQueue::StartLoader(LPTHREAD_START_ROUTINE pfn, void* pParam)
{
    if (!pfn || IsLoaderRunning())
        return false;
    if (m_hThread)
    {
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    InterlockedExchange(&m_bStop, 0);
    m_hThread = CreateThread(nullptr, 0, pfn, pParam, 0, nullptr);
    return m_hThread != nullptr;
}

bool CDbLoadQueue::IsLoaderRunning() const
{
    return m_hThread && WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT;
}

void CDbLoadQueue::StopLoadThread()
{
    NoteStandInCall("CDbLoadQueue::StopLoadThread");
    InterlockedExchange(&m_bStop, 1);
    if (m_hThread)
    {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
}
