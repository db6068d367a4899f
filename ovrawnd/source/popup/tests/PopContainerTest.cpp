// The notice container: its slide and stay, its close buttons, and each
// page's texts and actions, driven tick by tick on a real window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ControlUI.h"
#include "IMtcConfig.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "log/StandInLog.h"
#include "mainframe/DialogList.h"
#include "popup/PopContainerDlg.h"
#include "popup/PopPages.h"

using namespace LumoraCore;

namespace {

// GoogleTest runs SetUp once before the first test and TearDown once after the last, so the tests
// share one initialised middleware.
class PopMiddleware : public ::testing::Environment
{
public:
    void SetUp() override { InitVerAde(); }
    void TearDown() override { FreeVerAde(); }
};
// The initialiser registers the environment before main starts the tests. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const ::testing::Environment* const g_pPopMiddleware = ::testing::AddGlobalTestEnvironment(new PopMiddleware);

// Without a translator the key itself is returned, so a comparison then expects the untranslated
// key.
std::wstring Lang(const wchar_t* pszKey) { return GetLanPtr() ? GetLanPtr()->GetText(pszKey) : pszKey; }

// What FakeScreenSaver reports to the container. SetUp puts it back to false, so a test that sets
// it does not affect the next one.
bool g_bScreenSaver = false;
bool FakeScreenSaver() { return g_bScreenSaver; }

// The conference side as the pages reach it, noted in order.
void FakeCalledAnswer(bool bAccept)
{
    // The answer is part of the noted text, which lets a test tell accepting from refusing by
    // comparing strings.
    NoteStandInCall(bAccept ? "CConfLogic::CalledAnswer(1)" : "CConfLogic::CalledAnswer(0)");
}
void FakeStopLive() { NoteStandInCall("CLiveState::StopLive"); }
void FakeStopVod() { NoteStandInCall("CVodPlayState::StopVod"); }
void FakeShowConfInfo() { NoteStandInCall("CConfInfoSetDlg"); }

class PopContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(GetResourceModule());
        // Pictures are found through the program folder's index, beside tests\.
        CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
        if (ITranslator* p = GetLanPtr())
            p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        CreateDialogList();
        g_bScreenSaver = false;
        CPopContainerDlg::SetScreenSaverQuery(FakeScreenSaver);
        // From here on the pages' actions end in the notes above instead of a real conference,
        // live room or VOD room.
        SetPopConfActions(TPopConfActions{FakeCalledAnswer, FakeStopLive, FakeStopVod, FakeShowConfInfo});
        // The expected positions are all computed from this rectangle, the primary monitor's area
        // without the taskbar.
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &m_rcWork, 0);
        // Taking the notes also empties them, so the lists compared later hold only this test's
        // calls.
        TakeStandInCalls();
    }
    void TearDown() override
    {
        // The window goes before its object, because DestroyWindow still sends messages that the
        // object handles. A window that is already gone is skipped, but its object is deleted all
        // the same.
        for (CPopContainerDlg* p : m_vecPops)
        {
            if (::IsWindow(p->GetHWND()))
                ::DestroyWindow(p->GetHWND());
            delete p;
        }
        // Done after the windows are gone, so that anything their destruction triggers still meets
        // the fakes.
        CPopContainerDlg::SetScreenSaverQuery(nullptr);
        SetPopConfActions(TPopConfActions{});
    }
    // Returns a created but still hidden notice that the fixture owns. The object is recorded
    // before Create, so TearDown frees it even when creation fails, and the type is set before
    // Create, so the page is there when Make returns.
    CPopContainerDlg* Make(int nType)
    {
        CPopContainerDlg* p = new CPopContainerDlg();
        m_vecPops.push_back(p);
        p->SetPopType(nType);
        // EXPECT is needed here, since ASSERT returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_NE(nullptr, p->Create(nullptr, L"pop", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                     WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE));
        return p;
    }
    static RECT Rect(CPopContainerDlg* p)
    {
        RECT rc = {};
        GetWindowRect(p->GetHWND(), &rc);
        return rc;
    }
    static CControlUI* Ctl(CPopContainerDlg* p, const wchar_t* pszName)
    {
        return p->GetPaintManagerPtr()->FindControl(pszName);
    }
    // The "(none)" keeps a missing control apart from one whose text is empty.
    static std::wstring Text(CPopContainerDlg* p, const wchar_t* pszName)
    {
        CControlUI* c = Ctl(p, pszName);
        return c ? static_cast<LPCWSTR>(c->GetText()) : L"(none)";
    }
    // A missing control counts as hidden, so EXPECT_FALSE also holds when the layout has no such
    // control.
    static bool Visible(CPopContainerDlg* p, const wchar_t* pszName)
    {
        CControlUI* c = Ctl(p, pszName);
        return c && c->IsVisible();
    }
    // The tests look at the outcome right after this call without pumping messages, so they rely
    // on the notification being handled inside SendNotify.
    static void Click(CPopContainerDlg* p, const wchar_t* pszName)
    {
        if (CControlUI* c = Ctl(p, pszName))
            p->GetPaintManagerPtr()->SendNotify(c, L"click");
    }
    // Slides a shown notice in without pumping, so that no real timer tick comes between.
    static void SlideIn(CPopContainerDlg* p)
    {
        // Type 0 needs 21 ticks; the limit of 30 leaves room above that and ends the loop if a
        // notice never comes to rest.
        for (int i = 0; i < 30 && p->GetSlideState() != CPopContainerDlg::STATE_STAYING; ++i)
            p->OnSlideTick();
    }
    // The window put under the pointer, or away from it.
    static void UnderPointer(CPopContainerDlg* p, bool bUnder)
    {
        POINT pt = {};
        GetCursorPos(&pt);
        const RECT rc = Rect(p);
        // The window is moved, not the pointer. Under it, the pointer lies 10 pixels inside the
        // top left corner. Away from it, a pointer at 500 puts the window at 0, so a width of up
        // to 400 ends before the pointer, and a pointer at 300 puts the window at 400, to the
        // right of it.
        const int x = bUnder ? pt.x - 10 : (pt.x > 400 ? 0 : pt.x + 100);
        const int y = bUnder ? pt.y - 10 : (pt.y > 400 ? 0 : pt.y + 100);
        SetWindowPos(p->GetHWND(), nullptr, x, y, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    RECT m_rcWork = {};
    // Owns the notices that Make created; TearDown deletes them.
    std::vector<CPopContainerDlg*> m_vecPops;
};

}  // namespace

TEST_F(PopContainerTest, NoticesRiseFromBelowTheWorkAreaAndRestOnItsBottom)
{
    // Type 0 has climbed 20 times 9, its full 180, at tick 20 and starts staying on tick 21. Type
    // 7 stands at 19 times 12, or 228, after tick 19 and must reach its full 250 on tick 20, so
    // its last move is longer than a step.
    struct
    {
        int nType;
        int nWidth, nHeight, nStep;
        int nRestTick;  // the tick on which the notice starts staying
    } const cases[] = {{0, 260, 180, 9, 21}, {7, 400, 250, 12, 20}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nType);
        CPopContainerDlg* p = Make(c.nType);
        EXPECT_FALSE(IsWindowVisible(p->GetHWND())) << "made hidden";
        EXPECT_TRUE(GetWindowLongW(p->GetHWND(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        p->ShowPop(L"text", c.nType);
        EXPECT_EQ(CPopContainerDlg::STATE_HIDDEN, p->GetSlideState()) << "the slide starts at its first tick";
        int nTicks = 0;
        // The bound of 40 makes a notice that never rests fail the tick count below instead of
        // hanging the test.
        while (p->GetSlideState() != CPopContainerDlg::STATE_STAYING && nTicks < 40)
        {
            p->OnSlideTick();
            ++nTicks;
            const RECT rc = Rect(p);
            EXPECT_EQ(m_rcWork.right - c.nWidth, rc.left);
            EXPECT_EQ(c.nWidth, rc.right - rc.left);
            EXPECT_EQ(c.nHeight, rc.bottom - rc.top);
            // On the resting tick the height is no longer step times tick, so the final position
            // is checked after the loop.
            if (nTicks < c.nRestTick)
                EXPECT_EQ(m_rcWork.bottom - c.nStep * nTicks, rc.top) << "tick " << nTicks;
        }
        EXPECT_EQ(c.nRestTick, nTicks);
        EXPECT_EQ(m_rcWork.bottom - c.nHeight, Rect(p).top);
        EXPECT_TRUE(IsWindowVisible(p->GetHWND()));
        EXPECT_EQ(c.nType == 7, Visible(p, L"BtnCloseMeet"));
        EXPECT_EQ(c.nType != 7, Visible(p, L"BtnClose"));
    }
}

TEST_F(PopContainerTest, TheStayRepeatsUnderThePointerExceptForACallAndANewVersionStays)
{
    // A call whose stay runs out counts as refused, even under the pointer, hence the expected
    // CalledAnswer(0). The other types leave the conference side alone.
    struct
    {
        int nType;
        bool bUnder;
        bool bStillShown;
        std::vector<std::string> calls;
    } const cases[] = {
        {0, true, true, {}},
        {0, false, false, {}},
        {1, true, false, {"CConfLogic::CalledAnswer(0)"}},
        {3, false, true, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nType << (c.bUnder ? " under" : " away"));
        CPopContainerDlg* p = Make(c.nType);
        p->ShowPop(L"text", c.nType);
        SlideIn(p);
        // Comes after the slide, because the slide's ticks set the window's position themselves
        // and would undo the move.
        UnderPointer(p, c.bUnder);
        // Called directly in place of the timer, so the test does not have to wait for the stay to
        // pass.
        p->OnStayEnded();
        EXPECT_EQ(c.bStillShown, IsWindowVisible(p->GetHWND()) != FALSE);
        EXPECT_EQ(c.bStillShown ? CPopContainerDlg::STATE_STAYING : CPopContainerDlg::STATE_HIDDEN,
                  p->GetSlideState());
        EXPECT_EQ(c.calls, TakeStandInCalls());
    }
}

TEST_F(PopContainerTest, CloseRefusesOnlyACallAndAShowWhileSlidingOnlyChangesTheText)
{
    // Both types hide on BtnClose, but only type 1 has a caller to answer, so type 0 must leave
    // the notes empty.
    for (int nType : {1, 0})
    {
        SCOPED_TRACE(nType);
        CPopContainerDlg* p = Make(nType);
        p->ShowPop(L"text", nType);
        SlideIn(p);
        Click(p, L"BtnClose");
        EXPECT_FALSE(IsWindowVisible(p->GetHWND()));
        EXPECT_EQ(nType == 1 ? std::vector<std::string>{"CConfLogic::CalledAnswer(0)"} : std::vector<std::string>{},
                  TakeStandInCalls());
    }

    CPopContainerDlg* p = Make(0);
    p->ShowPop(L"first", 0);
    // Five ticks of 9 pixels leave the notice 45 above the bottom of the work area, in the middle
    // of its slide.
    for (int i = 0; i < 5; ++i)
        p->OnSlideTick();
    const RECT rcBefore = Rect(p);
    p->ShowPop(L"second", 0);
    EXPECT_EQ(rcBefore.top, Rect(p).top);
    EXPECT_EQ(CPopContainerDlg::STATE_SLIDING, p->GetSlideState());
    EXPECT_EQ(L"second", Text(p, L"TxtOnOffInfo"));
    // The top goes from 45 to 54 above the bottom. A slide that had started again with the second
    // text would stand at 9.
    p->OnSlideTick();
    EXPECT_EQ(rcBefore.top - 9, Rect(p).top) << "the slide goes on from where it was";

    // A page's hide message and a screen saver: the page still gets the text.
    SendMessageW(p->GetHWND(), WM_HIDE_POP, 0, 0);
    EXPECT_EQ(CPopContainerDlg::STATE_HIDDEN, p->GetSlideState());
    EXPECT_FALSE(IsWindowVisible(p->GetHWND()));
    g_bScreenSaver = true;
    p->ShowPop(L"third", 0);
    EXPECT_EQ(L"third", Text(p, L"TxtOnOffInfo"));
    EXPECT_EQ(CPopContainerDlg::STATE_HIDDEN, p->GetSlideState());
    EXPECT_FALSE(IsWindowVisible(p->GetHWND()));
}

TEST_F(PopContainerTest, EachTypeShowsItsPageWithItsTextsAndButtons)
{
    // Each row names the one layout its type may show, the control that carries the text, the
    // controls that must be visible or hidden, and a button with the language key of its caption.
    // A null text control or button skips that check.
    struct
    {
        int nType;
        int nExtraValue;
        const wchar_t* pszLayout;
        const wchar_t* pszTextControl;
        std::vector<const wchar_t*> shown;
        std::vector<const wchar_t*> hidden;
        const wchar_t* pszButton;
        const wchar_t* pszButtonKey;
    } const cases[] = {
        {0, 0, L"OnOfflineLayout", L"TxtOnOffInfo", {L"BtnSetting"}, {L"BtnChat", L"TxtOtherInfo"}, L"BtnSetting",
         L"STRING_SETTING"},
        {3, 0, L"OnOfflineLayout", L"TxtOtherInfo", {L"BtnSetting"}, {L"BtnChat", L"TxtOnOffInfo"}, L"BtnSetting",
         L"STRING_UPDATE_RIGHT_NOW"},
        {9, 0, L"OnOfflineLayout", L"TxtOtherInfo", {L"BtnChat"}, {L"BtnSetting"}, L"BtnChat", L"STRING_WORD_CHAT"},
        {9, 1, L"OnOfflineLayout", L"TxtOtherInfo", {}, {L"BtnChat", L"BtnSetting"}, nullptr, nullptr},
        {11, 0, L"OnOfflineLayout", L"TxtOtherInfo", {}, {L"BtnChat", L"BtnSetting"}, nullptr, nullptr},
        {1, 0, L"CallAnswerLayout", L"TxtCallAnswerInfo", {L"BtnAccept", L"BtnRefuse"}, {}, L"BtnAccept",
         L"STRING_REPLY"},
        {5, 0, L"CallAnswerLayout", L"TxtCallAnswerInfo", {L"BtnAccept"}, {}, L"BtnRefuse",
         L"STRING_CANCEL_WITH_SPACE"},
        {2, 0, L"SystemMsgLayout", L"TxSystemMsgInfo", {}, {}, nullptr, nullptr},
        {4, 0, L"TaskbarLayout", L"TxtTaskbarInfo", {L"BtnLookOver"}, {L"LbPic"}, L"BtnLookOver", L"STRING_VIEW_MSG"},
        {6, 0, L"TaskbarLayout", L"TxtTaskbarInfo", {L"LbPic"}, {L"BtnLookOver"}, nullptr, nullptr},
        {7, 0, L"MeetingLayout", L"TxtMeetingInfo", {L"BtnLinkMeeting"}, {}, L"BtnLinkMeeting",
         L"STRING_LOOK_DETAIL_INFO"},
        {8, 0, L"HotKeyLayout", nullptr, {L"TxtHotKeyInfo", L"CkNerverTip"}, {L"TxtTipInfo"}, nullptr, nullptr},
        {13, 0, L"HotKeyLayout", nullptr, {L"TxtTipInfo"}, {L"TxtHotKeyInfo", L"CkNerverTip"}, nullptr, nullptr},
    };
    const wchar_t* const kLayouts[] = {L"HotKeyLayout", L"OnOfflineLayout", L"CallAnswerLayout",
                                       L"TaskbarLayout", L"MeetingLayout", L"SystemMsgLayout"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.nType << " extra " << c.nExtraValue);
        CPopContainerDlg* p = Make(c.nType);
        ASSERT_NE(nullptr, p->GetPage());
        // Set before ShowPop because the page chooses its buttons by the extra value: type 9
        // offers BtnChat with 0 and hides it with 1.
        p->SetPageText(L"peer@im.test", c.nExtraValue);
        p->ShowPop(L"A notice", c.nType);
        // All six layouts are checked, so a page that leaves a second one visible is caught as
        // well.
        for (const wchar_t* pszLayout : kLayouts)
            EXPECT_EQ(wcscmp(pszLayout, c.pszLayout) == 0, Visible(p, pszLayout)) << pszLayout;
        if (c.pszTextControl)
        {
            EXPECT_TRUE(Visible(p, c.pszTextControl));
            EXPECT_EQ(L"A notice", Text(p, c.pszTextControl));
        }
        for (const wchar_t* pszName : c.shown)
            EXPECT_TRUE(Visible(p, pszName)) << pszName;
        for (const wchar_t* pszName : c.hidden)
            EXPECT_FALSE(Visible(p, pszName)) << pszName;
        if (c.pszButton)
            EXPECT_EQ(Lang(c.pszButtonKey), Text(p, c.pszButton));
    }

    CPopContainerDlg* pNone = Make(17);
    EXPECT_EQ(nullptr, pNone->GetPage()) << "no page above 16";
    for (const wchar_t* pszLayout : kLayouts)
        EXPECT_FALSE(Visible(pNone, pszLayout)) << pszLayout;
    pNone->ShowPop(L"x", 17);
    // The slide and BtnClose have to work without a page, since the container handles them itself.
    SlideIn(pNone);
    EXPECT_TRUE(IsWindowVisible(pNone->GetHWND())) << "the empty window still slides in";
    Click(pNone, L"BtnClose");
    EXPECT_FALSE(IsWindowVisible(pNone->GetHWND()));
}

TEST_F(PopContainerTest, AnswersReachTheConferenceSideInOrder)
{
    // The vectors are compared in order: types 15 and 16 must stop the live or VOD room before the
    // call is accepted. Refusing stops nothing, and cancelling type 5 makes no call at all.
    struct
    {
        int nType;
        const wchar_t* pszButton;
        std::vector<std::string> calls;
    } const cases[] = {
        {1, L"BtnAccept", {"CConfLogic::CalledAnswer(1)"}},
        {1, L"BtnRefuse", {"CConfLogic::CalledAnswer(0)"}},
        {15, L"BtnAccept", {"CLiveState::StopLive", "CConfLogic::CalledAnswer(1)"}},
        {16, L"BtnAccept", {"CVodPlayState::StopVod", "CConfLogic::CalledAnswer(1)"}},
        {16, L"BtnRefuse", {"CConfLogic::CalledAnswer(0)"}},
        {5, L"BtnAccept", {"CConfInfoSetDlg"}},
        {5, L"BtnRefuse", {}},
    };
    for (const auto& c : cases)
    {
        // Both button names are nine characters long, so the range covers the whole name and
        // narrows it one character at a time.
        SCOPED_TRACE(testing::Message() << c.nType << " " << std::string(c.pszButton, c.pszButton + 9));
        CPopContainerDlg* p = Make(c.nType);
        p->ShowPop(L"call", c.nType);
        SlideIn(p);
        Click(p, c.pszButton);
        EXPECT_EQ(c.calls, TakeStandInCalls());
        EXPECT_FALSE(IsWindowVisible(p->GetHWND())) << "an answer hides the notice";
    }
    CPopContainerDlg* p = Make(1);
    p->ShowPop(L"call", 1);
    // Accepts from outside the page, without a click and before the first slide tick.
    p->AcceptCall();
    EXPECT_EQ(std::vector<std::string>{"CConfLogic::CalledAnswer(1)"}, TakeStandInCalls());
    // A type 0 notice has neither a call to accept nor meeting data to hold, so both calls must
    // pass without an effect on the conference side.
    CPopContainerDlg* pOther = Make(0);
    pOther->AcceptCall();
    pOther->SetMeetingExtra(L"x", 1);
    EXPECT_TRUE(TakeStandInCalls().empty()) << "no call page, no answer";
}

TEST_F(PopContainerTest, SoftwareAndDeviceNoticesKeepTheirMarkupDeviceAndReminder)
{
    CPopContainerDlg* p12 = Make(12);
    p12->ShowPop(L"Ctrl+Alt+Z", 12);
    auto* pPage12 = dynamic_cast<CPopNtfHotKey*>(p12->GetPage());
    ASSERT_NE(nullptr, pPage12);
    std::wstring strLink = Lang(L"STRING_MODIFY_VL_HOTKEY");
    // Builds the link text as the page should: the two characters "%s" give way to the name, and
    // the link follows the notice's own text in the markup.
    strLink.replace(strLink.find(L"%s"), 2, L"Velmora");
    EXPECT_EQ(L"<f 3>Ctrl+Alt+Z</f><f 3><a x>" + strLink + L"</a></f>",
              std::wstring(static_cast<LPCWSTR>(pPage12->GetMarkup())));
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(pPage12->GetMarkup())), Text(p12, L"TxtHotKeyInfo"));

    struct
    {
        std::wstring strText;
        // The kind is found by looking for the translated device names in the text: a microphone
        // alone gives 1, a camera 2, a microphone with a speaker 3, and no known name 0.
        int nKind;
    } const devices[] = {
        {Lang(L"STRING_CAMERA") + L" missing", 2},
        {Lang(L"STRING_MIC") + L" and " + Lang(L"STRING_SPEAKER_DEV") + L" missing", 3},
        {Lang(L"STRING_MIC") + L" missing", 1},
        {L"nothing named", 0},
    };
    for (const auto& d : devices)
    {
        CPopContainerDlg* p = Make(13);
        p->ShowPop(d.strText.c_str(), 13);
        auto* pPage = dynamic_cast<CPopNtfHotKey*>(p->GetPage());
        ASSERT_NE(nullptr, pPage);
        EXPECT_EQ(d.nKind, pPage->GetDeviceKind()) << std::string(d.strText.begin(), d.strText.end());
        // The link to the diagnosis is expected for each kind, also for 0.
        EXPECT_NE(std::wstring::npos, Text(p, L"TxtTipInfo").find(Lang(L"STRING_START_DIAGNOSE")));
    }

    // The software notice's box: only tip kind 1 stores the peer-to-peer reminder.
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    // Kept so that the last line of the test can put the user's own setting back.
    const int nOld = pConfig->GetDetectP2P();
    // The setting lives in the user's config.ini, which exists only once a user is known.
    pConfig->SetDetectP2P(0);
    // Reading the 0 back shows whether writes are kept; if they are not, the checks of the stored
    // value are skipped.
    const bool bStored = pConfig->GetDetectP2P() == 0;
    for (int nTipKind : {1, 0, 2})
    {
        SCOPED_TRACE(nTipKind);
        // Each kind starts from 1, so a 0 read afterwards comes from this notice's box and not
        // from an earlier round.
        pConfig->SetDetectP2P(1);
        CPopContainerDlg* p = Make(8);
        p->SetPageKind(nTipKind);
        p->ShowPop(L"Software found", 8);
        auto* pCheck = dynamic_cast<CCheckBoxUI*>(Ctl(p, L"CkNerverTip"));
        ASSERT_NE(nullptr, pCheck);
        EXPECT_FALSE(pCheck->GetCheck());
        pCheck->Activate();
        if (bStored)
            EXPECT_EQ(nTipKind == 1 ? 0 : 1, pConfig->GetDetectP2P());
        // The second activation unticks the box, which must bring the reminder back to 1 for tip
        // kind 1 and leave it at 1 for the others.
        pCheck->Activate();
        if (bStored)
            EXPECT_EQ(1, pConfig->GetDetectP2P());
    }
    pConfig->SetDetectP2P(nOld);
}
