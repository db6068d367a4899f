// The library's exports and outcome record, and the capture driven over a
// pattern window on the real screen by posted mouse input.
#include <gtest/gtest.h>
#include <windows.h>

#include <gdiplus.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SnapOutcome.h"
#include "Snapgrab.h"

namespace {

TEST(CaptureOutcome, SavedPathNeedsRoomBeyondItsZero)
{
    CSnapOutcome o;
    wchar_t buf[64] = {};
    EXPECT_EQ(0, o.CopySavedPath(buf, 64)) << "no path yet";
    o.m_strSavedPath = L"C:\\pics\\a.png";
    const int nLen = static_cast<int>(o.m_strSavedPath.size());
    EXPECT_EQ(0, o.CopySavedPath(nullptr, 64));
    EXPECT_EQ(0, o.CopySavedPath(buf, nLen));
    EXPECT_EQ(0, o.CopySavedPath(buf, nLen + 1));
    ASSERT_EQ(1, o.CopySavedPath(buf, nLen + 2));
    EXPECT_STREQ(L"C:\\pics\\a.png", buf);
    o.m_nQuitType = 2;
    o.m_bPicSaved = 1;
    o.BeginCapture();
    EXPECT_EQ(-1, o.m_nQuitType);
    EXPECT_EQ(0, o.m_bPicSaved);
    EXPECT_EQ(1, o.CopySavedPath(buf, 64)) << "a new capture keeps the previous path";
}

struct Snapgrab
{
    HMODULE h = nullptr;
    PFN_DoSnapgrab pfnDo = nullptr;
    PFN_GetQuitType pfnQuit = nullptr;
    PFN_IsPicFileSaved pfnSaved = nullptr;
    PFN_GetPicFileSavedPath pfnPath = nullptr;

    Snapgrab()
    {
        h = LoadLibraryW(VELMORA_BIN_DIR L"\\snapgrab.dll");
        if (!h)
            return;
        pfnDo = reinterpret_cast<PFN_DoSnapgrab>(GetProcAddress(h, "DoSnapgrab"));
        pfnQuit = reinterpret_cast<PFN_GetQuitType>(GetProcAddress(h, "GetQuitType"));
        pfnSaved = reinterpret_cast<PFN_IsPicFileSaved>(GetProcAddress(h, "IsPicFileSaved"));
        pfnPath = reinterpret_cast<PFN_GetPicFileSavedPath>(GetProcAddress(h, "GetPicFileSavedPath"));
    }
    ~Snapgrab()
    {
        if (h)
            FreeLibrary(h);
    }
    bool Ok() const { return pfnDo && pfnQuit && pfnSaved && pfnPath; }
};

TEST(CaptureOutcome, ExportsByNameStartEmpty)
{
    Snapgrab lib;
    ASSERT_TRUE(lib.h) << GetLastError();
    ASSERT_TRUE(lib.Ok());
    EXPECT_EQ(-1, lib.pfnQuit());
    EXPECT_EQ(0, lib.pfnSaved());
    wchar_t buf[MAX_PATH];
    EXPECT_EQ(0, lib.pfnPath(buf, MAX_PATH));
}

// The pattern: red and green above, blue and white below.
const RECT kPattern = {200, 150, 520, 390};
const COLORREF kFrame = RGB(10, 100, 130);
// A child over part of the red quadrant, painted red as well.
const RECT kChild = {10, 10, 90, 70};
const COLORREF kQuadrant[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

LRESULT CALLBACK PatternProc(HWND h, UINT m, WPARAM w, LPARAM l)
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

COLORREF ScreenPixel(int x, int y)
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
void SaveScreenShot(const wchar_t* pszName)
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

COLORREF Dim(COLORREF c)
{
    return RGB(GetRValue(c) * 6 / 10, GetGValue(c) * 6 / 10, GetBValue(c) * 6 / 10);
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool WaitFor(const std::function<bool()>& cond, DWORD ms = 15000, bool bPump = false)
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

class CapturePixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lib.Ok());
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PatternProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SnapgrabPattern";
        RegisterClassW(&wc);
        m_hPattern = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"SnapgrabPattern", L"pattern", WS_POPUP,
                                     kPattern.left, kPattern.top, 320, 240, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(m_hPattern);
        m_hChild = CreateWindowExW(0, L"SnapgrabPattern", L"", WS_CHILD | WS_VISIBLE, kChild.left, kChild.top,
                                   kChild.right - kChild.left, kChild.bottom - kChild.top, m_hPattern, nullptr,
                                   wc.hInstance, nullptr);
        ASSERT_TRUE(m_hChild);
        ShowWindow(m_hPattern, SW_SHOWNOACTIVATE);
        UpdateWindow(m_hPattern);
        ASSERT_TRUE(WaitFor([] { return ScreenPixel(210, 160) == kQuadrant[0] && ScreenPixel(510, 380) == kQuadrant[3]; },
                            15000, true))
            << "the pattern never reached the screen";
        GetTempPathW(MAX_PATH, m_szDir);
        wcscat(m_szDir, L"snapgrab_test\\");
        CreateDirectoryW(m_szDir, nullptr);
    }
    void TearDown() override
    {
        if (m_hPattern)
            DestroyWindow(m_hPattern);
    }

    // Runs the capture here while fnDrive works it from another thread.
    void Run(const std::function<void(HWND)>& fnDrive)
    {
        std::atomic<bool> bDone{false};
        std::thread driver([&] {
            HWND h = nullptr;
            WaitFor([&] {
                h = FindWindowW(L"CCatchScreenDlg", nullptr);
                return h && IsWindowVisible(h);
            });
            if (h)
                fnDrive(h);
            // Whatever happened, the capture must end.
            while (!bDone)
            {
                if (HWND hw = FindWindowW(L"CCatchScreenDlg", nullptr))
                    PostMessageW(hw, WM_KEYDOWN, VK_ESCAPE, 0);
                Sleep(200);
            }
        });
        lib.pfnDo(m_szDir);
        bDone = true;
        driver.join();
    }

    // The size of the picture a capture saved, after a double-click at pt.
    SIZE SavedSize()
    {
        SIZE size = {};
        wchar_t szPath[MAX_PATH];
        if (lib.pfnQuit() != 2 || !lib.pfnPath(szPath, MAX_PATH))
            return size;
        Gdiplus::GdiplusStartupInput in;
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartup(&token, &in, nullptr);
        {
            Gdiplus::Bitmap png(szPath);
            if (png.GetLastStatus() == Gdiplus::Ok)
                size = {static_cast<LONG>(png.GetWidth()), static_cast<LONG>(png.GetHeight())};
        }
        Gdiplus::GdiplusShutdown(token);
        DeleteFileW(szPath);
        return size;
    }

    Snapgrab lib;
    HWND m_hPattern = nullptr;
    HWND m_hChild = nullptr;
    wchar_t m_szDir[MAX_PATH] = {};
};

LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

TEST_F(CapturePixels, EscapeAndRightClickEndIt)
{
    Run([](HWND h) { PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0); });
    EXPECT_EQ(0, lib.pfnQuit());
    Run([](HWND h) { PostMessageW(h, WM_RBUTTONUP, 0, At(50, 50)); });
    EXPECT_EQ(1, lib.pfnQuit());
    EXPECT_EQ(0, lib.pfnSaved());
}

LPARAM At(POINT pt)
{
    return MAKELPARAM(pt.x, pt.y);
}

// A press and release with little or no move selects the window under the
// release, or its child where one holds the point.
TEST_F(CapturePixels, ClickSelectsTheWindowUnderIt)
{
    struct Case
    {
        POINT down, up;
        SIZE size;
    } cases[] = {
        {{450, 300}, {450, 300}, {320, 240}},
        {{230, 180}, {230, 180}, {80, 60}},  // inside the child
        {{250, 250}, {300, 255}, {320, 240}},  // 50 x 5 cuts nothing
    };
    for (const Case& c : cases)
    {
        Run([&](HWND h) {
            PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(c.down));
            PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(c.up));
            PostMessageW(h, WM_LBUTTONUP, 0, At(c.up));
            PostMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, At(c.up));
        });
        const SIZE size = SavedSize();
        EXPECT_EQ(c.size.cx, size.cx) << c.down.x << "," << c.down.y;
        EXPECT_EQ(c.size.cy, size.cy) << c.down.x << "," << c.down.y;
    }
}

TEST_F(CapturePixels, DraggedSelectionIsLitSavedAndOnTheClipboard)
{
    // 160×120 centred on the pattern.
    const RECT rcSel = {280, 210, 440, 330};
    std::string strSeen;
    Run([&](HWND h) {
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(rcSel.left, rcSel.top));
        PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(rcSel.right, rcSel.bottom));
        PostMessageW(h, WM_LBUTTONUP, 0, At(rcSel.right, rcSel.bottom));
        // Outside the selection dimmed, inside as it is.
        const bool bLit = WaitFor([&] {
            return ScreenPixel(210, 160) == Dim(kQuadrant[0]) && ScreenPixel(510, 380) == Dim(kQuadrant[3]) &&
                   ScreenPixel(300, 230) == kQuadrant[0] && ScreenPixel(420, 310) == kQuadrant[3] &&
                   ScreenPixel(279, 240) == kFrame && ScreenPixel(440, 240) == kFrame;
        });
        char sz[128];
        snprintf(sz, sizeof sz, "lit %d: out %06lx %06lx in %06lx %06lx frame %06lx %06lx", bLit,
                 ScreenPixel(210, 160), ScreenPixel(510, 380), ScreenPixel(300, 230), ScreenPixel(420, 310),
                 ScreenPixel(279, 240), ScreenPixel(440, 240));
        strSeen = sz;
        SaveScreenShot(L"capture.png");
        PostMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, At(360, 270));
    });
    EXPECT_NE(std::string::npos, strSeen.find("lit 1")) << strSeen;
    ASSERT_EQ(2, lib.pfnQuit());
    ASSERT_EQ(1, lib.pfnSaved());
    wchar_t szPath[MAX_PATH];
    ASSERT_EQ(1, lib.pfnPath(szPath, MAX_PATH));
    const std::wstring strPath = szPath;
    ASSERT_EQ(0u, strPath.find(m_szDir));
    const std::wstring strName = strPath.substr(wcslen(m_szDir));
    ASSERT_EQ(40u, strName.size()) << "a GUID and .png";
    EXPECT_EQ(L".png", strName.substr(36));
    for (size_t i : {8u, 13u, 18u, 23u})
        EXPECT_EQ(L'-', strName[i]);

    Gdiplus::GdiplusStartupInput in;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token, &in, nullptr));
    {
        Gdiplus::Bitmap png(szPath);
        ASSERT_EQ(Gdiplus::Ok, png.GetLastStatus());
        EXPECT_EQ(160u, png.GetWidth());
        EXPECT_EQ(120u, png.GetHeight());
        const POINT corners[4] = {{1, 1}, {158, 1}, {1, 118}, {158, 118}};
        for (int i = 0; i < 4; ++i)
        {
            Gdiplus::Color c;
            png.GetPixel(corners[i].x, corners[i].y, &c);
            EXPECT_EQ(kQuadrant[i], RGB(c.GetR(), c.GetG(), c.GetB())) << "corner " << i;
        }
    }
    Gdiplus::GdiplusShutdown(token);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HBITMAP hClip = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP bm = {};
    if (hClip)
        GetObjectW(hClip, sizeof(bm), &bm);
    CloseClipboard();
    EXPECT_EQ(160, bm.bmWidth);
    EXPECT_EQ(120, bm.bmHeight);
    wchar_t szOut[MAX_PATH];
    if (GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH))
        CopyFileW(szPath, (std::wstring(szOut) + L"\\cut.png").c_str(), FALSE);
    DeleteFileW(szPath);
}

} // namespace
