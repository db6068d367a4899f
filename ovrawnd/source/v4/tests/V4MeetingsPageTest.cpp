// The older platform's meetings tab on the main panel's own layout, in a real
// window, over the meeting history store: the preparing and empty tips, rows
// grouped by the number called, the menus by row kind, the confirmations and
// what they change, and calling a number again only from the menu.
#include <string>
#include <vector>

#include "IMtcConfig.h"
#include "VerAde.h"
#include "chatgroup/tests/WindowShot.h"
#include "confpage/ConfNotifyPage.h"
#include "mainframe/MtcSeam.h"
#include "meeting/tests/MeetingHistoryKit.h"
#include "v4/V4ConferencePage.h"
#include "v4/tests/V4MeetingPagesKit.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;
using namespace v4test;

// The gatekeeper's state as the page asks it.
class CV4GatekeeperSeam : public IMtcSeam
{
public:
    bool IsGKConnected() override { return bGk; }
    // Cleared by a test to take the gatekeeper away while the page is open.
    bool bGk = true;
};

class V4MeetingsPage : public meetingtest::MeetingHistoryBase
{
protected:
    CPagesWindow panel;
    CV4GatekeeperSeam seam;
    IMtcSeam* pOldSeam = nullptr;
    // The panel's recorder points at this member from Open until Close, so it has to outlive the
    // open panel.
    TPagesCalls calls;
    CV4ConferencePage* page = nullptr;

    void SetUp() override
    {
        MeetingHistoryBase::SetUp();
        // Platform and account are set before the page exists and before any test loads the
        // history; the tests later read the saved records back under this same account.
        world.nPlatform = 1;
        world.account = "v4user";
        pOldSeam = SetMtcSeam(&seam);
        ASSERT_TRUE(panel.Open(L"V4ConferencePage", calls));
        page = panel.Attach(new CV4ConferencePage());
    }
    void TearDown() override
    {
        // The page goes first, while the window it is registered with still exists. Drop accepts
        // null, for a SetUp that stopped before the page was made. Close then shuts any menu left
        // open and resets the pages' environment.
        panel.Drop(page);
        panel.Close();
        SetMtcSeam(pOldSeam);
        MeetingHistoryBase::TearDown();
    }
    CControlUI* C(const wchar_t* psz) { return page->GetRoot()->FindSubControl(psz); }
    bool Shown(const wchar_t* psz) { return C(psz) && C(psz)->IsVisible(); }
    // Unlike Shown, this reads the control without a check, so the name must exist on the page.
    std::wstring Label(const wchar_t* psz) { return static_cast<const wchar_t*>(C(psz)->GetText()); }
    // No menu window is involved: the page is handed a made-up row with this name and node, as if
    // the user had picked it.
    bool Pick(const wchar_t* pszName, Node* pTag) { return PickMenu(page, pszName, pTag); }
    // The notice is handled before this returns; the tests check its effect on the very next line.
    void Notify(CControlUI* p, const wchar_t* pszType) { panel.wnd.m_pm.SendNotify(p, pszType, 0, 0, false); }
    // Two calls to 8002, a conference at 8003.
    void ThreeCalls()
    {
        // Loading again is harmless: one test has already loaded the history before it comes here
        // and still ends with three records.
        store.LoadCallHistory();
        // The two calls to 8002 lie 120 seconds apart with 8003 between them, so grouping has to
        // join records that are not neighbours.
        store.AddCallRecord(Conference(L"8002", L"demo2", world.tNow, 1, 1));
        store.AddCallRecord(Conference(L"8003", L"demo3", world.tNow + 60, 1, 2));
        store.AddCallRecord(Conference(L"8002", L"demo2", world.tNow + 120, 2, 1));
        CListTestWindow::Pump();
    }
    CHistoryNode* Group(const wchar_t* pszNumber)
    {
        // The group rows are the root's children and their text is the number. Null when no group
        // has it. A change in the store can replace the rows, so the node is fetched again after
        // one.
        Node* pRoot = page->GetList()->GetRootNode();
        for (int i = 0; i < pRoot->num_children(); ++i)
            if (std::wstring(pRoot->child(i)->data().text.GetData()) == pszNumber)
                return static_cast<CHistoryNode*>(pRoot->child(i));
        return nullptr;
    }
};

TEST_F(V4MeetingsPage, PreparingEmptyAndListedFollowTheStore)
{
    // The store has not read its file yet: the preparing text, no icon.
    EXPECT_TRUE(Shown(L"V4MeetingHistoryTipContainer"));
    EXPECT_FALSE(Shown(L"V4MeetingHistoryTipIcon"));
    EXPECT_FALSE(Shown(L"V4MeetingHistroyList"));
    EXPECT_EQ(Text(L"STRING_PREPARING_MEETING_HISTORY"), Label(L"V4MeetingHistoryTipText"));

    // Loaded without records, the page keeps the same container but changes the text and adds the
    // icon.
    store.LoadCallHistory();
    EXPECT_TRUE(Shown(L"V4MeetingHistoryTipContainer"));
    EXPECT_TRUE(Shown(L"V4MeetingHistoryTipIcon"));
    EXPECT_EQ(Text(L"STRING_MEETING_HISTORY_TIP"), Label(L"V4MeetingHistoryTipText"));
    cgkit::SaveShot(panel.wnd.m_hWnd, L"v4_meetings_page_empty");

    ThreeCalls();
    EXPECT_FALSE(Shown(L"V4MeetingHistoryTipContainer"));
    EXPECT_TRUE(Shown(L"V4MeetingHistroyList"));
    ASSERT_NE(nullptr, page->GetList());
    // Three records, two numbers: 8002 holds two calls and 8003 one.
    EXPECT_EQ(2, page->GetList()->GetRootNode()->num_children()) << "one row per number";
    EXPECT_EQ(2, Group(L"8002")->num_children());

    // Clearing from the list's own menu needs no row; cancelled it keeps everything.
    EXPECT_TRUE(Pick(L"ClearHistoryMsg", nullptr));
    // The pick returned true although the question was answered no: the result tells that the
    // command was known, not that it was carried out.
    EXPECT_EQ(3, store.GetRecordCount());
    calls.bAnswer = true;
    EXPECT_TRUE(Pick(L"ClearHistoryMsg", nullptr));
    EXPECT_EQ(0, store.GetRecordCount());
    // Asked both times, the refused one included.
    EXPECT_EQ((std::vector<std::wstring>{Text(L"STRING_CLEAR_MEETING_HISTORY"), Text(L"STRING_CLEAR_MEETING_HISTORY")}),
              calls.asked);
    EXPECT_TRUE(Shown(L"V4MeetingHistoryTipIcon"));
    EXPECT_FALSE(Shown(L"V4MeetingHistroyList"));
    // The clear was saved: a new login of the account reads nothing.
    EXPECT_TRUE(OnFile(File(L"V4MeetingHistory.htr"), "v4user").empty());
}

TEST_F(V4MeetingsPage, ClickFoldsAndTheMenusFollowTheRowKind)
{
    ThreeCalls();
    CHistoryNode* p8002 = Group(L"8002");
    ASSERT_NE(nullptr, p8002);
    CControlUI* pGroupRow = p8002->data().list_elment;
    CControlUI* pCallRow = p8002->child(0)->data().list_elment;
    // Groups start folded; each click on the group's row below turns that round.
    EXPECT_FALSE(pCallRow->IsVisible());
    Notify(pGroupRow, L"itemclick");
    EXPECT_TRUE(pCallRow->IsVisible());
    cgkit::SaveShot(panel.wnd.m_hWnd, L"v4_meetings_page");
    EXPECT_TRUE(calls.calls.empty()) << "a click never calls";
    Notify(pCallRow, L"itemclick");
    EXPECT_TRUE(pCallRow->IsVisible()) << "a call's row does not fold";
    Notify(pGroupRow, L"itemclick");
    EXPECT_FALSE(pCallRow->IsVisible());

    // "*": the row carries the node it acts on.
    struct
    {
        // A plain function pointer is enough since the lambdas capture nothing. It lets the two
        // row menus and the list's menu, which takes no node, share one loop.
        CMenuWnd* (*open)(CV4ConferencePage*, Node*);
        Node* pNode;
        const char* items;
    } cases[] = {
        {[](CV4ConferencePage* p, Node* n) { return p->ShowRowMenu(n); }, p8002,
         "DelHistoryMsg*,ClearHistoryMsg*,CallMsg*"},
        {[](CV4ConferencePage* p, Node* n) { return p->ShowRowMenu(n); }, p8002->child(0), "DelHistoryDetailMsg*"},
        {[](CV4ConferencePage* p, Node*) { return p->ShowListMenu(); }, nullptr, "ClearHistoryMsg"},
    };
    for (const auto& c : cases)
    {
        CMenuWnd* pMenu = c.open(page, c.pNode);
        ASSERT_NE(nullptr, pMenu) << c.items;
        EXPECT_EQ(c.items, MenuItems(pMenu));
        // Closed before the next one opens: menus are found by their window class, so one left
        // over would be taken for the new one.
        CloseMenu(pMenu);
    }
    // A right click on the list itself or on a row opens the menu there.
    Notify(pCallRow, L"rbuttonup");
    // The menu may come up only after messages are pumped, so it is waited for and not read at
    // once.
    CMenuWnd* pMenu = WaitMenu();
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ("DelHistoryDetailMsg*", MenuItems(pMenu));
    CloseMenu(pMenu);
    // With the list itself as sender there is no row, so the entry comes without a node.
    Notify(page->GetList(), L"rbuttonup");
    pMenu = WaitMenu();
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ("ClearHistoryMsg", MenuItems(pMenu));
    CloseMenu(pMenu);
}

TEST_F(V4MeetingsPage, DeletesAskFirstAndTakeOnlyTheirRecords)
{
    ThreeCalls();
    CHistoryNode* p8002 = Group(L"8002");
    ASSERT_NE(nullptr, p8002);
    // A call's row shows its time as text, so the first call is found by formatting world.tNow the
    // same way. The other call to 8002 is two minutes later and reads differently; searching by
    // text leaves the order inside the group open.
    const std::wstring strFirst = static_cast<const wchar_t*>(CMeetingHistoryLogic::FormatCallTime(
        static_cast<int32_t>(world.tNow)));
    Node* pFirst = nullptr;
    for (int i = 0; i < p8002->num_children(); ++i)
        if (std::wstring(p8002->child(i)->data().text.GetData()) == strFirst)
            pFirst = p8002->child(i);
    ASSERT_NE(nullptr, pFirst);

    // Cancelled: the question, and nothing goes.
    EXPECT_TRUE(Pick(L"DelHistoryDetailMsg", pFirst));
    EXPECT_TRUE(Pick(L"DelHistoryMsg", p8002));
    // A single call and a whole group are asked about in different words, one question each and in
    // the order picked.
    EXPECT_EQ((std::vector<std::wstring>{Text(L"STRING_CONFIRM_DEL_HISTORY_UNRECOVER"), Text(L"STRING_DEL_MEETING_HISTORY")}),
              calls.asked);
    EXPECT_EQ(3, store.GetRecordCount());
    // Without a node nothing is asked and the command is not taken.
    EXPECT_FALSE(Pick(L"DelHistoryDetailMsg", nullptr));
    EXPECT_FALSE(Pick(L"DelHistoryMsg", nullptr));
    // Still the two questions from before.
    EXPECT_EQ(2u, calls.asked.size());

    calls.bAnswer = true;
    EXPECT_TRUE(Pick(L"DelHistoryDetailMsg", pFirst));
    ASSERT_EQ(2, store.GetRecordCount());
    // The group is looked up again, as the delete may have rebuilt the rows and left p8002 stale.
    EXPECT_EQ(1, Group(L"8002")->num_children());
    EXPECT_EQ(2u, OnFile(File(L"V4MeetingHistory.htr"), "v4user").size()) << "saved";
    // One call to 8002 is left, so deleting its group takes the count from 2 to 1 and leaves 8003
    // alone.
    EXPECT_TRUE(Pick(L"DelHistoryMsg", Group(L"8002")));
    ASSERT_EQ(1, store.GetRecordCount());
    EXPECT_STREQ(L"8003", store.GetRecords()[0].szE164);
    EXPECT_EQ(nullptr, Group(L"8002"));
    EXPECT_FALSE(Pick(L"Whatever", nullptr));
}

TEST_F(V4MeetingsPage, CallingAgainNeedsTheGatekeeperAndALiveRow)
{
    ThreeCalls();
    CHistoryNode* p8003 = Group(L"8003");
    ASSERT_NE(nullptr, p8003);
    seam.bGk = false;
    EXPECT_TRUE(Pick(L"CallMsg", p8003));
    // Notices are recorded by their text key, not by the translated text.
    EXPECT_EQ((std::vector<std::wstring>{L"STRING_CONF_UNAVAILABLE_RETRY_LATER"}), calls.notices);
    EXPECT_TRUE(calls.calls.empty());

    seam.bGk = true;
    EXPECT_TRUE(Pick(L"CallMsg", p8003));
    IMtcConfig* pConfig = GetConfigPtr();
    // The call goes out at the configured bandwidth. Without a configuration 0 is expected, which
    // would make the entry "8003 0".
    const int nRate = pConfig ? pConfig->GetBandWidth() : 0;
    EXPECT_EQ((std::vector<std::wstring>{L"8003 " + std::to_wstring(nRate)}), calls.calls);
    // Without a row the call command is still taken, where the delete commands return false.
    EXPECT_TRUE(Pick(L"CallMsg", nullptr));
    EXPECT_EQ(1u, calls.calls.size()) << "no row, no call";

    // A menu opened before the store changed the list: its row is gone, so is the command.
    store.DeleteRecordsByNumber(L"8003");
    // From here on p8003 is only a value to look up: its row has left the list, so the page has to
    // find the node there before reading anything through it.
    EXPECT_TRUE(Pick(L"CallMsg", p8003));
    EXPECT_FALSE(Pick(L"DelHistoryMsg", p8003));
    EXPECT_EQ(1u, calls.calls.size());
    // The delete was turned down before its question, not after it.
    EXPECT_TRUE(calls.asked.empty());
}

TEST_F(V4MeetingsPage, AHiddenPageHearsNothing)
{
    ThreeCalls();
    // Both rows are fetched while the page is still shown; the group is folded at this point, so
    // an unfolded call row below would mean the click was heard.
    CControlUI* pGroupRow = Group(L"8002")->data().list_elment;
    CControlUI* pCallRow = Group(L"8002")->child(0)->data().list_elment;
    page->GetRoot()->SetVisible(false);
    Notify(pGroupRow, L"itemclick");
    EXPECT_FALSE(pCallRow->IsVisible());
    Notify(pGroupRow, L"rbuttonup");
    CListTestWindow::Pump();
    // Checked after a pump, so a menu that was merely late would have been found.
    EXPECT_EQ(nullptr, ThreadWindow(L"CMenuWnd"));
}

TEST_F(V4MeetingsPage, TheInConferenceBarComesAndGoesWithTheTab)
{
    CConfNotifyPage::Create(&panel.wnd.m_pm, nullptr);
    CConfNotifyPage* pBar = CConfNotifyPage::GetInstance();
    ASSERT_TRUE(pBar && pBar->GetRootControl());
    CContainerUI* pSlot = dynamic_cast<CContainerUI*>(C(L"V4ConfNotify"));
    ASSERT_NE(nullptr, pSlot);
    page->Activate();
    EXPECT_TRUE(page->IsActive());
    EXPECT_TRUE(Shown(L"V4ConfNotifyLayout"));
    // The bar is one shared control: activating the tab moves its root into this page's slot and
    // does not make a second bar.
    EXPECT_EQ(pSlot, pBar->GetRootControl()->GetParent());
    page->Activate();
    // A second activation without a deactivation between must not add the bar again.
    EXPECT_EQ(1, pSlot->GetCount()) << "taken once";
    page->Deactivate();
    EXPECT_FALSE(page->IsActive());
    EXPECT_FALSE(Shown(L"V4ConfNotifyLayout"));
    // Leaving the tab takes the bar out of the slot but keeps it alive, so another owner can take
    // it; a slot that destroyed its child would leave the instance with a dead root.
    EXPECT_EQ(0, pSlot->GetCount());
    EXPECT_EQ(pBar, CConfNotifyPage::GetInstance());
    ASSERT_NE(nullptr, pBar->GetRootControl()) << "handed back, not destroyed";
    // Destroyed here, before TearDown closes the window whose paint manager the bar was created
    // with.
    CConfNotifyPage::Destroy();
}
