// The manager view: choosing a terminal by its avatar with its sound or picture only, the search over the
// avatars, and the member updates, over the member model and a conference module of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ListUI.h"
#include "MainFrameTestSupport.h"
#include "OptionUI.h"
#include "conference/tests/ConfTestKit.h"
#include "confctrl/ConfChooseViewDlg.h"
#include "confctrl/ConfViewItem.h"
#include "confdlg/tests/WindowShot.h"

using namespace LumoraCore;

namespace {

using conftest::Mt;

// Opens the real dialog over a conference of six members in which this terminal, number 1, is
// chairman. The dialog leaves this terminal out, so five tiles stand for numbers 2 to 6.
class ChooseView : public conftest::ConfFixture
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
        conf.vtMembers = {Mt(1, 1, L"demo1", L"8001"), Mt(1, 2, L"alpha", L"8002"), Mt(1, 3, L"bravo", L"8003"),
                          Mt(1, 4, L"charlie", L"8004"), Mt(1, 5, L"delta", L"8005"), Mt(1, 6, L"alps", L"8006")};
        pCtrl = CConfCtrlLogic::Instance();
        pCtrl->ConfStart();
        pDlg = CConfChooseViewDlg::Open(nullptr);
        ASSERT_NE(nullptr, pDlg);
        h = pDlg->GetHWND();
        // Tiles are there before they are laid out; waiting for a right edge above 0 keeps the
        // tests from reading positions too early.
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(h) && pDlg->GetItemCount() == 5 &&
                                           pDlg->GetItem(0)->GetPos().right > 0; }, 5000));
    }
    void TearDown() override
    {
        // A test may already have closed the window, as the one on the conference's end does. It
        // has to be gone before the base fixture is torn down.
        if (IsWindow(h))
            DestroyWindow(h);
        PumpFor(30);
        conftest::ConfFixture::TearDown();
    }
    // Takes a terminal number, not a position: ItemOf(6) is the fifth tile. The first id is not
    // compared, as every member here has 1. Gives null when no tile matches.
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
    // SendMessageW returns only after the dialog has handled the search, so the key need not live
    // longer than the call. A wParam of 0 searches, 1 resets.
    LRESULT Search(const wchar_t* pszKey)
    {
        return SendMessageW(h, CConfChooseViewDlg::WM_SEARCH_REQUEST, 0, reinterpret_cast<LPARAM>(pszKey));
    }
    CControlUI* Find(const wchar_t* psz) { return pDlg->GetPaintManagerPtr()->FindControl(psz); }

    CConfCtrlLogic* pCtrl = nullptr;
    CConfChooseViewDlg* pDlg = nullptr;
    HWND h = nullptr;
};

}  // namespace

TEST_F(ChooseView, MatchesOfASearchStandSideBySide)
{
    KeepWindowShot(h, L"ConfChooseView");
    // "al" matches the second (alpha) and fifth (alps) of the five.
    Search(L"al");
    PumpFor(100);
    CConfViewItem* pSecond = ItemOf(2);
    CConfViewItem* pFifth = ItemOf(6);
    ASSERT_TRUE(pSecond && pFifth);
    EXPECT_TRUE(pSecond->IsVisible());
    EXPECT_TRUE(pFifth->IsVisible());
    EXPECT_FALSE(ItemOf(3)->IsVisible());
    const SIZE szFirst = pSecond->GetFixedXY(), szNext = pFifth->GetFixedXY();
    // The matches close up over the hidden tiles between them: the first at (0, 0), the next one
    // tile width to the right in the same row, though it was fifth before.
    EXPECT_EQ(0, szFirst.cx);
    EXPECT_EQ(0, szFirst.cy);
    EXPECT_EQ(pSecond->GetMaxWidth(), szNext.cx);
    EXPECT_EQ(0, szNext.cy);

    // "*" finds nothing: the tip instead of the grid.
    SendMessageW(h, CConfChooseViewDlg::WM_SEARCH_REQUEST, 1, 0);
    // All five names contain an "a", so the tip can only appear if the star is searched for as a
    // plain character.
    Search(L"a*");
    PumpFor(50);
    EXPECT_TRUE(Find(L"ListConfMemberTip")->IsVisible());
    EXPECT_FALSE(Find(L"listView")->IsVisible());
    // A reset brings everybody back.
    SendMessageW(h, CConfChooseViewDlg::WM_SEARCH_REQUEST, 1, 0);
    EXPECT_TRUE(Find(L"listView")->IsVisible());
    for (uint32_t n : {2u, 3u, 4u, 5u, 6u})
        EXPECT_TRUE(ItemOf(n)->IsVisible()) << n;
}

TEST_F(ChooseView, ChoosingSendsTheMediaTypeOfTheTabAndAgainCancels)
{
    struct TCase
    {
        const wchar_t* pszTab;
        const char* pszCall;
    };
    for (const TCase& c : {TCase{L"BtnVideoInspect", "See 3 media 1 remote 0"},
                           TCase{L"BtnAVInspect", "See 3 media 3 remote 0"}})
    {
        static_cast<COptionUI*>(Find(c.pszTab))->Selected(true);
        // Cleared after the tab switch, so that neither the switch nor the round before can supply
        // the expected call.
        conf.calls.clear();
        CConfViewItem* pItem = ItemOf(3);
        // Sets the mark by hand as a click would, since the picture toggles before its notice and
        // ChooseItem is called directly here. The mark on terminal 2 plays an earlier choice that
        // has to go.
        pItem->SetChecked(true);
        ItemOf(2)->SetChecked(true);
        pDlg->ChooseItem(pItem);
        EXPECT_TRUE(conf.WasCalled(c.pszCall)) << conf.CallList();
        EXPECT_FALSE(ItemOf(2)->IsChecked()) << "another mark stayed";
    }
    conf.calls.clear();
    // Terminal 3 is still marked from the loop; taking the mark off before ChooseItem is what a
    // second click does.
    ItemOf(3)->SetChecked(false);
    pDlg->ChooseItem(ItemOf(3));
    EXPECT_TRUE(conf.WasCalled("CancelSee")) << conf.CallList();
}

TEST_F(ChooseView, AJoinWhileAnotherTerminalSpeaksRebuildsASecondLater)
{
    // A new member goes into both the test's conference and the control logic's own model.
    conf.vtMembers.push_back(Mt(1, 7, L"echo", L"8007"));
    pCtrl->AddMemberMt(conf.vtMembers.back(), false);
    // This terminal speaks: at once.
    conf.tSpeaker = conf.tSelf;
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_MEMBERS_CHANGED, 0);
    EXPECT_EQ(6, pDlg->GetItemCount());

    conf.vtMembers.push_back(Mt(1, 8, L"fox", L"8008"));
    pCtrl->AddMemberMt(conf.vtMembers.back(), false);
    conf.tSpeaker = Mt(1, 3, L"bravo", L"8003");
    // The window belongs to this thread, so no timer of its is dispatched until messages are
    // pumped: the count checked next is what the handler itself left.
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_MEMBERS_CHANGED, 0);
    EXPECT_EQ(6, pDlg->GetItemCount()) << "rebuilt before the second";
    // Five tiles plus echo and fox make 7. The wait allows up to four seconds, so the exact delay
    // is not checked.
    EXPECT_TRUE(PumpUntil([&] { return pDlg->GetItemCount() == 7; }, 4000));

    // The conference's end closes it.
    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_CLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 3000));
}
