// The conference tab on the panel's own layout in a real window: switching
// views and the page's timers, the meeting list's states, the room pool, the
// information window's place, the hover buttons, the menus and the history view.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ContainerUI.h"
#include "DialogBuilder.h"
#include "VerAdeConfMsg.h"
#include "ListContainerElementUI.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "confpage/ConfNotifyPage.h"
#include "confpage/ConferencePage.h"
#include "controls/ControlFactory.h"
#include "contact/HistroyList.h"
#include "controls/CycleButtonUI.h"
#include "mainframe/MtcSeam.h"
#include "meeting/MeetingInfoDlg.h"
#include "meeting/MeetingItem.h"
#include "meeting/MeetingList.h"
#include "meeting/MeetingListLogic.h"
#include "meeting/tests/MeetingHistoryKit.h"
#include "organization/tests/ListTestWindow.h"
#include "video/LiveState.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;
using namespace meetingtest;

namespace {

// Stands in for the main frame's answers about the account. Both rights are granted by default, so
// a test names only the one it takes away.
class CPageSeam : public IMtcSeam
{
public:
    bool bConfRight = true, bValidated = true;
    bool HasConfRight() override { return bConfRight; }
    bool IsAccountValidated() override { return bValidated; }
};

// Adds the detail requests to the calls the meeting stub already records. A booked meeting's
// request is written with a suffix, so a test can tell which form the page used.
class CPageConf : public CMeetingConf
{
public:
    uint32_t ReqConfDetailInfo(CUIString, int bBooked) override
    {
        calls.push_back(bBooked ? "ReqConfDetailInfo(booked)" : "ReqConfDetailInfo");
        return 0;
    }
    uint32_t ReqVirtualConfDetailInfo(CUIString) override
    {
        calls.push_back("ReqVirtualConfDetailInfo");
        return 0;
    }
};

// Lets a test turn the account into a guest or give it the second right. Both are off by default.
class CPageContact : public CMeetingContact
{
public:
    int bGuest = 0;
    uint32_t dwRightB = 0;
    int IsGuestAccount() override { return bGuest; }
    uint32_t GetAccountRightB() override { return dwRightB; }
};

// Records what the page hands to its surroundings, with questions kept by their language key and
// not by their text. The answers start as false, so each question or dialog counts as cancelled
// until a test says otherwise.
struct TPageCalls
{
    std::vector<std::wstring> asked;
    bool bAnswer = false;
    bool bCreateOk = false;
    std::vector<std::wstring> created;
    std::vector<std::string> joined;
    std::vector<std::wstring> located;
    int nCreateConference = 0;
    bool bFirstUse = false;
    HWND hMain = nullptr;
};
// The callbacks capture nothing and reach the fixture's record through this pointer. SetUp sets it
// before either SetEnv, and TearDown clears it after both environments are reset.
TPageCalls* g_pCalls = nullptr;

// Builds the two list classes that need the paint manager in their constructor and leaves the
// other names to the common factory. pManager has to be set before the layout is built, as it is
// dereferenced for both lists.
class CPanelBuilder : public IDialogBuilderCallback
{
public:
    CPaintManagerUI* pManager = nullptr;
    CControlUI* CreateControl(LPCWSTR pstrClass) override
    {
        if (wcscmp(pstrClass, L"MeetingList") == 0)
            return new CMeetingList(*pManager);
        if (wcscmp(pstrClass, L"HistroyList") == 0)
            return new CHistroyList(*pManager);
        return CreateOvrawndControl(pstrClass);
    }
};

// Builds the panel, puts one page on it and replaces the page's dialogs and joins with recorders.
// The meeting logic is a singleton, so it is emptied both before and after a test; otherwise one
// test's meetings would show up in the next.
class ConferencePage : public MeetingHistoryBase
{
protected:
    CListTestWindow wnd;
    CPageSeam seam;
    IMtcSeam* pOldSeam = nullptr;
    CPageConf conf;
    CPageContact contact;
    TPageCalls calls;
    CDialogBuilder builder;
    CPanelBuilder callback;
    CConferencePage* pPage = nullptr;
    CContainerUI* pRoot = nullptr;
    CMeetingListLogic& logic = CMeetingListLogic::Instance();

    void SetUp() override
    {
        MeetingHistoryBase::SetUp();
        ASSERT_TRUE(wnd.Create(264, 600));
        for (int i = 0; i < 8; ++i)
            wnd.m_pm.AddFont(L"Tahoma", 12, i == 4, false, false);
        // SetMtcSeam hands back the seam that was in place, which TearDown puts back.
        pOldSeam = SetMtcSeam(&seam);
        strcpy(contact.tSelf.achE164, "0512110000001");
        strcpy(contact.tSelf.achAccount, "demo1");
        SetConfModules(&conf, &contact, nullptr, nullptr);
        g_pCalls = &calls;
        calls.hMain = wnd.m_hWnd;
        logic.ClearMeetings();
        // Only the window and the join are supplied here. A join is kept as number and medium,
        // such as "7001 audio", so one string shows both which row was meant and how it was
        // joined.
        logic.SetEnv({[]() { return g_pCalls->hMain; }, nullptr, nullptr,
                      [](const TMeetingInfo& t, int bAudio) {
                          g_pCalls->joined.push_back(std::string(t.achNumber) + (bAudio ? " audio" : " video"));
                      }});
        CConferencePage::SetEnv({[](const wchar_t* pszKey, HWND) {
                                     g_pCalls->asked.push_back(pszKey);
                                     return g_pCalls->bAnswer;
                                 },
                                 [](const CUIString& strPreset, HWND, CUIString& strName, int& nMinutes) {
                                     g_pCalls->created.push_back(static_cast<const wchar_t*>(strPreset));
                                     // Name and length are filled in even when the dialog reports
                                     // Cancel. The page therefore has to go by the returned flag,
                                     // and a test can see that a cancelled dialog creates nothing.
                                     strName = L"Made here";
                                     nMinutes = 120;
                                     return g_pCalls->bCreateOk;
                                 },
                                 []() { ++g_pCalls->nCreateConference; },
                                 [](int nKind, const CUIString& strKey) {
                                     g_pCalls->located.push_back(std::to_wstring(nKind) + L" " +
                                                                 static_cast<const wchar_t*>(strKey));
                                 },
                                 []() { return g_pCalls->bFirstUse; }});
        callback.pManager = &wnd.m_pm;
        CControlUI* pPanel = builder.Create(STRINGorID(1542), L"xml", &callback, &wnd.m_pm);
        ASSERT_NE(nullptr, pPanel);
        wnd.m_pm.AttachDialog(pPanel);
        // Only the conference tab shows.
        for (const wchar_t* psz : {L"ContactPage", L"V5TitleInfo"})
            if (CControlUI* p = wnd.m_pm.FindControl(psz))
                p->SetVisible(false);
        pRoot = dynamic_cast<CContainerUI*>(wnd.m_pm.FindControl(L"ConferencePage"));
        ASSERT_NE(nullptr, pRoot);
        MakePage();
    }
    // Replaces the page on the same controls. A test calls it again after changing the account, so
    // that the page is set up under the new rights. The old page is taken off the manager's
    // notifier and filter lists before it is deleted, or the manager would go on calling a dead
    // object.
    void MakePage()
    {
        if (pPage)
        {
            wnd.m_pm.RemoveNotifier(pPage);
            wnd.m_pm.RemoveMessageFilter(pPage);
        }
        delete pPage;
        pPage = new CConferencePage();
        pPage->InitPage(pRoot, wnd.m_hWnd, &wnd.m_pm);
        wnd.m_pm.AddNotifier(pPage);
        wnd.m_pm.AddMessageFilter(pPage);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT has stopped SetUp, so the page may not
        // exist yet.
        if (pPage)
        {
            wnd.m_pm.RemoveNotifier(pPage);
            wnd.m_pm.RemoveMessageFilter(pPage);
            delete pPage;
        }
        // Closes the menus a failed test may have left open. Each WM_CLOSE is handled before
        // SendMessageW returns, so the next search finds the next menu, and the loop ends when
        // none is left.
        for (HWND h; (h = ThreadWindow(L"CMenuWnd")) != nullptr;)
            SendMessageW(h, WM_CLOSE, 0, 0);
        // The listener goes before the meetings are cleared, so that clearing them notifies
        // nobody; the page is already deleted at this point.
        logic.SetListener(nullptr);
        logic.ClearMeetings();
        logic.ResetEnv();
        CConferencePage::ResetEnv();
        CLiveState::SetWatching(false);
        CVodPlayState::SetPlaying(false);
        SetMtcSeam(pOldSeam);
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        wnd.Destroy();
        g_pCalls = nullptr;
        MeetingHistoryBase::TearDown();
    }
    CControlUI* Find(const wchar_t* psz) { return pRoot->FindSubControl(psz); }
    // A control that does not exist counts as not visible. Text, in contrast, dereferences what it
    // finds, so it needs a name the layout really has.
    bool Visible(const wchar_t* psz)
    {
        CControlUI* p = Find(psz);
        return p && p->IsVisible();
    }
    std::wstring Text(const wchar_t* psz) { return static_cast<const wchar_t*>(Find(psz)->GetText()); }
    // Sends the timer notification from the page's root control, so the minutes between real ticks
    // need not pass.
    void Tick(UINT uId, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            wnd.m_pm.SendNotify(pRoot, L"timer", uId);
    }
    // Counts exact matches, adding 1 for each. "ReqConfDetailInfo(booked)" is therefore not
    // counted under "ReqConfDetailInfo".
    int Count(const char* pszCall) const
    {
        int n = 0;
        for (const std::string& s : conf.calls)
            n += s == pszCall;
        return n;
    }
    // The three lists of the world, then the page's list answer.
    void World3()
    {
        // One meeting of each kind: 7001 runs, 7004 is booked and 8001 is a virtual room. This
        // only fills the stub; the list shows them after the logic has been rebuilt.
        conf.running = {Running("7001", "Weekly")};
        conf.booked = {Booked("7004", "Board", "2030-01-05 09:00:00")};
        conf.rooms = {Room("8001", "Room A")};
    }
    void ShowList()
    {
        // ShowPage sends the request and RebuildMeetingList plays the part of its answer, so the
        // order matters. Settling afterwards gives the rows their place before a test points at
        // them.
        pPage->ShowPage(true);
        logic.RebuildMeetingList();
        Settle();
    }
    // Lays the window out, as a paint does.
    void Settle()
    {
        // The whole window is marked dirty so that UpdateWindow has something to paint and paints
        // it at once. The pump then handles what the painting has posted.
        InvalidateRect(wnd.m_hWnd, nullptr, FALSE);
        UpdateWindow(wnd.m_hWnd);
        CListTestWindow::Pump();
    }
    // What the panel does with a view switch: the new container in, the old one out.
    bool Switch(int nView)
    {
        // The page only changes its own state and names the two containers; showing and hiding
        // them is left to its caller, which this function plays. When the view is already shown
        // the page returns false and nothing is swapped.
        const bool bChanged = nView == 1 ? pPage->ShowMeetingList() : pPage->ShowMeetingHistory();
        CControlUI* pPrev = nullptr;
        CControlUI* pCur = nullptr;
        pPage->GetShownContainers(&pPrev, &pCur);
        if (bChanged && pPrev)
            pPrev->SetVisible(false);
        if (bChanged && pCur)
            pCur->SetVisible(true);
        return bChanged;
    }
    // A row's node keeps the meeting's number in its text, which is what is compared here. The
    // pointer is good only until the next rebuild, which frees the rows, so tests look the row up
    // again.
    Node* RowOf(const wchar_t* pszNumber)
    {
        CMeetingList* pList = pPage->GetMeetingList();
        for (int i = 0; i < pList->GetCount(); ++i)
            if (Node* p = pList->NodeAt(i))
                if (std::wstring(p->data().text.GetData()) == pszNumber)
                    return p;
        return nullptr;
    }
    CContainerUI* RowControl(const wchar_t* pszNumber)
    {
        Node* p = RowOf(pszNumber);
        return p ? p->data().list_elment : nullptr;
    }
    // Lists the row's direct children of class ButtonUI in their order, with + for visible and -
    // for hidden. An empty list means that the row holds no such button, not that they are hidden.
    std::vector<std::wstring> Buttons(CContainerUI* pRow)
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < pRow->GetCount(); ++i)
        {
            CControlUI* p = pRow->GetItemAt(i);
            if (wcscmp(p->GetClass(), L"ButtonUI") == 0)
                v.push_back(std::wstring(p->GetName()) + (p->IsVisible() ? L"+" : L"-"));
        }
        return v;
    }
    CMenuWnd* WaitMenu()
    {
        HWND hMenu = nullptr;
        // Up to 250 rounds of 20 ms, so about five seconds. Pumping in each round lets the menu's
        // own messages through; without it a menu opened by a posted message would never appear.
        for (int i = 0; i < 250 && !(hMenu = ThreadWindow(L"CMenuWnd")); ++i)
        {
            CListTestWindow::Pump();
            Sleep(20);
        }
        return hMenu ? CMenuWnd::FromHandle(hMenu) : nullptr;
    }
    static std::string Items(CMenuWnd* pMenu)
    {
        std::string s;
        CContainerUI* pBox = pMenu ? pMenu->GetMenuRoot() : nullptr;
        for (int i = 0; pBox && i < pBox->GetCount(); ++i)
        {
            const std::wstring name = static_cast<const wchar_t*>(pBox->GetItemAt(i)->GetName());
            // Copies each wide character into a char, which is enough for the plain ASCII names of
            // menu items. A missing menu gives an empty string.
            s += (s.empty() ? "" : ",") + std::string(name.begin(), name.end());
        }
        return s;
    }
    static void CloseMenu(CMenuWnd* pMenu)
    {
        if (pMenu && pMenu->GetHWND())
            SendMessageW(pMenu->GetHWND(), WM_CLOSE, 0, 0);
        CListTestWindow::Pump();
    }
    // A menu item as the page gets it back: a copy of an item of the row's own menu (none for no row), under
    // the name given.
    bool Pick(const wchar_t* pszName, Node* pRow, bool bHistory = false)
    {
        CControlUI item;
        if (pRow)
        {
            // The menu is opened for real so that the copied item carries whatever reference to
            // its row the page has put there. Which item is copied does not matter, because its
            // name is replaced below.
            CMenuWnd* pMenu = bHistory ? pPage->ShowHistoryItemMenu(pRow->data().list_elment)
                                       : pPage->ShowJoinMeetingMenu(pRow);
            EXPECT_NE(nullptr, pMenu) << "the row has no menu";
            if (!pMenu)
                return false;
            item = *pMenu->GetMenuRoot()->GetItemAt(0);
            // Frees the copy from the menu's paint manager, which goes away with the menu, while
            // the copy lives on to the end of this function.
            item.SetManager(nullptr, nullptr, false);
            CloseMenu(pMenu);
        }
        item.SetName(pszName);
        return bHistory ? pPage->OnHistoryMenuCommand(&item) : pPage->OnMeetingMenuCommand(&item);
    }
    // The item of that name in an open menu.
    static CControlUI* MenuItem(CMenuWnd* pMenu, const wchar_t* pszName)
    {
        CContainerUI* pBox = pMenu ? pMenu->GetMenuRoot() : nullptr;
        for (int i = 0; pBox && i < pBox->GetCount(); ++i)
            if (wcscmp(pBox->GetItemAt(i)->GetName().GetData(), pszName) == 0)
                return pBox->GetItemAt(i);
        return nullptr;
    }
};

}  // namespace

TEST_F(ConferencePage, TheShownViewAsksAgainAndAnotherViewSwitches)
{
    // The first showing sends one request for the lists. Asking for the same view makes it two,
    // the history adds none, and going back to the list makes it three.
    pPage->ShowPage(true);
    EXPECT_TRUE(pPage->IsMeetingListShown());
    EXPECT_EQ(1, Count("MGRestGetConferenceListReq"));
    // The button of the view that is shown is disabled and the other is enabled, so the pair also
    // tells which view is current.
    EXPECT_FALSE(Find(L"BtnMeetingList")->IsEnabled());
    EXPECT_TRUE(Find(L"BtnMeetingHistroy")->IsEnabled());
    EXPECT_TRUE(Visible(L"RefreshContainer"));
    EXPECT_EQ(English(L"STRING_REFRESH_MEETING_NOTE"), Text(L"RefreshNoteText"));
    // The search kind follows the view: 3 for the meeting list and 4 for the history.
    EXPECT_EQ(3, pPage->GetSearchKind());
    // The same view again refreshes and does not switch.
    EXPECT_FALSE(pPage->ShowMeetingList());
    EXPECT_EQ(2, Count("MGRestGetConferenceListReq"));

    EXPECT_TRUE(Switch(2));
    CControlUI* pPrev = nullptr;
    CControlUI* pCur = nullptr;
    // Previous and current are told apart by the order of the two arguments. Mixed up, the panel
    // would hide the new view and show the old one.
    pPage->GetShownContainers(&pPrev, &pCur);
    EXPECT_EQ(Find(L"MeetingContainer"), pPrev);
    EXPECT_EQ(Find(L"MeetingHistroyContainer"), pCur);
    EXPECT_FALSE(Find(L"BtnMeetingHistroy")->IsEnabled());
    EXPECT_TRUE(Find(L"BtnMeetingList")->IsEnabled());
    EXPECT_FALSE(Visible(L"VLCreateConf"));
    EXPECT_FALSE(Visible(L"BtnRefreshMeeting"));
    EXPECT_EQ(4, pPage->GetSearchKind());
    // Unlike the meeting list, the history sends no request for the lists when it is asked for
    // again, so the count stays at 2.
    EXPECT_FALSE(pPage->ShowMeetingHistory());
    EXPECT_EQ(2, Count("MGRestGetConferenceListReq"));

    // Leaving the tab and coming back re-enters the history.
    pPage->ShowPage(false);
    pPage->ShowPage(true);
    EXPECT_TRUE(pPage->IsHistoryShown());
    EXPECT_TRUE(Switch(1));
    EXPECT_EQ(3, Count("MGRestGetConferenceListReq"));
}

TEST_F(ConferencePage, TimersRetryAndGiveUpAtTheirFourthTick)
{
    calls.bFirstUse = true;   // the pool's panel stays open
    pPage->ShowPage(true);
    // No answer to the list: the fourth tick of 320 shows what arrived, which is nothing.
    Tick(TIMER_MEETING_RETRY, 3);
    EXPECT_TRUE(Visible(L"RefreshContainer"));
    EXPECT_EQ(English(L"STRING_REFRESH_MEETING_NOTE"), Text(L"RefreshNoteText"));
    Tick(TIMER_MEETING_RETRY);
    EXPECT_EQ(English(L"STRING_GET_CONF_RES_FAILED") + English(L"STRING_PLEASE_TRY_AGAIN_LATER"),
              Text(L"RefreshNoteText"));
    EXPECT_FALSE(Visible(L"MeetingList"));
    // The counter starts again: three more ticks do not give up again.
    conf.running = {Running("7001", "Weekly")};
    // An answer that arrives after the page has given up still brings the list in. The three ticks
    // after it would reach seven in all if the counter had not started again.
    logic.RebuildMeetingList();
    EXPECT_TRUE(Visible(L"MeetingList"));
    Tick(TIMER_MEETING_RETRY, 3);
    EXPECT_TRUE(Visible(L"MeetingList"));

    // The room pool: every tick asks, the fourth also shows the failure.
    const int nAsked = Count("ConfGetConfRoomNumCmd");
    Tick(TIMER_POOL_RETRY, 3);
    EXPECT_EQ(nAsked + 3, Count("ConfGetConfRoomNumCmd"));
    EXPECT_FALSE(Visible(L"TextTryAgain"));
    Tick(TIMER_POOL_RETRY);
    EXPECT_EQ(nAsked + 4, Count("ConfGetConfRoomNumCmd"));
    EXPECT_TRUE(Visible(L"TextTryAgain"));
    EXPECT_FALSE(Visible(L"VLayConfResPoolRest"));
    // The pool's other timer asks once more as well, which makes it the fifth request after the
    // baseline.
    Tick(TIMER_POOL_REFRESH);
    EXPECT_EQ(nAsked + 5, Count("ConfGetConfRoomNumCmd"));

    // The ten-minute refresh asks for the lists again.
    const int nLists = Count("MGRestGetConferenceListReq");
    Tick(TIMER_MEETING_REFRESH);
    EXPECT_EQ(nLists + 1, Count("MGRestGetConferenceListReq"));
}

TEST_F(ConferencePage, TheListShowsItsReasonOrItsRows)
{
    // Each row sets the account and the gatekeeper and names the one message expected. note and
    // tip exclude each other: with note null the empty-list tip shows in place of the refresh
    // note.
    struct TCase
    {
        const char* name;
        // bAnswered says whether the list's answer is played after the refresh. It is false only
        // without a gatekeeper, where the refresh has to show the reason by itself.
        bool bRight, bGk, bGuest, bValidated, bAnswered;
        const wchar_t* note;   // in RefreshNoteText, or null for the empty tip
        const wchar_t* tip;
        bool bCreateOne;
    } cases[] = {
        {"no right", false, true, false, true, true, L"STRING_NOT_OPEN_CONF_RIGHT", nullptr, false},
        {"no gatekeeper", true, false, false, true, false, L"STRING_CONF_UNAVAILABLE_RETRY_LATER", nullptr, false},
        {"empty", true, true, false, true, true, nullptr, L"STRING_CONF_TIP_NOTE", true},
        {"empty guest", true, true, true, true, true, nullptr, L"STRING_GUEST_CONF_TIP_NOTE", false},
        {"empty, not validated", true, true, false, false, true, nullptr, L"STRING_GUEST_CONF_TIP_NOTE", false},
    };
    pPage->ShowPage(true);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        seam.bConfRight = c.bRight;
        seam.bValidated = c.bValidated;
        conf.bGk = c.bGk;
        contact.bGuest = c.bGuest;
        // A refresh without a gatekeeper shows its state at once.
        pPage->RefreshCurrentView();
        if (c.bAnswered)
            logic.RebuildMeetingList();
        EXPECT_FALSE(Visible(L"MeetingList"));
        if (c.note)
        {
            EXPECT_TRUE(Visible(L"RefreshContainer"));
            EXPECT_FALSE(Visible(L"RefreshAnim"));
            EXPECT_EQ(English(c.note), Text(L"RefreshNoteText"));
            EXPECT_FALSE(Visible(L"ConfTipContainer"));
        }
        else
        {
            EXPECT_FALSE(Visible(L"RefreshContainer"));
            EXPECT_TRUE(Visible(L"ConfTipContainer"));
            EXPECT_EQ(English(c.tip), Text(L"ConfTipNoteText"));
            // An empty list offers its own create button, but only to a validated account that is
            // no guest. The page's usual create button is hidden meanwhile, so the two do not
            // stand side by side.
            EXPECT_EQ(c.bCreateOne, Visible(L"BtnCreateOneConf"));
            EXPECT_FALSE(Visible(L"BtnCreateConference"));
        }
    }
    // Undoes the last case, an account that is not validated, so that the three meetings can show.
    // Each of them gets one row, hence the count of 3.
    seam.bConfRight = seam.bValidated = true;
    conf.bGk = 1;
    contact.bGuest = 0;
    World3();
    pPage->RefreshCurrentView();
    logic.RebuildMeetingList();
    EXPECT_TRUE(Visible(L"MeetingList"));
    EXPECT_FALSE(Visible(L"RefreshContainer"));
    EXPECT_EQ(3, pPage->GetMeetingList()->GetCount());
    EXPECT_NE(nullptr, RowOf(L"7004"));
    wnd.SaveShot(L"conference-page-list");
}

TEST_F(ConferencePage, ThePoolShowsUsedAndLeftOrTheFailure)
{
    // What is left is the total less what is used and never below zero: 10 less 6 gives 4, while 3
    // less 5 gives 0. Half of the pool in use still shows the sufficient icon; 6 of 10 shows the
    // other one.
    struct TCase
    {
        unsigned nTotal, nUsed;
        unsigned nLeft;
        bool bSufficient;
    } cases[] = {{10, 5, 5, true}, {10, 6, 4, false}, {3, 5, 0, true}, {0, 7, 0, true}, {65535, 1, 65534, true}};
    CCycleButtonUI* pCycle = dynamic_cast<CCycleButtonUI*>(Find(L"CycleLabConfRest"));
    ASSERT_NE(nullptr, pCycle);
    calls.bFirstUse = true;
    pRoot->SetVisible(true);
    pPage->UpdateConfResPoolVisibility();
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nTotal) + "/" + std::to_string(c.nUsed));
        // One number carries both values, the total in the low 16 bits and the used rooms in the
        // high 16. For 5 used of 10 that is 5 times 65536 plus 10, or 327690. The case with 65535
        // fills the low half and checks that nothing runs over into the other.
        SendMessageW(wnd.m_hWnd, MTC_UI_CONF_ROOM_POOL_INFO_RSP, 0, static_cast<LPARAM>((c.nUsed << 16) | c.nTotal));
        EXPECT_TRUE(Visible(L"VLayConfResPoolRest"));
        EXPECT_FALSE(Visible(L"TextTryAgain"));
        std::wstring left = English(L"STRING_CONF_RES_LEFT_F");
        left.replace(left.find(L"%d"), 2, std::to_wstring(c.nLeft));
        EXPECT_EQ(left, Text(L"LabConfResLeft"));
        std::wstring used = English(L"STRING_CONF_RES_USED_F");
        used.replace(used.find(L"%d"), 2, std::to_wstring(c.nUsed));
        EXPECT_EQ(used, Text(L"LabConfResUsedPer"));
        EXPECT_NE(std::wstring::npos, std::wstring(Find(L"LabConfResUsedIcon")->GetBkImage())
                                          .find(c.bSufficient ? L"IDB_CONF_RES_SUFF" : L"IDB_CONF_RES_INSUFF"));
        // The ring never goes past its scale.
        EXPECT_EQ(std::min(c.nUsed, c.nTotal), pCycle->GetValue());
    }
    // A value of 0 as a whole stands for a failed request. A total of 0 alone does not: the case
    // with 0 and 7 above still shows its numbers.
    SendMessageW(wnd.m_hWnd, MTC_UI_CONF_ROOM_POOL_INFO_RSP, 0, 0);
    EXPECT_TRUE(Visible(L"TextTryAgain"));
    EXPECT_FALSE(Visible(L"VLayConfResPoolRest"));
    const std::wstring failed = Text(L"TextTryAgain");
    EXPECT_NE(std::wstring::npos, failed.find(English(L"STRING_GET_CONF_RES_FAILED")));
    EXPECT_NE(std::wstring::npos, failed.find(English(L"STRING_PLEASE_TRY_AGAIN_LATER")));

    // The toggle, and a refresh that closes the opened panel again.
    calls.bFirstUse = false;
    // Without first use the panel starts closed. The toggle opens it and swaps the show button for
    // the hide button.
    pPage->ShowPage(true);
    EXPECT_FALSE(Visible(L"HLayConfResPool"));
    pPage->OnToggleConfResPool();
    EXPECT_TRUE(Visible(L"HLayConfResPool"));
    EXPECT_TRUE(Visible(L"BtnConfResPoolHide"));
    EXPECT_FALSE(Visible(L"BtnConfResPoolShow"));
    SendMessageW(wnd.m_hWnd, MTC_UI_CONF_ROOM_POOL_INFO_RSP, 0, (4 << 16) | 10);
    wnd.SaveShot(L"conference-page-pool");
    // A refresh sets the panel back to its starting state, which follows first use: closed here,
    // and open after the flag is set below.
    pPage->RefreshCurrentView();
    EXPECT_FALSE(Visible(L"HLayConfResPool"));
    calls.bFirstUse = true;
    pPage->RefreshCurrentView();
    EXPECT_TRUE(Visible(L"HLayConfResPool"));
}

TEST_F(ConferencePage, AnAccountWithTheSecondRightNeitherSeesNorAsksThePool)
{
    // The right is set before the page is made anew, because the page from SetUp was set up
    // without it. First use would open the pool's panel, so its absence here comes from the right
    // alone.
    contact.dwRightB = 1;
    calls.bFirstUse = true;
    MakePage();
    pPage->ShowPage(true);
    for (const wchar_t* psz : {L"HLayConfResPool", L"BtnConfResPoolShow", L"BtnConfResPoolHide"})
        EXPECT_FALSE(Visible(psz)) << psz;
    EXPECT_EQ(0, Count("ConfGetConfRoomNumCmd"));
}

// Checks the placing by itself, with rectangles and screen sizes passed in, so that neither a
// window nor the real screen plays a part.
TEST_F(ConferencePage, TheInformationWindowStaysOnTheScreen)
{
    // The main window runs from 300 to 564. The information window starts 6 above the icon's top,
    // so 200 gives 194 and 900 gives 894. In the third case the right edge at 564 would leave 236
    // pixels of an 800-pixel screen, so x falls back to 395. Near the bottom, the 40-pixel taskbar
    // brings 894 up to 667.
    const RECT rcMain = {300, 100, 564, 700};
    struct TCase
    {
        RECT rcIcon;
        int nScreenW, nScreenH, nTaskbar;
        POINT expected;
    } cases[] = {
        {{700, 200, 732, 232}, 1920, 1080, 40, {300, 194}},    // beside the icon, to its left
        {{310, 200, 342, 232}, 1920, 1080, 40, {564, 194}},    // no room on the left: the main window's right edge
        {{310, 200, 342, 232}, 800, 1080, 40, {395, 194}},     // and never past the screen's right edge
        {{700, 900, 732, 932}, 1920, 1080, 40, {300, 667}},    // near the taskbar: moved up
        {{700, 900, 732, 932}, 1920, 1200, 0, {300, 894}},
    };
    for (const TCase& c : cases)
    {
        const POINT pt = CConferencePage::InfoWindowPlace(c.rcIcon, rcMain, c.nScreenW, c.nScreenH, c.nTaskbar);
        EXPECT_EQ(c.expected.x, pt.x) << c.rcIcon.left << "," << c.rcIcon.top;
        EXPECT_EQ(c.expected.y, pt.y) << c.rcIcon.left << "," << c.rcIcon.top;
    }
}

TEST_F(ConferencePage, RestingOnAnIconOpensTheWindowOfTheMeetingsKind)
{
    World3();
    ShowList();
    // The window's kind is 1 for a running meeting, 4 for a booked one and 3 for a virtual room.
    // The kind also decides which detail request goes out.
    struct TCase
    {
        const wchar_t* pszNumber;
        int nKind;
        const char* request;
    } cases[] = {{L"7001", 1, "ReqConfDetailInfo"}, {L"7004", 4, "ReqConfDetailInfo"},
                 {L"8001", 3, "ReqVirtualConfDetailInfo"}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        CControlUI* pIcon = RowControl(c.pszNumber)->FindSubControl(L"conficon");
        // Entering the icon tells the page which meeting is meant. The next call opens the window
        // directly, so the test does not wait for the pointer to have rested.
        wnd.m_pm.SendNotify(pIcon, L"mouseenter");
        pPage->ShowMeetingInfo();
        ASSERT_NE(nullptr, pPage->GetShownInfoDlg());
        EXPECT_EQ(c.nKind, pPage->GetShownInfoDlg()->GetKind());
        EXPECT_TRUE(IsWindowVisible(pPage->GetShownInfoDlg()->GetHWND()));
        // The request has to be the latest recorded call, so opening the window is what sent it.
        // Only kind 4 adds the suffix for a booked meeting.
        EXPECT_EQ(std::string(c.request) + (c.nKind == 4 ? "(booked)" : ""), conf.calls.back());
        // The handle is kept because the page gives no dialog back once it is hidden, and the
        // window itself is still to be checked.
        HWND hShown = pPage->GetShownInfoDlg()->GetHWND();
        // A double-click on a row hides it.
        wnd.m_pm.SendNotify(RowControl(c.pszNumber), L"itemactivate");
        EXPECT_EQ(nullptr, pPage->GetShownInfoDlg());
        EXPECT_FALSE(IsWindowVisible(hShown));
    }
}

TEST_F(ConferencePage, HoverButtonsFollowTheRowsKind)
{
    World3();
    ShowList();
    CContainerUI* pRunning = RowControl(L"7001");
    CContainerUI* pRoom = RowControl(L"8001");
    CContainerUI* pBooked = RowControl(L"7004");
    ASSERT_TRUE(pRunning && pRoom && pBooked);

    // A booked meeting gets no hover buttons at all, neither shown nor hidden.
    wnd.m_pm.SendNotify(pBooked, L"mouseenter");
    EXPECT_TRUE(Buttons(pBooked).empty());
    EXPECT_EQ(0, pPage->GetHoverButtonCount());

    wnd.m_pm.SendNotify(pRunning, L"mouseenter");
    // Entering a running meeting's row creates all three buttons but shows only BtnHover. Entering
    // that one swaps it for the audio and video buttons.
    EXPECT_EQ((std::vector<std::wstring>{L"BtnHover+", L"BtnAudioCall-", L"BtnVideoCall-"}), Buttons(pRunning));
    EXPECT_EQ(3, pPage->GetHoverButtonCount());
    wnd.m_pm.SendNotify(pRunning->FindSubControl(L"BtnHover"), L"mouseenter");
    EXPECT_EQ((std::vector<std::wstring>{L"BtnHover-", L"BtnAudioCall+", L"BtnVideoCall+"}), Buttons(pRunning));
    // Leaving hides them; coming back shows the call buttons at once.
    wnd.m_pm.SendNotify(pRunning, L"mouseleave");
    // Leaving hides the buttons but keeps them in the row. That is how the next visit to the same
    // row can show the call buttons straight away, without passing over BtnHover again.
    EXPECT_EQ((std::vector<std::wstring>{L"BtnHover-", L"BtnAudioCall-", L"BtnVideoCall-"}), Buttons(pRunning));
    wnd.m_pm.SendNotify(pRunning, L"mouseenter");
    EXPECT_EQ((std::vector<std::wstring>{L"BtnHover-", L"BtnAudioCall+", L"BtnVideoCall+"}), Buttons(pRunning));
    wnd.SaveShot(L"conference-page-hover");

    // Another row takes the buttons away.
    wnd.m_pm.SendNotify(pRunning, L"mouseleave");
    wnd.m_pm.SendNotify(pRoom, L"mouseenter");
    // Here the buttons are gone from the old row and not just hidden. The new row is a virtual
    // room, which gets the video button alone, visible from the start.
    EXPECT_TRUE(Buttons(pRunning).empty());
    EXPECT_EQ((std::vector<std::wstring>{L"BtnVideoCall+"}), Buttons(pRoom));
    EXPECT_EQ(1, pPage->GetHoverButtonCount());

    // The row's buttons act on their row.
    wnd.m_pm.SendNotify(pRoom, L"mouseleave");
    wnd.m_pm.SendNotify(pRunning, L"mouseenter");
    // The click is sent from the button inside row 7001, and the recorded join has to name that
    // row, although the buttons were on another row in between.
    wnd.m_pm.SendNotify(pRunning->FindSubControl(L"BtnAudioCall"), L"click");
    EXPECT_EQ((std::vector<std::string>{"7001 audio"}), calls.joined);
}

TEST_F(ConferencePage, JoiningAndCreatingFromARow)
{
    World3();
    ShowList();
    // A double-click joins a running or booked meeting with video.
    wnd.m_pm.SendNotify(RowControl(L"7004"), L"itemactivate");
    EXPECT_EQ((std::vector<std::string>{"7004 video"}), calls.joined);
    // Audio on a virtual room joins it by number.
    pPage->OnAudioCall(RowOf(L"8001"));
    EXPECT_EQ("8001 audio", calls.joined.back());
    // Video on a virtual room opens the create dialog; Cancel creates nothing.
    pPage->OnVideoCall(RowOf(L"8001"));
    EXPECT_EQ((std::vector<std::wstring>{L"Room A"}), calls.created);
    EXPECT_EQ(nullptr, conf.pCreated);
    calls.bCreateOk = true;
    pPage->OnVideoCall(RowOf(L"8001"));
    ASSERT_NE(nullptr, conf.pCreated);
    // Name and length come from the dialog, with 120 as the minutes set in SetUp, while the room
    // number comes from the row.
    EXPECT_STREQ("Made here", conf.pCreated->achConfName);
    EXPECT_EQ(120, conf.pCreated->nDuration);
    EXPECT_STREQ("8001", conf.pCreated->achRoomNumber);
    // In a conference, the room is not created.
    conf.pCreated.reset();
    conf.bInConf = 1;
    pPage->OnVideoCall(RowOf(L"8001"));
    EXPECT_EQ(L"STRING_RETRAY_AFTER_QIUT_CONF", calls.asked.back());
    EXPECT_EQ(nullptr, conf.pCreated);
    conf.bInConf = 0;

    // Watching live or a programme: asked first, kept on Cancel.
    struct TCase
    {
        bool bLive, bVod, bAnswer;
        const wchar_t* asked;
        bool bJoined;
    } cases[] = {{true, false, false, L"STRING_QUIT_LIVE_AND_JOIN_CONF", false},
                 {true, false, true, L"STRING_QUIT_LIVE_AND_JOIN_CONF", true},
                 {false, true, false, L"STRING_QUIT_PLAY_AND_JOIN_CONF", false},
                 {false, true, true, L"STRING_QUIT_PLAY_AND_JOIN_CONF", true}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.bLive ? "live " : "vod ") + (c.bAnswer ? "OK" : "Cancel"));
        CLiveState::SetWatching(c.bLive);
        CVodPlayState::SetPlaying(c.bVod);
        // Both records still hold entries from the cases before, and the checks below compare them
        // as a whole.
        calls.joined.clear();
        calls.asked.clear();
        calls.bAnswer = c.bAnswer;
        pPage->OnVideoCall(RowOf(L"7001"));
        EXPECT_EQ((std::vector<std::wstring>{c.asked}), calls.asked);
        EXPECT_EQ(c.bJoined, !calls.joined.empty());
        EXPECT_EQ(c.bLive && !c.bAnswer, CLiveState::IsWatching());
        EXPECT_EQ(c.bVod && !c.bAnswer, CVodPlayState::IsPlaying());
    }
}

TEST_F(ConferencePage, RightClicksOpenTheMenuOfTheRow)
{
    World3();
    ShowList();
    // The running and the booked meeting offer the same two items. The virtual room and the list
    // itself offer none. The row pointers taken here stay good because nothing rebuilds the list
    // during the loop.
    struct TCase
    {
        CControlUI* pSender;
        const char* items;   // null: no menu
    } cases[] = {{RowControl(L"7004"), "VideoCallConf,AudioCallConf"},
                 {RowControl(L"7001"), "VideoCallConf,AudioCallConf"},
                 {RowControl(L"8001"), nullptr},
                 {pPage->GetMeetingList(), nullptr}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.items ? c.items : "none");
        wnd.m_pm.SendNotify(c.pSender, L"rbuttonup", 0, 0, false);
        if (!c.items)
        {
            // Gives a menu opened by a posted message the chance to appear before its absence is
            // checked.
            CListTestWindow::Pump();
            EXPECT_EQ(nullptr, ThreadWindow(L"CMenuWnd"));
            continue;
        }
        CMenuWnd* pMenu = WaitMenu();
        ASSERT_NE(nullptr, pMenu);
        EXPECT_EQ(c.items, Items(pMenu));
        CloseMenu(pMenu);
    }
}

TEST_F(ConferencePage, TheJoinMenuMakesTheButtonsChecks)
{
    World3();
    ShowList();
    // Playing a programme: the menu asks too, and Cancel keeps it playing.
    CVodPlayState::SetPlaying(true);
    // The result says that the command was recognised, not that it was carried out: it is true
    // here although the question was cancelled and nothing was joined.
    EXPECT_TRUE(Pick(L"VideoCallConf", RowOf(L"7004")));
    EXPECT_EQ((std::vector<std::wstring>{L"STRING_QUIT_PLAY_AND_JOIN_CONF"}), calls.asked);
    EXPECT_TRUE(calls.joined.empty());
    EXPECT_TRUE(CVodPlayState::IsPlaying());
    calls.bAnswer = true;
    // The name is in lower case on purpose: commands are matched without regard to case.
    EXPECT_TRUE(Pick(L"audiocallconf", RowOf(L"7004")));
    EXPECT_EQ((std::vector<std::string>{"7004 audio"}), calls.joined);
    EXPECT_FALSE(CVodPlayState::IsPlaying());
    // This command is accepted but joins nothing, so the count stays at 1. An unknown name is
    // turned down with false.
    EXPECT_TRUE(Pick(L"ConveneBookConf", RowOf(L"7004")));
    EXPECT_FALSE(Pick(L"Something", RowOf(L"7004")));
    EXPECT_EQ(1u, calls.joined.size());
}

TEST_F(ConferencePage, TheHistoryViewShowsPreparingEmptyOrTheList)
{
    pPage->ShowPage(true);
    // The store has not been loaded at this point, so the view can only say that it is preparing,
    // and it does so without the icon.
    Switch(2);
    // Not read yet.
    EXPECT_TRUE(Visible(L"MeetingHistoryTipContainer"));
    EXPECT_FALSE(Visible(L"MeetingHistoryTipIcon"));
    EXPECT_FALSE(Visible(L"MeetingHistroyList"));
    EXPECT_EQ(English(L"STRING_PREPARING_MEETING_HISTORY"), Text(L"MeetingHistoryTipText"));
    // A search now does nothing.
    wchar_t szKey[] = L"Weekly";
    // If the search were carried out now, the tip would change to some other text; it has to stay
    // as it is until the history has been read.
    SendMessageW(wnd.m_hWnd, WM_CONF_PAGE_SEARCH, 0, reinterpret_cast<LPARAM>(szKey));
    EXPECT_EQ(English(L"STRING_PREPARING_MEETING_HISTORY"), Text(L"MeetingHistoryTipText"));

    // Nothing is called on the page here: the change of the tip comes from the store's notice
    // alone.
    store.LoadCallHistory();
    EXPECT_TRUE(Visible(L"MeetingHistoryTipIcon"));
    EXPECT_EQ(English(L"STRING_MEETING_HISTORY_TIP"), Text(L"MeetingHistoryTipText"));
    wnd.SaveShot(L"conference-page-history-empty");

    store.AddCallRecord(Conference(L"7001", L"Weekly", world.tNow));
    EXPECT_FALSE(Visible(L"MeetingHistoryTipContainer"));
    EXPECT_TRUE(Visible(L"MeetingHistroyList"));

    // Cancelling the clear keeps the records; OK clears and shows the empty tip.
    EXPECT_TRUE(Pick(L"ClearHistoryMsg", nullptr, true));
    EXPECT_EQ(1, store.GetRecordCount());
    calls.bAnswer = true;
    EXPECT_TRUE(Pick(L"ClearHistoryMsg", nullptr, true));
    EXPECT_EQ(0, store.GetRecordCount());
    EXPECT_TRUE(Visible(L"MeetingHistoryTipContainer"));
    EXPECT_EQ(English(L"STRING_MEETING_HISTORY_TIP"), Text(L"MeetingHistoryTipText"));

    // A store notice while the meeting list shows changes nothing there.
    Switch(1);
    // A marker text: had the page acted on the store's notice, it would have been overwritten.
    Find(L"MeetingHistoryTipText")->SetText(L"untouched");
    store.AddCallRecord(Conference(L"7002", L"Daily", world.tNow));
    EXPECT_EQ(L"untouched", Text(L"MeetingHistoryTipText"));
}

TEST_F(ConferencePage, HistoryMenuCommandsReachTheStore)
{
    store.LoadCallHistory();
    store.AddCallRecord(Conference(L"7001", L"Weekly", world.tNow));
    store.AddCallRecord(Conference(L"7002", L"Daily", world.tNow + 60));
    pPage->ShowPage(true);
    Switch(2);
    Settle();
    CHistroyList* pList = dynamic_cast<CHistroyList*>(Find(L"MeetingHistroyList"));
    ASSERT_NE(nullptr, pList);
    ASSERT_NE(nullptr, pList->FindRoom(L"7001"));
    // The row's conference is passed on with kind 2 and its number, which the recorder joins into
    // "2 7001".
    EXPECT_TRUE(Pick(L"MessageManageMsg", pList->FindRoom(L"7001"), true));
    EXPECT_EQ((std::vector<std::wstring>{L"2 7001"}), calls.located);
    // Cancelled, nothing goes; no row, nothing is asked.
    EXPECT_TRUE(Pick(L"DelHistoryMsg", pList->FindRoom(L"7001"), true));
    EXPECT_EQ(2, store.GetRecordCount());
    // Without a row the command is still recognised, but it stops before the question. The count
    // of questions stays at 1, which is the one cancelled just above.
    EXPECT_TRUE(Pick(L"DelHistoryMsg", nullptr, true));
    EXPECT_EQ(1u, calls.asked.size());
    calls.bAnswer = true;
    EXPECT_TRUE(Pick(L"DelHistoryMsg", pList->FindRoom(L"7001"), true));
    ASSERT_EQ(1, store.GetRecordCount());
    // Only the chosen conference may go, so the record left has to be that of 7002.
    EXPECT_STREQ(L"7002", store.GetRecords()[0].szE164);
    EXPECT_EQ(L"STRING_DEL_MEETING_HISTORY", calls.asked.back());

    // A filter command hides the tip, even when the filter is already set.
    Find(L"MeetingHistoryTipContainer")->SetVisible(true);
    EXPECT_TRUE(Pick(L"ShowAllRecord", nullptr, true));
    EXPECT_FALSE(Visible(L"MeetingHistoryTipContainer"));
    EXPECT_TRUE(Pick(L"ShowTodayRecord", nullptr, true));
    EXPECT_EQ(L"ShowTodayRecord", std::wstring(store.GetShowRecordType()));
    EXPECT_FALSE(Pick(L"Whatever", nullptr, true));

    // The filter menu on the list itself.
    wnd.m_pm.SendNotify(Find(L"MeetingHistroyList"), L"rbuttonup", 0, 0, false);
    CMenuWnd* pMenu = WaitMenu();
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ("ShowAllRecord,ShowTodayRecord,ShowYestodayRecord,ShowThisWeekRecord,Separator,ClearHistoryMsg",
              Items(pMenu));
    CloseMenu(pMenu);
}

TEST_F(ConferencePage, HistoryRowsFoldUnderTheirConferenceAndOfferTheirKindsMenu)
{
    store.LoadCallHistory();
    // Three calls of two conferences, 60 seconds apart. 7001 has the earliest and the latest call,
    // so it comes first only if conferences are ordered by their latest call.
    store.AddCallRecord(Conference(L"7001", L"Weekly", world.tNow));
    store.AddCallRecord(Conference(L"7002", L"Daily", world.tNow + 60));
    store.AddCallRecord(Conference(L"7001", L"Weekly", world.tNow + 120));
    pPage->ShowPage(true);
    Switch(2);
    Settle();
    CHistroyList* pList = dynamic_cast<CHistroyList*>(Find(L"MeetingHistroyList"));
    ASSERT_NE(nullptr, pList) << "the panel's history list control";
    ASSERT_TRUE(pList->IsVisible());
    // One row per conference, the latest first, its two calls folded under it.
    Node* pRoot = pList->GetRootNode();
    ASSERT_EQ(2, pRoot->num_children());
    CHistoryNode* pWeekly = pList->FindRoom(L"7001");
    ASSERT_NE(nullptr, pWeekly);
    EXPECT_EQ(pWeekly, pRoot->child(0));
    ASSERT_EQ(2, pWeekly->num_children());
    CControlUI* pGroupRow = pWeekly->data().list_elment;
    CControlUI* pCallRow = pWeekly->child(0)->data().list_elment;
    // The calls start folded: the conference's row is visible and the call's row exists but is
    // hidden.
    EXPECT_TRUE(pGroupRow->IsVisible());
    EXPECT_FALSE(pCallRow->IsVisible());

    // A click unfolds the conference, a second folds it again; a call's row does not fold.
    wnd.m_pm.SendNotify(pGroupRow, L"itemclick");
    EXPECT_TRUE(pCallRow->IsVisible());
    Settle();
    wnd.SaveShot(L"conference-page-history-rows");
    wnd.m_pm.SendNotify(pCallRow, L"itemclick");
    EXPECT_TRUE(pCallRow->IsVisible());
    wnd.m_pm.SendNotify(pGroupRow, L"itemclick");
    EXPECT_FALSE(pCallRow->IsVisible());

    // The conference's menu, then the call's.
    struct TCase
    {
        CControlUI* pRow;
        const char* items;
    } cases[] = {{pGroupRow, "MessageManageMsg,DelHistoryMsg,ClearHistoryMsg"}, {pCallRow, "DelHistoryDetailMsg"}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.items);
        wnd.m_pm.SendNotify(c.pRow, L"rbuttonup", 0, 0, false);
        CMenuWnd* pMenu = WaitMenu();
        ASSERT_NE(nullptr, pMenu);
        EXPECT_EQ(c.items, Items(pMenu));
        CloseMenu(pMenu);
    }

    // Deleting one call takes its record and its row; the conference keeps the other.
    calls.bAnswer = true;
    // A call's row carries its formatted time as text, so the first call is found by that time and
    // not by its place among the children.
    const CUIString strTime = CMeetingHistoryLogic::FormatCallTime(static_cast<int32_t>(world.tNow));
    Node* pFirstCall = nullptr;
    for (int i = 0; i < pWeekly->num_children(); ++i)
        if (std::wstring(pWeekly->child(i)->data().text.GetData()) == static_cast<const wchar_t*>(strTime))
            pFirstCall = pWeekly->child(i);
    ASSERT_NE(nullptr, pFirstCall);
    EXPECT_TRUE(Pick(L"DelHistoryDetailMsg", pFirstCall, true));
    EXPECT_EQ(2, store.GetRecordCount());
    // The conference's node survives as long as it has a call left, so pWeekly can still be used
    // for the next deletion.
    EXPECT_EQ(1, pWeekly->num_children());
    // Deleting the conference takes its row and both its records' rows.
    EXPECT_TRUE(Pick(L"DelHistoryMsg", pWeekly, true));
    EXPECT_EQ(1, store.GetRecordCount());
    ASSERT_EQ(1, pRoot->num_children());
    EXPECT_EQ(pList->FindRoom(L"7002"), pRoot->child(0));
}

// The lists are rebuilt while a menu is open (a call ends, the ten-minute refresh): the menu's command acts on
// the row the user chose, and keeps nothing of the rows the rebuild freed.
TEST_F(ConferencePage, MenusOutliveARebuildOfTheirList)
{
    World3();
    ShowList();
    // After the rebuild this pointer is used only as an address to compare with, never to reach
    // the row.
    Node* pChosen = RowOf(L"7001");
    CMenuWnd* pMenu = pPage->ShowJoinMeetingMenu(pChosen);
    ASSERT_NE(nullptr, pMenu);
    logic.RebuildMeetingList();
    CControlUI* pItem = MenuItem(pMenu, L"AudioCallConf");
    ASSERT_NE(nullptr, pItem);
    EXPECT_NE(reinterpret_cast<UINT_PTR>(pChosen), pItem->GetTag()) << "the menu holds a freed row";
    CControlUI copy;
    // The command gets a detached copy, as it does from a real menu. It finds the new row of 7001
    // although the one it was opened on is gone.
    copy = *pItem;
    copy.SetManager(nullptr, nullptr, false);
    EXPECT_TRUE(pPage->OnMeetingMenuCommand(&copy));
    EXPECT_EQ((std::vector<std::string>{"7001 audio"}), calls.joined);
    CloseMenu(pMenu);

    store.LoadCallHistory();
    store.AddCallRecord(Conference(L"7001", L"Weekly", world.tNow));
    store.AddCallRecord(Conference(L"7002", L"Daily", world.tNow + 60));
    Switch(2);
    Settle();
    CHistroyList* pList = dynamic_cast<CHistroyList*>(Find(L"MeetingHistroyList"));
    ASSERT_NE(nullptr, pList);
    CHistoryNode* pRoom = pList->FindRoom(L"7002");
    ASSERT_NE(nullptr, pRoom);
    pMenu = pPage->ShowHistoryItemMenu(pRoom->data().list_elment);
    ASSERT_NE(nullptr, pMenu);
    // Every row goes and comes back.
    const std::vector<TCallHistoryRecord> kept = store.GetRecords();
    store.ClearAllRecord(false);
    for (const TCallHistoryRecord& r : kept)
        store.AddCallRecord(r);
    pItem = MenuItem(pMenu, L"DelHistoryMsg");
    ASSERT_NE(nullptr, pItem);
    EXPECT_NE(reinterpret_cast<UINT_PTR>(pRoom), pItem->GetTag()) << "the menu holds a freed row";
    calls.bAnswer = true;
    copy = *pItem;
    copy.SetManager(nullptr, nullptr, false);
    EXPECT_TRUE(pPage->OnHistoryMenuCommand(&copy));
    // The deletion has to hit 7002, on which the menu was opened, and leave 7001.
    ASSERT_EQ(1, store.GetRecordCount());
    EXPECT_STREQ(L"7001", store.GetRecords()[0].szE164);
    CloseMenu(pMenu);
}

TEST_F(ConferencePage, SearchGoesToTheShownListOnlyWhileThePageShows)
{
    World3();
    ShowList();
    wchar_t szKey[] = L"Weekly";
    wchar_t szNone[] = L"zzzz";
    // While the page is hidden a search must not reach its list, so the list stays out of search
    // mode.
    pPage->ShowPage(false);
    SendMessageW(wnd.m_hWnd, WM_CONF_PAGE_SEARCH, 0, reinterpret_cast<LPARAM>(szKey));
    EXPECT_FALSE(pPage->GetMeetingList()->IsSearchMode());

    pPage->ShowPage(true);
    // Showing the page again asks for the lists once more. This plays the answer, so the search
    // meets rows and not the waiting note.
    logic.RebuildMeetingList();
    SendMessageW(wnd.m_hWnd, WM_CONF_PAGE_SEARCH, 0, reinterpret_cast<LPARAM>(szKey));
    EXPECT_TRUE(pPage->GetMeetingList()->IsSearchMode());
    EXPECT_TRUE(RowControl(L"7001")->IsVisible());
    EXPECT_FALSE(RowControl(L"7004")->IsVisible());
    EXPECT_FALSE(Visible(L"RefreshContainer"));
    // With no match, the area of the refresh note is used to say so.
    SendMessageW(wnd.m_hWnd, WM_CONF_PAGE_SEARCH, 0, reinterpret_cast<LPARAM>(szNone));
    EXPECT_TRUE(Visible(L"RefreshContainer"));
    EXPECT_EQ(English(L"STRING_NO_MATCH_RESULT"), Text(L"RefreshNoteText"));
    // A wParam of 1 ends the search, and no key is needed. All rows come back and the note
    // disappears.
    SendMessageW(wnd.m_hWnd, WM_CONF_PAGE_SEARCH, 1, 0);
    EXPECT_FALSE(pPage->GetMeetingList()->IsSearchMode());
    EXPECT_FALSE(Visible(L"RefreshContainer"));
    EXPECT_TRUE(RowControl(L"7004")->IsVisible());
}

TEST_F(ConferencePage, TheBarMovesInOnceAndOutWithoutBeingDestroyed)
{
    pPage->ShowPage(true);
    CConfNotifyPage::Create(&wnd.m_pm, nullptr);
    CControlUI* pBar = CConfNotifyPage::GetInstance()->GetRootControl();
    // Leaving before the bar was ever taken in must do nothing, since the slot does not hold the
    // bar yet.
    pPage->Deactivate();   // not active: nothing
    EXPECT_FALSE(pPage->IsActive());
    pPage->Activate();
    // The second call must not add the bar again; the slot would then hold the same control twice.
    pPage->Activate();
    CContainerUI* pSlot = dynamic_cast<CContainerUI*>(Find(L"ConfNotify"));
    ASSERT_NE(nullptr, pSlot);
    EXPECT_EQ(1, pSlot->GetCount());
    EXPECT_EQ(pBar, pSlot->GetItemAt(0));
    EXPECT_TRUE(Visible(L"ConfNotifyLayout"));
    pPage->Deactivate();
    EXPECT_EQ(0, pSlot->GetCount());
    EXPECT_FALSE(Visible(L"ConfNotifyLayout"));
    // The bar keeps the same root control after leaving the slot, so it was taken out and not
    // deleted, and it can move in again below.
    EXPECT_EQ(pBar, CConfNotifyPage::GetInstance()->GetRootControl());
    pPage->Activate();
    EXPECT_EQ(pBar, pSlot->GetItemAt(0));
    // The bar leaves the slot before it is destroyed, so the slot keeps no pointer to its
    // controls.
    pPage->Deactivate();
    CConfNotifyPage::Destroy();
}

TEST_F(ConferencePage, TheCreateButtonsOpenTheCreateDialog)
{
    // Both buttons, the page's own and the one in the empty list's tip, end in the same callback.
    // The clicks are sent directly, so it does not matter whether the buttons are visible.
    wnd.m_pm.SendNotify(Find(L"BtnCreateConference"), L"click");
    wnd.m_pm.SendNotify(Find(L"BtnCreateOneConf"), L"click");
    EXPECT_EQ(2, calls.nCreateConference);
    // A guest may not create one.
    pPage->ShowPage(true);
    EXPECT_TRUE(Visible(L"BtnCreateConference"));
    contact.bGuest = 1;
    // The guest flag is set after the first page was made, so a new page is needed for it to take
    // effect on the button.
    MakePage();
    EXPECT_FALSE(Visible(L"BtnCreateConference"));
}

TEST_F(ConferencePage, ArrivingDetailsRedrawTheRowAndTheShownWindow)
{
    World3();
    ShowList();
    // Kept over the update on purpose: the row has to be redrawn in place, so this very control
    // must show the new text.
    CControlUI* pState = RowControl(L"7004")->FindSubControl(L"description");
    const std::wstring before = static_cast<const wchar_t*>(pState->GetText());
    // The booked meeting moves to another day.
    TMeetingInfo* pInfo = new TMeetingInfo();
    // Fetches the meeting into a separate object. Changing its start time below leaves the list's
    // own entry alone until UpdateFromDetail brings the change in.
    ASSERT_TRUE(logic.FindMeeting(L"7004", *pInfo));
    strcpy(pInfo->achStartTime, "2031-03-07 10:30:00");
    // The information window is opened before the details arrive, so that one update meets both
    // the row and the open window. The window has to stay open through it.
    wnd.m_pm.SendNotify(RowControl(L"7004")->FindSubControl(L"conficon"), L"mouseenter");
    pPage->ShowMeetingInfo();
    ASSERT_NE(nullptr, pPage->GetShownInfoDlg());
    logic.UpdateFromDetail(*pInfo);
    delete pInfo;
    const std::wstring after = static_cast<const wchar_t*>(pState->GetText());
    EXPECT_NE(before, after);
    // The row has to show the state text of the stored meeting, which proves that the logic took
    // the new time over as well as the row.
    EXPECT_EQ(std::wstring(logic.GetMeeting(L"7004")->GetStateText()), after);
    EXPECT_NE(nullptr, pPage->GetShownInfoDlg());
    // A number the list does not hold changes no row.
    std::unique_ptr<TMeetingInfo> pOther(new TMeetingInfo());
    // Only the number is filled in, and no row has it. The update has to pass over the list
    // without touching the row of 7004.
    strcpy(pOther->achNumber, "9999");
    logic.UpdateFromDetail(*pOther);
    EXPECT_EQ(after, std::wstring(pState->GetText()));
}
