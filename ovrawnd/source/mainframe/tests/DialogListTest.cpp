/*
 * Registers hidden popup windows with the dialog list and counts the WM_CLOSE messages that reach
 * them. The windows swallow the close, so they stay alive and can be reached and counted more than
 * once. The dialog half of the list keeps its entries after a close-all, while the handle half
 * empties itself. The last test covers the process-wide list, which a second creation leaves in
 * place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WindowWnd.h"
#include "mainframe/DialogList.h"

namespace {

// A plain window that counts the WM_CLOSE it receives.
class CCountingWnd : public LumoraCore::CWindowWnd
{
public:
    int m_nCloses = 0;

protected:
    LPCWSTR GetWindowClassName() const override { return L"DialogListTestWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_CLOSE)
        {
            ++m_nCloses;
            return 0;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
};

}  // namespace

TEST(DialogList, CloseAllReachesEveryDialogWithAWindow)
{
    CDialogList list;
    CCountingWnd a, b, noWindow;
    ASSERT_TRUE(a.Create(nullptr, L"a", WS_POPUP, 0));
    ASSERT_TRUE(b.Create(nullptr, L"b", WS_POPUP, 0));
    list.AddDialog(&a);
    list.AddDialog(&b);
    list.AddDialog(&a);  // registered twice: closed twice
    list.AddDialog(&noWindow);
    list.AddDialog(nullptr);

    // The list's own address is no window and was never added, so a removal may compare the
    // pointer but must not call through it.
    list.RemoveDialog(reinterpret_cast<LumoraCore::CWindowWnd*>(&list));  // not listed: no change
    EXPECT_EQ(5u, list.GetDialogCount());

    list.CloseAllDialogs();
    EXPECT_EQ(2, a.m_nCloses);
    EXPECT_EQ(1, b.m_nCloses);
    EXPECT_EQ(0, noWindow.m_nCloses);
    EXPECT_EQ(5u, list.GetDialogCount()) << "dialogs leave the list themselves";

    // One removal takes out one of the two entries of a, so the count goes from 5 to 4 and not to
    // 3.
    list.RemoveDialog(&a);
    EXPECT_EQ(4u, list.GetDialogCount());
    DestroyWindow(a.GetHWND());
    DestroyWindow(b.GetHWND());
}

TEST(DialogList, CloseAllHwndsEmptiesTheHandleList)
{
    CDialogList list;
    CCountingWnd a;
    ASSERT_TRUE(a.Create(nullptr, L"a", WS_POPUP, 0));
    list.AddHwnd(a.GetHWND());
    list.AddHwnd(a.GetHWND());
    list.RemoveHwnd(nullptr);
    EXPECT_EQ(2u, list.GetHwndCount());
    list.CloseAllHwnds();
    EXPECT_EQ(2, a.m_nCloses);
    EXPECT_EQ(0u, list.GetHwndCount());
    DestroyWindow(a.GetHWND());
}

TEST(DialogList, CreatedOnce)
{
    CreateDialogList();
    CDialogList* pList = GetDialogList();
    ASSERT_NE(nullptr, pList);
    CreateDialogList();
    EXPECT_EQ(pList, GetDialogList());
}
