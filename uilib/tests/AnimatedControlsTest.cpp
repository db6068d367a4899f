/*
 * Tests a picture strip, a shaking control and a GIF player without waiting for real time. Tick
 * hands a control the timer event for a given timer id, so one call is one step of the animation.
 * The outcome is read from the state the control reports, from its position, from pixels painted
 * onto a Canvas or from the logged notifications. The fixtures give their control a manager before
 * the test body runs.
 */
#include <gtest/gtest.h>
#include "AnimCtrlUI.h"
#include "ControlsTestSupport.h"
#include <ole2.h>
#include <gdiplus.h>
#include "FlashCtrlUI.h"
#include "GifImageUI.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// Red sits in the highest of the three bytes, the form in which Canvas::Pixel returns a colour.
// White is also what an untouched canvas shows, so it stands for nothing drawn.
const unsigned kStripRed = 0xFF0000, kStripGreen = 0x00FF00, kStripBlue = 0x0000FF, kStripYellow = 0xFFFF00,
               kStripWhite = 0xFFFFFF;

struct GdiplusScope {
    GdiplusScope() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, NULL);
    }
    ~GdiplusScope() { Gdiplus::GdiplusShutdown(token); }
    ULONG_PTR token = 0;
};

// Goes straight to the control's event handler, with no message loop in between. The id matters: a
// control must react to its own timer and ignore others.
void Tick(CControlUI& c, UINT id) {
    TEventUI e = Event(EVT_TIMER, POINT{0, 0}, id);
    e.pSender = &c;
    c.Event(e);
}

struct AnimFixture : public ::testing::Test {
    void SetUp() override {
        anim.SetName(L"spinner");
        anim.SetManager(&host.pm, NULL, false);
        host.pm.AddNotifier(&log);
    }
    // The log is declared after the host and so is destroyed before it; by then it must be off the
    // manager's list. The strip is stopped while its manager still exists.
    void TearDown() override {
        anim.Stop();
        host.pm.RemoveNotifier(&log);
    }
    // The canvas has the size of one frame, 15 by 20, and 7,10 is about its middle, so the colour
    // tells which frame was painted.
    unsigned PaintedPixel() {
        Canvas c(15, 20);
        anim.DoPaint(c.DC(), c.Rect());
        return c.Pixel(7, 10);
    }
    DataFolderScope data;
    PaintHost host;
    NotifyLog log;
    CAnimCtrlUI anim;
};

}  // namespace

// The source is 60 pixels wide and holds four frames, which makes 15 pixels a frame: frame 0
// covers x 0 to 15 and frame 3 covers 45 to 60.
TEST_F(AnimFixture, StripSlicesFollowTheFrames) {
    anim.SetAttribute(L"animimage", L"file='strip.png' source='0,0,60,20'");
    anim.SetAttribute(L"framecount", L"4");
    anim.SetPos(RECT{0, 0, 15, 20});
    EXPECT_FALSE(anim.IsVisible()) << "hidden until played";
    ASSERT_TRUE(anim.Play(ANIMATE_LOOP, 40));
    EXPECT_TRUE(anim.IsVisible());
    const unsigned expected[] = {kStripRed, kStripGreen, kStripBlue, kStripYellow, kStripRed, kStripGreen};
    // Painting comes before the tick, so the first colour is the frame shown right after Play. Six
    // entries for four frames run past the end and show the return to frame 0.
    for (unsigned i = 0; i < sizeof(expected) / sizeof(expected[0]); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PaintedPixel(), expected[i]);
        Tick(anim, CAnimCtrlUI::ANIM_TIMER_ID);
    }
    EXPECT_TRUE(anim.IsPlaying()) << "a loop never stops by itself";
    EXPECT_EQ(log.Count(L"animstop"), 0);
}

// A frame's width is the source width divided by the frame count, so a count of 0 or less, or a
// missing source, leaves nothing to cut out. The tick between the two paintings shows that a step
// does not change this.
TEST_F(AnimFixture, StripsWithoutFramesOrSourceDrawNothing) {
    struct Case {
        const wchar_t* image;
        int frames;
    } cases[] = {
        {L"file='strip.png' source='0,0,60,20'", 0},
        {L"file='strip.png' source='0,0,60,20'", -1},
        {L"file='strip.png' source='0,0,60,20'", -3},
        {L"file='strip.png'", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        anim.SetAnimImage(c.image);
        anim.SetFrameCount(c.frames);
        anim.SetPos(RECT{0, 0, 15, 20});
        EXPECT_EQ(PaintedPixel(), kStripWhite);
        Tick(anim, CAnimCtrlUI::ANIM_TIMER_ID);
        EXPECT_EQ(PaintedPixel(), kStripWhite);
    }
}

// The last of four frames has index 3 and is reached after three ticks. The fourth tick ends the
// run: the strip stops, hides, goes back to frame 0 and sends a single animstop.
TEST_F(AnimFixture, PlayOnceStopsHidesAndAnnounces) {
    anim.SetAnimImage(L"file='strip.png' source='0,0,60,20'");
    anim.SetFrameCount(4);
    ASSERT_TRUE(anim.Play(ANIMATE_ONCE, 30));
    for (int i = 0; i < 3; i++) Tick(anim, CAnimCtrlUI::ANIM_TIMER_ID);
    EXPECT_TRUE(anim.IsPlaying());
    EXPECT_EQ(anim.GetCurFrame(), 3);
    EXPECT_EQ(log.Count(L"animstop"), 0);
    Tick(anim, CAnimCtrlUI::ANIM_TIMER_ID);
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_FALSE(anim.IsVisible());
    EXPECT_EQ(anim.GetCurFrame(), 0);
    ASSERT_EQ(log.Count(L"animstop"), 1);
    EXPECT_EQ(log.entries.back().name, L"spinner");
    // Other timers and events leave the strip alone.
    Tick(anim, 7);
    EXPECT_EQ(anim.GetCurFrame(), 0);
}

TEST_F(AnimFixture, PlayWhilePlayingRestartsAndKeepsTheInterval) {
    anim.SetFrameCount(10);
    ASSERT_TRUE(anim.Play(ANIMATE_LOOP, 70));
    Tick(anim, CAnimCtrlUI::ANIM_TIMER_ID);
    Tick(anim, CAnimCtrlUI::ANIM_TIMER_ID);
    EXPECT_EQ(anim.GetCurFrame(), 2);
    // Play on a running strip needs no Stop before it: the frame goes from 2 back to 0, while the
    // 70 ms given earlier remain.
    ASSERT_TRUE(anim.Play(ANIMATE_ONCE, 0));
    EXPECT_EQ(anim.GetCurFrame(), 0);
    EXPECT_EQ(anim.GetInterval(), 70u) << "an interval of 0 keeps the last one";
    EXPECT_TRUE(anim.IsVisible());
    ASSERT_TRUE(anim.Stop());
    EXPECT_FALSE(anim.IsVisible());
    EXPECT_FALSE(anim.IsPlaying());
}

// Without a call to SetFrameCount there is no last frame for ANIMATE_ONCE to reach, so even this
// mode runs on.
TEST_F(AnimFixture, FrameCountNeverSetNeverEnds) {
    ASSERT_TRUE(anim.Play(ANIMATE_ONCE, 30));
    for (int i = 0; i < 25; i++) Tick(anim, CAnimCtrlUI::ANIM_TIMER_ID);
    EXPECT_TRUE(anim.IsPlaying());
    EXPECT_EQ(log.Count(L"animstop"), 0);
}

namespace {
struct FlashFixture : public ::testing::Test {
    void SetUp() override { flash.SetManager(&host.pm, NULL, false); }
    // The result is ignored, because StopFlash returns false for a control that is not flashing.
    void TearDown() override { flash.StopFlash(); }
    PaintHost host;
    CFlashCtrlUI flash;
};
}  // namespace

// Measured from the resting place, the steps are 1 left and 1 down, back, 1 right and 1 down,
// back. Two rounds of these four show that the pattern repeats without drifting and that the size
// stays 20 by 20.
TEST_F(FlashFixture, ShakesDownLeftBackDownRightBack) {
    flash.SetPos(RECT{10, 20, 30, 40});
    ASSERT_TRUE(flash.StartFlash());
    EXPECT_FALSE(flash.StartFlash()) << "already flashing";
    const RECT expected[] = {
        {9, 21, 29, 41}, {10, 20, 30, 40}, {11, 21, 31, 41}, {10, 20, 30, 40},
        {9, 21, 29, 41}, {10, 20, 30, 40}, {11, 21, 31, 41}, {10, 20, 30, 40},
    };
    for (const RECT& r : expected) {
        Tick(flash, CFlashCtrlUI::FLASH_TIMER_ID);
        const RECT& now = flash.GetPos();
        EXPECT_TRUE(::EqualRect(&now, &r)) << now.left << "," << now.top << "," << now.right << "," << now.bottom;
    }
}

// Stopping after 0 to 6 ticks covers the four positions of the cycle as well as a stop before the
// first step. A new control in each round makes the count start from rest.
TEST_F(FlashFixture, StopAlwaysRestoresTheRestingPlace) {
    for (int ticks = 0; ticks < 7; ticks++) {
        SCOPED_TRACE(ticks);
        CFlashCtrlUI f;
        f.SetManager(&host.pm, NULL, false);
        f.SetPos(RECT{5, 5, 25, 15});
        ASSERT_TRUE(f.StartFlash());
        for (int i = 0; i < ticks; i++) Tick(f, CFlashCtrlUI::FLASH_TIMER_ID);
        ASSERT_TRUE(f.StopFlash());
        RECT rest = {5, 5, 25, 15};
        EXPECT_TRUE(::EqualRect(&f.GetPos(), &rest));
        EXPECT_FALSE(f.IsFlashing());
        EXPECT_FALSE(f.StopFlash()) << "not flashing any more";
    }
}

// A refused value leaves the interval as it was, so the 300 a new control starts with is still
// there after 0 and -5.
TEST_F(FlashFixture, IntervalMustBePositive) {
    EXPECT_FALSE(flash.SetTimerInterval(0));
    EXPECT_FALSE(flash.SetTimerInterval(-5));
    EXPECT_EQ(flash.GetTimerInterval(), 300);
    EXPECT_TRUE(flash.SetTimerInterval(120));
    EXPECT_EQ(flash.GetTimerInterval(), 120);
}

namespace {
struct GifFixture : public ::testing::Test {
    void SetUp() override { gif.SetManager(&host.pm, NULL, false); }
    // Declared first and so destroyed last: GDI+ has to outlive the picture that the GIF control
    // holds.
    GdiplusScope gdiplus;
    PaintHost host;
    CGifImageUI gif;
};
}  // namespace

// The stored delays become 20, 300 and 40 ms, and the floor lifts the first and last to 50. The
// steps begin with frame 1 because Start leaves frame 0 showing; its own delay is seen when the
// loop comes round on the third tick.
TEST_F(GifFixture, PlaysTheStoredDelaysWithAFloorOf50ms) {
    ASSERT_TRUE(gif.Load(DataPath(L"three.gif").c_str()));
    EXPECT_EQ(gif.GetFrameCount(), 3u);
    EXPECT_TRUE(gif.IsAnimatedGIF());
    EXPECT_EQ(gif.GetImageWidth(), 8);
    EXPECT_EQ(gif.GetImageHeight(), 8);
    ASSERT_TRUE(gif.Start());
    // Stored delays: 2, 30 and 4 hundredths of a second.
    const struct {
        UINT frame, delay;
    } steps[] = {{1, 300}, {2, 50}, {0, 50}, {1, 300}};
    for (const auto& s : steps) {
        Tick(gif, CGifImageUI::GIF_TIMER_ID);
        EXPECT_EQ(gif.GetCurrentFrame(), s.frame);
        EXPECT_EQ(gif.GetCurrentDelay(), s.delay);
    }
    Tick(gif, 11);  // another timer: ignored
    EXPECT_EQ(gif.GetCurrentFrame(), 1u);
    EXPECT_TRUE(gif.Stop());
}

// The picture is 8 by 8, so centred in 40 by 40 it covers 16 to 24 both ways: 20,20 hits it and
// 2,2 misses. Start is not called, since a tick alone moves on to the next frame.
TEST_F(GifFixture, DrawsTheCurrentFrame) {
    ASSERT_TRUE(gif.Load(DataPath(L"three.gif").c_str()));
    gif.SetPos(RECT{0, 0, 40, 40});  // larger both ways: natural size, centred
    const unsigned colours[] = {kStripRed, kStripGreen, kStripBlue};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        Canvas c(40, 40);
        gif.PaintStatusImage(c.DC());
        EXPECT_EQ(c.Pixel(20, 20), colours[i]);
        EXPECT_EQ(c.Pixel(2, 2), kStripWhite);
        Tick(gif, CGifImageUI::GIF_TIMER_ID);
    }
    // Three ticks have led back to frame 0, hence red. One side that is too small is enough to
    // switch to stretching, so 3,30 is covered too, while 10,20 lies outside the control.
    gif.SetPos(RECT{0, 0, 6, 40});  // narrower: stretched over the whole control
    Canvas s(40, 40);
    gif.PaintStatusImage(s.DC());
    EXPECT_EQ(s.Pixel(3, 4), kStripRed);
    EXPECT_EQ(s.Pixel(3, 30), kStripRed);
    EXPECT_EQ(s.Pixel(10, 20), kStripWhite);
}

TEST_F(GifFixture, StillAndBrokenPicturesDoNotPlay) {
    ASSERT_TRUE(gif.Load(DataPath(L"single.gif").c_str()));
    EXPECT_EQ(gif.GetFrameCount(), 1u);
    EXPECT_FALSE(gif.IsAnimatedGIF());
    EXPECT_FALSE(gif.Start());
    // A failed Load also drops the picture that was there before: the frame count goes from 1 to
    // 0.
    EXPECT_FALSE(gif.Load(DataPath(L"missing.gif").c_str()));
    EXPECT_EQ(gif.GetFrameCount(), 0u);
    // The text starts with a genuine GIF signature, so checking the first bytes alone is not
    // enough to refuse it.
    const char junk[] = "GIF89a not really";
    EXPECT_FALSE(gif.Load(junk, sizeof(junk)));
    EXPECT_FALSE(gif.Start());
    Canvas c(10, 10);
    gif.PaintStatusImage(c.DC());
    EXPECT_EQ(c.Pixel(5, 5), kStripWhite);
    // Loading succeeds again after the two failures, so they leave nothing behind that would block
    // a good picture.
    std::string bytes = ReadFileBytes(DataPath(L"three.gif"));
    EXPECT_TRUE(gif.Load(bytes.data(), bytes.size())) << "from memory";
    EXPECT_EQ(gif.GetFrameCount(), 3u);
}
