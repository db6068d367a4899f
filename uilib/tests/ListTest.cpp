/*
 * Checks a list control's selection, notifications, columns, drawing attributes and layout by
 * handing built events straight to the controls and comparing the log with what is expected.
 * ListFixture owns the list, and its log also notes which row was current when a notification
 * arrived, so the order of selecting and announcing can be tested. ColumnsFixture builds on it
 * with header items and text rows. Positions and column rectangles are only meaningful after the
 * list has been given a rectangle, so tests that use the mouse or read geometry call SetPos first.
 * Most tests clear the log after their setup, since the setup itself notifies.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// A list in a paint manager with rows described by letters:
// 'e' enabled, 'd' disabled, 'h' hidden; 'c' an enabled container row.
struct ListFixture : public ::testing::Test {
    // The list hangs directly on the paint manager without a parent, so the fixture has to delete
    // it. The log gets a pointer to the list to read the current selection while a notification is
    // being delivered.
    void SetUp() override {
        list = new CListUI;
        list->SetName(L"list");
        list->SetManager(&host.pm, NULL, false);
        host.pm.AddNotifier(&log);
        log.list = list;
    }
    void TearDown() override {
        // The log stops listening before the list goes, because it holds a pointer to that list.
        host.pm.RemoveNotifier(&log);
        delete list;
    }
    // Rows are named after the position they are filled at (r0, r1 and so on), so a test can still
    // tell them apart after moves and removals. Disabling and hiding come after Add and thus act
    // on rows already in the list. A failed ASSERT here leaves only Fill, not the calling test.
    void Fill(const char* rows) {
        for (int i = 0; rows[i]; i++) {
            CControlUI* row = rows[i] == 'c' ? static_cast<CControlUI*>(new CListContainerElementUI)
                                             : static_cast<CControlUI*>(new CListLabelElementUI);
            CStdString name;
            name.Format(L"r%d", i);
            row->SetName(name);
            row->SetText(name);
            ASSERT_TRUE(list->Add(row));
            if (rows[i] == 'd') row->SetEnabled(false);
            if (rows[i] == 'h') row->SetVisible(false);
        }
    }
    IListItemUI* Row(int i) { return static_cast<IListItemUI*>(list->GetItemAt(i)->GetInterface(L"ListItem")); }
    // Every row knows its position and only the current selection is marked.
    void ExpectConsistent() {
        // With no selection GetCurSel is -1, which no index equals, so the same check then demands
        // that no row is marked.
        for (int i = 0; i < list->GetCount(); i++) {
            EXPECT_EQ(Row(i)->GetIndex(), i);
            EXPECT_EQ(Row(i)->IsSelected(), i == list->GetCurSel()) << "row " << i;
        }
    }
    void Key(WCHAR key) {
        TEventUI e = Event(EVT_KEYDOWN, POINT{0, 0}, 0, key);
        e.pSender = list;
        list->Event(e);
    }
    // The event goes to the row itself, aimed at the centre of its current rectangle, so the list
    // must be laid out first for the point to mean anything.
    void Mouse(CControlUI* target, int type) {
        TEventUI e = Event(type, Centre(target->GetPos()));
        e.pSender = target;
        target->Event(e);
    }
    PaintHost host;
    NotifyLog log;
    CListUI* list = nullptr;
};

}  // namespace

TEST_F(ListFixture, KeyboardNavigationSkipsHiddenAndDisabledRows) {
    struct Case {
        const char* rows;
        // -1 starts without a selection: Down then enters at the first row and Up at the last, 0
        // and 4 for five enabled rows.
        int start;
        WCHAR key;
        int expected;
        // A notification does not prove that the row changed: at an edge the current row is
        // selected again and announced, as with "deeed", where Up from 1 finds only the disabled
        // row 0 and stays at 1. Zero means that no selection was made at all.
        int notifications;
    } cases[] = {
        {"eeeee", -1, VK_DOWN, 0, 1}, {"eeeee", -1, VK_UP, 4, 1},   {"deeee", -1, VK_HOME, 1, 1},
        {"eeeee", 2, VK_END, 4, 1},   {"eeeed", 2, VK_END, 2, 0},   // nothing selectable at the end: unchanged
        {"eehee", 1, VK_DOWN, 3, 1},  {"eedee", 1, VK_DOWN, 3, 1},  {"eedde", 1, VK_DOWN, 4, 1},
        {"eeeee", 4, VK_DOWN, 4, 1},  {"eeeee", 0, VK_UP, 0, 1},    // the edge row is selected again
        {"deeed", 1, VK_UP, 1, 1},    {"", -1, VK_DOWN, -1, 0},     {"eeeee", 2, VK_NEXT, 2, 0},
        {"hheee", 4, VK_HOME, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " from " << c.start << " key " << int(c.key));
        list->RemoveAll();
        Fill(c.rows);
        if (c.start >= 0) ASSERT_TRUE(list->SelectItem(c.start));
        // Drops the notification sent by selecting the start row, so that only the effect of the
        // key is counted.
        log.Clear();
        Key(c.key);
        EXPECT_EQ(list->GetCurSel(), c.expected);
        EXPECT_EQ(log.Count(L"itemselect"), c.notifications);
        // wParam carries the new row and lParam the one before it. "eehee" from 1 with Down gives
        // 3 and 1; without an earlier selection lParam is -1.
        if (c.notifications == 1) {
            EXPECT_EQ(log.entries.back().wParam, static_cast<WPARAM>(c.expected));
            EXPECT_EQ(log.entries.back().lParam, static_cast<LPARAM>(c.start));
        }
        ExpectConsistent();
    }
}

TEST_F(ListFixture, SelectionFollowsRowsInsertedMovedAndRemoved) {
    struct Case {
        const char* rows;
        int selected;
        const char* action;  // "add N", "remove N", "move A B", "removeall"
        // The index follows the selected row, not the place. Moving 2 to 5 shifts rows 3 to 5 up
        // by one, so a selection at 4 becomes 3 while one at 6 stays. When the selected row itself
        // is removed, the row now in its place is taken if it can be selected; in "eeede" that is
        // the disabled r3, so the choice falls back to r1.
        int expected;
        // Following a row to a new index is silent. Only choosing a replacement for a removed row
        // notifies, so emptying the list gives 0 as well.
        int notifications;
        const wchar_t* selectedName;
    } cases[] = {
        {"eeeee", 2, "add 2", 3, 0, L"r2"},      {"eeeee", 2, "add 4", 2, 0, L"r2"},
        {"eeeee", 2, "remove 0", 1, 0, L"r2"},   {"eeeee", 2, "remove 3", 2, 0, L"r2"},
        {"eeeee", 2, "remove 2", 2, 1, L"r3"},   // the row that moved into its place
        {"eeeee", 4, "remove 4", 3, 1, L"r3"},   {"eeede", 2, "remove 2", 1, 1, L"r1"},
        {"deede", 1, "remove 1", 1, 1, L"r2"},   {"e", 0, "remove 0", -1, 0, nullptr},
        {"eeeeeeee", 2, "move 2 5", 5, 0, L"r2"}, {"eeeeeeee", 6, "move 2 5", 6, 0, L"r6"},
        {"eeeeeeee", 4, "move 2 5", 3, 0, L"r4"}, {"eeeee", 3, "removeall", -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " sel " << c.selected << " " << c.action);
        list->RemoveAll();
        Fill(c.rows);
        ASSERT_TRUE(list->SelectItem(c.selected));
        log.Clear();
        int a = 0, b = 0;
        // sscanf counts the numbers it converted, so each pattern matches only its own action.
        // "removeall" gets past the literal "remove" but then meets a letter where a digit is
        // needed, converts nothing and reaches the last branch.
        if (sscanf(c.action, "add %d", &a) == 1) {
            CListLabelElementUI* row = new CListLabelElementUI;
            row->SetName(L"new");
            ASSERT_TRUE(list->AddAt(row, a));
        } else if (sscanf(c.action, "remove %d", &a) == 1) {
            ASSERT_TRUE(list->Remove(list->GetItemAt(a)));
        } else if (sscanf(c.action, "move %d %d", &a, &b) == 2) {
            ASSERT_TRUE(list->SetItemIndex(list->GetItemAt(a), b));
        } else {
            list->RemoveAll();
        }
        EXPECT_EQ(list->GetCurSel(), c.expected);
        EXPECT_EQ(log.Count(L"itemselect"), c.notifications);
        if (c.notifications == 1) EXPECT_EQ(log.entries.back().lParam, -1);  // cleared before reselecting
        // The name shows that the right row is current, which the index alone cannot. A null name
        // marks the cases that end without a selection and so have no row to look up.
        if (c.selectedName) EXPECT_STREQ(list->GetItemAt(c.expected)->GetName(), c.selectedName);
        ExpectConsistent();
    }
    // A control that is not one of the rows is refused and changes nothing.
    CListLabelElementUI stranger;
    EXPECT_FALSE(list->Remove(&stranger));
    EXPECT_FALSE(list->SetItemIndex(&stranger, 0));
}

TEST_F(ListFixture, RefusedSelectionKeepsTheCurrentRow) {
    Fill("eeede");
    ASSERT_TRUE(list->SelectItem(1));
    log.Clear();
    // Refusal must come before the old selection is given up; otherwise a failed call would leave
    // the list with no current row.
    EXPECT_FALSE(list->SelectItem(3));   // disabled
    EXPECT_FALSE(list->SelectItem(99));  // absent
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_TRUE(Row(1)->IsSelected());
    EXPECT_EQ(log.Count(L"itemselect"), 0);

    EXPECT_TRUE(list->SelectItem(1));  // again: unselected, reselected, announced again
    ASSERT_EQ(log.Count(L"itemselect"), 1);
    EXPECT_EQ(log.entries.back().wParam, 1u);
    EXPECT_EQ(log.entries.back().lParam, 1);

    log.Clear();
    // False does not always mean unchanged: -1 drops the selection and still returns false, unlike
    // the two refused rows above.
    EXPECT_FALSE(list->SelectItem(-1));  // clears without a notification
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(log.Count(L"itemselect"), 0);
    ExpectConsistent();

    ASSERT_TRUE(list->SelectItem(2));
    log.Clear();
    list->GetItemAt(2)->SetVisible(false);  // a hidden row never stays selected
    // Hiding differs from removing: no neighbouring row takes over the selection, and no
    // itemselect is sent.
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(log.Count(L"itemselect"), 0);
}

TEST_F(ListFixture, RowClicksAnnounceInTheirOrder) {
    Fill("eeccd");
    // Gives the rows rectangles, from which Mouse works out its click points.
    list->SetPos(RECT{0, 0, 200, 300});
    ASSERT_TRUE(list->SelectItem(0));
    log.Clear();

    // A label row announces the click while the old selection is still current.
    Mouse(list->GetItemAt(1), EVT_BUTTONDOWN);
    // A handler of itemclick on a label row therefore still sees row 0 as current, and sees row 1
    // only in the itemselect that follows.
    ASSERT_EQ(log.Types(), (std::vector<std::wstring>{L"itemclick", L"itemselect"}));
    EXPECT_EQ(log.entries[0].curSelAtNotify, 0);
    EXPECT_EQ(log.entries[1].curSelAtNotify, 1);

    // Right button on a label row: selected, no click.
    log.Clear();
    Mouse(list->GetItemAt(0), EVT_RBUTTONDOWN);
    EXPECT_EQ(log.Types(), (std::vector<std::wstring>{L"itemselect"}));

    // A container row is selected first, then announces the click; release sends its own.
    log.Clear();
    CControlUI* box = list->GetItemAt(2);
    Mouse(box, EVT_BUTTONDOWN);
    Mouse(box, EVT_BUTTONUP);
    Mouse(list->GetItemAt(3), EVT_RBUTTONDOWN);
    Mouse(list->GetItemAt(3), EVT_RBUTTONUP);
    ASSERT_EQ(log.Types(),
              (std::vector<std::wstring>{L"itemselect", L"itemclick", L"buttonup", L"itemselect", L"rbuttonup"}));
    // Entry 1 is the itemclick. For a container row the selection has already moved to 2 by then,
    // the reverse of the label row.
    EXPECT_EQ(log.entries[1].curSelAtNotify, 2);

    // Double click and Return activate; a disabled row ignores the press.
    log.Clear();
    Mouse(list->GetItemAt(1), EVT_DBLCLICK);
    Mouse(list->GetItemAt(4), EVT_BUTTONDOWN);
    Mouse(list->GetItemAt(4), EVT_DBLCLICK);
    Key(VK_RETURN);
    // The two entries come from the double click on row 1 and from Return; both presses on
    // disabled row 4 add nothing. There is no itemselect either, so activating a row does not
    // announce a selection.
    EXPECT_EQ(log.Types(), (std::vector<std::wstring>{L"itemactivate", L"itemactivate"}));

    // With scroll-select each wheel notch moves the selection.
    ASSERT_TRUE(list->SelectItem(0));
    list->SetScrollSelect(true);
    log.Clear();
    TEventUI wheel = Event(EVT_SCROLLWHEEL, POINT{5, 5}, SB_LINEDOWN);
    list->Event(wheel);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(log.Count(L"itemselect"), 1);
}

namespace {
// Three 100-pixel columns over text rows.
struct ColumnsFixture : public ListFixture {
    // Columns go in before the rows, and each row joins the list before it gets its text, because
    // text for a column the list does not have is dropped. The final Layout fills in the column
    // rectangles that the tests read.
    void SetUp() override {
        ListFixture::SetUp();
        for (int i = 0; i < 3; i++) {
            items[i] = new CListHeaderItemUI;
            items[i]->SetFixedWidth(100);
            items[i]->SetText(L"col");
            ASSERT_TRUE(list->Add(items[i]));
        }
        for (int i = 0; i < 4; i++) {
            CListTextElementUI* row = new CListTextElementUI;
            ASSERT_TRUE(list->Add(row));
            row->SetText(0, L"a");
            rows[i] = row;
        }
        Layout();
    }
    // Three columns of 100 leave 100 of the 400 pixels free, so a column can grow by 20 or 30 and
    // everything still fits.
    void Layout() { list->SetPos(RECT{0, 0, 400, 300}); }
    // Plays a whole drag of press, one move and release at the item's mid height. A drag changes
    // the item's fixed width; the layout afterwards carries it over to the positions and the
    // column rectangles.
    void Drag(CListHeaderItemUI* item, int fromX, int toX) {
        int y = Centre(item->GetPos()).y;
        TEventUI e = Event(EVT_BUTTONDOWN, POINT{fromX, y});
        item->Event(e);
        e = Event(EVT_MOUSEMOVE, POINT{toX, y});
        item->Event(e);
        e = Event(EVT_BUTTONUP, POINT{toX, y});
        item->Event(e);
        Layout();
    }
    // Refers to the list's own record, not to a copy, so a later layout changes what it shows.
    // Tests that compare before and after save the number first.
    const RECT& Col(int i) { return list->GetListInfo()->rcColumn[i]; }
    CListHeaderItemUI* items[3];
    CListTextElementUI* rows[4];
};

class CountingCallback : public IListCallbackUI {
public:
    // Gives every cell the same text and keeps count. The string is a literal, so the returned
    // pointer stays valid after the call.
    LPCWSTR GetItemText(CControlUI*, int, int iSubItem) override {
        calls++;
        lastColumn = iSubItem;
        return L"cb";
    }
    int calls = 0;
    int lastColumn = -1;
};
}  // namespace

TEST_F(ColumnsFixture, DraggingASeparatorMovesTheLaterColumns) {
    EXPECT_EQ(list->GetListInfo()->nColumns, 3);
    int left1 = Col(1).left, left2 = Col(2).left;
    EXPECT_EQ(Col(0).right - Col(0).left, 100);
    int sep = items[0]->GetPos().right;
    // From 2 left of the edge to 28 right of it makes 30 pixels, so the width goes from 100 to 130
    // and both later columns shift by 30.
    Drag(items[0], sep - 2, sep + 28);
    EXPECT_EQ(items[0]->GetFixedWidth(), 130);
    EXPECT_EQ(Col(1).left, left1 + 30);
    EXPECT_EQ(Col(2).left, left2 + 30);
    // A press that takes hold of the separator must not count as a click on the header too.
    EXPECT_EQ(log.Count(L"headerclick"), 0);

    // Narrower than the minimum is ignored; the drag resumes from the last accepted point.
    sep = items[1]->GetPos().right;
    int y = Centre(items[1]->GetPos()).y;
    TEventUI e = Event(EVT_BUTTONDOWN, POINT{sep - 1, y});
    items[1]->Event(e);
    e = Event(EVT_MOUSEMOVE, POINT{sep - 90, y});
    items[1]->Event(e);
    // The move from sep - 1 to sep - 90 would leave 100 - 89 = 11. It is refused whole, not cut to
    // the minimum, and the drag still counts from sep - 1.
    EXPECT_EQ(items[1]->GetFixedWidth(), 100);
    e = Event(EVT_MOUSEMOVE, POINT{sep - 84, y});  // 83 narrower than where the drag stands
    items[1]->Event(e);
    // sep - 1 to sep - 84 is 83 pixels, so 100 - 83 = 17 is accepted and becomes the point for the
    // next move.
    EXPECT_EQ(items[1]->GetFixedWidth(), 17);
    Layout();
    e = Event(EVT_MOUSEMOVE, POINT{sep - 85, y});  // 16 is not above the minimum
    items[1]->Event(e);
    EXPECT_EQ(items[1]->GetFixedWidth(), 17);
    e = Event(EVT_BUTTONUP, POINT{sep - 85, y});
    items[1]->Event(e);
}

TEST_F(ColumnsFixture, GrabZoneAndLeftHandSeparators) {
    int sep = items[2]->GetThumbRect().left;
    int y = Centre(items[2]->GetPos()).y;
    struct Case {
        // The zone reaches a little to the left of the separator itself: 3 pixels before it still
        // grabs, 5 pixels before it does not.
        int x;
        bool grabs;
    } cases[] = {{sep - 3, true}, {sep - 5, false}, {sep + 2, true}};
    for (const Case& c : cases) {
        log.Clear();
        TEventUI e = Event(EVT_BUTTONDOWN, POINT{c.x, y});
        items[2]->Event(e);
        EXPECT_EQ((items[2]->GetButtonState() & STATE_CAPTURED) != 0, c.grabs) << c.x;
        // A press either grabs the separator or clicks the header, never both.
        EXPECT_EQ(log.Count(L"headerclick"), c.grabs ? 0 : 1) << c.x;
        // The release must end the capture, or the next case, which expects no grab, would start
        // with the item still captured.
        e = Event(EVT_BUTTONUP, POINT{c.x, y});
        items[2]->Event(e);
    }

    // A negative separator width grabs at the left edge and moves it.
    items[1]->SetAttribute(L"sepwidth", L"-4");
    int left = items[1]->GetPos().left;
    int rightBefore = Col(1).right;
    // Here dragging left widens: from left + 1 to left - 19 is 20 pixels, so 100 becomes 120, the
    // mirror image of a separator on the right.
    Drag(items[1], left + 1, left - 19);
    EXPECT_EQ(items[1]->GetFixedWidth(), 120);
    EXPECT_EQ(Col(1).right, rightBefore + 20);  // the header lays out from the left again
}

TEST_F(ColumnsFixture, HiddenHeaderStillGivesColumnsAndCallbacksFillCells) {
    list->SetAttribute(L"header", L"hidden");
    Layout();
    // Rows take their cells from the column record, so it has to be filled even when no header is
    // shown.
    EXPECT_EQ(list->GetListInfo()->nColumns, 3);
    EXPECT_EQ(Col(1).right - Col(1).left, 100);
    EXPECT_GT(Col(1).left, Col(0).left);

    EXPECT_STREQ(rows[0]->GetText(0), L"a");
    rows[0]->SetText(5, L"x");  // beyond the columns: nothing
    EXPECT_EQ(rows[0]->GetText(5), nullptr);
    EXPECT_EQ(rows[0]->GetText(1), nullptr);

    CountingCallback cb;
    list->SetTextCallback(&cb);
    Canvas c(400, 300);
    rows[0]->DrawItemText(c.DC(), rows[0]->GetPos());
    // Drawing one row asks the callback once for each of the three columns, including column 0,
    // which has a text of its own.
    EXPECT_EQ(cb.calls, 3);
    EXPECT_EQ(cb.lastColumn, 2);
    // The callback lives on this test's stack while the list lives on until TearDown, so it has to
    // be taken out here.
    list->SetTextCallback(NULL);
}

TEST_F(ColumnsFixture, WideHeaderScrollsRowsAndColumnsTogether) {
    list->EnableScrollBar(true, true);
    // Three times 300 makes 900 in a list 400 wide, which forces the horizontal bar to appear.
    for (int i = 0; i < 3; i++) items[i]->SetFixedWidth(300);
    Layout();
    CScrollBarUI* hor = list->GetHorizontalScrollBar();
    ASSERT_NE(hor, nullptr);
    EXPECT_TRUE(hor->IsVisible());
    EXPECT_GT(hor->GetScrollRange(), 0);
    int rowLeft = rows[0]->GetPos().left, colLeft = Col(1).left;
    list->SetScrollPos(SIZE{50, 0});
    // No layout call comes in between: scrolling itself must shift rows, column rectangles and
    // header items by the same 50, or cells and headings would drift apart.
    EXPECT_EQ(rows[0]->GetPos().left, rowLeft - 50);
    EXPECT_EQ(Col(1).left, colLeft - 50);
    EXPECT_EQ(items[1]->GetPos().left, colLeft - 50);
    EXPECT_GE(rows[0]->GetPos().right - rows[0]->GetPos().left, 900);  // rows at least as wide as the header
}

TEST_F(ListFixture, AttributesFillTheSharedDrawingRecord) {
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        std::function<bool(TListInfoUI&)> check;
    } cases[] = {
        {L"itemtextcolor", L"#FF010203", [](TListInfoUI& i) { return i.dwTextColor == 0xFF010203; }},
        {L"itemselectedbkcolor", L"FF00FF00", [](TListInfoUI& i) { return i.dwSelectedBkColor == 0xFF00FF00; }},
        {L"itemlinecolor", L"#FF000001", [](TListInfoUI& i) { return i.dwLineColor == 0xFF000001; }},
        {L"itemfont", L"2", [](TListInfoUI& i) { return i.nFont == 2; }},
        {L"itemalign", L"center", [](TListInfoUI& i) { return (i.uTextStyle & DT_CENTER) != 0; }},
        {L"itemendellipsis", L"true", [](TListInfoUI& i) { return (i.uTextStyle & DT_END_ELLIPSIS) != 0; }},
        {L"itemtextpadding", L"1,2,3,4", [](TListInfoUI& i) { return i.rcTextPadding.right == 3; }},
        {L"itemaltbk", L"true", [](TListInfoUI& i) { return i.bAlternateBk; }},
        {L"itemshowhtml", L"true", [](TListInfoUI& i) { return i.bShowHtml; }},
        {L"itemhotimage", L"hot.png", [](TListInfoUI& i) { return i.sHotImage == L"hot.png"; }},
        {L"multiexpanding", L"true", [](TListInfoUI& i) { return i.bMultiExpandable; }},
    };
    // A reference to the list's live record, so each check below sees what the SetAttribute just
    // before it wrote.
    TListInfoUI& info = *list->GetListInfo();
    // The defaults are checked before the loop, which overwrites the selected background.
    EXPECT_EQ(info.dwSelectedBkColor, 0xFF008CCDu);
    EXPECT_EQ(info.dwDisabledTextColor, 0xFFCCCCCCu);
    for (const Case& c : cases) {
        list->SetAttribute(c.name, c.value);
        EXPECT_TRUE(c.check(info)) << testing::PrintToString(std::wstring(c.name));
    }
    list->SetAttribute(L"scrollselect", L"true");
    EXPECT_TRUE(list->GetScrollSelect());
    EXPECT_STREQ(list->GetClass(), L"ListUI");
    // The list inherits this interface by way of IListUI, and the address of that base may differ
    // from the list's own. The two-step cast gives the exact pointer that GetInterface must
    // return.
    EXPECT_EQ(list->GetInterface(L"IListOwner"), static_cast<IListOwnerUI*>(static_cast<IListUI*>(list)));
    EXPECT_STREQ(list->GetList()->GetClass(), L"ListBodyUI");
}

TEST_F(ListFixture, RowBackgroundsComeFromTheRecordByState) {
    Fill("eeed");
    list->SetItemBkColor(0xFFFF0000);
    list->SetAlternateBk(true);
    list->SetSelectedItemBkColor(0xFF0000FF);
    list->SetDisabledItemBkColor(0xFF00FF00);
    list->SetItemTextColor(0xFFFF0000);  // text in the background's colour keeps pixels uniform
    list->SetPos(RECT{0, 0, 200, 200});
    ASSERT_TRUE(list->SelectItem(2));
    Canvas c(200, 200);
    // State wins over alternation: selected row 2 is blue although even rows are red, and disabled
    // row 3 is green although odd rows get nothing. White is the bare canvas.
    unsigned expected[] = {0xFF0000, 0xFFFFFF, 0x0000FF, 0x00FF00};  // row 1 odd: no background
    for (int i = 0; i < 4; i++) {
        CControlUI* row = list->GetItemAt(i);
        row->DoPaint(c.DC(), c.Rect());
        EXPECT_EQ(c.Pixel(row->GetPos().right - 2, row->GetPos().top + 1), expected[i]) << "row " << i;
    }
}

// Returning NULL tells FindControl to go on, so the whole tree is visited and the count in pCount
// is complete.
static CControlUI* CALLBACK CountMarkedForUpdate(CControlUI* p, LPVOID pCount) {
    if (p->IsUpdateNeeded()) ++*static_cast<int*>(pCount);
    return NULL;
}

TEST_F(ListFixture, LongListScrollsRowsAndTheirChildrenIntoPlace) {
    list->EnableScrollBar(true, false);
    for (int i = 0; i < 300; i++) {
        CListContainerElementUI* row = new CListContainerElementUI;
        row->SetFixedHeight(20);
        CLabelUI* label = new CLabelUI;
        label->SetText(L"inside");
        ASSERT_TRUE(row->Add(label));
        ASSERT_TRUE(list->Add(row));
    }
    list->SetPos(RECT{0, 0, 200, 200});
    CScrollBarUI* ver = list->GetVerticalScrollBar();
    ASSERT_TRUE(ver->IsVisible());
    // Nothing is left for the paint's update search, which walks the whole tree once per control it finds.
    int nMarked = 0;
    list->FindControl(CountMarkedForUpdate, &nMarked, FIND_VISIBLE);
    EXPECT_EQ(nMarked, 0);
    // Each row sits right under the previous one wherever the list is scrolled.
    auto expectInPlace = [&](int iRow) {
        CContainerUI* row = static_cast<CContainerUI*>(list->GetItemAt(iRow));
        // Measured from row 0 rather than from the view, so it holds at any scroll position: row
        // 299 must lie 5980 below row 0, even with row 0 far above the visible part.
        EXPECT_EQ(row->GetPos().top, list->GetItemAt(0)->GetPos().top + 20 * iRow) << iRow;
        RECT inner, rc = row->GetPos();
        // The child is checked as well, since a row could be moved correctly while its label stays
        // behind at an old place.
        EXPECT_TRUE(::IntersectRect(&inner, &rc, &row->GetItemAt(0)->GetPos())) << iRow;
        EXPECT_EQ(row->GetItemAt(0)->GetPos().top, rc.top) << iRow;
    };
    // The content is 300 * 20 = 6000 high in a 200 pixel list, so only about ten rows show at
    // once; 299 and 295 are both in view at the end.
    list->SetScrollPos(SIZE{0, ver->GetScrollRange()});
    expectInPlace(299);
    expectInPlace(295);
    list->SetScrollPos(SIZE{0, 0});
    expectInPlace(0);
    expectInPlace(5);
    EXPECT_EQ(list->GetItemAt(0)->GetPos().top, list->GetList()->GetPos().top);
    ASSERT_TRUE(list->SelectItem(150));  // brought into view by the selection
    expectInPlace(150);
    RECT body = list->GetList()->GetPos(), rc;
    // Row 150 begins 3000 down, far outside the view at the top, so it can only overlap the body
    // if selecting it scrolled the list.
    EXPECT_TRUE(::IntersectRect(&rc, &body, &list->GetItemAt(150)->GetPos()));
}

TEST_F(ListFixture, RowBatchTellsAndLaysOutOnceForAllItsRows) {
    // Container and label rows, every one hidden, the list laid out.
    for (int i = 0; i < 40; i++) {
        CControlUI* row = i % 2 ? static_cast<CControlUI*>(new CListLabelElementUI) : new CListContainerElementUI;
        CStdString name;
        name.Format(L"r%d", i);
        row->SetName(name);
        row->SetFixedHeight(10);
        if (i % 2 == 0) ASSERT_TRUE(static_cast<CContainerUI*>(row)->Add(new CLabelUI));
        ASSERT_TRUE(list->Add(row));
        row->SetVisible(false);
    }
    list->SetPos(RECT{0, 0, 200, 600});
    // Hiding the rows one by one has been logged, and that must not mix with what the batch sends.
    log.Clear();

    {
        CListUI::CRowBatch outer(list);
        for (int i = 0; i < 40; i++) list->GetItemAt(i)->SetVisible(true);
        {
            CListUI::CRowBatch inner(list);
            list->GetItemAt(3)->SetVisible(false);
        }
        // The inner batch has ended by now, yet nothing may be sent until the outermost one does.
        EXPECT_TRUE(log.entries.empty()) << "told before the batch ended";
        list->GetItemAt(3)->SetVisible(true);
    }
    // One notification from the list for the 42 switches, none per row.
    ASSERT_EQ(log.Types(), (std::vector<std::wstring>{L"itemsvisible"}));
    EXPECT_EQ(log.entries[0].name, L"list");
    // Counts switches and not rows: 40 shown, then row 3 hidden and shown again, 40 + 1 + 1.
    EXPECT_EQ(log.entries[0].wParam, 42u);
    // The batch only marks the body as needing layout; the SetPos that follows does the work, and
    // the positions are valid after that.
    EXPECT_TRUE(list->GetList()->IsUpdateNeeded());
    list->SetPos(RECT{0, 0, 200, 600});
    // Rows keep their order and are laid out one under the other, children shown with them.
    for (int i = 0; i < 40; i++) {
        CControlUI* row = list->GetItemAt(i);
        CStdString name;
        name.Format(L"r%d", i);
        EXPECT_EQ(row->GetName(), name);
        EXPECT_TRUE(row->IsVisible()) << i;
        EXPECT_EQ(row->GetPos().top, list->GetItemAt(0)->GetPos().top + 10 * i) << i;
        if (i % 2 == 0) EXPECT_TRUE(static_cast<CContainerUI*>(row)->GetItemAt(0)->IsVisible()) << i;
    }

    // A batch that changes nothing tells nothing; hiding the selected row in one still clears the selection.
    log.Clear();
    { CListUI::CRowBatch idle(list); list->GetItemAt(0)->SetVisible(true); }
    EXPECT_TRUE(log.entries.empty());
    ASSERT_TRUE(list->SelectItem(4));
    log.Clear();
    {
        CListUI::CRowBatch batch(list);
        list->GetItemAt(4)->SetVisible(false);
        list->GetItemAt(5)->SetVisible(false);
    }
    EXPECT_EQ(list->GetCurSel(), -1);
    // Two rows were hidden, but the single itemsvisible stands in for their showwindow messages.
    EXPECT_EQ(log.Count(L"showwindow"), 0);
    EXPECT_EQ(log.Count(L"itemsvisible"), 1);

    // Outside a batch, and for another list's rows during one, each row tells as before.
    CListUI other;
    // The second list shares the paint manager, so its notifications land in the same log.
    other.SetManager(&host.pm, NULL, false);
    CListLabelElementUI* pOtherRow = new CListLabelElementUI;
    ASSERT_TRUE(other.Add(pOtherRow));
    log.Clear();
    {
        CListUI::CRowBatch batch(list);
        pOtherRow->SetVisible(false);
    }
    list->GetItemAt(4)->SetVisible(true);
    // One showwindow comes from the other list's row during the batch and one from row 4 after it.
    // The batch saw no change in its own rows and so adds no itemsvisible.
    EXPECT_EQ(log.Types(), (std::vector<std::wstring>{L"showwindow", L"showwindow"}));
}
