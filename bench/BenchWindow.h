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

// A visible pop-up window of that class whose messages go to the paint
// manager, with the main window's three fonts.
inline HWND BenchOpenWindow(const wchar_t* pszClass, const wchar_t* pszTitle, int nWidth, int nHeight,
                            LumoraCore::CPaintManagerUI& pm)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BenchWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = pszClass;
    RegisterClassW(&wc);
    HWND hWnd = CreateWindowExW(0, pszClass, pszTitle, WS_POPUP | WS_VISIBLE, 0, 0, nWidth, nHeight, nullptr, nullptr,
                                wc.hInstance, nullptr);
    pm.Init(hWnd);
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pm));
    pm.SetDefaultFont(L"Tahoma", 12, false, false, false);
    for (int i = 0; i < 3; ++i)
        pm.AddFont(L"Tahoma", i == 1 ? 14 : 12, false, false, false);
    return hWnd;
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
