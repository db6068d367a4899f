/*
 * Exercises the base control of the UI library: how attribute strings turn into state, which texts
 * get translated, how points hit a control, which events become notifications and what is painted.
 * The notification tests attach a control tree to a paint manager, send events straight to a
 * control and read back what a recorder collected. The painting tests position a control over a
 * white canvas, draw it and compare single pixels. The translator and the resource path are set
 * through static calls, so a test that sets one clears it again before it ends.
 */
#include <gtest/gtest.h>
#include "UIlib.h"
#include "LumoraLanguage.h"
#include "TestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
using Recorder = NotifyRecorder;

// Paints one control into a white canvas.
void PaintInto(Canvas& c, CControlUI& ctrl) {
    // The whole canvas is passed as the paint area, so a control positioned over c.Rect() has all
    // of its pixels inside it.
    RECT rc = c.Rect();
    ctrl.DoPaint(c.DC(), rc);
}

// Fields without a parameter here, such as wParam, start at zero; a test that needs one sets it on
// the returned event.
TEventUI MakeEvent(int type, CControlUI* target, POINT pt = POINT{0, 0}) {
    TEventUI e = {};
    e.Type = type;
    e.pSender = target;
    e.ptMouse = pt;
    return e;
}
}  // namespace

// The rows run in order on one control, so a row may rest on an earlier one. Width "-5" expects
// 31, the width left by pos "-1,-1,30,40" (30 minus -1), and the lower-case "tag" row expects the
// 77 set just above it. Moving or removing a row can therefore break a later one.
TEST(Control, AttributesFromLayouts) {
    CControlUI c;
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        // Runs after the attribute has been set and sees only the control. The "unknown" row
        // accepts whatever it finds, so it shows no more than that an unrecognised name is
        // tolerated.
        std::function<bool(CControlUI&)> check;
    } cases[] = {
        {L"pos", L"10,20,110,70", [](CControlUI& x) {
             // The numbers are left, top, right and bottom: 110 - 10 gives the width 100 and 70 -
             // 20 the height 50. In the next row left and top are negative, and the position is
             // then taken from right and bottom, 30 and 40.
             return x.GetFixedXY().cx == 10 && x.GetFixedXY().cy == 20 && x.GetFixedWidth() == 100 &&
                    x.GetFixedHeight() == 50;
         }},
        {L"pos", L"-1,-1,30,40", [](CControlUI& x) { return x.GetFixedXY().cx == 30 && x.GetFixedXY().cy == 40; }},
        {L"padding", L"1,2,3,4", [](CControlUI& x) { return x.GetPadding().top == 2 && x.GetPadding().bottom == 4; }},
        {L"bkcolor", L"  #FF102030", [](CControlUI& x) { return x.GetBkColor() == 0xFF102030; }},
        {L"bkcolor1", L"0xFF0000FF", [](CControlUI& x) { return x.GetBkColor() == 0xFF0000FF; }},
        {L"bkcolor2", L"FFABCDEF", [](CControlUI& x) { return x.GetBkColor2() == 0xFFABCDEF; }},
        {L"bordercolor", L"#FF00FF00", [](CControlUI& x) { return x.GetBorderColor() == 0xFF00FF00; }},
        {L"bordersize", L"2", [](CControlUI& x) { return x.GetBorderSize() == 2; }},
        {L"borderround", L"6,7", [](CControlUI& x) { return x.GetBorderRound().cx == 6 && x.GetBorderRound().cy == 7; }},
        {L"width", L"-5", [](CControlUI& x) { return x.GetFixedWidth() == 31; }},  // negative ignored
        {L"minwidth", L"12abc", [](CControlUI& x) { return x.GetMinWidth() == 12; }},
        {L"maxheight", L"x", [](CControlUI& x) { return x.GetMaxHeight() == 0; }},  // missing number is 0
        {L"name", L"ok", [](CControlUI& x) { return x.GetName() == L"ok"; }},
        {L"userdata", L"u", [](CControlUI& x) { return x.GetUserData() == L"u"; }},
        {L"Tag", L"77", [](CControlUI& x) { return x.GetTag() == 77; }},
        {L"tag", L"99", [](CControlUI& x) { return x.GetTag() == 77; }},  // names are case-sensitive
        {L"enabled", L"True", [](CControlUI& x) { return !x.IsEnabled(); }},
        {L"mouse", L"false", [](CControlUI& x) { return !x.IsMouseEnabled(); }},
        {L"visible", L"true", [](CControlUI& x) { return x.IsVisible(); }},
        {L"float", L"true", [](CControlUI& x) { return x.IsFloat(); }},
        {L"shortcut", L"kx", [](CControlUI& x) { return x.GetShortcut() == L'k'; }},
        {L"menu", L"true", [](CControlUI& x) { return x.IsContextMenuUsed(); }},
        {L"dragdrop", L"true", [](CControlUI& x) { return x.IsDropAvailable(); }},
        {L"relativepos", L"50,0,50,0", [](CControlUI& x) {
             // The first number is the horizontal move and the third the horizontal zoom, both in
             // percent; the vertical pair is left at 0 and not checked.
             return x.IsRelativePos() && x.GetRelativePos().nMoveXPercent == 50 && x.GetRelativePos().nZoomXPercent == 50;
         }},
        {L"unknown", L"1", [](CControlUI&) { return true; }},
    };
    for (Case& k : cases) {
        c.SetAttribute(k.name, k.value);
        // A failed row does not stop the loop, so one early failure can show up again in the rows
        // that build on its value. The printed name and value tell them apart.
        EXPECT_TRUE(k.check(c)) << k.name << "=" << k.value;
    }
}

// Pairs need double quotes and a single space between them. Parsing ends at the first pair that
// breaks this, but what was applied before it stays in place.
TEST(Control, AttributeListStopsAtTheFirstMalformedPair) {
    CControlUI one;
    one.ApplyAttributeList(L"text=\"hello\" name=\"n\"");
    EXPECT_STREQ(one.GetText(), L"hello");
    EXPECT_STREQ(one.GetName(), L"n");
    CControlUI two;
    // Two spaces instead of one are enough to lose the second pair.
    two.ApplyAttributeList(L"text=\"hello\"  name=\"n\"");
    EXPECT_STREQ(two.GetText(), L"hello");
    EXPECT_STREQ(two.GetName(), L"");
    CControlUI broken;
    // The single quotes around x end the parsing, so the well-formed text pair behind it is not
    // applied either.
    broken.ApplyAttributeList(L"userdata=\"a\" name='x' text=\"t\"");
    EXPECT_STREQ(broken.GetUserData(), L"a");
    EXPECT_STREQ(broken.GetText(), L"");
}

#if defined(LUMORA_HAVE_LEXORA)
// Which setter is called decides about translation: SetAttribute and the Key setters look the text
// up, while SetText and SetToolTip store it untouched.
TEST(Control, OnlyLayoutAndProgramTextsAreTranslated) {
    struct Tr : ITranslator {
        bool Init(const wchar_t*, const wchar_t*) override { return true; }
        bool SetLanguage(const wchar_t*) override { return true; }
        const wchar_t* GetLanguage() override { return L"english"; }
        // A key other than STRING_OK comes back unchanged, which is why SetToolTipKey(L"plain")
        // below yields "plain".
        const wchar_t* GetText(const wchar_t* key) override { return wcscmp(key, L"STRING_OK") == 0 ? L"Okay" : key; }
    } tr;
    CLumoraLanguage::SetTranslator(&tr);
    CControlUI c;
    c.SetText(L"STRING_OK");  // a peer's chat text or a typed name stays as it is
    EXPECT_STREQ(c.GetText(), L"STRING_OK");
    c.SetToolTip(L"STRING_OK");
    EXPECT_STREQ(c.GetToolTip(), L"STRING_OK");
    c.SetAttribute(L"text", L"STRING_OK");  // from a layout
    EXPECT_STREQ(c.GetText(), L"Okay");
    c.SetAttribute(L"tooltip", L"STRING_OK");
    EXPECT_STREQ(c.GetToolTip(), L"Okay");
    // Without this reset the "Okay" from the attribute above would still be there, and the next
    // check could pass even if SetTextKey did nothing.
    c.SetText(L"");
    c.SetTextKey(L"STRING_OK");  // from the program's code
    EXPECT_STREQ(c.GetText(), L"Okay");
    c.SetToolTipKey(L"plain");
    EXPECT_STREQ(c.GetToolTip(), L"plain");
    // The translator was handed over as a pointer to a local object, so it has to be taken out
    // before tr goes out of scope.
    CLumoraLanguage::SetTranslator(NULL);
}
#endif

TEST(Control, PositionAndHitTesting) {
    CPaintManagerUI pm;
    CControlUI c;
    // c is declared after pm and is therefore destroyed first, while the manager it points to
    // still exists.
    c.SetManager(&pm, NULL, false);
    // Right 10 is raised to left 50 and bottom 5 to top 40, so the stored rectangle never has a
    // negative size.
    c.SetPos(RECT{50, 40, 10, 5});  // inverted: empty at the left and top edge
    EXPECT_EQ(c.GetPos().right, 50);
    EXPECT_EQ(c.GetPos().bottom, 40);
    EXPECT_FALSE(c.IsUpdateNeeded());
    c.SetPos(RECT{0, 0, 20, 20});
    struct Finder {
        // Accepts whichever control it is offered, so the results below depend on the point and
        // the flags alone.
        static CControlUI* CALLBACK Any(CControlUI* p, LPVOID) { return p; }
    };
    POINT inside = {5, 5}, edge = {20, 5};
    EXPECT_EQ(c.FindControl(Finder::Any, &inside, FIND_HITTEST), &c);
    EXPECT_EQ(c.FindControl(Finder::Any, &edge, FIND_HITTEST), nullptr);  // right edge excluded
    // Nothing is switched back on from here; each search passes just the flag that belongs to the
    // switch turned off right before it.
    c.SetMouseEnabled(false);
    EXPECT_EQ(c.FindControl(Finder::Any, &inside, FIND_HITTEST), nullptr);
    c.SetEnabled(false);
    EXPECT_EQ(c.FindControl(Finder::Any, &inside, FIND_ENABLED), nullptr);
    c.SetVisible(false);
    EXPECT_EQ(c.FindControl(Finder::Any, &inside, FIND_VISIBLE), nullptr);

    c.SetAttribute(L"bkimagewidth", L"50");
    c.SetAttribute(L"bkimageheight", L"25");
    RECT wide = {0, 0, 100, 100};
    // Width 50 grows to 100, so the height 25 doubles to 50. The other 50 rows are split evenly,
    // which puts the picture between 25 and 75.
    RECT r = c.CalcCenterImageRect(wide);  // 2:1 picture in a square: full width, centred height
    EXPECT_EQ(r.top, 25);
    EXPECT_EQ(r.bottom, 75);
    EXPECT_EQ(r.left, 0);
}

TEST(Control, VisibilityNotifiesBeforeItChanges) {
    CPaintManagerUI pm;
    Recorder rec;
    pm.AddNotifier(&rec);
    CControlUI* root = new CControlUI;
    root->SetName(L"c");
    pm.AttachDialog(root);
    pm.SetFocus(root);
    ASSERT_EQ(pm.GetFocus(), root);
    // Attaching and focusing may have been recorded too; after this, types[0] and
    // visibleAtNotify[0] belong to the hiding.
    rec.types.clear();
    rec.visibleAtNotify.clear();
    root->SetAttribute(L"visible", L"no");
    // Stops the test before index 0 is read from an empty list, and leaves room for further
    // notifications besides the first.
    ASSERT_GE(rec.types.size(), 1u);
    EXPECT_EQ(rec.types[0], L"showwindow");
    EXPECT_EQ(rec.wparams[0], 0u);
    EXPECT_TRUE(rec.visibleAtNotify[0]);
    EXPECT_EQ(pm.GetFocus(), nullptr);
    size_t n = rec.types.size();
    root->SetVisible(false);  // unchanged: no notification
    EXPECT_EQ(rec.types.size(), n);
    // rec is declared after pm and dies first, so it must be removed or the manager would be
    // destroyed while holding a pointer to a dead recorder.
    pm.RemoveNotifier(&rec);
}

TEST(Control, ContextMenuAndTimerEventsBecomeNotifications) {
    CPaintManagerUI pm;
    Recorder rec;
    pm.AddNotifier(&rec);
    CContainerUI* root = new CContainerUI;
    CControlUI* child = new CControlUI;
    child->SetName(L"child");
    root->Add(child);
    pm.AttachDialog(root);

    TEventUI e = MakeEvent(EVT_CONTEXTMENU, child);
    child->Event(e);
    EXPECT_TRUE(rec.types.empty());  // without "menu" it is dropped at the root
    child->SetAttribute(L"menu", L"true");
    child->Event(e);
    ASSERT_EQ(rec.types.size(), 1u);
    EXPECT_EQ(rec.types[0], L"menu");
    EXPECT_EQ(rec.names[0], L"child");

    // The wParam of the timer event has to arrive unchanged as the wParam of the notification.
    TEventUI t = MakeEvent(EVT_TIMER, child);
    t.wParam = 42;
    child->Event(t);
    ASSERT_EQ(rec.types.size(), 2u);
    EXPECT_EQ(rec.types[1], L"timer");
    EXPECT_EQ(rec.wparams[1], 42u);

    // An event filter that answers false swallows the event.
    struct Swallow {
        static bool No(void*) { return false; }
    };
    child->OnEvent += Swallow::No;
    // The same event was recorded a moment ago, so a count that stays at 2 can only be the work of
    // the filter.
    child->Event(t);
    EXPECT_EQ(rec.types.size(), 2u);
    pm.RemoveNotifier(&rec);
}

// inner follows outer when dropping is switched on but not when it is switched off again. An
// earlier "false" is not held on to: the first check does not keep the second from turning true.
TEST(Control, DropTargetIsInheritedAndRemembered) {
    CPaintManagerUI pm;
    CContainerUI* outer = new CContainerUI;
    CControlUI* inner = new CControlUI;
    outer->Add(inner);
    pm.AttachDialog(outer);
    EXPECT_FALSE(inner->IsDropAvailable());
    outer->SetAttribute(L"dragdrop", L"true");
    EXPECT_TRUE(inner->IsDropAvailable());
    outer->SetDropAvailable(false);
    EXPECT_TRUE(inner->IsDropAvailable());
}

TEST(ControlPaint, BackgroundColoursGradientsAndBorder) {
    CPaintManagerUI pm;
    struct Case {
        const wchar_t* attrs;
        // The pixel to probe. With a border of 1, x = 0 lies on the border and x = 1 already on
        // the background.
        int x, y;
        // Written as 0xRRGGBB without alpha: the attribute #FF0000FF is expected as 0x0000FF.
        unsigned expect;
    } cases[] = {
        {L"bkcolor=\"#FF0000FF\"", 10, 10, 0x0000FF},
        {L"bkcolor=\"#00FF0000\"", 10, 10, 0xFFFFFF},  // alpha 0 draws nothing
        {L"bkcolor=\"#FF0000FF\" bordersize=\"1\" bordercolor=\"#FFFF0000\"", 0, 50, 0xFF0000},
        {L"bkcolor=\"#FF0000FF\" bordersize=\"1\" bordercolor=\"#FFFF0000\"", 1, 50, 0x0000FF},
        {L"bkcolor=\"#FF0000FF\" borderround=\"6,6\"", 0, 0, 0xFFFFFF},  // outside the rounded outline
        {L"bkcolor=\"#FF0000FF\" borderround=\"6,6\"", 50, 50, 0x0000FF},
        {L"bkcolor=\"#FFFF0000\" bkcolor2=\"#FF00FF00\" bkcolor3=\"#FF0000FF\"", 50, 0, 0xFF0000},
        {L"bkcolor=\"#FF00FF00\" bkimage=\"file='missing.png'\"", 50, 50, 0x00FF00},  // drawn without it
    };
    for (const Case& k : cases) {
        // A new canvas and control for each row keep colours and attributes from leaking into the
        // next one.
        Canvas c(100, 101);
        CControlUI ctrl;
        ctrl.SetManager(&pm, NULL, false);
        ctrl.ApplyAttributeList(k.attrs);
        ctrl.SetPos(c.Rect());
        PaintInto(c, ctrl);
        EXPECT_EQ(c.Pixel(k.x, k.y), k.expect) << k.attrs << " @" << k.x << "," << k.y;
    }

    // The lower gradient starts at top + 50 (truncated middle of 101 rows): row 50 is colour 2.
    Canvas g(10, 101);
    CControlUI grad;
    grad.SetManager(&pm, NULL, false);
    grad.ApplyAttributeList(L"bkcolor=\"#FFFF0000\" bkcolor2=\"#FF00FF00\" bkcolor3=\"#FF0000FF\"");
    grad.SetPos(g.Rect());
    PaintInto(g, grad);
    // The mask leaves only green, which must be at full strength where the second colour begins.
    EXPECT_EQ(g.Pixel(5, 50) & 0x00FF00, 0x00FF00u);
    // Row 49 ends the upper gradient and may fall a little short of pure green, hence a lower
    // bound instead of equality.
    EXPECT_GT(g.Pixel(5, 49) & 0x00FF00, 0x00C000u);
    EXPECT_GT(g.Pixel(5, 100) & 0xFF, 0xE0u);
    // A masked value below 0x001000 means no red at all and green under 0x10, so the last row is
    // almost pure blue.
    EXPECT_LT(g.Pixel(5, 100) & 0xFFFF00, 0x001000u);

    // The focus border colour replaces the border colour while focused.
    Canvas f(20, 20);
    CControlUI focus;
    focus.SetManager(&pm, NULL, false);
    focus.ApplyAttributeList(L"bordersize=\"1\" bordercolor=\"#FFFF0000\" focusbordercolor=\"#FF00FF00\"");
    focus.SetPos(f.Rect());
    // The event alone makes the control draw as focused; the manager's SetFocus is not involved.
    TEventUI e = MakeEvent(EVT_SETFOCUS, &focus);
    focus.Event(e);
    PaintInto(f, focus);
    EXPECT_EQ(f.Pixel(0, 10), 0x00FF00u);
}

TEST(ControlPaint, BackgroundImageIsCentredWhenAsked) {
    // The picture below is named without a folder and is looked up in this one. The path is
    // static, so it is emptied at the end for the tests that follow.
    CPaintManagerUI::SetResourcePath(VELMORA_TEST_DATA L"\\");
    CPaintManagerUI pm;
    Canvas c(100, 100);
    CControlUI ctrl;
    ctrl.SetManager(&pm, NULL, false);
    ctrl.ApplyAttributeList(L"bkimage=\"opaque.png\" bkimagewidth=\"100\" bkimageheight=\"50\" centerimage=\"true\"");
    ctrl.SetPos(c.Rect());
    PaintInto(c, ctrl);
    // The 100 by 50 picture sits in rows 25 to 75 of the 100 rows, so row 10 keeps the white of
    // the canvas and row 50 shows the picture.
    EXPECT_EQ(c.Pixel(50, 10), 0xFFFFFFu);
    EXPECT_EQ(c.Pixel(50, 50), 0xFF0000u);
    CPaintManagerUI::SetResourcePath(L"");
}
