// The message manager window under Xvfb over real stores: one window that a
// second opening brings back, finding items on their tabs, a page of records
// with its pager, and the tips of empty tabs.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "DBTChatRcdIndexMgr.h"
#include "DBTChatRecordManager.h"
#include "LabelUI.h"
#include "RichEditUI.h"
#include "TabLayoutUI.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "chatrecord/tests/ChatRecordTestKit.h"
#include "msgmgr/MsgMgrDlg.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"

using namespace LumoraCore;
using namespace chatrecordtest;

namespace {

// Handles what is already queued for this thread and returns as soon as the queue is empty; it
// never waits for a message still to come, which is what PumpUntil is for.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Sleeps 10 ms a round for at most 1000 rounds, so a condition that stays false gives up after
// some ten seconds. The condition is asked again for the result, so it must be repeatable; one
// that holds at the start handles no messages.
template <typename F>
bool PumpUntil(F done)
{
    for (int i = 0; i < 1000 && !done(); ++i)
    {
        Pump();
        Sleep(10);
    }
    return done();
}

}  // namespace

// Each test gets its own store host, while the list test window is shared. The manager is reached
// through its Instance and Current, so the destructor must leave none open for the next test.
class MsgMgrWindow : public ::testing::Test
{
protected:
    MsgMgrWindow() : m_host(L"msgmgr")
    {
        CDbLoadQueue::DetachCurrent();
        // The static local makes the first test create the window; later tests find it made and
        // skip the call.
        static bool s_bWindow = m_window.Create(10, 10);
        (void)s_bWindow;
    }
    // Runs also when an ASSERT has left a test early. The window goes first, then the messages its
    // end has queued are handled, then the load queue is detached; m_host outlives all three steps
    // because members are destroyed after this body.
    ~MsgMgrWindow() override
    {
        if (CMsgMgrDlg* p = CMsgMgrDlg::Current())
            ::DestroyWindow(p->GetHwnd());
        Pump();
        CDbLoadQueue::DetachCurrent();
    }
    // Called before Open, so the window finds the rows when it first reads them. An ASSERT failing
    // here leaves only this function, not the test that called it.
    void SeedSessions()
    {
        std::string path, table;
        ASSERT_TRUE(GetChatDbPath(emRecentChats, &path, &table));
        std::vector<_CHATS_INFO_LIST> rows(3);
        // The third id begins with the first, so a search that compared only the start of an id
        // could take one session for the other.
        const char* const ids[3] = {"in@x", "out@x", "in@x.other"};
        const char* const names[3] = {"Inge", "", "Inge Other"};
        const uint32_t types[3] = {RECENT_CHAT_EMPLOYEE, RECENT_CHAT_OUTSIDER, RECENT_CHAT_EMPLOYEE};
        for (int i = 0; i < 3; ++i)
        {
            rows[i].uType = types[i];
            strcpy(rows[i].achId, ids[i]);
            strcpy(rows[i].achName, names[i]);
        }
        ASSERT_EQ(0, CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).Insert(rows));
        // 25 records are enough for two pages. All carry the same time, so only their numbers r1
        // to r25 tell them apart.
        std::vector<_CHAT_RECORD> records;
        for (int i = 1; i <= 25; ++i)
            records.push_back(Row("in@x", "2024-03-01 10:00:00", "r" + std::to_string(i)));
        ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + "chat.db").c_str(), "chat_record").Insert(records));
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value; callers
    // therefore check the pointer themselves.
    static CMsgMgrDlg* Open()
    {
        CMsgMgrDlg* p = CMsgMgrDlg::Instance();
        EXPECT_NE(nullptr, p);
        Pump();
        return p;
    }
    // A control that is not found gives "?", which keeps it apart from one whose text is empty.
    static std::wstring Text(CMsgMgrDlg* p, const wchar_t* pszName)
    {
        CControlUI* pControl = p->GetPaintManager().FindControl(pszName);
        return pControl ? static_cast<const wchar_t*>(pControl->GetText()) : L"?";
    }
    static bool Visible(CMsgMgrDlg* p, const wchar_t* pszName)
    {
        CControlUI* pControl = p->GetPaintManager().FindControl(pszName);
        return pControl && pControl->IsVisible();
    }
    // Raises the notification directly, without mouse input, then handles what the click has
    // posted. The name must exist, as the found control is not checked.
    static void Click(CMsgMgrDlg* p, const wchar_t* pszName)
    {
        p->GetPaintManager().SendNotify(p->GetPaintManager().FindControl(pszName), L"click", 0, 0, false);
        Pump();
    }
    // The pane's text once its store has counted its files.
    static std::wstring PaneText(CMsgMgrDlg* p)
    {
        // A record count of -1 means the count is not there yet. The result of the wait is dropped
        // on purpose: after a time-out the text is returned as it stands and the caller's check
        // fails on it.
        PumpUntil([&] { return p->GetSource().GetRecordCount() != -1 && Visible(p, L"IDC_RICHEDIT_DISPLAY"); });
        CRichEditUI* pPane = static_cast<CRichEditUI*>(p->GetPaintManager().FindControl(L"IDC_RICHEDIT_DISPLAY"));
        return static_cast<const wchar_t*>(pPane->GetText());
    }

    CTestHost m_host;
    static CListTestWindow m_window;
};

CListTestWindow MsgMgrWindow::m_window;

TEST_F(MsgMgrWindow, ASecondOpeningRestoresTheSameWindowAndCloseDestroysIt)
{
    CMsgMgrDlg* p = Open();
    ASSERT_NE(nullptr, p);
    wchar_t szClass[64] = {};
    GetClassNameW(p->GetHwnd(), szClass, 64);
    EXPECT_STREQ(L"CMsgMgrDlg", szClass);
    EXPECT_EQ(0, p->GetCurTab());
    EXPECT_EQ(LangText(L"STRING_SELECT_REOCRD_ITEM"), Text(p, L"IDC_TEXT_SHOW_ERROR"));
    ::ShowWindow(p->GetHwnd(), SW_MINIMIZE);
    // Waits for the minimised state first; otherwise the restore check below could pass on a
    // window that had never been minimised.
    ASSERT_TRUE(PumpUntil([&] { return ::IsIconic(p->GetHwnd()) != FALSE; }));
    EXPECT_EQ(p, CMsgMgrDlg::Instance());
    EXPECT_TRUE(PumpUntil([&] { return !::IsIconic(p->GetHwnd()) && ::IsWindowVisible(p->GetHwnd()); }));

    // The handle is kept because p must not be used once the window has closed.
    const HWND hWnd = p->GetHwnd();
    Click(p, L"IDC_BTN_CLOSE");
    EXPECT_TRUE(PumpUntil([&] { return CMsgMgrDlg::Current() == nullptr; }));
    EXPECT_FALSE(::IsWindow(hWnd));
}

// All cases run on one window, so each starts from what the one before left. The misses come after
// two hits and must replace the shown selection with a tip.
TEST_F(MsgMgrWindow, LocateItemOpensTheTabWhereTheItemLives)
{
    SeedSessions();
    CMsgMgrDlg* p = Open();
    ASSERT_NE(nullptr, p);
    const std::wstring strItemTip = LangText(L"STRING_ERROR_UI_UNSELECT_ITEM");
    const std::wstring strGroupTip = LangText(L"STRING_ERROR_UI_UNSELECT_GROUP");
    const struct
    {
        int nKind;
        const wchar_t* pszId;
        bool bFound;
        int nTab;
        const wchar_t* pszSelected;   // the selected item, or the tip shown
    } cases[] = {
        {0, L"in@x", true, CMsgMgrDlg::TAB_TEMP_CHAT, L"in@x"},     // no contact: the second try
        {3, L"out@x", true, CMsgMgrDlg::TAB_TEMP_CHAT, L"out@x"},   // the first try
        {0, L"in@", false, CMsgMgrDlg::TAB_TEMP_CHAT, nullptr},     // a prefix is not the item
        {0, L"nobody@x", false, CMsgMgrDlg::TAB_TEMP_CHAT, nullptr},
        {1, L"room@x", false, CMsgMgrDlg::TAB_CONF_GROUP, nullptr},
        {2, L"room@x", false, CMsgMgrDlg::TAB_CONF_GROUP, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszId);
        EXPECT_EQ(c.bFound, p->LocateItem(c.nKind, c.pszId));
        Pump();
        EXPECT_EQ(c.nTab, p->GetCurTab());
        if (c.bFound)
        {
            EXPECT_EQ(c.pszSelected, std::wstring(p->GetSource().GetItemId()));
            CUIMsgMgrList* pList = p->GetList(c.nTab);
            // The selection is checked in the list as well as in the record source, since the two
            // could disagree.
            Node* pNode = CMsgMgrLists::RowNode(*pList, pList->GetCurSel());
            ASSERT_NE(nullptr, pNode);
            EXPECT_EQ(c.pszSelected, std::wstring(pNode->data().text));
            EXPECT_TRUE(pNode->data().list_elment->IsVisible()) << "its header opened";
        }
        else
            EXPECT_EQ(c.nKind == 0 ? strItemTip : strGroupTip, Text(p, L"IDC_TEXT_SHOW_ERROR"));
    }
    // A kind outside the table's 0 to 3 is refused even though the id is in the store.
    EXPECT_FALSE(p->LocateItem(7, L"in@x"));
}

// Follows one item through its two pages, away to an item without records and back, then to tabs
// where nothing is selected.
TEST_F(MsgMgrWindow, APageOfRecordsWithItsPagerAndTheTipOfAnEmptyTab)
{
    SeedSessions();
    CMsgMgrDlg* p = Open();
    ASSERT_NE(nullptr, p);
    ASSERT_TRUE(p->LocateItem(3, L"in@x"));
    std::wstring strPane = PaneText(p);
    EXPECT_NE(std::wstring::npos, strPane.find(L"r25")) << "a new store shows its last page";
    EXPECT_EQ(L"2", Text(p, L"IDC_ET_CURR_PAGE"));
    EXPECT_EQ(L"/2", Text(p, L"IDC_TEXT_CURR_PAGE"));
    EXPECT_FALSE(Visible(p, L"IDC_TEXT_SHOW_ERROR"));
    EXPECT_FALSE(p->GetPaintManager().FindControl(L"IDC_BTN_NEXT_PAGE")->IsEnabled());
    CListTestWindow::SaveWindowShot(p->GetHwnd(), L"msgmgr_window_page.bmp");

    Click(p, L"IDC_BTN_PREV_PAGE");
    EXPECT_EQ(L"1", Text(p, L"IDC_ET_CURR_PAGE"));
    EXPECT_NE(std::wstring::npos, PaneText(p).find(L"r1"));
    EXPECT_FALSE(p->GetPaintManager().FindControl(L"IDC_BTN_FIRST_PAGE")->IsEnabled());

    // Another item without records, then back: the page last viewed.
    ASSERT_TRUE(p->LocateItem(3, L"out@x"));
    Pump();
    PumpUntil([&] { return p->GetSource().GetRecordCount() != -1; });
    // The count can be known before the window shows its tip, so the text gets a wait of its own.
    PumpUntil([&] { return Text(p, L"IDC_TEXT_SHOW_ERROR") == LangText(L"STRING_CHAT_HISTORY_TIP"); });
    EXPECT_EQ(LangText(L"STRING_CHAT_HISTORY_TIP"), Text(p, L"IDC_TEXT_SHOW_ERROR"));
    EXPECT_EQ(L"0", Text(p, L"IDC_ET_CURR_PAGE"));
    ASSERT_TRUE(p->LocateItem(3, L"in@x"));
    Pump();
    // Page 1 and not 2: the item returns to the page left by the click on the previous-page
    // button, not to the last page a first visit opens.
    EXPECT_EQ(L"1", Text(p, L"IDC_ET_CURR_PAGE"));

    // A typed page the store refuses leaves the current one.
    p->GetPaintManager().FindControl(L"IDC_ET_CURR_PAGE")->SetText(L"9");
    // The store has two pages, so 9 is out of range. No messages are handled before the check, so
    // the box must be back at 1 when this call returns.
    p->GetPaintManager().SendNotify(p->GetPaintManager().FindControl(L"IDC_ET_CURR_PAGE"), L"return", 0, 0, false);
    EXPECT_EQ(L"1", Text(p, L"IDC_ET_CURR_PAGE"));

    // A tab without a selected row shows its tip.
    Click(p, L"IDC_OPT_SYSMSG");
    EXPECT_EQ(CMsgMgrDlg::TAB_SYSTEM, p->GetCurTab());
    EXPECT_EQ(LangText(L"STRING_NO_SYSTEM_MSG"), Text(p, L"IDC_TEXT_SHOW_ERROR"));
    CListTestWindow::SaveWindowShot(p->GetHwnd(), L"msgmgr_window_system.bmp");
    // Changing to a tab without a selection also clears the item in the record source, so in@x is
    // no longer the current item.
    EXPECT_TRUE(p->GetSource().GetItemId().IsEmpty());
    EXPECT_EQ(4, p->GetList(CMsgMgrDlg::TAB_SYSTEM)->GetCount());
    Click(p, L"IDC_OPT_GROUP");
    EXPECT_EQ(LangText(L"STRING_CHAT_HISTORY_TIP"), Text(p, L"IDC_TEXT_SHOW_ERROR"));
    EXPECT_EQ(3, p->GetList(CMsgMgrDlg::TAB_GROUP)->GetCount()) << "the three headers";
}

TEST_F(MsgMgrWindow, TheUpdaterTellsTheOpenWindowAndASessionRemovedWhileShownLeavesThePane)
{
    SeedSessions();
    CMsgMgrDlg* p = Open();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(static_cast<IMsgMgrView*>(p), CUpdateMsgmgrItem::GetMsgMgrDlg());
    CUIMsgMgrList* pTemp = p->GetList(CMsgMgrDlg::TAB_TEMP_CHAT);
    // The temporary tab has not been opened, so its list holds no rows; the call answers true and
    // must not fill it.
    EXPECT_TRUE(p->RemoveTempChatRow(L"in@x")) << "a list never filled answers yes";
    EXPECT_EQ(0, pTemp->GetCount());

    ASSERT_TRUE(p->LocateItem(3, L"in@x"));
    EXPECT_NE(std::wstring::npos, PaneText(p).find(L"r25"));
    EXPECT_TRUE(p->RemoveTempChatRow(L"in@x"));
    EXPECT_EQ(-1, CMsgMgrLists::FindRow(*pTemp, L"in@x"));
    // The removed row's records leave the pane; the list's new selection, if any, is what shows.
    Node* pSelected = CMsgMgrLists::RowNode(*pTemp, pTemp->GetCurSel());
    const std::wstring strShown = static_cast<const wchar_t*>(p->GetSource().GetItemId());
    EXPECT_NE(L"in@x", strShown);
    // Both outcomes are accepted: a session row selected next must be the one shown, while a
    // header or no selection must bring up the tip.
    if (pSelected && !pSelected->data().folder)
        EXPECT_EQ(std::wstring(pSelected->data().text), strShown);
    else
        EXPECT_EQ(LangText(L"STRING_CHAT_HISTORY_TIP"), Text(p, L"IDC_TEXT_SHOW_ERROR"));
    // Read without PaneText, which would wait its full time for a visible pane when the tip is
    // showing instead.
    CControlUI* pPane = p->GetPaintManager().FindControl(L"IDC_RICHEDIT_DISPLAY");
    EXPECT_EQ(std::wstring::npos, std::wstring(static_cast<const wchar_t*>(pPane->GetText())).find(L"r25"));
    // The list is filled by now, so a missing row answers false, unlike the call at the start of
    // the test.
    EXPECT_FALSE(p->RemoveTempChatRow(L"in@x"));

    ::DestroyWindow(p->GetHwnd());
    Pump();
    EXPECT_EQ(nullptr, CUpdateMsgmgrItem::GetMsgMgrDlg()) << "a closed window is told nothing more";
}
