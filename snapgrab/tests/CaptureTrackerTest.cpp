// The capture selection frame: handle masks, hit codes, the minimum size, the
// drawn frame and the captured tracking loop fed with posted mouse input.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "CatchTracker.h"

namespace {

// The numbers expected below depend on this mix: with it the true rectangle reaches 4 pixels past
// the selection on every side, and handles sit centred on the edges.
const UINT kStyle = CCatchTracker::solidLine | CCatchTracker::resizeOutside | CCatchTracker::handlesOnLine;

void Init(CCatchTracker& t, RECT rc)
{
    t.m_nStyle = kStyle;
    t.m_rect = rc;
}

TEST(CaptureTracker, HandleSizeIsTheProfileDefault)
{
    // Asserted rather than expected, because the coordinates in the other tests are worked out for
    // a handle size of 4.
    ASSERT_EQ(4, CCatchTracker::BaseHandleSize());
    CCatchTracker t;
    Init(t, {0, 0, 3, 3});
    // Handles outside keep their size on a tiny selection; inside they shrink.
    EXPECT_EQ(4, t.GetHandleSize());
    t.m_nStyle = CCatchTracker::solidLine | CCatchTracker::resizeInside;
    EXPECT_EQ(1, t.GetHandleSize());
}

TEST(CaptureTracker, MiddleHandlesNeedRoom)
{
    // The low four bits are the corners and are present at any size here. Bits 4 and 6 (top and
    // bottom middle) need a width above 16, bits 5 and 7 (right and left middle) a height above
    // 16. So 17 by 16 gives 0x0F + 0x50 = 0x5F, and 16 by 17 gives 0x0F + 0xA0 = 0xAF.
    struct Case { RECT rc; UINT mask; } cases[] = {
        {{0, 0, 16, 16}, 0x0F},
        {{0, 0, 17, 16}, 0x5F},
        {{0, 0, 16, 17}, 0xAF},
        {{0, 0, 17, 17}, 0xFF},
        {{17, 17, 0, 0}, 0xFF},  // inverted counts by absolute size
        {{100, 100, 300, 116}, 0x5F},
    };
    for (const Case& c : cases)
    {
        CCatchTracker t;
    Init(t, c.rc);
        EXPECT_EQ(c.mask, t.GetHandleMask()) << c.rc.left << "," << c.rc.top << "," << c.rc.right << ","
                                             << c.rc.bottom;
    }
}

TEST(CaptureTracker, HandlesStraddleTheFrameLine)
{
    CCatchTracker t;
    Init(t, {100, 100, 200, 180});
    // Handles run clockwise from the top left for the corners (0 to 3), then clockwise from the
    // top for the middles (4 to 7). Each reaches 2 pixels to both sides of its point: the top
    // middle is at x = (100 + 200) / 2 = 150, hence 148 to 152.
    const RECT expect[8] = {
        {98, 98, 102, 102}, {198, 98, 202, 102}, {198, 178, 202, 182}, {98, 178, 102, 182},
        {148, 98, 152, 102}, {198, 138, 202, 142}, {148, 178, 152, 182}, {98, 138, 102, 142},
    };
    for (int i = 0; i < 8; ++i)
    {
        const RECT r = t.GetHandleRect(i);
        EXPECT_TRUE(EqualRect(&r, &expect[i])) << "handle " << i << ": " << r.left << "," << r.top << ","
                                               << r.right << "," << r.bottom;
    }
    const RECT rcTrue = t.GetTrueRect();
    const RECT rcExpect = {96, 96, 204, 184};
    EXPECT_TRUE(EqualRect(&rcTrue, &rcExpect));
}

TEST(CaptureTracker, HitCodesOfNormalAndInvertedRectangles)
{
    // A hit code names the edge of the RECT, not the side of the screen. With left and right
    // swapped, the handle seen on the left belongs to the right edge, so (99, 140) gives 5 instead
    // of 7. The frame between handles, as at (99, 120), counts as inside (8), while (96, 120) is
    // already outside although the true rectangle starts at 96.
    struct Case { POINT pt; int normal, inverted, invertedX; } cases[] = {
        {{99, 99}, 0, 2, 1},    {{200, 99}, 1, 3, 0},   {{200, 180}, 2, 0, 3},  {{99, 180}, 3, 1, 2},
        {{150, 99}, 4, 6, 4},   {{200, 140}, 5, 7, 7},  {{150, 180}, 6, 4, 6},  {{99, 140}, 7, 5, 5},
        {{150, 140}, 8, 8, 8},  {{99, 120}, 8, 8, 8},   {{96, 120}, -1, -1, -1}, {{50, 50}, -1, -1, -1},
        {{204, 140}, -1, -1, -1},
    };
    CCatchTracker normal;
    Init(normal, {100, 100, 200, 180});
    CCatchTracker inverted;
    Init(inverted, {200, 180, 100, 100});
    CCatchTracker invertedX;
    Init(invertedX, {200, 100, 100, 180});
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.normal, normal.HitTest(c.pt)) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.inverted, inverted.HitTest(c.pt)) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.invertedX, invertedX.HitTest(c.pt)) << c.pt.x << "," << c.pt.y;
    }
    // Without handles every point of the true rectangle is inside.
    CCatchTracker plain;
    Init(plain, {100, 100, 200, 180});
    plain.m_nStyle = CCatchTracker::solidLine;
    EXPECT_EQ(8, plain.HitTest({100, 100}));
    EXPECT_EQ(-1, plain.HitTest({98, 100}));
}

TEST(CaptureTracker, MinimumSizeKeepsTheOppositeEdge)
{
    // The smallest side is 8, and only the edge being dragged gives way. For hit 7, left becomes
    // 105 - 8 = 97; for a corner such as hit 0 both edges move, to 103 - 8 = 95 and 102 - 8 = 94.
    // Hit 8 is a move, so even a 1 by 1 rectangle stays as it is.
    struct Case { int hit; RECT in, out; } cases[] = {
        {7, {100, 100, 105, 180}, {97, 100, 105, 180}},
        {5, {100, 100, 103, 180}, {100, 100, 108, 180}},
        {5, {100, 100, 100, 180}, {100, 100, 108, 180}},  // zero width grows to the right
        {7, {102, 100, 100, 180}, {108, 100, 100, 180}},  // inverted stays inverted
        {4, {100, 176, 200, 180}, {100, 172, 200, 180}},
        {6, {100, 100, 200, 97}, {100, 100, 200, 92}},
        {0, {100, 100, 103, 102}, {95, 94, 103, 102}},
        {2, {100, 100, 200, 180}, {100, 100, 200, 180}},
        {8, {100, 100, 101, 101}, {100, 100, 101, 101}},
    };
    for (const Case& c : cases)
    {
        CCatchTracker t;
    Init(t, c.in);
        RECT r = c.in;
        t.AdjustRect(c.hit, &r);
        EXPECT_TRUE(EqualRect(&r, &c.out)) << "hit " << c.hit << ": " << r.left << "," << r.top << "," << r.right
                                           << "," << r.bottom;
    }
}

COLORREF PixelAfterDraw(CCatchTracker& t, int x, int y)
{
    HDC hScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hScreen);
    // Made from the screen DC, since a new memory DC holds a monochrome bitmap and would yield one
    // without colour.
    HBITMAP hBmp = CreateCompatibleBitmap(hScreen, 300, 300);
    ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = SelectObject(hdc, hBmp);
    RECT all = {0, 0, 300, 300};
    // A white ground makes every pixel that Draw leaves untouched recognisable.
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    t.Draw(hdc);
    const COLORREF c = GetPixel(hdc, x, y);
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(hdc, hOld);
    DeleteObject(hBmp);
    DeleteDC(hdc);
    return c;
}

TEST(CaptureTracker, DrawsFrameAndHandlesInTheFrameColour)
{
    const COLORREF frame = RGB(10, 100, 130);
    CCatchTracker t;
    Init(t, {100, 100, 200, 180});
    t.SetFrameColor(frame);
    // The line runs just outside the selection, at x = 99 and 200 and y = 99 and 180. The left
    // handle spans x = 98 to 101, so (98, 140) is coloured only while handles are shown, whereas
    // (99, 140) keeps the line's colour without them.
    struct Case { int x, y; bool shown; COLORREF c; } cases[] = {
        {99, 120, true, frame},   {200, 120, true, frame},  {150, 99, true, frame}, {150, 180, true, frame},
        {150, 140, true, RGB(255, 255, 255)},  // the inside is left alone
        {98, 140, true, frame},   {97, 140, true, RGB(255, 255, 255)},
        {98, 140, false, RGB(255, 255, 255)},  {99, 140, false, frame},
    };
    for (const Case& c : cases)
    {
        t.m_bShowHandles = c.shown;
        EXPECT_EQ(c.c, PixelAfterDraw(t, c.x, c.y)) << c.x << "," << c.y << (c.shown ? " shown" : " hidden");
    }
}

// A hidden window that tracks and an owner that records every step.
class TrackFixture : public ::testing::Test
{
protected:
    // Static because the window procedure has no fixture object to reach; the list therefore
    // outlives each test and SetUp must empty it.
    static std::vector<std::pair<RECT, LPARAM>>& Steps()
    {
        static std::vector<std::pair<RECT, LPARAM>> steps;
        return steps;
    }
    static LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_CATCH_TRACKER_CHANGING)
        {
            // Stores a copy of the rectangle, as the pointer refers to one the tracker goes on
            // changing. The LPARAM is 0 during the drag and 1 for the closing step.
            Steps().push_back({*reinterpret_cast<RECT*>(w), l});
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CaptureTrackerOwner";
        // Fails from the second test on because the class already exists, which does no harm: the
        // windows are created from the earlier registration.
        RegisterClassW(&wc);
        m_hOwner = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        ASSERT_TRUE(m_hOwner && m_hWnd);
        Steps().clear();
        t.m_nStyle = kStyle;
        t.m_rect = {100, 100, 200, 180};
        t.m_hOwner = m_hOwner;
    }
    void TearDown() override
    {
        MSG msg;
        // Takes out input a test left unread, without dispatching it; a refused Track leaves its
        // posted messages in the queue.
        while (PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE))
        {
        }
        DestroyWindow(m_hWnd);
        DestroyWindow(m_hOwner);
    }
    // Input must be queued before Track is called, because Track runs on this same thread and
    // returns only when the drag has ended.
    void Post(UINT m, int x, int y) { PostMessageW(m_hWnd, m, 0, MAKELPARAM(x, y)); }
    static bool Is(const RECT& r, RECT e) { return EqualRect(&r, &e) != 0; }

    HWND m_hOwner = nullptr;
    HWND m_hWnd = nullptr;
    CCatchTracker t;
};

TEST_F(TrackFixture, ReportsEveryStepOfAResize)
{
    Post(WM_MOUSEMOVE, 220, 140);
    Post(WM_MOUSEMOVE, 240, 150);
    Post(WM_LBUTTONUP, 240, 150);
    // The press at x = 200 takes the right middle handle, so only the right edge follows the mouse
    // and the change in y from 140 to 150 has no effect.
    EXPECT_TRUE(t.Track(m_hWnd, {200, 140}));
    ASSERT_EQ(3u, Steps().size());
    EXPECT_TRUE(Is(Steps()[0].first, {100, 100, 220, 180}));
    EXPECT_TRUE(Is(Steps()[1].first, {100, 100, 240, 180}));
    EXPECT_EQ(0, Steps()[1].second);
    EXPECT_EQ(1, Steps()[2].second);
    EXPECT_TRUE(Is(t.m_rect, {100, 100, 240, 180}));
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(TrackFixture, InsideMovesKeepTheSize)
{
    Post(WM_MOUSEMOVE, 160, 150);
    Post(WM_MOUSEMOVE, 100, 60);
    Post(WM_LBUTTONUP, 100, 60);
    EXPECT_TRUE(t.Track(m_hWnd, {150, 140}));
    // Moves are measured from the press point: (100, 60) less (150, 140) is (-50, -80), which
    // turns left 100 and top 100 into 50 and 20.
    EXPECT_TRUE(Is(t.m_rect, {50, 20, 150, 100}));
    ASSERT_EQ(3u, Steps().size());
    EXPECT_TRUE(Is(Steps()[0].first, {110, 110, 210, 190}));
}

TEST_F(TrackFixture, LeftHandlePastTheRightEdgeInverts)
{
    Post(WM_MOUSEMOVE, 150, 140);
    Post(WM_MOUSEMOVE, 300, 140);
    Post(WM_LBUTTONUP, 300, 140);
    EXPECT_TRUE(t.Track(m_hWnd, {99, 140}));
    ASSERT_EQ(3u, Steps().size());
    // The press at 99 is one pixel left of the edge at 100, and that distance is kept: 150 gives
    // 151, 300 gives 301. Past the right edge the rectangle stays inverted instead of being
    // normalised.
    EXPECT_TRUE(Is(Steps()[0].first, {151, 100, 200, 180}));
    EXPECT_TRUE(Is(Steps()[1].first, {301, 100, 200, 180}));
    EXPECT_TRUE(Is(t.m_rect, {301, 100, 200, 180}));
}

LRESULT CALLBACK ClampingOwner(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_CATCH_TRACKER_CHANGING)
    {
        RECT* p = reinterpret_cast<RECT*>(w);
        // Shifts the whole rectangle back in place, keeping its width; the tracker goes on with
        // what the owner leaves there.
        if (p->right > 250)
            OffsetRect(p, 250 - p->right, 0);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

TEST_F(TrackFixture, OwnerMayChangeTheRectangle)
{
    // Replaces the procedure of this one window only, so the next test's new owner records steps
    // again.
    SetWindowLongPtrW(m_hOwner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClampingOwner));
    Post(WM_MOUSEMOVE, 250, 140);
    Post(WM_LBUTTONUP, 250, 140);
    EXPECT_TRUE(t.Track(m_hWnd, {150, 140}));
    // The move by 100 gives 200 to 300, and the owner shifts it back by 50.
    EXPECT_TRUE(Is(t.m_rect, {150, 100, 250, 180}));
}

TEST_F(TrackFixture, PressWithoutMoveOrCancelRestores)
{
    struct Case { const char* name; std::vector<std::pair<UINT, POINT>> input; } cases[] = {
        {"release elsewhere without a move", {{WM_LBUTTONUP, {230, 160}}}},
        {"escape", {{WM_MOUSEMOVE, {230, 160}}, {WM_KEYDOWN, {}}}},
        {"right button", {{WM_MOUSEMOVE, {230, 160}}, {WM_RBUTTONDOWN, {230, 160}}}},
    };
    for (const Case& c : cases)
    {
        // Each case starts from the same rectangle, so a failed restore can't spoil the next one.
        t.m_rect = {100, 100, 200, 180};
        for (const auto& in : c.input)
        {
            if (in.first == WM_KEYDOWN)
                PostMessageW(m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
            else
                Post(in.first, in.second.x, in.second.y);
        }
        EXPECT_FALSE(t.Track(m_hWnd, {200, 180})) << c.name;
        EXPECT_TRUE(Is(t.m_rect, {100, 100, 200, 180})) << c.name;
        EXPECT_EQ(nullptr, GetCapture()) << c.name;
    }
}

TEST_F(TrackFixture, RefusesOutsideOrWhileAnotherHoldsTheCapture)
{
    EXPECT_FALSE(t.Track(m_hWnd, {20, 20}));
    SetCapture(m_hOwner);
    // Were tracking to start despite the foreign capture, this input would change the rectangle
    // and record steps.
    Post(WM_MOUSEMOVE, 230, 160);
    Post(WM_LBUTTONUP, 230, 160);
    EXPECT_FALSE(t.Track(m_hWnd, {200, 140}));
    EXPECT_TRUE(Is(t.m_rect, {100, 100, 200, 180}));
    // A refusal must leave the capture with its holder.
    EXPECT_EQ(m_hOwner, GetCapture());
    ReleaseCapture();
    EXPECT_TRUE(Steps().empty());
}

}  // namespace
