// The chairman's two questions: the apply-answer dialog and the phone-recall question, opened through
// the member model's factory and answered with posted clicks or left to their timers.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ListUI.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "conference/tests/ConfTestKit.h"
#include "confdlg/ConfAnswerApplyDlg.h"
#include "confdlg/TelQuitConfDlg.h"
#include "confdlg/tests/WindowShot.h"

using namespace LumoraCore;

namespace {

// Gets the dialog object behind a window handle. The window's user data is read as a CWindowWnd
// pointer first and then cast down, so a window of another dialog class gives null instead of a
// wrong pointer.
template <class TDlg>
TDlg* DialogOf(HWND hWnd)
{
    return dynamic_cast<TDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)));
}

CControlUI* ControlOf(HWND hWnd, const wchar_t* pszName)
{
    auto* p = dynamic_cast<CAppWindow*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)));
    return p ? p->GetPaintManagerPtr()->FindControl(pszName) : nullptr;
}

// Posts a click at the middle of the control: one spanning 10 to 50 across and 20 to 40 down is
// hit at 30, 30. The messages wait in the queue, so the caller must pump before it checks a
// result. A missing control fails the assertion, which leaves this helper but not the calling
// test.
void PostClick(HWND hWnd, const wchar_t* pszName)
{
    CControlUI* p = ControlOf(hWnd, pszName);
    ASSERT_NE(nullptr, p);
    const RECT rc = p->GetPos();
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    PostMessageW(hWnd, WM_MOUSEMOVE, 0, at);
    PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(hWnd, WM_LBUTTONUP, 0, at);
}

class ChairQuestions : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        // The tests act as the chairman, who is the one asked these questions.
        conf.bChair = 1;
        pCtrl = CConfCtrlLogic::Instance();
        // With the factories set, the member model opens the real dialogs; TearDown takes them out
        // again.
        CConfCtrlLogic::SetApplyWndFactory(&CConfAnswerApplyDlg::Open);
        CConfCtrlLogic::SetRecallWndFactory(&CTelQuitConfDlg::Open);
    }
    void TearDown() override
    {
        // Closes dialogs a failed test left open, up to eight of each class, before the shared
        // settings are put back.
        for (const wchar_t* pszClass : {L"CConfAnswerApplyDlg", L"CTelQuitConfDlg"})
            for (int n = 0; n < 8; ++n)
                if (HWND h = FindOwnWindow(pszClass, false))
                    DestroyWindow(h);
        PumpFor(20);
        // Tick and wait times are static, so a test's shortened values would otherwise carry over
        // into later tests.
        CConfAnswerApplyDlg::SetTickMs(1000);
        CTelQuitConfDlg::SetWaitMs(10000);
        CConfCtrlLogic::SetApplyWndFactory(nullptr);
        CConfCtrlLogic::SetRecallWndFactory(nullptr);
        conftest::ConfFixture::TearDown();
    }
    std::string Calls() const { return conf.CallList(); }
    bool Called(const std::string& c) const { return conf.WasCalled(c); }
    // Raises a request and waits for its dialog, returning null if none appears within 5 seconds.
    // The kind goes with the request list the caller fills beforehand: 0 for vtChairReq, 1 for
    // vtSpeakReq, 2 for vtChimeReq. The last 50 ms of pumping let the dialog settle before a click
    // needs its control positions.
    HWND OpenFor(int nKind, const TConfMtInfo& t)
    {
        pCtrl->OnMtRequesting(nKind, t);
        HWND h = nullptr;
        PumpUntil([&] { return (h = FindOwnWindow(L"CConfAnswerApplyDlg")) != nullptr; }, 5000);
        PumpFor(50);
        return h;
    }
    CConfCtrlLogic* pCtrl = nullptr;
};

TEST_F(ChairQuestions, AgreeTakesTheFirstOfThreeApplicantsAndLeavesNoneBehind)
{
    conf.vtSpeakReq = {conftest::Mt(1, 2, L"demo2", L"8002"), conftest::Mt(1, 3, L"demo3", L"8005"),
                       conftest::Mt(1, 4, L"", L"8006")};
    const HWND h = OpenFor(1, conf.vtSpeakReq[0]);
    ASSERT_NE(nullptr, h) << "no apply dialog opened";
    HWND hKept = nullptr;
    // The model must report the same window that was found on the desktop, which shows it kept
    // track of the dialog it opened.
    EXPECT_TRUE(pCtrl->IsApplying(1, &hKept));
    EXPECT_EQ(h, hKept);
    EXPECT_EQ(conftest::English(L"STRING_APPLY_SPEAKER"),
              std::wstring(static_cast<const wchar_t*>(ControlOf(h, L"Title")->GetText())));
    EXPECT_EQ(conftest::English(L"STRING_FOLLOWING_MT_APPLYSPEAKER"),
              std::wstring(static_cast<const wchar_t*>(ControlOf(h, L"NoteText")->GetText())));
    auto* pList = dynamic_cast<CListUI*>(ControlOf(h, L"ApplyMtsList"));
    ASSERT_NE(nullptr, pList);
    ASSERT_EQ(3, pList->GetCount());
    PumpFor(100);
    EXPECT_GT(KeepWindowShot(h, L"apply_speaker"), 50) << "the dialog drew no text";
    // The first row is selected without any click, and this is the row that OK accepts below.
    EXPECT_EQ(0, pList->GetCurSel());
    // The third applicant has no alias, so its row falls back to the number 8006.
    EXPECT_STREQ(L"8006", static_cast<const wchar_t*>(pList->GetItemAt(2)->GetText()));

    PostClick(h, L"BtnOk");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 5000));
    // The pair is the two ids given to Mt, so 1:2 is demo2. The other two are not refused one by
    // one; the whole request list is cleared.
    EXPECT_TRUE(Called("AcceptSpeak 1:2")) << Calls();
    EXPECT_FALSE(Called("RefuseSpeak")) << Calls();
    EXPECT_TRUE(Called("ClearSpeakReqList")) << Calls();
    EXPECT_TRUE(conf.vtSpeakReq.empty());
    EXPECT_FALSE(pCtrl->IsApplying(1, nullptr));
}

// An alias is shown as typed, never as markup; a terminal without names by both of its ids, which
// stay whole above 65,535 when it is chosen.
TEST_F(ChairQuestions, RowsShowAliasesAsTypedAndKeepWholeIds)
{
    // Markup characters come out wrapped in the opposite kind of bracket: < becomes {<} and {
    // becomes <{>. The alias's <b> thus reads {<}b{>} and its {1} reads <{>1<}>.
    EXPECT_STREQ(L"{<}b{>}x{<}/b{>} <{>1<}>",
                 static_cast<const wchar_t*>(CConfAnswerApplyDlg::RowText(conftest::Mt(1, 2, L"<b>x</b> {1}", L""))));
    // Both ids exceed 16 bits. Cut to 16 bits, 70000 would become 4464 and 65537 would become 1,
    // so a narrowed id shows up here and in the accept call below.
    EXPECT_STREQ(L"mcuid:70000,terid:65537",
                 static_cast<const wchar_t*>(CConfAnswerApplyDlg::RowText(conftest::Mt(70000, 65537, L"", L""))));
    conf.vtChairReq = {conftest::Mt(70000, 65537, L"", L"")};
    const HWND h = OpenFor(0, conf.vtChairReq[0]);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(conftest::English(L"STRING_APPLY_MGR"),
              std::wstring(static_cast<const wchar_t*>(ControlOf(h, L"Title")->GetText())));
    PostClick(h, L"BtnOk");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 5000));
    EXPECT_TRUE(Called("AcceptChairman 70000:65537")) << Calls();
}

TEST_F(ChairQuestions, CloseButtonRejectsAllAndAnEmptyListAgreesToNobody)
{
    conf.vtChimeReq = {conftest::Mt(1, 2, L"demo2", L"8002"), conftest::Mt(1, 3, L"demo3", L"8005")};
    HWND h = OpenFor(2, conf.vtChimeReq[0]);
    ASSERT_NE(nullptr, h);
    PostClick(h, L"BtnClose");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 5000));
    EXPECT_TRUE(Called("RefuseChime")) << Calls();
    EXPECT_TRUE(Called("ClearChimeReqList")) << Calls();
    EXPECT_TRUE(conf.vtChimeReq.empty());

    // Every applicant withdrew before the chairman answered.
    conf.calls.clear();
    // The refusal above emptied vtChimeReq, so this applicant is named in the request but is not
    // in the list. The dialog still opens, and OK must not accept the named terminal.
    h = OpenFor(2, conftest::Mt(1, 2, L"demo2", L"8002"));
    ASSERT_NE(nullptr, h);
    PostClick(h, L"BtnOk");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 5000));
    EXPECT_FALSE(Called("AcceptChime 1:2")) << Calls();
}

// Unanswered it rejects all after ten ticks; an applicant arriving at the seventh gives ten more.
TEST_F(ChairQuestions, AFurtherApplicantRestartsTheCountdown)
{
    // Ten ticks of 40 ms make the whole countdown about 400 ms.
    CConfAnswerApplyDlg::SetTickMs(40);
    const TConfMtInfo tFirst = conftest::Mt(1, 2, L"demo2", L"8002"), tSecond = conftest::Mt(1, 3, L"demo3", L"8005");
    conf.vtMembers = {tFirst, tSecond};
    conf.vtSpeakReq = {tFirst};
    const HWND h = OpenFor(1, tFirst);
    ASSERT_NE(nullptr, h);
    CConfAnswerApplyDlg* pDlg = DialogOf<CConfAnswerApplyDlg>(h);
    ASSERT_NE(nullptr, pDlg);
    // IsWindow comes first so that pDlg is not read after the dialog has closed. If it closes
    // before the seventh tick, the wait runs out and the assertion ends the test.
    ASSERT_TRUE(PumpUntil([&] { return IsWindow(h) && pDlg->GetElapsed() >= 7; }, 10000));
    // The list gets the second applicant before the model is told, so the open dialog can find
    // both.
    conf.vtSpeakReq.push_back(tSecond);
    pCtrl->OnMtRequesting(1, tSecond);
    // Checked with no pumping in between: the count has dropped from at least 7 to below 3, so it
    // was restarted.
    EXPECT_LT(pDlg->GetElapsed(), 3);
    EXPECT_EQ(2u, pDlg->GetApplicants().size());
    EXPECT_FALSE(Called("RefuseSpeak")) << Calls();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 10000));
    EXPECT_TRUE(Called("RefuseSpeak")) << Calls();
    EXPECT_TRUE(Called("ClearSpeakReqList")) << Calls();
}

TEST_F(ChairQuestions, UnansweredRecallFollowsTheRecallDialSetting)
{
    // A wait of 60 ms lets the dialogs in the loop answer by themselves.
    CTelQuitConfDlg::SetWaitMs(60);
    // The member carries the same number as the recall text, and that number is looked for in the
    // question and in the notice.
    conf.vtMembers.push_back(conftest::Mt(1, 8, L"13800000000", L"", 1));
    config.strRecallText = L"13800000000";
    struct Case
    {
        int bRecallDial;
        int nAnswer;
        bool bNotice;
    };
    // With the setting on, silence counts as yes: answer 1 and a notice naming the number. With it
    // off, silence gives answer 0 and no notice.
    for (const Case& c : {Case{1, 1, true}, Case{0, 0, false}})
    {
        config.bRecallDial = c.bRecallDial;
        config.recallAnswers.clear();
        CConfNoticeLog::Instance().Clear();
        pCtrl->OnRecallDial();
        // No pumping precedes this, so OnRecallDial must have opened and listed the dialog before
        // it returned.
        ASSERT_EQ(1u, pCtrl->GetTelQuitDlgs().size());
        const HWND h = pCtrl->GetTelQuitDlgs()[0];
        wchar_t szClass[32] = {};
        GetClassNameW(h, szClass, 32);
        EXPECT_STREQ(L"CTelQuitConfDlg", szClass);
        EXPECT_NE(std::wstring::npos,
                  std::wstring(static_cast<const wchar_t*>(ControlOf(h, L"TxNote")->GetText())).find(L"[13800000000]"));
        if (c.bRecallDial)
        {
            // The picture is taken after 20 ms of the 60 ms wait, while the dialog should still be
            // standing.
            PumpFor(20);
            KeepWindowShot(h, L"tel_quit");
        }
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 5000));
        ASSERT_EQ(1u, config.recallAnswers.size()) << c.bRecallDial;
        EXPECT_EQ(c.nAnswer, config.recallAnswers[0]);
        // A closed dialog must leave the model's list, or the count of one would fail in the next
        // round.
        EXPECT_TRUE(pCtrl->GetTelQuitDlgs().empty());
        bool bNotice = false;
        for (const CUIString& line : CConfNoticeLog::Instance().GetLines())
            bNotice = bNotice || std::wstring(static_cast<const wchar_t*>(line)).find(L"13800000000") != std::wstring::npos;
        EXPECT_EQ(c.bNotice, bNotice) << c.bRecallDial;
    }

    // Yes from the user confirms at once.
    CTelQuitConfDlg::SetWaitMs(10000);
    // With the setting off a time-out would answer 0, so the 1 expected below can come from the
    // click alone. The wait of 10 seconds also outlasts the 5 seconds allowed for closing.
    config.bRecallDial = 0;
    config.recallAnswers.clear();
    pCtrl->OnRecallDial();
    ASSERT_EQ(1u, pCtrl->GetTelQuitDlgs().size());
    const HWND h = pCtrl->GetTelQuitDlgs()[0];
    PumpFor(50);
    PostClick(h, L"BtnOk");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 5000));
    ASSERT_EQ(1u, config.recallAnswers.size());
    EXPECT_EQ(1, config.recallAnswers[0]);
}

}  // namespace
