// The immediate-meeting dialog as a real window: the recent names it offers,
// the name checks, the duration and the names it keeps.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ComboUI.h"
#include "EditUI.h"
#include "TestFolder.h"
#include "callmeeting/VConfCreateDlg.h"
#include "callmeeting/tests/CallMeetingTestHost.h"
#include "chatgroup/tests/ChatGroupTestKit.h"

using namespace LumoraCore;
using namespace CallMeetingTest;

namespace
{
// Runs the dialog against a real owner window and a scratch user folder, so each test sees actual
// controls and a names file of its own. A test opens the dialog once with a preset and perhaps
// stored names, types or selects through its controls, then calls OnCreateConf directly and reads
// back the result, the error line and the stored list. Stored lists run oldest to newest, while
// the combo box offers the newest first.
class VConfCreateDlgTest : public ::testing::Test, public CallMeetingFixture
{
protected:
    void SetUp() override
    {
        cgkit::UseEnglishTexts();
        ASSERT_NE(nullptr, m_main.Create(300, 300));
        CVConfCreateDlg::SetMainWnd(m_main.m_hWnd);
        host.userDir = VelmoraTest::MakeScratchFolder(L"vconfcreate");
        // A list left by an earlier run would change what is offered and break the check that a
        // refusal stores nothing.
        DeleteFileW((host.userDir + L"RecentConfName.data").c_str());
    }
    void TearDown() override
    {
        // An accepted name has already closed the window, so only one still open is destroyed
        // here.
        if (m_hWnd && IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        // Messages still queued are handled while the dialog object exists; deleting it comes
        // after.
        cgkit::Pump(20);
        delete m_pDlg;
        CVConfCreateDlg::SetMainWnd(nullptr);
        m_main.Destroy();
    }
    CVConfCreateDlg* Open(const wchar_t* pszPreset, const std::vector<CUIString>& stored = {})
    {
        // The names must be on disk before the dialog is created, since it is their only way in.
        if (!stored.empty())
            CCallMeetingLogic::Instance().WriteRecentConfNames(stored);
        m_pDlg = new CVConfCreateDlg();
        m_pDlg->SetConfName(pszPreset);
        m_hWnd = m_pDlg->Create(m_main.m_hWnd, L"CVConfCreateDlg", 0x80CC0000, 0x100);
        EXPECT_NE(nullptr, m_hWnd);
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        cgkit::Pump(50);
        return m_pDlg;
    }
    // The cast is unchecked, so n must name a combo box in the dialog's layout.
    CComboUI* Box(const wchar_t* n) { return static_cast<CComboUI*>(m_pDlg->GetPaintManagerPtr()->FindControl(n)); }
    CControlUI* Error() { return m_pDlg->GetPaintManagerPtr()->FindControl(L"LabConfNameErrTip"); }
    // Typing into the name box: its edit's text and its change notice.
    void Type(const wchar_t* pszText)
    {
        Box(L"CombConfName")->SetText(pszText);
        // The sender is the inner edit, not the combo box around it.
        m_pDlg->GetPaintManagerPtr()->SendNotify(Box(L"CombConfName")->GetEdit(), L"textchanged");
    }
    std::vector<std::wstring> Offered()
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < Box(L"CombConfName")->GetCount(); ++i)
            v.push_back(Box(L"CombConfName")->GetItemAt(i)->GetText().GetData());
        return v;
    }
    static std::vector<std::wstring> Stored()
    {
        std::vector<CUIString> names;
        CCallMeetingLogic::Instance().ReadRecentConfNames(names);
        return std::vector<std::wstring>(names.begin(), names.end());
    }
    cgkit::CHostWindow m_main;
    // Owned by the fixture, which deletes it in TearDown; a second Open in one test would lose the
    // first dialog.
    CVConfCreateDlg* m_pDlg = nullptr;
    HWND m_hWnd = nullptr;
};
}  // namespace

TEST_F(VConfCreateDlgTest, ThePresetComesFirstThenTheFourNewestStoredNames)
{
    Open(L"Now", {L"n1", L"n2", L"n3", L"n4", L"n5", L"n6", L"n7"});
    cgkit::SaveShot(m_hWnd, L"vconfcreate");
    EXPECT_EQ((std::vector<std::wstring>{L"Now", L"n7", L"n6", L"n5", L"n4"}), Offered());
    EXPECT_EQ(0, Box(L"CombConfName")->GetCurSel());
    EXPECT_FALSE(IsWindowEnabled(m_main.m_hWnd)) << "the main window waits";
    ASSERT_TRUE(m_pDlg->OnCreateConf());
    EXPECT_EQ(240, m_pDlg->GetConfDuration()) << "four hours untouched";
    EXPECT_EQ(std::wstring(L"Now"), static_cast<const wchar_t*>(m_pDlg->GetConfName()));
    // Eight names, n1 to n7 and then Now, are cut to the last five, so n1 to n3 drop out.
    EXPECT_EQ((std::vector<std::wstring>{L"n4", L"n5", L"n6", L"n7", L"Now"}), Stored());
    // The window goes away only once its messages have run.
    cgkit::Pump(50);
    EXPECT_FALSE(IsWindow(m_hWnd)) << "closed with 1";
    EXPECT_TRUE(IsWindowEnabled(m_main.m_hWnd));
}

TEST_F(VConfCreateDlgTest, AStoredPresetMovesToTheTop)
{
    Open(L"n2", {L"n1", L"n2", L"n3"});
    // n2 is listed once: it leaves its stored place, and the rest follow newest first.
    EXPECT_EQ((std::vector<std::wstring>{L"n2", L"n3", L"n1"}), Offered());
}

TEST_F(VConfCreateDlgTest, BlanksAreTrimmedAndBadEndsRefused)
{
    Open(L"Now");
    // Blanks trim to an empty name, which has its own message; a lone "@" is both head and tail.
    const struct
    {
        const wchar_t* typed;
        const wchar_t* error;  // null: accepted
    } cases[] = {{L"   ", L"STRING_ENTER_CONF_NAME"}, {L"-Team", L"STRING_CONFNAME_HEAD_TAIL_FILTER"},
                 {L"Team.", L"STRING_CONFNAME_HEAD_TAIL_FILTER"}, {L"@", L"STRING_CONFNAME_HEAD_TAIL_FILTER"}};
    for (const auto& c : cases)
    {
        Type(c.typed);
        EXPECT_FALSE(m_pDlg->OnCreateConf()) << c.typed;
        EXPECT_TRUE(Error()->IsVisible()) << c.typed;
        EXPECT_EQ(cgkit::English(c.error), std::wstring(Error()->GetText().GetData())) << c.typed;
        EXPECT_TRUE(IsWindow(m_hWnd));
        // Clearing the error each round proves that the next one comes from its own refusal.
        Type(L"x");
        EXPECT_FALSE(Error()->IsVisible()) << "editing hides the error line";
    }
    EXPECT_TRUE(Stored().empty()) << "a refusal writes nothing";
    Box(L"CombConfTime")->SelectItem(5);
    // The inner hyphen passes, as only the ends are checked.
    Type(L"  Team-sync  ");
    ASSERT_TRUE(m_pDlg->OnCreateConf());
    EXPECT_EQ(std::wstring(L"Team-sync"), static_cast<const wchar_t*>(m_pDlg->GetConfName()));
    EXPECT_EQ(480, m_pDlg->GetConfDuration());
}

TEST_F(VConfCreateDlgTest, ATypedNameIsKeptLastAfterThePresetWithFiveAtMost)
{
    Open(L"Now", {L"n1", L"n2", L"n3", L"n4", L"n5"});
    Type(L"Typed");
    ASSERT_TRUE(m_pDlg->OnCreateConf());
    // Seven names, n1 to n5, Now and Typed, lose the oldest two. The preset is kept although
    // another name was used.
    EXPECT_EQ((std::vector<std::wstring>{L"n3", L"n4", L"n5", L"Now", L"Typed"}), Stored());
}
