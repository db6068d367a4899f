/*
 * Checks a slider and a hot key box from the outside. The slider tests hand made-up events
 * straight to the control, then read back its value, thumb rectangle, button state and the
 * notifications kept in a log. The hot key tests build a real window from a small layout, drive
 * the native window inside the control with messages, and read the result through the control.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#include "HotKeyUI.h"
#include "LumoraLanguage.h"
#include "SliderUI.h"
#include "TestWindow.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// The slider belongs to the fixture and sits in no layout, so Send passes events to it directly.
// TearDown unhooks the log and deletes the slider while the host member is still alive.
struct SliderFixture : public ::testing::Test {
    void SetUp() override {
        slider = new CSliderUI;
        slider->SetName(L"slider");
        slider->SetManager(&host.pm, NULL, false);
        host.pm.AddNotifier(&log);
    }
    void TearDown() override {
        host.pm.RemoveNotifier(&log);
        delete slider;
    }
    void Send(int type, POINT pt, WPARAM wParam = 0) {
        TEventUI e = Event(type, pt, wParam);
        e.pSender = slider;
        slider->Event(e);
    }
    PaintHost host;
    NotifyLog log;
    CSliderUI* slider = nullptr;
};

}  // namespace

// With a margin the rail runs from zero to 100 - zero. At margin 10, position 20 gives (20 - 10) *
// 100 / 80 = 12.5, cut to 12, and position 95 lies past 90 and gives the maximum. A vertical rail
// counts from the bottom, so position 25 means 75.
TEST_F(SliderFixture, ValueFromPositionFollowsTheRail) {
    struct Case {
        bool horizontal;
        int zero;  // dead margin at both ends
        int min, max, value;
        int pos;
        int expected;
    } cases[] = {
        {true, 0, 0, 100, 7, 50, 50},    {true, 0, 0, 100, 7, 100, 100}, {true, 0, 0, 100, 7, 140, 100},
        {true, 0, 0, 100, 7, 0, 0},      {true, 0, 0, 100, 7, -5, 0},    {true, 10, 0, 100, 7, 50, 50},
        {true, 10, 0, 100, 7, 20, 12},   {true, 10, 0, 100, 7, 5, 0},    {true, 10, 0, 100, 7, 95, 100},
        {true, 0, -50, 50, 7, 25, -25},  {false, 0, 0, 100, 7, 25, 75},  {false, 0, 0, 100, 7, 100, 0},
        {false, 0, 0, 100, 7, 0, 100},   {false, 10, 0, 100, 7, 50, 50}, {true, 0, 5, 5, 5, 80, 5},
        // Margins that eat the whole rail leave the value alone.
        {true, 50, 0, 100, 7, 30, 7},    {true, 60, 0, 100, 7, 30, 7},   {false, 50, 0, 100, 7, 30, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.horizontal ? "h" : "v") << " zero " << c.zero << " pos " << c.pos);
        slider->SetHorizontal(c.horizontal);
        slider->SetZeroStartPoint(c.horizontal ? SIZE{c.zero, 0} : SIZE{0, c.zero});
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        // Set anew for each case because the release in the case before may have changed it; the
        // rows with no rail left expect this value back.
        slider->SetValue(c.value);
        slider->SetPos(c.horizontal ? RECT{0, 0, 100, 20} : RECT{0, 0, 20, 100});
        POINT pt = c.horizontal ? POINT{c.pos, 10} : POINT{10, c.pos};
        EXPECT_EQ(slider->ValueFromPoint(pt), c.expected);
        Send(EVT_BUTTONUP, pt);
        EXPECT_EQ(slider->GetValue(), c.expected);
    }
}

// The thumb travels the rail less its own length: 110 - 10 = 100, so value 50 puts its left edge
// at 50. Across the rail it is centred: (20 - 8) / 2 = 6. On a vertical slider the minimum is at
// the bottom, and the thumb also rests there when minimum and maximum are equal.
TEST_F(SliderFixture, ThumbStandsAtTheValueAndAtTheMinimumWithoutSpan) {
    slider->SetThumbSize(SIZE{10, 8});
    slider->SetPos(RECT{0, 0, 110, 20});
    slider->SetValue(50);
    EXPECT_EQ(slider->GetThumbRect().left, 50);
    EXPECT_EQ(slider->GetThumbRect().top, 6);
    slider->SetHorizontal(false);
    slider->SetPos(RECT{0, 0, 20, 110});
    slider->SetValue(100);
    EXPECT_EQ(slider->GetThumbRect().top, 0);
    EXPECT_EQ(slider->GetThumbRect().left, 5);
    slider->SetValue(0);
    EXPECT_EQ(slider->GetThumbRect().bottom, 110);
    slider->SetMaxValue(0);
    EXPECT_EQ(slider->GetThumbRect().bottom, 110);
}

TEST_F(SliderFixture, RailClickJumpsOnReleaseAndDragIsHeldInside) {
    slider->SetPos(RECT{0, 0, 100, 20});
    slider->SetValue(0);
    Send(EVT_BUTTONDOWN, POINT{70, 10});
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(log.Count(L"valuechanged"), 0);
    EXPECT_EQ(slider->GetButtonState() & STATE_CAPTURED, 0u);
    Send(EVT_BUTTONUP, POINT{70, 10});
    EXPECT_EQ(slider->GetValue(), 70);
    EXPECT_EQ(log.Count(L"valuechanged"), 1);

    // Drag the thumb: moves inside the rail change the value, outside it nothing.
    RECT rcThumb = slider->GetThumbRect();
    Send(EVT_BUTTONDOWN, Centre(rcThumb));
    EXPECT_NE(slider->GetButtonState() & STATE_CAPTURED, 0u);
    Send(EVT_MOUSEMOVE, POINT{30, 10});
    EXPECT_EQ(slider->GetValue(), 30);
    Send(EVT_MOUSEMOVE, POINT{130, 10});
    EXPECT_EQ(slider->GetValue(), 30);
    // A release outside the rail is clamped to the end, unlike a move outside, which is ignored.
    Send(EVT_BUTTONUP, POINT{130, 10});
    EXPECT_EQ(slider->GetValue(), 100);
    Send(EVT_MOUSEMOVE, POINT{20, 10});
    EXPECT_EQ(slider->GetValue(), 100);
}

TEST_F(SliderFixture, WheelStepsAndStaysInRange) {
    slider->SetPos(RECT{0, 0, 100, 20});
    slider->SetChangeStep(30);
    slider->SetValue(50);
    int expected[] = {80, 100, 100};
    for (int v : expected) {
        Send(EVT_SCROLLWHEEL, POINT{50, 10}, SB_LINEUP);
        EXPECT_EQ(slider->GetValue(), v);
    }
    // From 100 these steps give 70, 40, 10, 0 and 0.
    for (int i = 0; i < 5; i++) Send(EVT_SCROLLWHEEL, POINT{50, 10}, SB_LINEDOWN);
    EXPECT_EQ(slider->GetValue(), 0);
    // Three steps up and five down: a step that leaves the value at a limit is reported too.
    EXPECT_EQ(log.Count(L"valuechanged"), 8);
}

TEST_F(SliderFixture, DisabledSliderIgnoresTheMouse) {
    slider->SetPos(RECT{0, 0, 100, 20});
    slider->SetEnabled(false);
    EXPECT_NE(slider->GetButtonState() & STATE_DISABLED, 0u);
    Send(EVT_BUTTONUP, POINT{70, 10});
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(log.Count(L"valuechanged"), 0);
}

namespace {

std::wstring NoneText() { return CLumoraLanguage::TranslateKey(L"STRING_NONE").GetData(); }

const wchar_t kHotKeyLayout[] =
    L"<Window size=\"300,120\"><VerticalLayout>"
    L"<HotKey name=\"hk\" height=\"40\" textpadding=\"4,2,4,2\"/><Button name=\"other\" height=\"30\"/>"
    L"</VerticalLayout></Window>";

struct HotKeyFixture : public ::testing::Test {
    void SetUp() override {
        h = wnd.CreateShown(300, 120);
        ASSERT_NE(h, nullptr);
        hk = static_cast<CHotKeyUI*>(wnd.Find(L"hk"));
        ASSERT_NE(hk, nullptr);
        wnd.PM().AddNotifier(&log);
    }
    void TearDown() override {
        wnd.PM().RemoveNotifier(&log);
        // TearDown also runs after a failed ASSERT in SetUp, when h may still be null.
        if (::IsWindow(h)) ::DestroyWindow(h);
    }
    void Focus() {
        wnd.PM().SetFocus(hk);
        ASSERT_TRUE(::IsWindowVisible(hk->GetNativeWindow()));
    }
    CTestWindow wnd{kHotKeyLayout};
    HWND h = nullptr;
    CHotKeyUI* hk = nullptr;
    NotifyLog log;
};

}  // namespace

// The padding takes 2 pixels at the top and 2 at the bottom. For a control 40 high that leaves 36,
// and (36 - 25) / 2 = 5 puts the native window 7 below the control's top.
TEST_F(HotKeyFixture, NativeWindowIsTwentyFivePixelsHighCentredInATallControl) {
    HWND hNative = hk->GetNativeWindow();
    ASSERT_NE(hNative, nullptr);
    RECT rc = {};
    ::GetWindowRect(hNative, &rc);
    ::MapWindowPoints(HWND_DESKTOP, h, reinterpret_cast<LPPOINT>(&rc), 2);
    const RECT& item = hk->GetPos();
    EXPECT_EQ(rc.bottom - rc.top, 25);
    EXPECT_EQ(rc.top, item.top + 2 + (item.bottom - item.top - 4 - 25) / 2);
    EXPECT_EQ(rc.left, item.left + 4);
}

TEST_F(HotKeyFixture, PlainLetterBecomesCtrlAltLetter) {
    Focus();
    HWND hNative = hk->GetNativeWindow();
    ::SendMessageW(hNative, WM_KEYDOWN, 'K', 0x00250001);
    ::SendMessageW(hNative, WM_KEYUP, 'K', 0xC0250001);
    WORD key = 0, mods = 0;
    hk->GetHotKey(key, mods);
    EXPECT_EQ(key, 'K');
    EXPECT_EQ(mods, HOTKEYF_CONTROL | HOTKEYF_ALT);
}

// Full-width forms lie 0xFEE0 above ASCII: 0xFF41 - 0xFEE0 = 0x61, a small a, which is stored as
// key 'A'. Like a plain letter, each gets Ctrl and Alt added.
TEST_F(HotKeyFixture, FullWidthLettersAndDigitsFromAnInputMethod) {
    Focus();
    HWND hNative = hk->GetNativeWindow();
    struct Case {
        WCHAR ch;
        WORD key;
    } cases[] = {{0xFF41, 'A'}, {0xFF3A, 'Z'}, {0xFF17, '7'}};
    for (const Case& c : cases) {
        ::SendMessageW(hNative, WM_CHAR, c.ch, 0);
        WORD key = 0, mods = 0;
        hk->GetHotKey(key, mods);
        EXPECT_EQ(key, c.key) << std::hex << c.ch;
        EXPECT_EQ(mods, HOTKEYF_CONTROL | HOTKEYF_ALT);
    }
}

// HKM_SETHOTKEY takes the key in the low byte and the modifiers in the high byte, so this sets
// Ctrl with key 0. Losing focus must replace that with the none text, report the text change
// before the focus loss, and hide the native window.
TEST_F(HotKeyFixture, LeavingWithModifiersOnlyShowsNoneThenReports) {
    Focus();
    HWND hNative = hk->GetNativeWindow();
    ::SendMessageW(hNative, HKM_SETHOTKEY, MAKEWORD(0, HOTKEYF_CONTROL), 0);
    log.Clear();
    ::SendMessageW(hNative, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(std::wstring(hk->GetText().GetData()), NoneText());
    std::vector<std::wstring> expected = {L"textchanged", L"killfocus"};
    EXPECT_EQ(log.Types(), expected);
    EXPECT_FALSE(::IsWindowVisible(hNative));
}

TEST_F(HotKeyFixture, SetHotKeyShowsTheNamesAndKeyZeroShowsNone) {
    hk->SetHotKey('G', HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    std::wstring text = hk->GetText().GetData();
    EXPECT_EQ(text, std::wstring(CHotKeyUI::KeyName(VK_CONTROL, 0).GetData()) + L" + " +
                        CHotKeyUI::KeyName(VK_SHIFT, 0).GetData() + L" + " + CHotKeyUI::KeyName('G', 0).GetData());
    EXPECT_FALSE(CHotKeyUI::KeyName('G', 0).IsEmpty());
    WORD key = 0, mods = 0;
    hk->GetHotKey(key, mods);
    EXPECT_EQ(key, 'G');
    EXPECT_EQ(mods, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    hk->SetHotKey(0, HOTKEYF_ALT);
    EXPECT_EQ(std::wstring(hk->GetText().GetData()), NoneText());
}

// Before a native window exists, setting leaves the text empty and getting does not write to its
// output arguments, so 7 and 9 survive.
TEST(HotKey, WithoutWindowSetAndGetDoNothing) {
    CHotKeyUI hk;
    hk.SetHotKey('A', HOTKEYF_CONTROL);
    WORD key = 7, mods = 9;
    hk.GetHotKey(key, mods);
    EXPECT_EQ(key, 7);
    EXPECT_EQ(mods, 9);
    EXPECT_TRUE(hk.GetText().IsEmpty());
}
