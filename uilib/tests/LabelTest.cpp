/*
 * Labels are tested without a window: attributes are read back through getters, and painting goes
 * to a canvas whose pixels are examined. The paint tests use a host with a paint manager that
 * supplies default font and colours, so a label must get its manager and position before it
 * paints. Mouse and focus events are passed directly to the label, and a log attached to the
 * manager collects what it announces.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
// Rows of the canvas that hold any dark pixel.
int DarkRows(Canvas& c, int cx, int cy) {
    // A row counts once, at its first dark pixel, so the result measures the height of the text
    // and not the amount of ink.
    int rows = 0;
    for (int y = 0; y < cy; y++) {
        for (int x = 0; x < cx; x++) {
            // Just the blue byte is tested. Black text on white is found, but blue text would not
            // count as dark.
            if ((c.Pixel(x, y) & 0xFF) < 0x80) {
                rows++;
                break;
            }
        }
    }
    return rows;
}
}  // namespace

TEST(Label, AttributesSetStyleColoursAndPadding) {
    struct Case {
        // Attributes are applied in order to a fresh label, so a later pair has to undo the bits
        // of an earlier one. DT_LEFT and DT_TOP are 0 and can't be seen as set bits, which is why
        // those cases list the bits that must be gone. Switching is case-sensitive: "TRUE" turns
        // the ellipsis off again.
        std::vector<std::pair<const wchar_t*, const wchar_t*>> attrs;
        UINT styleSet, styleClear;
    } cases[] = {
        {{{L"align", L"center"}, {L"align", L"right"}}, DT_RIGHT, DT_CENTER},
        {{{L"align", L"right"}, {L"align", L"left"}}, 0, DT_RIGHT | DT_CENTER},
        {{{L"align", L"left center"}}, DT_CENTER, DT_RIGHT},  // words found as substrings, last wins
        {{{L"valign", L"bottom"}}, DT_BOTTOM, DT_VCENTER},
        {{{L"valign", L"top"}}, 0, DT_VCENTER | DT_BOTTOM},
        {{{L"endellipsis", L"true"}}, DT_END_ELLIPSIS, 0},
        {{{L"endellipsis", L"true"}, {L"endellipsis", L"TRUE"}}, 0, DT_END_ELLIPSIS},
        {{{L"pathellipsis", L"true"}}, DT_PATH_ELLIPSIS, 0},
    };
    for (const Case& c : cases) {
        CLabelUI label;
        for (auto& a : c.attrs) label.SetAttribute(a.first, a.second);
        EXPECT_EQ(label.GetTextStyle() & c.styleSet, c.styleSet) << testing::PrintToString(std::wstring(c.attrs[0].second));
        EXPECT_EQ(label.GetTextStyle() & c.styleClear, 0u) << testing::PrintToString(std::wstring(c.attrs[0].second));
    }
    CLabelUI label;
    // Colours are written as alpha, red, green, blue in hex, with or without the leading #.
    label.SetAttribute(L"textcolor", L"#FF112233");
    label.SetAttribute(L"disabledtextcolor", L"FF445566");
    label.SetAttribute(L"font", L"3");
    label.SetAttribute(L"textpadding", L"1,2,3,4");
    label.SetAttribute(L"showhtml", L"true");
    label.SetAttribute(L"name", L"lbl");  // passed on to the control base
    EXPECT_EQ(label.GetTextColor(), 0xFF112233u);
    EXPECT_EQ(label.GetDisabledTextColor(), 0xFF445566u);
    EXPECT_EQ(label.GetFont(), 3);
    // The four numbers are left, top, right, bottom, so the last one is the bottom.
    EXPECT_EQ(label.GetTextPadding().bottom, 4);
    EXPECT_TRUE(label.IsShowHtml());
    EXPECT_STREQ(label.GetName(), L"lbl");
    // RGB(0x10, 0x20, 0x30) is stored as 0x00302010; the true flag swaps red and blue and leaves
    // the alpha byte 0.
    label.SetTextColor(RGB(0x10, 0x20, 0x30), true);  // COLORREF order converted
    EXPECT_EQ(label.GetTextColor(), 0x00102030u);
    // GetInterface is asked for "Label", while GetClass answers "LabelUI"; the two names are not
    // interchangeable.
    EXPECT_EQ(static_cast<CLabelUI*>(label.GetInterface(L"Label")), &label);
    EXPECT_STREQ(label.GetClass(), L"LabelUI");
}

TEST(Label, DefaultColourIsTakenAtTheFirstPaintAndKept) {
    PaintHost host;
    host.pm.SetDefaultFontColor(0xFF0000FF);
    CLabelUI label;
    label.SetManager(&host.pm, NULL, false);
    label.SetText(L"MMM");
    label.SetPos(RECT{0, 0, 100, 30});
    Canvas c(100, 30);
    label.DoPaint(c.DC(), c.Rect());
    // Painting has stored the manager's default in the label itself, so the change of default
    // below no longer reaches it.
    EXPECT_EQ(label.GetTextColor(), 0xFF0000FFu);
    host.pm.SetDefaultFontColor(0xFFFF0000);
    Canvas c2(100, 30);
    label.DoPaint(c2.DC(), c2.Rect());
    EXPECT_EQ(label.GetTextColor(), 0xFF0000FFu);
    // One pixel of the exact text colour is enough, and the search stops there; blended edge
    // pixels do not match.
    bool blue = false;
    for (int x = 0; x < 60 && !blue; x++)
        for (int y = 0; y < 30 && !blue; y++) blue = c2.Pixel(x, y) == 0x0000FF;
    EXPECT_TRUE(blue);
}

TEST(Label, EstimatesFontHeightPlusFourAndPaintsNothingWithoutText) {
    PaintHost host;
    CLabelUI label;
    label.SetManager(&host.pm, NULL, false);
    label.SetFixedWidth(50);
    SIZE sz = label.EstimateSize(SIZE{300, 300});
    EXPECT_EQ(sz.cx, 50);
    // With a font 16 pixels high, for example, the label would ask for 20.
    EXPECT_EQ(sz.cy, host.pm.GetDefaultFontInfo()->tm.tmHeight + 4);
    label.SetFixedHeight(22);
    // A fixed height replaces the font-based one, and the available size of 0 does not reduce it.
    EXPECT_EQ(label.EstimateSize(SIZE{0, 0}).cy, 22);

    label.SetShowHtml(true);
    label.SetPos(RECT{0, 0, 50, 22});
    Canvas c(50, 22);
    label.DoPaint(c.DC(), c.Rect());
    EXPECT_EQ(DarkRows(c, 50, 22), 0);
}

TEST(Label, DisabledHtmlLabelWrapsWhileEnabledStaysOnOneLine) {
    PaintHost host;
    // Both colours are black, because DarkRows would miss a lighter disabled colour and the two
    // row counts could not be compared.
    host.pm.SetDefaultFontColor(0xFF000000);
    host.pm.SetDefaultDisabledColor(0xFF000000);
    int line = host.LineHeight();
    // Six words do not fit into 60 pixels, and the height leaves room for four lines, so wrapped
    // text can show.
    const int cx = 60, cy = 4 * line;
    int rows[2] = {0, 0};
    for (int disabled = 0; disabled < 2; disabled++) {
        CLabelUI label;
        label.SetManager(&host.pm, NULL, false);
        label.SetAttribute(L"valign", L"top");
        label.SetShowHtml(true);
        label.SetText(L"word word word word word word");
        label.SetEnabled(disabled == 0);
        label.SetPos(RECT{0, 0, cx, cy});
        Canvas c(cx, cy);
        label.DoPaint(c.DC(), c.Rect());
        rows[disabled] = DarkRows(c, cx, cy);
    }
    EXPECT_GT(rows[0], 0);
    // A single line can't darken more rows than the line height; a larger count means that a
    // second line was painted.
    EXPECT_LE(rows[0], line);
    EXPECT_GT(rows[1], line);
}

TEST(Label, AnnouncesMouseEnterAndLeave) {
    PaintHost host;
    NotifyLog log;
    host.pm.AddNotifier(&log);
    CLabelUI label;
    label.SetManager(&host.pm, NULL, false);
    TEventUI e = Event(EVT_MOUSEENTER);
    label.DoEvent(e);
    e = Event(EVT_MOUSELEAVE);
    label.DoEvent(e);
    // Focus is taken silently: the label becomes focused, but the log below gets no entry for it.
    e = Event(EVT_SETFOCUS);
    label.DoEvent(e);
    EXPECT_TRUE(label.IsFocused());
    EXPECT_EQ(log.Types(), (std::vector<std::wstring>{L"mouseenter", L"mouseleave"}));
    // The log is destroyed before the host, being declared after it, so it must be taken off the
    // manager first.
    host.pm.RemoveNotifier(&log);
}
