/*
 * Checks on real windows which buttons a message box shows for its type and which result each way
 * of closing gives. The fixture names the module and the resource DLL before each test, since the
 * windows take their layout from there. A box is given its message, then created, then clicked or
 * sent a close message, and only then run with ShowModal, so no test waits for a user.
 */
#include <gtest/gtest.h>

#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "app/OvrawndApp.h"
#include "popup/MessageBoxDlg.h"

using namespace LumoraCore;

namespace {

class MessageBoxDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(GetResourceModule());
    }
};

bool Visible(CMessageBoxDlg& dlg, const wchar_t* pszName)
{
    CControlUI* p = dlg.GetPaintManagerPtr()->FindControl(pszName);
    return p && p->IsVisible();
}

// Clicks a button before the modal loop runs; the loop then ends with the
// button's result.
UINT ClickAndRun(CMessageBoxDlg& dlg, const wchar_t* pszButton)
{
    CControlUI* p = dlg.GetPaintManagerPtr()->FindControl(pszButton);
    // No result of the box is 999, so a missing button fails the comparison, and the modal loop,
    // which nothing would end, is not entered.
    if (!p)
        return 999;
    dlg.GetPaintManagerPtr()->SendNotify(p, L"click");
    return dlg.ShowModal();
}

}  // namespace

TEST_F(MessageBoxDlgTest, ButtonTypeChoosesTheButtonsAndTheirResults)
{
    struct Case
    {
        int nType;
        bool bOk, bOkCenter, bCancel;
        const wchar_t* pszClick;
        UINT nResult;
    };
    const Case cases[] = {
        {0, false, true, false, L"OK_Center", MSGBOX_RESULT_OK},
        {1, true, false, true, L"OK", MSGBOX_RESULT_OK},
        {1, true, false, true, L"Cancel", MSGBOX_RESULT_CANCEL},
        {2, true, false, true, L"Close", MSGBOX_RESULT_CANCEL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.nType);
        CMessageBoxDlg dlg;
        dlg.SetMessage(L"the text", L"the title", nullptr, c.nType);
        // ASSERT leaves the test here, because the lines below use the window's controls without a
        // null check.
        ASSERT_NE(nullptr, dlg.Create(nullptr, L"box", WS_POPUP, WS_EX_TOOLWINDOW));
        ASSERT_NE(nullptr, dlg.GetPaintManagerPtr()->GetRoot()) << "layout 1436 not loaded";
        ASSERT_NE(nullptr, dlg.GetPaintManagerPtr()->FindControl(L"note")) << "the layout's text control";
        ASSERT_NE(nullptr, dlg.GetPaintManagerPtr()->FindControl(L"title"));
        EXPECT_STREQ(L"the text", dlg.GetPaintManagerPtr()->FindControl(L"note")->GetText());
        EXPECT_STREQ(L"the title", dlg.GetPaintManagerPtr()->FindControl(L"title")->GetText());
        EXPECT_EQ(c.bOk, Visible(dlg, L"OK"));
        EXPECT_EQ(c.bOkCenter, Visible(dlg, L"OK_Center"));
        EXPECT_EQ(c.bCancel, Visible(dlg, L"Cancel"));
        EXPECT_EQ(c.nResult, ClickAndRun(dlg, c.pszClick));
        EXPECT_FALSE(IsWindow(dlg.GetHWND()));
    }
}

TEST_F(MessageBoxDlgTest, CloseWithoutAResultGivesNone)
{
    CMessageBoxDlg dlg;
    dlg.SetMessage(L"t", L"t", nullptr, 1);
    ASSERT_NE(nullptr, dlg.Create(nullptr, L"box", WS_POPUP, WS_EX_TOOLWINDOW));
    // Posted rather than sent: the message waits in the queue until ShowModal's loop fetches it,
    // so the box is still open when the loop starts.
    PostMessageW(dlg.GetHWND(), WM_CLOSE, 0, 0);
    EXPECT_EQ(static_cast<UINT>(MSGBOX_RESULT_NONE), dlg.ShowModal());
}
