// The main panel in a real main window: its layouts, the pages it makes
// through the factory, the tab switch with its slide and queued clicks, the
// organisation load, the relays and the server state.
#include <gtest/gtest.h>

#include "contact/HistroyList.h"

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "FrameFixture.h"
#include "log/StandInLog.h"
#include "mainpanel/BasePage.h"
#include "mainpanel/ChatRecordExport.h"
#include "mainpanel/ImDlg.h"
#include "mainpanel/PanelPages.h"
#include "confpage/ConfNotifyPage.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "mainframe/MainFrameMsg.h"
#include "organization/ArchLogic.h"
#include "organization/ContactLogic.h"
#include "video/VideoCtrlLogic.h"
#include "meeting/MeetingList.h"
#include "v4/V4ConferencePage.h"
#include "v4/V4ConferenceTemplatePage.h"

using namespace LumoraCore;

namespace {

// The program's pages, with every call to them written down.
class CRecordingPages : public IPanelPages
{
public:
    // Holds only a reference, so the wrapped factory must outlive this recorder. Apart from
    // AskPage, the forwarding methods write their log entry before the inner call, so a request
    // made from inside that call would come later in the log.
    explicit CRecordingPages(IPanelPages& inner) : m_inner(inner) {}
    CBasePage* CreatePage(int nRole) override
    {
        Note("create", nRole);
        CBasePage* p = m_inner.CreatePage(nRole);
        // Counts the request whatever came back, so a null page would be counted too. DeletePage
        // takes one off again, which makes the number the creates minus the deletes.
        ++m_nAlive;
        return p;
    }
    void DeletePage(int nRole, CBasePage* pPage) override
    {
        Note("delete", nRole);
        --m_nAlive;
        m_inner.DeletePage(nRole, pPage);
    }
    void CallPage(int nRole, CBasePage* pPage, int nCall, WPARAM wParam, LPARAM lParam) override
    {
        // The number of the call becomes part of the entry, so a call numbered 7 to the contacts
        // page reads "call7:CContactPage". The two message values are not kept.
        Note("call" + std::to_string(nCall), nRole);
        m_inner.CallPage(nRole, pPage, nCall, wParam, lParam);
    }
    // Questions pass through without an entry, so the log holds only creates, deletes, calls and
    // sub-view requests. Counts in the tests do not change when the panel asks a page more often.
    bool AskPage(int nRole, CBasePage* pPage, int nAsk) override { return m_inner.AskPage(nRole, pPage, nAsk); }
    bool ShowSubView(int nRole, CBasePage* pPage, int nIndex, CControlUI** ppOut, CControlUI** ppIn) override
    {
        Note("sub" + std::to_string(nIndex), nRole);
        return m_inner.ShowSubView(nRole, pPage, nIndex, ppOut, ppIn);
    }
    // Compares whole entries, so the caller has to give the class name as well:
    // "sub2:CConferencePage" matches, while "sub2" alone gives 0. Each comparison adds 0 or 1.
    int Count(const std::string& strWhat) const
    {
        int n = 0;
        for (const std::string& s : m_log)
            n += s == strWhat;
        return n;
    }
    void Note(const std::string& strWhat, int nRole) { m_log.push_back(strWhat + ":" + PanelPageClassName(nRole)); }

    IPanelPages& m_inner;
    // Grows until a test clears it. Clearing it leaves m_nAlive alone, so the number of live pages
    // stays right across a cleared log.
    std::vector<std::string> m_log;
    int m_nAlive = 0;
};

// Sees the main window's messages as the pages do.
class CMessageSpy : public IMessageFilterUI
{
public:
    // Returns 0 and leaves the flag parameter alone, so the spy counts the message without
    // claiming it and the pages still get their turn.
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) override
    {
        if (uMsg == 5202)
            ++m_nTemplateRefreshes;
        return 0;
    }
    int m_nTemplateRefreshes = 0;
};

// Puts a page factory in place for the length of a scope. SetPanelPages hands back the factory it
// replaces, and the destructor installs that one again, so scopes have to end in the reverse order
// of their start.
class CPagesScope
{
public:
    explicit CPagesScope(IPanelPages* p) : m_pOld(SetPanelPages(p)) {}
    ~CPagesScope() { SetPanelPages(m_pOld); }

private:
    IPanelPages* m_pOld;
};

}  // namespace

// Fixture that opens the panel with every factory call recorded. Tests press the panel's buttons
// through Click or send messages to the main window, pump until the slide is over, then look at
// the controls and the log.
class ImDlgTest : public FrameEventsTest
{
protected:
    void OpenPanel()
    {
        // A login starts with the organisation model of no earlier one.
        CArchLogic::Instance().Reset();
        // Goes through the recording factory, which the fixture's members installed when they were
        // constructed. The fatal assert below returns from this function, which is why the helper
        // is void.
        m_pPanel = OpenMainPanel(m_pFrame, m_hFrame);
        ASSERT_NE(nullptr, m_pPanel);
    }
    // Looks a control up by its name in the window's layout and gives null for an unknown name.
    // Most checks use the result directly, so a renamed control has to be renamed here as well.
    CControlUI* Control(const wchar_t* pszName) { return m_pFrame->GetPaintManagerPtr()->FindControl(pszName); }
    // Needs both conditions: a slide that has ended may still have clicks queued behind it, and
    // each of those can start another slide. Gives up after 3000 ms, and callers assert on the
    // result.
    bool WaitSlide() { return PumpUntil([&] { return !m_pPanel->IsAnimating() && m_pPanel->GetPendingClickCount() == 0; }, 3000); }

    // Must be declared before m_pagesScope. It asks for the current factory while that is still
    // the program's own, and the scope then installs the finished recorder. On the way out the
    // scope restores the old factory before the recorder is destroyed.
    CRecordingPages m_pages{GetPanelPages()};
    CPagesScope m_pagesScope{&m_pages};
    // Borrowed from the main frame. InitImDlgControls replaces the panel, so after that call the
    // pointer has to be fetched again with GetImDlg before it is used.
    CImDlg* m_pPanel = nullptr;
};

// Follows a panel on the default platform from set-up to its first switches: which layout shows,
// which pages are made and in what order, and which tab is current. The tab's own button is
// disabled while the tab is open.
TEST_F(ImDlgTest, V5SetUpMakesItsPagesAndOpensTheContactsTab)
{
    OpenPanel();
    EXPECT_FALSE(m_pPanel->IsV4());
    EXPECT_EQ(1, m_pPanel->GetCurrentTab());
    EXPECT_TRUE(Control(L"V5TitleInfo")->IsVisible());
    EXPECT_FALSE(Control(L"V4TitleInfo")->IsVisible());
    EXPECT_FALSE(Control(L"BtnContact")->IsEnabled()) << "the current tab's button";
    EXPECT_TRUE(Control(L"BtnConference")->IsEnabled());
    // Takes the first six entries and therefore needs at least that many. All six creates have to
    // come before any call to a page, since a call among them would land in this slice and fail
    // the comparison.
    const std::vector<std::string> created(m_pages.m_log.begin(), m_pages.m_log.begin() + 6);
    EXPECT_EQ((std::vector<std::string>{"create:CConfNotifyPage", "create:CContactPage", "create:CConferencePage",
                                        "create:CMorePage", "create:CArchPage", "create:CBottomArea"}),
              created);
    EXPECT_EQ(Control(L"ContactPage"), m_pPanel->GetPage(PANEL_PAGE_CONTACT)->GetRoot());
    // The panel makes pages for its own platform only, so asking for a role of the other platform
    // gives null, not an empty page.
    EXPECT_EQ(nullptr, m_pPanel->GetPage(PANEL_PAGE_V4_CONTACT));
    SendMessageW(m_hFrame, WM_MTC_CHANGE_SERVER_STATE, reinterpret_cast<WPARAM>(L"Conference server unreachable"), 0);
    SendMessageW(m_hFrame, WM_UPDATE_SELF_INFO, 0, 0);
    // The messages have been handled by now, but painting waits for the message loop. Without this
    // pump the picture could show the window as it was before them.
    PumpFor(50);
    SaveWindowPicture(m_hFrame, L"panel_v5");
    // The history view's list is the panel's own control, bound to the history store.
    EXPECT_NE(nullptr, dynamic_cast<CHistroyList*>(Control(L"ContactHistroyList")));
    m_pPanel->Click(CImDlg::CLICK_CHAT_HISTORY);
    ASSERT_TRUE(WaitSlide());
    PumpFor(50);
    EXPECT_TRUE(Control(L"ContactHistroyContainer")->IsVisible());
    SaveWindowPicture(m_hFrame, L"panel_v5_history");
    m_pPanel->Click(CImDlg::CLICK_CONFERENCE);
    ASSERT_TRUE(WaitSlide());
    PumpFor(50);
    SaveWindowPicture(m_hFrame, L"panel_v5_conferences");
}

// Runs the whole set-up once per proxy port, with the proxy on. Port 2876 keeps the template
// button disabled and 2776 leaves it enabled; all else is expected to be the same in both rounds.
TEST_F(ImDlgTest, V4SetUpAndTheTemplateTabFollowTheProxyRule)
{
    for (const wchar_t* pszPort : {L"2876", L"2776"})
    {
        SCOPED_TRACE(std::string(pszPort, pszPort + 4));
        // Platform 1 selects the V4 layout. The platform and the proxy values are put into the
        // seam before the panel opens, because the button's state is already checked straight
        // after the set-up.
        m_seam.m_nPlatform = 1;
        m_seam.m_bProxy = true;
        m_seam.m_strProxyPort = pszPort;
        OpenPanel();
        const bool bRefused = wcscmp(pszPort, L"2876") == 0;
        EXPECT_TRUE(m_pPanel->IsV4());
        EXPECT_TRUE(Control(L"V4IMLayout")->IsVisible());
        // With 2876 bRefused is true and the button must be disabled; with 2776 it is false and
        // the button must be enabled.
        EXPECT_EQ(!bRefused, Control(L"V4BtnConferenceTemplateList")->IsEnabled());
        // The meetings and template tabs are their own pages on the panel's lists.
        CBasePage* pMeetings = m_pPanel->GetPage(PANEL_PAGE_V4_CONFERENCE);
        CBasePage* pTemplates = m_pPanel->GetPage(PANEL_PAGE_V4_TEMPLATE);
        ASSERT_NE(nullptr, dynamic_cast<CV4ConferencePage*>(pMeetings));
        ASSERT_NE(nullptr, dynamic_cast<CV4ConferenceTemplatePage*>(pTemplates));
        EXPECT_EQ(Control(L"V4ConferencePage"), pMeetings->GetRoot());
        EXPECT_EQ(Control(L"V4ConferenceTemplatePage"), pTemplates->GetRoot());
        EXPECT_NE(nullptr, dynamic_cast<CV4ConferencePage*>(pMeetings)->GetList());
        EXPECT_NE(nullptr, dynamic_cast<CV4ConferenceTemplatePage*>(pTemplates)->GetList());
        m_pPanel->Click(CImDlg::CLICK_V4_CONFERENCE);
        ASSERT_TRUE(WaitSlide());
        PumpFor(50);
        SaveWindowPicture(m_hFrame, L"panel_v4_meetings");
        // Guards against a tab switch that enables the buttons of the other tabs again and thereby
        // undoes the refusal made at set-up.
        EXPECT_EQ(!bRefused, Control(L"V4BtnConferenceTemplateList")->IsEnabled()) << "after every switch";
        // The templates tab asks for a refresh first, also when it is already current.
        CMessageSpy spy;
        m_pFrame->GetPaintManagerPtr()->AddMessageFilter(&spy);
        m_pPanel->Click(CImDlg::CLICK_V4_TEMPLATE);
        ASSERT_TRUE(WaitSlide());
        EXPECT_EQ(3, m_pPanel->GetCurrentTab());
        PumpFor(50);
        SaveWindowPicture(m_hFrame, L"panel_v4_templates");
        // Second press of the same tab. It starts no slide but still sends the refresh, so the spy
        // stands at 2: one from the press that opened the tab and one from this press.
        m_pPanel->Click(CImDlg::CLICK_V4_TEMPLATE);
        EXPECT_FALSE(m_pPanel->IsAnimating()) << "the current tab does not slide";
        EXPECT_EQ(2, spy.m_nTemplateRefreshes);
        // The paint manager keeps a plain pointer to the spy, which lives in this round of the
        // loop only, so it has to be taken out before the round ends.
        m_pFrame->GetPaintManagerPtr()->RemoveMessageFilter(&spy);
    }
}

// Each case fires its clicks without pumping between them, so the later ones meet a running slide.
// The end tab and the recorded sub-view requests show whether the queue was replayed whole and in
// order.
TEST_F(ImDlgTest, ClicksDuringASlideReplayInOrder)
{
    OpenPanel();
    const struct
    {
        // The end tabs are the panel's numbers: 1 contacts, 2 conferences, 3 organisation, 4 more.
        // With conference, more, contact, arch the first click slides at once, the other three
        // wait, and the panel ends on 3.
        const char* pszName;
        std::vector<CImDlg::EmClick> clicks;
        int nEndTab;
        std::vector<std::string> subViews;   // sub-view requests, in order
    } cases[] = {
        {"one click queued behind the slide", {CImDlg::CLICK_CONFERENCE, CImDlg::CLICK_MORE}, 4, {}},
        {"three quick clicks replay one after another",
         {CImDlg::CLICK_CONFERENCE, CImDlg::CLICK_MORE, CImDlg::CLICK_CONTACT, CImDlg::CLICK_ARCH}, 3, {}},
        {"a queued sub-view replays itself",
         {CImDlg::CLICK_CONFERENCE, CImDlg::CLICK_VOD_ROOM}, 2, {"sub4:CConferencePage"}},
        {"the current tab is not queued", {CImDlg::CLICK_CONTACT, CImDlg::CLICK_CONTACT}, 1, {}},
        {"a click that changes nothing lets the next follow",
         {CImDlg::CLICK_CONFERENCE, CImDlg::CLICK_CONFERENCE, CImDlg::CLICK_MORE}, 4, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Every case counts on starting at the contacts tab, so the tab left by the case before is
        // changed back first, and its slide has to finish before the log is cleared.
        if (m_pPanel->GetCurrentTab() != 1)
        {
            m_pPanel->Click(CImDlg::CLICK_CONTACT);
            ASSERT_TRUE(WaitSlide());
        }
        m_pages.m_log.clear();
        for (CImDlg::EmClick e : c.clicks)
            m_pPanel->Click(e);
        // The case that starts with the contacts tab is left out, because that tab is already
        // current and its click starts no slide.
        if (c.clicks.size() > 1 && c.clicks[0] != CImDlg::CLICK_CONTACT)
            EXPECT_TRUE(m_pPanel->IsAnimating()) << "the first click slides";
        // A queued click for the tab that has meanwhile become current starts no slide. The queue
        // has to move on by itself there, or the click behind it would stay pending and this wait
        // would time out.
        ASSERT_TRUE(WaitSlide());
        EXPECT_EQ(c.nEndTab, m_pPanel->GetCurrentTab());
        std::vector<std::string> subs;
        for (const std::string& s : m_pages.m_log)
            if (s.compare(0, 3, "sub") == 0)
                subs.push_back(s);
        EXPECT_EQ(c.subViews, subs);
    }
}

// A slide lives on timer steps, so losing the timer leaves it unfinished. The test shows that the
// next click after the slide's time has passed clears it and that no waiting click is lost.
TEST_F(ImDlgTest, ASlideWhoseTimerWentQuietHoldsNoLaterClick)
{
    OpenPanel();
    ASSERT_TRUE(WaitSlide());
    m_pPanel->Click(CImDlg::CLICK_CONFERENCE);
    ASSERT_TRUE(m_pPanel->IsAnimating());
    // The window's timers dropped: the slide never gets its next step.
    m_pFrame->GetPaintManagerPtr()->RemoveAllTimers();
    m_pPanel->Click(CImDlg::CLICK_MORE);
    EXPECT_EQ(1u, m_pPanel->GetPendingClickCount()) << "a click within the slide's time waits for it";
    // Waits well past the slide's time. Passing time alone changes nothing; only a click looks at
    // how long the slide has been standing.
    PumpFor(1200);
    EXPECT_TRUE(m_pPanel->IsAnimating()) << "nothing else ends the stalled slide";
    // The next click ends it; the click that waited goes first, then this one.
    m_pPanel->Click(CImDlg::CLICK_ARCH);
    // Trace: the conference slide stalls and "more" waits. The organisation click ends the slide,
    // "more" is run and becomes tab 4 at once, and the organisation click queues behind that new
    // slide, which leads to tab 3 below.
    EXPECT_EQ(4, m_pPanel->GetCurrentTab());
    ASSERT_TRUE(WaitSlide());
    EXPECT_EQ(3, m_pPanel->GetCurrentTab());
    EXPECT_TRUE(Control(L"ArchPage")->IsVisible());
    EXPECT_FALSE(Control(L"MorePage")->IsVisible());
    EXPECT_FALSE(Control(L"ContactPage")->IsVisible());
}

// The account has no conference right, so opening the conferences tab asks its page for sub-view
// 2, the history, and a later press for the meeting list, sub-view 1, never reaches the page.
TEST_F(ImDlgTest, WithoutConferenceRightTheConferencesTabEndsOnItsHistory)
{
    m_seam.m_bConfRight = false;
    OpenPanel();
    m_pPanel->Click(CImDlg::CLICK_CONFERENCE);
    ASSERT_TRUE(WaitSlide());
    EXPECT_EQ(1, m_pages.Count("sub2:CConferencePage"));
    EXPECT_TRUE(Control(L"MeetingHistroyContainer")->IsVisible());
    m_pPanel->Click(CImDlg::CLICK_MEETING_LIST);
    EXPECT_EQ(0, m_pages.Count("sub1:CConferencePage")) << "refused with a tip";
    PumpFor(30);
    // The tip is a window of its own and is not closed with the panel's tabs. It is destroyed here
    // so that later tests do not find it when they look for message boxes.
    HWND hTip = FindOwnWindow(L"CMessageBoxDlg", false);
    if (hTip)
        DestroyWindow(hTip);
}

TEST_F(ImDlgTest, AZeroWideViewSwitchesWithoutASlide)
{
    OpenPanel();
    // Hidden before it was ever laid out, the outgoing page has no width.
    Control(L"ContactPage")->SetPos(RECT{0, 0, 0, 0});
    // With an outgoing page of width 0 there is no distance to slide over, so the switch has to be
    // complete when Click returns; nothing is pumped before the checks.
    m_pPanel->Click(CImDlg::CLICK_MORE);
    EXPECT_FALSE(m_pPanel->IsAnimating());
    EXPECT_EQ(4, m_pPanel->GetCurrentTab());
    EXPECT_TRUE(Control(L"MorePage")->IsVisible());
}

// Loading needs two things, a press of the organisation tab and the departments, and it may start
// only once. The finished-query message arrives three times here: before any press, after the
// first press, and after a second visit.
TEST_F(ImDlgTest, OrganisationLoadsOncePerLoginAndWaitsForTheDepartments)
{
    OpenPanel();
    bool bHandled = false;
    SendMessageW(m_hFrame, WM_DEPARTMENT_QUERY_FIN, 0, 0);
    EXPECT_EQ(0, m_pages.Count("call" + std::to_string(PAGE_CALL_START_ARCH_LOAD) + ":CArchPage"))
        << "before any click only a log line";
    (void)bHandled;
    m_seam.m_bDepartments = false;
    m_pPanel->Click(CImDlg::CLICK_ARCH);
    ASSERT_TRUE(WaitSlide());
    // The press is remembered although the load could not start. That memory lets the next
    // finished-query message start it without another click.
    EXPECT_TRUE(m_pPanel->IsArchSwitchAsked());
    const std::string strStart = "call" + std::to_string(PAGE_CALL_START_ARCH_LOAD) + ":CArchPage";
    EXPECT_EQ(0, m_pages.Count(strStart)) << "the departments are not there yet";
    m_seam.m_bDepartments = true;
    SendMessageW(m_hFrame, WM_DEPARTMENT_QUERY_FIN, 0, 0);
    EXPECT_EQ(1, m_pages.Count(strStart));
    m_pPanel->Click(CImDlg::CLICK_CONTACT);
    ASSERT_TRUE(WaitSlide());
    m_pPanel->Click(CImDlg::CLICK_ARCH);
    ASSERT_TRUE(WaitSlide());
    SendMessageW(m_hFrame, WM_DEPARTMENT_QUERY_FIN, 0, 0);
    EXPECT_EQ(1, m_pages.Count(strStart)) << "no second loader";
}

// The organisation tab takes the contact model out of its search; the loaded call history puts the
// chat groups in order and the list shows them again.
TEST_F(ImDlgTest, TheOrganisationTabEndsTheContactSearchAndTheLoadedHistorySortsTheGroups)
{
    // The contact and group models are single objects that outlive a test, so the test sets the
    // state it needs itself and puts the group model back at the end.
    OpenPanel();
    CContactLogic::Instance().SetSearchMode(true);
    m_pPanel->Click(CImDlg::CLICK_ARCH);
    ASSERT_TRUE(WaitSlide());
    EXPECT_FALSE(CContactLogic::Instance().IsSearchMode());

    CChatGroupLogic& groups = CChatGroupLogic::Instance();
    groups.ResetForTest();
    cgkit::CRecordingList list;
    // The recording list is a local object, so the list that was registered before is kept here
    // and put back before the function returns.
    IChatGroupInterface* pOldList = groups.GetChatGroupInterface();
    groups.SetChatGroupInterface(&list);
    groups.AddChatGroup(cgkit::Group("room-temp", L"Temp", false));
    groups.AddChatGroup(cgkit::Group("room-persist", L"Persist", true));
    // Adding groups may itself notify the list. Clearing here leaves only what the history message
    // causes, which must be exactly one reload.
    list.calls.clear();
    SendMessageW(m_hFrame, WM_CALL_HISTORY_LOADED, 0, 0);
    EXPECT_EQ(std::vector<std::wstring>{L"Reload"}, list.calls);
    ASSERT_EQ(2u, groups.GetChatGroupList().size());
    // The temporary group was added first, so finding the persistent one in front proves that the
    // message really sorted the list.
    EXPECT_EQ(CUIString(L"room-persist"), groups.GetChatGroupList()[0]->GetRoomId());
    groups.SetChatGroupInterface(pOldList);
    groups.ResetForTest();
}

// The message carries the text as a pointer in its first parameter. The first one shows the
// warning with that text, the second hides the warning and also clears the label, so no old text
// is left behind.
TEST_F(ImDlgTest, ServerStateShowsTheWarningOnlyWithAText)
{
    OpenPanel();
    SendMessageW(m_hFrame, WM_MTC_CHANGE_SERVER_STATE, reinterpret_cast<WPARAM>(L"Conference server unreachable"), 0);
    EXPECT_TRUE(Control(L"ServerState")->IsVisible());
    EXPECT_EQ(CUIString(L"Conference server unreachable"), CUIString(Control(L"IDC_TEXT_SERVER_STATE")->GetText()));
    SendMessageW(m_hFrame, WM_MTC_CHANGE_SERVER_STATE, reinterpret_cast<WPARAM>(L""), 0);
    EXPECT_FALSE(Control(L"ServerState")->IsVisible());
    EXPECT_TRUE(CUIString(Control(L"IDC_TEXT_SERVER_STATE")->GetText()).IsEmpty());
}

// Sends the main window messages that the panel passes on and checks that each reaches the right
// page exactly once, then replaces the panel and checks that the old pages are deleted and no
// longer reached.
TEST_F(ImDlgTest, RelaysReachTheirPagesAndTearDownDeletesEveryPage)
{
    OpenPanel();
    SendMessageW(m_hFrame, WM_UPDATE_CONTACT_LIST, 0, 0);
    EXPECT_EQ(1, m_pages.Count("call" + std::to_string(PAGE_CALL_REBUILD_CONTACT_LIST) + ":CContactPage"));
    SendMessageW(m_hFrame, WM_EMPLOYEE_COUNT, 12, 0);
    EXPECT_EQ(1, m_pages.Count("call" + std::to_string(PAGE_CALL_SET_EMPLOYEE_COUNT) + ":CArchPage"));
    SendMessageW(m_hFrame, 5204, 1, 0);
    EXPECT_EQ(1, m_pages.Count("call" + std::to_string(PAGE_CALL_SET_MODE) + ":CConfNotifyPage"));
    // Suspend and resume reach the conference lists only while their tab is current.
    const std::string strStop = "call" + std::to_string(PAGE_CALL_STOP_MEETING_TIMERS) + ":CConferencePage";
    const std::string strStart = "call" + std::to_string(PAGE_CALL_START_MEETING_TIMERS) + ":CConferencePage";
    SendMessageW(m_hFrame, WM_SYSTEM_SUSPEND, 0, 0);
    // The contacts tab is current at this point, so the message is not passed on. The same message
    // after the switch to conferences makes the count 1.
    EXPECT_EQ(0, m_pages.Count(strStop));
    m_pPanel->Click(CImDlg::CLICK_CONFERENCE);
    ASSERT_TRUE(WaitSlide());
    SendMessageW(m_hFrame, WM_SYSTEM_SUSPEND, 0, 0);
    SendMessageW(m_hFrame, WM_SYSTEM_RESUME, 0, 0);
    EXPECT_EQ(1, m_pages.Count(strStop));
    EXPECT_EQ(1, m_pages.Count(strStart));
    EXPECT_GT(m_pages.m_nAlive, 0);
    // The next login's panel replaces this one.
    m_pFrame->InitImDlgControls();
    // Six is the number of pages a panel on this platform makes. A page of the old panel that was
    // never deleted would push the number above that.
    EXPECT_EQ(6, m_pages.m_nAlive) << "only the new panel's pages are left";
    m_pages.m_log.clear();
    SendMessageW(m_hFrame, WM_UPDATE_CONTACT_LIST, 0, 0);
    EXPECT_EQ(1, m_pages.Count("call" + std::to_string(PAGE_CALL_REBUILD_CONTACT_LIST) + ":CContactPage"))
        << "the old pages hear nothing any more";
}

// Follows one notify bar through a call: it has no place in a tab while idle, sits in the current
// tab's slot during the call, moves along with tab switches and goes back to its owner when the
// call ends.
TEST_F(ImDlgTest, TheNotifyBarIsThePanelsOneBarAndFollowsTheCallOverTabs)
{
    OpenPanel();
    CConfNotifyPage* pBar = CConfNotifyPage::GetInstance();
    ASSERT_NE(nullptr, pBar) << "made with the panel's pages";
    EXPECT_EQ(pBar, m_pPanel->GetPage(PANEL_PAGE_NOTIFY_BAR));
    CControlUI* pRoot = pBar->GetRootControl();
    ASSERT_NE(nullptr, pRoot) << "built on the main window's paint manager";
    EXPECT_FALSE(pBar->IsShown());

    m_pPanel->Click(CImDlg::CLICK_CONFERENCE);
    ASSERT_TRUE(WaitSlide());
    // The slot is searched for below the conference page's own root, because other pages can have
    // a slot of the same name.
    CContainerUI* pConfSlot =
        dynamic_cast<CContainerUI*>(m_pPanel->GetPage(PANEL_PAGE_CONFERENCE)->GetRoot()->FindSubControl(L"ConfNotify"));
    ASSERT_NE(nullptr, pConfSlot);
    EXPECT_EQ(0, pConfSlot->GetCount()) << "no call, no bar";

    // The conference starts: the video logic tells the main window, the panel shows the bar in the current tab.
    CVideoCtrlLogic::Instance().SetNotifyState(4, L"Weekly");
    EXPECT_TRUE(pBar->IsShown());
    EXPECT_EQ(1, pBar->GetMode());
    ASSERT_EQ(1, pConfSlot->GetCount());
    EXPECT_EQ(pRoot, pConfSlot->GetItemAt(0));
    EXPECT_EQ(CUIString(L"Weekly"), CUIString(m_pFrame->GetPaintManagerPtr()->FindSubControlByName(pRoot, L"ConfNameText")->GetToolTip()));
    PumpFor(50);
    SaveWindowPicture(m_hFrame, L"panel_conference_notify_bar");
    // A live room shown instead: the same bar in live mode.
    SendMessageW(m_hFrame, 5280, 1, 0);
    // Mode 2 is the live mode and mode 1 the conference mode. The two messages switch the same bar
    // back and forth without making another.
    EXPECT_EQ(2, pBar->GetMode());
    SendMessageW(m_hFrame, 5204, 1, 0);
    EXPECT_EQ(1, pBar->GetMode());

    // The bar follows the tab without being made again.
    m_pPanel->Click(CImDlg::CLICK_CONTACT);
    ASSERT_TRUE(WaitSlide());
    EXPECT_EQ(0, pConfSlot->GetCount());
    m_pPanel->Click(CImDlg::CLICK_CONFERENCE);
    ASSERT_TRUE(WaitSlide());
    ASSERT_EQ(1, pConfSlot->GetCount());
    EXPECT_EQ(pRoot, pConfSlot->GetItemAt(0));
    EXPECT_EQ(pBar, CConfNotifyPage::GetInstance());

    // The conference ends: the bar leaves the slot and stays the panel's.
    CVideoCtrlLogic::Instance().SetNotifyState(0, L"");
    EXPECT_FALSE(pBar->IsShown());
    EXPECT_EQ(0, pConfSlot->GetCount());
    // Leaving the slot must not destroy the bar's root control, since the next call puts that same
    // control into a tab again.
    EXPECT_EQ(pRoot, pBar->GetRootControl());

    // In a call when the next login's panel replaces this one: the bar goes with the old panel, a new one comes.
    CVideoCtrlLogic::Instance().SetNotifyState(3, L"demo2");
    ASSERT_EQ(1, pConfSlot->GetCount());
    m_pFrame->InitImDlgControls();
    // The old panel is gone, and pBar, pRoot and pConfSlot went with it, so the checks from here
    // on fetch everything afresh.
    m_pPanel = m_pFrame->GetImDlg();
    ASSERT_NE(nullptr, m_pPanel);
    ASSERT_NE(nullptr, CConfNotifyPage::GetInstance());
    EXPECT_EQ(CConfNotifyPage::GetInstance(), m_pPanel->GetPage(PANEL_PAGE_NOTIFY_BAR));
    // The video logic outlives this test. Without this reset the next panel would start with a
    // conference still announced.
    CVideoCtrlLogic::Instance().SetNotifyState(0, L"");
}
