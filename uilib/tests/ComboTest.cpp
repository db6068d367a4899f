/*
 * Exercises the drop-down controls in a shown window: rows are added, the pop-up is opened, and
 * keys, wheel and clicks are fed to the combo or to the pop-up's window, after which selection,
 * geometry and notifications are compared. Rows move into the pop-up while it is open and return
 * when it closes, so tests keep the window handle and wait for it to vanish before they check what
 * comes after. A selection changes at once, while the window may go later. The arrow painting and
 * the comparison of drawing records need no window.
 */
#include <gtest/gtest.h>
#include "ComboBoxUI.h"
#include "ComboUI.h"
#include "ComboWnd.h"
#include "ControlsTestSupport.h"
#include "EditUI.h"
#include "ScrollBarUI.h"
#include "TestWindow.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// In the first combo a drop box width of 0 gives a pop-up as wide as the combo, and 150 caps its
// height. The second is editable and holds an edit control of its own.
const wchar_t kComboLayout[] =
    L"<Window size=\"300,100\"><VerticalLayout>"
    L"<Combo name=\"combo\" height=\"30\" width=\"200\" dropboxsize=\"0,150\"/>"
    L"<Combo name=\"ec\" height=\"30\" width=\"200\" dropdown=\"true\"/>"
    L"</VerticalLayout></Window>";

struct ComboFixture : public ::testing::Test {
    void SetUp() override {
        h = wnd.CreateShown(300, 100);
        ASSERT_NE(h, nullptr);
        combo = static_cast<CComboUI*>(wnd.Find(L"combo"));
        ASSERT_NE(combo, nullptr);
        wnd.PM().AddNotifier(&log);
    }
    // The log is unregistered before the window goes, so closing adds nothing to it. The handle is
    // tested first because a test may have ended the window itself, and the pump clears messages
    // still queued.
    void TearDown() override {
        wnd.PM().RemoveNotifier(&log);
        if (::IsWindow(h)) ::DestroyWindow(h);
        PumpFor(10);
    }
    // Rows are appended, so on a combo that already has some the names no longer match the
    // indexes. Row i is called "item" plus i and carries tag 100 + i. The combo takes the rows
    // over; nothing here deletes them.
    void Fill(CComboUI* c, int n, int height = 24) {
        for (int i = 0; i < n; i++) {
            auto* row = new CListLabelElementUI;
            CStdString name;
            name.Format(L"item%d", i);
            row->SetName(name);
            row->SetText(name);
            row->SetFixedHeight(height);
            row->SetTag(static_cast<UINT_PTR>(100 + i));
            ASSERT_TRUE(c->Add(row));
        }
        // Gives the rows and the combo their positions before a test measures them or opens the
        // pop-up.
        wnd.Layout();
    }
    // Activate also returns true for an empty combo, so the result to test is the handle, null
    // when no window was opened.
    HWND OpenPopup() {
        EXPECT_TRUE(combo->Activate());
        return combo->GetDropWindow() ? combo->GetDropWindow()->GetHWND() : nullptr;
    }
    static RECT WindowRect(HWND hWnd) {
        RECT rc = {};
        ::GetWindowRect(hWnd, &rc);
        return rc;
    }
    // The position is in the host's client coordinates, and the pop-up's rectangle is in screen
    // ones. Mapping two points converts both corners of the rectangle.
    RECT ComboOnScreen() {
        RECT rc = combo->GetPos();
        ::MapWindowPoints(h, HWND_DESKTOP, reinterpret_cast<LPPOINT>(&rc), 2);
        return rc;
    }
    // Takes the handle because the combo drops its pointer to the drop window on closing. A failed
    // wait ends only this helper, not the test.
    void WaitClosed(HWND hPopup) { ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hPopup); })); }
    CTestWindow wnd{kComboLayout};
    HWND h = nullptr;
    CComboUI* combo = nullptr;
    NotifyLog log;
};

}  // namespace

// The pop-up is the sum of its rows plus 2, up to the limit: 3 * 24 + 2 = 74 and 1 * 24 + 2 = 26,
// while 10 * 24 + 2 = 242 is cut to 150 and needs the scroll bar.
TEST_F(ComboFixture, PopupHeightFollowsTheRowsUpToTheDropBoxSize) {
    struct Case {
        int rows;
        int height;
        bool scrollBar;
    } cases[] = {{3, 74, false}, {10, 150, true}, {1, 26, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // The rounds share one combo, so the rows of the round before have to go first.
        combo->RemoveAll();
        Fill(combo, c.rows);
        log.Clear();
        HWND hPopup = OpenPopup();
        ASSERT_NE(hPopup, nullptr);
        EXPECT_EQ(log.Count(L"dropdown"), 1);
        RECT rc = WindowRect(hPopup);
        RECT rcCombo = ComboOnScreen();
        EXPECT_EQ(rc.bottom - rc.top, c.height);
        EXPECT_EQ(rc.top, rcCombo.bottom);
        EXPECT_EQ(rc.left, rcCombo.left);
        EXPECT_EQ(rc.right - rc.left, rcCombo.right - rcCombo.left);
        ::InvalidateRect(hPopup, NULL, FALSE);
        ::UpdateWindow(hPopup);
        // The bar exists in each case, even when nothing scrolls; only its visibility differs. The
        // forced paint just before makes the pop-up lay itself out, which settles that visibility.
        CScrollBarUI* bar = combo->GetDropWindow()->GetLayout()->GetVerticalScrollBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->IsVisible(), c.scrollBar);
        // The rows live in the pop-up while it is open and come back when it closes.
        EXPECT_EQ(combo->GetItemAt(0)->GetManager(), &combo->GetDropWindow()->GetPaintManager());
        ::PostMessageW(hPopup, WM_CLOSE, 0, 0);
        WaitClosed(hPopup);
        EXPECT_EQ(combo->GetDropWindow(), nullptr);
        EXPECT_EQ(combo->GetItemAt(0)->GetManager(), &wnd.PM());
        EXPECT_EQ(combo->GetItemAt(0)->GetParent(), combo);
    }
}

TEST_F(ComboFixture, NearTheScreenBottomThePopupOpensAbove) {
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), &mi);
    ::SetWindowPos(h, NULL, 10, mi.rcWork.bottom - 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Fill(combo, 3);
    HWND hPopup = OpenPopup();
    ASSERT_NE(hPopup, nullptr);
    RECT rc = WindowRect(hPopup);
    RECT rcCombo = ComboOnScreen();
    EXPECT_EQ(rc.bottom, rcCombo.top);
    EXPECT_EQ(rc.bottom - rc.top, 74);
    ::PostMessageW(hPopup, WM_CLOSE, 0, 0);
    WaitClosed(hPopup);
}

// Success with no window and no "dropdown": having nothing to show is not an error for the caller.
TEST_F(ComboFixture, EmptyComboOpensNothing) {
    EXPECT_TRUE(combo->Activate());
    EXPECT_EQ(combo->GetDropWindow(), nullptr);
    EXPECT_EQ(log.Count(L"dropdown"), 0);
}

TEST_F(ComboFixture, SelectionIsValidatedBeforeTheOldOneGoes) {
    Fill(combo, 4);
    combo->GetItemAt(2)->SetEnabled(false);
    ASSERT_TRUE(combo->SelectItem(1));
    log.Clear();
    // The order of the cases matters, since each starts from the selection the one before left.
    // With 4 rows, index 99 becomes 3, and asking for it again is accepted without a second
    // notification.
    struct Case {
        int index;
        bool result;
        int selection;
        int notifications;
    } cases[] = {
        {1, true, 1, 0},    // again: nothing to announce
        {-1, false, 1, 0},  // refused: the old one stays
        {2, false, 1, 0},   // disabled
        {99, true, 3, 1},   // past the end: the last one
        {99, true, 3, 0},
        {0, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        log.Clear();
        EXPECT_EQ(combo->SelectItem(c.index), c.result);
        EXPECT_EQ(combo->GetCurSel(), c.selection);
        EXPECT_EQ(log.Count(L"itemselect"), c.notifications);
        // Looks at the rows' own flags as well: a refused call must not clear the old row, and an
        // accepted one must leave exactly one selected.
        for (int i = 0; i < combo->GetCount(); i++) {
            auto* row = static_cast<IListItemUI*>(combo->GetItemAt(i)->GetInterface(L"ListItem"));
            EXPECT_EQ(row->IsSelected(), i == c.selection) << "row " << i;
        }
    }
    // With a selection the combo reports the chosen row's tag and text, here those of row 0.
    EXPECT_EQ(combo->GetTag(), 100u);
    EXPECT_EQ(std::wstring(combo->GetText().GetData()), L"item0");
    EXPECT_EQ(combo->GetIndexByItemTag(103), 3);
    EXPECT_EQ(combo->FindString(1, L"item2"), 2);
    // The search does not wrap: started at 3 it misses the match at 2.
    EXPECT_EQ(combo->FindString(3, L"item2"), -1);
}

TEST_F(ComboFixture, ItemsKeepTheirIndexesAndTheSelectionFollowsItsItem) {
    Fill(combo, 5);
    ASSERT_TRUE(combo->SelectItem(2));
    // Checks the order and the index stored in each row, since an insertion, move or removal has
    // to renumber the rows that shift.
    auto expectOrder = [&](std::vector<std::wstring> names) {
        ASSERT_EQ(combo->GetCount(), static_cast<int>(names.size()));
        for (int i = 0; i < combo->GetCount(); i++) {
            EXPECT_EQ(std::wstring(combo->GetItemAt(i)->GetName().GetData()), names[static_cast<size_t>(i)]);
            auto* row = static_cast<IListItemUI*>(combo->GetItemAt(i)->GetInterface(L"ListItem"));
            EXPECT_EQ(row->GetIndex(), i) << "row " << i;
        }
    };
    auto* x = new CListLabelElementUI;
    x->SetName(L"x");
    x->SetText(L"x");
    // Inserted before the selected row, so the selection moves from 2 to 3 and still means
    // "item2".
    ASSERT_TRUE(combo->AddAt(x, 1));
    expectOrder({L"item0", L"x", L"item1", L"item2", L"item3", L"item4"});
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(std::wstring(combo->GetText().GetData()), L"item2");

    // Moves the selected row itself to the front, and the selection goes with it from 3 to 0.
    ASSERT_TRUE(combo->SetItemIndex(combo->GetItemAt(3), 0));
    expectOrder({L"item2", L"item0", L"x", L"item1", L"item3", L"item4"});
    EXPECT_EQ(combo->GetCurSel(), 0);

    ASSERT_TRUE(combo->RemoveAt(5));  // after the selection
    EXPECT_EQ(combo->GetCurSel(), 0);
    ASSERT_TRUE(combo->SelectItem(3));
    ASSERT_TRUE(combo->Remove(combo->GetItemAt(1)));  // before it
    expectOrder({L"item2", L"x", L"item1", L"item3"});
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(std::wstring(combo->GetText().GetData()), L"item1");

    // The selected one goes: the row that takes its place is chosen.
    log.Clear();
    ASSERT_TRUE(combo->RemoveAt(2));
    expectOrder({L"item2", L"x", L"item3"});
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(std::wstring(combo->GetText().GetData()), L"item3");
    ASSERT_EQ(log.Count(L"itemselect"), 1);
    // The new index travels in wParam and the old one in lParam; the old is -1 because the row it
    // meant no longer exists.
    EXPECT_EQ(log.entries.back().wParam, 2u);
    EXPECT_EQ(log.entries.back().lParam, -1);
    EXPECT_FALSE(combo->RemoveAt(7));

    // Removed while the pop-up shows it: it leaves the pop-up too.
    HWND hPopup = OpenPopup();
    ASSERT_NE(hPopup, nullptr);
    ASSERT_TRUE(combo->RemoveAt(0));
    EXPECT_EQ(combo->GetDropWindow()->GetLayout()->GetCount(), 2);
    EXPECT_EQ(combo->GetCurSel(), 1);
    // Row 1 is already the selection, and choosing it again still closes the pop-up.
    ASSERT_TRUE(combo->SelectItem(1));  // closes it
    WaitClosed(hPopup);
    expectOrder({L"x", L"item3"});

    combo->RemoveAll();
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(std::wstring(combo->GetText().GetData()), L"");
    // The tag without a selection is the 32-bit value 0xFFFFFFFF. In a 64-bit build that is not
    // the same as -1 cast to UINT_PTR.
    EXPECT_EQ(combo->GetTag(), static_cast<UINT_PTR>(0xFFFFFFFF));
}

TEST_F(ComboFixture, EscapeRestoresTheOpeningSelectionAndCloses) {
    Fill(combo, 4);
    ASSERT_TRUE(combo->SelectItem(1));
    HWND hPopup = OpenPopup();
    ASSERT_NE(hPopup, nullptr);
    log.Clear();
    ::SendMessageW(hPopup, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(combo->GetCurSel(), 3);
    ::SendMessageW(hPopup, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(combo->GetCurSel(), 1);
    WaitClosed(hPopup);
    // Two changes are announced, 1 to 3 by End and 3 back to 1 by Escape, so a listener that
    // followed the first also learns of the return.
    ASSERT_EQ(log.Count(L"itemselect"), 2);
    // Searched for by type, because other notifications may follow the last selection in the log.
    const NotifyLog::Entry* last = nullptr;
    for (const auto& e : log.entries) {
        if (e.type == L"itemselect") last = &e;
    }
    EXPECT_EQ(last->wParam, 1u);
    EXPECT_EQ(last->lParam, 3);
}

// The cases form one chain from row 1: 2, 3, 2, 0, 1, 0. The events go straight to the combo with
// no pop-up open, and here, unlike in the open pop-up, Down and the wheel change the selection.
TEST_F(ComboFixture, KeysAndWheelMoveTheClosedSelection) {
    Fill(combo, 4);
    ASSERT_TRUE(combo->SelectItem(1));
    struct Case {
        int type;
        WCHAR key;
        WPARAM wParam;
        int expected;
    } cases[] = {{EVT_KEYDOWN, VK_DOWN, 0, 2},        {EVT_KEYDOWN, VK_END, 0, 3},
                 {EVT_SCROLLWHEEL, 0, SB_LINEUP, 2},  {EVT_KEYDOWN, VK_HOME, 0, 0},
                 {EVT_SCROLLWHEEL, 0, SB_LINEDOWN, 1}, {EVT_KEYDOWN, VK_UP, 0, 0}};
    for (const Case& c : cases) {
        TEventUI e = Event(c.type, POINT{0, 0}, c.wParam, c.key);
        e.pSender = combo;
        combo->Event(e);
        EXPECT_EQ(combo->GetCurSel(), c.expected);
    }
    combo->EnableScrollWheel(false);
    TEventUI e = Event(EVT_SCROLLWHEEL, POINT{0, 0}, SB_LINEDOWN);
    e.pSender = combo;
    combo->Event(e);
    // A wheel step that was still taken would have moved the selection to 1.
    EXPECT_EQ(combo->GetCurSel(), 0);
}

TEST_F(ComboFixture, ButtonInARowClicksUnderItsNameInTheOwnerWindow) {
    auto* row = new CListContainerElementUI;
    row->SetFixedHeight(30);
    auto* btn = new CButtonUI;
    btn->SetName(L"rowbtn");
    btn->SetFixedWidth(60);
    row->Add(btn);
    ASSERT_TRUE(combo->Add(row));
    // Adds two plain rows after the one with the button, so "item0" is at index 1 here.
    Fill(combo, 2);
    HWND hPopup = OpenPopup();
    ASSERT_NE(hPopup, nullptr);
    ::InvalidateRect(hPopup, NULL, FALSE);
    ::UpdateWindow(hPopup);
    // The button's position is in the pop-up's client area and is known only once the pop-up has
    // been laid out and painted.
    POINT pt = Centre(btn->GetPos());
    log.Clear();
    ::PostMessageW(hPopup, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(hPopup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(hPopup, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    // The mouse messages were posted, so they are handled during this wait, and the click must
    // also close the pop-up.
    WaitClosed(hPopup);
    bool clicked = false;
    // The log listens to the owner window's manager only, so finding the click here shows that it
    // was passed on from the pop-up.
    for (const auto& e : log.entries) clicked |= e.type == L"click" && e.name == L"rowbtn";
    EXPECT_TRUE(clicked);
}

TEST_F(ComboFixture, EditableComboSpeaksUnderItsOwnName) {
    auto* ec = static_cast<CComboUI*>(wnd.Find(L"ec"));
    ASSERT_NE(ec, nullptr);
    ASSERT_NE(ec->GetEdit(), nullptr);
    Fill(ec, 3);
    ASSERT_TRUE(ec->SelectItem(2));
    EXPECT_EQ(std::wstring(ec->GetText().GetData()), L"item2");
    // The focus has to come first: the character is sent to the native edit window, which is asked
    // for after it.
    wnd.PM().SetFocus(ec);
    HWND hNative = ec->GetEdit()->GetNativeWindow();
    ASSERT_NE(hNative, nullptr);
    log.Clear();
    ::SendMessageW(hNative, WM_CHAR, L'x', 1);
    // At least one, as the number of notifications for a single character is not fixed; those that
    // come must carry the combo's name and not that of the edit inside it.
    ASSERT_GE(log.Count(L"textchanged"), 1);
    for (const auto& e : log.entries) {
        if (e.type == L"textchanged") {
            EXPECT_EQ(e.name, L"ec");
        }
    }
    EXPECT_EQ(std::wstring(ec->GetText().GetData()), L"item2x");
}

TEST(ComboBox, ArrowStripShowsOneFramePerState) {
    DataFolderScope data;
    PaintHost host;
    CComboBoxUI box;
    box.SetManager(&host.pm, NULL, false);
    // The 60 wide source is split into four frames of 15, of which the first three are checked
    // here.
    box.SetAttribute(L"arrowimage", L"file='strip.png' source='0,0,60,20'");
    box.SetPos(RECT{0, 0, 200, 30});
    struct Case {
        UINT state;
        unsigned colour;
    } cases[] = {{0, 0xFF0000}, {STATE_HOT, 0x00FF00}, {STATE_PUSHED, 0x0000FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The box keeps its state between rounds: it is still hot when the button goes down, so
        // the pushed frame has to win over the hot one.
        if (c.state == STATE_HOT) {
            TEventUI e = Event(EVT_MOUSEENTER, POINT{100, 15});
            e.pSender = &box;
            box.Event(e);
        } else if (c.state == STATE_PUSHED) {
            TEventUI e = Event(EVT_BUTTONDOWN, POINT{100, 15});
            e.pSender = &box;
            box.Event(e);
        }
        Canvas canvas(200, 30);
        box.DoPaint(canvas.DC(), canvas.Rect());
        EXPECT_EQ(box.GetArrowWidth(), 15);
        // A 15 wide frame at the right edge of a 200 wide box covers 185 to 199, so 192 is inside
        // it and 180 is still background.
        EXPECT_EQ(canvas.Pixel(192, 15), c.colour);
        EXPECT_EQ(canvas.Pixel(192, 2), 0xFFFFFFu);  // centred: 5 pixels above the frame
        EXPECT_EQ(canvas.Pixel(180, 15), 0xFFFFFFu);
    }
    // Without a "source" rectangle the arrow is not drawn.
    box.SetArrawImage(L"file='strip.png'");
    Canvas canvas(200, 30);
    box.DoPaint(canvas.DC(), canvas.Rect());
    EXPECT_EQ(canvas.Pixel(192, 15), 0xFFFFFFu);
}

// The combo's drawing record starts as the list's but for three values and
// reads the same "item…" attributes, without the list's ellipsis switch.
TEST(ComboRecord, StartsFromTheListsDefaultsAndReadsTheItemAttributes) {
    CComboUI combo;
    CListUI list;
    // References to the controls' own records, so the checks after the attributes have been set
    // read the new values without fetching them again.
    TListInfoUI& c = *combo.GetListInfo();
    TListInfoUI& l = *list.GetListInfo();
    EXPECT_EQ(c.rcTextPadding.left, 5);
    EXPECT_EQ(c.rcTextPadding.right, 5);
    EXPECT_EQ(l.rcTextPadding.left, 0);
    EXPECT_EQ(c.dwSelectedTextColor, 0xFFFFFFFFu);
    EXPECT_EQ(c.dwHotTextColor, 0xFFFFFFFFu);
    EXPECT_EQ(c.dwTextColor, l.dwTextColor);
    EXPECT_EQ(c.dwSelectedBkColor, l.dwSelectedBkColor);
    EXPECT_EQ(c.dwDisabledTextColor, l.dwDisabledTextColor);
    EXPECT_EQ(c.nFont, -1);

    struct Case {
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {
        {L"itemfont", L"3"},           {L"itemalign", L"right"},           {L"itemtextpadding", L"1,2,3,4"},
        {L"itemtextcolor", L"#FF0A0B0C"}, {L"itemhotbkcolor", L"FF112233"}, {L"itemdisabledimage", L"off.png"},
        {L"itemaltbk", L"true"},       {L"itemshowhtml", L"true"},         {L"itemendellipsis", L"true"},
    };
    // Both controls get identical attributes, so a difference in the records afterwards comes from
    // how each one reads them. Colours are accepted with and without the leading "#".
    for (const Case& k : cases) {
        combo.SetAttribute(k.name, k.value);
        list.SetAttribute(k.name, k.value);
    }
    EXPECT_EQ(c.nFont, 3);
    EXPECT_NE(c.uTextStyle & DT_RIGHT, 0u);
    EXPECT_EQ(c.rcTextPadding.bottom, 4);
    EXPECT_EQ(c.dwTextColor, 0xFF0A0B0Cu);
    EXPECT_EQ(c.dwHotBkColor, 0xFF112233u);
    EXPECT_EQ(c.sDisabledImage, L"off.png");
    EXPECT_TRUE(c.bAlternateBk);
    EXPECT_TRUE(c.bShowHtml);
    EXPECT_EQ(c.uTextStyle & DT_END_ELLIPSIS, 0u) << "not a combo attribute";
    EXPECT_NE(l.uTextStyle & DT_END_ELLIPSIS, 0u);
    EXPECT_EQ(l.dwHotBkColor, c.dwHotBkColor);
}

// In the open pop-up Up and Down scroll the rows without choosing, the wheel
// scrolls only while the combo takes it, and Return closes keeping the row
// that keys chose (where Escape would go back to the opening one).
TEST_F(ComboFixture, OpenPopupKeysScrollAndReturnKeepsTheChoice) {
    // Ten rows of 24 exceed the 150 limit, so there is something to scroll; the forced paint sets
    // up the range before the first key.
    Fill(combo, 10);
    ASSERT_TRUE(combo->SelectItem(0));
    HWND hPopup = OpenPopup();
    ASSERT_NE(hPopup, nullptr);
    ::InvalidateRect(hPopup, NULL, FALSE);
    ::UpdateWindow(hPopup);
    CContainerUI* layout = combo->GetDropWindow()->GetLayout();
    auto scrolled = [&] { return layout->GetScrollPos().cy; };
    ASSERT_EQ(scrolled(), 0);
    log.Clear();

    // The position carries over from case to case, so each is measured against the value just
    // before its message. The negative delta in the high word of wParam turns the wheel downwards.
    struct Case {
        UINT msg;
        WPARAM wParam;
        bool wheelOn;
        bool moves;  // downwards
    } cases[] = {
        {WM_KEYDOWN, VK_DOWN, true, true},
        {WM_KEYDOWN, VK_DOWN, false, true},  // keys scroll whatever the wheel flag
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), false, false},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.msg));
        combo->EnableScrollWheel(c.wheelOn);
        int before = scrolled();
        ::SendMessageW(hPopup, c.msg, c.wParam, 0);
        if (c.moves) EXPECT_GT(scrolled(), before);
        else EXPECT_EQ(scrolled(), before);
        EXPECT_EQ(combo->GetCurSel(), 0) << "scrolling chooses nothing";
    }
    int bottom = scrolled();
    ::SendMessageW(hPopup, WM_KEYDOWN, VK_UP, 0);
    EXPECT_LT(scrolled(), bottom);
    EXPECT_EQ(log.Count(L"itemselect"), 0);

    ::SendMessageW(hPopup, WM_KEYDOWN, VK_END, 0);
    ::SendMessageW(hPopup, WM_KEYDOWN, VK_RETURN, 0);
    WaitClosed(hPopup);
    EXPECT_EQ(combo->GetCurSel(), 9);
    // Only End announced a selection; Return closes without a notification of its own.
    EXPECT_EQ(log.Count(L"itemselect"), 1);
}
