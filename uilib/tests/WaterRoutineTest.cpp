/*
 * Drives a CWaterRoutine directly, then through a real window. The direct tests create a surface,
 * disturb it with AddDrop and read the result back from the height maps or from pixels that Render
 * wrote. Two height maps, numbered 1 and 2, alternate by page: a drop for page 0 lands in map 1,
 * one for page 1 in map 2. The window tests send mouse messages to a window laid out with or
 * without the water attribute and then pump messages so that its timer can render.
 */
#include <gtest/gtest.h>
#include <set>
#include <vector>
#include "TestWindow.h"
#include "WaterRoutine.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// Bounding box of the cells of a map that are not flat.
struct WetBox {
    // The starting values lie beyond any real cell, so the first wet cell replaces all four edges.
    // On a flat map they stay as they are, with right at -1, so look at count before trusting the
    // edges.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// Scans the whole map, border included, so that a write to the border shows up as an edge of 0 or
// of size - 1. Cells are stored row by row, x being added to y times the width.
WetBox WetCells(const CWaterRoutine& w, int map) {
    WetBox b;
    const int* p = w.GetHeightField(map);
    for (int y = 0; y < w.GetHeight(); y++)
        for (int x = 0; x < w.GetWidth(); x++)
            if (p[y * w.GetWidth() + x] != 0) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
                b.count++;
            }
    return b;
}

}  // namespace

// A disc of radius 5 reaches 4 cells from its centre, so from (1, 1) it would span -3 to 5. The
// border row and column 0 must stay flat, which leaves 1 to 5 on both axes.
TEST(WaterRoutine, DropAtTheCornerTouchesOnlyTheInterior) {
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        CWaterRoutine w;
        ASSERT_TRUE(w.Create(40, 30));
        w.AddDrop(1, 1, 5, 50, page);
        WetBox b = WetCells(w, page == 1 ? 2 : 1);
        EXPECT_EQ(b.left, 1);
        EXPECT_EQ(b.top, 1);
        EXPECT_EQ(b.right, 5);
        EXPECT_EQ(b.bottom, 5);
        // Index 1 * 40 + 1 is the centre cell; on a flat map it takes exactly the height of the
        // drop.
        EXPECT_EQ(w.GetHeightField(page == 1 ? 2 : 1)[1 * 40 + 1], 50);
        EXPECT_EQ(WetCells(w, page == 1 ? 1 : 2).count, 0) << "the other map stays flat";
    }
}

// Here the centre itself lies on the border: the last column is 19 and the last row 15. The drop
// still wets something, but nothing beyond the interior, which ends at 18 and 14.
TEST(WaterRoutine, DropAtTheFarCornerStaysOffTheBorder) {
    CWaterRoutine w;
    ASSERT_TRUE(w.Create(20, 16));
    w.AddDrop(19, 15, 5, 50, 0);
    WetBox b = WetCells(w, 1);
    EXPECT_GT(b.count, 0);
    EXPECT_LE(b.right, 18);
    EXPECT_LE(b.bottom, 14);
}

// A random drop needs more than 2r + 1 cells on both axes. For r = 5 that sum is 11, so 12 lands
// and 11 is skipped; for r = 1 it is 3, so 4 lands and 3 is skipped.
TEST(WaterRoutine, RandomDropsLandInsideOrAreSkippedOnSmallWindows) {
    struct Case {
        int w, h, r;
        bool lands;
    } cases[] = {
        {40, 40, 5, true}, {12, 40, 5, true}, {11, 40, 5, false}, {40, 11, 5, false},
        {3, 3, 1, false},  {4, 4, 1, true},   {2, 2, 1, false},   {100, 12, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r " << c.r);
        // Position -1, -1 asks for a random place, hence the repeats. A new surface per round
        // keeps the box that of a single drop.
        for (int i = 0; i < 50; i++) {
            CWaterRoutine w;
            ASSERT_TRUE(w.Create(c.w, c.h));
            w.AddDrop(-1, -1, c.r, 10, 0);
            WetBox b = WetCells(w, 1);
            if (!c.lands) {
                EXPECT_EQ(b.count, 0);
                continue;
            }
            ASSERT_GT(b.count, 0);
            // The disc's edge cells lie r - 1 from its centre, which is at least r + 1 in.
            EXPECT_GE(b.left, 2);
            EXPECT_GE(b.top, 2);
            // Column w - 1 is the border, so w - 2 is the last column a drop may wet; the same
            // goes for the rows below.
            EXPECT_LE(b.right, c.w - 2);
            EXPECT_LE(b.bottom, c.h - 2);
        }
    }
}

// With no slope nothing is refracted, so an interior pixel must come from the same position in the
// source. The border is left unwritten, and the lighting path returns the colour with its alpha
// byte cleared.
TEST(WaterRoutine, FlatWaterRendersTheSourceOnTheInterior) {
    for (bool light : {false, true}) {
        SCOPED_TRACE(light);
        const int W = 9, H = 7;
        CWaterRoutine w;
        ASSERT_TRUE(w.Create(W, H));
        w.SetLighting(light);
        std::vector<DWORD> src(W * H), dst(W * H, 0xDEADBEEF);
        // Gives each pixel its own colour, so a shift by even one cell is noticed. The largest
        // index, 62, yields channels 62, 124 and 186, so none spills into its neighbour.
        for (int i = 0; i < W * H; i++) src[i] = 0xFF000000u | (i * 0x010203u);
        w.Render(src.data(), dst.data());
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                int i = y * W + x;
                bool border = x == 0 || y == 0 || x == W - 1 || y == H - 1;
                if (border) EXPECT_EQ(dst[i], 0xDEADBEEFu) << x << "," << y;
                else if (light) EXPECT_EQ(dst[i], src[i] & 0x00FFFFFFu) << x << "," << y;
                else EXPECT_EQ(dst[i], src[i]) << x << "," << y;
            }
        EXPECT_EQ(w.GetPage(), 1);
    }
}

// The side of 61 puts the centre at 30 with 30 cells on either side, so the reach is measured
// alike to the left and to the right.
TEST(WaterRoutine, DropSpreadsAsRingsAndFades) {
    const int N = 61;
    CWaterRoutine w;
    ASSERT_TRUE(w.Create(N, N));
    w.AddDrop(30, 30, 3, 400, w.GetPage());
    std::vector<DWORD> src(N * N, 0x336699), dst(N * N);
    int lastReach = 0;
    for (int step = 0; step < 12; step++) {
        w.Render(src.data(), dst.data());
        WetBox b = WetCells(w, 1), b2 = WetCells(w, 2);
        // Takes the wider of the two maps, since they swap roles with every frame. A wet column 20
        // gives a reach of 10. A map that is still flat has its left edge at 1 << 30 and its right
        // at -1, so it loses to the other one.
        int reach = std::max(30 - std::min(b.left, b2.left), std::max(b.right, b2.right) - 30);
        EXPECT_GE(reach, lastReach) << "step " << step;
        lastReach = reach;
    }
    EXPECT_GT(lastReach, 8) << "the ring travels outwards";
    // Without new drops the surface calms down.
    for (int step = 0; step < 3000; step++) w.Render(src.data(), dst.data());
    // Waves swing below zero as well, hence the absolute value. The limit of 8, against a drop of
    // 400, allows a small remainder instead of demanding perfect flatness.
    int peak = 0;
    for (int m : {1, 2})
        for (int i = 0; i < N * N; i++) peak = std::max(peak, std::abs(w.GetHeightField(m)[i]));
    EXPECT_LT(peak, 8);
}

TEST(WaterRoutine, RefractionPastThePictureKeepsTheTarget) {
    const int W = 30, H = 30;
    CWaterRoutine w;
    ASSERT_TRUE(w.Create(W, H));
    w.SetLighting(false);
    // A high drop close to the top edge makes slopes steep enough to send some rays past the
    // picture in the very first frame. Lighting is off so that pixels arrive with their values
    // unchanged.
    w.AddDrop(15, 2, 5, 500, 0);
    std::vector<DWORD> src(W * H), dst(W * H, 0xDEADBEEF);
    // The source holds 1 to 900, so the fill value of the target cannot be mistaken for a picture
    // pixel.
    for (int i = 0; i < W * H; i++) src[i] = static_cast<DWORD>(i + 1);
    w.Render(src.data(), dst.data());
    int kept = 0;
    // Only the interior is counted; the border is never written and would make kept positive by
    // itself.
    for (int y = 1; y < H - 1; y++)
        for (int x = 1; x < W - 1; x++) {
            DWORD v = dst[y * W + x];
            if (v == 0xDEADBEEF) kept++;
            else EXPECT_LE(v, static_cast<DWORD>(W * H)) << "only pixels of the picture";
        }
    EXPECT_GT(kept, 0) << "rays leaving the picture draw nothing";
}

// Asks for 1 << 30 cells. The refusal also drops the earlier 10 by 10 surface, leaving width 0 and
// no height field, and the later calls must cope with that empty state.
TEST(WaterRoutine, RefusesAHugeSurface) {
    CWaterRoutine w;
    ASSERT_TRUE(w.Create(10, 10));
    EXPECT_FALSE(w.Create(1 << 15, 1 << 15));
    EXPECT_EQ(w.GetHeightField(1), nullptr);
    EXPECT_EQ(w.GetWidth(), 0);
    w.AddDrop(5, 5, 3, 10, 0);  // nothing to drop into, no fault
    DWORD px = 0;
    w.Render(&px, &px);
}

namespace {
// The two layouts differ only in the waterroutine attribute, so a difference in behaviour comes
// from it.
const wchar_t kRippleLayout[] =
    L"<Window size=\"200,150\" waterroutine=\"true\"><VerticalLayout bkcolor=\"#FF3366CC\" /></Window>";
const wchar_t kStillLayout[] = L"<Window size=\"200,150\"><VerticalLayout bkcolor=\"#FF3366CC\" /></Window>";
}  // namespace

TEST(WaterRoutineWindow, PointerDropsRipplesAndTheTimerStepsThem) {
    CTestWindow wnd(kRippleLayout);
    HWND h = wnd.CreateShown(200, 150);
    ASSERT_NE(h, nullptr);
    CWaterRoutine* pWater = wnd.GetWaterRoutine();
    EXPECT_EQ(pWater->GetWidth(), 200);
    EXPECT_EQ(pWater->GetHeight(), 150);

    // The page is read once for both drops. SendMessage calls the window procedure directly, so no
    // timer message is pumped in between that could flip it.
    int page = pWater->GetPage();
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    // Moving the pointer makes a drop of height 50 under it, pressing the button one of 500. The
    // surface is as wide as the window, so (30, 40) is cell 40 * 200 + 30 = 8030.
    EXPECT_EQ(pWater->GetHeightField(page == 1 ? 2 : 1)[40 * 200 + 30], 50);
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 75));
    EXPECT_EQ(pWater->GetHeightField(page == 1 ? 2 : 1)[75 * 200 + 100], 500);
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(100, 75));

    // Timer 256 renders frames, which flips the page and moves the water.
    std::set<int> pages;
    EXPECT_TRUE(PumpUntil([&] {
        // Both page values must turn up while messages are pumped, which takes at least one
        // rendered frame after the first look.
        pages.insert(pWater->GetPage());
        return pages.size() == 2;
    }));
    ::DestroyWindow(h);
}

TEST(WaterRoutineWindow, StillWindowsKeepNoRipples) {
    CTestWindow wnd(kStillLayout);
    HWND h = wnd.CreateShown(200, 150);
    ASSERT_NE(h, nullptr);
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 75));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(100, 75));
    // The object exists even without the attribute, but no surface was created for it, so the
    // press above had nothing to disturb.
    EXPECT_EQ(wnd.GetWaterRoutine()->GetWidth(), 0);
    EXPECT_EQ(wnd.GetWaterRoutine()->GetHeightField(1), nullptr);
    ::DestroyWindow(h);
}
