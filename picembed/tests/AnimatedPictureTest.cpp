// Pictures in chat text: a two-frame GIF animating in a read-only rich edit
// on the screen, copies of one path sharing a timer, the fit to the editor,
// frame periods and the failures of loading.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>

#include <richole.h>
#include <shlobj.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "DataDir.h"
#include "IGifAnimator.h"
#include "PaintManagerUI.h"
#include "PicembedIds.h"
#include "PictureFit.h"
#include "RichEditUI.h"
#include "TestFolder.h"

using namespace Picembed;

namespace {

// Read-only text keeps 32 pixels of the width and 20 of the height free, so 400 x 300 has room for
// 368 x 280. An 800 x 200 picture is shrunk by 368 / 800 = 0.46 to 368 x 92; 100 x 290 is shrunk
// by 280 / 290 = 0.9655, and its width of 96.55 is cut to 96. A scale of 0 means that the picture
// is not shrunk.
TEST(AnimatedPicture, FitLeavesTheEditorsMargins)
{
    const struct { SIZE natural, clip; bool readOnly; SIZE display; long scale100; } cases[] = {
        {{800, 200}, {400, 300}, true, {368, 92}, 46},
        {{300, 200}, {400, 300}, true, {300, 200}, 0},
        {{100, 290}, {400, 300}, true, {96, 280}, 96},    // height decides
        {{100, 290}, {400, 300}, false, {100, 290}, 0},   // an input box leaves only 5
        {{368, 280}, {400, 300}, true, {368, 280}, 0},    // exactly the room
        {{50, 50}, {20, 20}, true, {50, 50}, 0},          // no room: natural size
    };
    for (const auto& c : cases)
    {
        const PictureFit fit = FitPicture(c.natural, c.clip, c.readOnly);
        EXPECT_EQ(c.display.cx, fit.display.cx) << c.natural.cx << "x" << c.natural.cy;
        EXPECT_EQ(c.display.cy, fit.display.cy) << c.natural.cx << "x" << c.natural.cy;
        // The scale is compared in whole percent, cut off and not rounded: 0.9655 gives 96.
        EXPECT_EQ(c.scale100, static_cast<long>(fit.scale * 100.0f)) << c.natural.cx << "x" << c.natural.cy;
    }
}

// Delays come in hundredths of a second, as GIF stores them: 6 becomes 60 ms and 100 becomes 1000
// ms, while 0, 4 and 5 end at the floor of 50 ms.
TEST(AnimatedPicture, FramePeriodsAreAtLeast50ms)
{
    const UINT delays[] = {0, 4, 5, 6, 100};
    const UINT expect[] = {50, 50, 50, 60, 1000};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(expect[i], FramePeriod(delays, 5, i)) << "frame " << i;
    // A list shorter than the frames: the missing ones last 100 ms.
    EXPECT_EQ(100u, FramePeriod(delays, 2, 2));
    EXPECT_EQ(100u, FramePeriod(nullptr, 0, 0));
}

// The copy keeps the proportions and is not enlarged: 800 x 600 stays as it is, 2560 x 1024 is
// halved to 1280 x 512, and 1280 x 4096 is quartered to 320 x 1024 because its height is the
// tighter limit. 100000 x 10 would come to a height of 0.128, which is raised to 1, since a bitmap
// needs at least one row.
TEST(AnimatedPicture, OffScreenCopyNeverExceedsTheScreen)
{
    const struct { SIZE picture, screen, copy; } cases[] = {
        {{800, 600}, {1280, 1024}, {800, 600}},
        {{2560, 1024}, {1280, 1024}, {1280, 512}},
        {{1280, 4096}, {1280, 1024}, {320, 1024}},
        {{100000, 10}, {1280, 1024}, {1280, 1}},
    };
    for (const auto& c : cases)
    {
        const SIZE s = CopySize(c.picture, c.screen);
        EXPECT_EQ(c.copy.cx, s.cx) << c.picture.cx << "x" << c.picture.cy;
        EXPECT_EQ(c.copy.cy, s.cy) << c.picture.cx << "x" << c.picture.cy;
    }
}

typedef HRESULT(WINAPI* RegisterFn)();
typedef HRESULT(WINAPI* GetClassObjectFn)(REFCLSID, REFIID, LPVOID*);

// The manager that HostProc hands messages to. While it is null, before SetUp sets it and after
// TearDown clears it, messages go to DefWindowProcW.
LumoraCore::CPaintManagerUI* g_pm = nullptr;

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    LRESULT res = 0;
    if (g_pm && g_pm->MessageHandler(m, w, l, res))
        return res;
    return DefWindowProcW(h, m, w, l);
}

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// A read-only rich edit in a real window, as the chat history shows pictures.
class HistoryView : public ::testing::Test
{
protected:
    // Registers the DLL's classes once for the whole suite; TearDownTestSuite unregisters them
    // before OLE is closed.
    static void SetUpTestSuite()
    {
        OleInitialize(nullptr);
        s_module = LoadLibraryW(VELMORA_BIN_DIR L"\\picembed.dll");
        ASSERT_NE(nullptr, s_module);
        auto reg = reinterpret_cast<RegisterFn>(GetProcAddress(s_module, "DllRegisterServer"));
        ASSERT_EQ(S_OK, reg());
    }
    static void TearDownTestSuite()
    {
        reinterpret_cast<RegisterFn>(GetProcAddress(s_module, "DllUnregisterServer"))();
        OleUninitialize();
    }
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PicembedHistoryView";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // The class outlives the test, so from the second test on this call fails and the window
        // uses the class already there.
        RegisterClassW(&wc);
        // Topmost keeps ordinary windows from covering the pixels that Read copies.
        m_hWnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"history", WS_POPUP, 60, 60,
                                 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        m_pm.Init(m_hWnd);
        g_pm = &m_pm;
        m_re = new LumoraCore::CRichEditUI;
        m_re->SetName(L"history");
        m_re->SetReadOnly(true);
        m_pm.AttachDialog(m_re);
        m_re->Init();
        ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        m_re->SetPos(RECT{0, 0, 400, 300});
        ASSERT_NE(nullptr, m_re->GetIRichEditOle());
        Pump(100);
    }
    void TearDown() override
    {
        // Cleared before the window goes, so the messages of its destruction bypass the manager.
        // The pump then runs what is still queued while the fixture exists.
        g_pm = nullptr;
        DestroyWindow(m_hWnd);
        Pump(50);
    }
    // Runs the message loop for about ms milliseconds. The animation timers of this thread are
    // delivered only while messages are dispatched, so the tests wait with this and not with
    // Sleep.
    static void Pump(DWORD ms)
    {
        const DWORD end = GetTickCount() + ms;
        for (;;)
        {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            // Read once for both the check and the wait: a second reading could pass end and turn
            // end - now into a huge wait. The signed difference survives the wrap of the tick
            // count: with end at 0x54 and now at 0xFFFFFFF8 it is 92.
            const DWORD now = GetTickCount();
            if (static_cast<LONG>(end - now) <= 0)
                return;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        }
    }
    // The window's own pixels, read back from its device context.
    std::vector<COLORREF> Read(int cx, int cy)
    {
        std::vector<COLORREF> px(static_cast<size_t>(cx) * cy, 0);
        HDC hdc = GetDC(m_hWnd);
        HDC mem = CreateCompatibleDC(hdc);
        // Made from the window's DC, since a bitmap compatible with the fresh memory DC would be
        // monochrome.
        HBITMAP bmp = CreateCompatibleBitmap(hdc, cx, cy);
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, cx, cy, hdc, 0, 0, SRCCOPY);
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                px[static_cast<size_t>(y) * cx + x] = GetPixel(mem, x, y);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        ReleaseDC(m_hWnd, hdc);
        return px;
    }
    // Bounds of the matching pixels, edges included. The start values lie outside the images read
    // here, so the first match replaces all four; count 0 means no match.
    struct Box
    {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
    };
    static Box Find(const std::vector<COLORREF>& px, int cx, COLORREF c)
    {
        Box b;
        for (size_t i = 0; i < px.size(); ++i)
            if (px[i] == c)
            {
                // The pixels are stored row by row: with cx 120, index 245 is x 5, y 2.
                const int x = static_cast<int>(i % cx), y = static_cast<int>(i / cx);
                b.left = (std::min)(b.left, x);
                b.right = (std::max)(b.right, x);
                b.top = (std::min)(b.top, y);
                b.bottom = (std::max)(b.bottom, y);
                ++b.count;
            }
        return b;
    }
    // Writes the pixels as a BMP file, but only if VELMORA_TEST_OUT is set; a file that cannot be
    // opened is passed over without failing the test.
    static void SaveBmp(const std::vector<COLORREF>& px, int cx, int cy, const wchar_t* name)
    {
        wchar_t dir[MAX_PATH] = {};
        if (!GetEnvironmentVariableW(L"VELMORA_TEST_OUT", dir, MAX_PATH))
            return;
        std::wstring path = std::wstring(dir) + L"\\" + name;
        BITMAPFILEHEADER fh = {};
        BITMAPINFOHEADER ih = {};
        ih.biSize = sizeof ih;
        ih.biWidth = cx;
        // A negative height stores the rows from the top down, the order px has.
        ih.biHeight = -cy;
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof ih;
        // The headers take 14 + 40 = 54 bytes, so a 120 x 80 image makes 54 + 38400 = 38454. Rows
        // of 32-bit pixels need no padding.
        fh.bfSize = fh.bfOffBits + static_cast<DWORD>(px.size() * 4);
        FILE* f = _wfopen(path.c_str(), L"wb");
        if (!f)
            return;
        fwrite(&fh, sizeof fh, 1, f);
        fwrite(&ih, sizeof ih, 1, f);
        for (COLORREF c : px)
        {
            const unsigned char bgra[4] = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
            fwrite(bgra, 4, 1, f);
        }
        fclose(f);
    }
    static std::wstring Data(const wchar_t* name) { return std::wstring(VELMORA_TEST_DATA) + L"\\" + name; }
    static BOOL CALLBACK FindTimerWindow(HWND h, LPARAM p)
    {
        wchar_t title[32] = {};
        GetWindowTextW(h, title, 32);
        if (std::wstring(title) != L"CWinHidden")
            return TRUE;
        *reinterpret_cast<HWND*>(p) = h;
        return FALSE;
    }
    // The hidden window that carries the animation timers.
    static HWND TimerWindow()
    {
        HWND found = nullptr;
        // Looks only at windows of the calling thread, so the dialog is found if this thread
        // created it; otherwise the result is null.
        EnumThreadWindows(GetCurrentThreadId(), FindTimerWindow, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // Distinct timer ids that tick on the hidden window within the time, taken without running them.
    static std::set<UINT_PTR> TimersTicking(DWORD ms)
    {
        std::set<UINT_PTR> ids;
        HWND h = TimerWindow();
        if (!h)
            return ids;
        // A timer is noticed only if it ticks within ms, so the time must be longer than the frame
        // periods of the pictures. The filter below takes WM_TIMER of this window alone and leaves
        // other messages queued.
        const DWORD end = GetTickCount() + ms;
        while (static_cast<LONG>(end - GetTickCount()) > 0)
        {
            MSG msg;
            while (PeekMessageW(&msg, h, WM_TIMER, WM_TIMER, PM_REMOVE))
                ids.insert(msg.wParam);
            Sleep(10);
        }
        return ids;
    }
    // The picture object at an index of the editor's objects, counted for the caller.
    IGifAnimator* PictureObject(LONG index)
    {
        REOBJECT reo = {};
        reo.cbStruct = sizeof reo;
        // REO_GETOBJ_POLEOBJ fetches the object pointer alone, with a reference that is released
        // below once the wanted interface is held. The result is null if the index or the
        // interface is missing.
        if (FAILED(m_re->GetIRichEditOle()->GetObject(index, &reo, REO_GETOBJ_POLEOBJ)) || !reo.poleobj)
            return nullptr;
        IGifAnimator* p = nullptr;
        reo.poleobj->QueryInterface(IID_IGifAnimator, reinterpret_cast<void**>(&p));
        reo.poleobj->Release();
        return p;
    }
    // An object takes one character position, so selecting cp to cp + 1 and replacing it with
    // nothing removes it. What follows moves down by one, so two calls with 0 remove two
    // neighbours.
    bool RemoveObjectAt(long cp)
    {
        m_re->SetReadOnly(false);
        m_re->SetSel(cp, cp + 1);
        m_re->ReplaceSel(L"", false);
        m_re->SetReadOnly(true);
        return true;
    }

    static HMODULE s_module;
    HWND m_hWnd = nullptr;
    LumoraCore::CPaintManagerUI m_pm;
    LumoraCore::CRichEditUI* m_re = nullptr;
};
HMODULE HistoryView::s_module = nullptr;

// Polls the painted view until both frames have been seen whole or five seconds are over. A whole
// frame is 40 x 30 = 1200 pixels; a read with both colours marks a mix, and one with only part of
// a single colour counts for nothing.
TEST_F(HistoryView, TwoFramesShowInTurnAndNothingElse)
{
    ASSERT_EQ(1, m_re->InsertPic(Data(L"redblue.gif").c_str(), 1, 1));
    bool sawRed = false, sawBlue = false, other = false;
    const DWORD end = GetTickCount() + 5000;
    while ((!sawRed || !sawBlue) && static_cast<LONG>(end - GetTickCount()) > 0)
    {
        Pump(20);
        const std::vector<COLORREF> px = Read(120, 80);
        const Box red = Find(px, 120, kRed), blue = Find(px, 120, kBlue);
        // A whole 40 x 30 frame in one colour, never a mix.
        if (red.count >= 40 * 30 && blue.count == 0 && !sawRed)
        {
            sawRed = true;
            SaveBmp(px, 120, 80, L"frame0.bmp");
        }
        else if (blue.count >= 40 * 30 && red.count == 0 && !sawBlue)
        {
            sawBlue = true;
            SaveBmp(px, 120, 80, L"frame1.bmp");
        }
        else if (red.count && blue.count)
            other = true;
    }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawBlue);
    EXPECT_FALSE(other);
}

// Both copies have the same path, so CWinHidden::AddAnimator puts them into one group and a single
// timer id ticks.
TEST_F(HistoryView, CopiesOfOnePathShareOneTimer)
{
    const std::wstring gif = Data(L"redblue.gif");
    ASSERT_EQ(1, m_re->InsertPic(gif.c_str(), 1, 1));
    ASSERT_EQ(1, m_re->InsertPic(gif.c_str(), 2, 1));
    Pump(200);
    EXPECT_EQ(1u, TimersTicking(400).size());
    // Both copies show the same frame whenever the view is read.
    int reads = 0, mixed = 0;
    for (int i = 0; i < 30; ++i)
    {
        Pump(20);
        const std::vector<COLORREF> px = Read(160, 80);
        const Box red = Find(px, 160, kRed), blue = Find(px, 160, kBlue);
        // 2 x 1200 = 2400 pixels mean that both copies are painted. At least 11 of the 30 reads
        // must show this, or a blank view would pass as unmixed.
        if (red.count + blue.count >= 2 * 40 * 30)
            ++reads;
        if (red.count && blue.count)
            ++mixed;
    }
    EXPECT_GT(reads, 10);
    EXPECT_EQ(0, mixed);

    // One removed: the other goes on moving on the same timer.
    RemoveObjectAt(0);
    Pump(100);
    EXPECT_EQ(1u, TimersTicking(400).size());
    bool sawRed = false, sawBlue = false;
    const DWORD end = GetTickCount() + 5000;
    while ((!sawRed || !sawBlue) && static_cast<LONG>(end - GetTickCount()) > 0)
    {
        Pump(20);
        const std::vector<COLORREF> px = Read(160, 80);
        sawRed = sawRed || Find(px, 160, kRed).count >= 40 * 30;
        sawBlue = sawBlue || Find(px, 160, kBlue).count >= 40 * 30;
    }
    EXPECT_TRUE(sawRed && sawBlue);

    // Both removed: the timer is gone.
    RemoveObjectAt(0);
    Pump(100);
    EXPECT_TRUE(TimersTicking(400).empty());
}

TEST_F(HistoryView, AWidePictureIsShrunkToTheEditor)
{
    ASSERT_EQ(1, m_re->InsertPic(Data(L"wide.gif").c_str(), 1, 1));
    ASSERT_EQ(1, m_re->InsertPic(Data(L"redblue.gif").c_str(), 2, 1));
    IGifAnimator* wide = PictureObject(0);
    IGifAnimator* small = PictureObject(1);
    ASSERT_TRUE(wide && small);
    // The editor is at most 400 wide: the 800-pixel picture shows at most 368 of it.
    long scale = -1;
    wide->GetScale(&scale);
    EXPECT_GT(scale, 0);
    EXPECT_LE(scale, 46);
    IOleObject* ole = nullptr;
    wide->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole));
    SIZEL ext = {};
    ole->GetExtent(DVASPECT_CONTENT, &ext);
    ole->Release();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // The extent is in hundredths of a millimetre, 2540 to the inch: at 96 dpi, 368 pixels are
    // 9737 units, which convert back to 368.
    EXPECT_LE(MulDiv(ext.cx, dpi, 2540), 368);
    small->GetScale(&scale);
    EXPECT_EQ(0, scale);
    wide->Release();
    small->Release();
}

// A picture's bitmap as the rich edit takes it; its size and the colour at (x, y).
COLORREF BitmapPixel(IGifAnimator* pic, int x, int y, SIZE* size)
{
    IDataObject* data = nullptr;
    if (FAILED(pic->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data))))
        return CLR_INVALID;
    FORMATETC fmt = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM med = {};
    COLORREF c = CLR_INVALID;
    if (SUCCEEDED(data->GetData(&fmt, &med)))
    {
        BITMAP bm = {};
        GetObjectW(med.hBitmap, sizeof bm, &bm);
        size->cx = bm.bmWidth;
        size->cy = bm.bmHeight;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, med.hBitmap);
        // A negative x counts from the right edge: -2 in a bitmap 300 wide is column 298.
        c = GetPixel(dc, x < 0 ? bm.bmWidth + x : x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        // The bitmap has left the DC by now; one that is still selected cannot be deleted.
        ReleaseStgMedium(&med);
    }
    data->Release();
    return c;
}

TEST_F(HistoryView, CopiesAtDifferentSizesEachShowTheWholePicture)
{
    // One still picture, fitted into a narrow editor and shown at its natural
    // size: they share one decoded copy, which holds the size drawn last.
    m_re->SetPos(RECT{0, 0, 200, 300});
    const std::wstring png = Data(L"redthenblue.png");
    ASSERT_EQ(1, m_re->InsertPic(png.c_str(), 1, 1));
    // The last argument 0 leaves the picture at its natural size, where 1 fits it to the editor.
    ASSERT_EQ(1, m_re->InsertPic(png.c_str(), 2, 0));
    IGifAnimator* fitted = PictureObject(0);
    IGifAnimator* natural = PictureObject(1);
    ASSERT_TRUE(fitted && natural);
    long scale = 0;
    fitted->GetScale(&scale);
    EXPECT_GT(scale, 0);
    SIZE small = {}, whole = {};
    // The last third of the picture is blue, whichever size shows it.
    EXPECT_EQ(kBlue, BitmapPixel(fitted, -2, 5, &small));
    EXPECT_EQ(kRed, BitmapPixel(fitted, 2, 5, &small));
    EXPECT_EQ(kBlue, BitmapPixel(natural, -2, 5, &whole));
    EXPECT_LT(small.cx, 200);
    EXPECT_EQ(300, whole.cx);
    fitted->Release();
    natural->Release();
}

// Drops the first two bytes, the place of the byte order mark, without looking at them and takes
// the rest as 16-bit units. A file that is missing or shorter than two bytes gives an empty
// string.
std::wstring ReadUtf16(const std::wstring& path)
{
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return L"";
    std::string bytes;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    if (bytes.size() < 2)
        return L"";
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

TEST_F(HistoryView, MissingOrDamagedFilesAnswer2AndLog)
{
    wchar_t dir[260] = {};
    ASSERT_TRUE(GetDataDir(dir, 260));
    const std::wstring logDir = std::wstring(dir) + L"log\\";
    SHCreateDirectoryExW(nullptr, logDir.c_str(), nullptr);
    const std::wstring scratch = VelmoraTest::MakeScratchFolder(L"picembed");
    const std::wstring damaged = scratch + L"damaged.gif";
    FILE* f = _wfopen(damaged.c_str(), L"wb");
    ASSERT_NE(nullptr, f);
    fputs("GIF89a this is not a picture", f);
    fclose(f);

    auto get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(s_module, "DllGetClassObject"));
    IClassFactory* factory = nullptr;
    // The factory comes straight from the DLL's export, without a registry lookup by COM.
    ASSERT_EQ(S_OK, get(CLSID_GifAnimator, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    const std::wstring missing = scratch + L"missing.gif";
    for (const std::wstring& path : {missing, damaged})
    {
        IGifAnimator* pic = nullptr;
        ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IGifAnimator, reinterpret_cast<void**>(&pic)));
        BSTR b = SysAllocString(path.c_str());
        // 2 is a positive value, which FAILED would not report, so it is compared exactly.
        EXPECT_EQ(2, pic->LoadFromFile(b, 1));
        SysFreeString(b);
        BSTR got = nullptr;
        // After a failed load the object reports no path; SysStringLen gives 0 for a null BSTR as
        // well as for an empty one.
        pic->GetFilePath(&got);
        EXPECT_EQ(0u, SysStringLen(got));
        SysFreeString(got);
        pic->Release();
    }
    factory->Release();

    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t name[64];
    swprintf(name, 64, L"%04d-%02d-%02d_picembed_log.txt", st.wYear, st.wMonth, st.wDay);
    const std::wstring log = ReadUtf16(logDir + name);
    // 2 is ERROR_FILE_NOT_FOUND, expected for the missing file. The damaged file does exist, so
    // only its path is looked for.
    EXPECT_NE(std::wstring::npos, log.find(L"[picembed][CGifAnimator::Load] Load file failed, filepath: " + missing +
                                           L", GetLastError: 2"));
    EXPECT_NE(std::wstring::npos, log.find(L"filepath: " + damaged));
    VelmoraTest::RemoveFolderTree(scratch);
}

}  // namespace
