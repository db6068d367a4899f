// One tick of the shared window's follow timer: the search for a full-screen presentation window of the
// shared application among 200 top-level windows, none of which matches. Median and worst of 200 ticks.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchClock.h"
#include "video/ShareFollow.h"

int main()
{
    const int kWindows = 200, kTicks = 200;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ConfShareBenchWnd";
    RegisterClassW(&wc);
    std::vector<HWND> wnds;
    // Screen-sized windows of this process: the search must ask each one's process before it can refuse it.
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    for (int i = 0; i < kWindows; ++i)
        wnds.push_back(CreateWindowExW(WS_EX_TOOLWINDOW, L"ConfShareBenchWnd", L"", WS_POPUP | WS_VISIBLE,
                                       i % 2 ? 0 : 10, 0, i % 2 ? cx : 300, i % 2 ? cy : 200, nullptr, nullptr,
                                       wc.hInstance, nullptr));
    std::vector<double> ticks;
    for (int i = 0; i < kTicks; ++i)
    {
        const double t0 = BenchNowMs();
        HWND h = FindPresentationWnd(L"POWERPNT.EXE", cx, cy);
        ticks.push_back(BenchNowMs() - t0);
        if (h)
            std::printf("unexpected match\n");
    }
    std::sort(ticks.begin(), ticks.end());
    std::printf("share follow tick, %d windows: median %.3f ms\n", kWindows, ticks[ticks.size() / 2]);
    std::printf("share follow tick, %d windows: worst %.3f ms (aim 20 ms)\n", kWindows, ticks.back());
    for (HWND h : wnds)
        DestroyWindow(h);
    return 0;
}
