/*
 * Checks a CVodSliderUI on its own and as built from layout markup. The first test feeds it hover
 * events directly and reads a notification log, then checks its tooltip and interfaces. The second
 * creates a real window, finds the controls by name and checks that the element names and
 * attributes took effect.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#include "RichEditUI.h"
#include "TestWindow.h"
#include "VodSliderUI.h"

using namespace LumoraCore;
using namespace LumoraTest;

TEST(VodSlider, AnnouncesHoverOnlyWhileItTakesTheMouseAndKeepsNoTooltip) {
    PaintHost host;
    NotifyLog log;
    host.pm.AddNotifier(&log);
    CVodSliderUI slider;
    slider.SetName(L"vod");
    slider.SetManager(&host.pm, NULL, false);
    slider.SetPos(RECT{0, 0, 200, 28});
    // A notification is due only when the control is both enabled and open to the mouse, so the
    // last two cases turn off one condition each.
    struct Case {
        bool enabled, mouse;
        int event;
        const wchar_t* expected;  // empty for no notification
    } cases[] = {
        {true, true, EVT_MOUSEENTER, L"mouseenter"}, {true, true, EVT_MOUSELEAVE, L"mouseleave"},
        {false, true, EVT_MOUSEENTER, L""},          {true, false, EVT_MOUSEENTER, L""},
    };
    for (const Case& c : cases) {
        // The log is emptied before the state changes, so a notification caused by those setters
        // would fail the case too.
        log.entries.clear();
        slider.SetEnabled(c.enabled);
        slider.SetMouseEnabled(c.mouse);
        TEventUI e = Event(c.event, POINT{10, 10});
        e.pSender = &slider;
        slider.DoEvent(e);
        if (*c.expected) {
            ASSERT_EQ(log.entries.size(), 1u) << c.event;
            EXPECT_EQ(log.entries[0].type, c.expected);
        } else {
            EXPECT_TRUE(log.entries.empty()) << c.event << " " << (log.entries.empty() ? std::string() : std::string(log.entries[0].type.begin(), log.entries[0].type.end()));
        }
    }
    // The text is set but must read back empty.
    slider.SetToolTip(L"01:02");
    EXPECT_STREQ(slider.GetToolTip(), L"");
    EXPECT_STREQ(slider.GetClass(), L"VodSliderUI");
    // The slider answers to its own interface name and still to "Slider", so code that looks for
    // that one keeps working.
    EXPECT_EQ(slider.GetInterface(L"VodSlider"), &slider);
    EXPECT_NE(slider.GetInterface(L"Slider"), nullptr);
    // The log is destroyed before the host, so it has to be unregistered first.
    host.pm.RemoveNotifier(&log);
}

TEST(VodSlider, LayoutsCreateTheNewControlsByElementName) {
    CTestWindow wnd(L"<Window size=\"200,120\"><VerticalLayout><VodSlider name=\"vod\"/>"
                    L"<RichEdit name=\"rich\" readonly=\"true\" maxchar=\"100\"/></VerticalLayout></Window>");
    ASSERT_NE(wnd.CreateShown(200, 120), nullptr);
    CControlUI* vod = wnd.Find(L"vod");
    CControlUI* rich = wnd.Find(L"rich");
    ASSERT_NE(vod, nullptr);
    ASSERT_NE(rich, nullptr);
    EXPECT_STREQ(vod->GetClass(), L"VodSliderUI");
    // The control is reached through its interface name and checked for null before use. The
    // read-only flag and the limit of 100 show that the markup's attributes arrived.
    CRichEditUI* re = static_cast<CRichEditUI*>(rich->GetInterface(L"RichEdit"));
    ASSERT_NE(re, nullptr);
    EXPECT_TRUE(re->IsReadOnly());
    EXPECT_EQ(re->GetLimitText(), 100);
    ::DestroyWindow(wnd.GetHWND());
}
