// Video windows for the tests that look at the simulated platform's pictures:
// three top-level windows a stream is drawn into, and the check that a window
// shows a source's band while its frame counter moves.
#pragma once

#include <windows.h>
#include <cstdint>

#include "ZqvSimMedia.h"

namespace TestSupport
{
class CVideoWindows
{
public:
    static const int kWidth = 176, kHeight = 144;

    // The windows stand in a row at the height given, preview, first, second.
    explicit CVideoWindows(int y)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &CVideoWindows::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraTestVideo";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        for (int i = 0; i < 3; ++i)
            m_ah[i] = CreateWindowExW(WS_EX_TOPMOST, L"VelmoraTestVideo", L"video", WS_POPUP | WS_VISIBLE,
                                      20 + i * (kWidth + 20), y, kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~CVideoWindows()
    {
        for (HWND h : m_ah)
            if (h)
                DestroyWindow(h);
    }
    HWND Get(uint32_t dwStream) const { return m_ah[dwStream == 0 ? 0 : dwStream == 1 ? 1 : 2]; }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        // The platform's drawing thread paints; the window only lets it.
        if (m == WM_ERASEBKGND)
            return 1;
        if (m == WM_PAINT)
        {
            ValidateRect(h, nullptr);
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    HWND m_ah[3] = {nullptr, nullptr, nullptr};
};

// The colour at the middle of the band over the window's top eighth.
inline COLORREF BandColour(HWND h)
{
    RECT rc;
    GetClientRect(h, &rc);
    HDC hdc = GetDC(h);
    COLORREF c = hdc ? GetPixel(hdc, (rc.right - rc.left) / 2, (rc.bottom - rc.top) / 16) : CLR_INVALID;
    if (hdc)
        ReleaseDC(h, hdc);
    return c;
}

// True when the window shows the number's band and has been drawn a few times.
inline bool ShowsSource(HWND h, uint32_t dwStream, const char* pszNumber)
{
    return h && BandColour(h) == ZqvSimMedia_ColourOf(pszNumber) && ZqvSimMedia_GetFrameCount(dwStream) >= 3;
}
}
