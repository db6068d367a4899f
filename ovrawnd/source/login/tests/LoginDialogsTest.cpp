// The account format check and the two side dialogs of the login panel: the
// find-password dialog's three states and the clear-account question.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "EditUI.h"
#include "IMtcConfig.h"
#include "MainFrameTestSupport.h"
#include "OptionUI.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "login/ClearAccountDlg.h"
#include "login/FindPwdDlg.h"
#include "login/LoginDlg.h"
#include "mainframe/DialogList.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"

using namespace LumoraCore;

namespace {

// Runs a table of texts through CheckAccountFormat, which is expected to return 1 for a usable
// login text and 0 for a refused one. Letters change what the separators may do: "*#.-_ 123"
// passes with separators in front because it holds only digits and separators, while "_alice" is
// refused for the same leading underscore.
TEST(AccountFormat, AcceptsTheFormsOfALoginText)
{
    struct Case
    {
        const wchar_t* pszText;
        int nExpect;
    };
    const Case cases[] = {
        {L"alice", 1},
        {L"alice.k", 1},
        {L"a_b-c@d", 1},
        {L"\u5f20\u4e09", 1},             // CJK ideographs
        {L"\u5f20\u4e09_01", 1},
        {L"carol@example.org", 1},
        {L"carol.k@mail.example.org", 1},
        {L"1380013800012", 1},            // 13 digits
        {L"0571-8888 #1", 1},             // up to 15 of digits and separators
        {L"*#.-_ 123", 1},
        {L"0571 8888 0000 1", 0},         // 16 characters with blanks: too long for a number
        {L"al ice", 0},                   // a space between letters
        {L"_alice", 0},                   // separators only between letters
        {L"alice.", 0},
        {L"a", 1},
        {L"", 0},
        {L"alice@", 0},
        {L"al/ice", 0},
        {L"\u00e9t\u00e9", 0},             // letters outside the accepted ranges
    };
    // The loop variable has to stay a reference into the table: the printed row number comes from
    // its address, so a failure on "al ice" reports 11. A copy would make that subtraction
    // meaningless.
    for (const Case& c : cases)
        EXPECT_EQ(c.nExpect, CheckAccountFormat(c.pszText)) << static_cast<int>(&c - cases);
}

// The dialog is a single shared instance, so these tests talk to it through Instance() and keep no
// pointer of their own. TearDown destroys it; otherwise the page, error text and address left by
// one test would be the starting point of the next.
class FindPwdDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductResources();
        ::SetForegroundWindow(nullptr);
    }
    void TearDown() override
    {
        CFindPwdDlg::DestroyInstance();
        PumpFor(20);
    }
    CPaintManagerUI* PM() { return CFindPwdDlg::Instance()->GetPaintManagerPtr(); }
    CControlUI* Find(const wchar_t* pszName) { return PM()->FindControl(pszName); }
    // Raises the notification in the control's name, without real mouse or focus input, then pumps
    // so that follow-up messages run before the caller checks the result. The name must exist in
    // the dialog's layout, as the found control is passed on unchecked.
    void Notify(const wchar_t* pszName, const wchar_t* pszType)
    {
        PM()->SendNotify(Find(pszName), pszType);
        PumpFor(10);
    }
    // Asks Windows about the window itself. A closed dialog is expected to be hidden, not
    // destroyed, which is why the tests can still read its controls after closing it.
    bool Visible() { return ::IsWindowVisible(CFindPwdDlg::Instance()->GetHWND()) != FALSE; }
    std::wstring Text(const wchar_t* pszName) { return static_cast<const wchar_t*>(Find(pszName)->GetText()); }
};

// One dialog is walked through entry, waiting, refusal and success. The steps depend on their
// order, since each starts from the state the previous one left.
TEST_F(FindPwdDialog, GoesThroughItsThreeStates)
{
    CFindPwdDlg::ShowFor(nullptr);
    ASSERT_TRUE(Visible());
    HWND hFirst = CFindPwdDlg::Instance()->GetHWND();
    CFindPwdDlg::ShowFor(nullptr);
    EXPECT_EQ(hFirst, CFindPwdDlg::Instance()->GetHWND()) << "one dialog";
    // The hint is the box's actual text, so a box that shows it counts as not filled in.
    const std::wstring hint = EnglishText(L"STRING_PLEASE_INPUT_EMAIL");
    EXPECT_EQ(hint, Text(L"EmailEdit"));

    // OK on the untouched hint: refused, nothing sent.
    Notify(L"OkBtn", L"click");
    EXPECT_TRUE(Find(L"ErrorInfo")->IsVisible());
    EXPECT_EQ(EnglishText(L"STRING_MAIL_CANNOT_EMPTY"), Text(L"ErrorInfo"));
    EXPECT_TRUE(Find(L"OkBtn")->IsEnabled());

    // Focusing the box takes the hint away but keeps what was typed.
    Notify(L"EmailEdit", L"setfocus");
    EXPECT_EQ(L"", Text(L"EmailEdit"));
    Find(L"EmailEdit")->SetText(L"dave@example.org");
    Notify(L"EmailEdit", L"killfocus");
    Notify(L"EmailEdit", L"setfocus");
    EXPECT_EQ(L"dave@example.org", Text(L"EmailEdit"));

    // Waiting for the answer.
    Notify(L"OkBtn", L"click");
    // The disabled button marks the wait for an answer; the earlier click on the bare hint left it
    // enabled because no request had started.
    EXPECT_FALSE(Find(L"OkBtn")->IsEnabled());
    EXPECT_FALSE(Find(L"ErrorInfo")->IsVisible());

    // A refusal shows its text; the address can be corrected.
    CFindPwdDlg::Instance()->ShowFindPwdResult(EnglishText(L"STRING_NO_SUCH_ACCOUNT").c_str(), false);
    EXPECT_TRUE(Find(L"OkBtn")->IsEnabled());
    EXPECT_EQ(EnglishText(L"STRING_NO_SUCH_ACCOUNT"), Text(L"ErrorInfo"));
    EXPECT_TRUE(Find(L"EmailEdit")->IsVisible());

    // Success: the success page until OK; the close button keeps it.
    CFindPwdDlg::Instance()->ShowFindPwdResult(EnglishText(L"STRING_SENT_PSW_RESET_LINK_TO_MAIL").c_str(), true);
    EXPECT_TRUE(Find(L"righticon")->IsVisible());
    EXPECT_TRUE(Find(L"righttext")->IsVisible());
    EXPECT_FALSE(Find(L"EmailEdit")->IsVisible());
    EXPECT_FALSE(Find(L"CancelBtn")->IsVisible());
    Notify(L"CloseBtn", L"click");
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(Find(L"righticon")->IsVisible()) << "the success page is kept";
    // Closing hid the dialog, so it is shown again to reach the success page's own OK. That OK,
    // unlike the close button, must bring back the entry page with its hint and clear the sent
    // state.
    CFindPwdDlg::ShowFor(nullptr);
    Notify(L"OkBtn", L"click");
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(Find(L"righticon")->IsVisible());
    EXPECT_TRUE(Find(L"EmailEdit")->IsVisible());
    EXPECT_EQ(hint, Text(L"EmailEdit"));
    EXPECT_FALSE(CFindPwdDlg::Instance()->IsSent());
}

// The answer that a mail was already sent arrives with false, like a refusal, and leaves the
// dialog open. The next OK must then close and reset it instead of starting another request,
// although the address is still in the box.
TEST_F(FindPwdDialog, OkClosesOnceTheMailWasSentAlready)
{
    CFindPwdDlg::ShowFor(nullptr);
    Notify(L"EmailEdit", L"setfocus");
    Find(L"EmailEdit")->SetText(L"dave@example.org");
    Notify(L"OkBtn", L"click");
    CFindPwdDlg::Instance()->ShowFindPwdResult(EnglishText(L"STRING_HAVE_SENT_TO_MAIL").c_str(), false);
    ASSERT_TRUE(Visible());
    Notify(L"OkBtn", L"click");
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(Find(L"ErrorInfo")->IsVisible());
    EXPECT_EQ(EnglishText(L"STRING_PLEASE_INPUT_EMAIL"), Text(L"EmailEdit"));
}

// Works on a scratch data folder. The tip mode is remembered in SetUp and written back in TearDown
// before the redirection is lifted, so keep that order.
class ClearAccountDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductResources();
        RedirectAppDataDir(m_data.Path().c_str());
        m_pConfig = GetConfigPtr();
        ASSERT_NE(nullptr, m_pConfig);
        m_nOldTip = m_pConfig->GetClearTipMode();
    }
    void TearDown() override
    {
        m_pConfig->SetClearTipMode(m_nOldTip);
        RedirectAppDataDir(L"");
    }
    // As a member it is created before SetUp and removed after TearDown, so the folder exists for
    // as long as the redirection points to it.
    CScratchFolder m_data{L"clearaccount"};
    IMtcConfig* m_pConfig = nullptr;
    int m_nOldTip = 1;
};

// The dialog shows the stored choice and stores the new one before it closes.
TEST_F(ClearAccountDialog, StoresTheChoiceOnOkOnly)
{
    // Mode 0 selects removal from the list and 1 the account file. The tip value runs opposite to
    // the check box: a ticked "no tip" box is stored as 0.
    struct Case
    {
        int nModeBefore, nTipBefore;
        const wchar_t* pszRadio;  // clicked before the button
        bool bNoTip;
        const wchar_t* pszButton;
        UINT nResult;
        int nModeAfter, nTipAfter;
    };
    // The first and third rows make the same choices from the same start (0, 1): OK stores 1 and
    // 0, while Cancel must leave 0 and 1. The last row checks that the close button discards
    // changes too, with a result of its own, 8.
    const Case cases[] = {
        {0, 1, L"RadioClearAccountFile", true, L"BtnOk", 1, 1, 0},
        {1, 0, L"RadioClearFromList", false, L"BtnOk", 1, 0, 1},
        {0, 1, L"RadioClearAccountFile", true, L"BtnCancel", 2, 0, 1},
        {1, 1, L"RadioClearFromList", true, L"BtnClose", 8, 1, 1},
    };
    for (const Case& c : cases)
    {
        const int nCase = static_cast<int>(&c - cases);
        // Both stored values are set before Create, because the checks below expect the new
        // dialog's controls to reflect them.
        CIniSettings::Instance().SetClearSelectMode(c.nModeBefore);
        m_pConfig->SetClearTipMode(c.nTipBefore);
        CClearAccountDlg dlg;
        ASSERT_TRUE(dlg.Create(nullptr, L"Delete account", 0x80CC0000, WS_EX_WINDOWEDGE));
        CPaintManagerUI* pm = dlg.GetPaintManagerPtr();
        auto* pList = dynamic_cast<COptionUI*>(pm->FindControl(L"RadioClearFromList"));
        auto* pFile = dynamic_cast<COptionUI*>(pm->FindControl(L"RadioClearAccountFile"));
        auto* pNoTip = dynamic_cast<COptionUI*>(pm->FindControl(L"CheckNoTip"));
        ASSERT_TRUE(pList && pFile && pNoTip);
        EXPECT_EQ(c.nModeBefore != 0, pFile->IsSelected()) << nCase;
        EXPECT_EQ(c.nModeBefore == 0, pList->IsSelected()) << nCase;
        EXPECT_EQ(c.nTipBefore == 0, pNoTip->IsSelected()) << nCase;
        dynamic_cast<COptionUI*>(pm->FindControl(c.pszRadio))->Selected(true);
        pNoTip->Selected(c.bNoTip);
        // The press arrives once the modal loop runs, as a user's would.
        pm->SendNotify(pm->FindControl(c.pszButton), L"click", 0, 0, true);
        // Blocks until the dialog closes, so the button press has to be queued beforehand; nothing
        // after this call could deliver it.
        const UINT nResult = dlg.ShowModal();
        EXPECT_EQ(c.nResult, nResult) << nCase;
        EXPECT_EQ(c.nModeAfter, CIniSettings::Instance().GetClearSelectMode()) << nCase;
        EXPECT_EQ(c.nTipAfter, m_pConfig->GetClearTipMode()) << nCase;
        // The window may outlast the modal loop; it is destroyed here while the dialog object,
        // local to this pass, still exists.
        if (::IsWindow(dlg.GetHWND()))
            ::DestroyWindow(dlg.GetHWND());
    }
}

}  // namespace
