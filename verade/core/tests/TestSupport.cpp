/*
 * Gives the core tests a hidden popup window that records messages, and a pump to wait on.
 * CreateSinkWindow registers the class on its first call, SinkProc appends to the one vector
 * behind SinkMessages, and PumpUntil dispatches queued messages between checks of the caller's
 * condition. The vector has no lock and is not cleared here, so entries from earlier steps remain
 * until a test clears them.
 */
#include "TestSupport.h"

namespace
{
LRESULT CALLBACK SinkProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Creation and other system messages lie below WM_USER and go to the default procedure, so
    // they never appear in the record.
    if (uMsg >= WM_USER)
    {
        SinkMessages().push_back({hWnd, uMsg, wParam, lParam, GetCurrentThreadId()});
        return 77;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
}

std::vector<TSinkMsg>& SinkMessages()
{
    static std::vector<TSinkMsg> s_msgs;
    return s_msgs;
}

HWND CreateSinkWindow()
{
    static ATOM s_atom = 0;
    if (!s_atom)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &SinkProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VeradeTestSink";
        s_atom = RegisterClassW(&wc);
    }
    return CreateWindowExW(0, L"VeradeTestSink", L"sink", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs)
{
    DWORD dwStart = GetTickCount();
    for (;;)
    {
        MSG msg;
        // Bounded: under a steady stream of events a new wake-up is always queued.
        while (GetTickCount() - dwStart <= dwTimeoutMs && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Checked after the queue is drained and before the time-out, so a condition met by the
        // last dispatched message still counts at the deadline.
        if (pred())
            return true;
        if (GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        // The wait ends after 10 ms even without input, because the condition may depend on time
        // or on another thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD dwMs)
{
    DWORD dwStart = GetTickCount();
    // The extra second lets the condition end the wait first: for 200 ms it holds at 200, while
    // the time-out is 1200.
    PumpUntil([&] { return GetTickCount() - dwStart >= dwMs; }, dwMs + 1000);
}
