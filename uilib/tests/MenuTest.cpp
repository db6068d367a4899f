/*
 * Opens popup menus as real windows over a small host window and checks their placement,
 * sub-menus, choices and changes to their items. MenuFixture owns the host, while each menu is
 * made with new: one that was shown goes away when its window closes, and one never shown is
 * deleted by the test. Open menus are receivers of the shared ContextMenuObserver, so its count
 * falling to zero tells that they are gone. Choices reach the host's paint manager through its
 * queue, so tests pump messages before reading a result. Most mouse input is handed straight to a
 * control as an event, without touching the real pointer.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#include "MenuElementUI.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "ScrollBarUI.h"
#include "TestWindow.h"
#include <string>

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// Rows are named m0, m1 and so on, and tests look them up by those names. With no borders the menu
// is items * height tall: 3 rows of 30 make 90.
std::wstring MenuXml(int items, int height = 30) {
    std::wstring xml = L"<Window><Menu>";
    for (int i = 0; i < items; i++)
        xml += L"<MenuElement name=\"m" + std::to_wstring(i) + L"\" text=\"Item " + std::to_wstring(i) +
               L"\" height=\"" + std::to_wstring(height) + L"\"/>";
    return xml + L"</Menu></Window>";
}

// Three levels deep. The sub-menu of "sub" has two rows of 30, so 60 in height, and that of
// "deeper" has one row of 30. Tests depend on these names and heights.
const wchar_t kNestedMenu[] =
    L"<Window><Menu>"
    L"<MenuElement name=\"top0\" text=\"Plain\" height=\"30\"/>"
    L"<MenuElement name=\"sub\" text=\"More\" height=\"30\">"
    L"<MenuElement name=\"leaf\" text=\"Leaf\" height=\"30\"/>"
    L"<MenuElement name=\"deeper\" text=\"Deeper\" height=\"30\">"
    L"<MenuElement name=\"leaf2\" text=\"Leaf two\" height=\"30\"/></MenuElement>"
    L"</MenuElement>"
    L"<MenuElement name=\"sep\" height=\"9\" enabled=\"false\"><Control name=\"line\" height=\"1\"/></MenuElement>"
    L"</Menu></Window>";

// The primary monitor contains the point 0,0. Its work area leaves out the taskbar, so left and
// top are not necessarily 0.
RECT WorkArea() {
    MONITORINFO mi = {};
    // GetMonitorInfoW fails unless cbSize is filled in beforehand.
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcWork;
}

RECT WindowRect(HWND hWnd) {
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

struct MenuFixture : public ::testing::Test {
    void SetUp() override {
        h = wnd.CreateShown(200, 100);
        ASSERT_NE(h, nullptr);
        wnd.PM().AddNotifier(&log);
    }
    // Menus go first because they were created with a pointer to the host's paint manager. The
    // final pump lets messages that are still queued be handled while the fixture's members exist.
    void TearDown() override {
        CloseAll();
        wnd.PM().RemoveNotifier(&log);
        if (::IsWindow(h)) ::DestroyWindow(h);
        PumpFor(10);
    }
    // Broadcasts through the observer, then pumps until no receiver is left, since the windows do
    // not disappear within the broadcast itself. A timeout is not reported here, so a test that
    // needs certainty checks IsWindow afterwards.
    void CloseAll() {
        ContextMenuParam param = {1, h};
        ContextMenuObserver.NotifyAll(param);
        PumpUntil([] { return ContextMenuObserver.GetCount() == 0; }, 2000);
    }
    // The string may be markup or the path of a layout file; both are used below. The height limit
    // has to be set before TrackPopupMenu, which sizes and places the window. A maxHeight of 0
    // leaves the menu without a limit. The caller must not delete the returned menu once it is
    // shown.
    CMenuWnd* Open(const wchar_t* xml, DWORD flags, POINT pt, int maxHeight = 0) {
        CMenuWnd* menu = new CMenuWnd(STRINGorID(xml), NULL, &wnd.PM());
        if (maxHeight > 0) menu->SetMaxHeight(maxHeight);
        menu->TrackPopupMenu(flags, pt, h);
        return menu;
    }
    // Calls the control's Event directly, so no window message or hit test is involved. The point
    // is the middle of the control's current rectangle, which is meaningful only after layout.
    static void Send(CControlUI* p, int type) {
        TEventUI e = Event(type, Centre(p->GetPos()));
        e.pSender = p;
        p->Event(e);
    }
    // The nested menu's "sub" item with its sub-menu open, or null.
    static CMenuElementUI* OpenSub(CMenuWnd* menu) {
        ::UpdateWindow(menu->GetHWND());
        auto* sub = static_cast<CMenuElementUI*>(menu->GetPaintManager().FindControl(L"sub"));
        if (sub == nullptr) return nullptr;
        // The sub-menu is created within this call, so GetMenuWnd can be asked right away without
        // pumping.
        Send(sub, EVT_MOUSEENTER);
        return sub->GetMenuWnd() != nullptr ? sub : nullptr;
    }
    CTestWindow wnd{L"<Window size=\"200,100\"><VerticalLayout/></Window>"};
    HWND h = nullptr;
    // Declared after wnd and therefore destroyed before it, which is why TearDown has to take it
    // off the paint manager first.
    NotifyLog log;
};

}  // namespace

// Flags 6 put the top left corner at the anchor, 18 the bottom left and 24 the bottom right. Where
// the menu would leave the work area it is pushed back to the edge, on the offending axis alone:
// flags 24 near the lower left corner end at work.left, while the bottom stays at the anchor,
// work.bottom - 5.
TEST_F(MenuFixture, PlacementFollowsTheFlagsAndStaysInTheWorkArea) {
    RECT work = WorkArea();
    std::wstring xml = MenuXml(3);
    struct Case {
        DWORD flags;
        POINT anchor;
        // expected corner: which edges sit at the anchor (or at the work area's edge)
        int left, top, right, bottom;  // -1: not checked
    } cases[] = {
        {6, {300, 300}, 300, 300, -1, -1},
        {18, {300, 300}, 300, -1, -1, 300},
        {24, {300, 300}, -1, -1, 300, 300},
        {6, {work.right - 5, work.bottom - 5}, -1, -1, work.right, work.bottom},
        {24, {work.left + 5, work.top + 5}, work.left, work.top, -1, -1},
        {18, {work.right - 5, work.top + 5}, -1, work.top, work.right, -1},
        {24, {work.left + 5, work.bottom - 5}, work.left, -1, -1, work.bottom - 5},
    };
    SIZE size = {0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " at " << c.anchor.x << "," << c.anchor.y);
        CMenuWnd* menu = Open(xml.c_str(), c.flags, c.anchor);
        HWND hMenu = menu->GetHWND();
        ASSERT_NE(hMenu, nullptr);
        RECT rc = WindowRect(hMenu);
        // The width depends on the item text and is not known in advance, so the first case
        // supplies the reference for the later ones.
        if (size.cx == 0) size = SIZE{rc.right - rc.left, rc.bottom - rc.top};
        EXPECT_EQ(rc.bottom - rc.top, 90);
        EXPECT_EQ(rc.right - rc.left, size.cx);  // moved, never resized
        EXPECT_GT(size.cx, 0);
        // Zero is a valid edge, and work.left is often 0, so only negative values mean that the
        // edge is not checked.
        if (c.left >= 0) {
            EXPECT_EQ(rc.left, c.left);
        }
        if (c.top >= 0) {
            EXPECT_EQ(rc.top, c.top);
        }
        if (c.right >= 0) {
            EXPECT_EQ(rc.right, c.right);
        }
        if (c.bottom >= 0) {
            EXPECT_EQ(rc.bottom, c.bottom);
        }
        EXPECT_TRUE((::GetWindowLongW(hMenu, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
        CloseAll();
        // An empty observer shows only that the menu has unregistered; this checks that its window
        // is destroyed as well.
        EXPECT_FALSE(::IsWindow(hMenu));
    }
}

TEST_F(MenuFixture, TallerThanTheMaximumScrollsAndEmptyIsZeroSized) {
    std::wstring xml = MenuXml(10);
    // Ten rows of 30 need 300, three times the limit of 100, so the window stops at 100 and the
    // rest has to be scrolled.
    CMenuWnd* menu = Open(xml.c_str(), 6, POINT{100, 100}, 100);
    HWND hMenu = menu->GetHWND();
    ASSERT_NE(hMenu, nullptr);
    RECT rc = WindowRect(hMenu);
    EXPECT_EQ(rc.bottom - rc.top, 100);
    ::InvalidateRect(hMenu, NULL, FALSE);
    ::UpdateWindow(hMenu);
    CScrollBarUI* bar = menu->GetMenuRoot()->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    CloseAll();

    CMenuWnd* empty = Open(L"<Window><Menu/></Window>", 6, POINT{100, 100});
    HWND hEmpty = empty->GetHWND();
    ASSERT_NE(hEmpty, nullptr);
    rc = WindowRect(hEmpty);
    // An empty menu still gets a window, but one without width or height.
    EXPECT_EQ(rc.right - rc.left, 0);
    EXPECT_EQ(rc.bottom - rc.top, 0);
    CloseAll();

    // A minimum width widens a narrow menu; the anchored edge stays.
    std::wstring three = MenuXml(3);
    // Built by hand because the minimum width must be set before the menu is tracked, and Open
    // offers no parameter for it.
    CMenuWnd* wide = new CMenuWnd(STRINGorID(three.c_str()), NULL, &wnd.PM());
    wide->SetMinWidth(333);
    // Flags 24 hold the right and bottom edges, so the extra width goes to the left: the left edge
    // ends at 600 - 333 = 267.
    wide->TrackPopupMenu(24, POINT{600, 400}, h);
    ASSERT_NE(wide->GetHWND(), nullptr);
    rc = WindowRect(wide->GetHWND());
    EXPECT_EQ(rc.right - rc.left, 333);
    EXPECT_EQ(rc.right, 600);
    EXPECT_EQ(rc.bottom, 400);
}

namespace {
// Reads the choice the way a window should: from the snapshot only.
class ChoiceReader : public INotifyUI {
public:
    bool Notify(TNotifyUI& msg) override {
        if (msg.sType != L"itemclick") return false;
        name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
        tag = msg.pSender ? msg.pSender->GetTag() : 0;
        // A null original sender tells the receiver that the clicked control no longer exists,
        // while pSender can still be read for its name and tag.
        origSenderGone = msg.pOrigSender == NULL;
        return true;
    }
    std::wstring name;
    UINT_PTR tag = 0;
    bool origSenderGone = false;
};
}  // namespace

TEST_F(MenuFixture, ChoiceSurvivesTheMenusBeingDestroyedBeforeDelivery) {
    ChoiceReader reader;
    wnd.PM().AddNotifier(&reader);
    CMenuWnd* menu = Open(kNestedMenu, 6, POINT{100, 100});
    HWND hMenu = menu->GetHWND();
    auto* item = static_cast<CMenuElementUI*>(menu->GetPaintManager().FindControl(L"top0"));
    ASSERT_NE(item, nullptr);
    // The tag is set so that the test can see it travel with the choice, as the name does.
    item->SetTag(42);
    // Pressing the button is enough to queue the choice; no button-up is needed. Nothing is pumped
    // before the menu's window is destroyed, so the delivery comes after the item has gone.
    Send(item, EVT_BUTTONDOWN);
    // Gone before the opening window's queue is read.
    ::DestroyWindow(hMenu);
    EXPECT_EQ(ContextMenuObserver.GetCount(), 0u);
    // The name starts empty, so a non-empty one marks the delivery.
    ASSERT_TRUE(PumpUntil([&] { return !reader.name.empty(); }));
    EXPECT_EQ(reader.name, L"top0");
    EXPECT_EQ(reader.tag, 42u);
    EXPECT_TRUE(reader.origSenderGone);
    // The reader is a local object and must leave the notifier list before it goes out of scope.
    wnd.PM().RemoveNotifier(&reader);
}

// A click (button down, then up) and Enter on a second-level item: both close
// the whole chain at once, and the choice still reaches the opening window.
TEST_F(MenuFixture, SecondLevelChoiceReachesTheOpeningWindowAndClosesTheChain) {
    for (bool bKey : {false, true}) {
        SCOPED_TRACE(bKey ? "Enter" : "click");
        ChoiceReader reader;
        wnd.PM().AddNotifier(&reader);
        // The log belongs to the fixture and lives through both rounds. Without clearing it, the
        // second round would count the first round's choice as well.
        log.Clear();
        CMenuWnd* menu = Open(kNestedMenu, 6, POINT{100, 100});
        HWND hMenu = menu->GetHWND();
        CMenuElementUI* sub = OpenSub(menu);
        ASSERT_NE(sub, nullptr);
        CMenuWnd* first = sub->GetMenuWnd();
        HWND hFirst = first->GetHWND();
        ::InvalidateRect(hFirst, NULL, FALSE);
        ::UpdateWindow(hFirst);
        auto* deeper = static_cast<CMenuElementUI*>(first->GetPaintManager().FindControl(L"deeper"));
        ASSERT_NE(deeper, nullptr);
        Send(deeper, EVT_MOUSEENTER);
        ASSERT_NE(deeper->GetMenuWnd(), nullptr);
        // Window handles are collected now because the menu objects will be gone after the choice,
        // and a handle can still be passed to IsWindow then.
        HWND hSecond = deeper->GetMenuWnd()->GetHWND();
        // Every level paints, more than once, and the queue drains meanwhile.
        for (int i = 0; i < 2; i++) {
            for (HWND hw : {hMenu, hFirst, hSecond}) {
                ::InvalidateRect(hw, NULL, FALSE);
                ::UpdateWindow(hw);
            }
            PumpFor(20);
        }
        RECT rcFirst = WindowRect(hFirst), rcSecond = WindowRect(hSecond);
        EXPECT_EQ(rcSecond.left, rcFirst.right) << "opens beside the first sub-menu";
        EXPECT_EQ(rcSecond.bottom - rcSecond.top, 30);

        auto* leaf2 = static_cast<CMenuElementUI*>(deeper->GetMenuWnd()->GetPaintManager().FindControl(L"leaf2"));
        ASSERT_NE(leaf2, nullptr);
        leaf2->SetTag(7);
        if (bKey) {
            Send(leaf2, EVT_MOUSEENTER);  // the hot row is the selected one
            EXPECT_TRUE(leaf2->Activate());
        } else {
            // Button-down alone already makes a choice, as the previous test shows, so the
            // button-up that follows must not add a second one.
            Send(leaf2, EVT_BUTTONDOWN);
            Send(leaf2, EVT_BUTTONUP);
        }
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hMenu) && !::IsWindow(hFirst) && !::IsWindow(hSecond); }));
        ASSERT_TRUE(PumpUntil([&] { return !reader.name.empty(); })) << "the choice was lost with the chain";
        EXPECT_EQ(reader.name, L"leaf2");
        EXPECT_EQ(reader.tag, 7u);
        // Gives a duplicate choice time to arrive; counting at once could miss it.
        PumpFor(20);
        EXPECT_EQ(log.Count(L"itemclick"), 1) << "one choice, delivered once";
        EXPECT_EQ(ContextMenuObserver.GetCount(), 0u);
        wnd.PM().RemoveNotifier(&reader);
    }
}

TEST_F(MenuFixture, SubMenuOpensBesideItsItemAndTurnsAtTheWorkAreaEdges) {
    RECT work = WorkArea();
    struct Case {
        const char* where;
        POINT anchor;
    } cases[] = {
        {"free", {100, 100}},
        {"right edge", {work.right - 5, 100}},
        {"bottom edge", {100, work.bottom - 5}},
    };
    // Filled in by the "free" case and read by the "right edge" case, so "free" has to stay first
    // in the table.
    int freeWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CMenuWnd* menu = Open(kNestedMenu, 6, c.anchor);
        HWND hMenu = menu->GetHWND();
        CMenuElementUI* sub = OpenSub(menu);
        ASSERT_NE(sub, nullptr);
        RECT rcMenu = WindowRect(hMenu), rcSub = WindowRect(sub->GetMenuWnd()->GetHWND());
        // GetPos is relative to the menu's window, so the window's top is added to get a screen
        // coordinate. "sub" is the second row and thus starts 30 below the menu's top.
        int itemTop = rcMenu.top + sub->GetPos().top;
        EXPECT_EQ(rcSub.bottom - rcSub.top, 60);  // its two rows
        if (c.anchor.x == 100 && c.anchor.y == 100) {
            EXPECT_EQ(rcSub.left, rcMenu.right);
            EXPECT_EQ(rcSub.top, itemTop);
            freeWidth = rcSub.right - rcSub.left;
        } else if (c.anchor.x != 100) {
            // No room on the right: it opens on the menu's left, two pixels narrower.
            EXPECT_EQ(rcSub.right, rcMenu.left);
            EXPECT_EQ(rcSub.top, itemTop);
            EXPECT_EQ(rcSub.right - rcSub.left, freeWidth - 2);
        } else {
            // No room below: it grows upward from the item's lower edge.
            EXPECT_EQ(rcSub.left, rcMenu.right);
            // The item is 30 tall, so itemTop + 30 is its lower edge; the sub-menu's two rows then
            // reach 30 above the item.
            EXPECT_EQ(rcSub.bottom, itemTop + 30);
            EXPECT_LE(rcSub.bottom, work.bottom);
        }
        CloseAll();
    }
}

TEST_F(MenuFixture, EscapeClosesOnlyItsSubMenuAndFocusRulesTheRest) {
    CMenuWnd* menu = Open(kNestedMenu, 6, POINT{100, 100});
    HWND hMenu = menu->GetHWND();
    auto* sub = static_cast<CMenuElementUI*>(menu->GetPaintManager().FindControl(L"sub"));
    ::InvalidateRect(hMenu, NULL, FALSE);
    ::UpdateWindow(hMenu);
    Send(sub, EVT_MOUSEENTER);
    ASSERT_NE(sub->GetMenuWnd(), nullptr);
    HWND hSub = sub->GetMenuWnd()->GetHWND();
    ::PostMessageW(hSub, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hSub); }));
    // If Escape wrongly closed the parent too, that would happen through later messages, so they
    // are allowed to run before the check.
    PumpFor(20);
    EXPECT_TRUE(::IsWindow(hMenu));
    // The item must forget its closed sub-menu, otherwise it could not open a new one below.
    EXPECT_EQ(sub->GetMenuWnd(), nullptr);

    // Focus moving into a sub-menu closes nothing; to another window, everything.
    Send(sub, EVT_MOUSELEAVE);
    // The leave before this ends the earlier hover, so this enter opens the sub-menu again.
    Send(sub, EVT_MOUSEENTER);
    ASSERT_NE(sub->GetMenuWnd(), nullptr);
    // The new sub-menu has its own window; the earlier handle refers to a destroyed one.
    hSub = sub->GetMenuWnd()->GetHWND();
    ::SendMessageW(hMenu, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hSub), 0);
    // The wParam of WM_KILLFOCUS is the window that gains the focus. Here that is hSub, part of
    // the same chain, so both windows must outlive the pump.
    PumpFor(30);
    EXPECT_TRUE(::IsWindow(hMenu));
    EXPECT_TRUE(::IsWindow(hSub));
    ::SendMessageW(hSub, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    // This time the focus went to h, which is outside the chain, so the parent closes along with
    // the sub-menu that lost the focus.
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hMenu) && !::IsWindow(hSub); }));
}

TEST_F(MenuFixture, ItemOperationsTouchMenuItemsOnly) {
    // This menu is never shown. Its items exist after construction and can be changed without a
    // window, and the test deletes it at the end.
    CMenuWnd* menu = new CMenuWnd(STRINGorID(kNestedMenu), NULL, &wnd.PM());
    CMenuUI* root = menu->GetMenuRoot();
    ASSERT_NE(root, nullptr);
    menu->CheckMenuItem(L"line", true);  // a plain control: nothing
    auto* top0 = static_cast<CMenuElementUI*>(menu->GetPaintManager().FindSubControlByName(root, L"top0"));
    ASSERT_NE(top0, nullptr);
    menu->CheckMenuItem(L"top0", true);
    ASSERT_NE(top0->GetCheckMark(), nullptr);
    EXPECT_TRUE(top0->GetCheckMark()->IsVisible());
    EXPECT_EQ(top0->GetCheckMark()->GetFixedXY().cx, 5);
    EXPECT_EQ(top0->GetCheckMark()->GetFixedXY().cy, 2);
    menu->CheckMenuItem(L"top0", false);
    // Unchecking hides the mark and keeps the control, so GetCheckMark still returns it.
    EXPECT_FALSE(top0->GetCheckMark()->IsVisible());
    // An unknown name is ignored.
    menu->CheckMenuItem(L"missing", true);
    menu->EnableMenuItem(L"top0", false);
    EXPECT_FALSE(top0->IsEnabled());
    menu->ModifyMenuW(L"top0", L"Renamed");
    EXPECT_EQ(std::wstring(top0->GetText().GetData()), L"Renamed");

    // Only menu items and "Separator" controls join a menu.
    EXPECT_FALSE(menu->AddMenuItem(nullptr));
    auto* label = new CLabelUI;
    // A refused control is not taken over by the menu, so the test still owns the label and
    // deletes it.
    EXPECT_FALSE(menu->AddMenuItem(label));
    delete label;
    auto* sep = new CControlUI;
    // Lower case on purpose of the check: the name is matched against "Separator" without regard
    // to case. Once accepted, the control belongs to the menu.
    sep->SetName(L"separator");
    EXPECT_TRUE(menu->AddMenuItem(sep));
    int n = root->GetCount();
    // Deletion by name applies to menu elements only. The separator is a plain control, so it
    // stays and the count does not change.
    menu->DeleteMenuItem(L"separator");
    EXPECT_EQ(root->GetCount(), n);
    menu->DeleteMenuItem(L"top0");
    EXPECT_EQ(root->GetCount(), n - 1);
    delete menu;
    EXPECT_EQ(ContextMenuObserver.GetCount(), 0u);
}

TEST_F(MenuFixture, FillingAnOpenEmptyMenuGrowsItFromItsAnchor) {
    // The width comes from the layout, so what the added items have to change is mainly the
    // height.
    const std::wstring empty = L"<Window><Menu width=\"163\"></Menu></Window>";
    const struct {
        DWORD flags;
        int maxHeight;
        int height;
        bool bottomFixed;
    } cases[] = {{6, 0, 90, false}, {18, 0, 90, true}, {6, 50, 50, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", limit " << c.maxHeight);
        CMenuWnd* menu = Open(empty.c_str(), c.flags, POINT{300, 300}, c.maxHeight);
        HWND hMenu = menu->GetHWND();
        ASSERT_NE(hMenu, nullptr);
        for (int i = 0; i < 3; i++) {
            auto* item = new CMenuElementUI;
            item->SetName((L"n" + std::to_wstring(i)).c_str());
            item->SetText(L"Added");
            item->SetFixedHeight(30);
            // From here on the menu owns the item, so the test does not delete it.
            ASSERT_TRUE(menu->AddMenuItem(item));
        }
        PumpFor(10);
        RECT rc = WindowRect(hMenu);
        EXPECT_EQ(rc.bottom - rc.top, c.height);
        EXPECT_GT(rc.right - rc.left, 0);
        EXPECT_EQ(rc.left, 300);
        EXPECT_EQ(c.bottomFixed ? rc.bottom : rc.top, 300);
        ::SendMessageW(hMenu, WM_CLOSE, 0, 0);
        PumpFor(10);
    }
}

TEST_F(MenuFixture, DeletingFromAnOpenMenuShrinksItOnTheFreeSide) {
    std::wstring xml = MenuXml(3);
    struct Case {
        DWORD flags;
        int maxHeight;     // 0: none
        int height;        // after one item is gone
        bool bottomFixed;  // else the top stays
    } cases[] = {
        {6, 0, 60, false},
        {18, 0, 60, true},
        {6, 50, 50, false},  // still taller than the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", limit " << c.maxHeight);
        CMenuWnd* menu = Open(xml.c_str(), c.flags, POINT{300, 300}, c.maxHeight);
        HWND hMenu = menu->GetHWND();
        ASSERT_NE(hMenu, nullptr);
        RECT before = WindowRect(hMenu);
        menu->DeleteMenuItem(L"m1");
        PumpFor(10);
        RECT after = WindowRect(hMenu);
        EXPECT_EQ(after.bottom - after.top, c.height);
        // Removing a row changes the height alone; the width stays as it was when the menu opened.
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        if (c.bottomFixed) {
            EXPECT_EQ(after.bottom, before.bottom);
        } else {
            EXPECT_EQ(after.top, before.top);
        }
        // The last item moved up into the freed row, inside the window.
        CControlUI* last = menu->GetPaintManager().FindSubControlByName(menu->GetMenuRoot(), L"m2");
        ASSERT_NE(last, nullptr);
        // The rows began at 0, 30 and 60. With m1 gone, m2 moves from 60 to 30, and this holds for
        // the height-limited menu too.
        EXPECT_EQ(last->GetPos().top, 30);
        menu->DeleteMenuItem(L"missing");
        EXPECT_EQ(WindowRect(hMenu).bottom - WindowRect(hMenu).top, c.height);
        CloseAll();
    }
}

TEST_F(MenuFixture, LayoutWithoutAMenuRootGivesNoRoot) {
    CMenuWnd* menu = new CMenuWnd(STRINGorID(L"<Window><VerticalLayout/></Window>"), NULL, &wnd.PM());
    // Without a Menu element in the layout there is no root. The calls below must cope with that:
    // adding is refused, and the others do nothing.
    EXPECT_EQ(menu->GetMenuRoot(), nullptr);
    EXPECT_FALSE(menu->AddMenuItem(new CMenuElementUI));
    menu->CheckMenuItem(L"x", true);
    menu->EnableMenuItem(L"x", true);
    menu->DeleteMenuItem(L"x");
    delete menu;
}

TEST_F(MenuFixture, ProductMenuLayoutsBuildAndOpen) {
    const wchar_t* files[] = {L"1457_titlemenu.xml", L"1570_titlemenu_login.xml", L"1991_traymenu.xml",
                              L"1992_traymenu_offline.xml"};
    for (const wchar_t* f : files) {
        // Narrows the name one character at a time, which works because these file names are plain
        // ASCII.
        SCOPED_TRACE(std::string(f, f + wcslen(f)));
        // The layouts are read from the resource folder, three levels above the test data, so a
        // change to those files can break this test.
        std::wstring path = std::wstring(VELMORA_TEST_DATA) + L"\\..\\..\\..\\resource\\layout\\" + f;
        CMenuWnd* menu = Open(path.c_str(), 6, POINT{50, 50});
        ASSERT_NE(menu->GetMenuRoot(), nullptr);
        EXPECT_GE(menu->GetMenuRoot()->GetCount(), 2);
        HWND hMenu = menu->GetHWND();
        ASSERT_NE(hMenu, nullptr);
        RECT rc = WindowRect(hMenu);
        EXPECT_GE(rc.bottom - rc.top, 60);
        EXPECT_NE(menu->GetShadow(), nullptr);
        CloseAll();
    }
}

TEST(ContextMenuObserverTest, NotifiesInOrderAndStopsWhenHandled) {
    struct R : ReceiverImpl<int, ContextMenuParam> {
        R(std::vector<int>* log, int id, int answer) : log(log), id(id), answer(answer) {}
        // A return value of 0 means "not handled", and any other value is an answer that can end
        // NotifyUntilHandled.
        int Receive(ContextMenuParam) override {
            log->push_back(id);
            return answer;
        }
        std::vector<int>* log;
        int id, answer;
    };
    std::vector<int> calls;
    R a(&calls, 1, 0), b(&calls, 2, 5), c(&calls, 3, 0);
    ObserverImpl<int, ContextMenuParam> obs;
    obs.AddReceiver(&a);
    obs.AddReceiver(&b);
    obs.AddReceiver(&c);
    obs.AddReceiver(nullptr);
    ContextMenuParam p = {1, NULL};
    // Receivers are asked in the order they were added: a answers 0, b answers 5 and ends the
    // round, and c is not called. The null receiver added above is ignored.
    EXPECT_EQ(obs.NotifyUntilHandled(p), 5);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    // NotifyAll goes from the newest receiver to the oldest and does not stop at b's 5, hence the
    // order 3, 2, 1.
    EXPECT_EQ(obs.NotifyAll(p), 0);
    EXPECT_EQ(calls, (std::vector<int>{3, 2, 1}));
    obs.RemoveReceiver(&b);
    obs.RemoveReceiver(nullptr);
    calls.clear();
    obs.NotifyAll(p);
    // Removing b leaves the order of the others intact, and removing null changes nothing.
    EXPECT_EQ(calls, (std::vector<int>{3, 1}));
}
