// The chairman's polling dialog driven as a user drives it, over the member model and a conference module of
// the test's own that reports the poll state as the test sets it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ComboUI.h"
#include "ListUI.h"
#include "MainFrameTestSupport.h"
#include "OptionUI.h"
#include "PaintManagerUI.h"
#include "conference/tests/ConfTestKit.h"
#include "confctrl/ConfPollViewDlg.h"
#include "confctrl/ConfViewItem.h"
#include "confctrl/ViewAvatarUI.h"
#include "confdlg/tests/FakeMonitor.h"
#include "confdlg/tests/WindowShot.h"

using namespace LumoraCore;

namespace {

using conftest::CentreOf;
using conftest::ClickAt;
using conftest::Mt;

// A terminal id whose old 16-bit key would equal that of terminal 1 on MCU 1.
const uint32_t kAliasedMt = 65537;

// Open fills pDlg and h, and the helpers that look at the dialog use both unchecked, so they are
// valid only after it. Report touches just the fake module and the model, and may therefore also
// come before Open to set the state the dialog opens on.
class PollView : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        conf.bMConf = 1;
        conf.bChair = 1;
        conf.tSelf = Mt(1, 1, L"demo1", L"8001");
        conf.tChair = conf.tSelf;
        // The speaker is third in the member list on purpose: finding it on the first tile proves
        // the dialog's own ordering and not the list's.
        conf.tSpeaker = Mt(1, 3, L"demo3", L"8003");
        conf.vtMembers = {Mt(1, 1, L"demo1", L"8001"), Mt(1, 2, L"demo2", L"8002"), Mt(1, 3, L"demo3", L"8003"),
                          Mt(1, kAliasedMt, L"far", L"8070")};
        // The conference data is complete before ConfStart, so the model starts over the four
        // members and the chairman's role.
        pCtrl = CConfCtrlLogic::Instance();
        pCtrl->ConfStart();
    }
    void TearDown() override
    {
        // A tip box left by a test that stopped early would answer the next test's search for that
        // window class.
        if (HWND hTip = FindOwnWindow(L"CMessageBoxDlg"))
            DestroyWindow(hTip);
        // The pointer is still null when set-up stopped before the model was fetched, and the slot
        // is null when the dialog has already closed.
        if (HWND hDlg = pCtrl ? pCtrl->GetSlot(SLOT_POLL) : nullptr)
            if (IsWindow(hDlg))
                DestroyWindow(hDlg);
        // The messages that the destroyed windows leave behind run here, while the fixture's
        // modules still exist.
        PumpFor(30);
        conftest::ConfFixture::TearDown();
    }
    void Open()
    {
        pDlg = CConfPollViewDlg::Open(nullptr);
        ASSERT_NE(nullptr, pDlg);
        h = pDlg->GetHWND();
        // Visible is not enough: the tiles must be there and laid out, as a right edge above 0
        // shows, because the clicks are aimed at the centres of rectangles and an empty one would
        // send them to the wrong place.
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(h) && pDlg->GetItemCount() > 0 &&
                                           pDlg->GetItem(0)->GetPos().right > 0; }, 5000));
        PumpFor(50);
    }
    // The module reports a new poll state.
    void Report(uint32_t dwAction, uint16_t wInterval = 5, uint32_t dwMedia = 3)
    {
        conf.dwPollAction = dwAction;
        conf.wPollInterval = wInterval;
        conf.dwPollMedia = dwMedia;
        // The notice carries no data, so the module's fields have to be set before it; whoever
        // handles it can learn the new state only from there.
        pCtrl->OnPollUpdated();
        PumpFor(30);
    }
    CControlUI* Find(const wchar_t* psz) { return pDlg->GetPaintManagerPtr()->FindControl(psz); }
    // The name must exist in the dialog, since the result of the look-up is used unchecked.
    std::wstring Text(const wchar_t* psz) { return Find(psz)->GetText().GetData(); }
    void Click(CControlUI* p)
    {
        ASSERT_NE(nullptr, p);
        SetForegroundWindow(h);
        ClickAt(h, CentreOf(p));
        PumpFor(100);
    }
    // Compares the terminal id alone, which is enough because the four members share MCU 1. Null
    // when no tile has the id.
    CConfViewItem* ItemOf(uint32_t dwMt)
    {
        for (int i = 0; i < pDlg->GetItemCount(); ++i)
        {
            uint32_t a = 0, b = 0;
            pDlg->GetItem(i)->GetMt(a, b);
            if (b == dwMt)
                return pDlg->GetItem(i);
        }
        return nullptr;
    }
    // The ids come in tile order, not sorted, so an expected list has to follow the order of the
    // tiles.
    std::vector<uint32_t> Checked()
    {
        std::vector<uint32_t> v;
        for (int i = 0; i < pDlg->GetItemCount(); ++i)
            if (pDlg->GetItem(i)->IsChecked())
            {
                uint32_t a = 0, b = 0;
                pDlg->GetItem(i)->GetMt(a, b);
                v.push_back(b);
            }
        return v;
    }
    CCheckBoxUI* SelectAll() { return static_cast<CCheckBoxUI*>(Find(L"ckSelectAll")); }
    std::wstring E(const wchar_t* pszKey) { return conftest::English(pszKey); }

    CConfCtrlLogic* pCtrl = nullptr;
    CConfPollViewDlg* pDlg = nullptr;
    HWND h = nullptr;
};

// Each refill looks the members up again, and a member the contact module does not hold is asked of the
// platform, whose answer reaches the member model: an answer that changes nothing must not refill the tiles,
// or the answers never end and the UI thread neither paints nor runs its timers.
TEST_F(PollView, AnAnswerThatChangesNoMemberLeavesTheTiles)
{
    Open();
    // Taken after the dialog has filled itself, so its own look-ups are already counted. Four
    // answers must then add exactly four; a refill of the tiles would look members up again and
    // push the count higher.
    const int nLookUps = contact.nLookUps;
    for (const TConfMtInfo& m : conf.vtMembers)
    {
        // Copying wide characters one by one into a narrow string works here because the numbers
        // are plain digits such as 8001.
        const std::wstring strE164 = static_cast<const wchar_t*>(m.m_strE164Name);
        pCtrl->UpdateMemberName(std::string(strE164.begin(), strE164.end()).c_str());
    }
    PumpFor(100);
    // The model's own look-up of each answer, and none of the dialog's.
    EXPECT_EQ(nLookUps + static_cast<int>(conf.vtMembers.size()), contact.nLookUps);
    EXPECT_EQ(4, pDlg->GetItemCount());
}

TEST_F(PollView, TheButtonsAndTheSelectionFollowThePollState)
{
    Open();
    // Speakers first, the own terminal among the candidates.
    ASSERT_EQ(4, pDlg->GetItemCount());
    uint32_t a = 0, b = 0;
    pDlg->GetItem(0)->GetMt(a, b);
    EXPECT_EQ(3u, b);
    KeepWindowShot(h, L"confpoll_stopped");
    // The rows are reported one after another to the same open dialog, so each also checks the
    // change from the row before. Action 2 comes last and has to give back what the first three
    // took away.
    struct
    {
        uint32_t dwAction;
        bool bStartShown;
        const wchar_t* pszStart;
        const wchar_t* pszCancel;
        bool bEnabled;
    } const rows[] = {
        {1, true, L"STRING_PAUSE_POLL", L"STRING_STOP_POLL", false},
        {3, true, L"STRING_CONTINUE_POLL", L"STRING_STOP_POLL", false},
        {4, true, L"STRING_PAUSE_POLL", L"STRING_STOP_POLL", false},
        {2, false, nullptr, L"STRING_START_POLL", true},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "action " << r.dwAction);
        Report(r.dwAction);
        EXPECT_EQ(r.bStartShown, Find(L"BtnStart")->IsVisible());
        // A hidden start button has no label to compare, which the table marks with a null key.
        if (r.pszStart)
        {
            EXPECT_EQ(E(r.pszStart), Text(L"BtnStart"));
        }
        EXPECT_EQ(E(r.pszCancel), Text(L"BtnCancel"));
        EXPECT_EQ(r.bEnabled, Find(L"CombPollTime")->IsEnabled());
        EXPECT_EQ(r.bEnabled, SelectAll()->IsEnabled());
        EXPECT_EQ(r.bEnabled, pDlg->GetItem(1)->IsEnabled());
        EXPECT_EQ(r.bEnabled, pDlg->GetItem(1)->GetAvatar()->IsEnabled());
        EXPECT_TRUE(Find(L"BtnVideoPoll")->IsEnabled()) << "the media tabs stay usable";
    }
    // Video-only polling selects its tab and moves the separator under it.
    Report(2, 5, 1);
    EXPECT_TRUE(static_cast<COptionUI*>(Find(L"BtnVideoPoll"))->IsSelected());
    EXPECT_NE(std::wstring::npos, std::wstring(Find(L"lbSperate")->GetBkImage()).find(L"SECOND"));
}

TEST_F(PollView, OpeningDuringAPollChecksThePolledMembersOnly)
{
    // The polled members are set before the dialog exists, so its checks can come only from the
    // stored state and not from a notice it received while open.
    conf.vtPolled = {2, kAliasedMt};
    conf.dwPollAction = 1;
    pCtrl->OnPollUpdated();
    Open();
    EXPECT_EQ((std::vector<uint32_t>{2, kAliasedMt}), Checked());
    EXPECT_FALSE(ItemOf(2)->IsEnabled());
    // A click on a disabled member toggles nothing.
    Click(ItemOf(1)->GetAvatar());
    EXPECT_EQ((std::vector<uint32_t>{2, kAliasedMt}), Checked());
}

TEST_F(PollView, SelectAllChecksEveryoneAndUncheckingOneClearsIt)
{
    Open();
    EXPECT_TRUE(Checked().empty());
    Click(SelectAll());
    EXPECT_TRUE(SelectAll()->GetCheck());
    // The tiles' checks and the dialog's set of keys are two records of one choice; both are
    // counted because each could change without the other.
    EXPECT_EQ(4u, Checked().size());
    EXPECT_EQ(4u, pDlg->GetSelection().size());
    Click(ItemOf(2)->GetAvatar());
    EXPECT_FALSE(ItemOf(2)->IsChecked());
    EXPECT_FALSE(SelectAll()->GetCheck());
    EXPECT_EQ(3u, pDlg->GetSelection().size());
    // Checking the last one again does not check "Select all".
    Click(ItemOf(2)->GetAvatar());
    EXPECT_TRUE(ItemOf(2)->IsChecked());
    EXPECT_FALSE(SelectAll()->GetCheck());
    KeepWindowShot(h, L"confpoll_selected");
}

TEST_F(PollView, NothingCheckedOnlyTipsAndAPollRunsPausesAndStops)
{
    Open();
    Click(Find(L"BtnCancel"));
    ASSERT_TRUE(PumpUntil([] { return FindOwnWindow(L"CMessageBoxDlg") != nullptr; }, 3000));
    EXPECT_FALSE(conf.WasCalled("StopPoll")) << conf.CallList();
    // A start is recorded together with its arguments, so the bare name is searched for in the
    // whole list of calls.
    EXPECT_EQ(std::string::npos, conf.CallList().find("StartPoll")) << conf.CallList();
    EXPECT_EQ(E(L"STRING_START_POLL"), Text(L"BtnCancel"));
    DestroyWindow(FindOwnWindow(L"CMessageBoxDlg"));
    PumpFor(30);

    // Terminal 1 and terminal 65537 of the same MCU are two members.
    Click(ItemOf(1)->GetAvatar());
    EXPECT_EQ((std::vector<uint32_t>{1}), Checked());
    EXPECT_EQ(1u, pDlg->GetSelection().size());
    // 65537 cut to 16 bits is 1, so a key built from the low halves would make these two members
    // one. The count for the unchecked one must stay 0.
    EXPECT_EQ(1u, pDlg->GetSelection().count(CConfPollViewDlg::MemberKey(1, 1)));
    EXPECT_EQ(0u, pDlg->GetSelection().count(CConfPollViewDlg::MemberKey(1, kAliasedMt)));
    Click(ItemOf(kAliasedMt)->GetAvatar());
    // The combo's index 2 stands for the interval 20. Together with the video tab and the two
    // checked terminals it gives the arguments 1, 20 and 1 65537 expected below.
    static_cast<CComboUI*>(Find(L"CombPollTime"))->SelectItem(2);
    Click(Find(L"BtnVideoPoll"));
    // Earlier calls are dropped so that only this click can satisfy the check.
    conf.calls.clear();
    Click(Find(L"BtnCancel"));
    EXPECT_TRUE(conf.WasCalled("StartPoll 1 20 1 65537")) << conf.CallList();
    EXPECT_EQ(E(L"STRING_STOP_POLL"), Text(L"BtnCancel"));
    EXPECT_TRUE(Find(L"BtnStart")->IsVisible());
    EXPECT_FALSE(ItemOf(2)->IsEnabled()) << "no member changes while a poll runs";

    // No Report is made between these clicks: each new label has to follow from the command
    // itself. One button pauses and resumes, the other starts and stops.
    Click(Find(L"BtnStart"));
    EXPECT_TRUE(conf.WasCalled("PausePoll")) << conf.CallList();
    EXPECT_EQ(E(L"STRING_CONTINUE_POLL"), Text(L"BtnStart"));
    Click(Find(L"BtnStart"));
    EXPECT_TRUE(conf.WasCalled("ResumePoll")) << conf.CallList();
    EXPECT_EQ(E(L"STRING_PAUSE_POLL"), Text(L"BtnStart"));
    Click(Find(L"BtnCancel"));
    EXPECT_TRUE(conf.WasCalled("StopPoll")) << conf.CallList();
    EXPECT_EQ(E(L"STRING_START_POLL"), Text(L"BtnCancel"));
    EXPECT_FALSE(Find(L"BtnStart")->IsVisible());
    EXPECT_TRUE(ItemOf(2)->IsEnabled());
}

TEST_F(PollView, AnIntervalTheComboDoesNotOfferLeavesItsSelection)
{
    // Reported before opening, so the first fill of the combo has to find 10, at index 1. Later 15
    // has no entry and leaves index 1, while 30 moves it to index 3, which shows that the combo
    // still follows the reports.
    Report(2, 10);
    Open();
    CComboUI* pTime = static_cast<CComboUI*>(Find(L"CombPollTime"));
    ASSERT_EQ(4, pTime->GetCount());
    EXPECT_EQ(1, pTime->GetCurSel());
    Report(2, 15);
    EXPECT_EQ(1, pTime->GetCurSel());
    Report(2, 30);
    EXPECT_EQ(3, pTime->GetCurSel());
}

TEST_F(PollView, AnOpenDialogIsRaisedNotDoubledAndTheEndOfTheConferenceClosesIt)
{
    Open();
    EXPECT_EQ(pDlg, CConfPollViewDlg::Open(nullptr));
    // The notice is sent directly, but the window may take a few more messages to go, so its end
    // is waited for before the slot is checked.
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_CLOSE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 3000));
    EXPECT_EQ(nullptr, pCtrl->GetSlot(SLOT_POLL));
}

}  // namespace
