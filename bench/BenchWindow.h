// A bare window whose messages go to the paint manager stored in its user data, the message pump and the
// percentile line the list and menu benchmarks print.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "PaintManagerUI.h"

inline LRESULT CALLBACK BenchWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pm = reinterpret_cast<LumoraCore::CPaintManagerUI*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    LRESULT lRes = 0;
    if (pm && pm->MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

inline void BenchPump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// Median, 95th percentile and worst of the samples, in milliseconds.
inline void BenchReportPercentiles(const char* pszWhat, std::vector<double> v)
{
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    const double p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    std::printf("%-52s median %8.3f ms  95th %8.3f ms  max %8.3f ms\n", pszWhat, v[v.size() / 2], p95, v.back());
}
