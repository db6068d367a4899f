/*
 * Checks how marked-up text is laid out and drawn by comparing it with plain text measured in the
 * same fonts. Measure asks DrawHtmlText for the size alone, while the drawing tests render into a
 * Canvas and then look at its pixels. DefaultVariant supplies the bold, italic or underlined font
 * that a tag should lead to, so expected and actual widths come from one paint manager.
 * DrawHtmlText takes the rectangle and the link count by reference and may rewrite them, so a test
 * that measures or draws links again sets them anew first.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// The natural extent of a markup text.
SIZE Measure(PaintHost& host, LPCWSTR text, UINT style = 0, RECT rc = RECT{0, 0, 9999, 100}) {
    // A count of zero goes with the two NULL link arrays: the caller has no room for links and
    // wants none.
    int n = 0;
    // With DT_CALCRECT the call writes the extent into rc. That is this function's own copy, so
    // the caller's rectangle keeps its values, yet its width still limits wrapping.
    CRenderHtmlText::DrawHtmlText(host.pm.GetPaintDC(), &host.pm, rc, text, 0xFF000000, NULL, NULL, n,
                                  style | DT_CALCRECT);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Looks the font up before adding it, so asking twice for one style does not depend on AddFont
// handling duplicates. Face and size are those of the manager's default font.
HFONT DefaultVariant(PaintHost& host, bool bold, bool underline, bool italic) {
    TFontInfo* f = host.pm.GetDefaultFontInfo();
    HFONT h = host.pm.GetFont(f->sFontName, f->iSize, bold, underline, italic);
    if (h == NULL) h = host.pm.AddFont(f->sFontName, f->iSize, bold, underline, italic);
    return h;
}

// Right and bottom are exclusive, and an empty area gives false. The match is exact, so a smoothed
// edge pixel does not count as the colour itself.
bool HasColour(Canvas& c, const RECT& area, unsigned rgb) {
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++)
            if (c.Pixel(x, y) == rgb) return true;
    return false;
}

}  // namespace

// Each row pairs a markup text with the size it must take. Widths are sums of separately measured
// pieces, because a bold "B" between two plain letters is a run of its own.
TEST(HtmlText, TagsChangeWidthAndHeightAsTheyShould) {
    PaintHost host;
    HFONT bold = DefaultVariant(host, true, false, false);
    HFONT italic = DefaultVariant(host, false, false, true);
    HFONT under = DefaultVariant(host, false, true, false);
    int line = host.LineHeight();
    int wA = host.Width(L"A"), wC = host.Width(L"C");
    struct Case {
        const wchar_t* text;
        int width;   // -1: not checked
        int height;
    } cases[] = {
        {L"AC", host.Width(L"AC"), line},
        {L"A<b>B</b>C", wA + host.Width(L"B", bold) + wC, line},
        {L"{b}AB{/b}", host.Width(L"AB", bold), line},           // either bracket style
        {L"<b}AB</b>", host.Width(L"AB", bold), line},           // brackets need not match
        {L"<b>AB", host.Width(L"AB", bold), line},               // unclosed tag
        {L"</b></c></f>A", wA, line},                            // stray closing tags pop nothing
        {L"<q>A<z 5>C", wA + wC, line},                          // unknown tags are skipped
        {L"<u>AB</u>", host.Width(L"AB", under), line},
        {L"<i>AB", host.Width(L"AB", italic), line},
        {L"<x 18>A", 18 + wA, line},
        {L"<y 28>A", wA, 28},
        {L"A<n>C", (std::max)(wA, wC), 2 * line},
        {L"A\nC", (std::max)(wA, wC), 2 * line},
        {L"<p 10>A</p>", wA, line + 10},
        {L"<r><b>A</r>C", host.Width(L"<b>AC"), line},           // raw text shows tags as text
        {L"<{>", host.Width(L"{"), line},                         // escapes
        {L"{<}", host.Width(L"<"), line},
        {L"<c #FFFF0000>A</c>C", wA + wC, line},
        {L"<s>A</s>C", wA + wC, line},
        {L"<", host.Width(L"<"), line},                           // a lone bracket is text
    };
    // The default rectangle is 9999 wide, so no row here wraps by itself; two lines come from a
    // tag or a newline. For example "<x 18>A" is 18 plus the width of "A", and "<p 10>A</p>" is
    // one line plus 10 high.
    for (const Case& c : cases) {
        SIZE sz = Measure(host, c.text);
        EXPECT_EQ(sz.cx, c.width) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(sz.cy, c.height) << testing::PrintToString(std::wstring(c.text));
    }
}

// Nested tags of one kind must be undone one at a time. If the inner closing tag restored the
// plain font, "B" would be measured narrower or wider than its bold form and the sum would differ.
TEST(HtmlText, BoldInsideBoldKeepsTheOuterFontUntilItsOwnClosingTag) {
    PaintHost host;
    HFONT big = host.pm.AddFont(L"Tahoma", 20, false, false, false);
    HFONT bigBold = host.pm.AddFont(L"Tahoma", 20, true, false, false);
    CStdString text;
    // The font tag names a font by its index in the manager, which is known only at run time,
    // hence the formatted text.
    text.Format(L"<f %d><b>A<b>A</b>B</b>C</f>", host.pm.GetFontIndex(big));
    // After the inner closing tag the big bold font is still in force for "B".
    SIZE sz = Measure(host, text);
    // Both "A"s and the "B" are bold; "C" comes after the outer closing tag and is back in the
    // plain 20 size.
    EXPECT_EQ(sz.cx, host.Width(L"AAB", bigBold) + host.Width(L"C", big));
    // A face, a size and style words name the font; missing fonts are added.
    EXPECT_EQ(Measure(host, L"<f Tahoma 20 Bold>AAB</f>C").cx, host.Width(L"AAB", bigBold) + host.Width(L"C"));
    // Measuring is enough to add a font. No Tahoma 13 in italic and underline exists in this host
    // yet, so the count must grow by exactly one.
    int before = static_cast<int>(host.pm.GetCustomFontCount());
    Measure(host, L"<f Tahoma 13 italic underline>A</f>");
    EXPECT_EQ(static_cast<int>(host.pm.GetCustomFontCount()), before + 1);
}

TEST(HtmlText, WordBreakEllipsisAndLongTexts) {
    PaintHost host;
    int line = host.LineHeight();
    int wHello = host.Width(L"hello ");
    // Wide enough for "hello wo" but not for "hello world", so a break inside the word would show
    // as text left on the first line.
    RECT narrow = {0, 0, wHello + host.Width(L"wo"), 1000};
    SIZE sz = Measure(host, L"hello world", DT_WORDBREAK, narrow);
    EXPECT_EQ(sz.cy, 2 * line);  // "world" moved whole to the next line
    EXPECT_LE(sz.cx, narrow.right);

    // Chinese text breaks after any character.
    int wHan = host.Width(L"\x4E2D\x6587\x4E2D");
    // Exactly three characters wide, so six characters need two full lines and the measured width
    // equals the limit.
    RECT han = {0, 0, wHan, 1000};
    sz = Measure(host, L"\x4E2D\x6587\x4E2D\x6587\x4E2D\x6587", DT_WORDBREAK, han);
    EXPECT_EQ(sz.cy, 2 * line);
    EXPECT_EQ(sz.cx, wHan);

    // A very long run wraps over many lines and the call comes back.
    std::wstring longText(20000, L'x');
    RECT wide = {0, 0, 200, 100000};
    sz = Measure(host, longText.c_str(), DT_WORDBREAK, wide);
    // Whole characters per line, then the line count rounded up. With an "x" 6 wide, 200 / 6 gives
    // 33 per line and (20000 + 32) / 33 gives 607 lines.
    int perLine = 200 / host.Width(L"x");
    int lines = (20000 + perLine - 1) / perLine;
    // Two lines of slack, since the estimate uses the width of a single character and not that of
    // a whole run.
    EXPECT_NEAR(sz.cy, lines * line, 2 * line);

    // A character wider than the whole rectangle cannot stall the layout.
    RECT tiny = {0, 0, 2, 1000};
    // Two pixels hold no "W" at all, so the layout has to move on although nothing fits. Reaching
    // the next line is already most of the check.
    sz = Measure(host, L"WWW", DT_WORDBREAK | DT_END_ELLIPSIS, tiny);
    EXPECT_GE(sz.cy, line);
}

// Draws the expected result as literal text on one canvas and the shortened text on another, then
// compares them pixel by pixel.
TEST(HtmlText, EndEllipsisShortensTheVisibleText) {
    PaintHost host;
    Canvas full(300, 40), cut(300, 40);
    int w = host.Width(L"ABCDEFGHIJ");
    // Two pixels short of the whole text, so the last letter cannot fit and the ellipsis must come
    // into play.
    RECT rc = {0, 0, w - 2, 40};
    int n = 0;
    CRenderHtmlText::DrawHtmlText(full.DC(), &host.pm, rc, L"ABCDEFG...", 0xFF000000, NULL, NULL, n, DT_SINGLELINE);
    // The first call may have changed rc, and both drawings must start from the same rectangle.
    rc = RECT{0, 0, w - 2, 40};
    CRenderHtmlText::DrawHtmlText(cut.DC(), &host.pm, rc, L"ABCDEFGHIJ", 0xFF000000, NULL, NULL, n,
                                  DT_SINGLELINE | DT_END_ELLIPSIS);
    // The run lost the "J" that overflowed and two more characters; the dots follow.
    // Glyph edges may blend differently where the dots join, nothing more.
    int wShown = host.Width(L"ABCDEFG...");
    // Left of the shown width the two canvases are compared with each other; right of it every
    // pixel that is not white counts as ink that should have been cut.
    int diff = 0, inkBeyond = 0;
    for (int y = 0; y < 40; y++) {
        for (int x = 0; x < 300; x++) {
            if (x < wShown) diff += full.Pixel(x, y) != cut.Pixel(x, y);
            else inkBeyond += cut.Pixel(x, y) != 0xFFFFFF;
        }
    }
    EXPECT_LE(diff, 12);
    EXPECT_EQ(inkBeyond, 0);
}

TEST(HtmlText, ColoursAndSelectionAreDrawn) {
    PaintHost host;
    Canvas c(200, 40);
    RECT rc = {0, 0, 200, 40};
    int n = 0;
    // Has to be set before drawing, because the selected run takes its background from the manager
    // at that time.
    host.pm.SetDefaultSelectedBkColor(0xFF00FF00);
    CRenderHtmlText::DrawHtmlText(c.DC(), &host.pm, rc, L"<c #FF0000>MMMM</c> <s>MM</s>", 0xFF000000, NULL, NULL, n,
                                  0);
    int wRed = host.Width(L"MMMM");
    // The colour tag must replace the black passed as the text colour: red is found over the four
    // letters and pure black is not.
    EXPECT_TRUE(HasColour(c, RECT{0, 0, wRed, 40}, 0xFF0000));
    EXPECT_FALSE(HasColour(c, RECT{0, 0, wRed, 40}, 0x000000));
    // Both edges are measured from the start of the blank, so the area covers the two selected
    // letters and leaves the blank out.
    RECT sel = {wRed + host.Width(L" "), 0, wRed + host.Width(L" MM"), 40};
    EXPECT_TRUE(HasColour(c, sel, 0x00FF00));  // selected text gets the selection background
    EXPECT_TRUE(HasColour(c, sel, 0x000000));
}

// The link count works both ways: it goes in as the room in the two arrays and comes back as the
// number of entries filled.
TEST(HtmlText, LinksYieldRectanglesAndTextsForHitTesting) {
    PaintHost host;
    Canvas c(400, 100);
    RECT links[8] = {};
    CStdString texts[8];
    int n = 8;
    RECT rc = {0, 0, 400, 100};
    CRenderHtmlText::DrawHtmlText(c.DC(), &host.pm, rc, L"Go <a first>One</a> or <a second>Two</a>!", 0xFF000000,
                                  links, texts, n, 0);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(texts[0], L"first");
    EXPECT_STREQ(texts[1], L"second");
    HFONT under = DefaultVariant(host, false, true, false);
    // The text before the link is measured in the default font and the link itself in the
    // underlined one, as that is how each is drawn.
    EXPECT_EQ(links[0].left, host.Width(L"Go "));
    EXPECT_EQ(links[0].right - links[0].left, host.Width(L"One", under));
    EXPECT_TRUE(::PtInRect(&links[1], Centre(links[1])));
    // The rectangles must not overlap: the middle of the second link lies outside the first.
    EXPECT_FALSE(::PtInRect(&links[0], Centre(links[1])));

    // Room for one link: only the first is reported.
    n = 1;
    // The arrays still have eight places, so it is the count passed in, and not their size, that
    // limits what is written.
    rc = RECT{0, 0, 400, 100};
    CRenderHtmlText::DrawHtmlText(c.DC(), &host.pm, rc, L"<a first>One</a> <a second>Two</a>", 0xFF000000, links,
                                  texts, n, 0);
    EXPECT_EQ(n, 1);

    // No room at all: nothing is written.
    n = 0;
    rc = RECT{0, 0, 400, 100};
    CRenderHtmlText::DrawHtmlText(c.DC(), &host.pm, rc, L"<a x>One</a>", 0xFF000000, NULL, NULL, n, 0);
    EXPECT_EQ(n, 0);
}

TEST(HtmlText, WrappedLinkGivesOneRectanglePerLineWithTheSameText) {
    PaintHost host;
    Canvas c(400, 200);
    RECT links[8] = {};
    CStdString texts[8];
    int n = 8;
    HFONT under = DefaultVariant(host, false, true, false);
    // Holds the first two words with the blank after them, so "cccc" wraps and the link is split
    // over two lines.
    RECT rc = {0, 0, host.Width(L"aaaa bbbb ", under), 200};
    CRenderHtmlText::DrawHtmlText(c.DC(), &host.pm, rc, L"<a wrap>aaaa bbbb cccc</a>", 0xFF000000, links, texts, n,
                                  DT_WORDBREAK);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(texts[0], L"wrap");
    EXPECT_STREQ(texts[1], L"wrap");
    EXPECT_EQ(links[0].top, 0);
    // The second piece starts right where the first ends, so there is no gap between the lines
    // that belongs to no piece.
    EXPECT_EQ(links[1].top, links[0].bottom);
    EXPECT_EQ(links[1].left, 0);
}

TEST(HtmlText, PicturesComeOnlyFromTheResourceFolder) {
    // Plain names, subfolders and resource numbers pass. Drive letters, leading slashes of either
    // kind, URLs, the empty name and any ".." step are refused. "a..b.png" passes because its dots
    // are part of a name and not a step upwards.
    struct Case {
        const wchar_t* name;
        bool allowed;
    } cases[] = {
        {L"pic.png", true},        {L"skin\\pic.png", true},         {L"skin/pic.png", true},
        {L"1541", true},           {L"C:\\Windows\\win.ini", false}, {L"c:pic.png", false},
        {L"\\\\server\\s\\p", false}, {L"//server/s/p", false},      {L"\\Windows\\x.png", false},
        {L"..\\pic.png", false},   {L"skin\\..\\..\\pic.png", false}, {L"file:///c:/x.png", false},
        {L"", false},              {L"a..b.png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRenderHtmlText::IsAllowedPictureName(c.name), c.allowed) << testing::PrintToString(std::wstring(c.name));

    // Declared before the host, so it is destroyed after it and the data folder stays in force for
    // the host's whole life.
    DataFolderScope data;
    PaintHost host;
    int line = host.LineHeight();
    // Through the resource folder the picture is placed (10 x 8, two frames of 5).
    EXPECT_EQ(Measure(host, L"<i html_pic.bmp>").cx, 10);
    // Split into two frames, the picture takes the width of one: 10 / 2 = 5.
    EXPECT_EQ(Measure(host, L"<i html_pic.bmp 2 1>").cx, 5);
    EXPECT_EQ(Measure(host, L"<i file='html_pic.bmp'>").cx, 10);
    // The number of images held now; the refused names below must not add to it.
    int loaded = host.pm.GetImageCount();
    // The same file named by an absolute or escaping path is never opened.
    std::wstring absolute = std::wstring(L"<i ") + VELMORA_TEST_DATA + L"\\html_pic.bmp>";
    std::wstring quoted = std::wstring(L"<i file='") + VELMORA_TEST_DATA + L"\\html_pic.bmp'>";
    const wchar_t* refused[] = {absolute.c_str(), quoted.c_str(), L"<i file='..\\data\\html_pic.bmp'>",
                                L"<i missing.bmp>"};
    for (const wchar_t* text : refused) {
        SIZE sz = Measure(host, text);
        // A picture that is refused or missing takes no width, but the line keeps the height of a
        // text line.
        EXPECT_EQ(sz.cx, 0) << testing::PrintToString(std::wstring(text));
        EXPECT_EQ(sz.cy, line);
    }
    EXPECT_EQ(host.pm.GetImageCount(), loaded);

    // A picture that does not fit behind the text moves to the next line.
    RECT rc = {0, 0, host.Width(L"AA") + 5, 100};
    // Only 5 pixels are left after "AA" and the picture needs 10, so it goes to a second line,
    // which is as high as the larger of a text line and the picture's 8.
    SIZE sz = Measure(host, L"AA<i html_pic.bmp>", DT_WORDBREAK, rc);
    EXPECT_EQ(sz.cy, line + (std::max)(line, 8));
}

TEST(HtmlText, SingleLineCentringAndPlainText) {
    PaintHost host;
    Canvas c(200, 60);
    RECT rc = {0, 0, 200, 60};
    int n = 0;
    CRenderHtmlText::DrawHtmlText(c.DC(), &host.pm, rc, L"MM", 0xFF000000, NULL, NULL, n,
                                  DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    int w = host.Width(L"MM");
    // A drawing call with centring leaves the centred rectangle in rc. The halves are whole
    // numbers: a text 21 wide starts at 100 - 10 = 90.
    EXPECT_EQ(rc.left, 100 - w / 2);
    EXPECT_EQ(rc.right - rc.left, w);
    EXPECT_EQ(rc.top, 30 - host.LineHeight() / 2);
    // The area left of the returned rectangle must stay free of ink, so the text was really drawn
    // where rc says.
    EXPECT_FALSE(HasColour(c, RECT{0, 0, rc.left, 60}, 0x000000));
    EXPECT_TRUE(HasColour(c, rc, 0x000000));

    Canvas p(200, 60);
    RECT rp = {0, 0, 200, 60};
    CRenderHtmlText::DrawTextW(p.DC(), &host.pm, rp, L"<b>", 0xFF0000FF, -1, DT_SINGLELINE);
    EXPECT_TRUE(HasColour(p, RECT{0, 0, host.Width(L"<b>"), 60}, 0x0000FF));  // plain text shows the tag
    CRenderHtmlText::DrawTextW(p.DC(), NULL, rp, L"x", 0, -1, 0);            // no manager: nothing
    // Without a text, as without a manager, the call has to return; there is no result to compare.
    CRenderHtmlText::DrawTextW(p.DC(), &host.pm, rp, NULL, 0, -1, 0);
}
