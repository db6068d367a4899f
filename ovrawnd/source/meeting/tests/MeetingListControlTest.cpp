// The meeting list control in a real window: rows of each kind built from the
// logic's items, rows under a parent, the name width and the search.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "VerticalLayoutUI.h"
#include "meeting/MeetingItem.h"
#include "meeting/MeetingList.h"
#include "meeting/MeetingListLogic.h"
#include "meeting/tests/MeetingTestKit.h"
#include "organization/tests/ListTestWindow.h"

using namespace meetingtest;
using namespace LumoraCore;

namespace {

// Runs the list control in a real host window, with rows that come either from the logic or
// straight from Row(). In the first case a test fills the stub modules, lets the logic rebuild its
// list and copies the items into rows with FillFromLogic. For the search the list is registered as
// the logic's listener, so mode changes and hits reach it from there. The logic is one instance
// shared by the tests, which is why it is emptied both before and after each of them.
class MeetingListControl : public ::testing::Test
{
protected:
    TMeetingModules modules;
    CListTestWindow host;
    CMeetingList* pList = nullptr;
    CMeetingListLogic& logic = CMeetingListLogic::Instance();

    void SetUp() override
    {
        ASSERT_TRUE(host.Create(300, 360));
        CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
        pRoot->SetBkColor(0xFFFFFFFF);
        // The fixture keeps this pointer but never deletes the list, which hangs under the root
        // given to the host's paint manager. It is for use between SetUp and TearDown.
        pList = new CMeetingList(host.m_pm);
        pList->SetAttribute(L"header", L"hidden");
        pList->SetAttribute(L"vscrollbar", L"true");
        pList->SetAttribute(L"itemhotbkcolor", L"0xFFEDF1F7");
        pRoot->Add(pList);
        host.m_pm.AttachDialog(pRoot);
        logic.ResetEnv();
        // The tests here need just the list and the search, so the window hook returns null and
        // the other three hooks stay empty.
        logic.SetEnv({[]() -> HWND { return nullptr; }, nullptr, nullptr, nullptr});
        logic.ClearMeetings();
    }
    void TearDown() override
    {
        // The listener may be pList, so it is taken off before the host goes; otherwise the shared
        // logic would keep a pointer to a list of a finished test.
        logic.SetListener(nullptr);
        logic.ClearMeetings();
        logic.ResetEnv();
        host.Destroy();
    }
    // What the page does after each rebuild: one row per item, at the root.
    void FillFromLogic()
    {
        // Without this a second fill would add its rows after the old ones.
        pList->RemoveAll();
        for (const CMeetingItem* p : logic.GetMeetings())
        {
            TMeetingListItem item;
            item.strKey = static_cast<const wchar_t*>(p->GetNumber());
            item.nKind = p->GetKind();
            item.bSatellite = p->IsSatellite();
            item.strName = static_cast<const wchar_t*>(p->GetName());
            item.strDescription = static_cast<const wchar_t*>(p->GetStateText());
            EXPECT_NE(nullptr, pList->AddMeetingItem(item)) << item.strKey.GetData();
        }
    }
    // Gives null when there is no node at that index. Most callers use the result directly, so
    // they must have added the row first.
    CControlUI* Part(int i, const wchar_t* pszName)
    {
        Node* p = pList->NodeAt(i);
        return p ? p->data().list_elment->FindSubControl(pszName) : nullptr;
    }
    // Walks the rows from top to bottom and collects the node texts, which are the row keys. It
    // relies on a row having the same index as a control and as a node.
    std::vector<std::wstring> VisibleKeys()
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < pList->GetCount(); ++i)
            if (pList->GetItemAt(i)->IsVisible())
                v.push_back(pList->NodeAt(i)->data().text.GetData());
        return v;
    }
    // The name is made from the key, so key A gives "Name of A".
    static TMeetingListItem Row(const wchar_t* pszKey, int nKind, bool bSatellite = false)
    {
        TMeetingListItem t;
        t.strKey = pszKey;
        t.nKind = nKind;
        t.bSatellite = bSatellite;
        t.strName = std::wstring(L"Name of ").append(pszKey).c_str();
        return t;
    }
};

}  // namespace

TEST_F(MeetingListControl, ShowsEachMeetingsIconNameAndStateLine)
{
    modules.conf.running = {Running("0512001", "Weekly product review")};
    modules.conf.booked = {Booked("0512002", "Design sync", "2031-04-02 09:30:00")};
    modules.conf.rooms = {Room("88010", "Room Aurora")};
    logic.RebuildMeetingList();
    FillFromLogic();
    // Asks for a new layout and pumps the messages before the rows are read and the shot is taken.
    host.m_pm.NeedUpdate();
    CListTestWindow::Pump();

    ASSERT_EQ(3, pList->GetCount());
    // Rows in the order the logic sorts them: running, virtual room, booked. The booked meeting
    // therefore comes last although its number is lower than the room's.
    const struct
    {
        const wchar_t* pszKey;
        const wchar_t* pszName;
        const wchar_t* pszIcon;
    } expected[] = {
        {L"0512001", L"Weekly product review", L"IDB_NORMAL_MEETING_ICON"},
        {L"88010", L"Room Aurora", L"IDB_VIRTUAL_MEETING_ICON"},
        {L"0512002", L"Design sync", L"IDB_BOOK_MEETING_ICON"},
    };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Node* pNode = pList->NodeAt(i);
        ASSERT_NE(nullptr, pNode);
        EXPECT_EQ(std::wstring(expected[i].pszKey), pNode->data().text.GetData());
        EXPECT_EQ(std::wstring(expected[i].pszName), Part(i, L"confname")->GetText().GetData());
        EXPECT_EQ(std::wstring(expected[i].pszName), Part(i, L"confname")->GetToolTip().GetData());
        EXPECT_NE(std::wstring::npos, std::wstring(Part(i, L"conficon")->GetBkImage()).find(expected[i].pszIcon));
        // The icon carries its node's address as tag, so the row can be found from the icon alone.
        EXPECT_EQ(reinterpret_cast<UINT_PTR>(pNode), Part(i, L"conficon")->GetTag());
        EXPECT_FALSE(Part(i, L"satelliteicon")->IsVisible());
        EXPECT_EQ(std::wstring(logic.GetMeetings()[static_cast<size_t>(i)]->GetStateText()),
                  Part(i, L"description")->GetText().GetData());
        EXPECT_EQ(55, pNode->data().list_elment->GetFixedHeight());
    }
    host.SaveShot(L"meetinglist_rows.bmp");
}

TEST_F(MeetingListControl, RefusesIdleRowsAndKeysTemplateRowsByName)
{
    // An idle meeting gets no row: the call returns null and the count stays at 0.
    EXPECT_EQ(nullptr, pList->AddMeetingItem(Row(L"idle", emMeetingIdle)));
    EXPECT_EQ(0, pList->GetCount());
    // For a template the name replaces the given key, so the node is found as "Monday template"
    // and not as 0512777.
    TMeetingListItem t = Row(L"0512777", emMeetingV4Template);
    t.strName = L"Monday template";
    Node* p = pList->AddMeetingItem(t);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(std::wstring(L"Monday template"), p->data().text.GetData());
    EXPECT_NE(std::wstring::npos, std::wstring(Part(0, L"conficon")->GetBkImage()).find(L"IDB_NORMAL_MEETING_ICON"));
}

TEST_F(MeetingListControl, PlacesChildRowsAfterTheirParentsLastChildIndentedAndHiddenWhenCollapsed)
{
    Node* pA = pList->AddMeetingItem(Row(L"A", emMeetingRunning));
    Node* pB = pList->AddMeetingItem(Row(L"B", emMeetingRunning));
    ASSERT_TRUE(pA && pB);
    // Rows start collapsed, so A is opened before its children are added; otherwise they would
    // start hidden, as B1 does below.
    pA->data().child_visible = true;
    pList->AddMeetingItem(Row(L"A1", emMeetingBooked), pA);
    pList->AddMeetingItem(Row(L"A2", emMeetingBooked), pA);
    // Under the root a new row goes after the root's last child.
    pList->AddMeetingItem(Row(L"C", emMeetingVirtual));
    // A2 lands behind A1 and still before B, while C, added to the root, goes to the end.
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"A1", L"A2", L"B", L"C"}), VisibleKeys());
    Node* pA1 = pList->NodeAt(1);
    EXPECT_EQ(pA->data().level + 1, pA1->data().level);
    EXPECT_GT(pA1->data().list_elment->GetInset().left, pA->data().list_elment->GetInset().left);

    Node* pB1 = pList->AddMeetingItem(Row(L"B1", emMeetingBooked), pB);
    ASSERT_NE(nullptr, pB1);
    EXPECT_FALSE(pB1->data().list_elment->IsVisible()) << "a collapsed parent's new child starts hidden";
    // B1 itself is now open but B is still collapsed, so the next check shows that every ancestor
    // counts and not just the direct parent.
    pB1->data().child_visible = true;
    // A child under a hidden row is hidden too.
    Node* pB11 = pList->AddMeetingItem(Row(L"B11", emMeetingBooked), pB1);
    ASSERT_NE(nullptr, pB11);
    EXPECT_FALSE(pB11->data().list_elment->IsVisible());
    // Indexes count hidden rows too: A, A1, A2 take 0 to 2, B is 3, and its hidden descendants
    // follow at 4 and 5, ahead of C.
    EXPECT_EQ(3, pB->data().list_elment->GetIndex()) << "B stays where it was";
    EXPECT_EQ(4, pB1->data().list_elment->GetIndex());
    EXPECT_EQ(5, pB11->data().list_elment->GetIndex());
}

TEST_F(MeetingListControl, NameWidthLeavesRoomForTheSatelliteMark)
{
    pList->AddMeetingItem(Row(L"plain", emMeetingRunning));
    pList->AddMeetingItem(Row(L"satellite", emMeetingBooked, true));
    pList->SetNameWidth(192);
    EXPECT_EQ(192, Part(0, L"confname")->GetMaxWidth());
    // The satellite mark takes 14 of the 192, which leaves 178 for the name.
    EXPECT_EQ(178, Part(1, L"confname")->GetMaxWidth());
    EXPECT_TRUE(Part(1, L"satelliteicon")->IsVisible());
    EXPECT_NE(std::wstring::npos,
              std::wstring(Part(1, L"conficon")->GetBkImage()).find(L"IDB_SATELLITE_BOOK_MEETING_ICON"));
}

TEST_F(MeetingListControl, SearchShowsOnlyTheRowsTheLogicReports)
{
    modules.conf.running = {Running("0512001", "Weekly product review"), Running("0512003", "Budget")};
    modules.conf.rooms = {Room("88010", "Room Aurora")};
    logic.RebuildMeetingList();
    FillFromLogic();
    // From here on the logic passes its search mode and its hits to the list.
    logic.SetListener(pList);

    // Called on the list directly and with search mode off, so all three rows stay visible.
    pList->SearchByName(L"Budget");
    EXPECT_EQ(3u, VisibleKeys().size()) << "outside search mode nothing changes";

    // Entering the mode hides every row; a row comes back when the logic reports it.
    logic.SetSearchMode(true);
    EXPECT_TRUE(pList->IsSearchMode());
    EXPECT_TRUE(VisibleKeys().empty());
    // Hits add up within one search mode: this row is still visible after the next search finds
    // the room.
    EXPECT_TRUE(logic.SearchMeeting(L"Weekly"));
    EXPECT_EQ((std::vector<std::wstring>{L"0512001"}), VisibleKeys());
    // A number matches by the row's key.
    EXPECT_TRUE(logic.SearchMeeting(L"88010"));
    EXPECT_EQ((std::vector<std::wstring>{L"0512001", L"88010"}), VisibleKeys());
    host.SaveShot(L"meetinglist_search.bmp");

    // Leaving the mode shows all rows again, including "Budget", which no search had found.
    logic.SetSearchMode(false);
    EXPECT_EQ(3u, VisibleKeys().size());
}
