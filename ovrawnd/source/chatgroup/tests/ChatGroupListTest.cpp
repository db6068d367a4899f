// The chat-group list in a real window, driven by the model: rows, badges,
// last-message times, recency order within each kind, the move to the top
// and search.
#include <gtest/gtest.h>

#include <windows.h>

#include <time.h>

#include "ChatGroupTestKit.h"
#include "ContainerUI.h"
#include "FlashCtrlUI.h"
#include "VerticalLayoutUI.h"
#include "chatgroup/ChatGroupList.h"
#include "contact/ContactHistroyLogic.h"

using namespace cgkit;
using namespace LumoraCore;

namespace {

// Runs the chat-group list inside a real host window and checks what its rows show after the model
// or the test changes them. SetUp registers the list with the model, so calls on L() such as
// AddChatGroup and ClearUnreadCount end in real rows, while badges, moves and search are also
// driven straight through m_pList. Text and Visible find a row by room id and read a control
// inside it by name, and Rows reads the display order to compare with the model's. The call
// history is reset before and after each test, because rows take their last message and recency
// from it.
class ChatGroupListTest : public CChatGroupFixture
{
protected:
    void SetUp() override
    {
        CChatGroupFixture::SetUp();
        ASSERT_NE(nullptr, m_host.Create(260, 400));
        CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
        pRoot->SetBkColor(0xFFFFFFFF);
        m_pList = new CChatGroupList(m_host.m_pm);
        m_pList->SetAttribute(L"header", L"hidden");
        m_pList->SetAttribute(L"itemselectedbkcolor", L"0xFFE2E9F2");
        m_pList->SetAttribute(L"vscrollbar", L"true");
        pRoot->Add(m_pList);
        m_host.m_pm.AttachDialog(pRoot);
        // The list is registered only once it sits in the attached dialog; from here on the
        // model's groups are drawn as rows.
        L().SetChatGroupInterface(m_pList);
        CContactHistroyLogic::Instance().Reset(false);
    }
    void TearDown() override
    {
        // The model was given a plain pointer to the list, so it is taken back while the list
        // still exists, before the window is destroyed.
        L().SetChatGroupInterface(nullptr);
        CContactHistroyLogic::Instance().Reset(false);
        m_host.Destroy();
        CChatGroupFixture::TearDown();
    }
    std::wstring Text(const wchar_t* pszRoom, const wchar_t* pszControl)
    {
        Node* p = m_pList->FindRow(pszRoom);
        CControlUI* c = p ? p->data().list_elment->FindSubControl(pszControl) : nullptr;
        return c ? c->GetText().GetData() : L"<none>";
    }
    // Without a control name the row itself is asked about. A missing row or control counts as not
    // visible, so a false result does not tell hidden from absent.
    bool Visible(const wchar_t* pszRoom, const wchar_t* pszControl = nullptr)
    {
        Node* p = m_pList->FindRow(pszRoom);
        if (!p)
            return false;
        CControlUI* c = pszControl ? p->data().list_elment->FindSubControl(pszControl) : p->data().list_elment;
        return c && c->IsVisible();
    }
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < m_pList->GetCount(); ++i)
        {
            // The tag of each list item holds the address of its Node, and the cast relies on
            // that. Walking by item index gives the order on screen.
            Node* p = reinterpret_cast<Node*>(m_pList->GetItemAt(i)->GetTag());
            v.push_back(p->data().text.GetData());
        }
        return v;
    }
    static void AddHistory(const wchar_t* pszRoom, int nMode, int32_t nTime, const wchar_t* pszJid,
                           const wchar_t* pszText)
    {
        TCallHistoryRecord r = {};
        // lstrcpynW counts the terminator in its limit, so the room id keeps at most 128
        // characters, the JID 64 and the text 127.
        lstrcpynW(r.szRoomID, pszRoom, 129);
        lstrcpynW(r.szXmppID, pszJid, 65);
        lstrcpynW(r.szEventText, pszText, 128);
        r.nCallMode = nMode;
        r.nCallTime = nTime;
        CContactHistroyLogic::Instance().AddCallRecord(r);
    }
    CHostWindow m_host;
    CChatGroupList* m_pList = nullptr;
};

// Puts the given clock time on the current local date: Today(9, 5) is five past nine today, which
// the list shows as "09:05".
int32_t Today(int h, int m)
{
    time_t now = time(nullptr);
    struct tm t = {};
    localtime_s(&t, &now);
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = 0;
    return static_cast<int32_t>(mktime(&t));
}

int32_t DayOf(int nMonth, int nDay)
{
    time_t now = time(nullptr);
    struct tm t = {};
    localtime_s(&t, &now);
    // Last year's date is never today.
    t.tm_year -= 1;
    // tm_mon counts from zero, so March, passed as 3, is stored as 2. Noon keeps an hour's
    // daylight-saving shift from moving the result to another day.
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = 12;
    return static_cast<int32_t>(mktime(&t));
}

}  // namespace

TEST_F(ChatGroupListTest, BadgesShowUpToNinetyNineThenNinetyNinePlus)
{
    L().AddChatGroup(Group("room-u", L"Unread", true));
    const std::wstring strItem = English(L"STRING_ITEM");
    // 99 is the last count shown as it is and 100 the first shown as "99+". The word after the
    // number comes from the string table, so the test does not depend on its wording.
    struct
    {
        int nCount;
        std::wstring strShown;
    } cases[] = {{1, L"[1" + strItem + L"]"}, {99, L"[99" + strItem + L"]"}, {100, L"[99+" + strItem + L"]"},
                 {1000, L"[99+" + strItem + L"]"}};
    EXPECT_FALSE(Visible(L"room-u", L"LbUnreadNum"));
    for (const auto& c : cases)
    {
        m_pList->SetUnreadCount(L"room-u", c.nCount);
        EXPECT_EQ(c.strShown, Text(L"room-u", L"LbUnreadNum"));
        EXPECT_TRUE(Visible(L"room-u", L"LbUnreadNum"));
    }
    SaveShot(m_host.m_hWnd, L"chatgrouplist_badge");
    // Clearing goes through the model although the counts were set on the list, so this also
    // checks that the model's reset reaches the row. The text has to be emptied as well as hidden.
    L().ClearUnreadCount(L"room-u");
    EXPECT_FALSE(Visible(L"room-u", L"LbUnreadNum"));
    EXPECT_EQ(L"", Text(L"room-u", L"LbUnreadNum"));
}

TEST_F(ChatGroupListTest, LastMessagesShowTheirTimeAndSender)
{
    EXPECT_EQ(L"09:05", std::wstring(CChatGroupList::FormatLastChatTime(Today(9, 5))));
    EXPECT_EQ(L"3/7", std::wstring(CChatGroupList::FormatLastChatTime(DayOf(3, 7))));

    L().AddChatGroup(Group("room-p", L"Persistent", true));
    L().AddChatGroup(Group("room-t", L"Temporary", false));
    AddHistory(L"room-t", 10, Today(9, 6), L"", L"temporary text");
    AddHistory(L"room-p", 11, Today(9, 5), L"", L"hello all");
    // The records were written straight into the history, so the rows are told to read it again
    // before their texts are checked.
    m_pList->RefreshLastChatInfo();
    EXPECT_EQ(L"09:05", Text(L"room-p", L"LbLastChatTime"));
    EXPECT_EQ(L"hello all", Text(L"room-p", L"GroupLastChartText"));
    EXPECT_EQ(L"", Text(L"room-t", L"GroupLastChartText")) << "temporary groups' records never fill a row";
    L().SetChatGroupFlash(L"room-p", true);
    SaveShot(m_host.m_hWnd, L"chatgrouplist_lastmsg");
}

TEST_F(ChatGroupListTest, RecencyOrdersEachKindAndKeepsPersistentGroupsFirst)
{
    L().AddChatGroup(Group("p1", L"P1", true));
    L().AddChatGroup(Group("p2", L"P2", true));
    L().AddChatGroup(Group("p3", L"P3", true));
    L().AddChatGroup(Group("t1", L"T1", false));
    L().AddChatGroup(Group("t2", L"T2", false));
    // Oldest first, as the history keeps them: t2 is the newest chat of all.
    AddHistory(L"p2", 11, Today(8, 0), L"", L"b");
    AddHistory(L"p3", 11, Today(8, 1), L"", L"c");
    AddHistory(L"t2", 10, Today(8, 2), L"", L"d");
    // p3 (8:01) comes before p2 (8:00), and p1, without a record, ends its kind. t2 at 8:02 is
    // newer than them all yet stays below every persistent group.
    m_pList->ReloadChatGroups();
    EXPECT_EQ((std::vector<std::wstring>{L"p3", L"p2", L"p1", L"t2", L"t1"}), Order());
    EXPECT_EQ(Order(), Rows());
}

TEST_F(ChatGroupListTest, AnAddAfterTheMoveToTheTopLandsBelowIt)
{
    L().AddChatGroup(Group("a", L"A", false));
    L().AddChatGroup(Group("b", L"B", false));
    L().AddChatGroup(Group("c", L"C", false));
    m_pList->MoveChatGroupToTop(L"c");
    EXPECT_EQ((std::vector<std::wstring>{L"c", L"a", L"b"}), Rows());
    // This add goes to the list and not to the model. c keeps index 0 after its move, so d lands
    // at index 1, above a and b.
    m_pList->AddChatGroup(Group("d", L"D", false));
    EXPECT_EQ(1, m_pList->GetItemIndex(m_pList->FindRow(L"d")->data().list_elment));
    // Rows are found ignoring case.
    m_pList->RenameChatGroup(L"D", L"Dee");
    EXPECT_EQ(L"Dee", Text(L"d", L"LbChatGroupName"));
    L().RemoveChatGroup(L"a");
    EXPECT_EQ(nullptr, m_pList->FindRow(L"a"));
    EXPECT_EQ(3, m_pList->GetCount());
}

TEST_F(ChatGroupListTest, SearchShowsExactlyTheMatchingRows)
{
    L().AddChatGroup(Group("room-s", L"Sales", true));
    L().AddChatGroup(Group("room-d", L"Design", true));
    L().AddChatGroup(Group("room-x", L"Sales team", false));
    m_pList->SetSearchMode(true);
    // Each call reveals one more match, by full name or by room id. "Sales team" stays hidden
    // because containing "Sales" is not enough.
    m_pList->ShowSearchResult(L"Sales");
    m_pList->ShowSearchResult(L"room-d");
    EXPECT_TRUE(Visible(L"room-s"));
    EXPECT_TRUE(Visible(L"room-d"));
    EXPECT_FALSE(Visible(L"room-x"));
    m_pList->SetSearchMode(false);
    EXPECT_TRUE(Visible(L"room-x"));
    m_pList->ShowSearchResult(L"nothing");
    EXPECT_TRUE(Visible(L"room-x")) << "outside search mode a result changes nothing";
}

TEST_F(ChatGroupListTest, ShieldedGroupsShowTheirIconAndStopFlashing)
{
    L().AddChatGroup(Group("room-f", L"Flashing", false));
    L().AddUnreadCount(L"room-f");
    L().SetChatGroupFlash(L"room-f", true);
    auto* pIcon = static_cast<CFlashCtrlUI*>(m_pList->FindRow(L"room-f")->data().list_elment->FindSubControl(
        L"FCtrlChatGroupIcon"));
    ASSERT_NE(nullptr, pIcon);
    EXPECT_TRUE(pIcon->IsFlashing());
    // For a temporary group the shield takes effect at once, without a server's answer, so the
    // icon can be checked on the next line.
    L().ShieldChatGroup(L"room-f", 1);
    EXPECT_FALSE(pIcon->IsFlashing());
    EXPECT_NE(std::wstring::npos, std::wstring(pIcon->GetBkImage()).find(L"IDB_CHAT_GROUP_TEMP_ICON_SHIELD"));
    SaveShot(m_host.m_hWnd, L"chatgrouplist_shield");
}

