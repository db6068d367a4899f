/*
 * Checks selection in a multi-select list and the upkeep of a tree shown as a flat list of rows.
 * Modifier keys are faked in the thread's keyboard state, and clicks, wheel notches and timer
 * ticks are sent as events without waiting for real input. In the tree, nodes and rows point at
 * each other and rows stay in depth-first order, so adding, hiding or removing a node has to keep
 * rows, nodes and selected indices in step. The log supplies the notifications that the tests
 * count.
 */
#include <gtest/gtest.h>
#include "ControlsTestSupport.h"
#include "MultiSelListUI.h"
#include "UIListDefineBase.h"
#include <set>

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// Holds keys down in this thread's keyboard state while it lives.
class KeysDown {
public:
    // Saves the whole state first, so the destructor can put it back whatever keys were set.
    // Objects of this type should therefore end in the reverse order of their creation, as scopes
    // do.
    explicit KeysDown(std::initializer_list<int> keys) {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof(state));
        // Clears the modifiers and the left button first, so a key really held during the run
        // can't change the result. The other keys keep their state.
        for (int k : {VK_CONTROL, VK_SHIFT, VK_LBUTTON, VK_LCONTROL, VK_LSHIFT}) state[k] = 0;
        // The high bit marks a key as down.
        for (int k : keys) state[k] = 0x80;
        ::SetKeyboardState(state);
    }
    ~KeysDown() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

struct MultiSelFixture : public ::testing::Test {
    void SetUp() override {
        list = new CMultiSelListUI;
        list->SetName(L"list");
        list->SetManager(&host.pm, NULL, false);
        host.pm.AddNotifier(&log);
        for (int i = 0; i < 8; i++) {
            auto* row = new CListLabelElementUI;
            CStdString name;
            name.Format(L"r%d", i);
            row->SetName(name);
            ASSERT_TRUE(list->Add(row));
        }
    }
    // The list goes while the host is still alive, because it was given the host's manager.
    void TearDown() override {
        host.pm.RemoveNotifier(&log);
        delete list;
    }
    // The faked keys last until the function returns, so they are still down while the row handles
    // the press. With no keys given it is a plain click.
    void Click(int i, std::initializer_list<int> keys = {}) {
        KeysDown k(keys);
        CControlUI* row = list->GetItemAt(i);
        TEventUI e = Event(EVT_BUTTONDOWN, Centre(row->GetPos()));
        e.pSender = row;
        row->Event(e);
    }
    // Asks each row for its own flag instead of reading the list's set, so tests can compare the
    // two records of the selection.
    std::set<int> Highlighted() {
        std::set<int> s;
        for (int i = 0; i < list->GetCount(); i++)
            if (static_cast<IListItemUI*>(list->GetItemAt(i)->GetInterface(L"ListItem"))->IsSelected()) s.insert(i);
        return s;
    }
    int SelectCount() const { return log.Count(L"itemselect"); }
    PaintHost host;
    NotifyLog log;
    CMultiSelListUI* list = nullptr;
};

}  // namespace

TEST_F(MultiSelFixture, ShiftExtendsFromTheAnchorAndCtrlToggles) {
    Click(2);
    EXPECT_EQ(list->GetSelectItems(), (std::set<int>{2}));
    log.Clear();
    Click(5, {VK_SHIFT});
    EXPECT_EQ(list->GetSelectItems(), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(Highlighted(), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(SelectCount(), 5);  // one per row and a last one
    // The last notification carries the clicked row in wParam and the anchor from before the click
    // in lParam.
    EXPECT_EQ(log.entries.back().wParam, 5u);
    EXPECT_EQ(log.entries.back().lParam, 2);

    log.Clear();
    // The anchor is still 2 after the first shift-click, so the range turns round it: rows 3 to 5
    // drop out and 0 to 2 come in. That makes three row notifications and a last one, four in all.
    Click(0, {VK_SHIFT});
    EXPECT_EQ(list->GetSelectItems(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(Highlighted(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(SelectCount(), 4);
    EXPECT_EQ(log.entries.back().wParam, 0u);
    EXPECT_EQ(log.entries.back().lParam, 2);

    log.Clear();
    // Row 1 is already selected, so this click takes it out. lParam still names the old anchor 2;
    // the next click on the same row reports 1, which shows that the anchor moved even though the
    // row was deselected.
    Click(1, {VK_CONTROL});
    EXPECT_EQ(list->GetSelectItems(), (std::set<int>{0, 2}));
    EXPECT_EQ(Highlighted(), (std::set<int>{0, 2}));
    ASSERT_EQ(SelectCount(), 1);
    EXPECT_EQ(log.entries.back().wParam, 1u);
    EXPECT_EQ(log.entries.back().lParam, 2);
    log.Clear();
    Click(1, {VK_CONTROL});
    EXPECT_EQ(list->GetSelectItems(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(Highlighted(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(log.entries.back().wParam, 1u);
    EXPECT_EQ(log.entries.back().lParam, 1);
    // The toggled row became the anchor.
    EXPECT_EQ(static_cast<IListOwnerUI*>(list)->GetCurSel(), 1);
    // The same question asked on the list class gives -1 while three rows are selected, unlike the
    // call through the owner interface above.
    EXPECT_EQ(list->GetCurSel(), -1);

    // Both modifiers change nothing; a plain click keeps one row.
    {
        // SelectItem takes the modifiers from the keyboard state, so no event is needed here. It
        // returns true although the selection stays as it was.
        KeysDown k({VK_CONTROL, VK_SHIFT});
        EXPECT_TRUE(list->SelectItem(6));
    }
    EXPECT_EQ(list->GetSelectItems(), (std::set<int>{0, 1, 2}));
    Click(4);
    EXPECT_EQ(list->GetSelectItems(), (std::set<int>{4}));
    EXPECT_EQ(Highlighted(), (std::set<int>{4}));
    // Valid indices are 0 to 7, so these are the first ones past either end.
    EXPECT_FALSE(list->SelectItem(8));
    EXPECT_FALSE(list->SelectItem(-1));
}

TEST_F(MultiSelFixture, SingleModeAgreesAndUnselectAllClears) {
    Click(1);
    Click(3, {VK_SHIFT});
    list->UnSelectAll();
    EXPECT_TRUE(list->GetSelectItems().empty());
    EXPECT_TRUE(Highlighted().empty());
    list->SetAttribute(L"multiselect", L"false");
    EXPECT_FALSE(list->IsMultiSelectItem());
    Click(5);
    EXPECT_EQ(list->GetCurSel(), 5);
    EXPECT_EQ(list->GetSelectItems(), (std::set<int>{5}));
    // In single mode Shift no longer extends: the selection moves from 5 to 6 alone.
    Click(6, {VK_SHIFT});
    EXPECT_EQ(list->GetSelectItems(), (std::set<int>{6}));
}

TEST_F(MultiSelFixture, PressOnTheSelectedGroupKeepsIt) {
    Click(1);
    Click(3, {VK_SHIFT});
    {
        // The left button counts as held, as at the start of a drag. Selecting row 2 inside the
        // group 1 to 3 then must not shrink it to that row.
        KeysDown k({VK_LBUTTON});
        EXPECT_TRUE(list->SelectItem(2));
    }
    EXPECT_EQ(list->GetSelectItems(), (std::set<int>{1, 2, 3}));
}

namespace {

// A tree list whose rows are bare container rows named after their text.
class CTestTree : public CUIListDefineBase {
public:
    explicit CTestTree(CPaintManagerUI& pm) : CUIListDefineBase(pm) {}
    // Creates a row and its node, puts the row in the list, and only then links the node to its
    // parent. A refused row therefore leaves the tree unchanged, and both new objects are deleted.
    Node* AddNode(const ListItemInfo& item, Node* parent) override {
        if (parent == NULL) parent = GetRootNode();
        auto* row = new CListContainerElementUI;
        row->SetName(item.sName);
        row->SetFixedHeight(20);
        NodeData data = {};
        // The root's level is -1, so top nodes get 0 and their children 1.
        data.level = parent->data().level + 1;
        data.folder = item.bFolder;
        data.child_visible = true;
        data.has_child = item.bFolder;
        data.text = item.sText;
        data.list_elment = row;
        Node* node = new Node(data, parent);
        // The tag leads from row to node and list_elment leads back. Both have to be set, since
        // removal by row finds the node through its row.
        row->SetTag(reinterpret_cast<UINT_PTR>(node));
        // After the parent's last descendant, so the subtree stays contiguous.
        Node* last = parent->get_last_child();
        // Adding f to g1 finds d at row 5 and puts f at 6, which moves g2 to 7. The root has no
        // row, so the first node of an empty tree goes to the end of the list.
        int at = last->data().list_elment ? GetItemIndex(last->data().list_elment) + 1 : GetCount();
        if (!AddAt(row, at)) {
            delete node;
            delete row;
            return NULL;
        }
        parent->add_child(node);
        return node;
    }
    // Declaring Add here would hide the base overloads; the using line below brings them back for
    // tests that add bare rows.
    Node* Add(const wchar_t* name, Node* parent, bool folder = false) {
        ListItemInfo info;
        info.sName = name;
        info.sText = name;
        info.tag = 0;
        info.bFolder = folder;
        return AddNode(info, parent);
    }
    using CUIListDefineBase::Add;
};

struct TreeFixture : public ::testing::Test {
    // The rows end up as g1 0, a 1, s1 2, b 3, c 4, d 5, g2 6 and e 7; the tests use these
    // indices.
    void SetUp() override {
        tree = new CTestTree(host.pm);
        tree->SetName(L"tree");
        tree->SetManager(&host.pm, NULL, false);
        host.pm.AddNotifier(&log);
        // g1 { a, s1 { b, c }, d }, g2 { e }
        g1 = tree->Add(L"g1", NULL, true);
        tree->Add(L"a", g1);
        s1 = tree->Add(L"s1", g1, true);
        tree->Add(L"b", s1);
        tree->Add(L"c", s1);
        tree->Add(L"d", g1);
        g2 = tree->Add(L"g2", NULL, true);
        tree->Add(L"e", g2);
    }
    void TearDown() override {
        host.pm.RemoveNotifier(&log);
        delete tree;
    }
    // Joins row names in list order, so one string compare checks order, count and, if asked,
    // visibility.
    std::wstring Rows(bool visibleOnly) {
        std::wstring s;
        for (int i = 0; i < tree->GetCount(); i++) {
            CControlUI* p = tree->GetItemAt(i);
            if (visibleOnly && !p->IsVisible()) continue;
            if (!s.empty()) s += L",";
            s += p->GetName().GetData();
        }
        return s;
    }
    PaintHost host;
    NotifyLog log;
    CTestTree* tree = nullptr;
    Node* g1 = nullptr;
    Node* s1 = nullptr;
    Node* g2 = nullptr;
};

}  // namespace

TEST_F(TreeFixture, RowsFollowTheTreeInDepthFirstOrder) {
    EXPECT_EQ(Rows(false), L"g1,a,s1,b,c,d,g2,e");
    // The last child here means the last one in the whole subtree order, which is where AddNode
    // continues.
    EXPECT_EQ(g1->get_last_child()->data().text, L"d");
    EXPECT_TRUE(tree->CanExpand(g1));
    EXPECT_FALSE(tree->CanExpand(tree->GetRootNode()));
    EXPECT_FALSE(tree->CanExpand(nullptr));
    // Only container rows are taken.
    auto* label = new CListLabelElementUI;
    EXPECT_FALSE(tree->Add(label));
    EXPECT_FALSE(tree->AddAt(label, 0));
    // A refused row still belongs to the caller, so the test deletes it.
    delete label;
    EXPECT_FALSE(tree->Add(static_cast<CControlUI*>(nullptr)));
    EXPECT_EQ(tree->GetCount(), 8);
}

TEST_F(TreeFixture, CollapsedSubGroupStaysCollapsedWhenItsGroupExpands) {
    tree->SetChildVisible(s1, false);
    EXPECT_EQ(Rows(true), L"g1,a,s1,d,g2,e");
    tree->SetChildVisible(g1, false);
    EXPECT_EQ(Rows(true), L"g1,g2,e");
    // Expanding g1 shows s1 again but not b and c, because s1 keeps its own collapsed flag.
    tree->SetChildVisible(g1, true);
    EXPECT_EQ(Rows(true), L"g1,a,s1,d,g2,e");
    tree->SetChildVisible(s1, true);
    EXPECT_EQ(Rows(true), L"g1,a,s1,b,c,d,g2,e");
    // Nothing for the root, null, or an unchanged flag.
    tree->SetChildVisible(tree->GetRootNode(), false);
    tree->SetChildVisible(nullptr, false);
    tree->SetChildVisible(g2, true);
    EXPECT_EQ(Rows(true), L"g1,a,s1,b,c,d,g2,e");
}

TEST_F(TreeFixture, RemovingAGroupTakesItsWholeSubtreeAndKeepsTheSelectionOnItsRows) {
    // Select g2 and e, which sit after the group that goes.
    {
        // With Ctrl down each Select adds to the selection instead of replacing it.
        KeysDown k({VK_CONTROL});
        static_cast<IListItemUI*>(tree->GetItemAt(3)->GetInterface(L"ListItem"))->Select(true);
        static_cast<IListItemUI*>(tree->GetItemAt(6)->GetInterface(L"ListItem"))->Select(true);
        static_cast<IListItemUI*>(tree->GetItemAt(7)->GetInterface(L"ListItem"))->Select(true);
    }
    EXPECT_EQ(tree->GetSelectItems(), (std::set<int>{3, 6, 7}));
    // Removing g1 takes six rows, 0 to 5. The selected b at 3 goes with them, while g2 moves from
    // 6 to 0 and e from 7 to 1; the current row follows e to 1.
    EXPECT_TRUE(tree->RemoveNode(g1));
    EXPECT_EQ(Rows(false), L"g2,e");
    EXPECT_EQ(tree->GetSelectItems(), (std::set<int>{0, 1}));
    EXPECT_EQ(static_cast<IListOwnerUI*>(tree)->GetCurSel(), 1);
    EXPECT_EQ(tree->GetRootNode()->num_children(), 1);
    // After the shift, each remaining row must still match its node and know its new index.
    for (int i = 0; i < tree->GetCount(); i++) {
        Node* n = reinterpret_cast<Node*>(tree->GetItemAt(i)->GetTag());
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->data().list_elment, tree->GetItemAt(i));
        auto* row = static_cast<IListItemUI*>(tree->GetItemAt(i)->GetInterface(L"ListItem"));
        EXPECT_EQ(row->GetIndex(), i);
    }
    EXPECT_FALSE(tree->RemoveNode(nullptr));
    EXPECT_FALSE(tree->RemoveNode(tree->GetRootNode()));
    // A row's removal goes through its node.
    EXPECT_TRUE(tree->Remove(tree->GetItemAt(0)));
    // Row 0 was g2, and its child e went with it.
    EXPECT_EQ(tree->GetCount(), 0);
    EXPECT_EQ(tree->GetRootNode()->num_children(), 0);
    tree->RemoveAll();
    // Clearing an empty tree keeps a usable root at level -1, so new top nodes can still be added.
    EXPECT_EQ(tree->GetRootNode()->data().level, -1);
    EXPECT_NE(tree->Add(L"x", NULL), nullptr);
}

TEST_F(TreeFixture, WheelGlidesWithQuadraticSlowDownAndReverses) {
    tree->RemoveAll();
    for (int i = 0; i < 100; i++) {
        CStdString name;
        name.Format(L"n%d", i);
        tree->Add(name, NULL);
    }
    tree->EnableScrollBar(true, false);
    tree->SetPos(RECT{0, 0, 200, 200});
    tree->SetPos(RECT{0, 0, 200, 200});
    // A hundred rows of 20 pixels make 2000 against a view of 200, so position 500 leaves room to
    // glide both ways.
    ASSERT_GT(tree->GetScrollRange().cy, 1000);
    tree->SetScrollPos(SIZE{0, 500});
    ASSERT_EQ(tree->GetScrollPos().cy, 500);

    auto wheel = [&](WPARAM code) {
        TEventUI e = Event(EVT_SCROLLWHEEL, POINT{10, 10}, code);
        e.pSender = tree;
        tree->Event(e);
    };
    // Runs one timer step by hand and returns the pixels moved, positive for down, so no real time
    // has to pass.
    auto tick = [&]() {
        int before = tree->GetScrollPos().cy;
        TEventUI e = Event(EVT_TIMER, POINT{0, 0}, CUIListDefineBase::SCROLL_TIMERID);
        e.pSender = tree;
        tree->Event(e);
        return tree->GetScrollPos().cy - before;
    };
    wheel(SB_LINEDOWN);
    // Velocity has the opposite sign to the movement: negative glides down, positive up.
    EXPECT_EQ(tree->GetWheelVelocity(), -8);
    EXPECT_EQ(tree->GetWheelSteps(), 10u);
    std::vector<int> steps;
    for (int i = 0; i < 7; i++) steps.push_back(tick());
    // The steps fit 8 * (left / 10)^2 cut to whole pixels: 9 left gives 6.48, so 6; 8 left gives
    // 5.12, so 5; 3 left gives 0.72, so 0. That first zero ends the glide early, with the
    // remaining steps dropped.
    EXPECT_EQ(steps, (std::vector<int>{6, 5, 3, 2, 2, 1, 0}));
    EXPECT_EQ(tree->GetWheelVelocity(), 0);
    EXPECT_EQ(tree->GetWheelStepsLeft(), 0u);
    // Six of the seven ticks moved the list, and the one that didn't sent nothing.
    EXPECT_EQ(log.Count(L"mousewheel"), 6);

    // A notch up two steps into a downward glide: carry -5, reversed to 7.
    wheel(SB_LINEDOWN);
    tick();
    tick();
    wheel(SB_LINEUP);
    EXPECT_EQ(tree->GetWheelVelocity(), 7);
    EXPECT_EQ(tree->GetWheelSteps(), 10u);
    EXPECT_LT(tick(), 0);

    // Repeated notches add up to at most 20.
    for (int i = 0; i < 5; i++) wheel(SB_LINEUP);
    EXPECT_EQ(tree->GetWheelVelocity(), 20);
    EXPECT_EQ(tree->GetWheelSteps(), 20u);
    // At the top the glide stops at once.
    tree->SetScrollPos(SIZE{0, 0});
    // There is no room above position 0, so the tick moves nothing and must also clear the
    // velocity of 20.
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(tree->GetWheelVelocity(), 0);
}

TEST_F(TreeFixture, SelectedRowsMoveWithTheirRowsWhenRowsComeAndGo) {
    {
        KeysDown k({VK_CONTROL});
        static_cast<IListItemUI*>(tree->GetItemAt(1)->GetInterface(L"ListItem"))->Select(true);
        static_cast<IListItemUI*>(tree->GetItemAt(7)->GetInterface(L"ListItem"))->Select(true);
    }
    ASSERT_EQ(tree->GetSelectItems(), (std::set<int>{1, 7}));
    tree->Add(L"f", g1);  // lands after d, before g2
    EXPECT_EQ(Rows(false), L"g1,a,s1,b,c,d,f,g2,e");
    // The new row at 6 pushes e from 7 to 8, while a at 1 lies before it and stays.
    EXPECT_EQ(tree->GetSelectItems(), (std::set<int>{1, 8}));

    // A plain row without a node goes alone; the rows after it move up.
    auto* plain = new CListContainerElementUI;
    plain->SetName(L"p");
    ASSERT_TRUE(tree->AddAt(plain, 0));
    // A row put in at 0 shifts both indices up by one, and its removal shifts them back.
    EXPECT_EQ(tree->GetSelectItems(), (std::set<int>{2, 9}));
    EXPECT_TRUE(tree->Remove(plain));
    EXPECT_EQ(Rows(false), L"g1,a,s1,b,c,d,f,g2,e");
    EXPECT_EQ(tree->GetSelectItems(), (std::set<int>{1, 8}));

    // A selected row that goes leaves the set.
    EXPECT_TRUE(tree->RemoveAt(1));
    EXPECT_EQ(Rows(false), L"g1,s1,b,c,d,f,g2,e");
    EXPECT_EQ(tree->GetSelectItems(), (std::set<int>{7}));
    EXPECT_FALSE(tree->RemoveAt(42));
}
