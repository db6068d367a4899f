/*
 * Checks how a side-hide window docks to a screen edge while dragged, refuses the edge that holds
 * the task bar, and slides out of view and back. The tests move the real cursor and send the
 * window its messages directly, with a timer tick sent by hand in place of waiting. A separate
 * test at the end covers the font heights that CDefaultFont works out for a given DPI.
 */
#include <gtest/gtest.h>
#include "DefaultFont.h"
#include "SideHideWindow.h"
#include "TestWindow.h"
#include "VodSliderUI.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// Reaches the docking state the way the window's own messages do.
class SideWindow : public CSideHideWindow {
public:
    SideWindow() : CSideHideWindow(STRINGorID(L"<Window size=\"200,150\"><VerticalLayout/></Window>")) {}
    // Puts in a work area of the test's choosing and has the window work out the task bar's side
    // from it, so the desktop's real task bar plays no part.
    void SetTaskBar(const RECT& work) {
        m_rcWorkArea = work;
        UpdateTaskBarSideMode();
    }
    // Runs one check at once, whether or not the timer is running.
    void Tick() { ::SendMessageW(m_hWnd, WM_TIMER, TIMER_SIDE_CHECK, 0); }
    RECT Rect() const {
        RECT rc = {};
        ::GetWindowRect(m_hWnd, &rc);
        return rc;
    }
    // A drag that has brought the cursor to pt with the window at rc.
    RECT Drag(POINT pt, RECT rc) {
        ::SetCursorPos(pt.x, pt.y);
        ::SendMessageW(m_hWnd, WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&rc));
        // WM_MOVING passes the proposed rectangle by pointer and the window may change it, so this
        // returns the docked position. The window itself has not moved.
        return rc;
    }
    bool IsCheckTimerRunning() const { return m_bCheckTimer != 0; }
};

// A window of the class the library's menus and calendar use.
class StandInMenu : public CWindowWnd {
protected:
    // The menu in the test is created without a parent, so its class name is what can mark it as a
    // menu.
    LPCWSTR GetWindowClassName() const override { return L"CMenuWnd"; }
};

class SideHide : public ::testing::Test {
protected:
    void SetUp() override {
        W = ::GetSystemMetrics(SM_CXSCREEN);
        H = ::GetSystemMetrics(SM_CYSCREEN);
        wnd.Create(NULL, L"side", WS_POPUP | WS_VISIBLE, 0, 300, 300, 200, 150);
        // A work area equal to the whole screen means no task bar, which leaves all four edges
        // free for docking.
        wnd.SetTaskBar(RECT{0, 0, W, H});
        wnd.SetEdgeHeight(3);
        wnd.SetEdgeWidth(3);
    }
    // The cursor is shared by the whole desktop, so it is moved away from the edges before the
    // next test.
    void TearDown() override {
        ::SetCursorPos(W / 2, H / 2);
        ::DestroyWindow(wnd.GetHWND());
    }
    int W = 0, H = 0;
    SideWindow wnd;
};

}  // namespace

TEST_F(SideHide, DraggingNearEachEdgeDocksThere) {
    struct Case {
        POINT cursor;
        EmSideHideMode mode;
    } cases[] = {
        {{400, 5}, SideHideTop},           {{5, 400}, SideHideLeft},   {{W - 5, 400}, SideHideRight},
        {{400, H - 5}, SideHideBottom},    {{400, 400}, SideHideNone}, {{400, 25}, SideHideNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor.x << "," << c.cursor.y);
        // Docking lasts from one drag to the next, so a drag to the middle clears it; otherwise a
        // case could pass on the mode left by the one before.
        wnd.Drag(POINT{400, 400}, RECT{300, 300, 500, 450});  // undock first
        RECT rc = wnd.Drag(c.cursor, RECT{300, 300, 500, 450});
        EXPECT_EQ(wnd.GetSideHideMode(), c.mode);
        switch (c.mode) {
        // Docked at the top, the window keeps its height of 150 but starts 3 pixels above the
        // screen: -3 + 150 = 147.
        case SideHideTop: EXPECT_EQ(rc.top, -3); EXPECT_EQ(rc.bottom, 147); break;
        case SideHideLeft: EXPECT_EQ(rc.left, 0); EXPECT_EQ(rc.right, 200); EXPECT_EQ(rc.bottom, H); break;
        case SideHideRight: EXPECT_EQ(rc.right, W); EXPECT_EQ(rc.left, W - 200); break;
        case SideHideBottom: EXPECT_EQ(rc.bottom, H - 3); EXPECT_EQ(rc.top, H - 150); break;
        default: EXPECT_EQ(rc.top, 300); break;
        }
    }
}

TEST_F(SideHide, NeverDocksTowardTheTaskBar) {
    struct Case {
        RECT work;
        EmTaskBarSideMode bar;
        POINT cursor;
    } cases[] = {
        {{40, 0, 0, 0}, TaskBarLeft, {5, 400}},
        {{0, 30, 0, 0}, TaskBarTop, {400, 5}},
        {{0, 0, -40, 0}, TaskBarRight, {0, 400}},
        {{0, 0, 0, -30}, TaskBarBottom, {400, 0}},
    };
    for (Case& c : cases) {
        // The table holds offsets from the full screen: {0, 0, -40, 0} becomes a work area ending
        // at W - 40, which leaves a 40-pixel bar on the right.
        c.work.right += W;
        c.work.bottom += H;
        if (c.bar == TaskBarRight) c.cursor.x = W - 5;
        if (c.bar == TaskBarBottom) c.cursor.y = H - 5;
        SCOPED_TRACE(testing::Message() << "bar " << c.bar);
        wnd.SetTaskBar(c.work);
        EXPECT_EQ(wnd.GetTaskBarSideMode(), c.bar);
        wnd.Drag(POINT{400, 400}, RECT{300, 300, 500, 450});
        // The cursor is 5 pixels from the edge, close enough to dock there if no task bar were in
        // the way.
        wnd.Drag(c.cursor, RECT{300, 300, 500, 450});
        EXPECT_EQ(wnd.GetSideHideMode(), SideHideNone);
    }
}

TEST_F(SideHide, HidesOnceTheMouseLeavesButNotWhileAMenuIsOpen) {
    RECT rc = wnd.Drag(POINT{400, 5}, RECT{300, 300, 500, 450});
    ASSERT_EQ(wnd.GetSideHideMode(), SideHideTop);
    ::MoveWindow(wnd.GetHWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
    ::SendMessageW(wnd.GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(400, 5));
    // The hit test over the docked window is what starts the check timer. MoveWindow had to come
    // first, since the drag only returned the docked rectangle.
    EXPECT_TRUE(wnd.IsCheckTimerRunning());

    // A menu of the window is open: the window stays.
    StandInMenu standIn;
    HWND menu = standIn.Create(NULL, L"", WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_NE(menu, nullptr);
    ::SetCursorPos(W / 2, H / 2);
    wnd.Tick();
    EXPECT_FALSE(wnd.IsHide());
    EXPECT_EQ(wnd.Rect().top, -3);
    ::DestroyWindow(menu);

    // The mouse within 10 pixels of the window keeps it out too.
    ::SetCursorPos(400, wnd.Rect().bottom + 8);
    // The docked window ends at 147, so the cursor is at 155, outside the window but within the
    // margin.
    wnd.Tick();
    EXPECT_FALSE(wnd.IsHide());

    ::SetCursorPos(W / 2, H / 2);
    wnd.Tick();
    EXPECT_TRUE(wnd.IsHide());
    EXPECT_FALSE(wnd.IsCheckTimerRunning());
    EXPECT_EQ(wnd.Rect().bottom, 3);  // only the edge stays on the screen

    // Back over the strip, it slides out again.
    ::SendMessageW(wnd.GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(400, 1));
    // A hit test at y = 1 falls on the 3-pixel strip still on the screen, and is enough to bring
    // the window back without a tick.
    EXPECT_FALSE(wnd.IsHide());
    EXPECT_EQ(wnd.Rect().top, -3);
}

TEST(DefaultFont, SizesFollowWholeMultiplesOfTheScreenDpi) {
    // The point size is divided by how many whole times 96 goes into the DPI. At 120 that is once,
    // so the text height is 9 * 120 / 72 = 15; at 192 it is twice, giving 4 * 192 / 72 = 10.67,
    // rounded to 11. The title heights fit 10 * DPI / 96, so 12.5 becomes 13 at 120. A DPI of 0
    // must give 0.
    struct Case {
        int dpiX, dpiY;
        LONG textHeight, titleHeight;
    } cases[] = {
        {96, 96, -12, -10},   // 9 pt and 10 pt at 96 DPI
        {120, 120, -15, -13},
        {192, 192, -11, -10},  // 9 / 2 = 4 pt, 10 / 2 = 5 pt
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dpi " << c.dpiY);
        LOGFONTW text = CDefaultFont::TextFontFor(c.dpiX, c.dpiY), title = CDefaultFont::TitleFontFor(c.dpiX, c.dpiY);
        EXPECT_EQ(text.lfHeight, c.textHeight);
        // Integer division drops the fraction toward zero, so a height of -15 expects a width of
        // -7.
        EXPECT_EQ(text.lfWidth, c.textHeight / 2);
        EXPECT_EQ(text.lfWeight, FW_NORMAL);
        EXPECT_EQ(title.lfHeight, c.titleHeight);
        EXPECT_EQ(title.lfWeight, FW_BOLD);
        EXPECT_EQ(title.lfCharSet, ANSI_CHARSET);
        EXPECT_STREQ(text.lfFaceName, L"\x5FAE\x8F6F\x96C5\x9ED1");
    }
    // Two calls must give the same handle: the font is kept and not created anew for each caller.
    EXPECT_EQ(CDefaultFont::Instance()->GetDefaultTextFont(), CDefaultFont::Instance()->GetDefaultTextFont());
    EXPECT_NE(CDefaultFont::Instance()->GetDefaultTitleFont(), nullptr);
}
