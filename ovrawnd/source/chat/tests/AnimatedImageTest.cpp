/*
 * Tests CAnimatedImage on a real window: small GIFs are built byte by byte, written to a scratch
 * folder, loaded and played, and the outcome is read back as window pixels. The owner window
 * counts the frame timer's messages but does not pass them on, so a frame advances only when a
 * test calls DrawNextFrame itself. That lets the tests look separately at what Play or
 * DrawNextFrame paints and at whether the timer runs, through TicksWithin. The fixture sets up
 * GDI+ and a black window before a test and takes both down afterwards.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <string>
#include <utility>
#include <vector>

#include "ControlUI.h"
#include "TestFolder.h"
#include "chat/AnimatedImage.h"
#include "chat/tests/ChatUiKit.h"
#include "chat/tests/FaceTestKit.h"

namespace {

const COLORREF kPalette[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
const COLORREF kWindowColour = RGB(0, 0, 0);
// Neither in kPalette nor the window's colour, so one pixel tells picture, background and
// untouched window apart.
const COLORREF kBk = RGB(255, 0, 255);

// A w x h GIF; each frame is one colour of kPalette (index, delay in hundredths of a second).
std::string GifBytes(int w, int h, const std::vector<std::pair<int, int>>& frames)
{
    std::string g = "GIF89a";
    // Sizes are stored low byte first: a width of 300 becomes 0x2c, 0x01.
    g += static_cast<char>(w & 0xff);
    g += static_cast<char>(w >> 8);
    g += static_cast<char>(h & 0xff);
    g += static_cast<char>(h >> 8);
    // The length is given because the literal holds zero bytes; without it the string would end
    // after its first byte.
    g += std::string("\x81\x00\x00", 3);   // a table of four colours
    for (COLORREF cr : kPalette)
    {
        g += static_cast<char>(GetRValue(cr));
        g += static_cast<char>(GetGValue(cr));
        g += static_cast<char>(GetBValue(cr));
    }
    // Only a GIF of several frames gets the repeat block; its count of zero means that it plays
    // without end.
    if (frames.size() > 1)
        g += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const auto& f : frames)
    {
        g += std::string("\x21\xf9\x04\x00", 4);
        // The delay is also stored low byte first; 20 stands for 200 ms.
        g += static_cast<char>(f.second & 0xff);
        g += static_cast<char>(f.second >> 8);
        g += std::string("\x00\x00", 2);
        g += '\x2c';
        // A frame covers the whole picture: its offset is 0, 0 and its size w x h.
        g += std::string(4, '\0');
        g += static_cast<char>(w & 0xff);
        g += static_cast<char>(w >> 8);
        g += static_cast<char>(h & 0xff);
        g += static_cast<char>(h >> 8);
        g += '\0';
        // Code size 2: a clear code (4) before every pixel keeps the codes 3 bits wide.
        std::string data;
        uint32_t acc = 0;
        int bits = 0;
        // Packs 3-bit codes into bytes from the low bits up. Codes 4, 0, 4 make acc 0x104 with 9
        // bits, so 0x04 goes out and a single bit of value 1 waits for the next code.
        auto put = [&](int code) {
            acc |= static_cast<uint32_t>(code) << bits;
            for (bits += 3; bits >= 8; bits -= 8, acc >>= 8)
                data += static_cast<char>(acc & 0xff);
        };
        for (int i = 0; i < w * h; ++i)
        {
            put(4);
            put(f.first);
        }
        // The end code, after which a part-filled byte is flushed. A 10 x 10 frame has 201 codes,
        // which is 603 bits and so 76 bytes.
        put(5);
        if (bits)
            data += static_cast<char>(acc & 0xff);
        g += '\x02';
        // The length of a block is a single byte, so the data is cut every 255 bytes: the 601
        // bytes of a 40 x 20 frame go out as 255, 255 and 91. The zero byte after the loop ends
        // the chain.
        for (size_t at = 0; at < data.size(); at += 255)
        {
            const std::string block = data.substr(at, 255);
            g += static_cast<char>(block.size());
            g += block;
        }
        g += '\0';
    }
    g += '\x3b';
    return g;
}

UINT g_nTicks = 0;

LRESULT CALLBACK OwnerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_TIMER && wParam == CAnimatedImage::kTimerId)
    {
        ++g_nTicks;
        return 0;
    }
    // Reporting the erase as done keeps the pixels that a test has painted.
    if (uMsg == WM_ERASEBKGND)
        return 1;
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace

class AnimatedImage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr));
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"AnimatedImageOwner";
        // The class stays registered for the life of the process, so from the second test on this
        // call fails and the window is made from the first registration. The result is therefore
        // not checked.
        RegisterClassW(&wc);
        // Topmost, so that ordinary windows do not cover the pixels which the tests read back.
        m_hWnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 240, 200,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        PumpChatUi(50);
        // The class has no background brush, so the starting colour has to be painted by hand.
        Paint(kWindowColour);
        m_strFolder = VelmoraTest::MakeScratchFolder(L"vlanim");
        g_nTicks = 0;
    }
    void TearDown() override
    {
        DestroyWindow(m_hWnd);
        VelmoraTest::RemoveFolderTree(m_strFolder);
        // GDI+ goes last, because its objects must be gone before it shuts down; the images are
        // locals of the test bodies and have been destroyed by now.
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }

    void Paint(COLORREF cr)
    {
        HDC hdc = GetDC(m_hWnd);
        RECT rc;
        GetClientRect(m_hWnd, &rc);
        HBRUSH hBrush = CreateSolidBrush(cr);
        FillRect(hdc, &rc, hBrush);
        DeleteObject(hBrush);
        ReleaseDC(m_hWnd, hdc);
    }
    COLORREF Pixel(int x, int y)
    {
        HDC hdc = GetDC(m_hWnd);
        COLORREF cr = GetPixel(hdc, x, y);
        ReleaseDC(m_hWnd, hdc);
        return cr;
    }
    // No separator is added, so m_strFolder has to end in one. A failed write is not reported
    // here: the path comes back either way and the test's load then fails.
    std::wstring Write(const wchar_t* pszName, const std::string& bytes)
    {
        const std::wstring path = m_strFolder + pszName;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        if (h != INVALID_HANDLE_VALUE)
        {
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
            CloseHandle(h);
        }
        return path;
    }
    // Ticks of the real frame timer within dwMs.
    UINT TicksWithin(DWORD dwMs)
    {
        g_nTicks = 0;
        // Timer messages arrive only while the queue is pumped, so the count grows during this
        // call and at no other time.
        PumpChatUi(dwMs);
        return g_nTicks;
    }

    ULONG_PTR m_gdiplus = 0;
    HWND m_hWnd = nullptr;
    std::wstring m_strFolder;
};

TEST_F(AnimatedImage, EachTickDrawsTheNextFrameAndWaitsForItsOwnDelay)
{
    // 0 and 3 hundredths both give the shortest period; 20 and 7 their own.
    const std::wstring gif = Write(L"four.gif", GifBytes(10, 10, {{0, 0}, {1, 3}, {2, 20}, {3, 7}}));
    CAnimatedImage anim(m_hWnd);
    ASSERT_TRUE(anim.LoadFromFile(gif.c_str()));
    EXPECT_TRUE(anim.IsAnimated());
    EXPECT_EQ(4u, anim.GetFrameCount());
    anim.SetBkColor(kBk);
    anim.SetRect(20, 20, 60, 60);
    ASSERT_TRUE(anim.Play(20, 20));
    // The first frame waits for the first tick, which comes after the default period.
    EXPECT_EQ(kWindowColour, Pixel(40, 40));
    // Frames are numbered from 1 here: after Play the next one is the first, still undrawn.
    EXPECT_EQ(1u, anim.GetNextFrame());
    EXPECT_EQ(100u, anim.GetTimerPeriod());
    struct Step
    {
        COLORREF cr;
        UINT period;
    } steps[] = {{kPalette[0], 50}, {kPalette[1], 50}, {kPalette[2], 200}, {kPalette[3], 70}, {kPalette[0], 50}};
    // The fifth step wraps round to the first frame. The period read after a draw belongs to the
    // frame just drawn: once the blue one is shown, its 20 hundredths give 200.
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.period);
        ASSERT_TRUE(anim.DrawNextFrame());
        // The 10 x 10 frame sits in the middle of the 40 x 40 target on the background colour.
        EXPECT_EQ(s.cr, Pixel(40, 40));
        // The frame spans 35 to 45, from 20 + (40 - 10) / 2. So 36 is just inside, 22 and 57 fall
        // on the background, and 62 lies past the target's edge at 60.
        EXPECT_EQ(s.cr, Pixel(36, 36));
        EXPECT_EQ(kBk, Pixel(22, 22));
        EXPECT_EQ(kBk, Pixel(57, 40));
        EXPECT_EQ(kWindowColour, Pixel(62, 40));
        EXPECT_EQ(s.period, anim.GetTimerPeriod());
    }
    // No exact number is asked for, since Windows merges timer messages that are not fetched in
    // time.
    EXPECT_GT(TicksWithin(400), 0u);
}

TEST_F(AnimatedImage, ThePictureIsDrawnAtItsSizeFittedOrStretched)
{
    const std::wstring small = Write(L"small.gif", GifBytes(20, 10, {{0, 0}}));
    const std::wstring wide = Write(L"wide.gif", GifBytes(40, 20, {{1, 0}}));
    LumoraCore::CControlUI control;
    control.SetPos(RECT{120, 100, 160, 140});
    // The points lie close to either side of the expected edges. Centred in 10..110 by 10..60, the
    // 20 x 10 picture spans 50..70 by 30..40. Fitted into 20 x 20, the 40 x 20 one shrinks to 20 x
    // 10 and spans 15..25 downwards. In the control's 40 x 40 place the small one spans 130..150
    // by 115..125.
    struct Case
    {
        const char* what;
        const std::wstring* path;
        RECT rect;
        bool bControl;
        bool bKeepAspect;
        bool bTick;   // drawn by a tick rather than by Play
        POINT inside[2];
        POINT outside[2];   // untouched window, or background where bk is expected
        COLORREF crOutside;
    } cases[] = {
        {"own size at Play's point", &small, {0, 0, 0, 0}, false, true, false, {{11, 11}, {29, 19}},
         {{31, 15}, {15, 21}}, kWindowColour},
        {"smaller than the target: its size, at Play's point", &small, {10, 10, 110, 110}, false, true, false,
         {{11, 11}, {29, 19}}, {{31, 15}, {15, 21}}, kWindowColour},
        {"a tick centres it on the background", &small, {10, 10, 110, 60}, false, true, true, {{51, 31}, {69, 39}},
         {{48, 35}, {60, 28}}, kBk},
        {"larger: fitted, proportions kept", &wide, {10, 10, 30, 30}, false, true, false, {{12, 17}, {28, 23}},
         {{20, 13}, {20, 27}}, kBk},
        {"larger, aspect not kept: stretched", &wide, {10, 10, 30, 30}, false, false, false, {{20, 12}, {20, 28}},
         {{31, 20}, {20, 31}}, kWindowColour},
        {"the control's place wins over the rectangle", &small, {10, 10, 110, 110}, true, true, true,
         {{131, 116}, {149, 124}}, {{125, 110}, {121, 101}}, kBk},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one window, so what the case before drew is wiped first.
        Paint(kWindowColour);
        CAnimatedImage anim(m_hWnd);
        ASSERT_TRUE(anim.LoadFromFile(c.path->c_str()));
        EXPECT_FALSE(anim.IsAnimated());
        anim.SetBkColor(kBk);
        anim.SetKeepAspect(c.bKeepAspect);
        anim.SetRect(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
        anim.SetControl(c.bControl ? &control : nullptr);
        // A single frame is drawn by Play at once. The tick cases then draw it again, and there
        // the target's centre counts instead of Play's point.
        ASSERT_TRUE(anim.Play(10, 10));
        if (c.bTick)
        {
            ASSERT_TRUE(anim.DrawNextFrame());
        }
        // The file decides the colour: small was built from palette entry 0 and wide from entry 1.
        const COLORREF crIn = c.path == &small ? kPalette[0] : kPalette[1];
        for (const POINT& pt : c.inside)
        {
            EXPECT_EQ(crIn, Pixel(pt.x, pt.y)) << pt.x << "," << pt.y;
        }
        for (const POINT& pt : c.outside)
        {
            EXPECT_EQ(c.crOutside, Pixel(pt.x, pt.y)) << pt.x << "," << pt.y;
        }
    }
}

TEST_F(AnimatedImage, ClearAndLoadingAgainStopTheTimerAndEmptyIt)
{
    const std::wstring gif = Write(L"two.gif", GifBytes(8, 8, {{0, 5}, {1, 5}}));
    const std::wstring still = Write(L"still.gif", GifBytes(8, 8, {{2, 0}}));
    CAnimatedImage anim(m_hWnd);
    ASSERT_TRUE(anim.LoadFromFile(gif.c_str()));
    ASSERT_TRUE(anim.Play(0, 0));
    // Shows that the timer really ran, without which the zero after Clear would prove nothing.
    ASSERT_GT(TicksWithin(400), 0u);
    anim.Clear();
    EXPECT_FALSE(anim.IsLoaded());
    EXPECT_FALSE(anim.IsAnimated());
    EXPECT_EQ(0u, anim.GetFrameCount());
    EXPECT_EQ(0u, anim.GetTimerPeriod());
    EXPECT_FALSE(anim.DrawNextFrame());
    EXPECT_FALSE(anim.Play(0, 0));
    // The ticks counted above drew nothing, because OwnerProc does not call DrawNextFrame, so the
    // window must still have its own colour.
    EXPECT_EQ(kWindowColour, Pixel(4, 4));
    EXPECT_EQ(0u, TicksWithin(300));

    // A still picture loaded over a running one stops its timer and is drawn once.
    ASSERT_TRUE(anim.LoadFromFile(gif.c_str()));
    ASSERT_TRUE(anim.Play(0, 0));
    ASSERT_TRUE(anim.LoadFromFile(still.c_str()));
    EXPECT_FALSE(anim.IsAnimated());
    ASSERT_TRUE(anim.Play(0, 0));
    EXPECT_EQ(kPalette[2], Pixel(4, 4));
    EXPECT_EQ(0u, anim.GetTimerPeriod());
    // 300 ms is three times the default period of 100 ms, long enough for a timer left running to
    // show itself.
    EXPECT_EQ(0u, TicksWithin(300));
}

TEST_F(AnimatedImage, AStillPictureIsNotAnimated)
{
    const std::wstring png = m_strFolder + L"still.png";
    ASSERT_TRUE(WriteFacePicture(png, 12, 12, RGB(0, 0, 255)));
    CAnimatedImage anim(m_hWnd);
    EXPECT_FALSE(anim.IsAnimated());
    ASSERT_TRUE(anim.LoadFromFile(png.c_str()));
    EXPECT_FALSE(anim.IsAnimated());
    EXPECT_EQ(1u, anim.GetFrameCount());
    // With no rectangle set, the point is the picture's top left corner: 12 x 12 pixels from 30 to
    // 42, which takes in 35.
    ASSERT_TRUE(anim.Play(30, 30));
    EXPECT_EQ(RGB(0, 0, 255), Pixel(35, 35));
    EXPECT_EQ(0u, TicksWithin(250));
}

TEST_F(AnimatedImage, BytesThatAreNoPictureLoadNothingAndDrawNothing)
{
    const std::string good = GifBytes(16, 16, {{0, 5}, {1, 5}, {2, 5}});
    const std::wstring valid = Write(L"valid.gif", good);
    // The GIF has 13 bytes before its colour table and 12 in it, so 11 bytes stop short of the
    // table and 20 stop after the first byte of the third colour. The last entry needs its length
    // because of its zero bytes.
    struct Case
    {
        const wchar_t* name;
        std::string bytes;
    } cases[] = {
        {L"empty.gif", ""},
        {L"header.gif", "GIF89a"},
        {L"screen.gif", good.substr(0, 11)},
        {L"colours.gif", good.substr(0, 20)},
        {L"text.gif", "GIF89a this is not a picture at all"},
        {L"zero.gif", GifBytes(0, 0, {{0, 5}})},
        {L"noise.gif", std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\xff\xff", 18)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        CAnimatedImage anim(m_hWnd);
        // A valid picture plays first, so each case also shows that a failed load drops the old
        // picture and stops its timer.
        ASSERT_TRUE(anim.LoadFromFile(valid.c_str()));
        ASSERT_TRUE(anim.Play(0, 0));
        EXPECT_FALSE(anim.LoadFromFile(Write(c.name, c.bytes).c_str()));
        EXPECT_FALSE(anim.IsLoaded());
        EXPECT_FALSE(anim.IsAnimated());
        EXPECT_FALSE(anim.Play(0, 0));
        EXPECT_FALSE(anim.DrawNextFrame());
        EXPECT_EQ(kWindowColour, Pixel(8, 8));
        // 150 ms reaches past the 100 ms after which the valid picture's first tick would have
        // come.
        EXPECT_EQ(0u, TicksWithin(150));
    }
    // Here nothing was loaded before, and the source itself is absent rather than damaged.
    CAnimatedImage anim(m_hWnd);
    EXPECT_FALSE(anim.LoadFromFile((m_strFolder + L"missing.gif").c_str()));
    EXPECT_FALSE(anim.LoadFromResource(L"NOSUCHGIF", L"GIF", GetModuleHandleW(nullptr)));
}

TEST_F(AnimatedImage, AGifCutInsideItsFramesFailsAndOneWithoutItsEndMarkPlays)
{
    const std::string good = GifBytes(16, 16, {{0, 5}, {1, 5}, {2, 5}});
    // The whole GIF is 687 bytes: 44 before the frames, 214 for each frame and 1 for the end mark.
    // Half of it, 343, falls in the second frame, and 647 falls in the pixel data of the third. At
    // 686 only the end mark is lost.
    struct Case
    {
        size_t cut;
        bool bLoads;
    } cases[] = {{good.size() / 2, false}, {good.size() - 40, false}, {good.size() - 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cut);
        CAnimatedImage anim(m_hWnd);
        EXPECT_EQ(c.bLoads, anim.LoadFromFile(Write(L"cut.gif", good.substr(0, c.cut)).c_str()));
        EXPECT_EQ(c.bLoads, anim.IsAnimated());
        EXPECT_EQ(c.bLoads ? 3u : 0u, anim.GetFrameCount());
        EXPECT_EQ(c.bLoads, anim.Play(0, 0));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.bLoads, anim.DrawNextFrame());
        // Four draws over three frames take the next frame from 1 through 2, 3 and 1 to 2. After a
        // failed load it stays 0.
        EXPECT_EQ(c.bLoads ? 2u : 0u, anim.GetNextFrame());
    }
}
