/*
 * Owns the hidden window through which SDK events, internal broadcasts and timer ticks reach the
 * registered modules on one thread. WndProc turns each window message into a call of the drain,
 * Broadcast or OnTimer, and these three meet in Deliver, which offers the event to the modules in
 * turn. The drain takes the whole SDK queue at once, and when its time slice is used up it puts
 * the rest back and arranges its own next run. UI notifications go past the modules, straight to
 * the main manager.
 */
#include "MsgDriver.h"

#include "console/UiCall.h"

#include <cwchar>
#include <new>

#include "DispEvent.h"
#include "MainManager.h"
#include "SdkEventQueue.h"
#include "StateMachine.h"
#include "log/LogWriter.h"

namespace
{
// Set before Create runs, because WndProc finds the driver through this pointer and not through
// the window.
CMsgDriver* g_pDriver = nullptr;

// Out of the modules' range of timer ids.
const UINT_PTR kDrainTimerId = 0x7FFF5D01;

double NowMs()
{
    // The counter's frequency is fixed while the system runs, so one read serves all later calls.
    static LARGE_INTEGER s_freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(s_freq.QuadPart);
}
}

CMsgDriver* CMsgDriver::Instance()
{
    if (!g_pDriver)
    {
        g_pDriver = new (std::nothrow) CMsgDriver();
        if (g_pDriver)
            g_pDriver->Create();
    }
    return g_pDriver;
}

CMsgDriver* CMsgDriver::Existing()
{
    return g_pDriver;
}

CMsgDriver::CMsgDriver() : m_hWnd(nullptr), m_pfnPrevProc(nullptr) {}

void CMsgDriver::Create()
{
    m_hWnd = CreateWindowExW(0, L"Static", L"MsgDriver", WS_DISABLED, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    // Without a window the driver still exists and keeps its module list, but no wake-up can reach
    // it.
    if (!m_hWnd)
        return;
    m_pfnPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CMsgDriver::WndProc)));
    // Until this call the queue has no window to post to and counts each wake-up as failed, so it
    // tries again with the next event.
    CSdkEventQueue::Instance().SetWakeWindow(m_hWnd);
}

void CMsgDriver::AddDispEvent(CDispEvent* pModule)
{
    m_vtModules.push_back(pModule);
}

void CMsgDriver::UnregHandler(CDispEvent* pModule)
{
    wchar_t szLine[96];
    _snwprintf(szLine, 95, L"[CMsgDriver::UnregHandler]pDispEvnet类地址：%p", static_cast<void*>(pModule));
    szLine[95] = L'\0';
    WriteMsgErrorLog(szLine);
    for (auto it = m_vtModules.begin(); it != m_vtModules.end(); ++it)
    {
        if (*it == pModule)
        {
            m_vtModules.erase(it);
            return;
        }
    }
}

CDispEvent* CMsgDriver::GetModule(size_t nIndex) const
{
    return nIndex < m_vtModules.size() ? m_vtModules[nIndex] : nullptr;
}

void CMsgDriver::Deliver(uint32_t dwEvent, void* pBody1, void* pBody2)
{
    // By index: a handler may register or remove modules while it runs.
    for (size_t i = 0; i < m_vtModules.size(); ++i)
    {
        CDispEvent* pModule = m_vtModules[i];
        if (!pModule)
        {
            wchar_t szLine[160];
            _snwprintf(szLine, 159, L"[CMsgDriver::OnTarskMessageComing]*itr为空，消息参数为：dwEvent:%d，wparam：%Id, lparam:%Id",
                       static_cast<int>(dwEvent), reinterpret_cast<INT_PTR>(pBody1),
                       reinterpret_cast<INT_PTR>(pBody2));
            szLine[159] = L'\0';
            WriteMsgErrorLog(szLine);
            continue;
        }
        pModule->OnEvent(dwEvent, pBody1, pBody2);
    }
}

void CMsgDriver::OnTarskMessageComing()
{
    std::vector<TSdkEvent> batch;
    // While no hub is set the events stay in the queue, since taking them would leave nobody to
    // handle them.
    if (StateMachine::Get())
        CSdkEventQueue::Instance().TakeQueuedEvents(batch);
    const double dStart = NowMs();
    for (size_t i = 0; i < batch.size(); ++i)
    {
        // The test on i lets at least one event through per slice, so even a slow handler cannot
        // stall the queue. If 400 of 1000 events use up the 25 ms, events 400 to 999 go back in
        // front of newer ones, still owning their bodies.
        if (i > 0 && NowMs() - dStart >= kDrainSliceMs)
        {
            CSdkEventQueue::Instance().PutBack(batch.data() + i, batch.size() - i);
            DrainAgain();
            return;
        }
        TSdkEvent& ev = batch[i];
        CDispEvent::CBodyLenScope lens(ev.dwLen1, ev.dwLen2);
        Deliver(ev.dwEvent, ev.pBody1, ev.pBody2);
        // The bodies live just for the delivery; a handler that needs them later must copy them.
        CSdkEventQueue::FreeEvent(ev);
    }
}

void CMsgDriver::DrainAgain()
{
    // A posted message is taken before input and paint: while they wait, the
    // rest goes by a timer tick, which comes after them.
    if (HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT)) && SetTimer(m_hWnd, kDrainTimerId, USER_TIMER_MINIMUM, nullptr))
        return;
    PostMessageW(m_hWnd, WM_VERADE_SDK_WAKEUP, 0, 0);
}

// The parameter travels inside the pointer itself, with both lengths 0, so a handler must read it
// as a number and not dereference it.
void CMsgDriver::Broadcast(uint32_t dwId, uint32_t dwParam)
{
    CDispEvent::CBodyLenScope lens(0, 0);
    Deliver(dwId, reinterpret_cast<void*>(static_cast<uintptr_t>(dwParam)), nullptr);
}

void CMsgDriver::OnTimer(uint32_t dwTimerId)
{
    void* pId = reinterpret_cast<void*>(static_cast<uintptr_t>(dwTimerId));
    CDispEvent::CBodyLenScope lens(0, 0);
    Deliver(dwTimerId, pId, pId);
}

LRESULT CALLBACK CMsgDriver::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CMsgDriver* pThis = g_pDriver;
    switch (uMsg)
    {
    case WM_VERADE_SDK_WAKEUP:
        if (pThis)
            pThis->OnTarskMessageComing();
        return 0;
    case WM_VERADE_INTERNAL:
        if (pThis)
            pThis->Broadcast(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
        return 0;
    case WM_VERADE_SEND_UI_MSG:
        // Never creates the manager: a late post after shut-down is dropped.
        if (CMainManager* pManager = CMainManager::Existing())
            pManager->SendMsg(static_cast<unsigned short>(wParam), static_cast<WPARAM>(lParam), 0);
        return 0;
    case WM_TIMER:
        if (wParam == kDrainTimerId)
        {
            // Windows timers repeat, so this one is stopped before the drain, which may set it
            // again.
            KillTimer(hWnd, kDrainTimerId);
            if (pThis)
                pThis->OnTarskMessageComing();
            return 0;
        }
        if (pThis)
            pThis->OnTimer(static_cast<uint32_t>(wParam));
        return 0;
    case WM_VERADE_RUN_ON_UI:
        // The console thread's reads of module state, run here and waited for.
        return RunHandedOverWork(lParam) ? 1 : 0;
    default:
        break;
    }
    if (pThis && pThis->m_pfnPrevProc)
        return CallWindowProcW(pThis->m_pfnPrevProc, hWnd, uMsg, wParam, lParam);
    return 0;
}
