// A window of four solid quadrants for the content-stream checks: shown topmost, its colours swapped on
// demand, and a received frame's pixels at the quadrant centres compared with them; and the reader of
// the 24-bit pictures a receiving platform saves.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{
class CContentMarker
{
public:
    // Quadrants in order: left-top, right-top, left-bottom, right-bottom.
    CContentMarker(int x, int y, int w, int h)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &CContentMarker::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraContentMarker";
        RegisterClassW(&wc);
        m_h = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"marker", WS_POPUP, x, y, w, h,
                              nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(m_h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(m_h, SW_SHOWNOACTIVATE);
        UpdateWindow(m_h);
    }
    ~CContentMarker()
    {
        if (m_h)
            DestroyWindow(m_h);
    }
    CContentMarker(const CContentMarker&) = delete;
    CContentMarker& operator=(const CContentMarker&) = delete;

    HWND Get() const { return m_h; }
    // Above a program's own topmost windows, which it may raise after the marker showed, and painted now:
    // a caller that waits without pumping messages still shows it whole.
    void Raise() const
    {
        SetWindowPos(m_h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        RedrawWindow(m_h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    RECT Rect() const
    {
        RECT rc = {};
        GetWindowRect(m_h, &rc);
        return rc;
    }
    COLORREF Colour(int i) const { return m_ac[i]; }
    // Each quadrant takes the colour of the one diagonally across.
    void Swap()
    {
        std::swap(m_ac[0], m_ac[3]);
        std::swap(m_ac[1], m_ac[2]);
        InvalidateRect(m_h, nullptr, FALSE);
        UpdateWindow(m_h);
    }
    // The quadrant centres in a frame of the whole screen (screenW x screenH, scaled to w x h, top-down
    // BGR rows): "" when each is within tol per channel of its colour, else what differs.
    std::string Check(const uint8_t* pBgr, uint32_t w, uint32_t h, int screenW, int screenH, int tol = 8) const
    {
        const RECT rc = Rect();
        const int qw = (rc.right - rc.left) / 2, qh = (rc.bottom - rc.top) / 2;
        std::string out;
        for (int i = 0; i < 4; ++i)
        {
            const int sx = rc.left + (i % 2) * qw + qw / 2, sy = rc.top + (i / 2) * qh + qh / 2;
            const uint32_t fx = static_cast<uint32_t>(static_cast<long long>(sx) * w / screenW);
            const uint32_t fy = static_cast<uint32_t>(static_cast<long long>(sy) * h / screenH);
            if (fx >= w || fy >= h)
                return "the marker is outside the frame";
            const uint8_t* p = pBgr + (static_cast<size_t>(fy) * w + fx) * 3;
            const COLORREF c = m_ac[i];
            if (std::abs(p[2] - GetRValue(c)) > tol || std::abs(p[1] - GetGValue(c)) > tol ||
                std::abs(p[0] - GetBValue(c)) > tol)
            {
                char sz[96];
                snprintf(sz, sizeof(sz), "quadrant %d at %u,%u is %02X%02X%02X, not %s; ", i, fx, fy, p[2], p[1], p[0],
                         Hex(c).c_str());
                out += sz;
            }
        }
        return out;
    }
    static std::string Hex(COLORREF c)
    {
        char sz[8];
        snprintf(sz, sizeof(sz), "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        return sz;
    }

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp)
    {
        CContentMarker* p = reinterpret_cast<CContentMarker*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (m == WM_ERASEBKGND)
            return 1;
        if (m == WM_PAINT)
        {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(h, &ps);
            RECT rc;
            GetClientRect(h, &rc);
            const int qw = rc.right / 2, qh = rc.bottom / 2;
            for (int i = 0; p && i < 4; ++i)
            {
                RECT q = {(i % 2) * qw, (i / 2) * qh, (i % 2) ? rc.right : qw, (i / 2) ? rc.bottom : qh};
                HBRUSH b = CreateSolidBrush(p->m_ac[i]);
                FillRect(hdc, &q, b);
                DeleteObject(b);
            }
            EndPaint(h, &ps);
            return 0;
        }
        return DefWindowProcW(h, m, wp, lp);
    }

    HWND m_h = nullptr;
    COLORREF m_ac[4] = {RGB(220, 40, 40), RGB(40, 200, 60), RGB(40, 60, 220), RGB(230, 210, 40)};
};

// A bottom-up or top-down 24-bit BMP as top-down BGR rows; false for anything else.
inline bool ReadBmp24(const std::wstring& path, uint32_t& w, uint32_t& h, std::vector<uint8_t>& bgr)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    GetFileSizeEx(f, &size);
    std::vector<uint8_t> body(size.QuadPart > 0 && size.QuadPart < (64 << 20) ? static_cast<size_t>(size.QuadPart) : 0);
    DWORD dwRead = 0;
    const bool bRead = !body.empty() && ReadFile(f, body.data(), static_cast<DWORD>(body.size()), &dwRead, nullptr) &&
                       dwRead == body.size();
    CloseHandle(f);
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    if (!bRead || body.size() < sizeof(fh) + sizeof(ih))
        return false;
    memcpy(&fh, body.data(), sizeof(fh));
    memcpy(&ih, body.data() + sizeof(fh), sizeof(ih));
    if (fh.bfType != 0x4D42 || ih.biBitCount != 24 || ih.biCompression != BI_RGB || ih.biWidth <= 0 || ih.biHeight == 0)
        return false;
    w = static_cast<uint32_t>(ih.biWidth);
    h = static_cast<uint32_t>(ih.biHeight < 0 ? -ih.biHeight : ih.biHeight);
    const size_t row = static_cast<size_t>(w) * 3, stride = (row + 3) & ~static_cast<size_t>(3);
    if (fh.bfOffBits + stride * h > body.size())
        return false;
    bgr.resize(row * h);
    for (uint32_t y = 0; y < h; ++y)
    {
        const uint32_t from = ih.biHeight < 0 ? y : h - 1 - y;
        memcpy(&bgr[row * y], body.data() + fh.bfOffBits + stride * from, row);
    }
    return true;
}
}
