/*
 * Tests dragging a splitter bar, creating controls by element name, and a control that carries its
 * own child window. The splitter gets made-up events while its manager sits on a hidden window
 * whose size sets the limits of the drag. The child window tests use shown windows, because they
 * check parents, positions and pixels on screen. Notifications are gathered in a log that is
 * attached after the window is built and removed before the log goes away, so messages from the
 * first layout are not counted.
 */
#include <gtest/gtest.h>
#include "ControlWndUI.h"
#include "ControlsTestSupport.h"
#include "SplitterUI.h"
#include "TestWindow.h"
#include "ToolStripButtonUI.h"
#include "ToolStripUI.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// A paint manager on a hidden window of a chosen client size.
struct SizedHost {
    // WS_POPUP alone has no frame, so the client area is exactly cx by cy. The splitter limits are
    // shares of that size, so a frame would shift the expected numbers.
    SizedHost(int cx, int cy) {
        hWnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, cx, cy, NULL, NULL, NULL, NULL);
        pm.Init(hWnd);
        pm.AddNotifier(&log);
    }
    ~SizedHost() {
        pm.RemoveNotifier(&log);
        ::DestroyWindow(hWnd);
    }
    HWND hWnd;
    CPaintManagerUI pm;
    NotifyLog log;
};

// The host is declared before the splitter, so it is built first and destroyed last; the splitter
// holds a pointer to its paint manager. The range 30 to 65 is in percent of the window.
struct SplitterDrag : public ::testing::Test {
    SplitterDrag() : host(300, 400) {
        splitter.SetName(L"split");
        splitter.SetManager(&host.pm, NULL, false);
        splitter.SetSplitterRange(30, 65);
    }
    void Send(int type, POINT pt) {
        TEventUI e = Event(type, pt);
        e.pSender = &splitter;
        splitter.Event(e);
    }
    SizedHost host;
    CSplitterUI splitter;
};

}  // namespace

// The window is 400 high, so the bottom edge may lie from 400 * 30 / 100 = 120 to 400 * 65 / 100 =
// 260. Between these it goes to the pointer's y itself, wherever the bar was gripped: pressed at
// 203 and moved to 200, the bottom becomes 200. A move that is held at a limit still sends its
// notification.
TEST_F(SplitterDrag, HorizontalBarStaysWithinItsShareOfTheWindow) {
    struct Case {
        int y, bottom;
    } cases[] = {{50, 120}, {119, 120}, {120, 120}, {121, 121}, {200, 200}, {259, 259}, {260, 260}, {390, 260},
                 {-40, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        splitter.SetPos(RECT{0, 200, 300, 206});
        Send(EVT_BUTTONDOWN, POINT{10, 203});
        host.log.Clear();
        Send(EVT_MOUSEMOVE, POINT{10, c.y});
        EXPECT_EQ(splitter.GetPos().bottom, c.bottom);
        EXPECT_EQ(splitter.GetPos().top, c.bottom - 6) << "the bar keeps its height";
        EXPECT_EQ(host.log.Count(L"mousemove"), 1);
        // The release lies far outside the bar and must still end the drag, so that the next case
        // starts fresh.
        Send(EVT_BUTTONUP, POINT{500, 500});
    }
}

// Here the width of 300 counts: the right edge stays between 90 and 195, so 10 becomes 90 and 250
// becomes 195.
TEST_F(SplitterDrag, VerticalBarFollowsTheWidth) {
    splitter.SetHorizontal(false);
    struct Case {
        int x, right;
    } cases[] = {{10, 90}, {150, 150}, {250, 195}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        splitter.SetPos(RECT{100, 0, 104, 400});
        // A double click starts a drag just as a press does.
        Send(EVT_DBLCLICK, POINT{102, 10});
        Send(EVT_MOUSEMOVE, POINT{c.x, 10});
        EXPECT_EQ(splitter.GetPos().right, c.right);
        EXPECT_EQ(splitter.GetPos().left, c.right - 4);
        Send(EVT_BUTTONUP, POINT{0, 0});
    }
}

TEST_F(SplitterDrag, ReleasingAnywhereEndsTheDrag) {
    splitter.SetPos(RECT{0, 200, 300, 206});
    Send(EVT_BUTTONDOWN, POINT{10, 203});
    EXPECT_NE(splitter.GetButtonState() & STATE_CAPTURED, 0u);
    Send(EVT_BUTTONUP, POINT{-100, -100});
    EXPECT_EQ(splitter.GetButtonState() & STATE_CAPTURED, 0u);
    host.log.Clear();
    Send(EVT_MOUSEMOVE, POINT{10, 240});
    EXPECT_EQ(splitter.GetPos().bottom, 206) << "no drag without the button";
    EXPECT_EQ(host.log.Count(L"mousemove"), 0);
    // A press outside the bar or on a disabled bar starts nothing.
    Send(EVT_BUTTONDOWN, POINT{10, 100});
    EXPECT_EQ(splitter.GetButtonState() & STATE_CAPTURED, 0u);
    splitter.SetEnabled(false);
    // This point is inside the bar, which still ends at 206, so it is the disabled state alone
    // that refuses the press.
    Send(EVT_BUTTONDOWN, POINT{10, 203});
    EXPECT_EQ(splitter.GetButtonState(), 0u);
    EXPECT_EQ(splitter.GetControlFlags(), 0u);
}

// The element, class and interface names follow no common pattern: GifImage yields class GifUI and
// interface GifCtrl, and only the calendar's class name begins with C. Each name is therefore
// checked on its own. The created control belongs to the caller, which deletes it.
TEST(ElementFactory, BuildsTheSplitterStripWindowCalendarAndAnimatedControls) {
    struct Case {
        const wchar_t* element;
        const wchar_t* cls;
        const wchar_t* iface;
    } cases[] = {
        {L"Splitter", L"SplitterUI", L"Splitter"},
        {L"ToolStrip", L"ToolStripUI", L"ToolStrip"},
        {L"ToolStripButton", L"ToolStripButtonUI", L"ToolStripButton"},
        {L"ControlWnd", L"ControlWndUI", L"ControlWnd"},
        {L"Calendar", L"CCalendarUI", L"Calendar"},
        {L"AnimCtrl", L"AnimCtrlUI", L"AnimCtrl"},
        {L"FlashCtrl", L"FlashCtrlUI", L"FlashCtrl"},
        {L"GifImage", L"GifUI", L"GifCtrl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        CControlUI* p = CDialogBuilder::CreateControlByName(c.element);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->GetClass(), c.cls);
        EXPECT_NE(p->GetInterface(c.iface), nullptr);
        EXPECT_NE(p->GetInterface(L"Control"), nullptr);
        delete p;
    }
    CToolStripUI strip;
    EXPECT_NE(strip.GetInterface(L"HorizontalLayout"), nullptr);
    EXPECT_NE(strip.GetInterface(L"IContainer"), nullptr);
    CToolStripButtonUI button;
    EXPECT_NE(button.GetInterface(L"Option"), nullptr);
}

namespace {

const wchar_t kControlWndLayout[] =
    L"<Window size=\"300,200\"><VerticalLayout name=\"root\">"
    L"<ControlWnd name=\"video\" float=\"true\" pos=\"20,30,120,90\" wndcolor=\"#FF000000\" />"
    L"<ControlWnd name=\"clear\" float=\"true\" pos=\"150,30,250,90\" wndcolor=\"#80FF0000\" />"
    L"<VerticalLayout name=\"other\" />"
    L"</VerticalLayout></Window>";

const wchar_t kInnerSkin[] =
    L"<Window><VerticalLayout><Button name=\"inner\" /></VerticalLayout></Window>";

// GetPixel returns blue in the high byte and red in the low one. The bytes are swapped to 0xRRGGBB
// so that results compare directly with the colour digits of the layout: red arrives as 0x0000FF
// and leaves as 0xFF0000.
unsigned ScreenPixel(HWND hWnd, int x, int y) {
    HDC dc = ::GetDC(hWnd);
    COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(hWnd, dc);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

struct ControlWndFixture : public ::testing::Test {
    ControlWndFixture() : wnd(kControlWndLayout) {}
    void SetUp() override {
        ASSERT_NE(wnd.CreateShown(300, 200), nullptr);
        wnd.PM().AddNotifier(&log);
        video = static_cast<CControlWndUI*>(wnd.Find(L"video"));
        ASSERT_NE(video, nullptr);
    }
    void TearDown() override {
        wnd.PM().RemoveNotifier(&log);
        ::DestroyWindow(wnd.GetHWND());
    }
    CTestWindow wnd;
    NotifyLog log;
    CControlWndUI* video = nullptr;
};

}  // namespace

TEST_F(ControlWndFixture, OwnsAChildWindowAtItsPlace) {
    HWND hChild = video->GetHWND();
    ASSERT_NE(hChild, nullptr);
    EXPECT_EQ(::GetParent(hChild), wnd.GetHWND());
    RECT rc = {};
    ::GetWindowRect(hChild, &rc);
    ::MapWindowPoints(HWND_DESKTOP, wnd.GetHWND(), reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.top, 30);
    EXPECT_EQ(rc.right, 120);
    EXPECT_EQ(rc.bottom, 90);
    EXPECT_TRUE(::IsWindowVisible(hChild));
    EXPECT_NE(::GetWindowLongPtrW(hChild, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);

    // Hiding and disabling the control must reach the child window, which Windows would otherwise
    // go on showing and feeding with input.
    video->SetVisible(false);
    EXPECT_FALSE(::IsWindowVisible(hChild));
    video->SetVisible(true);
    EXPECT_TRUE(::IsWindowVisible(hChild));
    video->SetEnabled(false);
    EXPECT_FALSE(::IsWindowEnabled(hChild));
    video->SetEnabled(true);
    EXPECT_TRUE(::IsWindowEnabled(hChild));
}

TEST_F(ControlWndFixture, PaintsItsColourOnlyWhenOpaque) {
    CControlWndUI* clear = static_cast<CControlWndUI*>(wnd.Find(L"clear"));
    ASSERT_NE(clear, nullptr);
    HWND hVideo = video->GetHWND(), hClear = clear->GetHWND();
    // Paint the half-transparent one white first, so its own paint shows as no change.
    HDC dc = ::GetDC(hClear);
    // This covers the whole control, 250 - 150 = 100 wide and 90 - 30 = 60 high; the pixel read
    // later is its centre.
    RECT rcAll = {0, 0, 100, 60};
    ::FillRect(dc, &rcAll, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::ReleaseDC(hClear, dc);
    ::InvalidateRect(hVideo, NULL, FALSE);
    ::UpdateWindow(hVideo);
    ::InvalidateRect(hClear, NULL, FALSE);
    ::UpdateWindow(hClear);
    PumpFor(30);
    EXPECT_EQ(ScreenPixel(hVideo, 50, 30), 0x000000u);
    EXPECT_NE(ScreenPixel(hClear, 50, 30), 0xFF0000u) << "an alpha below 0xFF paints nothing";
    // No InvalidateRect follows here, and UpdateWindow paints only when an area is already marked,
    // so SetWndColor itself has to mark the window for repainting.
    video->SetWndColor(0xFF00FF00);
    ::UpdateWindow(hVideo);
    PumpFor(30);
    EXPECT_EQ(ScreenPixel(hVideo, 50, 30), 0x00FF00u);
}

TEST_F(ControlWndFixture, WindowInitOncePerManager) {
    EXPECT_EQ(log.Count(L"windowinit"), 0) << "laid out before the recorder joined";
    wnd.Layout();
    video->SetPos(RECT{10, 10, 60, 60});
    EXPECT_EQ(log.Count(L"windowinit"), 0) << "later moves send nothing";

    // Moved into another window: re-parented and announced there.
    CTestWindow other(L"<Window size=\"300,200\"><VerticalLayout name=\"root\" /></Window>");
    ASSERT_NE(other.CreateShown(300, 200), nullptr);
    NotifyLog otherLog;
    other.PM().AddNotifier(&otherLog);
    CContainerUI* from = static_cast<CContainerUI*>(wnd.Find(L"root"));
    CContainerUI* to = static_cast<CContainerUI*>(other.Find(L"root"));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    // With auto-destroy off, Remove hands the control back alive instead of deleting it. It is
    // switched on again so that the old root still frees its remaining children.
    from->SetAutoDestroy(false);
    ASSERT_TRUE(from->Remove(video));
    from->SetAutoDestroy(true);
    ASSERT_TRUE(to->Add(video));
    other.Layout();
    EXPECT_EQ(::GetParent(video->GetHWND()), other.GetHWND());
    // The new manager has not announced this control before, so its first layout there sends one
    // message; the second layout adds none.
    EXPECT_EQ(otherLog.Count(L"windowinit"), 1);
    other.Layout();
    EXPECT_EQ(otherLog.Count(L"windowinit"), 1);
    EXPECT_EQ(log.Count(L"windowinit"), 0);
    other.PM().RemoveNotifier(&otherLog);
    // Taken out without being destroyed, the control belongs to the test, which deletes it once
    // and clears the fixture's pointer.
    to->SetAutoDestroy(false);
    to->Remove(video);
    delete video;
    video = nullptr;
    ::DestroyWindow(other.GetHWND());
}

// Add creates the child window at once, but the announcement waits for the first placement after
// that. SetPos on a control with no window sends nothing, and a second layout does not repeat the
// message.
TEST(ControlWnd, FirstPlacementAnnouncesWindowInit) {
    CTestWindow wnd(L"<Window size=\"300,200\"><VerticalLayout name=\"root\" /></Window>");
    ASSERT_NE(wnd.CreateShown(300, 200), nullptr);
    NotifyLog log;
    wnd.PM().AddNotifier(&log);
    CControlWndUI* p = new CControlWndUI;
    p->SetName(L"late");
    p->SetPos(RECT{0, 0, 10, 10});  // before its window exists: nothing
    EXPECT_EQ(log.Count(L"windowinit"), 0);
    static_cast<CContainerUI*>(wnd.Find(L"root"))->Add(p);
    ASSERT_NE(p->GetHWND(), nullptr);
    wnd.Layout();
    wnd.Layout();
    ASSERT_EQ(log.Count(L"windowinit"), 1);
    EXPECT_EQ(log.entries.back().name, L"late");
    wnd.PM().RemoveNotifier(&log);
    ::DestroyWindow(wnd.GetHWND());
}

// The control's own layout lives under a separate manager, so the outer window cannot find its
// controls by name and FindSubControl must be used. Notifications sent through the inner manager
// still arrive at the outer one's listeners, with the inner control as sender.
TEST(ControlWnd, OwnLayoutReportsToTheOuterWindow) {
    CTestWindow wnd(L"<Window size=\"300,200\"><VerticalLayout name=\"root\" /></Window>");
    ASSERT_NE(wnd.CreateShown(300, 200), nullptr);
    NotifyLog log;
    wnd.PM().AddNotifier(&log);
    CControlWndUI* p = new CControlWndUI;
    p->SetSkinXml(kInnerSkin);
    static_cast<CContainerUI*>(wnd.Find(L"root"))->Add(p);
    wnd.Layout();
    CControlUI* inner = p->FindSubControl(L"inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(p->FindSubControl(L"missing"), nullptr);
    EXPECT_EQ(wnd.Find(L"inner"), nullptr) << "the inner layout has its own manager";
    log.Clear();
    p->GetOwnManager()->SendNotify(inner, L"click");
    ASSERT_EQ(log.Count(L"click"), 1);
    EXPECT_EQ(log.entries.back().name, L"inner");
    // A skin set after creation is built at once.
    CControlWndUI* q = new CControlWndUI;
    static_cast<CContainerUI*>(wnd.Find(L"root"))->Add(q);
    EXPECT_EQ(q->FindSubControl(L"inner"), nullptr);
    q->SetSkinXml(kInnerSkin);
    EXPECT_NE(q->FindSubControl(L"inner"), nullptr);
    wnd.PM().RemoveNotifier(&log);
    ::DestroyWindow(wnd.GetHWND());
}
