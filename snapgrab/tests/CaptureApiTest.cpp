// The library's exports and outcome record, and the capture driven over a
// pattern window on the real screen by posted mouse input.
#include <gtest/gtest.h>
#include <windows.h>

#include <gdiplus.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "CaptureScreen.h"
#include "SnapOutcome.h"
#include "Snapgrab.h"

namespace {

TEST(CaptureOutcome, SavedPathNeedsRoomBeyondItsZero)
{
    CSnapOutcome o;
    wchar_t buf[64] = {};
    EXPECT_EQ(0, o.CopySavedPath(buf, 64)) << "no path yet";
    o.m_strSavedPath = L"C:\\pics\\a.png";
    // The path has 13 characters: sizes 13 and 14 are refused, although 14 would hold the path and
    // its zero, and 15 is the first accepted.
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

// Loads the library at run time and looks up its exports by name. The pointers hold only while the
// object lives, as its destructor drops the load reference.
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
        // Leaves all four pointers null, so Ok() also tells of a failed load.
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
    // These are the initial values of the record inside the library, so they hold only while no
    // capture has run since it was loaded.
    EXPECT_EQ(-1, lib.pfnQuit());
    EXPECT_EQ(0, lib.pfnSaved());
    wchar_t buf[MAX_PATH];
    EXPECT_EQ(0, lib.pfnPath(buf, MAX_PATH));
}

class CapturePixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lib.Ok());
        m_hPattern = ShowPattern(&m_hChild);
        ASSERT_TRUE(m_hPattern) << "the pattern never reached the screen";
        // The temp path ends in a backslash, so the folder name is appended directly.
        GetTempPathW(MAX_PATH, m_szDir);
        wcscat(m_szDir, L"snapgrab_test\\");
        CreateDirectoryW(m_szDir, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has failed, perhaps before there was a window.
        if (m_hPattern)
            DestroyWindow(m_hPattern);
    }

    void Run(const std::function<void(HWND)>& fnDrive)
    {
        // DoSnapgrab returns only when its modal window closes, so fnDrive has to post something
        // that ends the capture.
        RunDriven([&] { lib.pfnDo(m_szDir); }, fnDrive);
    }

    // The size of the picture a capture saved, after a double-click at pt.
    SIZE SavedSize()
    {
        SIZE size = {};
        wchar_t szPath[MAX_PATH];
        // The library keeps the saved path across captures, so the quit type is checked first:
        // without it, a cancelled capture would yield the previous picture's path. The size then
        // stays 0 x 0.
        if (lib.pfnQuit() != 2 || !lib.pfnPath(szPath, MAX_PATH))
            return size;
        Gdiplus::GdiplusStartupInput in;
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartup(&token, &in, nullptr);
        {
            // The bitmap keeps its file open and needs GDI+ running, so the block destroys it
            // before the shutdown and the delete.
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

TEST_F(CapturePixels, EscapeAndRightClickEndIt)
{
    Run([](HWND h) { PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0); });
    EXPECT_EQ(0, lib.pfnQuit());
    Run([](HWND h) { PostMessageW(h, WM_RBUTTONUP, 0, At(50, 50)); });
    EXPECT_EQ(1, lib.pfnQuit());
    EXPECT_EQ(0, lib.pfnSaved());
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
        // The double-click has to follow the release, since it accepts the selection that the
        // release made and ends the capture with quit type 2.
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
    // The driver only records what it sees and goes on to the double-click; the check comes once
    // the capture is over, so that wrong pixels cannot leave it open.
    std::string strSeen;
    Run([&](HWND h) {
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(rcSel.left, rcSel.top));
        PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(rcSel.right, rcSel.bottom));
        PostMessageW(h, WM_LBUTTONUP, 0, At(rcSel.right, rcSel.bottom));
        // Outside the selection dimmed, inside as it is.
        const bool bLit = WaitFor([&] {
            // The selection's left column is 280 and its right bound 440 is exclusive, so the
            // frame at x 279 and 440 lies just outside the 160 columns that are cut.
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
    // 36 characters of GUID without braces plus 4 of extension make 40; its groups of 8, 4, 4, 4
    // and 12 put hyphens at 8, 13, 18 and 23.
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
        // One pixel in from each edge of the 160 x 120 picture, in the order of kQuadrant: top
        // left, top right, bottom left, bottom right.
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
    // The handle still belongs to the clipboard: it must not be deleted, and it is read before the
    // clipboard is closed.
    HBITMAP hClip = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP bm = {};
    if (hClip)
        GetObjectW(hClip, sizeof(bm), &bm);
    CloseClipboard();
    EXPECT_EQ(160, bm.bmWidth);
    EXPECT_EQ(120, bm.bmHeight);
    wchar_t szOut[MAX_PATH];
    // The call returns 0 when the variable is not set, so the copy is optional; it has to precede
    // the delete.
    if (GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH))
        CopyFileW(szPath, (std::wstring(szOut) + L"\\cut.png").c_str(), FALSE);
    DeleteFileW(szPath);
}

} // namespace
