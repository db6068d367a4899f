#include "console/UiCall.h"

#include <condition_variable>
#include <mutex>
#include <set>

#include "core/MsgDriver.h"

namespace
{
// The work handed over and not yet given back by its sender. The window is a
// top-level one any program can send to, and a sender that timed out has
// freed its work while its message may still wait in the queue: only what is
// listed here is ever called.
struct THandOver
{
    std::mutex lock;
    std::condition_variable done;
    std::set<const std::function<void()>*> pending;
    const std::function<void()>* pRunning = nullptr;
};

THandOver& HandOver()
{
    static THandOver s_handOver;
    return s_handOver;
}
}

bool RunHandedOverWork(LPARAM lParam)
{
    const auto* pWork = reinterpret_cast<const std::function<void()>*>(lParam);
    THandOver& h = HandOver();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        if (!pWork || !h.pending.erase(pWork))
            return false;
        h.pRunning = pWork;
    }
    (*pWork)();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        h.pRunning = nullptr;
    }
    h.done.notify_all();
    return true;
}

bool RunOnUiThread(const std::function<void()>& work, DWORD dwTimeoutMs)
{
    CMsgDriver* pDriver = CMsgDriver::Existing();
    HWND hWnd = pDriver ? pDriver->GetHwnd() : nullptr;
    if (!hWnd)
        return false;
    if (GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId())
    {
        work();
        return true;
    }
    std::function<void()> copy = work;
    THandOver& h = HandOver();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        h.pending.insert(&copy);
    }
    DWORD_PTR dwResult = 0;
    const bool bAnswered = SendMessageTimeoutW(hWnd, WM_VERADE_RUN_ON_UI, 0, reinterpret_cast<LPARAM>(&copy),
                                               SMTO_NORMAL, dwTimeoutMs, &dwResult) && dwResult == 1;
    // Taken back before the work goes out of scope; should the UI thread
    // have just begun it, it ends first (it uses this thread's locals).
    std::unique_lock<std::mutex> guard(h.lock);
    const bool bRan = !h.pending.erase(&copy);
    h.done.wait(guard, [&] { return h.pRunning != &copy; });
    return bAnswered || bRan;
}
