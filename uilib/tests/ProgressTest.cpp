/*
 * Paints progress bars into an off-screen canvas and checks the image strings they produce, not
 * the pixels. The filled part is worked out while painting, so a bar needs a manager, a position
 * and a paint before its modifier string can be read. Value limits and tooltips are checked
 * without painting.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
// The modifier is empty of meaning until DoPaint has run, because the fill is computed from the
// position set just before it.
CStdString PaintAndReadModify(PaintHost& host, CProgressUI& bar, int cx, int cy) {
    bar.SetManager(&host.pm, NULL, false);
    bar.SetPos(RECT{0, 0, cx, cy});
    Canvas c(cx, cy);
    bar.DoPaint(c.DC(), c.Rect());
    return bar.GetForeModify();
}
}  // namespace

TEST(Progress, FillRectangleFollowsValueRangeAndDirection) {
    PaintHost host;
    // The fill is (value - min) / (max - min) of the length: 30 of 100 over 200 pixels gives 60,
    // and 0 in -50 to 50 gives 50 of 100. Vertical bars fill from the bottom, so 25 of 100 starts
    // at 75.
    struct Case {
        bool horizontal;
        int min, max, value, cx, cy;
        SIZE zero;
        const wchar_t* image;
        const wchar_t* modify;
    } cases[] = {
        {true, 0, 100, 30, 200, 10, {0, 0}, L"bar.png", L"dest='0,0,60,10'"},
        {false, 0, 100, 25, 20, 100, {0, 0}, L"bar.png", L"dest='0,75,20,100'"},  // the lower quarter
        {true, 0, 100, 50, 200, 10, {10, 0}, L"bar.png", L"dest='0,0,100,10'"},
        {true, -50, 50, 0, 100, 8, {0, 0}, L"bar.png", L"dest='0,0,50,8'"},
        {true, 0, 100, 30, 200, 10, {0, 0}, L"file='bar.png' dest='0,0,200,10' source='0,0,200,10'",
         L"dest='0,0,60,10' source='0,0,60,10'"},
        {false, 0, 100, 50, 20, 100, {0, 0}, L"file='bar.png' dest='0,0,20,100' source='0,0,20,100'",
         L"dest='0,50,20,100' source='0,50,20,100'"},
    };
    for (const Case& c : cases) {
        CProgressUI bar;
        bar.SetHorizontal(c.horizontal);
        bar.SetMinValue(c.min);
        bar.SetMaxValue(c.max);
        bar.SetValue(c.value);
        bar.SetZeroStartPoint(c.zero);
        bar.SetForeImage(c.image);
        EXPECT_STREQ(PaintAndReadModify(host, bar, c.cx, c.cy), c.modify) << testing::PrintToString(std::wstring(c.modify));
    }
}

TEST(Progress, ValueIsLimitedAndAnEmptyRangeIsWidenedAtPaint) {
    PaintHost host;
    CProgressUI bar;
    EXPECT_EQ(bar.GetFixedHeight(), 12);
    bar.SetAttribute(L"max", L"100");
    bar.SetAttribute(L"value", L"150");
    // Values outside the range are pulled to the nearer end: 150 becomes 100 and -3 becomes 0.
    EXPECT_EQ(bar.GetValue(), 100);
    bar.SetAttribute(L"value", L"-3");
    EXPECT_EQ(bar.GetValue(), 0);
    bar.SetValue(30);
    bar.UpdateTooltip();
    EXPECT_STREQ(bar.GetToolTip(), L"30%");

    CProgressUI empty;
    empty.SetMaxValue(50);
    empty.SetMinValue(50);
    empty.UpdateTooltip();  // no division by an empty range
    EXPECT_STREQ(empty.GetToolTip(), L"0%");
    PaintAndReadModify(host, empty, 100, 10);
    // Painting raised the maximum from 50 to 51, so that the range has a length to divide by.
    EXPECT_EQ(empty.GetMaxValue(), 51);
}

TEST(Progress, TiledForePictureTakesItsSourceFromTheStartPort) {
    DataFolderScope data;
    PaintHost host;
    CProgressUI withSource;
    withSource.SetAttribute(L"foretiled", L"true");
    withSource.SetAttribute(L"forestartport", L"5,0");
    withSource.SetAttribute(L"value", L"30");
    withSource.SetForeImage(L"file='button_strip4.bmp' source='0,0,40,10'");
    PaintAndReadModify(host, withSource, 200, 10);
    // The fill is 60 wide (30% of 200). The source starts at the start port's 5 and ends at 5 + 60
    // = 65, and it is written back into the image string itself.
    EXPECT_STREQ(withSource.GetForeImage(), L"file='button_strip4.bmp' source='5,0,65,10'");

    // Without a source key the picture keeps its name and the modifier carries the source.
    CProgressUI noSource;
    noSource.SetAttribute(L"foretiled", L"true");
    noSource.SetAttribute(L"value", L"30");
    noSource.SetForeImage(L"button_strip4.bmp");
    CStdString modify = PaintAndReadModify(host, noSource, 200, 10);
    EXPECT_STREQ(noSource.GetForeImage(), L"button_strip4.bmp");
    EXPECT_STREQ(modify, L"dest='0,0,60,10' source='0,0,60,10'");
}
