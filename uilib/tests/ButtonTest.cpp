/*
 * Tests push buttons, options and check boxes by sending them events directly and looking at the
 * outcome, which is the picture they paint and the notifications they send. The pictures are
 * strips of plainly coloured frames, so ShownFrame can tell from one pixel which frame a control
 * has chosen. The fixture holds the manager that passes the notifications on and the log that
 * collects them in order. Tests clear the log where the entries of a preparing step would be
 * counted as well.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
// The index in this table is the frame number, so the order has to match the frames of the strips.
// A strip of four uses the first four colours.
const unsigned kFrameColours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};

// The strip frame a control shows, read back from its first pixels.
int ShownFrame(CControlUI& ctrl, int x = 2, int y = 2) {
    // The canvas is at least as large as the controls painted on it. A pixel that has none of the
    // frame colours, such as bare canvas, gives -1.
    Canvas c(200, 40);
    ctrl.DoPaint(c.DC(), c.Rect());
    unsigned px = c.Pixel(x, y);
    for (int i = 0; i < 6; i++)
        if (px == kFrameColours[i]) return i;
    return -1;
}

// The default point 5,5 lies inside the controls these tests place at the origin, so a press and a
// release without a point make a full click.
void Send(CControlUI& ctrl, int type, POINT pt = POINT{5, 5}, WCHAR key = 0) {
    TEventUI e = Event(type, pt, 0, key);
    e.pSender = &ctrl;
    ctrl.Event(e);
}

// The controls are locals of the test bodies, so they are gone before the log is taken off the
// manager and the manager itself is destroyed.
struct ButtonFixture : public ::testing::Test {
    void SetUp() override { host.pm.AddNotifier(&log); }
    void TearDown() override { host.pm.RemoveNotifier(&log); }
    DataFolderScope data;
    PaintHost host;
    NotifyLog log;
};
}  // namespace

// In a strip of four, frame 0 is the normal look, 1 hot, 2 pushed and 3 disabled.
TEST_F(ButtonFixture, StripFrameFollowsHotPushedAndDisabled) {
    CButtonUI btn;
    btn.SetManager(&host.pm, NULL, false);
    btn.SetAttribute(L"normalimage", L"button_strip4.bmp");
    btn.SetPos(RECT{0, 0, 40, 20});
    EXPECT_EQ(ShownFrame(btn), 0);
    Send(btn, EVT_MOUSEENTER);
    EXPECT_EQ(ShownFrame(btn), 1);
    Send(btn, EVT_BUTTONDOWN, POINT{10, 10});
    EXPECT_EQ(ShownFrame(btn), 2);
    Send(btn, EVT_MOUSEMOVE, POINT{100, 10});  // dragged out: no longer pushed
    // Frame 1 and not 0: dragging out ends the pushed look, but no EVT_MOUSELEAVE has been sent,
    // so the button still counts as hot.
    EXPECT_EQ(ShownFrame(btn), 1);
    Send(btn, EVT_BUTTONUP, POINT{100, 10});
    EXPECT_EQ(log.Count(L"click"), 0);  // released outside
    Send(btn, EVT_BUTTONDOWN, POINT{10, 10});
    Send(btn, EVT_BUTTONUP, POINT{10, 10});
    EXPECT_EQ(log.Count(L"click"), 1);
    // Both presses were announced, though just the one released inside became a click.
    EXPECT_EQ(log.Count(L"buttondown"), 2);
    btn.SetEnabled(false);
    EXPECT_EQ(ShownFrame(btn), 3);
    // Disabling clears the state bits, the hot one included, so frame 3 does not come from a bit
    // left over in GetButtonState.
    EXPECT_EQ(btn.GetButtonState(), 0u);
    EXPECT_FALSE(btn.Activate());
    EXPECT_EQ(log.Count(L"mouseenter"), 1);
}

// A fore picture is drawn whole where its dest says, over the state frame,
// in every state: a search button's magnifier over its plain face.
TEST_F(ButtonFixture, ForeImageIsDrawnWholeOverTheStateFrame) {
    CButtonUI btn;
    btn.SetManager(&host.pm, NULL, false);
    btn.SetAttribute(L"normalimage", L"button_strip4.bmp");
    // Frames of this strip are 10 pixels wide, so source 40 to 50 cuts out frame 4. It lands at
    // 20,5 to 30,15, where 25,10 is the middle, while the default 2,2 still reads the state frame
    // beneath.
    btn.SetAttribute(L"foreimage", L"file='button_strip6.bmp' source='40,0,50,10' dest='20,5,30,15'");
    btn.SetPos(RECT{0, 0, 40, 20});
    EXPECT_STREQ(L"file='button_strip6.bmp' source='40,0,50,10' dest='20,5,30,15'", btn.GetForeImage());
    EXPECT_EQ(ShownFrame(btn), 0);
    EXPECT_EQ(ShownFrame(btn, 25, 10), 4);
    btn.SetEnabled(false);
    EXPECT_EQ(ShownFrame(btn), 3);
    EXPECT_EQ(ShownFrame(btn, 25, 10), 4);
}

// With childbutton on, the rightmost childoffset pixels act as a second button, with frame 4 for
// hot and 5 for pushed. The area is measured from the right edge: 100 - 20 = 80, and after the
// move 210 - 20 = 190.
TEST_F(ButtonFixture, ChildAreaIsPressedAndAnnouncedOnItsOwn) {
    CButtonUI btn;
    btn.SetManager(&host.pm, NULL, false);
    btn.SetAttribute(L"normalimage", L"button_strip6.bmp");
    btn.SetAttribute(L"childbutton", L"true");
    btn.SetAttribute(L"childoffset", L"20");
    btn.SetAttribute(L"childtooltip", L"more");
    btn.SetAttribute(L"tooltip", L"main");
    btn.SetPos(RECT{0, 0, 100, 20});
    EXPECT_EQ(btn.GetChildRect().left, 80);
    Send(btn, EVT_MOUSEENTER);
    Send(btn, EVT_MOUSEMOVE, POINT{90, 10});
    EXPECT_EQ(ShownFrame(btn), 4);
    EXPECT_STREQ(btn.GetToolTip(), L"more");
    Send(btn, EVT_BUTTONDOWN, POINT{90, 10});
    EXPECT_EQ(ShownFrame(btn), 5);
    // A press in the child area is announced as childbtndown in place of buttondown, and the
    // release there makes no click.
    EXPECT_EQ(log.Types(), (std::vector<std::wstring>{L"mouseenter", L"childbtndown"}));
    Send(btn, EVT_BUTTONUP, POINT{90, 10});
    EXPECT_EQ(log.Count(L"click"), 0);
    btn.SetToolTip(L"changed");  // a new tooltip waits until the pointer leaves the child area
    EXPECT_STREQ(btn.GetToolTip(), L"more");
    Send(btn, EVT_MOUSEMOVE, POINT{10, 10});
    EXPECT_STREQ(btn.GetToolTip(), L"changed");
    EXPECT_EQ(ShownFrame(btn), 1);
    btn.SetPos(RECT{10, 0, 210, 20});  // the child area follows the button
    EXPECT_EQ(btn.GetChildRect().left, 190);
}

TEST_F(ButtonFixture, KeysFocusMoveAndSizeEstimates) {
    CButtonUI btn;
    btn.SetManager(&host.pm, NULL, false);
    btn.SetPos(RECT{0, 0, 80, 20});
    btn.SetAttribute(L"needmovemsg", L"true");
    Send(btn, EVT_KEYDOWN, POINT{0, 0}, VK_SPACE);
    Send(btn, EVT_KEYDOWN, POINT{0, 0}, VK_RETURN);
    Send(btn, EVT_KEYDOWN, POINT{0, 0}, L'A');
    Send(btn, EVT_SETFOCUS);
    Send(btn, EVT_KILLFOCUS);
    Send(btn, EVT_MOUSEMOVE, POINT{5, 5});
    // Space and return each click, the letter A does nothing, and the move is reported because
    // needmovemsg was set.
    EXPECT_EQ(log.Types(), (std::vector<std::wstring>{L"click", L"click", L"setfocus", L"killfocus", L"mousemove"}));
    btn.SetKeyboardEnabled(false);
    Send(btn, EVT_KEYDOWN, POINT{0, 0}, VK_SPACE);
    EXPECT_EQ(log.Count(L"click"), 2);
    // With the keyboard off, the flags shrink to the cursor flag alone and space no longer clicks,
    // so the count stays at 2.
    EXPECT_EQ(btn.GetControlFlags(), FLAG_SETCURSOR);

    btn.SetFixedWidth(80);
    SIZE sz = btn.EstimateSize(SIZE{500, 500});
    EXPECT_EQ(sz.cx, 80);
    // No height is fixed, so it follows from the default font, text height plus 8, and not from
    // the 500 pixels on offer.
    EXPECT_EQ(sz.cy, host.pm.GetDefaultFontInfo()->tm.tmHeight + 8);

    // A dotted frame stays on only while "drawdot" is the last attribute set.
    CButtonUI dotted;
    dotted.SetManager(&host.pm, NULL, false);
    dotted.SetPos(RECT{0, 0, 100, 30});
    dotted.SetAttribute(L"drawdot", L"draw");
    Canvas c(100, 30);
    dotted.DoPaint(c.DC(), c.Rect());
    int grey = 0;
    // Counts the grey dots along row 6, where the upper edge of the frame runs; a match adds 1. A
    // dotted line has gaps, so the check asks for more than 10 of the 80 pixels and not for an
    // exact number.
    for (int x = 10; x < 90; x++) grey += c.Pixel(x, 6) == 0x969696;
    EXPECT_GT(grey, 10);
    dotted.SetAttribute(L"text", L"");
    Canvas c2(100, 30);
    dotted.DoPaint(c2.DC(), c2.Rect());
    grey = 0;
    for (int x = 10; x < 90; x++) grey += c2.Pixel(x, 6) == 0x969696;
    EXPECT_EQ(grey, 0);
}

TEST_F(ButtonFixture, GroupedOptionsAreExclusiveWithinTheirGroupOnly) {
    COptionUI a, b, c, other;
    COptionUI* all[] = {&a, &b, &c, &other};
    const wchar_t* names[] = {L"a", L"b", L"c", L"other"};
    for (int i = 0; i < 4; i++) {
        all[i]->SetName(names[i]);
        // The group is named before the option has a manager, and the grouping must still work
        // once SetManager has been called.
        all[i]->SetAttribute(L"group", i < 3 ? L"g1" : L"g2");
        all[i]->SetManager(&host.pm, NULL, true);
        all[i]->SetPos(RECT{0, 0, 40, 20});
    }
    other.Selected(true);
    a.Selected(true);
    // Drops what the two selections above may have logged, so the entries below belong to the
    // click on b.
    log.Clear();
    Send(b, EVT_BUTTONDOWN);
    Send(b, EVT_BUTTONUP);
    EXPECT_FALSE(a.IsSelected());
    EXPECT_TRUE(b.IsSelected());
    EXPECT_TRUE(other.IsSelected());  // another group is left alone
    // The three entries are the press, selectchanged and click. The selection is announced before
    // the click, so a click handler already finds the new state.
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[1].type, L"selectchanged");
    EXPECT_EQ(log.entries[1].name, L"b");  // nothing from the option that was deselected
    EXPECT_EQ(log.entries[2].type, L"click");

    log.Clear();
    Send(b, EVT_BUTTONDOWN);
    Send(b, EVT_BUTTONUP);  // the selected one clicked again stays selected
    EXPECT_TRUE(b.IsSelected());
    EXPECT_EQ(log.Count(L"selectchanged"), 0);
    EXPECT_EQ(log.Count(L"click"), 1);

    // Return clicks without selecting; space selects.
    log.Clear();
    Send(c, EVT_KEYDOWN, POINT{0, 0}, VK_RETURN);
    EXPECT_FALSE(c.IsSelected());
    EXPECT_EQ(log.Count(L"click"), 1);
    Send(c, EVT_KEYDOWN, POINT{0, 0}, VK_SPACE);
    EXPECT_TRUE(c.IsSelected());
    EXPECT_FALSE(b.IsSelected());

    // A disabled option keeps only its selection.
    c.SetEnabled(false);
    EXPECT_TRUE(c.IsSelected());
    EXPECT_FALSE(c.Activate());
}

// Without a group a click flips the option: selected after the first and third click, cleared
// after the second, which is i % 2 == 0 with i counted from 0.
TEST_F(ButtonFixture, UngroupedOptionTogglesAndCheckBoxNotifiesOnce) {
    COptionUI opt;
    opt.SetManager(&host.pm, NULL, true);
    opt.SetPos(RECT{0, 0, 40, 20});
    for (int i = 0; i < 3; i++) {
        Send(opt, EVT_BUTTONDOWN);
        Send(opt, EVT_BUTTONUP);
        EXPECT_EQ(opt.IsSelected(), i % 2 == 0);
    }
    EXPECT_EQ(log.Count(L"selectchanged"), 3);
    log.Clear();

    CCheckBoxUI box;
    box.SetManager(&host.pm, NULL, true);
    box.SetPos(RECT{0, 0, 60, 10});
    // A check box gives the six frames meanings of its own: frame 4, the hot child area of a push
    // button, is here the disabled, unchecked box.
    box.SetAttribute(L"normalimage", L"button_strip6.bmp");
    Send(box, EVT_MOUSEENTER);
    Send(box, EVT_BUTTONDOWN);
    Send(box, EVT_BUTTONUP);
    EXPECT_TRUE(box.GetCheck());
    EXPECT_EQ(log.Count(L"selectchanged"), 1);
    EXPECT_EQ(log.Count(L"click"), 1);
    EXPECT_EQ(ShownFrame(box), 3);  // hot and checked
    box.SetCheck(false);
    box.SetEnabled(false);
    EXPECT_EQ(ShownFrame(box), 4);  // disabled and unchecked
    EXPECT_STREQ(box.GetClass(), L"CheckBoxUI");
    // The box answers to the names of the option and the button too, so code that asks for either
    // of those can handle it.
    EXPECT_NE(box.GetInterface(L"Option"), nullptr);
    EXPECT_NE(box.GetInterface(L"Button"), nullptr);
}

TEST_F(ButtonFixture, SelectedOptionDrawsItsSelectedImageAndColour) {
    COptionUI opt;
    opt.SetManager(&host.pm, NULL, true);
    opt.SetPos(RECT{0, 0, 40, 10});
    opt.SetAttribute(L"normalimage", L"button_strip4.bmp");
    // Source 50 to 60 cuts out frame 5, a colour the strip of four does not contain, so a result
    // of 5 can come from the selected picture alone.
    opt.SetAttribute(L"selectedimage", L"file='button_strip6.bmp' source='50,0,60,10'");
    EXPECT_EQ(ShownFrame(opt), 0);
    opt.Selected(true);
    EXPECT_EQ(ShownFrame(opt), 5);
}

// The product's check boxes give the checked picture apart: the unchecked
// one is then a four-state strip, never cut as six frames.
TEST_F(ButtonFixture, CheckBoxWithACheckedPictureDrawsTwoStateStrips) {
    CCheckBoxUI box;
    box.SetManager(&host.pm, NULL, true);
    box.SetPos(RECT{0, 0, 40, 10});
    box.SetAttribute(L"normalimage", L"button_strip4.bmp");
    box.SetAttribute(L"selectedimage", L"file='button_strip6.bmp' source='50,0,60,10'");
    // Read near the right edge, at 37 of 40. A frame cut at the wrong width may still start with
    // the right colour and would go unnoticed at x = 2.
    EXPECT_EQ(ShownFrame(box, 37), 0);
    Send(box, EVT_MOUSEENTER);
    EXPECT_EQ(ShownFrame(box, 37), 1);
    box.SetCheck(true);
    // The box is still hot here, but the checked picture has a fixed source and shows frame 5 all
    // the same.
    EXPECT_EQ(ShownFrame(box, 37), 5);
    box.SetCheck(false);
    Send(box, EVT_MOUSELEAVE, POINT{100, 5});
    box.SetEnabled(false);
    // Once unchecked, the box is back on its normal strip, whose disabled frame is 3.
    EXPECT_EQ(ShownFrame(box, 37), 3);
}

// A radio mark's selected picture is a state strip like its normal one: one
// frame fills the control, never the whole strip squeezed into it.
TEST_F(ButtonFixture, SelectedOptionWithoutSourceShowsTheFrameOfItsState) {
    COptionUI opt;
    opt.SetManager(&host.pm, NULL, true);
    opt.SetPos(RECT{0, 0, 40, 10});
    opt.SetAttribute(L"normalimage", L"button_strip6.bmp");
    opt.SetAttribute(L"selectedimage", L"button_strip4.bmp");
    opt.Selected(true);
    EXPECT_EQ(ShownFrame(opt, 2), 0);
    // Squeezed into 40 pixels, the four frames would take 10 each and x = 37 would show frame 3.
    // At x = 2 both ways of drawing give frame 0, so this second reading is the one that decides.
    EXPECT_EQ(ShownFrame(opt, 37), 0) << "the strip is squeezed into the control";
    Send(opt, EVT_MOUSEENTER);
    EXPECT_EQ(ShownFrame(opt, 37), 1);
    Send(opt, EVT_MOUSELEAVE, POINT{100, 5});
    opt.SetEnabled(false);
    // The selection outlasts disabling, and the selected strip uses the same order as a normal
    // one: 0 normal, 1 hot, 3 disabled.
    EXPECT_EQ(ShownFrame(opt, 37), 3);
}
