// The IM panel's bottom bar in a real main window: the search box with its
// placeholder and two button states, the keyword handed to the shown page,
// the kinds of search, and the messages it takes while hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "EditUI.h"
#include "FrameFixture.h"
#include "IMessageFilterUI.h"
#include "MenuWnd.h"
#include "mainpanel/BottomArea.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

// What the bar sends its host: (wParam, keyword or "<none>").
class CSearchMessages : public IMessageFilterUI
{
public:
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override
    {
        if (uMsg != WM_IM_SEARCH)
            return 0;
        sent.push_back({static_cast<int>(wParam), lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"<none>"});
        return 0;
    }
    std::vector<std::pair<int, std::wstring>> sent;
};

class BottomAreaTest : public FrameEventsTest
{
protected:
    // The order matters: the base makes the frame, opening the panel makes the bar, and only then
    // can the search box be fetched. The bar is put into a known state, shown and with kind 0. The
    // filter joins last, so nothing sent during this preparation is recorded.
    void SetUp() override
    {
        FrameEventsTest::SetUp();
        m_pPanel = OpenMainPanel(m_pFrame, m_hFrame);
        ASSERT_NE(nullptr, m_pPanel);
        m_pBar = CBottomArea::Instance();
        ASSERT_NE(nullptr, m_pBar) << "the panel makes the bar";
        m_pBar->ShowPage(true);
        m_pBar->SetSearchType(0);
        m_pEdit = m_pBar->GetSearchEdit();
        ASSERT_NE(nullptr, m_pEdit);
        m_pFrame->GetPaintManagerPtr()->AddMessageFilter(&m_search);
    }
    // The paint manager holds a plain pointer to m_search, so the filter has to leave while the
    // frame still exists and before this fixture goes.
    void TearDown() override
    {
        m_pFrame->GetPaintManagerPtr()->RemoveMessageFilter(&m_search);
        FrameEventsTest::TearDown();
    }
    // Builds the notification by hand and gives it straight to the bar, so no other listener of
    // the window sees it. The result is the bar's own answer, which tells whether it took the
    // event.
    bool Event(const wchar_t* pszType, const wchar_t* pszControl)
    {
        TNotifyUI msg = {};
        msg.sType = pszType;
        msg.pSender = m_pFrame->GetPaintManagerPtr()->FindControl(pszControl);
        msg.pOrigSender = msg.pSender;
        return m_pBar->Notify(msg);
    }
    // Sets the text and then reports the change, since the bar learns of an edit through
    // textchanged. A test that wants the text changed without that event calls SetText itself.
    void Type(const wchar_t* pszText)
    {
        m_pEdit->SetText(pszText);
        Event(L"textchanged", L"EditSearchInfo");
    }
    std::wstring Placeholder() const { return LangText(L"STRING_ENTER_SEARCH_KEYWORD"); }

    CImDlg* m_pPanel = nullptr;
    CBottomArea* m_pBar = nullptr;
    CEditUI* m_pEdit = nullptr;
    CSearchMessages m_search;
};

}  // namespace

// Follows the box through two rounds of focus. The text colour must change together with the text:
// grey B6B7B7 for the placeholder, black for the user's own input.
TEST_F(BottomAreaTest, ThePlaceholderGoesOnFocusAndComesBackGreyWhenLeftEmpty)
{
    EXPECT_EQ(Placeholder(), m_pEdit->GetText().GetData());
    EXPECT_EQ(0xFFB6B7B7u, m_pEdit->GetTextColor());
    EXPECT_TRUE(Event(L"setfocus", L"EditSearchInfo"));
    EXPECT_EQ(L"", std::wstring(m_pEdit->GetText().GetData()));
    EXPECT_EQ(0xFF000000u, m_pEdit->GetTextColor());
    Event(L"killfocus", L"EditSearchInfo");
    EXPECT_EQ(Placeholder(), m_pEdit->GetText().GetData());
    EXPECT_EQ(0xFFB6B7B7u, m_pEdit->GetTextColor());

    // Blanks only are no keyword: nothing is searched and they stay.
    Event(L"setfocus", L"EditSearchInfo");
    // SetText is used without textchanged here, so only return and killfocus can decide what
    // happens to the three blanks.
    m_pEdit->SetText(L"   ");
    Event(L"return", L"EditSearchInfo");
    Event(L"killfocus", L"EditSearchInfo");
    // The list has not been cleared since SetUp, so this also shows that the first round of
    // gaining and losing focus sent nothing.
    EXPECT_TRUE(m_search.sent.empty());
    EXPECT_EQ(L"   ", std::wstring(m_pEdit->GetText().GetData()));
    CListTestWindow::SaveWindowShot(m_hFrame, L"bottomarea_placeholder");
}

// Walks through the ways a search ends: the clear button, deleting the text by hand, and the
// panel's cancel. In the recorded pairs wParam 0 starts a search with its keyword and wParam 1
// ends it.
TEST_F(BottomAreaTest, ReturnSearchesTheTrimmedKeywordAndTheClearButtonEndsTheSearch)
{
    // A shown contacts page takes the search itself; hidden, it leaves every message to the host.
    if (CControlUI* pPage = m_pFrame->GetPaintManagerPtr()->FindControl(L"ContactPage"))
        pPage->SetVisible(false);
    Event(L"setfocus", L"EditSearchInfo");
    Type(L"  demo  ");
    // Whatever the typing sent is dropped, so that the count of one below belongs to return alone.
    m_search.sent.clear();
    Event(L"return", L"EditSearchInfo");
    ASSERT_EQ(1u, m_search.sent.size());
    EXPECT_EQ(0, m_search.sent[0].first);
    EXPECT_EQ(L"demo", m_search.sent[0].second);
    // The same button has two states. After a search has started it is in the clear state, and the
    // next click on it ends the search instead of starting one.
    EXPECT_TRUE(m_pBar->IsClearState());
    CListTestWindow::SaveWindowShot(m_hFrame, L"bottomarea_searching");

    Event(L"click", L"BtnSearch");
    ASSERT_EQ(2u, m_search.sent.size());
    EXPECT_EQ((std::pair<int, std::wstring>(1, L"<none>")), m_search.sent[1]);
    EXPECT_FALSE(m_pBar->IsClearState());
    EXPECT_EQ(Placeholder(), m_pEdit->GetText().GetData());

    // A keyword deleted by hand ends the search as soon as the box is empty.
    Event(L"setfocus", L"EditSearchInfo");
    Type(L"de");
    // The button is in its search state again, so this click starts a search for "de". Its message
    // is cleared away, because only the edits that follow are of interest.
    Event(L"click", L"BtnSearch");
    m_search.sent.clear();
    // Shortening "de" to "d" must send nothing, as the box still holds text. Only the step to an
    // empty box sends the end message.
    Type(L"d");
    EXPECT_TRUE(m_search.sent.empty());
    Type(L"");
    ASSERT_EQ(1u, m_search.sent.size());
    EXPECT_EQ(1, m_search.sent[0].first);

    // The panel's view switch ends a search that is shown; the box keeps its text.
    Type(L"kept");
    m_search.sent.clear();
    // Unlike the clear button, CancelSearch sends its one message and leaves the text alone.
    m_pBar->CancelSearch();
    ASSERT_EQ(1u, m_search.sent.size());
    EXPECT_EQ(L"kept", std::wstring(m_pEdit->GetText().GetData()));
}

TEST_F(BottomAreaTest, EachKindHasItsTooltipAndKindSixShowsTheButtons)
{
    CControlUI* pSearch = m_pFrame->GetPaintManagerPtr()->FindControl(L"HLaySearch");
    CControlUI* pSet = m_pFrame->GetPaintManagerPtr()->FindControl(L"HLayBtnSet");
    ASSERT_TRUE(pSearch && pSet);
    // Kinds 5 and 42 expect the contact tooltip, 42 being a number far outside the others, and
    // kind 8 shares its text with kind 3. Kind 6 is missing because it shows buttons instead of
    // the search box.
    const struct { int kind; const wchar_t* key; } kinds[] = {
        {0, L"STRING_SEARCH_TOOLTIP_CONTACT"},    {1, L"STRING_SEARCH_TOOLTIP_CHATGROUP"},
        {2, L"STRING_SEARCH_TOOLTIP_CHATRECORD"}, {3, L"STRING_SEARCH_TOOLTIP_MEETING"},
        {4, L"STRING_SEARCH_TOOLTIP_MEETING_RECORD"}, {5, L"STRING_SEARCH_TOOLTIP_CONTACT"},
        {7, L"STRING_SEARCH_TOOL_TIP_ARCH"},      {8, L"STRING_SEARCH_TOOLTIP_MEETING"},
        {42, L"STRING_SEARCH_TOOLTIP_CONTACT"},
    };
    for (const auto& k : kinds)
    {
        // Going through kind 6 before every entry hides the search box first, so the checks below
        // prove that each kind brings it back by itself.
        m_pBar->SetSearchType(6);
        EXPECT_FALSE(pSearch->IsVisible());
        EXPECT_TRUE(pSet->IsVisible());
        m_pBar->SetSearchType(k.kind);
        EXPECT_EQ(std::wstring(LangText(k.key)), m_pEdit->GetToolTip().GetData()) << k.kind;
        EXPECT_TRUE(pSearch->IsVisible());
        EXPECT_FALSE(pSet->IsVisible());
    }
    m_pBar->SetSearchType(6);
    CListTestWindow::SaveWindowShot(m_hFrame, L"bottomarea_buttons");
}

TEST_F(BottomAreaTest, AHiddenBarTakesNoEventsButStillItsMessages)
{
    m_pBar->ShowPage(false);
    // On a shown bar this event would empty the box. The placeholder still being there two lines
    // on proves that the hidden bar ignored it.
    Event(L"setfocus", L"EditSearchInfo");
    EXPECT_FALSE(Event(L"click", L"BtnSearch"));
    EXPECT_EQ(Placeholder(), m_pEdit->GetText().GetData());

    CButtonUI* pMore = dynamic_cast<CButtonUI*>(m_pFrame->GetPaintManagerPtr()->FindControl(L"BtnImMore"));
    ASSERT_NE(nullptr, pMore);
    // The button gets another picture first, otherwise the reset made by WM_IM_MORE_CLOSED could
    // not be told from a button that never changed.
    pMore->SetNormalImage(L"res='IDB_BTN_IM_BOTTOM_SEARCH_DEL' restype='png'");
    bool bHandled = false;
    m_pBar->MessageHandler(WM_IM_MORE_CLOSED, 0, 0, bHandled);
    EXPECT_TRUE(bHandled);
    EXPECT_EQ(L"res='IDB_BTN_IM_BOTTOM_MORE' restype='png'", std::wstring(pMore->GetNormalImage()));

    // Only a member list the bar handed out is read and freed.
    std::vector<std::string> foreign = {"demo2@im.demo.velmora.com"};
    bHandled = false;
    // This vector lives on the stack, so the bar must neither read it as its own nor delete it. It
    // has to refuse the message and leave the single entry in place.
    m_pBar->MessageHandler(WM_CREATE_CHAT_GROUP, 1, reinterpret_cast<LPARAM>(&foreign), bHandled);
    EXPECT_FALSE(bHandled);
    EXPECT_EQ(1u, foreign.size());
    // Without the IM server the launcher only says so: no dialog blocks the test.
    m_seam.m_bIm = false;
    // The bar remembers the lists it hands out here. Ownership goes back to it with the message,
    // so the test must not delete pOwn afterwards.
    std::vector<std::string>* pOwn = CBottomArea::NewCreateGroupMembers();
    ASSERT_NE(nullptr, pOwn);
    pOwn->push_back("demo2@im.demo.velmora.com");
    bHandled = false;
    m_pBar->MessageHandler(WM_CREATE_CHAT_GROUP, 0, reinterpret_cast<LPARAM>(pOwn), bHandled);
    EXPECT_TRUE(bHandled) << "taken and freed; the group launcher's checks follow";
    bHandled = false;
    // By now pOwn points to freed memory. The bar has to refuse it by comparing the address alone,
    // without looking inside.
    m_pBar->MessageHandler(WM_CREATE_CHAT_GROUP, 0, reinterpret_cast<LPARAM>(pOwn), bHandled);
    EXPECT_FALSE(bHandled) << "a list is taken once";
    m_pBar->ShowPage(true);
}

TEST_F(BottomAreaTest, TheCreateGroupMenuHangsFromTheMiddleOfItsButton)
{
    CContainerUI* pBar = dynamic_cast<CContainerUI*>(m_pFrame->GetPaintManagerPtr()->FindControl(L"BottomArea"));
    ASSERT_NE(nullptr, pBar);
    CButtonUI* pButton = new CButtonUI();
    pButton->SetName(L"BtnCreateChatGroup");
    // The fixed width gives the button a real rectangle once the layout has run; the menu's
    // expected position is worked out from it.
    pButton->SetFixedWidth(40);
    ASSERT_TRUE(pBar->Add(pButton));
    ShowWindow(m_hFrame, SW_SHOWNA);
    // The button's position is only known after a layout, so the window is shown without
    // activation, painted at once and given 50 ms of messages before GetPos is read.
    RedrawWindow(m_hFrame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpFor(50);
    const RECT rc = pButton->GetPos();
    ASSERT_GT(rc.right, rc.left);
    Event(L"click", L"BtnCreateChatGroup");
    HWND hMenu = nullptr;
    // Walks the top-level windows from the top of the z-order. Process id, class name and
    // visibility must all match, so a menu of another running instance or a hidden one is not
    // picked up.
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h && !hMenu; h = GetWindow(h, GW_HWNDNEXT))
    {
        wchar_t szClass[32] = {};
        GetClassNameW(h, szClass, 32);
        DWORD dwPid = 0;
        GetWindowThreadProcessId(h, &dwPid);
        if (dwPid == GetCurrentProcessId() && wcscmp(szClass, L"CMenuWnd") == 0 && IsWindowVisible(h))
            hMenu = h;
    }
    ASSERT_NE(nullptr, hMenu) << "no menu";
    CMenuWnd* pMenu = reinterpret_cast<CMenuWnd*>(GetWindowLongPtrW(hMenu, GWLP_USERDATA));
    ASSERT_NE(nullptr, pMenu);
    EXPECT_NE(nullptr, pMenu->GetPaintManager().FindControl(L"BtnMenu_CreatePersistGroup"));
    EXPECT_NE(nullptr, pMenu->GetPaintManager().FindControl(L"BtnMenu_CreateTempGroup"));
    // The anchor is the middle of the button's lower edge, turned from client into screen
    // coordinates. A button from x 100 to 140 gives x 120.
    POINT pt = {(rc.left + rc.right) / 2, rc.bottom};
    ClientToScreen(m_hFrame, &pt);
    RECT rcMenu = {};
    GetWindowRect(hMenu, &rcMenu);
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The menu keeps inside the work area: pushed up or left only as far as it must.
    const int nHeight = rcMenu.bottom - rcMenu.top, nWidth = rcMenu.right - rcMenu.left;
    // The menu's left edge sits on the anchor and its top 5 pixels above it, unless the work area
    // ends first. With a right border of 1920 and a menu 150 wide, an anchor at 1800 gives 1770,
    // while one at 1000 stays 1000.
    EXPECT_EQ(std::min<LONG>(pt.x, work.right - nWidth), rcMenu.left);
    EXPECT_EQ(std::min<LONG>(pt.y - 5, work.bottom - nHeight), rcMenu.top);
    DestroyWindow(hMenu);
    PumpFor(20);
    pBar->Remove(pButton);
}

TEST_F(BottomAreaTest, TheShownListGivesTheBarItsKindAndTheMorePageHidesIt)
{
    // A click made during a slide can be queued, so the panel is settled only when no animation
    // runs and no click is pending. The result is false if that takes longer than 3 seconds.
    auto waitSlide = [&] {
        return PumpUntil([&] { return !m_pPanel->IsAnimating() && m_pPanel->GetPendingClickCount() == 0; }, 3000);
    };
    CControlUI* pBarRoot = m_pFrame->GetPaintManagerPtr()->FindControl(L"BottomArea");
    ASSERT_NE(nullptr, pBarRoot);
    // The order of the steps is part of the test. CLICK_CONTACT expects the chat record tooltip
    // because the contacts page returns with the view chosen in the second step; CLICK_SUB_CONTACT
    // then goes to the contact list itself.
    const struct
    {
        CImDlg::EmClick eClick;
        const wchar_t* pszKey;
    } steps[] = {
        {CImDlg::CLICK_CHAT_GROUP, L"STRING_SEARCH_TOOLTIP_CHATGROUP"},
        {CImDlg::CLICK_CHAT_HISTORY, L"STRING_SEARCH_TOOLTIP_CHATRECORD"},
        {CImDlg::CLICK_CONFERENCE, L"STRING_SEARCH_TOOLTIP_MEETING"},
        {CImDlg::CLICK_MEETING_HISTORY, L"STRING_SEARCH_TOOLTIP_MEETING_RECORD"},
        {CImDlg::CLICK_CONTACT, L"STRING_SEARCH_TOOLTIP_CHATRECORD"},
        {CImDlg::CLICK_SUB_CONTACT, L"STRING_SEARCH_TOOLTIP_CONTACT"},
    };
    for (const auto& s : steps)
    {
        m_pPanel->Click(s.eClick);
        ASSERT_TRUE(waitSlide()) << s.eClick;
        EXPECT_EQ(std::wstring(LangText(s.pszKey)), m_pEdit->GetToolTip().GetData()) << "after click " << s.eClick;
        EXPECT_TRUE(pBarRoot->IsVisible()) << s.eClick;
    }
    m_pPanel->Click(CImDlg::CLICK_MORE);
    ASSERT_TRUE(waitSlide());
    EXPECT_FALSE(pBarRoot->IsVisible()) << "the grid has nothing to search";
    m_pPanel->Click(CImDlg::CLICK_CONTACT);
    ASSERT_TRUE(waitSlide());
    EXPECT_TRUE(pBarRoot->IsVisible());
}
