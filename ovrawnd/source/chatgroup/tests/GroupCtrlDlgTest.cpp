// The group name dialog as a real window: its two modes, the name checks
// with the error line, the owner disabled while it is open, Cancel's reset.
#include <gtest/gtest.h>

#include <windows.h>

#include "ChatGroupTestKit.h"
#include "EditUI.h"
#include "chatgroup/GroupCtrlDlg.h"
#include "organization/BaseContact.h"

using namespace cgkit;

namespace {

// Each case gets a fresh owner window in SetUp and opens its dialog over it with Open. The handle
// is kept beside the pointer so that a test can ask IsWindow after the dialog has closed without
// going through m_pDlg.
class GroupCtrlDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        ASSERT_NE(0, InitVerAde());
        m_host.Create(500, 400);
    }
    void TearDown() override
    {
        // A case that closed its dialog leaves a dead handle here, so IsWindow decides whether
        // anything is left to destroy. The owner goes after the dialog and after the pumped
        // messages.
        if (m_pDlg && IsWindow(m_hDlg))
            DestroyWindow(m_hDlg);
        Pump(20);
        m_host.Destroy();
        // The parameter block is a singleton: without this reset a name or flag from one case
        // would still be there in the next.
        CGroupCtrlParam::Instance().Reset();
    }
    void Open(int nMode, CBaseContact* pContact = nullptr)
    {
        m_pDlg = CGroupCtrlDlg::Open(m_host.m_hWnd, nMode, pContact);
        ASSERT_NE(nullptr, m_pDlg);
        m_hDlg = m_pDlg->GetHWND();
        Pump(50);
    }
    LumoraCore::CControlUI* Find(const wchar_t* pszName)
    {
        return m_pDlg->GetPaintManagerPtr()->FindControl(pszName);
    }
    void Type(const wchar_t* pszText) { Find(L"EditContent")->SetText(pszText); }
    CHostWindow m_host;
    CGroupCtrlDlg* m_pDlg = nullptr;
    HWND m_hDlg = nullptr;
};

}  // namespace

TEST_F(GroupCtrlDlgTest, BadNamesAreRefusedInTheDialog)
{
    Open(GROUP_CTRL_NEW_GROUP);
    EXPECT_FALSE(IsWindowEnabled(m_host.m_hWnd)) << "the owner waits while the dialog is open";
    EXPECT_EQ(English(L"STRING_ADD_CONTACT_GROUP"), std::wstring(Find(L"LbTitleName")->GetText().GetData()));
    // Four blanks give the same error as an empty name, so blanks alone do not count as a name.
    // The long name has 26 + 26 + 13 = 65 letters.
    struct
    {
        const wchar_t* pszTyped;
        const wchar_t* pszError;
    } cases[] = {{L"", L"STRING_GROUP_NAME_EMPTY_TIP"},
                 {L"    ", L"STRING_GROUP_NAME_EMPTY_TIP"},
                 {L"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLM", L"STRING_GROUP_NAME_LEN_LIMIT"}};
    for (const auto& c : cases)
    {
        Type(c.pszTyped);
        m_pDlg->OnOk();
        EXPECT_TRUE(IsWindow(m_hDlg)) << "a refused name keeps the dialog open";
        EXPECT_EQ(English(c.pszError), std::wstring(m_pDlg->GetErrorText())) << c.pszTyped;
    }
    SaveShot(m_hDlg, L"groupctrl_error");
    // Typing hides the error line again.
    LumoraCore::TNotifyUI msg = {};
    // The notification is built by hand and given straight to Notify, so no real typing or mouse
    // is needed; the same struct serves for the click below.
    msg.sType = L"textchanged";
    msg.pSender = Find(L"EditContent");
    m_pDlg->Notify(msg);
    EXPECT_TRUE(m_pDlg->GetErrorText().IsEmpty());

    // Cancel after a refusal resets the block: nothing is selected later.
    CGroupCtrlParam::Instance().SetSelectNewGroup(true);
    // The selection flag was set just above, so reading false after Cancel proves a reset and not
    // merely a default value.
    msg.sType = L"click";
    msg.pSender = Find(L"BtnCancel");
    m_pDlg->Notify(msg);
    Pump(50);
    EXPECT_FALSE(IsWindow(m_hDlg));
    EXPECT_FALSE(CGroupCtrlParam::Instance().IsSelectNewGroup());
    EXPECT_TRUE(CGroupCtrlParam::Instance().GetEnteredName().IsEmpty());
    EXPECT_TRUE(IsWindowEnabled(m_host.m_hWnd));
}

TEST_F(GroupCtrlDlgTest, AGoodNameIsKeptForTheOpenerAndCloses)
{
    Open(GROUP_CTRL_NEW_GROUP);
    Type(L"  Friends  ");
    m_pDlg->OnOk();
    Pump(50);
    EXPECT_FALSE(IsWindow(m_hDlg));
    // The two blanks on each side are still there: the name passes the check but is stored
    // untrimmed, which a reader of GetEnteredName has to expect.
    EXPECT_EQ(L"  Friends  ", std::wstring(CGroupCtrlParam::Instance().GetEnteredName()));
    EXPECT_TRUE(IsWindowEnabled(m_host.m_hWnd));
}

TEST_F(GroupCtrlDlgTest, MarkNameModeStartsFromTheContactsName)
{
    CBaseContact contact;
    contact.SetName(L"Alice Liddell");
    contact.SetSn(L"17");
    Open(GROUP_CTRL_MARK_NAME, &contact);
    EXPECT_EQ(English(L"STRING_MODIFY_MARK"), std::wstring(Find(L"LbTitleName")->GetText().GetData()));
    EXPECT_EQ(English(L"STRING_MARK_NAME"), std::wstring(Find(L"LbContentName")->GetText().GetData()));
    auto* pEdit = static_cast<LumoraCore::CEditUI*>(Find(L"EditContent"));
    EXPECT_EQ(L"Alice Liddell", std::wstring(pEdit->GetText().GetData()));
    // The name above has 13 characters and is still shown whole, so the limit of 10 does not cut a
    // text the dialog sets itself.
    EXPECT_EQ(10u, pEdit->GetMaxChar());
    SaveShot(m_hDlg, L"groupctrl_mark");
    m_pDlg->OnOk();
    Pump(50);
    EXPECT_FALSE(IsWindow(m_hDlg)) << "mode 2 makes no check";
}
