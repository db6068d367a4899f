/*
 * Layouts, containers and scroll bars are built from XML text into a paint manager that has no
 * window, and the resulting rectangles are compared with worked-out numbers. A first SetPos on the
 * root lays everything out; after a change to sizes or children the tests call SetPos again before
 * they read positions. Input events are handed directly to a control, and a recorder attached to
 * the manager keeps the notifications with their types, sender names and parameters in order of
 * arrival.
 */
#include <gtest/gtest.h>
#include "UIlib.h"
#include "TestSupport.h"

using namespace LumoraCore;

namespace {
using Recorder = LumoraTest::NotifyRecorder;

// A layout built from text into a window-less paint manager and laid out at rc.
struct Built {
    // The order counts: the controls are created for pm, then attached so that FindControl works,
    // and the recorder is added before the layout. A test may therefore find notifications from
    // building in rec and should clear it first if it needs exact lists.
    Built(LPCWSTR xml, RECT rc) {
        CDialogBuilder builder;
        std::wstring text = std::wstring(L"<Window>") + xml + L"</Window>";
        root = builder.Create(STRINGorID(text.c_str()), NULL, NULL, &pm);
        pm.AttachDialog(root);
        pm.AddNotifier(&rec);
        if (root) root->SetPos(rc);
    }
    // Members are destroyed in reverse order, rec before pm, so the recorder has to be taken off
    // the manager here.
    ~Built() { pm.RemoveNotifier(&rec); }
    CControlUI* operator[](LPCWSTR name) { return pm.FindControl(name); }
    // The static cast fits because the interface is asked for by the matching name; root must not
    // be NULL.
    CContainerUI* Box() { return static_cast<CContainerUI*>(root->GetInterface(L"Container")); }
    CPaintManagerUI pm;
    Recorder rec;
    CControlUI* root;
};

// Hidden and floating children are included, so an index in the result is also the child's index
// in the box.
std::vector<int> Tops(CContainerUI* box) {
    std::vector<int> v;
    for (int i = 0; i < box->GetCount(); i++) v.push_back(box->GetItemAt(i)->GetPos().top);
    return v;
}
std::vector<int> Heights(CContainerUI* box) {
    std::vector<int> v;
    for (int i = 0; i < box->GetCount(); i++) v.push_back(box->GetItemAt(i)->GetHeight());
    return v;
}
std::vector<int> Widths(CContainerUI* box) {
    std::vector<int> v;
    for (int i = 0; i < box->GetCount(); i++) v.push_back(box->GetItemAt(i)->GetWidth());
    return v;
}
typedef std::vector<int> V;
}  // namespace

TEST(VerticalLayout, DistributesHeights) {
    // Children without a height share what is left. Three of them in 100 get 33 each, and the last
    // takes the remaining 34; with two gaps of 5 it is (100 - 10) / 3 = 30. A maximum on an
    // earlier child leaves more for later ones (20 and 80), but a maximum on the last leaves space
    // unused (50 and 20). With inset and padding, 100 - 10 - 20 - 10 = 60 remains, and the tops
    // are 10 + 5 = 15 and 15 + 20 + 5 = 40.
    struct Case {
        const wchar_t* xml;
        int height;
        V heights, tops;
    } cases[] = {
        {L"<VerticalLayout><Control/><Control/><Control/></VerticalLayout>", 100, {33, 33, 34}, {0, 33, 66}},
        {L"<VerticalLayout childpadding=\"5\"><Control/><Control/><Control/></VerticalLayout>", 100, {30, 30, 30},
         {0, 35, 70}},
        {L"<VerticalLayout><Control maxheight=\"20\"/><Control/></VerticalLayout>", 100, {20, 80}, {0, 20}},
        {L"<VerticalLayout><Control/><Control maxheight=\"20\"/></VerticalLayout>", 100, {50, 20}, {0, 50}},
        {L"<VerticalLayout inset=\"0,10,0,0\"><Control height=\"20\" padding=\"0,5,0,5\"/><Control/>"
         L"<Control visible=\"false\"/></VerticalLayout>",
         100, {20, 60, 0}, {15, 40, 0}},
        {L"<VerticalLayout><Control height=\"30\" minheight=\"40\"/><Control height=\"90\" maxheight=\"50\"/>"
         L"</VerticalLayout>",
         100, {40, 50}, {0, 40}},
    };
    for (const Case& c : cases) {
        Built b(c.xml, RECT{0, 0, 80, c.height});
        ASSERT_NE(b.root, nullptr) << c.xml;
        CContainerUI* box = b.Box();
        ASSERT_NE(box, nullptr) << c.xml;
        std::vector<int> h = Heights(box), t = Tops(box);
        for (size_t i = 0; i < c.heights.size(); i++) {
            // A hidden child takes no part in the sharing and its rectangle is not compared; its
            // table entries just keep the lists in step with the child indexes.
            if (!box->GetItemAt(static_cast<int>(i))->IsVisible()) continue;
            EXPECT_EQ(h[i], c.heights[i]) << c.xml << " child " << i;
            EXPECT_EQ(t[i], c.tops[i]) << c.xml << " child " << i;
        }
        EXPECT_EQ(box->GetItemAt(0)->GetWidth(), 80);
    }
}

TEST(VerticalLayout, ScrollBarFollowsTheContent) {
    Built b(L"<VerticalLayout vscrollbar=\"true\"><Control name=\"a\" minheight=\"50\"/></VerticalLayout>",
            RECT{0, 0, 100, 40});
    CContainerUI* box = b.Box();
    CScrollBarUI* bar = box->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    // Content of 50 in a box of 40 leaves 10 to scroll.
    EXPECT_EQ(bar->GetScrollRange(), 10);
    EXPECT_EQ(bar->GetScrollPos(), 0);
    EXPECT_EQ(b[L"a"]->GetHeight(), 50);
    EXPECT_EQ(b[L"a"]->GetWidth(), 84);  // narrower by the bar
    EXPECT_EQ(bar->GetPos().left, 84);

    b[L"a"]->SetMinHeight(30);
    // Passing the box its own rectangle forces a new layout. The content of 30 now fits into 40,
    // so the bar goes and the child gets the full width back.
    box->SetPos(box->GetPos());
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(bar->GetScrollPos(), 0);
    EXPECT_EQ(b[L"a"]->GetWidth(), 100);
}

TEST(VerticalLayout, ScrollPositionAfterGrowingAndShrinking) {
    Built b(L"<VerticalLayout vscrollbar=\"true\"><Control height=\"50\"/><Control height=\"50\"/>"
            L"<Control height=\"50\"/><Control height=\"50\"/><Control name=\"f\" float=\"true\" pos=\"5,5,15,15\"/>"
            L"</VerticalLayout>",
            RECT{0, 0, 100, 100});
    CContainerUI* box = b.Box();
    CScrollBarUI* bar = box->GetVerticalScrollBar();
    // Four children of 50 make 200 in a box of 100; the floating child adds nothing.
    EXPECT_EQ(box->GetScrollRange().cy, 100);
    box->EndDown();
    EXPECT_EQ(box->GetScrollPos().cy, 100);
    EXPECT_EQ(box->GetItemAt(0)->GetPos().top, -100);
    EXPECT_EQ(b[L"f"]->GetPos().top, 5);  // floating children do not scroll

    box->Add(new CControlUI);  // grows: the position is kept
    // Index 5, because the floating child already occupies index 4.
    box->GetItemAt(5)->SetFixedHeight(50);
    box->SetPos(box->GetPos());
    // Now 250 of content, less the 100 that show.
    EXPECT_EQ(bar->GetScrollRange(), 150);
    EXPECT_EQ(bar->GetScrollPos(), 100);

    // Removed children are to go at once, not later through the manager.
    box->SetDelayedDestroy(false);
    // The higher index goes first, as removing child 3 before it would shift the added one down to
    // 4. Three children of 50 remain, so the range is 150 - 100 = 50 and the old position of 100
    // has to come down to it.
    box->RemoveAt(5);
    box->RemoveAt(3);
    box->SetPos(box->GetPos());  // shrinks below the position: clamped and laid out again
    EXPECT_EQ(bar->GetScrollRange(), 50);
    EXPECT_EQ(bar->GetScrollPos(), 50);
    EXPECT_EQ(box->GetItemAt(0)->GetPos().top, -50);

    box->HomeUp();
    box->LineDown();  // without a measured font the step is 8
    EXPECT_EQ(bar->GetScrollPos(), 8);
    box->PageDown();
    // 8 + 100 = 108 is beyond the range of 50.
    EXPECT_EQ(bar->GetScrollPos(), 50);  // page of 100, clamped to the range
}

TEST(HorizontalLayout, DistributesWidthsAndHidesAVerticalBar) {
    Built b(L"<HorizontalLayout vscrollbar=\"true\" childpadding=\"2\"><Control width=\"20\"/><Control/>"
            L"<Control padding=\"3,0,3,0\"/></HorizontalLayout>",
            RECT{0, 0, 100, 50});
    CContainerUI* box = b.Box();
    // The last adjustable child takes what is left after the others and the paddings.
    EXPECT_EQ(Widths(box), (V{20, 35, 32}));
    EXPECT_EQ(box->GetItemAt(1)->GetPos().left, 22);
    // The second child ends at 22 + 35 = 57; the child gap of 2 and the third child's own left
    // padding of 3 bring the next one to 62.
    EXPECT_EQ(box->GetItemAt(2)->GetPos().left, 62);
    EXPECT_EQ(box->GetItemAt(0)->GetHeight(), 50);
    // The attribute creates the bar, so it can be asked for, but it stays hidden in this layout.
    EXPECT_FALSE(box->GetVerticalScrollBar()->IsVisible());
}

TEST(TileLayout, ColumnsFromItemWidth) {
    Built b(L"<TileLayout itemsize=\"80,30\"><Control height=\"20\"/><Control height=\"20\"/>"
            L"<Control height=\"20\"/><Control height=\"30\" width=\"40\"/></TileLayout>",
            RECT{0, 0, 258, 200});
    CTileLayoutUI* tile = static_cast<CTileLayoutUI*>(b.root->GetInterface(L"TileLayout"));
    ASSERT_NE(tile, nullptr);
    // 258 / 80 gives 3 whole columns, and the width is then divided evenly: 258 / 3 = 86 per cell,
    // more than the 80 asked for.
    EXPECT_EQ(tile->GetColumns(), 3);
    EXPECT_EQ(tile->GetItemAt(0)->GetWidth(), 86);
    EXPECT_EQ(tile->GetItemAt(1)->GetPos().left, 86);
    EXPECT_EQ(tile->GetItemAt(2)->GetPos().left, 172);
    CControlUI* fourth = tile->GetItemAt(3);
    EXPECT_EQ(fourth->GetPos().top, 20);      // second row under a row 20 high
    // The free space is halved: (86 - 40) / 2 = 23.
    EXPECT_EQ(fourth->GetPos().left, 23);     // centred in its 86-pixel cell
    EXPECT_EQ(fourth->GetWidth(), 40);

    Built one(L"<TileLayout itemsize=\"500,30\"><Control/></TileLayout>", RECT{0, 0, 258, 100});
    // An item wider than the box would give 258 / 500 = 0 columns; the count does not drop below
    // 1.
    EXPECT_EQ(static_cast<CTileLayoutUI*>(one.root->GetInterface(L"TileLayout"))->GetColumns(), 1);
}

TEST(TabLayout, ShowsOnePageAndFollowsChanges) {
    Built b(L"<TabLayout><Control name=\"p0\"/><Control name=\"p1\"/><Control name=\"p2\"/></TabLayout>",
            RECT{0, 0, 100, 100});
    CTabLayoutUI* tab = static_cast<CTabLayoutUI*>(b.root->GetInterface(L"TabLayout"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(b[L"p0"]->IsVisible());
    EXPECT_FALSE(b[L"p1"]->IsVisible());
    EXPECT_FALSE(b[L"p2"]->IsVisible());
    // Forgets what was recorded while the pages were built. The parameter lists are not cleared,
    // which is fine as just their last entries are read.
    b.rec.types.clear();
    EXPECT_TRUE(tab->SelectItem(2));
    ASSERT_FALSE(b.rec.types.empty());
    EXPECT_EQ(b.rec.types.back(), L"tabselect");
    // The first parameter is the new page and the second the one left, here 2 and 0.
    EXPECT_EQ(b.rec.wparams.back(), 2u);
    EXPECT_EQ(b.rec.lparams.back(), 0);
    EXPECT_TRUE(b[L"p2"]->IsVisible());
    EXPECT_FALSE(b[L"p0"]->IsVisible());
    // An index past the last page is refused, and the attribute with 7 below likewise leaves page
    // 2 selected.
    EXPECT_FALSE(tab->SelectItem(3));
    tab->SetAttribute(L"selectedid", L"7");
    EXPECT_EQ(tab->GetCurSel(), 2);
    // Lays out the page that has just become visible, so that it gets the full width.
    tab->SetPos(tab->GetPos());
    EXPECT_EQ(b[L"p2"]->GetWidth(), 100);

    tab->SetDelayedDestroy(false);
    tab->Remove(b[L"p2"]);
    // Removing the selected page falls back to page 0, which is made visible again.
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(tab->GetItemAt(0)->IsVisible());
    tab->Remove(tab->GetItemAt(1));
    // Removing a page that is not selected leaves the selection where it is.
    EXPECT_EQ(tab->GetCurSel(), 0);
    tab->RemoveAll();
    // -1 stands for no page.
    EXPECT_EQ(tab->GetCurSel(), -1);
}

TEST(Container, ChildListRules) {
    CPaintManagerUI pm;
    CContainerUI* box = new CContainerUI;
    // The manager makes the difference below: with it, added children get their parent set and
    // removal is delayed.
    pm.AttachDialog(box);
    CControlUI* a = new CControlUI;
    CControlUI* b = new CControlUI;
    EXPECT_TRUE(box->Add(a));
    EXPECT_FALSE(box->Add(a));
    EXPECT_FALSE(box->Add(NULL));
    // The index may not lie beyond the end; at this point the list holds a alone.
    EXPECT_FALSE(box->AddAt(b, 5));
    EXPECT_TRUE(box->AddAt(b, 0));
    EXPECT_FALSE(box->AddAt(a, 0)) << "a child is not taken twice";
    EXPECT_EQ(box->GetCount(), 2);
    EXPECT_EQ(box->GetItemIndex(b), 0);
    EXPECT_EQ(a->GetParent(), box);
    {
        // Without a manager no parent is set: the list itself is asked.
        CContainerUI bare;
        // b still belongs to box. Without this, bare would destroy it when emptied and the checks
        // after the block would use a dead control.
        bare.SetAutoDestroy(false);
        EXPECT_TRUE(bare.Add(b));
        EXPECT_FALSE(bare.Add(b));
        EXPECT_FALSE(bare.AddAt(b, 0));
        EXPECT_EQ(bare.GetCount(), 1);
        bare.RemoveAll();
    }
    // b is already at index 0, and a move to the same place is reported as FALSE.
    EXPECT_FALSE(box->SetItemIndex(b, 0));
    EXPECT_TRUE(box->SetItemIndex(b, 1));
    EXPECT_EQ(box->GetItemAt(1), b);
    EXPECT_EQ(box->GetItemAt(2), nullptr);

    // Removal is delayed with a manager, so a control may remove itself from its own handler.
    a->SetName(L"still-alive");
    // The control leaves the list at once but is destroyed later, so a can still be read, while a
    // second removal finds nothing.
    EXPECT_TRUE(box->Remove(a));
    EXPECT_STREQ(a->GetName(), L"still-alive");
    EXPECT_FALSE(box->Remove(a));
    box->SetDelayedDestroy(false);
    b->SetName(L"gone-now");
    EXPECT_TRUE(box->Remove(b));
    ASSERT_FALSE(CControlUI::m_deqTracer.empty());
    // b itself must not be touched any more. The tracer's newest entry names the control destroyed
    // last, which shows that this removal was immediate.
    EXPECT_STREQ(CControlUI::m_deqTracer.back()->sName, L"gone-now");
}

TEST(Container, FloatingChildrenAndRelativePosition) {
    Built b(L"<Container><Control name=\"f\" float=\"true\" pos=\"10,10,30,40\" relativepos=\"50,0,50,0\"/>"
            L"<Control name=\"fill\"/></Container>",
            RECT{0, 0, 200, 100});
    CControlUI* f = b[L"f"];
    EXPECT_EQ(f->GetPos().left, 10);
    EXPECT_EQ(f->GetWidth(), 20);
    // The floating child takes no room, so the other one gets the full width.
    EXPECT_EQ(b[L"fill"]->GetWidth(), 200);
    b.root->SetPos(RECT{0, 0, 300, 100});  // grew by 100: moves and grows by half of it
    // The growth from 200 to 300 is 100, and half of it goes to each part: left 10 + 50 = 60,
    // width 20 + 50 = 70.
    EXPECT_EQ(f->GetPos().left, 60);
    EXPECT_EQ(f->GetWidth(), 70);
}

TEST(Container, HitTestingAndFindByName) {
    Built b(L"<HorizontalLayout name=\"outer\"><VerticalLayout name=\"left\"><Control name=\"l1\"/>"
            L"<Control name=\"l2\"/></VerticalLayout><VerticalLayout name=\"right\" mousechild=\"false\">"
            L"<Control name=\"r1\"/></VerticalLayout><Control name=\"hidden\" visible=\"false\"/></HorizontalLayout>",
            RECT{0, 0, 200, 100});
    CPaintManagerUI& pm = b.pm;
    // The hidden control gets no share, so left and right are 100 wide each, and l1 and l2 split
    // the height at 50.
    EXPECT_EQ(pm.FindControl(POINT{10, 10}), b[L"l1"]);
    EXPECT_EQ(pm.FindControl(POINT{10, 60}), b[L"l2"]);
    EXPECT_EQ(pm.FindControl(POINT{150, 10}), b[L"right"]);  // children of a mouse-child-off box are not hit
    // The search stays below the control it starts from: l2 is found under left but not under
    // right.
    EXPECT_EQ(pm.FindSubControlByName(b[L"left"], L"l2"), b[L"l2"]);
    EXPECT_EQ(pm.FindSubControlByName(b[L"right"], L"l2"), nullptr);
    CContainerUI* outer = b.Box();
    EXPECT_EQ(outer->FindSubControl(L"r1"), b[L"r1"]);
    // A name that is not found gives an empty string and not NULL, so the result can be compared
    // directly.
    EXPECT_STREQ(outer->GetSubControlText(L"nothing"), L"");
    EXPECT_TRUE(outer->SetSubControlText(L"r1", L"t"));
    EXPECT_STREQ(b[L"r1"]->GetText(), L"t");
    // Two, since outer is a HorizontalLayout and is not counted.
    EXPECT_EQ(pm.FindSubControlsByClass(NULL, L"VerticalLayoutUI")->GetSize(), 2);

    b[L"l1"]->SetVisible(false);
    outer->SetPos(outer->GetPos());
    EXPECT_EQ(pm.FindControl(POINT{10, 10}), b[L"l2"]);  // the hidden one is skipped and l2 takes the room
}

TEST(Container, ClicksComeFromEveryEnabledContainerInnermostFirst) {
    Built b(L"<VerticalLayout name=\"outer\"><VerticalLayout name=\"inner\"><Control name=\"leaf\"/>"
            L"</VerticalLayout></VerticalLayout>",
            RECT{0, 0, 100, 100});
    TEventUI e = {};
    e.Type = EVT_BUTTONUP;
    e.ptMouse = POINT{50, 50};
    e.pSender = b[L"leaf"];
    b[L"leaf"]->Event(e);
    // The leaf is a plain control and raises no click itself; the event climbs through its
    // parents, and each container adds one.
    EXPECT_EQ(b.rec.types, (std::vector<std::wstring>{L"click", L"click"}));
    EXPECT_EQ(b.rec.names, (std::vector<std::wstring>{L"inner", L"outer"}));

    // Both lists are emptied so that the second run is judged alone; the same event is then sent
    // again.
    b.rec.types.clear();
    b.rec.names.clear();
    b[L"inner"]->SetEnabled(false);  // a disabled container raises nothing
    b[L"leaf"]->Event(e);
    // The disabled container stays silent but does not stop the event from reaching the outer one.
    EXPECT_EQ(b.rec.names, (std::vector<std::wstring>{L"outer"}));
    EXPECT_FALSE(b[L"leaf"]->IsEnabled());  // disabled through its parent
}

TEST(ScrollBar, GeometryOfButtonsAndThumb) {
    // Buttons of 16 leave a track of 100 - 32 = 68. For range 100 the thumb is 68 * 100 / (100 +
    // 100) = 34 long, and at position 50 it starts at 16 + (68 - 34) * 50 / 100 = 33. For range
    // 1000 the formula gives 6, which is raised to 25, or to 16 for a horizontal bar. At length 20
    // the two buttons share the bar with 10 each.
    struct Case {
        bool horizontal;
        int length, range, pos;
        int thumbStart, thumbLen;
        int button1Len;
    } cases[] = {
        {false, 100, 100, 50, 33, 34, 16},
        {false, 100, 1000, 0, 16, 25, 16},   // raised to 25
        {true, 100, 1000, 0, 16, 16, 16},    // a horizontal thumb is at least its thickness
        {false, 100, 0, 0, 16, 68, 16},      // no range: the thumb fills the track
        {false, 20, 100, 0, 0, 0, 10},       // too short: no thumb
    };
    for (const Case& c : cases) {
        CScrollBarUI bar;
        bar.SetHorizontal(c.horizontal);
        bar.SetScrollRange(c.range);
        bar.SetScrollPos(c.pos);
        bar.SetPos(c.horizontal ? RECT{0, 0, c.length, 16} : RECT{0, 0, 16, c.length});
        const RECT& t = bar.GetThumbRect();
        const RECT& b1 = bar.GetButton1Rect();
        int start = c.horizontal ? t.left : t.top;
        int len = c.horizontal ? t.right - t.left : t.bottom - t.top;
        EXPECT_EQ(start, c.thumbStart) << c.length << "/" << c.range;
        EXPECT_EQ(len, c.thumbLen) << c.length << "/" << c.range;
        EXPECT_EQ(c.horizontal ? b1.right - b1.left : b1.bottom - b1.top, c.button1Len);
    }
    CScrollBarUI bar;
    bar.SetScrollPos(-5);
    EXPECT_EQ(bar.GetScrollPos(), 0);
    bar.SetScrollPos(40);
    // Shrinking the range pulls the position of 40 down to 10, and a negative range becomes 0.
    bar.SetScrollRange(10);
    EXPECT_EQ(bar.GetScrollPos(), 10);
    bar.SetScrollRange(-3);
    EXPECT_EQ(bar.GetScrollRange(), 0);
}

TEST(ScrollBar, StandaloneBarReportsScrollOwnedBarScrollsItsOwner) {
    Built b(L"<VerticalLayout><ScrollBar name=\"sb\" range=\"100\" linesize=\"10\" height=\"100\"/>"
            L"<Control/></VerticalLayout>",
            RECT{0, 0, 16, 200});
    CScrollBarUI* sb = static_cast<CScrollBarUI*>(b[L"sb"]->GetInterface(L"ScrollBar"));
    ASSERT_NE(sb, nullptr);
    TEventUI e = {};
    e.Type = EVT_BUTTONDOWN;
    e.pSender = sb;
    // The second button takes the last 16 of 100 pixels, from 84 on, so y = 95 hits it and moves
    // by the line size of 10.
    e.ptMouse = POINT{8, 95};  // button 2
    sb->Event(e);
    EXPECT_EQ(sb->GetScrollPos(), 10);
    e.Type = EVT_BUTTONUP;
    sb->Event(e);
    // The scroll is reported before the button press that caused it.
    EXPECT_EQ(b.rec.types, (std::vector<std::wstring>{L"scroll", L"buttondown", L"buttonup"}));

    Built owned(L"<VerticalLayout vscrollbar=\"true\"><Control height=\"300\"/></VerticalLayout>",
                RECT{0, 0, 100, 100});
    CContainerUI* box = owned.Box();
    CScrollBarUI* bar = box->GetVerticalScrollBar();
    ASSERT_TRUE(bar->IsVisible());
    TEventUI d = {};
    d.Type = EVT_BUTTONDOWN;
    d.pSender = bar;
    // Content of 300 in 100 gives a thumb of the minimum 25, from 16 to 41, and the lower button
    // starts at 84; y = 70 lies between them.
    d.ptMouse = POINT{bar->GetPos().left + 8, 70};  // the track after the thumb: one page down
    bar->Event(d);
    EXPECT_EQ(box->GetScrollPos().cy, 100);
    d.Type = EVT_BUTTONUP;
    bar->Event(d);
    // The owner has been scrolled directly, so no scroll notification appears, unlike with the
    // standalone bar.
    EXPECT_EQ(owned.rec.types, (std::vector<std::wstring>{L"buttondown", L"buttonup"}));
}

TEST(VerticalLayout, SeparatorDragResizesLiveOrOnRelease) {
    for (bool imm : {true, false}) {
        Built b(imm ? L"<VerticalLayout><VerticalLayout name=\"top\" height=\"50\" sepheight=\"4\" sepimm=\"true\"/>"
                      L"<Control/></VerticalLayout>"
                    : L"<VerticalLayout><VerticalLayout name=\"top\" height=\"50\" sepheight=\"4\" minheight=\"45\"/>"
                      L"<Control/></VerticalLayout>",
                RECT{0, 0, 100, 200});
        CControlUI* top = b[L"top"];
        TEventUI e = {};
        e.pSender = top;
        e.Type = EVT_BUTTONDOWN;
        // The separator is the last 4 pixels of top, from 46 to 50, so y = 48 grabs it.
        e.ptMouse = POINT{50, 48};
        top->Event(e);
        e.Type = EVT_MOUSEMOVE;
        e.ptMouse = POINT{50, 58};
        top->Event(e);
        // Moving from 48 to 58 adds 10 to the height of 50. The fixed height follows at once in
        // both modes.
        EXPECT_EQ(top->GetFixedHeight(), 60) << imm;
        // With sepimm the layout is redone during the drag. Otherwise the visible height waits for
        // the button release, and a post-paint entry is registered until then.
        EXPECT_EQ(top->GetHeight(), imm ? 60 : 50) << imm;
        EXPECT_EQ(b.pm.GetPostPaintCount(), imm ? 0 : 1);
        e.Type = EVT_BUTTONUP;
        top->Event(e);
        EXPECT_EQ(top->GetHeight(), 60);
        EXPECT_EQ(b.pm.GetPostPaintCount(), 0);
        if (!imm) {
            e.Type = EVT_BUTTONDOWN;
            // The separator now lies between 56 and 60, so the second drag has to start there.
            e.ptMouse = POINT{50, 58};
            top->Event(e);
            e.Type = EVT_MOUSEMOVE;
            e.ptMouse = POINT{50, 30};
            top->Event(e);
            // 60 - 28 = 32 would be below the minimum height of 45.
            EXPECT_EQ(top->GetFixedHeight(), 45);  // stops at the min height
        }
    }
}
