#pragma once
// What the capture tests put on and read from the real screen: the pattern
// window, screen pixels, pictures for a look, and bounded waits.
#include <windows.h>

#include <gdiplus.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The pattern: red and green above, blue and white below.
const RECT kPattern = {200, 150, 520, 390};
const COLORREF kFrame = RGB(10, 100, 130);
// A child over part of the red quadrant, painted red as well.
const RECT kChild = {10, 10, 90, 70};
const COLORREF kQuadrant[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

inline LRESULT CALLBACK PatternProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        for (int i = 0; i < 4; ++i)
        {
            RECT rc = {(i % 2) * 160, (i / 2) * 120, (i % 2) * 160 + 160, (i / 2) * 120 + 120};
            HBRUSH br = CreateSolidBrush(kQuadrant[i]);
            FillRect(dc, &rc, br);
            DeleteObject(br);
        }
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

inline COLORREF ScreenPixel(int x, int y)
{
    HDC dc = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 1, 1);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, 1, 1, dc, x, y, SRCCOPY);
    COLORREF c = GetPixel(mem, 0, 0);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, dc);
    return c;
}

// The screen as the user sees it, for a look at the capture window.
inline void SaveScreenShot(const wchar_t* pszName)
{
    wchar_t szOut[MAX_PATH];
    if (!GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH))
        return;
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC dc = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, dc);
    Gdiplus::GdiplusStartupInput in;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &in, nullptr);
    {
        Gdiplus::Bitmap shot(bmp, nullptr);
        UINT n = 0, bytes = 0;
        Gdiplus::GetImageEncodersSize(&n, &bytes);
        std::vector<BYTE> buf(bytes);
        auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
        Gdiplus::GetImageEncoders(n, bytes, codecs);
        for (UINT i = 0; i < n; ++i)
            if (wcscmp(codecs[i].MimeType, L"image/png") == 0)
                shot.Save((std::wstring(szOut) + L"\\" + pszName).c_str(), &codecs[i].Clsid, nullptr);
    }
    Gdiplus::GdiplusShutdown(token);
    DeleteObject(bmp);
}

inline COLORREF Dim(COLORREF c)
{
    return RGB(GetRValue(c) * 6 / 10, GetGValue(c) * 6 / 10, GetBValue(c) * 6 / 10);
}

inline void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

inline bool WaitFor(const std::function<bool()>& cond, DWORD ms = 15000, bool bPump = false)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms)
    {
        if (cond())
            return true;
        if (bPump)
            Pump();
        Sleep(20);
    }
    return cond();
}


// Puts the pattern window (with its red child) on the screen, topmost.
inline HWND ShowPattern(HWND* phChild)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SnapgrabPattern";
    RegisterClassW(&wc);
    HWND hPattern = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"SnapgrabPattern", L"pattern", WS_POPUP,
                                    kPattern.left, kPattern.top, 320, 240, nullptr, nullptr, wc.hInstance, nullptr);
    if (!hPattern)
        return nullptr;
    *phChild = CreateWindowExW(0, L"SnapgrabPattern", L"", WS_CHILD | WS_VISIBLE, kChild.left, kChild.top,
                               kChild.right - kChild.left, kChild.bottom - kChild.top, hPattern, nullptr,
                               wc.hInstance, nullptr);
    ShowWindow(hPattern, SW_SHOWNOACTIVATE);
    UpdateWindow(hPattern);
    if (!WaitFor([] { return ScreenPixel(210, 160) == kQuadrant[0] && ScreenPixel(510, 380) == kQuadrant[3]; },
                 15000, true))
    {
        DestroyWindow(hPattern);
        return nullptr;
    }
    return hPattern;
}

// This process's first top-level window of the class, shown or not; null when
// none. FindWindowW searches the whole desktop, which the programs of a shared
// test lane share: the driver threads work windows of this process only.
inline HWND OwnWindow(const wchar_t* pszClass)
{
    struct TFind
    {
        const wchar_t* pszClass;
        HWND hFound;
    } find = {pszClass, nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) CALLBACK -> BOOL {
            TFind* p = reinterpret_cast<TFind*>(lp);
            DWORD dwPid = 0;
            GetWindowThreadProcessId(h, &dwPid);
            wchar_t sz[64] = {};
            if (dwPid != GetCurrentProcessId() || !GetClassNameW(h, sz, 64) || wcscmp(sz, p->pszClass) != 0)
                return TRUE;
            p->hFound = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.hFound;
}

// Runs the capture on this thread while fnDrive works its window from another;
// whatever the driver did, the capture is ended.
inline void RunDriven(const std::function<void()>& fnCapture, const std::function<void(HWND)>& fnDrive)
{
    std::atomic<bool> bDone{false};
    std::thread driver([&] {
        HWND h = nullptr;
        WaitFor([&] {
            h = OwnWindow(L"CCatchScreenDlg");
            return bDone || (h && IsWindowVisible(h));
        });
        if (h && !bDone)
        {
            fnDrive(h);
            // What the driver set going may end the capture by itself.
            WaitFor([&] { return bDone || !IsWindow(h); }, 5000);
        }
        while (!bDone)
        {
            if (HWND hw = OwnWindow(L"CCatchScreenDlg"))
                PostMessageW(hw, WM_KEYDOWN, VK_ESCAPE, 0);
            Sleep(200);
        }
    });
    fnCapture();
    bDone = true;
    driver.join();
}

inline LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

inline LPARAM At(POINT pt)
{
    return MAKELPARAM(pt.x, pt.y);
}

} // namespace
