// The history window of one conversation over real stores under Xvfb: one
// window a conversation, where each page is scrolled to, the calendar jump,
// the two delete-alls, the search box, the picture toolbar and menu, and the
// backup and loading states.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimCtrlUI.h"
#include "ButtonUI.h"
#include "CalendarUI.h"
#include "DBTChatRecordManager.h"
#include "EditUI.h"
#include "LabelUI.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "OptionUI.h"
#include "RichEditUI.h"
#include "chatdlg/tests/RecordingLinkOpener.h"
#include "chatdlg/ChatDlg.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "chathistory/ChatRecordDlg.h"
#include "chathistory/ChatRecordPageModel.h"
#include "chathistory/ChatRecordRenderer.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/P2PChatRecord.h"
#include "chatrecord/tests/ChatRecordTestKit.h"
#include "mainpanel/ChatRecordExport.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;
using namespace chatrecordtest;

namespace {

// Answers the two name lookups without any account or contact list behind them: the own name is
// fixed and a contact is shown under its plain jid.
class CNamedRenderer : public CChatRecordRenderer
{
public:
    using CChatRecordRenderer::CChatRecordRenderer;
    CUIString OwnDisplayName() const override { return L"Me"; }
    CUIString ContactShowName(const CUIString& strJid) const override { return strJid; }
};

// A viewer whose boxes the test answers and whose picture under the mouse the
// test names.
class CTestViewer : public CChatRecordDlg
{
public:
    explicit CTestViewer(CChatRecord* pStore) : CChatRecordDlg(LumoraCore::STRINGorID(1447), pStore, 255) {}
    // Stands in for the question box. The text key is logged and m_nAnswer is returned at once, so
    // no modal box can stop a test. The tests use 1 for consent and 2 for refusal.
    UINT Confirm(const wchar_t* pszKey) override
    {
        m_asked.push_back(pszKey);
        return m_nAnswer;
    }
    HWND ExportHost() override { return m_hExportHost; }
    // Answers from the three picture fields instead of the real mouse position. A negative id
    // means there is no picture, and then none of the outputs is written.
    bool PictureUnderMouse(CUIString* pPath, long* pnId, RECT* prcScreen) override
    {
        if (m_nPicId < 0)
            return false;
        *pPath = m_strPic;
        *pnId = m_nPicId;
        *prcScreen = m_rcPic;
        return true;
    }
    // Keeps a second pointer to the renderer so that a test can draw a record straight into the
    // output through ShowRecord. Nothing in this class deletes it.
    CChatRecordRenderer* MakeRenderer(CRichEditUI* pEdit) override
    {
        m_pRenderer = new CNamedRenderer(pEdit);
        return m_pRenderer;
    }
    CChatRecordRenderer* m_pRenderer = nullptr;

    // Consent is the default, so a test that wants a refusal has to set 2 before it triggers the
    // question.
    UINT m_nAnswer = 1;
    // Grows by one key per question and is not emptied here, so a refused and then an accepted
    // delete-all leave two entries in one viewer.
    std::vector<std::wstring> m_asked;
    HWND m_hExportHost = nullptr;
    long m_nPicId = -1;
    CUIString m_strPic;
    RECT m_rcPic = {};
};

// Dispatches messages until the queue is empty, those posted by the handlers meanwhile included.
// It does not wait, so a timer that is not due yet is missed; PumpUntilShown repeats it for such
// cases.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Fills in only the date. The time and the day of the week stay zero, so nothing that receives
// this value may rely on wDayOfWeek.
SYSTEMTIME Day(int y, int m, int d)
{
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    return st;
}

}  // namespace

class ChatHistoryViewer : public ::testing::Test
{
protected:
    // Leaves no load queue current for the plain viewer tests. ChatHistoryLoading creates its own
    // queue in its initialiser list, which runs after this body and is therefore not undone by it.
    ChatHistoryViewer() : m_host(L"viewer")
    {
        CDbLoadQueue::DetachCurrent();
        // Layouts, pictures and texts as the program finds them.
        static bool s_bWindow = m_window.Create(10, 10);
        (void)s_bWindow;
    }
    // The viewers are closed here in the body, while m_host and its store folder still exist;
    // members are destroyed only after it. The pump then handles what closing left in the queue,
    // before the load queue is detached.
    ~ChatHistoryViewer() override
    {
        CChatRecordDlgMgr::Instance().CloseAll();
        // The backup flag outlives a single test. Clearing it here also covers a test that set it
        // and then returned early on a failed ASSERT.
        SetChatBackupRunning(false);
        Pump();
        CDbLoadQueue::DetachCurrent();
    }
    // Rows "r1".."rN"; the days are given per row when asked.
    void Seed(int n, const std::vector<std::string>& days = {}, const std::string& prefix = "r",
              const std::string& suffix = "")
    {
        std::vector<_CHAT_RECORD> rows;
        for (int i = 1; i <= n; ++i)
        {
            // A day list that is not empty needs at least n entries, because row i takes days[i -
            // 1].
            const std::string day = days.empty() ? "2024-03-01" : days[i - 1];
            // Each row gets the same hour, so rows of one day share one time and differ only in
            // their text. With the defaults, row 3 reads "r3" at 10:00:00 on 2024-03-01.
            rows.push_back(Row("peer@x", day + " 10:00:00", prefix + std::to_string(i) + suffix));
        }
        // A failed ASSERT leaves only this helper, not the test that called it. The rows go in
        // through a manager of their own, so they have to be written before a viewer opens for it
        // to count them.
        ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + "chat.db").c_str(), "chat_record").Insert(rows));
    }
    // Builds and launches a viewer for peer@x and brings it to rest. The caller gets a borrowed
    // pointer: the tests never delete it, and it goes through CChatRecordDlgMgr, at the latest in
    // the fixture's destructor.
    CTestViewer* Open()
    {
        CTestViewer* p = new CTestViewer(new CP2PChatRecord(L"peer@x", 0, 1));
        // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and cannot be used
        // in a function that returns a pointer.
        EXPECT_TRUE(CChatRecordDlg::Launch(p, L"peer@x", 1, nullptr));
        p->SetChatTitle(L"Peer");
        // The one-line nudge after the first page would move what the test reads.
        CControlUI* pOut = Control(p, L"output_richedit");
        // Has to come before the pump below, which would otherwise dispatch the timer as soon as
        // it is due.
        p->GetPaintManager().KillTimer(pOut, CHAT_RECORD_TIMER_NUDGE);
        Pump();
        return p;
    }
    static CControlUI* Control(CChatRecordDlg* p, const wchar_t* pszName)
    {
        return p->GetPaintManager().FindControl(pszName);
    }
    static CRichEditUI* Output(CChatRecordDlg* p)
    {
        return static_cast<CRichEditUI*>(Control(p, L"output_richedit"));
    }
    // Raises a control's notification as if the user had acted. The last argument of SendNotify
    // asks for direct delivery, so the handler has finished before the pump starts, and a pointer
    // passed in w needs to live only as long as this call.
    static void Send(CChatRecordDlg* p, const wchar_t* pszName, const wchar_t* pszType, WPARAM w = 0)
    {
        p->GetPaintManager().SendNotify(Control(p, pszName), pszType, w, 0, false);
        Pump();
    }
    static std::wstring Text(CChatRecordDlg* p)
    {
        CRichEditUI* pOut = Output(p);
        return static_cast<const wchar_t*>(pOut->GetTextRange(0, pOut->GetTextLength()));
    }
    // The zero-based index of the line at the top of the output, so 0 means scrolled to the start.
    // It compares directly with what LineOf returns.
    static long FirstVisibleLine(CChatRecordDlg* p)
    {
        LRESULT l = 0;
        Output(p)->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &l);
        return static_cast<long>(l);
    }
    // Gives the output line on which a text starts, or -1 when it is absent. Callers that test for
    // "greater than" must first know the text is there, because any line is greater than -1.
    static long LineOf(CChatRecordDlg* p, const std::wstring& strText)
    {
        const std::wstring all = Text(p);
        // The rich edit ends a paragraph with a carriage return, so this first search wants the
        // text at the end of one. A plain search for "r2" would stop at "r20" if that came
        // earlier. The plain search remains as the fallback for text followed by something else.
        size_t pos = all.find(strText + L"\r");
        if (pos == std::wstring::npos)
            pos = all.find(strText);
        return pos == std::wstring::npos ? -1 : Output(p)->LineFromChar(static_cast<long>(pos));
    }
    static std::wstring StatusText(CChatRecordDlg* p)
    {
        return static_cast<const wchar_t*>(Control(p, L"IDC_TEXT_SHOW_ERROR")->GetText());
    }

    CTestHost m_host;
    // One window serves all tests of the process: the function-local static in the constructor
    // creates it for the first test and later ones reuse it.
    static CListTestWindow m_window;
};

CListTestWindow ChatHistoryViewer::m_window;

TEST_F(ChatHistoryViewer, ASecondOpenShowsAndResetsTheSameWindow)
{
    Seed(3);
    CTestViewer* p = Open();
    Send(p, L"IDC_OPT_LAST_WEEK", L"click");
    // Moves the viewer off its default range first, so that the check for RANGE_ALL below proves a
    // reset and not just an untouched start value.
    EXPECT_EQ(CChatRecordPageModel::RANGE_WEEK, p->GetPageModel()->GetRangeMode());
    ::ShowWindow(p->GetHWND(), SW_HIDE);

    // Comes with a new store object for the same jid, yet must hand back the viewer that is
    // already registered. The registry count and the window count by class name both confirm that
    // no second one was made.
    CChatRecordDlg* again = CChatRecordDlg::OpenFor(L"peer@x", 1, new CP2PChatRecord(L"peer@x", 0, 1), nullptr);
    EXPECT_EQ(p, again);
    EXPECT_EQ(1u, CChatRecordDlgMgr::Instance().GetCount());
    EXPECT_TRUE(IsWindowVisible(p->GetHWND()));
    EXPECT_EQ(CChatRecordPageModel::RANGE_ALL, p->GetPageModel()->GetRangeMode());
    // The button of the range in force is disabled and the others can be clicked, so these two
    // lines show that the buttons follow the model.
    EXPECT_FALSE(Control(p, L"IDC_OPT_ALL")->IsEnabled());
    EXPECT_TRUE(Control(p, L"IDC_OPT_LAST_WEEK")->IsEnabled());
    // The title was set once in Open and has to survive the reopening, which passes none.
    EXPECT_EQ(L"Discussion record with [Peer]", std::wstring(Control(p, L"IDC_TEXT_TITLE")->GetText()));
    EXPECT_EQ(1u, ThreadWindows(L"CLumoraChatRecordDlg", false).size());

    // Closing only hides; the registry's close destroys.
    SendMessageW(p->GetHWND(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(p->GetHWND()));
    EXPECT_TRUE(IsWindow(p->GetHWND()));
    // The handle is copied out because p must not be used once the registry has closed the viewer.
    const HWND hWnd = p->GetHWND();
    EXPECT_EQ(1, CChatRecordDlgMgr::Instance().CloseDlg(L"peer@x"));
    EXPECT_FALSE(IsWindow(hWnd));
    // CloseDlg returns how many it closed, so a second call for the same jid finds nothing and
    // gives 0.
    EXPECT_EQ(0, CChatRecordDlgMgr::Instance().CloseDlg(L"peer@x"));
}

TEST_F(ChatHistoryViewer, ThePreviousPageStaysAtTheBottomTheOthersShowTheirTop)
{
    Seed(60);
    CTestViewer* p = Open();
    // Pages hold 20 records: r1 to r20, r21 to r40 and r41 to r60. The viewer opens on the last
    // one, where the newest records are.
    ASSERT_EQ(3, p->GetPageModel()->GetCurPage());
    EXPECT_EQ(L"3", std::wstring(Control(p, L"IDC_EDIT_CURR_PAGE")->GetText()));
    EXPECT_EQ(L"/3", std::wstring(Control(p, L"IDC_TEXT_TOTAL_PAGE")->GetText()));
    EXPECT_FALSE(Control(p, L"IDC_BTN_NEXT_PAGE")->IsEnabled());
    EXPECT_TRUE(Control(p, L"IDC_BTN_PREV_PAGE")->IsEnabled());

    CListTestWindow::SaveWindowShot(p->GetHWND(), L"history_last_page.bmp");
    Send(p, L"IDC_BTN_PREV_PAGE", L"click");
    ASSERT_EQ(2, p->GetPageModel()->GetCurPage());
    // Guards the next comparison. If r21 were missing, LineOf would give -1 and the scroll check
    // would pass for the wrong reason.
    ASSERT_NE(std::wstring::npos, Text(p).find(L"r21"));
    // r21 is the first record of page 2, so a top line below it means the view is scrolled down
    // and the reader goes on upwards from where page 3 began.
    EXPECT_GT(FirstVisibleLine(p), LineOf(p, L"r21")) << "the previous page is shown from its end";

    // The page is drawn with the record pane hidden meanwhile; a pane that had the focus keeps it.
    Control(p, L"output_richedit")->SetFocus();
    Send(p, L"IDC_BTN_FIRST_PAGE", L"click");
    ASSERT_EQ(1, p->GetPageModel()->GetCurPage());
    EXPECT_EQ(0, FirstVisibleLine(p));
    EXPECT_EQ(Control(p, L"output_richedit"), p->GetPaintManager().GetFocus());
    EXPECT_FALSE(Control(p, L"IDC_BTN_FIRST_PAGE")->IsEnabled());

    Send(p, L"IDC_BTN_NEXT_PAGE", L"click");
    ASSERT_EQ(2, p->GetPageModel()->GetCurPage());
    EXPECT_EQ(0, FirstVisibleLine(p));

    // A typed page that is none keeps the page and shows its number again.
    Control(p, L"IDC_EDIT_CURR_PAGE")->SetText(L"9");
    // Only 3 pages exist, so 9 is out of range: the model stays on page 2 and the box is written
    // back from it.
    Send(p, L"IDC_EDIT_CURR_PAGE", L"return");
    EXPECT_EQ(2, p->GetPageModel()->GetCurPage());
    EXPECT_EQ(L"2", std::wstring(Control(p, L"IDC_EDIT_CURR_PAGE")->GetText()));
    Control(p, L"IDC_EDIT_CURR_PAGE")->SetText(L"1");
    Send(p, L"IDC_EDIT_CURR_PAGE", L"return");
    EXPECT_EQ(1, p->GetPageModel()->GetCurPage());
}

TEST_F(ChatHistoryViewer, ACalendarDayPutsItsFirstRecordAtTheTop)
{
    // Rows 1..30 on the 1st, 31..60 on the 5th: the 5th begins mid-page on page 2.
    std::vector<std::string> days;
    // With 20 records a page, page 2 holds r21 to r40, so r31, the first of the 5th, is its 11th
    // record. A jump that merely opened the right page would leave r21 at the top and fail.
    for (int i = 1; i <= 60; ++i)
        days.push_back(i <= 30 ? "2024-03-01" : "2024-03-05");
    // Records of three lines: the page is tall enough to bring row 11 to the top.
    Seed(60, days, "r", "\nsecond line\nthird line");
    CTestViewer* p = Open();
    SYSTEMTIME st = Day(2024, 3, 5);
    // The calendar passes the chosen day as a pointer in the WPARAM. The local st is enough
    // because Send delivers the notification before it returns.
    Send(p, L"IDC_BTN_CALENDAR", L"itemselect", reinterpret_cast<WPARAM>(&st));
    ASSERT_EQ(2, p->GetPageModel()->GetCurPage());
    const long nFirst = FirstVisibleLine(p);
    // The top line must lie past the first line of r30 and no further than that of r31. The range
    // leaves room for lines drawn between the two, such as a heading above r31.
    EXPECT_GT(nFirst, LineOf(p, L"r30"));
    EXPECT_LE(nFirst, LineOf(p, L"r31"));
}

TEST_F(ChatHistoryViewer, DeleteAllFromTheButtonEndsTheFilterFromTheMenuKeepsIt)
{
    // Both ways empty the store and differ in the search mode they leave behind, and with it in
    // the status text shown over the empty viewer.
    const struct
    {
        bool bButton;
        int nModeAfter;
    } cases[] = {{true, CChatRecordPageModel::SEARCH_OFF}, {false, CChatRecordPageModel::SEARCH_RANGE}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bButton ? "button" : "menu");
        // Seeded again on each round, because the case before has deleted all the rows.
        Seed(5);
        CTestViewer* p = Open();
        ASSERT_EQ(CChatRecordPageModel::SEARCH_RANGE, p->GetPageModel()->GetSearchMode());
        // The refusal is tried first, while there are still five records whose survival can be
        // checked.
        p->m_nAnswer = 2;
        if (c.bButton)
            Send(p, L"IDC_BTN_DELETE_ALL", L"click");
        else
            p->OnMenuCommand(L"Menu_Clear_All");
        EXPECT_EQ(5, p->GetPageModel()->GetRecordCount()) << "a refused box deletes nothing";
        p->m_nAnswer = 1;
        if (c.bButton)
            Send(p, L"IDC_BTN_DELETE_ALL", L"click");
        else
            p->OnMenuCommand(L"Menu_Clear_All");
        // Both rounds must have asked the same question, the refused one included, so the list
        // holds the key twice.
        EXPECT_EQ((std::vector<std::wstring>{L"STRING_CLEAR_ALL_HISTORY", L"STRING_CLEAR_ALL_HISTORY"}), p->m_asked);
        EXPECT_EQ(c.nModeAfter, p->GetPageModel()->GetSearchMode());
        // Counted through a new store object, so the result comes from the database and not from a
        // number the viewer keeps.
        EXPECT_EQ(0, CP2PChatRecord(L"peer@x", 1, 1).GetRecordCount());
        EXPECT_FALSE(Output(p)->IsVisible());
        EXPECT_EQ(std::wstring(LangText(c.bButton ? L"STRING_CHAT_HISTORY_TIP" : L"STRING_NO_MATCH_RESULT")),
                  StatusText(p));
        // Without this the next round's viewer would meet one still registered for the same jid. A
        // new viewer also starts with an empty m_asked.
        CChatRecordDlgMgr::Instance().CloseAll();
    }
}

TEST_F(ChatHistoryViewer, DeletingThePageLeavesTheOthers)
{
    // 41 records make pages of 20, 20 and 1. Deleting page 3 removes r41 alone, leaving 40 records
    // on two pages, so the viewer has to step back to page 2.
    Seed(41);
    CTestViewer* p = Open();
    ASSERT_EQ(3, p->GetPageModel()->GetCurPage());
    p->OnMenuCommand(L"Menu_Clear_Curr_Page");
    EXPECT_EQ((std::vector<std::wstring>{L"STRING_DEL_CURPAGE_RECORD"}), p->m_asked);
    EXPECT_EQ(2, p->GetPageModel()->GetCurPage()) << "the last page of three held one record";
    EXPECT_EQ(40, CP2PChatRecord(L"peer@x", 1, 1).GetRecordCount());
}

TEST_F(ChatHistoryViewer, TheSearchBoxSearchesOnlyAKeywordAndClearsBack)
{
    Seed(6, {}, "plain");
    std::vector<_CHAT_RECORD> rows = {Row("peer@x", "2024-03-02 10:00:00", "alpha one"),
                                      Row("peer@x", "2024-03-02 11:00:00", "alpha two")};
    ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + "chat.db").c_str(), "chat_record").Insert(rows));
    CTestViewer* p = Open();
    CControlUI* pEdit = Control(p, L"IDC_EDIT_SEARCH");
    CControlUI* pButton = Control(p, L"IDC_BTN_SEARCH");
    // Taking the focus away and sending killfocus by hand puts the empty box into its resting
    // state, where it shows the placeholder text.
    p->GetPaintManager().SetFocus(nullptr);
    Send(p, L"IDC_EDIT_SEARCH", L"killfocus");
    ASSERT_EQ(std::wstring(LangText(L"STRING_ENTER_SEARCH_KEYWORD")), std::wstring(pEdit->GetText()));
    // The placeholder is real text in the edit control, so the click handler has to tell it from a
    // typed keyword. Otherwise this click would search for the hint itself.
    Send(p, L"IDC_BTN_SEARCH", L"click");
    EXPECT_EQ(CChatRecordPageModel::SEARCH_RANGE, p->GetPageModel()->GetSearchMode()) << "the placeholder is no keyword";
    EXPECT_TRUE(p->GetPageModel()->GetKeyword().IsEmpty());

    pEdit->SetText(L"alpha");
    Send(p, L"IDC_BTN_SEARCH", L"click");
    EXPECT_EQ(CChatRecordPageModel::SEARCH_KEYWORD, p->GetPageModel()->GetSearchMode());
    // The button's tag holds its state: 1 while a click starts a search, 0 while a click clears
    // the one that is showing.
    EXPECT_EQ(0u, pButton->GetTag()) << "the button now clears";
    const std::wstring found = Text(p);
    EXPECT_NE(std::wstring::npos, found.find(L"alpha one"));
    EXPECT_NE(std::wstring::npos, found.find(L"alpha two"));
    EXPECT_EQ(std::wstring::npos, found.find(L"plain"));

    // The same button and the same notification as the search above; only the tag makes it a
    // clear. It restores the tag, the placeholder, the range mode and the unfiltered records.
    Send(p, L"IDC_BTN_SEARCH", L"click");
    EXPECT_EQ(1u, pButton->GetTag());
    EXPECT_EQ(std::wstring(LangText(L"STRING_ENTER_SEARCH_KEYWORD")), std::wstring(pEdit->GetText()));
    EXPECT_EQ(CChatRecordPageModel::SEARCH_RANGE, p->GetPageModel()->GetSearchMode());
    EXPECT_NE(std::wstring::npos, Text(p).find(L"plain6"));

    pEdit->SetText(L"zzz");
    // Enter in the box starts a search just as the button does. With no match the output is hidden
    // and the status text takes its place.
    Send(p, L"IDC_EDIT_SEARCH", L"return");
    EXPECT_FALSE(Output(p)->IsVisible());
    EXPECT_EQ(std::wstring(LangText(L"STRING_NO_MATCH_RESULT")), StatusText(p));
    CListTestWindow::SaveWindowShot(p->GetHWND(), L"history_no_match.bmp");
}

// A menu closes and frees itself when the focus leaves it, as another program's window may take it on a busy
// machine: open it again then. Null when it never stayed open.
CMenuWnd* OpenContextMenu(CTestViewer* p)
{
    // Five attempts bound the retries, so a desktop that keeps taking the focus ends in a null
    // result and not in an endless loop.
    for (int i = 0; i < 5; ++i)
    {
        SetForegroundWindow(p->GetHWND());
        CMenuWnd* pMenu = p->ShowContextMenu();
        if (!pMenu)
            return nullptr;
        // The handle is saved before pumping because the menu object may free itself during the
        // pump. After that only IsWindow on the handle may be asked, and pMenu is returned only if
        // the window is still there.
        const HWND hMenu = pMenu->GetHWND();
        Pump();
        if (IsWindow(hMenu))
            return pMenu;
    }
    return nullptr;
}

TEST_F(ChatHistoryViewer, ABuiltInFaceGetsNoToolbarAndFewerMenuItems)
{
    Seed(2);
    CTestViewer* p = Open();
    RECT rcOut = Output(p)->GetPos();
    // GetPos is relative to the window, while the picture rectangle is wanted in screen
    // coordinates. A RECT passed as two points has both corners converted in one call.
    MapWindowPoints(p->GetHWND(), nullptr, reinterpret_cast<POINT*>(&rcOut), 2);
    const RECT rcPic = {rcOut.left + 20, rcOut.top + 20, rcOut.left + 60, rcOut.top + 60};
    const struct
    {
        // The id alone separates the cases: 12 counts as a built-in face and 600 does not. Path
        // and rectangle are the same for both.
        long nId;
        bool bToolbar;
        bool bAddAndView;
    } cases[] = {{12, false, false}, {600, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nId);
        p->m_nPicId = c.nId;
        p->m_strPic = L"C:\\pic.png";
        p->m_rcPic = rcPic;
        p->ShowPictureToolbar();
        const HWND hBar = p->GetPictureToolbar()->GetHWND();
        EXPECT_EQ(c.bToolbar, IsWindowVisible(hBar) != FALSE);
        // The path is remembered even when the toolbar is withheld, because the menu can still
        // save or copy a built-in face.
        EXPECT_EQ(L"C:\\pic.png", std::wstring(p->GetPicturePath()));
        if (c.bToolbar)
        {
            RECT rcBar = {};
            GetWindowRect(hBar, &rcBar);
            EXPECT_EQ(rcPic.right, rcBar.left) << "beside the picture's right edge";
            EXPECT_EQ(rcPic.bottom, rcBar.bottom);
            EXPECT_EQ(64, rcBar.right - rcBar.left);
            EXPECT_EQ(30, rcBar.bottom - rcBar.top);
        }
        else
            EXPECT_TRUE(IsRectEmpty(&p->GetHotRect()));

        CMenuWnd* pMenu = OpenContextMenu(p);
        ASSERT_NE(nullptr, pMenu);
        CMenuUI* pRoot = pMenu->GetMenuRoot();
        // Gathers the names of the enabled items in menu order, without separators, so the
        // comparison below checks both the set and its order.
        std::vector<std::wstring> enabled;
        for (int i = 0; i < pRoot->GetCount(); ++i)
        {
            CControlUI* pItem = pRoot->GetItemAt(i);
            if (pItem->IsEnabled() && std::wstring(pItem->GetName()) != L"Separator")
                enabled.push_back(static_cast<const wchar_t*>(pItem->GetName()));
        }
        // Built in the order of the menu: a built-in face gets four items, any other picture six,
        // with "add" before and "view" after the save item.
        std::vector<std::wstring> expected = {L"Menu_Clear_Curr_Page", L"Menu_Clear_All"};
        if (c.bAddAndView)
            expected.push_back(L"MenuAddPicToFace");
        expected.push_back(L"MenuSavePicAs");
        if (c.bAddAndView)
            expected.push_back(L"MenuViewPic");
        expected.push_back(L"MenuCopy");
        EXPECT_EQ(expected, enabled);
        // The total is the same for both pictures, so an item that does not apply is greyed and
        // not removed.
        EXPECT_EQ(8, pRoot->GetCount());
        // Closed before the next round, so that two menus are never open together and none takes
        // the focus from the other.
        DestroyWindow(pMenu->GetHWND());
        Pump();
    }
    // No picture under the mouse: the picture items and copy are greyed.
    p->m_nPicId = -1;
    CMenuWnd* pMenu = OpenContextMenu(p);
    ASSERT_NE(nullptr, pMenu);
    CMenuUI* pRoot = pMenu->GetMenuRoot();
    int nEnabled = 0;
    for (int i = 0; i < pRoot->GetCount(); ++i)
        if (pRoot->GetItemAt(i)->IsEnabled() && std::wstring(pRoot->GetItemAt(i)->GetName()) != L"Separator")
            ++nEnabled;
    EXPECT_EQ(2, nEnabled);
    DestroyWindow(pMenu->GetHWND());
    Pump();
}

namespace {

// Pumps, the viewer's timers included, until the output shows or the time is up.
bool PumpUntilShown(CControlUI* pOutput, DWORD dwMs)
{
    const DWORD t0 = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to 0. Each round pumps and
    // then sleeps 10 ms, which gives the viewer's timers time to come due.
    while (!pOutput->IsVisible() && GetTickCount() - t0 < dwMs)
    {
        Pump();
        Sleep(10);
    }
    return pOutput->IsVisible();
}

}  // namespace

TEST_F(ChatHistoryViewer, WhileABackupRunsNothingIsReadAndTheTipShows)
{
    Seed(3);
    // Set before the viewer opens, so that its very first load already meets a running backup.
    SetChatBackupRunning(true);
    CTestViewer* p = Open();
    EXPECT_FALSE(Output(p)->IsVisible());
    EXPECT_EQ(std::wstring(LangText(L"STRING_BACKUPFILE_TIP")), StatusText(p));
    EXPECT_TRUE(static_cast<CAnimCtrlUI*>(Control(p, L"IDC_ANIM_WAIT"))->IsPlaying());
    // Once the watchdog is done the viewer shows the records by itself.
    SetChatBackupRunning(false);
    // Nothing is clicked or sent here: the output can return only through what the pump
    // dispatches.
    ASSERT_TRUE(PumpUntilShown(Output(p), 5000)) << "the viewer stayed on the backup tip";
    EXPECT_FALSE(static_cast<CAnimCtrlUI*>(Control(p, L"IDC_ANIM_WAIT"))->IsPlaying());
    EXPECT_NE(std::wstring::npos, Text(p).find(L"r3"));
}


// The loader of a login counts files; a test holds it at its release step.
class ChatHistoryLoading : public ChatHistoryViewer
{
protected:
    // The base constructor has already detached any current queue, so the one created here is the
    // one the viewers of these tests find.
    ChatHistoryLoading() : m_pQueue(CDbLoadQueue::Create()) {}
    ~ChatHistoryLoading() override
    {
        // The threads are let go before the queue is stopped. A loader still held could not
        // finish, and the stop would wait its full 30 seconds. The base destructor closes the
        // viewers after this.
        m_host.FreeOtherThreads();
        m_pQueue->StopLoadThreadAndWait(30000);
    }
    // What the test asks of the loader waits until it is let go.
    void HoldLoader() { m_host.HoldOtherThreads(); }
    void FreeLoader() { m_host.FreeOtherThreads(); }
    CDbLoadQueue* m_pQueue;
};

TEST_F(ChatHistoryLoading, AStoreStillCountingShowsTheWaitUntilItsRecordsArrive)
{
    Seed(3);
    // The hold comes before the viewer opens, or the loader could finish counting three rows
    // before the checks below look at the waiting state.
    HoldLoader();
    CTestViewer* p = Open();
    // A count of -1 means not counted yet, as opposed to 0 for an empty conversation. The viewer
    // shows the wait text for the first and not for the second.
    EXPECT_EQ(-1, p->GetPageModel()->GetRecordCount());
    EXPECT_FALSE(Output(p)->IsVisible());
    EXPECT_EQ(std::wstring(LangText(L"STRING_PREPARE_CHAT_HISTORY")), StatusText(p));
    EXPECT_TRUE(Control(p, L"IDC_TEXT_SHOW_ERROR")->IsVisible());
    EXPECT_TRUE(static_cast<CAnimCtrlUI*>(Control(p, L"IDC_ANIM_WAIT"))->IsPlaying());
    CListTestWindow::SaveWindowShot(p->GetHWND(), L"history_counting.bmp");

    // Counted: the retry shows the records by itself.
    FreeLoader();
    ASSERT_TRUE(PumpUntilShown(Output(p), 20000)) << "the records never showed";
    EXPECT_EQ(3, p->GetPageModel()->GetRecordCount());
    EXPECT_FALSE(static_cast<CAnimCtrlUI*>(Control(p, L"IDC_ANIM_WAIT"))->IsPlaying());
    EXPECT_FALSE(Control(p, L"IDC_TEXT_SHOW_ERROR")->IsVisible());
    EXPECT_NE(std::wstring::npos, Text(p).find(L"r3"));
}

TEST_F(ChatHistoryLoading, AKeywordOverRowsNotYetIndexedWaitsForTheLoaderToIndexThem)
{
    // Enough rows written since the last search that indexing them is the loader's work.
    std::vector<_CHAT_RECORD> rows;
    // The rows 7, 1007, 2007, 3007 and 4007 leave 7 as remainder, so five rows say "needle" and
    // the other 4995 say "hay".
    for (int i = 0; i < 5000; ++i)
        rows.push_back(Row("peer@x", "2024-03-01 10:00:00", (i % 1000 == 7 ? "needle " : "hay ") + std::to_string(i)));
    const std::string path = m_host.ChatDir() + "chat.db";
    ASSERT_EQ(0, CDBTChatRecordManager(path.c_str(), "chat_record").Insert(rows));
    CTestViewer* p = Open();
    // The ordinary first load has to be through before the loader is held, so that what waits
    // afterwards is the search alone.
    ASSERT_TRUE(PumpUntilShown(Output(p), 20000)) << "the chat never showed";

    HoldLoader();
    Control(p, L"IDC_EDIT_SEARCH")->SetText(L"needle");
    Send(p, L"IDC_EDIT_SEARCH", L"return");
    EXPECT_EQ(CChatRecordPageModel::SEARCH_KEYWORD, p->GetPageModel()->GetSearchMode());
    // The mode has switched to the keyword at once, but the number of matches stays unknown until
    // the index is ready.
    EXPECT_EQ(-1, p->GetPageModel()->GetRecordCount());
    EXPECT_EQ(std::wstring(LangText(L"STRING_PREPARE_CHAT_HISTORY")), StatusText(p));
    EXPECT_TRUE(static_cast<CAnimCtrlUI*>(Control(p, L"IDC_ANIM_WAIT"))->IsPlaying());
    // The backlog counts rows not yet in the search index. All 5000 are still there, so the search
    // did not index them itself and block the window.
    EXPECT_EQ(5000, CDBTChatRecordManager(path.c_str(), "chat_record").GetSearchBacklog())
        << "nothing was indexed on this thread";

    FreeLoader();
    ASSERT_TRUE(PumpUntilShown(Output(p), 30000)) << "the matches never showed";
    EXPECT_EQ(0, CDBTChatRecordManager(path.c_str(), "chat_record").GetSearchBacklog());
    EXPECT_EQ(5, p->GetPageModel()->GetRecordCount());
    const std::wstring shown = Text(p);
    // The needle with the highest number is found, so the search reached the late rows and did not
    // run on a partly built index.
    EXPECT_NE(std::wstring::npos, shown.find(L"needle 4007"));
    EXPECT_EQ(std::wstring::npos, shown.find(L"hay"));
}

namespace {
// A configuration in which a test chooses the receive folder, the folder that decides whether a
// received file's links may open it.
class CRecvConfig : public CConfigStub
{
public:
    CUIString GetRecvPath() override { return m_strRecv.c_str(); }
    std::wstring m_strRecv;
};
}  // namespace

// The left button at a character of the viewer's output, the output scrolled to its top.
void ClickChar(CTestViewer* p, CRichEditUI* pOut, long nCp)
{
    // Scrolls to the top first, as the character position is relative to the visible area and a
    // character scrolled out of it could not be hit.
    pOut->HomeUp();
    Pump();
    const POINT pt = pOut->PosFromChar(nCp);
    // A few pixels right and down from the character's top left corner, so the point falls inside
    // the character and not on its border.
    const LPARAM lPos = MAKELPARAM(pt.x + 2, pt.y + 4);
    // The move is sent ahead of the press, as with a real mouse, so the window already has the
    // pointer over the character when the button goes down.
    SendMessageW(p->GetHWND(), WM_MOUSEMOVE, 0, lPos);
    SendMessageW(p->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, lPos);
    SendMessageW(p->GetHWND(), WM_LBUTTONUP, 0, lPos);
    Pump();
}

// A received file's tip in the history: a click on "Open file" opens it, on "Open folder" shows it.
TEST_F(ChatHistoryViewer, AClickOnAReceivedFilesLinkOpensIt)
{
    Seed(1);
    CTestViewer* p = Open();
    ASSERT_NE(nullptr, p->m_pRenderer);
    // The receive folder as the settings name it.
    CRecvConfig config;
    const std::wstring strFolder = m_host.Dir() + L"recv";
    config.m_strRecv = strFolder;
    CreateDirectoryW(strFolder.c_str(), nullptr);
    // The modules keep the address of a local object, so the call with nulls at the end has to run
    // before config goes out of scope.
    SetConfModules(nullptr, nullptr, &config, nullptr);
    const std::wstring strFile = strFolder + L"\\history-link.txt";
    HANDLE h = CreateFileW(strFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
    TChatRecordItem tip = {};
    wcsncpy(tip.szText, (L"\"" + strFile + L"\" received").c_str(), 1599);
    tip.nSendTime = 1700000000;
    tip.dwSent = 1;
    tip.dwWord200 = 1;
    // For this record the front of the sender field carries a number as four raw bytes, not a name
    // as text, which is why it is copied with memcpy.
    const int32_t nKind = 3;
    memcpy(tip.szSender, &nKind, sizeof(nKind));
    // Wide enough for the long path and both links on one line.
    SetWindowPos(p->GetHWND(), nullptr, 0, 0, 1100, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRichEditUI* pOut = Output(p);
    // Empties the output of the seeded record, so that the first "Open file" found in the text
    // belongs to the tip drawn next.
    pOut->SetText(L"");
    p->m_pRenderer->ShowRecord(tip);
    Pump();
    const std::wstring strOpenFile = static_cast<const wchar_t*>(LangText(L"STRING_OPEN_FILE"));
    const std::wstring strShown = Text(p);
    const size_t nLink = strShown.find(strOpenFile);
    ASSERT_NE(std::wstring::npos, nLink);
    CRecordingLinkOpener opener;
    // The opener is set for the whole class, not for one control. It records the calls and starts
    // no program, and it is taken out again before the local object ends.
    CRichEditUI::SetLinkOpener(&opener);
    const struct
    {
        long nCp;
        std::wstring call;
    } clicks[] = {{static_cast<long>(nLink) + 1, L"file:" + strFile},
                  {static_cast<long>(nLink + strOpenFile.size()) + 3, L"select:" + strFile}};
    for (const auto& c : clicks)
    {
        SCOPED_TRACE(c.call);
        opener.calls.clear();
        ClickChar(p, pOut, c.nCp);
        EXPECT_EQ(std::vector<std::wstring>{c.call}, opener.calls);
    }
    CRichEditUI::SetLinkOpener(nullptr);
    SetConfModules(nullptr, nullptr, nullptr, nullptr);
    DeleteFileW(strFile.c_str());
    RemoveDirectoryW(strFolder.c_str());
}

// A sent file's links open it from its own folder, also once later records follow; a file said to be
// received somewhere but the receive folder stays shut, its path having come from the transfer.
TEST_F(ChatHistoryViewer, TheLinksOfASentFileOpenItAndAReceivedOneOutsideTheReceiveFolderStayShut)
{
    Seed(1);
    CTestViewer* p = Open();
    ASSERT_NE(nullptr, p->m_pRenderer);
    CRecvConfig config;
    config.m_strRecv = m_host.Dir() + L"recv";
    CreateDirectoryW(config.m_strRecv.c_str(), nullptr);
    SetConfModules(nullptr, nullptr, &config, nullptr);
    // Both files are called report.txt, so only the folder and the kind of tip can account for the
    // different outcome.
    const std::wstring strSentFolder = m_host.Dir() + L"sent", strElse = m_host.Dir() + L"elsewhere";
    CreateDirectoryW(strSentFolder.c_str(), nullptr);
    CreateDirectoryW(strElse.c_str(), nullptr);
    const std::wstring strSent = strSentFolder + L"\\report.txt", strOther = strElse + L"\\report.txt";
    for (const std::wstring& f : {strSent, strOther})
        CloseHandle(CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    SetWindowPos(p->GetHWND(), nullptr, 0, 0, 1100, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRichEditUI* pOut = Output(p);
    const std::wstring strOpenFile = static_cast<const wchar_t*>(LangText(L"STRING_OPEN_FILE"));
    CRecordingLinkOpener opener;
    CRichEditUI::SetLinkOpener(&opener);
    const struct
    {
        const wchar_t* pszKey;
        std::wstring strPath;
        // What the opener must have recorded after each click. Empty lists mean that the link is
        // drawn and can be clicked, but nothing is opened.
        std::vector<std::wstring> fileCalls, folderCalls;
    } tips[] = {{L"STRING_SEND_FILE_SUCC", strSent, {L"file:" + strSent}, {L"select:" + strSent}},
                {L"STRING_RECV_FILE_SUCC", strOther, {}, {}}};
    for (const auto& t : tips)
    {
        SCOPED_TRACE(t.pszKey == std::wstring(L"STRING_SEND_FILE_SUCC") ? "sent" : "received elsewhere");
        TChatRecordItem item = {};
        CStdString strText;
        // The tip is made from the program's own language text, so the viewer has to recognise it
        // and find the path in it just as with a stored one.
        strText.Format(LangText(t.pszKey), t.strPath.c_str());
        wcsncpy(item.szText, strText, 1599);
        item.nSendTime = 1700000000;
        item.dwSent = 1;
        item.dwWord200 = 1;
        pOut->SetText(L"");
        p->m_pRenderer->ShowRecord(item);
        Pump();
        const size_t nLink = Text(p).find(strOpenFile);
        ASSERT_NE(std::wstring::npos, nLink);
        opener.calls.clear();
        ClickChar(p, pOut, static_cast<long>(nLink) + 1);
        EXPECT_EQ(t.fileCalls, opener.calls);
        // Cleared between the two clicks, so that a call from the first cannot pass for one from
        // the second.
        opener.calls.clear();
        ClickChar(p, pOut, static_cast<long>(nLink + strOpenFile.size()) + 3);
        EXPECT_EQ(t.folderCalls, opener.calls);
    }
    // The first tip's links still open once later records are drawn after it.
    pOut->SetText(L"");
    TChatRecordItem sent = {}, message = {};
    CStdString strText;
    strText.Format(LangText(L"STRING_SEND_FILE_SUCC"), strSent.c_str());
    wcsncpy(sent.szText, strText, 1599);
    sent.nSendTime = message.nSendTime = 1700000000;
    sent.dwSent = 1;
    sent.dwWord200 = 1;
    wcscpy(message.szSender, L"Peer");
    wcscpy(message.szText, L"see www.example.com");
    // The tip is drawn twice and followed by a message with a web address of its own, so there are
    // later links that could disturb those of the first tip.
    for (const TChatRecordItem* pItem : {&sent, &sent, &message})
        p->m_pRenderer->ShowRecord(*pItem);
    Pump();
    // A search from the start finds the first of the two equal tips, the one with the most drawn
    // after it.
    const size_t nFirst = Text(p).find(strOpenFile);
    ASSERT_NE(std::wstring::npos, nFirst);
    opener.calls.clear();
    ClickChar(p, pOut, static_cast<long>(nFirst) + 1);
    EXPECT_EQ(std::vector<std::wstring>{L"file:" + strSent}, opener.calls);
    CRichEditUI::SetLinkOpener(nullptr);
    SetConfModules(nullptr, nullptr, nullptr, nullptr);
    // Files go before their folders, because RemoveDirectoryW removes only an empty one.
    for (const std::wstring& f : {strSent, strOther})
        DeleteFileW(f.c_str());
    for (const std::wstring& d : {strSentFolder, strElse, config.m_strRecv})
        RemoveDirectoryW(d.c_str());
}

TEST_F(ChatHistoryViewer, ExportAsksTheMainWindowAndWritesTheChosenFile)
{
    Seed(3);
    CTestViewer* p = Open();
    // A window of this thread stands for the main window and takes the request.
    HWND hMain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // ExportHost returns this window, so the viewer addresses its request to a queue that the test
    // can read.
    p->m_hExportHost = hMain;
    // Not pumped: the request must stay queued for the test to take it.
    p->GetPaintManager().SendNotify(Control(p, L"IDC_BTN_EXPORT"), L"click", 0, 0, false);
    MSG msg = {};
    bool bGot = false;
    for (int i = 0; i < 500 && !bGot; ++i)
    {
        // The filter takes out only this message for this window and leaves the rest queued. With
        // 10 ms a round the loop gives up after about 5 seconds.
        if (PeekMessageW(&msg, hMain, WM_EXPORT_CHAT_RECORD, WM_EXPORT_CHAT_RECORD, PM_REMOVE))
            bGot = true;
        else
            Sleep(10);
    }
    ASSERT_TRUE(bGot);
    std::wstring strName;
    HWND hOwner = nullptr, hAnswer = nullptr;
    // Unpacks the request into the suggested file name, the owner window and the window that
    // expects the answer. The last must be the viewer, since the chosen path is sent back there.
    ASSERT_TRUE(TakeExportRequest(msg.wParam, msg.lParam, &strName, &hOwner, &hAnswer));
    EXPECT_EQ(L"Discussion record with [Peer]", strName);
    EXPECT_EQ(p->GetHWND(), hAnswer);

    // A path that did not come from the main panel (another process can post this number with any
    // value in it) is neither read nor freed: nothing is written.
    const std::wstring forged = m_host.Dir() + L"forged.txt";
    // The buffer is zeroed and at most 259 of its 260 characters are filled, so it stays
    // terminated. The unique_ptr keeps it owned by the test throughout.
    std::unique_ptr<wchar_t[]> pszForged(new wchar_t[260]());
    wcsncpy(pszForged.get(), forged.c_str(), 259);
    // Sent and not posted, so the handler has returned by the time the next two lines look for the
    // file and read the buffer again.
    EXPECT_EQ(0, SendMessageW(p->GetHWND(), WM_EXPORT_CHAT_RECORD_PATH, reinterpret_cast<WPARAM>(pszForged.get()), 0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(forged.c_str()));
    EXPECT_EQ(forged, pszForged.get());

    const std::wstring path = m_host.Dir() + L"out.txt";
    // The proper way to answer: the path goes through PostExportAnswer, which the viewer accepts.
    // It arrives as a posted message, so the file appears only once the loop below has pumped it.
    ASSERT_TRUE(PostExportAnswer(p->GetHWND(), path));
    for (int i = 0; i < 200 && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Pump();
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
    DestroyWindow(hMain);
}
