// The whiteboard's tab row on the whiteboard window's layout over a live
// engine without a conference: tabs in the order of their order numbers, the
// selection after removals, the 20-tab limit, the widths, updates that move a
// tab, and which deleted tabs are saved before they go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InkCore.h"
#include "OptionUI.h"
#include "WbMessages.h"
#include "WbTestSupport.h"
#include "notice/WbPopContainerDlg.h"
#include "tabbar/HeaderBar.h"

using namespace LumoraCore;

namespace
{
// The whiteboard window's layout with only its tab row at work.
class CTabBarWindow : public CAppWindow, public IWbTabBarHost
{
public:
    // The window is its own bar's host: the bar calls back here through IWbTabBarHost, and the
    // WM_WB_ messages that reach the window are passed on to the bar.
    CTabBarWindow() : CAppWindow(2401, 255, false), bar(this) {}
    CHeaderBar bar;
    // One entry per save the bar asked for, in call order; the bare id means the engine still had
    // a name for the tab.
    std::vector<std::wstring> autoSaved;
    int nTabAdded = 0;

    HWND GetHostWnd() const override { return m_hWnd; }
    bool SaveTabWithDialog(const CUIString&) override { return false; }
    // An empty page name is taken as a tab the engine has already dropped. The suffix then makes
    // the entry differ from the bare id, so a test that compares ids also checks that saving came
    // before removal.
    void AutoSaveTab(const CUIString& strTab) override
    {
        // Saved while the engine still holds the tab.
        autoSaved.push_back(std::wstring(strTab) + (GetTabPageName(strTab).IsEmpty() ? L" (gone)" : L""));
    }

protected:
    LPCWSTR GetWindowClassName() const override { return L"WbTabBarTestWindow"; }
    void Init() override
    {
        bar.Init(&m_PaintManager);
        AddNotifier(&bar);
    }
    // The parameters carry pointers to the sender's structures. The tests use SendMessageW, which
    // returns only after the handler, so their local variables outlive the use here.
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        switch (uMsg)
        {
        // Counted before the bar decides what to do, so this is the number of announcements and
        // not of tabs shown.
        case WM_WB_TAB_ADDED: ++nTabAdded; bar.OnTabAdded(*reinterpret_cast<const TWbTabNotice*>(wParam)); return 0;
        case WM_WB_TAB_ADDED_REMOTE:
            bar.OnTabAddedRemote(reinterpret_cast<const char*>(wParam), *reinterpret_cast<const TWbTabRefresh*>(lParam));
            return 0;
        case WM_WB_TAB_REMOVED: bar.OnTabRemoved(*reinterpret_cast<const TWbTabClosedNotice*>(wParam)); return 0;
        case WM_WB_ALL_TABS_REMOVED: bar.OnAllTabsRemoved(static_cast<int>(wParam)); return 0;
        case WM_WB_TAB_SWITCHED: bar.OnTabSwitched(); return 0;
        default: return CAppWindow::HandleMessage(uMsg, wParam, lParam);
        }
    }
};

class WbTabBar : public WbWindowsFixture
{
protected:
    void SetUp() override
    {
        SetUpLibrary();
        ASSERT_EQ(1, InitWbSdk(0));
        m_pWnd = new CTabBarWindow();
        ASSERT_NE(nullptr, m_pWnd->Create(nullptr, L"Whiteboard", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1080, 720));
        // From here on the engine's tab notices reach this window, so a test fills the bar by
        // making pages in the engine.
        SetWhiteBoardWnd(m_pWnd->GetHWND());
        Pump();
    }
    // The engine lets go of the window before the window is destroyed, and what is still queued is
    // pumped out before the engine quits.
    void TearDown() override
    {
        SetWhiteBoardWnd(nullptr);
        // Tear-down also runs after a failed assertion in SetUp, so the object may be missing or
        // may never have got a window.
        if (m_pWnd && IsWindow(m_pWnd->GetHWND()))
            DestroyWindow(m_pWnd->GetHWND());
        delete m_pWnd;
        CWbPopContainerDlg::Destroy(0);
        Pump();
        QuitWbSdk();
    }
    CHeaderBar& Bar() { return m_pWnd->bar; }
    // A tab the engine makes and announces, as one announced by the conference.
    CUIString Board(unsigned nOrder, const wchar_t* pszName = L"Board")
    {
        CUIString strId;
        // The page enters the bar through the engine's announcement during this call; the tests
        // read the bar straight afterwards without pumping messages.
        NewPage(pszName, strId, emDcsWbModeDoc, 1, 0, 0, 0, CUIString(), 0, 0, nOrder);
        return strId;
    }
    // Reads the records from left to right, so the result shows both the numbers and the places of
    // the tabs.
    std::vector<unsigned> Orders()
    {
        std::vector<unsigned> v;
        for (int i = 0; i < Bar().GetTabCount(); ++i)
            v.push_back(Bar().TabAt(i)->Record()->dwOrder);
        return v;
    }
    // Asks the option controls themselves, as a check on GetSelectedIndex, which is the bar's own
    // account; -1 when none is selected.
    int SelectedOption()
    {
        for (int i = 0; i < Bar().GetTabCount(); ++i)
            if (Bar().TabAt(i)->Tab()->IsSelected())
                return i;
        return -1;
    }

    CTabBarWindow* m_pWnd = nullptr;
};

TEST_F(WbTabBar, TabsKeepTheOrderOfTheirOrderNumbers)
{
    Board(5);
    Board(9);
    const CUIString strSeven = Board(7);
    EXPECT_EQ((std::vector<unsigned>{5, 7, 9}), Orders());
    // With an equal number the newcomer goes behind the tab already there, so the second 9 lands
    // at index 3.
    Board(9, L"Second nine");
    EXPECT_EQ((std::vector<unsigned>{5, 7, 9, 9}), Orders());
    EXPECT_STREQ(L"Second nine", Bar().TabAt(3)->Tab()->GetText()) << "after the existing 9";
    EXPECT_STREQ(L"Second nine", Bar().TabAt(3)->Tab()->GetToolTip());
    Bar().TabAt(1)->Tab()->Selected(true);
    SaveWindowShot(m_pWnd->GetHWND(), L"wb_tabbar");

    // An update that gives a tab a lower order number than every other tab's leaves it where it is.
    TWbTabRefresh refresh = {1, 0, 0, 0};
    // The id fills the record's field as the engine hands it over: UTF-8, NUL-padded.
    char achField[68] = {};
    // The size passed is 67, so the last of the 68 bytes stays zero whatever the conversion
    // writes.
    WideCharToMultiByte(CP_UTF8, 0, strSeven, -1, achField, sizeof(achField) - 1, nullptr, nullptr);
    SendMessageW(m_pWnd->GetHWND(), WM_WB_TAB_ADDED_REMOTE, reinterpret_cast<WPARAM>(achField),
                 reinterpret_cast<LPARAM>(&refresh));
    // The record takes the 1 although the tab stays second, so the row need not read as sorted
    // after an update.
    EXPECT_EQ((std::vector<unsigned>{5, 1, 9, 9}), Orders());
    // One that raises it past the others moves it behind them, its name with it.
    refresh.dwOrder = 12;
    SendMessageW(m_pWnd->GetHWND(), WM_WB_TAB_ADDED_REMOTE, reinterpret_cast<WPARAM>(achField),
                 reinterpret_cast<LPARAM>(&refresh));
    // 12 passes both nines: the tab goes from index 1 to 3, and the nines close up to 1 and 2.
    EXPECT_EQ((std::vector<unsigned>{5, 9, 9, 12}), Orders());
    EXPECT_EQ(3, Bar().FindTab(strSeven));
    EXPECT_STREQ(L"Second nine", Bar().TabAt(2)->Tab()->GetText());
}

TEST_F(WbTabBar, APlainBoardTakesTheDefaultNameWithItsIndex)
{
    CUIString strId;
    // The name "x" is dropped for this mode, and the 3 passed just before the order number turns
    // up in the default name. Board() uses the document mode, where the given name stays.
    ASSERT_EQ(1, NewPage(L"x", strId, emDcsWbModeNormal, 1, 0, 0, 1, CUIString(), 0, 3, 0));
    ASSERT_EQ(1, Bar().GetTabCount());
    const std::wstring strExpected = WbFillText(WbText(L"STRING_WB_DEFAULT_WB_NAME"), {L"3"});
    EXPECT_EQ(strExpected, std::wstring(Bar().TabAt(0)->Tab()->GetText()));
    EXPECT_EQ(strExpected, std::wstring(GetTabPageName(strId))) << "the engine is given the name";
}

TEST_F(WbTabBar, RemovalsSelectTheNeighbourAndTheLastOneLeavesNoTab)
{
    const CUIString a = Board(1), b = Board(2), c = Board(3);
    Bar().TabAt(2)->Tab()->Selected(true);
    EXPECT_EQ(2, Bar().GetSelectedIndex());
    // The selected tab at index 2 was the last one, so the selection falls back to index 1.
    Bar().RemoveTabById(c);
    EXPECT_EQ(2, Bar().GetTabCount());
    EXPECT_EQ(1, Bar().GetSelectedIndex()) << "the new last tab";
    EXPECT_EQ(1, SelectedOption());
    EXPECT_EQ(b, Bar().TabAt(1)->Record()->strTabId);

    const CUIString d = Board(4);
    Bar().TabAt(1)->Tab()->Selected(true);
    // From a, b, d the middle one goes: d slides to index 1, and the selection stays on that
    // index.
    Bar().RemoveTabById(b);
    EXPECT_EQ(1, Bar().GetSelectedIndex()) << "the tab that moved into the place";
    EXPECT_EQ(1, SelectedOption());
    EXPECT_EQ(d, Bar().TabAt(1)->Record()->strTabId);

    Bar().RemoveTabById(d);
    EXPECT_EQ(0, SelectedOption());
    Bar().RemoveTabById(a);
    EXPECT_EQ(0, Bar().GetTabCount());
    EXPECT_EQ(1, IsWbAllTabClosed()) << "the engine holds no tab either";
}

TEST_F(WbTabBar, TwentyTabsAtMost)
{
    for (int i = 0; i < CHeaderBar::MAX_TABS; ++i)
        Bar().NewWhiteboard();
    ASSERT_EQ(20, Bar().GetTabCount());
    // Taken with the row full, so any rise after the next call would mean that the engine was
    // asked for a board.
    const int nAnnounced = m_pWnd->nTabAdded;
    Bar().NewWhiteboard();
    EXPECT_EQ(20, Bar().GetTabCount());
    EXPECT_EQ(nAnnounced, m_pWnd->nTabAdded) << "no new board was asked of the engine";
    CWbPopContainerDlg* p = CWbPopContainerDlg::Current(0);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(WbFillText(WbText(L"STRING_WB_NUM_UP_TO_LIMIT"), {L"20"}), std::wstring(Ctl(p, L"TipTxt")->GetText()));
    // A board the conference announces beyond the limit is not shown either.
    Board(99);
    EXPECT_EQ(20, Bar().GetTabCount());
}

TEST_F(WbTabBar, TabsShareTheRowUpTo144PixelsEach)
{
    CControlUI* pList = Ctl(m_pWnd, L"WbTabList");
    // In a row 400 wide two tabs could have 200 each but stop at 144. For five an even share is
    // 80, of which the tab itself is expected to take 74.
    const struct
    {
        int nTabs;
        int nWidth;
    } kCases[] = {{2, 144}, {5, 74}};
    for (const auto& c : kCases)
    {
        // Tabs are only added from case to case, so the cases must stand in rising order of nTabs.
        while (Bar().GetTabCount() < c.nTabs)
            Board(static_cast<unsigned>(Bar().GetTabCount() + 1));
        // The list gets its width by hand after the last tab was added, and UpdateWidths then
        // works from that width.
        pList->SetPos(RECT{0, 37, 400, 69});
        Bar().UpdateWidths();
        for (int i = 0; i < c.nTabs; ++i)
            EXPECT_EQ(c.nWidth, Bar().TabAt(i)->GetFixedWidth()) << c.nTabs << " tabs";
    }
}

TEST_F(WbTabBar, ATabThePeerDeletedIsSavedFirstOneDeletedFromHereIsNot)
{
    const CUIString a = Board(1, L"Plans"), b = Board(2, L"Sketch");
    TWbTabClosedNotice peer = {a, 0, 1, 0};
    SendMessageW(m_pWnd->GetHWND(), WM_WB_TAB_REMOVED, reinterpret_cast<WPARAM>(&peer), 0);
    // The second field tells the two apart: 0 for the peer's deletion above, 1 for one made here.
    TWbTabClosedNotice own = {b, 1, 1, 0};
    SendMessageW(m_pWnd->GetHWND(), WM_WB_TAB_REMOVED, reinterpret_cast<WPARAM>(&own), 0);
    EXPECT_EQ((std::vector<std::wstring>{std::wstring(a)}), m_pWnd->autoSaved);
    // The last one gone with a non-zero notice value: a new board.
    EXPECT_EQ(1, Bar().GetTabCount());
    EXPECT_EQ(0, IsWbAllTabClosed());
}

TEST_F(WbTabBar, ButtonsFollowTheRightAndTheBoards)
{
    // The rows fit these rules: "new" needs bSyn and bOper, saving needs bSyn and a board, and
    // deleting all needs all three. With bSyn at 0 everything is off.
    const struct
    {
        int bSyn, bOper, bNone;
        bool bNew, bSave, bDelAll;
    } kCases[] = {
        {1, 1, 0, true, true, true},  {1, 0, 0, false, true, false}, {1, 1, 1, true, false, false},
        {0, 1, 0, false, false, false},
    };
    for (const auto& c : kCases)
    {
        Bar().EnableButtons(c.bSyn, c.bOper, c.bNone);
        EXPECT_EQ(c.bNew, Ctl(m_pWnd, L"new")->IsEnabled()) << c.bSyn << c.bOper << c.bNone;
        EXPECT_EQ(c.bSave, Ctl(m_pWnd, L"BtnSave")->IsEnabled()) << c.bSyn << c.bOper << c.bNone;
        EXPECT_EQ(c.bDelAll, Ctl(m_pWnd, L"BtnDelAllWb")->IsEnabled()) << c.bSyn << c.bOper << c.bNone;
    }
}
}  // namespace
