/*
 * Image strings, strip frames, clipping and colour adjustment are checked by drawing on a canvas
 * and reading single pixels back. The image tests first point the static resource path at the test
 * data, then draw through a paint manager. Blender choice and HSL settings are static as well, so
 * a test that changes them sets them again before it ends. Pixels that no drawing reached read
 * back white unless the canvas was given another background.
 */
#include <gtest/gtest.h>
#include "UIlib.h"
#include "TestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
// Pixels compare as 0xRRGGBB without alpha, whereas DrawColor takes 0xAARRGGBB.
const unsigned kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kGrey = 0x808080,
               kWhite = 0xFFFFFF;

// Keeps the data folder selected for the life of a test. Declare it before the first drawing,
// since picture names are resolved against the static path.
struct DataFolder {
    DataFolder() {
        CPaintManagerUI::SetResourceZip(L"", false);
        CPaintManagerUI::SetResourcePath(VELMORA_TEST_DATA L"\\");
    }
    ~DataFolder() { CPaintManagerUI::SetResourcePath(L""); }
};

// Draws an image string over the whole canvas.
void Draw(Canvas& c, CPaintManagerUI& pm, LPCWSTR image, LPCWSTR modify = NULL) {
    RECT rc = c.Rect();
    // TRUE does not prove that a pixel changed: the missing.png case passes here too, so callers
    // have to check the canvas.
    EXPECT_TRUE(CRenderEngine::DrawImageString(c.DC(), &pm, rc, rc, image, modify));
}

// Compares the three colour bytes one by one and ignores the top byte. With the default tolerance
// 0x80 matches 0x7E but not 0x7D.
bool Near(unsigned a, unsigned b, int tol = 2) {
    for (int s = 0; s < 24; s += 8) {
        int x = (a >> s) & 0xFF, y = (b >> s) & 0xFF;
        if (x - y > tol || y - x > tol) return false;
    }
    return true;
}
}  // namespace

TEST(ImageDrawing, NineGridKeepsCornersAndStretchesTheRest) {
    DataFolder data;
    CPaintManagerUI pm;
    Canvas c(100, 100);
    Draw(c, pm, L"file='nine.png' corner='10,10,10,10'");
    EXPECT_EQ(c.Pixel(2, 2), kRed);
    EXPECT_EQ(c.Pixel(9, 9), kRed);
    // The corners cover 0 to 9 and 90 to 99, so 9 is the last corner pixel and 10 the first of the
    // middle.
    EXPECT_EQ(c.Pixel(10, 10), kGrey);
    EXPECT_EQ(c.Pixel(97, 2), kGreen);
    EXPECT_EQ(c.Pixel(2, 97), kBlue);
    EXPECT_EQ(c.Pixel(97, 97), kYellow);
    EXPECT_EQ(c.Pixel(50, 50), kGrey);
    EXPECT_EQ(c.Pixel(50, 3), kGrey);

    Canvas hole(100, 100);
    Draw(hole, pm, L"file='nine.png' corner='10,10,10,10' hole='true'");
    EXPECT_EQ(hole.Pixel(50, 50), kWhite);
    EXPECT_EQ(hole.Pixel(50, 3), kGrey);
}

TEST(ImageDrawing, AttributeStringGrammar) {
    DataFolder data;
    CPaintManagerUI pm;
    // In tile.png two red columns are followed by two blue ones. Tiled, x = 5 falls on column 1
    // and is red, 6 on column 2 and is blue, 41 on column 1 again. In the last case a whole strip
    // would put x = 50 beyond its red first quarter, so red shows that the earlier source
    // rectangle was applied.
    struct Case {
        const wchar_t* image;
        const wchar_t* modify;
        int x, y;
        unsigned expect;
    } cases[] = {
        {L"opaque.png", NULL, 5, 5, kRed},                                      // a bare name is a file
        {L"file='opaque.png'", NULL, 5, 5, kRed},
        {L"file='strip.png'", L"source='15,0,30,20'", 1, 1, kGreen},           // modifier overrides source
        {L"file='strip.png' source ='30,0,45,20'", NULL, 1, 1, kBlue},          // blank before '='
        {L"file='strip.png'source='30,0,45,20'", NULL, 1, 1, kRed},             // no blank: second key unread
        {L"file='tile.png' xtile='true'", NULL, 40, 1, kRed},                   // unknown key: stretched
        {L"file='tile.png' xtile='true'", NULL, 60, 1, kBlue},
        {L"file='tile.png' xtiled='true'", NULL, 5, 1, kRed},                   // tiles of 4 pixels
        {L"file='tile.png' xtiled='true'", NULL, 6, 1, kBlue},
        {L"file='tile.png' xtiled='true'", NULL, 41, 1, kRed},
        {L"file='opaque.png' dest='10,10,500,500'", NULL, 5, 5, kWhite},        // left and top not limited
        {L"file='opaque.png' dest='10,10,500,500'", NULL, 99, 99, kRed},        // right and bottom limited
        {L"file='missing.png'", NULL, 5, 5, kWhite},                            // missing: nothing drawn
        {L"file='opaque.png' source='0,0,2,2' file='strip.png'", NULL, 50, 5, kRed},  // second picture keeps source
    };
    for (const Case& k : cases) {
        Canvas c(100, 100);
        Draw(c, pm, k.image, k.modify);
        EXPECT_EQ(c.Pixel(k.x, k.y), k.expect) << k.image << " @" << k.x;
    }
    Canvas c(10, 10);
    RECT rc = c.Rect();
    // The picture name is a good one, so FALSE here comes from the missing DC or manager.
    EXPECT_FALSE(CRenderEngine::DrawImageString(NULL, &pm, rc, rc, L"opaque.png"));
    EXPECT_FALSE(CRenderEngine::DrawImageString(c.DC(), NULL, rc, rc, L"opaque.png"));
}

TEST(ImageDrawing, FadeBlendsWithConstantOpacity) {
    DataFolder data;
    CPaintManagerUI pm;
    for (bool own : {false, true}) {
        // Both blending routes have to give the same colours within the tolerance of Near.
        CRenderEngine::UseOwnBlender(own);
        Canvas half(16, 16, RGB(0, 0, 0));
        Draw(half, pm, L"file='white.png' fade='128'");
        // White at 128 of 255 over black gives 128, which is 0x80.
        EXPECT_TRUE(Near(half.Pixel(8, 8), 0x808080)) << std::hex << half.Pixel(8, 8) << " own=" << own;
        Canvas wrapped(16, 16, RGB(0, 0, 0));
        Draw(wrapped, pm, L"file='white.png' fade='300'");  // 300 & 0xFF = 44
        EXPECT_TRUE(Near(wrapped.Pixel(8, 8), 0x2C2C2C)) << std::hex << wrapped.Pixel(8, 8) << " own=" << own;
        Canvas semi(2, 1, RGB(0, 0, 0));
        Draw(semi, pm, L"file='semi.png'");  // per-pixel alpha: premultiplied over black
        EXPECT_TRUE(Near(semi.Pixel(0, 0), 0x643200)) << std::hex << semi.Pixel(0, 0) << " own=" << own;
    }
    // The switch is static: left at true by the last pass, it would change how later tests draw.
    CRenderEngine::UseOwnBlender(false);
}

TEST(ImageDrawing, StripFramesAreCutByIndex) {
    DataFolder data;
    CPaintManagerUI pm;
    unsigned colours[] = {kRed, kGreen, kBlue, kYellow};
    for (int i = 0; i < 4; i++) {
        Canvas c(30, 20);
        RECT rc = c.Rect();
        EXPECT_EQ(CRenderEngine::DrawButtonImageString(c.DC(), &pm, rc, rc, L"file='strip.png'", i, 4, 0), 1);
        EXPECT_EQ(c.Pixel(15, 10), colours[i]) << i;
    }
    Canvas none(30, 20);
    RECT rc = none.Rect();
    // A frame count of 0 still reports 1 but leaves the canvas untouched, while a NULL string
    // reports 0.
    EXPECT_EQ(CRenderEngine::DrawButtonImageString(none.DC(), &pm, rc, rc, L"file='strip.png'", 0, 0, 0), 1);
    EXPECT_EQ(none.Pixel(15, 10), kWhite);
    EXPECT_EQ(CRenderEngine::DrawButtonImageString(none.DC(), &pm, rc, rc, NULL, 0, 4, 0), 0);
}

TEST(RenderClip, LimitsDrawingToTheClipAndRestoresIt) {
    Canvas c(20, 20);
    {
        // The inner block matters: the clip must go out of scope before the blue fill, or that
        // fill would not reach (2, 2).
        CRenderClip clip;
        CRenderClip::GenerateClip(c.DC(), RECT{5, 5, 10, 10}, clip);
        CRenderEngine::DrawColor(c.DC(), RECT{0, 0, 20, 20}, 0xFFFF0000);
    }
    EXPECT_EQ(c.Pixel(7, 7), kRed);
    EXPECT_EQ(c.Pixel(2, 2), kWhite);
    CRenderEngine::DrawColor(c.DC(), RECT{0, 0, 20, 20}, 0xFF0000FF);
    EXPECT_EQ(c.Pixel(2, 2), kBlue);  // clip restored
}

TEST(ColourAdjustment, HueShiftAndClampedSettings) {
    EXPECT_EQ(CRenderEngine::AdjustColor(0xFF123456, 180, 100, 100), 0xFF123456u);  // neutral
    // Hue 180 means no shift, so 300 turns by 300 - 180 = 120 degrees.
    EXPECT_EQ(CRenderEngine::AdjustColor(0xFFFF0000, 300, 100, 100), 0xFF00FF00u);  // red turned by 120 degrees
    EXPECT_EQ(CRenderEngine::AdjustColor(0x80FF0000, 180, 0, 100), 0x80808080u);    // no saturation: grey, alpha kept
    // Out-of-range values are clamped, not refused: hue -5 becomes 0 and saturation 300 becomes
    // 200.
    CPaintManagerUI::SetHSL(true, -5, 300, 50);
    short h, s, l;
    CPaintManagerUI::GetHSL(&h, &s, &l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 200);
    EXPECT_EQ(l, 50);
    CControlUI c;
    c.SetColorHSL(true);
    // The shared settings apply to a control only while its own HSL flag is on.
    EXPECT_NE(c.GetAdjustColor(0xFFFF0000), 0xFFFF0000u);
    c.SetColorHSL(false);
    EXPECT_EQ(c.GetAdjustColor(0xFFFF0000), 0xFFFF0000u);
    // Neutral values again, because the settings are static and would tint controls in later
    // tests.
    CPaintManagerUI::SetHSL(true, 180, 100, 100);
}
