/*
 * Checks how a text control finds links in its markup, follows the pointer over them, measures
 * wrapped text and translates language keys. The fixture ties the control to a paint host and a
 * notification log; events go straight to the control and the log shows what it announced. Links
 * are looked up only after a paint into an off-screen canvas, so each link test sets the text,
 * paints, and then asks for counts and rectangles.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#if defined(LUMORA_HAVE_LEXORA)
#include "LumoraLanguage.h"
#endif

using namespace LumoraCore;
using namespace LumoraTest;

namespace {
struct TextFixture : public ::testing::Test {
    void SetUp() override {
        host.pm.AddNotifier(&log);
        text.SetManager(&host.pm, NULL, false);
        text.SetShowHtml(true);
        text.SetPos(RECT{0, 0, 390, 60});
    }
    // The log is destroyed before the host, so the manager has to let go of it here.
    void TearDown() override { host.pm.RemoveNotifier(&log); }
    void Paint() {
        Canvas c(400, 60);
        text.DoPaint(c.DC(), c.Rect());
    }
    // Delivers the event directly to the control, with no window or hit test in between.
    void Send(int type, POINT pt) {
        TEventUI e = Event(type, pt);
        e.pSender = &text;
        text.Event(e);
    }
    PaintHost host;
    NotifyLog log;
    CTextUI text;
};
}  // namespace

TEST_F(TextFixture, ClickingALinkSendsItsIndex) {
    text.SetText(L"See <a one>One</a> and <a two>Two</a>.");
    Paint();
    ASSERT_EQ(text.GetLinkCount(), 2);
    // The content is what follows the "a" in the tag, and indices start at 0, so index 2 is past
    // the end of two links and gives null.
    EXPECT_STREQ(*text.GetLinkContent(1), L"two");
    EXPECT_EQ(text.GetLinkContent(2), nullptr);
    EXPECT_EQ(text.GetControlFlags(), FLAG_SETCURSOR);
    Send(EVT_BUTTONDOWN, Centre(text.GetLinkRect(1)));
    Send(EVT_BUTTONUP, Centre(text.GetLinkRect(1)));
    ASSERT_EQ(log.Count(L"link"), 1);
    // The notification carries the link's index, here 1 for the second link.
    EXPECT_EQ(log.entries.back().wParam, 1u);
    Send(EVT_BUTTONUP, POINT{2, 50});  // outside every link
    EXPECT_EQ(log.Count(L"link"), 1);
}

TEST_F(TextFixture, HoverFollowsThePointerFromLinkToLink) {
    text.SetText(L"<a one>One</a> <a two>Two</a> tail");
    Paint();
    ASSERT_EQ(text.GetLinkCount(), 2);
    struct Step {
        POINT pt;
        int hover;
    } steps[] = {
        {Centre(text.GetLinkRect(0)), 0},
        {Centre(text.GetLinkRect(1)), 1},
        {POINT{380, 55}, -1},
    };
    for (const Step& s : steps) {
        Send(EVT_MOUSEMOVE, s.pt);
        EXPECT_EQ(text.GetHoverLink(), s.hover);
    }
    Send(EVT_MOUSEMOVE, Centre(text.GetLinkRect(0)));
    Send(EVT_MOUSELEAVE, POINT{500, 500});
    EXPECT_EQ(text.GetHoverLink(), -1);
    EXPECT_EQ(log.Count(L"mouseleave"), 0);  // the leave only ended the hover
}

TEST_F(TextFixture, TenLinksReportAtMostEight) {
    text.SetText(L"<a 0>0</a> <a 1>1</a> <a 2>2</a> <a 3>3</a> <a 4>4</a> <a 5>5</a> <a 6>6</a> <a 7>7</a> "
                 L"<a 8>8</a> <a 9>9</a>");
    Paint();
    // Ten links are written but eight are kept, so index 7 is the last one.
    EXPECT_EQ(text.GetLinkCount(), 8);
    EXPECT_STREQ(*text.GetLinkContent(7), L"7");
    // Links from the earlier text must not survive a repaint with empty text.
    text.SetText(L"");
    Paint();
    EXPECT_EQ(text.GetLinkCount(), 0);
}

TEST_F(TextFixture, EstimatesTheWrappedTextSize) {
    text.SetShowHtml(false);
    text.SetText(L"word word word word word word word word");
    // 1000 pixels hold all eight words on one line, while 60 force a wrap, so the second estimate
    // must be taller.
    SIZE one = text.EstimateSize(SIZE{1000, 0});
    SIZE narrow = text.EstimateSize(SIZE{60, 0});
    // The expected width is the measured text plus 5 extra pixels.
    EXPECT_EQ(one.cx, host.Width(L"word word word word word word word word") + 2 + 2 + 1);
    EXPECT_GT(narrow.cy, one.cy);
    // A fixed height replaces the measured one, even where the text wraps.
    text.SetFixedHeight(33);
    EXPECT_EQ(text.EstimateSize(SIZE{60, 0}).cy, 33);
    text.SetAttribute(L"singleline", L"true");
    // Turning on single line must also drop the word-break flag, not just add its own.
    EXPECT_EQ(text.GetTextStyle() & DT_WORDBREAK, 0u);
    EXPECT_NE(text.GetTextStyle() & DT_SINGLELINE, 0u);
}

#if defined(LUMORA_HAVE_LEXORA)
namespace {
class OneKeyTranslator : public ITranslator {
public:
    bool Init(const wchar_t*, const wchar_t*) override { return true; }
    bool SetLanguage(const wchar_t*) override { return true; }
    const wchar_t* GetLanguage() override { return L"english"; }
    const wchar_t* GetText(const wchar_t* key) override {
        // An unknown key comes back unchanged, so ordinary text passes through.
        return wcscmp(key, L"STRING_ACCESS_DENIED") == 0 ? L"Access denied" : key;
    }
};
}  // namespace

TEST_F(TextFixture, LanguageKeysShowTheirTranslation) {
    OneKeyTranslator tr;
    CLumoraLanguage::SetTranslator(&tr);
    text.SetText(L"STRING_ACCESS_DENIED");
    // The translator is a local object, so the shared pointer is cleared before it goes out of
    // scope. The check after it also shows that the translated text outlives the translator.
    CLumoraLanguage::SetTranslator(NULL);
    EXPECT_STREQ(text.GetText(), L"Access denied");
}
#endif
