// The "more" pages in a real main window: their grids, the conference checks
// behind "Create Conference", the group and contact openers, the message
// manager and the in-conference notice bar across tab switches.
#include <gtest/gtest.h>

#include <functional>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "FrameFixture.h"
#include "ThreadWindows.h"
#include "HotKeyTestConfig.h"
#include "mainframe/HotkeyLogic.h"
#include "VerAde.h"
#include "callmeeting/CallMeetingLogic.h"
#include "chatgroup/ChatGroupLogic.h"
#include "ChatRecords.h"
#include "chatdlg/ChatMsgFields.h"
#include "v4/V4AddContactDlg.h"
#include "v4/V4ContactLogic.h"
#include "v4/tests/V4ContactKit.h"
#include "log/StandInLog.h"
#include "mainpanel/BasePage.h"
#include "mainpanel/MoreActions.h"
#include "mainpanel/MorePage.h"
#include "mainpanel/PanelPages.h"
#include "msgmgr/MsgMgrDlg.h"
#include "organization/dialogs/AddContactDlg.h"
#include "organization/ArchLogic.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "system/TextHelpers.h"
#include "video/LiveState.h"

using namespace LumoraCore;

namespace {

// Answers the panel's questions about account and call state from plain fields, so a test arranges
// a situation by setting flags. The defaults describe a user who may create a conference: no call,
// no download and a free room.
class CMoreSeam : public CPanelSeam
{
public:
    // Returns the guest flag: true makes the conference checks treat the user as a guest.
    bool IsAccountValidated() override { return m_bGuest; }
    bool IsCalling() override { return m_bCalling; }
    bool IsWaitAnswer() override { return m_bWaiting; }
    bool IsInConf() override { return m_bInConf; }
    bool IsUpdateDownloading() override { return m_bDownloading; }
    bool HasFreeVirtualRoom() override { return m_bFreeRoom; }
    std::vector<std::string> GetTempContactJids() override { return m_vecTemp; }

    bool m_bGuest = false;
    bool m_bCalling = false;
    bool m_bWaiting = false;
    bool m_bInConf = false;
    bool m_bDownloading = false;
    bool m_bFreeRoom = true;
    std::vector<std::string> m_vecTemp;
};

// The in-conference bar as one control that pages pass on; it is the
// bar's while no page holds it.
class CTestNotifyBar : public CBasePage
{
public:
    // Makes the bar as a bare container and sets it as the page's root, so the panel can hand it
    // to the pages like the real one.
    CTestNotifyBar() : m_pBar(new CContainerUI())
    {
        m_pBar->SetName(L"TestNotifyBar");
        m_pRoot = m_pBar;
    }
    ~CTestNotifyBar() override
    {
        // A container deletes the controls it holds, so the bar is freed here only while it has no
        // parent. This also reads the bar, so a page that still holds it must not be destroyed
        // earlier; TearDown takes care of that.
        if (!m_pBar->GetParent())
            delete m_pBar;
    }
    void InitPage(CContainerUI*, HWND hOwner, CPaintManagerUI* pManager) override
    {
        m_hOwner = hOwner;
        m_pManager = pManager;
    }
    void ShowPage(bool) override {}
    CContainerUI* m_pBar;
    // Set through the "set active" call and read back through the "is active" question, both in
    // CBarPages. It is the only state of the bar that the pages can ask for.
    bool m_bOn = false;
};

// Replaces one role, the notice bar, with the test's own page and leaves all other roles to the
// wrapped factory. Calls and questions are told apart by the page pointer, not by the role.
class CBarPages : public IPanelPages
{
public:
    explicit CBarPages(IPanelPages& inner) : m_inner(inner) {}
    CBasePage* CreatePage(int nRole) override
    {
        // Remembers the bar made last, because the other methods recognise it by this pointer and
        // the tests reach the container through it.
        return nRole == PANEL_PAGE_NOTIFY_BAR ? (m_pBar = new CTestNotifyBar()) : m_inner.CreatePage(nRole);
    }
    void DeletePage(int nRole, CBasePage* pPage) override
    {
        // Forgotten before the page is deleted, so the pointer never refers to a page that is
        // already gone.
        if (pPage == m_pBar)
            m_pBar = nullptr;
        m_inner.DeletePage(nRole, pPage);
    }
    void CallPage(int nRole, CBasePage* pPage, int nCall, WPARAM wParam, LPARAM lParam) override
    {
        // Only the "set active" call has an effect on the test bar; others for it are dropped. The
        // wrapped factory must not see them, as it would treat the object as the program's own bar
        // page, which it is not.
        if (pPage == m_pBar && nCall == PAGE_CALL_SET_ACTIVE)
            m_pBar->m_bOn = wParam != 0;
        else if (pPage != m_pBar)
            m_inner.CallPage(nRole, pPage, nCall, wParam, lParam);
    }
    bool AskPage(int nRole, CBasePage* pPage, int nAsk) override
    {
        // The test bar answers yes only to "is active", and only while it is on. Every other
        // question about it gets no.
        if (pPage == m_pBar)
            return nAsk == PAGE_ASK_IS_ACTIVE && m_pBar->m_bOn;
        return m_inner.AskPage(nRole, pPage, nAsk);
    }
    bool ShowSubView(int nRole, CBasePage* pPage, int nIndex, CControlUI** ppOut, CControlUI** ppIn) override
    {
        return m_inner.ShowSubView(nRole, pPage, nIndex, ppOut, ppIn);
    }
    IPanelPages& m_inner;
    CTestNotifyBar* m_pBar = nullptr;
};


// Reads the message of a box from its "note" control. A window without a box object, or a box
// without that control, gives an empty string, which the callers treat as no text.
std::wstring BoxText(HWND hBox)
{
    CMessageBoxDlg* pBox = WindowObject<CMessageBoxDlg>(hBox);
    CControlUI* pNote = pBox ? pBox->GetPaintManagerPtr()->FindControl(L"note") : nullptr;
    return pNote ? pNote->GetText().GetData() : std::wstring();
}

void CloseBoxes()
{
    // The windows are collected before the first one is closed, so closing does not disturb the
    // loop. The short pump afterwards lets them finish going away.
    for (HWND h : ThreadWindows(L"CMessageBoxDlg"))
        SendMessageW(h, WM_CLOSE, 0, 0);
    PumpFor(20);
}

// Runs the step from a timer while a modal loop of the action runs.
std::function<bool()> g_step;
// Thread timer callback that runs the stored step once. A step that returns false is stored again
// and gets a new timer, so it is retried about every 50 ms until it returns true.
void CALLBACK RunStep(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    // One run at a time: a step may itself pump messages.
    KillTimer(nullptr, idEvent);
    std::function<bool()> step = std::move(g_step);
    // A moved-from function has no defined content, so it is emptied explicitly. If the step pumps
    // and another timer fires meanwhile, that run finds nothing to do.
    g_step = nullptr;
    if (step && !step())
    {
        g_step = std::move(step);
        SetTimer(nullptr, 0, 50, RunStep);
    }
}
// Call this before the click that opens a modal dialog, as the click does not return until the
// dialog closes. The timer belongs to no window, so any message loop of the thread delivers it,
// the dialog's own included.
void WhileModal(std::function<bool()> step)
{
    g_step = std::move(step);
    SetTimer(nullptr, 0, 50, RunStep);
}

// Makes a persistent group whose room id comes from the number, so 0 gives "room-0" and 31 gives
// "room-31". Different ids keep the groups apart when the limit is filled up.
TChatGroupInfo FixedGroup(int n)
{
    TChatGroupInfo t;
    ClearChatGroupInfo(t);
    snprintf(t.achRoomId, sizeof(t.achRoomId), "room-%d", n);
    PutUtf8Field(t.achName, L"fixed");
    t.bPersistent = 1;
    t.nRoomType = 1;
    return t;
}

// Expected texts come from the same language table that the pages use, so the tests do not depend
// on the wording of a language.
std::wstring L2(const wchar_t* pszKey) { return LangText(pszKey); }

}  // namespace

// Fixture for the "more" pages. Account and call state come from m_more, the notice bar from
// m_pages, and buttons are pressed by name through ClickButton as a user would press them.
class MorePageTest : public FrameEventsTest
{
protected:
    void SetUp() override
    {
        FrameEventsTest::SetUp();
        // Installed after the base set-up, so from here on the panel's questions go to m_more.
        SetMtcSeam(&m_more);
        CChatGroupLogic::Instance().ResetForTest();
        CLiveState::SetWatching(false);
        CVodPlayState::SetPlaying(false);
        SetTerminalType(L"ordinaryVL");
        // Takes the calls noted so far and drops them, so a test's first look at the notes sees
        // only its own.
        TakeStandInCalls();
    }
    void TearDown() override
    {
        // Dropped before anything below pumps messages. A timer that is still running then finds
        // no step and does not start again.
        g_step = nullptr;
        CloseBoxes();
        if (CAddContactDlg::HasInstance())
            CAddContactDlg::DestroyInstance();
        if (CV4AddContactDlg::HasInstance())
            CV4AddContactDlg::DestroyInstance();
        // The bar goes back to its page before the panel goes.
        if (m_pPanel && m_pPanel->GetCurrentTab() == 4 && !m_pPanel->IsV4())
            m_pPanel->Click(CImDlg::CLICK_CONTACT);
        else if (m_pPanel && m_pPanel->GetCurrentTab() == 4)
            m_pPanel->Click(CImDlg::CLICK_V4_CONTACT);
        WaitSlide();
        CChatGroupLogic::Instance().ResetForTest();
        SetTerminalType(L"ordinaryVL");
        FrameEventsTest::TearDown();
    }
    void OpenPanel(int nPlatform = 3)
    {
        // The platform has to be in the seam before the panel is built, since it decides which
        // layout and pages are made: 3 gives the newer ones and 1 the older.
        m_more.m_nPlatform = nPlatform;
        CArchLogic::Instance().Reset();
        m_pPanel = OpenMainPanel(m_pFrame, m_hFrame);
        ASSERT_NE(nullptr, m_pPanel);
    }
    void OpenMoreTab()
    {
        OpenPanel();
        m_pPanel->Click(CImDlg::CLICK_MORE);
        ASSERT_TRUE(WaitSlide());
        ASSERT_EQ(4, m_pPanel->GetCurrentTab());
    }
    bool WaitSlide()
    {
        // No panel counts as finished, so TearDown can call this even when a test failed before it
        // opened one.
        return !m_pPanel ||
               PumpUntil([&] { return !m_pPanel->IsAnimating() && m_pPanel->GetPendingClickCount() == 0; }, 3000);
    }
    CControlUI* Control(const wchar_t* pszName) { return m_pFrame->GetPaintManagerPtr()->FindControl(pszName); }
    void ClickButton(const wchar_t* pszName)
    {
        CControlUI* p = Control(pszName);
        ASSERT_NE(nullptr, p) << pszName;
        // Runs the button's action directly. If the action opens a modal dialog, this line returns
        // only when that dialog is closed, so such tests call WhileModal first.
        p->Activate();
        PumpFor(20);
    }
    // The text of the logic's tip box, empty when none is up.
    std::wstring TipText() { return BoxText(g_pMainLogic->GetTipMsgBox()); }
    // The create-conference dialog: the real one on the newer platform (closed
    // again here), the older platform's noted call.
    static bool CreateDialogOpened(const std::vector<std::string>& vecCalls)
    {
        // Either sign is enough: a dialog window on this thread or a noted create call. Windows
        // are destroyed as they are found, so asking a second time does not see the same dialog
        // again.
        bool bOpened = false;
        for (HWND h : ThreadWindows(L"CCallMeetingDlg"))
        {
            bOpened = true;
            DestroyWindow(h);
        }
        for (const std::string& s : vecCalls)
            if (s.find("CallMeetingDlg::Create") != std::string::npos)
                bOpened = true;
        return bOpened;
    }

    CMoreSeam m_more;
    // Declared before the scope that installs it, so it wraps the program's factory and not
    // itself, and so that it is still alive when the scope puts the old factory back.
    CBarPages m_pages{GetPanelPages()};
    CPagesScope m_pagesScope{&m_pages};
    CImDlg* m_pPanel = nullptr;
};

// Checks the names, texts and sizes of the grid's buttons and the tooltip of the screen-capture
// button, which contains the shortcut while one is set.
TEST_F(MorePageTest, TheGridShowsItsButtonsAndTheCaptureKeyInTheTooltip)
{
    CHotKeyConfig config;
    // The logic keeps a pointer to this local object. The key is filled in before the page is
    // made, and the pointer is cleared at the end, before the object goes.
    CHotkeyLogic::SetSettings(&config);
    config.m_snap.nVk = 67;
    config.m_snap.nSys = 6;
    OpenMoreTab();
    const struct
    {
        const wchar_t* pszName;
        const wchar_t* pszKey;
    } kButtons[] = {
        {L"btnAddContact", L"STRING_IM_ADD_CONTACT"},   {L"btnCreateConf", L"STRING_IM_CREATE_CONF"},
        {L"btnScreenShot", L"STRING_IM_SCREEN_CATCH"}, {L"btnPersistGroup", L"STRING_IM_CREATE_PERSIST_GROUP"},
        {L"btnTempGroup", L"STRING_IM_CREATE_TEMP_GROUP"}, {L"btnMsgManage", L"STRING_MSGMGR"},
        {L"btnConfdesk", L"STRING_IM_MEETING_MANAGE"}, {L"btnSetting", L"STRING_IM_SETTING"},
    };
    for (const auto& b : kButtons)
    {
        CControlUI* p = Control(b.pszName);
        ASSERT_NE(nullptr, p) << b.pszName;
        EXPECT_TRUE(p->IsVisible()) << b.pszName;
        EXPECT_EQ(L2(b.pszKey), p->GetText().GetData()) << b.pszName;
        // Every visible button has the same fixed size of 68 by 78, so a text that is too long
        // must not widen its cell.
        EXPECT_EQ(68, p->GetPos().right - p->GetPos().left) << b.pszName;
        EXPECT_EQ(78, p->GetPos().bottom - p->GetPos().top) << b.pszName;
        // The grid's layout holds every row whole: nothing is cut below.
        const RECT rcGrid = p->GetParent()->GetParent()->GetPos();
        // The button's parent is its row and the row's parent is the grid. A grid laid out too low
        // would cut the last row, and its buttons would then end below this edge.
        EXPECT_LE(p->GetPos().bottom, rcGrid.bottom) << b.pszName;
    }
    ASSERT_NE(nullptr, Control(L"btnWhiteBoard"));
    // The button exists in the layout but stays hidden, which is why it is missing from the table
    // above.
    EXPECT_FALSE(Control(L"btnWhiteBoard")->IsVisible());
    EXPECT_EQ(L2(L"STRING_IM_ADD_CONTACT_TIP"), Control(L"btnAddContact")->GetToolTip().GetData());
    const std::wstring strWithKey = std::wstring(L2(L"STRING_SCREEN_CATCH")) + L" " +
                                    static_cast<const wchar_t*>(GetHotKeyText(67, 6));
    EXPECT_EQ(strWithKey, Control(L"btnScreenShot")->GetToolTip().GetData());
    // Ensures that the expected text really contains a shortcut. If the key text were empty, the
    // comparison before this could still succeed.
    EXPECT_NE(std::wstring::npos, strWithKey.find(L" + ")) << "the key's display text";
    SaveWindowPicture(m_hFrame, L"more_page");

    // The settings window's notice: no key any more, the plain text.
    config.m_snap.nVk = 0;
    config.m_snap.nSys = 0;
    // Changing the settings does not touch a tooltip that is already set. This call reads them
    // again, and with key 0 the tooltip is the plain text without a shortcut.
    m_pPanel->RefreshMorePageTip();
    EXPECT_EQ(L2(L"STRING_SCREEN_CATCH"), Control(L"btnScreenShot")->GetToolTip().GetData());
    CHotkeyLogic::SetSettings(nullptr);
}

// Several reasons to refuse can hold at once, and the user gets the tip of the first check that
// fails. Where a case sets two or more reasons, the expected tip names the earlier check.
TEST_F(MorePageTest, CreateConferenceRefusesInItsOrder)
{
    OpenMoreTab();
    struct TCase
    {
        const char* pszWhat;
        std::function<void(CMoreSeam&)> arrange;
        const wchar_t* pszTip;  // null: the dialog opens
    };
    const TCase kCases[] = {
        {"all well", [](CMoreSeam&) {}, nullptr},
        {"satellite before everything",
         [](CMoreSeam& s) {
             // Sets the terminal type and four other reasons together: guest, no permission, no
             // service and already in a conference. Only the satellite tip may appear.
             SetTerminalType(L"statelliteVL");
             s.m_bGuest = true;
             s.m_bConfRight = false;
             s.m_bGk = false;
             s.m_bInConf = true;
         },
         L"STRING_ND_CREATE_CONF_TIP"},
        {"guest before the permission",
         [](CMoreSeam& s) {
             s.m_bGuest = true;
             s.m_bConfRight = false;
         },
         L"STRING_GUEST_CREATE_CONF_TIP"},
        {"no permission", [](CMoreSeam& s) { s.m_bConfRight = false; }, L"STRING_CREATE_CONF_TIP"},
        {"no conference service",
         [](CMoreSeam& s) {
             // Service is missing and a call is going out at the same time. The tip about the
             // service shows that this check comes before the call state is looked at.
             s.m_bGk = false;
             s.m_bCalling = true;
         },
         L"STRING_CONF_UNAVAILABLE_RETRY_LATER"},
        {"calling", [](CMoreSeam& s) { s.m_bCalling = true, s.m_bWaiting = true; }, L"STRING_RETRAY_AFTER_CANCEL_CALLING"},
        {"called", [](CMoreSeam& s) { s.m_bWaiting = true, s.m_bInConf = true; }, L"STRING_RETRAY_AFTER_CANCEL_CALLED"},
        {"in a conference", [](CMoreSeam& s) { s.m_bInConf = true, s.m_bDownloading = true; },
         L"STRING_RETRAY_AFTER_QIUT_CONF"},
        {"downloading an update", [](CMoreSeam& s) { s.m_bDownloading = true; }, L"STRING_UPDATE_DISABLE_CONF_CREATE"},
    };
    for (const TCase& c : kCases)
    {
        CMoreSeam fresh;
        fresh.m_nPlatform = 3;
        fresh.m_self.bEnableSatellite = 1;
        // Copies a fresh set of flags over the installed seam, so nothing from the case before
        // remains. The seam object itself stays the same, so it does not have to be installed
        // again.
        m_more = fresh;
        // The terminal type is kept outside the seam and has to be put back separately; otherwise
        // the satellite case would make all later cases fail on its tip.
        SetTerminalType(L"ordinaryVL");
        c.arrange(m_more);
        // Leaves recognisable values behind, mode 7 and the name "before". A refusal must keep
        // them, while an accepted press must replace them with mode 0 and its own preset name.
        CCallMeetingLogic::Instance().SetupCallMeeting(false, false, 7, L"before");
        TakeStandInCalls();
        ClickButton(L"btnCreateConf");
        const std::vector<std::string> vecCalls = TakeStandInCalls();
        if (c.pszTip)
        {
            EXPECT_EQ(L2(c.pszTip), TipText()) << c.pszWhat;
            EXPECT_FALSE(CreateDialogOpened(vecCalls)) << c.pszWhat;
            EXPECT_EQ(7, CCallMeetingLogic::Instance().GetCallMode()) << c.pszWhat << ": a refusal leaves the set-up";
        }
        else
        {
            // The one accepted case: no tip, the dialog opens, and the call set-up is in create
            // mode with the satellite flag taken from the account.
            EXPECT_EQ(L"", TipText()) << c.pszWhat;
            EXPECT_TRUE(CreateDialogOpened(vecCalls)) << c.pszWhat;
            EXPECT_TRUE(CCallMeetingLogic::Instance().IsCreateMode()) << c.pszWhat;
            EXPECT_EQ(0, CCallMeetingLogic::Instance().GetCallMode()) << c.pszWhat << ": template 0";
            EXPECT_TRUE(CCallMeetingLogic::Instance().IsSatelliteAccount()) << c.pszWhat;
            EXPECT_EQ(L"", CCallMeetingLogic::Instance().GetPresetName()) << c.pszWhat;
        }
        // Closed after each case, so that TipText in the next case cannot read this case's text.
        g_pMainLogic->CloseTipMsgBox();
    }
    SetTerminalType(L"ordinaryVL");
}

// On platform 1 a missing conference right does not stop the dialog, while the guest check still
// applies. The right stays off for the second press, so the guest tip there comes from the guest
// flag alone.
TEST_F(MorePageTest, TheOlderPlatformSkipsThePermission)
{
    OpenPanel(1);
    m_more.m_bConfRight = false;
    m_pPanel->Click(CImDlg::CLICK_V4_MORE);
    ASSERT_TRUE(WaitSlide());
    ClickButton(L"V4BtnCreateConf");
    EXPECT_EQ(L"", TipText());
    EXPECT_TRUE(CreateDialogOpened(TakeStandInCalls()));
    // A guest is still refused there.
    m_more.m_bGuest = true;
    ClickButton(L"V4BtnCreateConf");
    EXPECT_EQ(L2(L"STRING_GUEST_CREATE_CONF_TIP"), TipText());
}

// A watched live stream and a running playback each bring a question before the dialog opens. Each
// OK stops its own player, and the first answer that is not OK ends the attempt.
TEST_F(MorePageTest, LiveAndPlaybackAreStoppedOnlyWhenTheUserAgrees)
{
    OpenMoreTab();
    struct
    {
        bool bLive, bVod;
        std::vector<int> answers;  // per question: 1 OK, 2 Cancel, 0 closed
        std::vector<const wchar_t*> asked;
        // For both players with answers OK then Cancel, the live stream is stopped, the playback
        // goes on and no dialog opens. An agreed first stop is not taken back by the second
        // refusal.
        bool bLiveAfter, bVodAfter, bOpened;
    } const kCases[] = {
        {true, false, {2}, {L"STRING_QUIT_LIVE_TO_CREATE_CONF"}, true, false, false},
        {true, false, {0}, {L"STRING_QUIT_LIVE_TO_CREATE_CONF"}, true, false, false},
        {true, false, {1}, {L"STRING_QUIT_LIVE_TO_CREATE_CONF"}, false, false, true},
        {false, true, {1}, {L"STRING_QUIT_PLAY_TO_CREATE_CONF"}, false, false, true},
        {true, true, {1, 2}, {L"STRING_QUIT_LIVE_TO_CREATE_CONF", L"STRING_QUIT_PLAY_TO_CREATE_CONF"}, false, true, false},
        {true, true, {1, 1}, {L"STRING_QUIT_LIVE_TO_CREATE_CONF", L"STRING_QUIT_PLAY_TO_CREATE_CONF"}, false, false, true},
    };
    int nCase = 0;
    for (const auto& c : kCases)
    {
        ++nCase;
        CLiveState::SetWatching(c.bLive);
        CVodPlayState::SetPlaying(c.bVod);
        std::vector<std::wstring> asked;
        size_t nNext = 0;
        // Runs once per try while the button's action is blocked in a message box. It answers one
        // box, then returns false as long as answers are left, so RunStep calls it again for the
        // next question.
        WhileModal([&]() {
            std::vector<HWND> boxes = ThreadWindows(L"CMessageBoxDlg");
            if (boxes.empty())
                return false;
            CMessageBoxDlg* pBox = WindowObject<CMessageBoxDlg>(boxes[0]);
            // The window can be found before its object is available, so the step asks to be
            // called again and does not use up an answer.
            if (!pBox)
                return false;
            asked.push_back(BoxText(boxes[0]));
            const int nAnswer = nNext < c.answers.size() ? c.answers[nNext] : 2;
            ++nNext;
            if (nAnswer == 0)
                PostMessageW(boxes[0], WM_CLOSE, 0, 0);
            else
                pBox->GetPaintManagerPtr()->FindControl(nAnswer == 1 ? L"OK" : L"Cancel")->Activate();
            return nNext >= c.answers.size();
        });
        TakeStandInCalls();
        ClickButton(L"btnCreateConf");
        // A fatal check, because the loop below indexes both lists with the same number and must
        // not run past the shorter one.
        ASSERT_EQ(c.asked.size(), asked.size()) << "case " << nCase;
        for (size_t i = 0; i < asked.size(); ++i)
            EXPECT_EQ(L2(c.asked[i]), asked[i]) << "case " << nCase;
        EXPECT_EQ(c.bLiveAfter, CLiveState::IsWatching()) << "case " << nCase;
        EXPECT_EQ(c.bVodAfter, CVodPlayState::IsPlaying()) << "case " << nCase;
        EXPECT_EQ(c.bOpened, CreateDialogOpened(TakeStandInCalls())) << "case " << nCase;
        // The question comes after the set-up: declining leaves it prepared.
        EXPECT_TRUE(CCallMeetingLogic::Instance().IsCreateMode()) << "case " << nCase;
        // The step refers to variables of this round by reference. Dropping it here keeps a late
        // timer from using them after the round has ended.
        g_step = nullptr;
    }
    CLiveState::SetWatching(false);
    CVodPlayState::SetPlaying(false);
}

TEST_F(MorePageTest, AllVirtualRoomsTakenGivesANoticeInsteadOfTheDialog)
{
    OpenMoreTab();
    m_more.m_bFreeRoom = false;
    // Emptied first, so the last notice in the list afterwards can only come from this press.
    g_pMainLogic->ClearPopNotices();
    ClickButton(L"btnCreateConf");
    EXPECT_FALSE(CreateDialogOpened(TakeStandInCalls()));
    ASSERT_FALSE(g_pMainLogic->GetPopNotices().empty());
    const CMainLogic::TPopNotice& n = g_pMainLogic->GetPopNotices().back();
    EXPECT_EQ(L2(L"STRING_VCONF_ERR_ALL_ROOM_USED"), static_cast<const wchar_t*>(n.strText));
    EXPECT_EQ(L2(L"STRING_TIP"), static_cast<const wchar_t*>(n.strTitle));
    EXPECT_EQ(2, n.nPopType);
    EXPECT_EQ(3000, n.nStayMs);
    // The notice would stay up for its 3000 ms and could show during the next test, so it is taken
    // down here.
    g_pMainLogic->HideAllPops();
}

// The limit of 32 holds for persistent groups only and is checked when the button is pressed. Both
// group buttons share one dialog, so a press while it is open never makes a second one.
TEST_F(MorePageTest, GroupButtonsKeepTheLimitAndRaiseAnOpenDialog)
{
    OpenMoreTab();
    for (int i = 0; i < 32; ++i)
        CChatGroupLogic::Instance().AddChatGroup(FixedGroup(i));
    ClickButton(L"btnPersistGroup");
    std::vector<HWND> boxes = ThreadWindows(L"CMessageBoxDlg");
    ASSERT_EQ(1u, boxes.size()) << "the limit tip";
    EXPECT_NE(std::wstring::npos, BoxText(boxes[0]).find(L"32"));
    EXPECT_TRUE(ThreadWindows(L"CCreateChatGroupDlg").empty());
    // The later check that no tip appears needs a start without boxes, so the limit tip is closed
    // first.
    CloseBoxes();

    // Temporary groups still open; a second press only raises the open one.
    int nDialogs = -1;
    HWND hFirst = nullptr;
    WhileModal([&]() {
        std::vector<HWND> open = ThreadWindows(L"CCreateChatGroupDlg");
        if (open.empty())
            return false;
        hFirst = open[0];
        // Pressed from inside the open dialog's own message loop. With 32 groups present, the
        // persistent button would normally bring the limit tip; here both presses must only raise
        // the existing dialog.
        ClickButton(L"btnTempGroup");
        ClickButton(L"btnPersistGroup");
        nDialogs = static_cast<int>(ThreadWindows(L"CCreateChatGroupDlg").size());
        const bool bNoTip = ThreadWindows(L"CMessageBoxDlg").empty();
        EXPECT_TRUE(bNoTip) << "an open dialog is raised before the limit is looked at";
        // Posted, not sent, so the step returns before the dialog starts to close.
        PostMessageW(hFirst, WM_CLOSE, 0, 0);
        return true;
    });
    // Does not return until the step has closed the dialog, so the values the step filled in are
    // ready for the checks below. The -1 in nDialogs would show that it never ran.
    ClickButton(L"btnTempGroup");
    EXPECT_NE(nullptr, hFirst) << "the temporary group's dialog opened";
    EXPECT_EQ(1, nDialogs);
    EXPECT_TRUE(ThreadWindows(L"CCreateChatGroupDlg").empty());
    EXPECT_EQ(nullptr, CCreateChatGroupMgr::Instance().GetDlgHwnd()) << "the handle is forgotten when it closes";
}

// A second press must reuse the one dialog. The end state looks the same either way, so the test
// also listens for the window's show messages to see that it was really hidden and then shown.
TEST_F(MorePageTest, AddContactHidesAnOpenDialogAndShowsItAgain)
{
    OpenMoreTab();
    ClickButton(L"btnAddContact");
    ASSERT_TRUE(CAddContactDlg::HasInstance());
    HWND hDlg = CAddContactDlg::Instance()->GetHWND();
    ASSERT_TRUE(IsWindow(hDlg));
    EXPECT_TRUE(IsWindowVisible(hDlg));
    EXPECT_EQ(m_hFrame, GetWindow(hDlg, GW_OWNER));
    wchar_t szTitle[128] = {};
    GetWindowTextW(hDlg, szTitle, 128);
    EXPECT_EQ(L2(L"STRING_ADD_CONTACT"), std::wstring(szTitle));

    // Static because the hook procedure is a plain function pointer and its lambda cannot capture
    // anything. Both are set again here, since statics keep their values if the test is repeated.
    static HWND s_hWatched;
    static std::vector<int> s_shows;
    s_hWatched = hDlg;
    s_shows.clear();
    // This kind of hook sees sent messages before the window gets them. It is limited to this
    // thread and is removed right after the press, so it records nothing from the rest of the
    // test.
    HHOOK hHook = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int nCode, WPARAM wParam, LPARAM lParam) CALLBACK -> LRESULT {
            const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (nCode == HC_ACTION && p->hwnd == s_hWatched && p->message == WM_SHOWWINDOW)
                s_shows.push_back(p->wParam ? 1 : 0);
            return CallNextHookEx(nullptr, nCode, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hHook);
    ClickButton(L"btnAddContact");
    UnhookWindowsHookEx(hHook);
    // First 0 for hiding, then 1 for showing. Raising the window without hiding it would leave
    // this list empty.
    EXPECT_EQ((std::vector<int>{0, 1}), s_shows);
    EXPECT_EQ(hDlg, CAddContactDlg::Instance()->GetHWND()) << "the one dialog";
    EXPECT_TRUE(IsWindowVisible(hDlg));
}

// The bar has to be put into the page when the "more" tab opens and taken out when it is left,
// without being deleted with the page's controls. Two rounds show that it can go in again after it
// came out.
TEST_F(MorePageTest, TheNoticeBarMovesWithTheMoreTabAndSurvives)
{
    OpenPanel();
    ASSERT_NE(nullptr, m_pages.m_pBar);
    CContainerUI* pBar = m_pages.m_pBar->m_pBar;
    SendMessageW(m_hFrame, 5204, 1, 0);  // a conference began
    m_pPanel->Click(CImDlg::CLICK_MORE);
    ASSERT_TRUE(WaitSlide());
    CBasePage* pMore = m_pPanel->GetPage(PANEL_PAGE_MORE);
    ASSERT_NE(nullptr, dynamic_cast<CMorePage*>(pMore));
    CContainerUI* pNotify = dynamic_cast<CContainerUI*>(pMore->GetRoot()->FindSubControl(L"ConfNotify"));
    CControlUI* pLayout = pMore->GetRoot()->FindSubControl(L"ConfNotifyLayout");
    ASSERT_NE(nullptr, pNotify);
    ASSERT_NE(nullptr, pLayout);
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        EXPECT_TRUE(pMore->IsActive());
        EXPECT_EQ(pNotify, pBar->GetParent()) << "round " << nRound;
        EXPECT_TRUE(pLayout->IsVisible());
        m_pPanel->Click(CImDlg::CLICK_CONTACT);
        ASSERT_TRUE(WaitSlide());
        EXPECT_FALSE(pMore->IsActive());
        // An index of -1 means the slot no longer holds the bar. Reading its name on the next line
        // shows that the control itself still exists.
        EXPECT_EQ(-1, pNotify->GetItemIndex(pBar));
        EXPECT_EQ(L"TestNotifyBar", std::wstring(pBar->GetName().GetData())) << "handed back intact";
        EXPECT_FALSE(pLayout->IsVisible());
        m_pPanel->Click(CImDlg::CLICK_MORE);
        ASSERT_TRUE(WaitSlide());
    }
    // The conference ends: the bar leaves the page that shows it.
    SendMessageW(m_hFrame, 5204, 0, 0);
    // No tab switch happens here: the end of the conference alone makes the visible page give the
    // bar up.
    EXPECT_FALSE(pMore->IsActive());
    EXPECT_EQ(-1, pNotify->GetItemIndex(pBar));
}

// Builds the page again on the panel's own controls for each proxy setting. Only the proxy
// switched on together with port 2876 disables the button; the same port without a proxy leaves it
// enabled.
TEST_F(MorePageTest, TheOlderPlatformsCreateButtonFollowsTheProxyPort)
{
    OpenPanel(1);
    CContainerUI* pV4More = dynamic_cast<CContainerUI*>(Control(L"V4MorePage"));
    ASSERT_NE(nullptr, pV4More);
    CControlUI* pCreate = Control(L"V4BtnCreateConf");
    ASSERT_NE(nullptr, pCreate);
    const struct
    {
        bool bProxy;
        const wchar_t* pszPort;
        bool bEnabled;
    } kCases[] = {{true, L"2876", false}, {true, L"2776", true}, {false, L"2876", true}};
    for (const auto& c : kCases)
    {
        m_more.m_bProxy = c.bProxy;
        m_more.m_strProxyPort = c.pszPort;
        // Reset before each round, because the first case leaves the button disabled and that
        // state would otherwise be carried into the next one.
        pCreate->SetEnabled(true);
        CV4MorePage page;
        page.InitPage(pV4More, m_hFrame, m_pFrame->GetPaintManagerPtr());
        EXPECT_EQ(c.bEnabled, pCreate->IsEnabled()) << c.bProxy << " " << c.pszPort;
    }
}

TEST_F(MorePageTest, TheOlderPlatformsPageHasItsFiveButtons)
{
    OpenPanel(1);
    m_pPanel->Click(CImDlg::CLICK_V4_MORE);
    ASSERT_TRUE(WaitSlide());
    ASSERT_NE(nullptr, dynamic_cast<CV4MorePage*>(m_pPanel->GetPage(PANEL_PAGE_V4_MORE)));
    const wchar_t* const kButtons[] = {L"V4BtnAddContact", L"V4BtnCreateConf", L"V4BtnImportContact",
                                       L"V4BtnExportContact", L"V4BtnSetting"};
    for (const wchar_t* pszName : kButtons)
    {
        ASSERT_NE(nullptr, Control(pszName)) << pszName;
        EXPECT_TRUE(Control(pszName)->IsVisible()) << pszName;
    }
    SaveWindowPicture(m_hFrame, L"more_page_v4");
    {
        // Both ask the address-book logic for a file; the dialogs are cancelled here.
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        v4test::CFileManager manager(szTemp);
        v4test::CRecordingHost host(manager, szTemp);
        // The host has to be in place before the address-book logic is first used, as the file
        // questions of the two buttons go to it. It only records them and opens no real file
        // dialog.
        CV4ContactLogic::SetHost(&host);
        CV4ContactLogic::Instance().AddContact(v4test::Contact("lobby"), true);
        ClickButton(L"V4BtnImportContact");
        ClickButton(L"V4BtnExportContact");
        EXPECT_EQ((std::vector<std::string>{"pick open", "pick save"}), host.calls);
        // The logic goes first, then the host is taken away, and only after that do the local host
        // and file manager leave the block. In another order the logic could be left with a host
        // that no longer exists.
        CV4ContactLogic::DestroyInstance();
        CV4ContactLogic::SetHost(nullptr);
    }
    ClickButton(L"V4BtnAddContact");
    // This dialog stays open when the test ends; TearDown destroys it.
    ASSERT_TRUE(CV4AddContactDlg::HasInstance());
    EXPECT_TRUE(IsWindowVisible(CV4AddContactDlg::Instance()->GetHWND()));
}

// Without temporary contacts the message manager opens on the contacts tab; with two it ends on
// the temporary chat tab. The window is not closed between the cases, so the second press must
// reuse it.
TEST_F(MorePageTest, TheMessageManagerOpensAtTheLastTemporaryContact)
{
    OpenMoreTab();
    const struct
    {
        std::vector<std::string> temp;
        int nTab;   // where the manager looked last for the item
    } kCases[] = {
        {{}, CMsgMgrDlg::TAB_CONTACT},
        // Neither a contact nor a temporary session: the second tab tried stays open with its tip.
        {{"a@demo", "b@demo"}, CMsgMgrDlg::TAB_TEMP_CHAT},
    };
    HWND hFirst = nullptr;
    for (const auto& c : kCases)
    {
        m_more.m_vecTemp = c.temp;
        ClickButton(L"btnMsgManage");
        CMsgMgrDlg* pManager = CMsgMgrDlg::Current();
        ASSERT_NE(nullptr, pManager);
        wchar_t szClass[64] = {};
        GetClassNameW(pManager->GetHwnd(), szClass, 64);
        EXPECT_STREQ(L"CMsgMgrDlg", szClass);
        EXPECT_TRUE(IsWindowVisible(pManager->GetHwnd()));
        // Skipped in the first round, when there is no handle yet to compare with.
        if (hFirst)
            EXPECT_EQ(hFirst, pManager->GetHwnd()) << "one window";
        hFirst = pManager->GetHwnd();
        EXPECT_EQ(c.nTab, pManager->GetCurTab());
    }
    // Destroying the window must also clear the current manager. Otherwise a later press would
    // find a manager whose window is gone.
    DestroyWindow(hFirst);
    EXPECT_EQ(nullptr, CMsgMgrDlg::Current());
}
