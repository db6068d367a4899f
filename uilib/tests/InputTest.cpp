/*
 * Keyboard focus, tooltips and the sliding panel are tested in real windows built from XML text.
 * Input is sent straight to the window, the paint manager or a control, so no test waits for a
 * mouse or a timer. The steps within a test build on each other, because focus, the visible tip
 * and the panel width carry over from one step to the next. The window is destroyed at the end of
 * each test.
 */
#include <gtest/gtest.h>
#include "TestWindow.h"

using namespace LumoraCore;
using namespace LumoraTest;

TEST(Focus, TabOrderShortcutsAndTooltips) {
    CTestWindow wnd(L"<Window size=\"200,100\"><HorizontalLayout><Clicky name=\"a\" tooltip=\"tip of a\"/>"
                    L"<Control name=\"plain\"/><Clicky name=\"b\" shortcut=\"q\"/></HorizontalLayout></Window>");
    HWND h = wnd.CreateShown(200, 100);
    ASSERT_NE(h, nullptr);
    CPaintManagerUI& pm = wnd.PM();
    CControlUI* a = wnd.Find(L"a");
    CControlUI* b = wnd.Find(L"b");
    // With nothing focused yet, a forward step takes the first control that has a tab stop.
    EXPECT_TRUE(pm.SetNextTabControl(true));
    EXPECT_EQ(pm.GetFocus(), a);
    EXPECT_TRUE(a->IsFocused());
    pm.SetNextTabControl(true);
    EXPECT_EQ(pm.GetFocus(), b);  // the control without a tab stop is skipped
    EXPECT_FALSE(a->IsFocused());
    pm.SetNextTabControl(true);
    EXPECT_EQ(pm.GetFocus(), a);  // wraps to the first
    // Going backwards wraps too: from a, the first stop, to b, the last.
    pm.SetNextTabControl(false);
    EXPECT_EQ(pm.GetFocus(), b);

    // b still has the focus from the step before; without clearing it, the shortcut check would
    // pass even if Alt+Q did nothing.
    pm.SetFocus(NULL);
    LRESULT lRes = 0;
    EXPECT_TRUE(pm.PreMessageHandler(WM_SYSCHAR, L'Q', 0, lRes));  // Alt+Q, any letter case
    EXPECT_EQ(pm.GetFocus(), b);
    // A letter that no control has as its shortcut is reported as not handled.
    EXPECT_FALSE(pm.PreMessageHandler(WM_SYSCHAR, L'z', 0, lRes));

    // Focus is on b, so the entry after b in the list gets it, whatever the order of the controls
    // in the window.
    std::vector<CControlUI*> order = {b, a};
    pm.TabChange(order);
    EXPECT_EQ(pm.GetFocus(), a);

    const RECT& rc = a->GetPos();
    ::SendMessageW(h, WM_MOUSEHOVER, 0, MAKELPARAM(rc.left + 5, rc.top + 5));
    HWND hTip = pm.GetTooltipWindow();
    ASSERT_NE(hTip, nullptr);
    // The tooltip holds the control's text: a record size the flavour's
    // tooltip control refuses would leave an empty box.
    EXPECT_EQ(1, ::SendMessageW(hTip, TTM_GETTOOLCOUNT, 0, 0));
    wchar_t szTip[64] = {};
    TOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = h;
    // A tool is identified by the pair hwnd and uId, and here the window's handle serves as both.
    // With another pair the text query would find no tool.
    ti.uId = reinterpret_cast<UINT_PTR>(h);
    ti.lpszText = szTip;
    ::SendMessageW(hTip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(L"tip of a", szTip);
    ::DestroyWindow(h);
}

// A tip with nothing to read would show an empty box: it is not shown, and it
// takes down the tip another control had shown.
TEST(Tooltip, ATextWithNothingVisibleShowsNoTip) {
    CTestWindow wnd(L"<Window size=\"300,60\"><HorizontalLayout><Control name=\"tip\" tooltip=\"named\"/>"
                    L"<Control name=\"empty\"/><Control name=\"blank\"/></HorizontalLayout></Window>");
    HWND h = wnd.CreateShown(300, 60);
    ASSERT_NE(h, nullptr);
    CPaintManagerUI& pm = wnd.PM();
    // Hovers a point inside the named control and tells whether a tip is visible afterwards. A tip
    // window that exists but is hidden counts as no tip.
    auto hover = [&](const wchar_t* name) {
        const RECT& rc = wnd.Find(name)->GetPos();
        ::SendMessageW(h, WM_MOUSEHOVER, 0, MAKELPARAM(rc.left + 5, rc.top + 5));
        HWND hTip = pm.GetTooltipWindow();
        return hTip != nullptr && ::IsWindowVisible(hTip);
    };
    // Besides the ASCII blanks the list has U+3000, the ideographic space, which has to count as
    // blank as well.
    const wchar_t* const blanks[] = {L"", L" ", L"\t", L"\r\n", L"\x3000", L"  \n "};
    for (const wchar_t* text : blanks) {
        wnd.Find(L"blank")->SetToolTip(text);
        // Shows a real tip first in each pass. Without it the next check would pass simply because
        // no tip had been up.
        EXPECT_TRUE(hover(L"tip"));
        EXPECT_FALSE(hover(L"blank")) << "text of " << wcslen(text) << " blanks";
    }
    EXPECT_FALSE(hover(L"empty"));
    // One visible character is enough, even between blanks.
    wnd.Find(L"blank")->SetToolTip(L" x ");
    EXPECT_TRUE(hover(L"blank"));
    ::DestroyWindow(h);
}

TEST(SpecialHorizontal, OpensInStepsAndClosesAgain) {
    CTestWindow wnd(L"<Window size=\"400,50\"><HorizontalLayout><Control/>"
                    L"<SpecialHorizontal name=\"panel\" width=\"20\" minwidth=\"20\" maxwidth=\"200\"/>"
                    L"</HorizontalLayout></Window>");
    HWND h = wnd.CreateShown(400, 50);
    ASSERT_NE(h, nullptr);
    CControlUI* panel = wnd.Find(L"panel");
    CControlUI* root = wnd.PM().GetRoot();
    // Stands in for one timer tick. The event changes the panel's wanted width, and laying out the
    // root again makes it the actual width, which is then returned.
    auto tick = [&](UINT id) {
        TEventUI e = {};
        e.Type = EVT_TIMER;
        e.pSender = panel;
        e.wParam = id;
        panel->Event(e);
        root->SetPos(root->GetPos());
        return panel->GetWidth();
    };
    std::vector<int> opening;
    for (int i = 0; i < 4; i++) opening.push_back(tick(CSpecialHorizontal::TIMER_OPEN));
    // A step is 80 pixels: 20, 100, 180, then 260 is cut to the maximum of 200, where it stays.
    EXPECT_EQ(opening, (std::vector<int>{100, 180, 200, 200}));
    EXPECT_EQ(panel->GetPos().right, 400);  // the right edge stays
    std::vector<int> closing;
    for (int i = 0; i < 4; i++) closing.push_back(tick(CSpecialHorizontal::TIMER_CLOSE));
    // The same steps downwards: 200, 120, 40, then -40 is raised to the minimum of 20.
    EXPECT_EQ(closing, (std::vector<int>{120, 40, 20, 20}));
    ::DestroyWindow(h);
}
