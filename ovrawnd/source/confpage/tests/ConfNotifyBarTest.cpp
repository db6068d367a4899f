// The conference notify bar in a real window: its state table, the hang-up
// confirmation in each case, the pause of the conference time, the answer to
// a chat window's hang-up request, and the moves between two pages' slots.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ContainerUI.h"
#include "HorizontalLayoutUI.h"
#include "VerticalLayoutUI.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "confpage/ConfNotifyPage.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/MessageBoxDlg.h"
#include "video/LiveState.h"
#include "video/VideoCtrlLogic.h"
#include "video/tests/FakeWbLibrary.h"
#include "video/tests/FakeWhiteBoard.h"

using namespace LumoraCore;

namespace {

// Holds what the bar asked of its surroundings and what it is told back. The callbacks given to
// SetEnv capture nothing, so they reach this record through g_pBarCalls and not through the
// fixture. nAnswer starts at 1, which the tests use as OK; 0 is Cancel.
struct TBarCalls
{
    int nCallDowns = 0;
    std::vector<int> asked;
    int nAnswer = 1;
    bool bStrongAuth = false;
};
// Points at the running fixture's calls. It has to be set before a callback can run, because the
// callbacks dereference it unchecked; SetUp sets it ahead of SetEnv and TearDown clears it last.
TBarCalls* g_pBarCalls = nullptr;

// Answers the bar's questions about the conference from plain flags. IsInConf is worked out from
// the call and the conference flag, so a test sets one of those two and the answers agree.
class CBarConf : public CConfStub
{
public:
    int bCalling = 0, bP2P = 0, bMConf = 0, bAudio = 0, nQuits = 0;
    // The comma counts the call and then returns 0. The count tells a conference left through the
    // module from a hang-up through the bar's own callback, which goes to nCallDowns.
    uint32_t QuitConf(uint32_t) override { return ++nQuits, 0; }
    int IsCalling() override { return bCalling; }
    int IsInP2PConf() override { return bP2P; }
    int IsInMConf() override { return bMConf; }
    int IsInConf() override { return bP2P || bMConf; }
    int IsAudioCall() override { return bAudio; }
};

class ConfNotifyBar : public ::testing::Test
{
protected:
    CListTestWindow wnd;
    CBarConf conf;
    TBarCalls calls;
    CHorizontalLayoutUI* pSlotA = nullptr;
    CHorizontalLayoutUI* pSlotB = nullptr;
    CConfNotifyPage* pBar = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(wnd.Create(260, 70));
        // Fonts are numbered in the order they are added, here 0 to 9, so the time text's markup
        // with font 9 finds one. Numbers 7 and 9 differ from the others in the last flag.
        for (int i = 0; i < 10; ++i)
            wnd.m_pm.AddFont(L"Tahoma", 12, false, false, i == 7 || i == 9);
        CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
        pRoot->SetBkColor(0xFFFFFFFF);
        pSlotA = new CHorizontalLayoutUI;
        pSlotA->SetFixedHeight(31);
        pSlotB = new CHorizontalLayoutUI;
        pSlotB->SetFixedHeight(31);
        pRoot->Add(pSlotA);
        pRoot->Add(pSlotB);
        wnd.m_pm.AttachDialog(pRoot);
        g_pBarCalls = &calls;
        // The four callbacks in order: a window handle (none here), the hang-up, whether strong
        // authentication is on, and the confirmation. The confirmation records the kind asked and
        // returns the answer the test has set.
        CConfNotifyPage::SetEnv({[]() -> HWND { return nullptr; }, []() { ++g_pBarCalls->nCallDowns; },
                                 []() { return g_pBarCalls->bStrongAuth; },
                                 [](int nKind) {
                                     g_pBarCalls->asked.push_back(nKind);
                                     return g_pBarCalls->nAnswer;
                                 }});
        SetConfModules(&conf, nullptr, nullptr, nullptr);
        CConfNotifyPage::Create(&wnd.m_pm, nullptr);
        pBar = CConfNotifyPage::GetInstance();
        ASSERT_TRUE(pBar && pBar->GetRootControl());
        pSlotA->Add(pBar->GetRootControl());
        // The video logic is a singleton, so its state would carry over from test to test; it is
        // put back to 0 here and again in TearDown.
        CVideoCtrlLogic::Instance().SetNotifyState(0, L"");
    }
    // The bar goes first, while the window's manager, the callbacks and the conference stub still
    // exist. The live and VOD flags are static and outlive the fixture, so they are cleared for
    // the next test.
    void TearDown() override
    {
        CVideoCtrlLogic::Instance().SetNotifyState(0, L"");
        CConfNotifyPage::Destroy();
        CConfNotifyPage::ResetEnv();
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        CLiveState::SetWatching(false);
        CVodPlayState::SetPlaying(false);
        wnd.Destroy();
        g_pBarCalls = nullptr;
    }
    CControlUI* Find(const wchar_t* psz) { return wnd.m_pm.FindSubControlByName(pBar->GetRootControl(), psz); }
    std::wstring Text(const wchar_t* psz) { return static_cast<const wchar_t*>(Find(psz)->GetText()); }
    std::wstring Tip(const wchar_t* psz) { return static_cast<const wchar_t*>(Find(psz)->GetToolTip()); }
    // Delivers the timer notification by hand, so n ticks stand for n seconds and no test waits on
    // the clock.
    void Tick(UINT uId, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            wnd.m_pm.SendNotify(pBar->GetRootControl(), L"timer", uId);
    }
    // As the video logic tells the main window: 1 when state 3 or 4 is set again.
    void State(int nState, const wchar_t* pszName)
    {
        // Read before the new state is set; afterwards the two would be equal for every call.
        // State 4 set twice sends 1 the second time, state 1 set twice sends 0 both times.
        const int nOld = CVideoCtrlLogic::Instance().GetNotifyState();
        CVideoCtrlLogic::Instance().SetNotifyState(nState, pszName);
        SendMessageW(wnd.m_hWnd, WM_CONF_NOTIFY_STATE, nOld == nState && (nState == 3 || nState == 4) ? 1 : 0, 0);
    }
    static std::wstring English(const wchar_t* k) { return GetLanPtr()->GetText(k); }
    // Fills the first %s of a language string, giving the text expected of the bar. A string
    // without the placeholder comes back unchanged.
    static std::wstring Fill(const wchar_t* k, const wchar_t* a)
    {
        std::wstring s = English(k);
        const size_t at = s.find(L"%s");
        return at == std::wstring::npos ? s : s.replace(at, 2, a);
    }
};

}  // namespace

TEST_F(ConfNotifyBar, ShowsEachStateWithItsTextAndTimer)
{
    struct TCase
    {
        int nState;
        std::wstring text;
    } cases[] = {
        {1, Fill(L"STRING_CALLING_SOME_CONF", L"Weekly")},
        {2, Fill(L"STRING_CREATE_SOME_CONF", L"Weekly")},
        {3, Fill(L"STRING_CALL_SOMEONE", L"Weekly")},
        {4, L"Weekly"},
        {0, L""},
    };
    for (const TCase& c : cases)
    {
        // Going through state 0 makes each case a fresh start. Without it a repeated state 3 or 4
        // would go out with 1, which keeps the running time.
        State(0, L"");
        State(c.nState, L"Weekly");
        EXPECT_EQ(c.text, Tip(L"ConfNameText")) << c.nState;
        // The tooltip holds the plain text and the label holds the same text in markup, so both
        // are checked from one expected string. State 0 shows an empty text although a name is
        // passed.
        EXPECT_EQ(L"<f 11><i>" + c.text + L"</i></f>", Text(L"ConfNameText")) << c.nState;
        EXPECT_EQ(std::wstring(L"<f 9><i>00:00:00</i></f>"), Text(L"ConfTimeText")) << c.nState;
        EXPECT_FALSE(Find(L"BtnNotifyCallDown")->IsVisible()) << c.nState;
    }
    State(4, L"Weekly");
    // Three ticks bring the count to 3 while the label reads 00:00:02, as if it were written
    // before the tick is added. The hang-up button, hidden at the start, is visible by then.
    Tick(TIMER_CONF_NOTIFY_CONF, 3);
    EXPECT_EQ(std::wstring(L"<f 9><i>00:00:02</i></f>"), Text(L"ConfTimeText")) << "the display trails by one";
    EXPECT_TRUE(Find(L"BtnNotifyCallDown")->IsVisible()) << "shown at two seconds";
    State(4, L"Weekly renamed");   // set again: the time keeps running
    EXPECT_EQ(3u, pBar->GetElapsed());
    EXPECT_EQ(std::wstring(L"Weekly renamed"), Tip(L"ConfNameText"));
    wnd.SaveShot(L"confnotify_conference.bmp");
}

TEST_F(ConfNotifyBar, PausesTheConferenceTimeWhileThePasswordDialogIsOpen)
{
    State(4, L"Weekly");
    Tick(TIMER_CONF_NOTIFY_CONF, 5);
    // 1 pauses and 0 resumes. Neither may reset the count: it stays at 5 over both messages, and
    // the next tick makes it 6.
    SendMessageW(wnd.m_hWnd, WM_CONF_NOTIFY_PAUSE, 1, 0);
    EXPECT_EQ(5u, pBar->GetElapsed());
    SendMessageW(wnd.m_hWnd, WM_CONF_NOTIFY_PAUSE, 0, 0);
    Tick(TIMER_CONF_NOTIFY_CONF);
    EXPECT_EQ(6u, pBar->GetElapsed()) << "it goes on from where it stood";
}

TEST_F(ConfNotifyBar, HoursAreNotWrapped)
{
    // 360000 is 100 times 3600. 90061 is 25 times 3600, which is 90000, plus one minute and one
    // second. The hours field grows past two digits and does not turn into days.
    EXPECT_EQ(std::wstring(L"100:00:00"), static_cast<const wchar_t*>(CConfNotifyPage::FormatTime(360000)));
    EXPECT_EQ(std::wstring(L"25:01:01"), static_cast<const wchar_t*>(CConfNotifyPage::FormatTime(90061)));
}

TEST_F(ConfNotifyBar, ARingingCallIsHungUpAtOnceAndACallingPhaseEndsAfterItsLimit)
{
    conf.bCalling = 1;
    EXPECT_EQ(1, pBar->ConfirmCallDown());
    EXPECT_EQ(1, calls.nCallDowns);
    EXPECT_TRUE(calls.asked.empty()) << "no confirmation for a ringing call";

    State(1, L"Weekly");
    // The hang-up counter runs on through the whole test: 1 from the ringing call, still 1 after
    // 59 ticks, 2 at the 60th. The calling count then stands at 0 again.
    Tick(TIMER_CONF_NOTIFY_CALLING, 59);
    EXPECT_EQ(1, calls.nCallDowns);
    Tick(TIMER_CONF_NOTIFY_CALLING);
    EXPECT_EQ(2, calls.nCallDowns) << "60 seconds of calling";
    EXPECT_EQ(0u, pBar->GetCalling());
    calls.bStrongAuth = true;
    State(0, L"");
    State(2, L"Weekly");
    Tick(TIMER_CONF_NOTIFY_CALLING, 149);
    EXPECT_EQ(2, calls.nCallDowns);
    Tick(TIMER_CONF_NOTIFY_CALLING);
    EXPECT_EQ(3, calls.nCallDowns) << "150 seconds with strong authentication";
}

// Each row sets what runs and the answer, then checks the kind asked, the result and what is left
// running. Kind 1 is asked for a conference, 2 for a call, 3 for live and 4 for VOD. An accepted
// VOD row returns 1 and stops the programme but makes no hang-up, as there is no connection to
// end.
TEST_F(ConfNotifyBar, ConfirmsTheHangUpByWhatRuns)
{
    struct TCase
    {
        const char* pszWhat;
        int bP2P, bMConf;
        bool bLive, bVod;
        int nMode, nAnswer;
        // A kind of 0 means that no question is expected; the result is then 1 without any
        // hang-up.
        int nKind, nResult, nCallDowns;
        bool bLiveAfter, bVodAfter;
    } cases[] = {
        {"call, OK", 1, 0, false, false, 1, 1, 2, 1, 1, false, false},
        {"conference, cancelled", 0, 1, false, false, 1, 0, 1, 0, 0, false, false},
        {"live mode, OK", 0, 0, true, false, 2, 1, 3, 1, 1, false, false},
        {"VOD mode, OK", 0, 0, false, true, 3, 1, 4, 1, 0, false, false},
        {"VOD mode, cancelled", 0, 0, false, true, 3, 0, 4, 0, 0, false, true},
        {"nothing at all", 0, 0, false, false, 1, 1, 0, 1, 0, false, false},
    };
    for (const TCase& c : cases)
    {
        // Resets the whole record, nAnswer included, so the row's answer has to be set after it.
        calls = TBarCalls();
        calls.nAnswer = c.nAnswer;
        conf.bP2P = c.bP2P, conf.bMConf = c.bMConf;
        CLiveState::SetWatching(c.bLive);
        CVodPlayState::SetPlaying(c.bVod);
        pBar->SetMode(c.nMode);
        EXPECT_EQ(c.nResult, pBar->ConfirmCallDown()) << c.pszWhat;
        EXPECT_EQ(c.nKind ? std::vector<int>{c.nKind} : std::vector<int>{}, calls.asked) << c.pszWhat;
        EXPECT_EQ(c.nCallDowns, calls.nCallDowns) << c.pszWhat;
        EXPECT_EQ(c.bLiveAfter, CLiveState::IsWatching()) << c.pszWhat;
        EXPECT_EQ(c.bVodAfter, CVodPlayState::IsPlaying()) << c.pszWhat;
    }
}

// Whiteboards not saved yet are asked about before the hang-up's own confirmation; that question hangs up
// itself or keeps the conference.
namespace {
conftest::CFakeWhiteBoard g_wbModule;
int g_nWbAsked = 0;
}  // namespace

TEST_F(ConfNotifyBar, UnsavedWhiteboardsAreAskedAboutBeforeTheHangUp)
{
    using conftest::g_wb;
    // Static, because only its address is handed over and has to stay valid until the reset at the
    // end. The second callback counts the question and returns the case's answer; the third and
    // fourth yield nothing.
    static const TWbSaveUi ui = {[]() -> IMtcWhiteBoard* { return &g_wbModule; },
                                 [](const wchar_t*, int) { return ++g_nWbAsked, g_wb.nAnswer; },
                                 [](const wchar_t*, std::wstring&, bool& b) { return b = false, false; },
                                 [](std::wstring&) { return 0; }};
    SetWbLibraryForTest(&conftest::kFakeWbLib);
    SetWbSaveUiForTest(&ui);
    g_wbModule.bInDcs = 1;
    conf.bMConf = 1;
    // Leaving unsaved goes through the module's QuitConf and never reaches the bar's own
    // confirmation. Cancelling ends nothing. With nothing to save, the bar asks its kind 1 and
    // hangs up itself, since nAnswer is 1 again after the reset.
    const struct
    {
        const char* pszWhat;
        int bNeedSave;
        UINT nAnswer;
        int nWbAsked;
        std::vector<int> confirmed;   // the hang-up confirmation's kinds asked
        std::vector<std::string> wb;
        int nQuits, nCallDowns;        // left by the whiteboard's question, or by the bar after its confirmation
    } cases[] = {
        {"not saved, left", 1, MSGBOX_RESULT_WB_NOT_SAVE, 1, {}, {"autosave off"}, 1, 0},
        {"not saved, cancelled", 1, 2, 1, {}, {}, 0, 0},
        {"nothing to save", 0, 0, 0, {1}, {}, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        calls = TBarCalls();
        g_wb = conftest::TWbPlay();
        g_nWbAsked = 0;
        g_wb.bNeedSave = c.bNeedSave;
        g_wb.nAnswer = c.nAnswer;
        conf.nQuits = 0;
        // The result is 1 in all three cases, the cancelled one too, so it does not tell whether
        // the conference has ended; the counters below do.
        EXPECT_EQ(1, pBar->ConfirmCallDown());
        EXPECT_EQ(c.nQuits, conf.nQuits);
        EXPECT_EQ(c.nCallDowns, calls.nCallDowns);
        EXPECT_EQ(c.nWbAsked, g_nWbAsked);
        EXPECT_EQ(c.confirmed, calls.asked);
        EXPECT_EQ(c.wb, g_wb.calls);
    }
    // Both are global. The loop uses only EXPECT checks, which do not return early, so these
    // resets are reached even when a case fails.
    SetWbLibraryForTest(nullptr);
    SetWbSaveUiForTest(nullptr);
}

TEST_F(ConfNotifyBar, AnswersAChatWindowsHangUpRequest)
{
    // A bare window that is never shown; it only has to own a message queue entry for the reply.
    HWND hAsker = CreateWindowExW(0, L"STATIC", L"asker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    conf.bMConf = 1;
    for (int nAnswer : {0, 1})
    {
        calls.nAnswer = nAnswer;
        SendMessageW(wnd.m_hWnd, WM_CONF_NOTIFY_CALLDOWN_REQ, reinterpret_cast<WPARAM>(hAsker), 0);
        MSG msg;
        // PeekMessageW hands out posted messages, so this also checks that the reply is posted to
        // the asker. Removing it keeps the first pass's 0 from being read as the second pass's
        // answer.
        ASSERT_TRUE(PeekMessageW(&msg, hAsker, WM_CONF_NOTIFY_CALLDOWN_RESULT, WM_CONF_NOTIFY_CALLDOWN_RESULT, PM_REMOVE));
        EXPECT_EQ(static_cast<WPARAM>(nAnswer), msg.wParam);
    }
    DestroyWindow(hAsker);
}

TEST_F(ConfNotifyBar, ShowsLiveAndVodTimesAndModes)
{
    pBar->SetMode(2);
    EXPECT_TRUE(Find(L"NotifyIcon")->IsVisible());
    // The title travels as a pointer in lParam. SendMessageW returns only after the message is
    // handled, so the pointer holds for the whole call.
    SendMessageW(wnd.m_hWnd, WM_CONF_NOTIFY_LIVE, 1, reinterpret_cast<LPARAM>(L"Launch event"));
    EXPECT_EQ(std::wstring(L"Launch event"), Tip(L"ConfNameText"));
    Tick(TIMER_CONF_NOTIFY_LIVE, 4);
    EXPECT_EQ(std::wstring(L"<f 9><i>00:00:03</i></f>"), Text(L"ConfTimeText"));
    wnd.SaveShot(L"confnotify_live.bmp");
    pBar->SetMode(1);
    EXPECT_FALSE(Find(L"NotifyIcon")->IsVisible());
}

TEST_F(ConfNotifyBar, MovesBetweenPagesWithoutBeingDestroyed)
{
    State(4, L"Weekly");
    CControlUI* pRoot = pBar->GetRootControl();
    // A container deletes a removed child while auto-destroy is on, so it is off just for this
    // removal. Otherwise pRoot would dangle when it is added to the second slot.
    pSlotA->SetAutoDestroy(false);
    ASSERT_TRUE(pSlotA->Remove(pRoot));
    pSlotA->SetAutoDestroy(true);
    ASSERT_TRUE(pSlotB->Add(pRoot));
    EXPECT_EQ(pSlotB, pRoot->GetParent());
    EXPECT_EQ(std::wstring(L"Weekly"), Tip(L"ConfNameText")) << "the same controls, still bound";
    Tick(TIMER_CONF_NOTIFY_CONF, 3);
    EXPECT_EQ(std::wstring(L"<f 9><i>00:00:02</i></f>"), Text(L"ConfTimeText"));
}
