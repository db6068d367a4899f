// The net test dialog: one at a time, found by class and translated title;
// its start page hands over to the result page, which runs to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlUI.h"
#include "ListUI.h"
#include "PaintManagerUI.h"
#include "SelfCheckTestSupport.h"
#include "app/OvrawndApp.h"
#include "selfcheck/NetTestDlg.h"
#include "selfcheck/SelfCheckDlg.h"

using namespace LumoraCore;

namespace {

BOOL CALLBACK CollectNetTest(HWND h, LPARAM lp)
{
    // The pid narrows the search to this process, so a dialog of another program run at the same
    // time is neither counted nor destroyed by the fixture. TRUE is returned for matches and
    // misses alike, because FALSE would stop the enumeration at that window.
    auto* ctx = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (pid == ctx->first && wcscmp(cls, L"CNetTestDlg") == 0)
        ctx->second.push_back(h);
    return TRUE;
}

std::vector<HWND> NetTestWindows(DWORD pid)
{
    // EnumWindows calls back before it returns, so a local pair can carry the pid in and the
    // handles out. Hidden top-level windows are enumerated too.
    std::pair<DWORD, std::vector<HWND>> ctx{pid, {}};
    EnumWindows(CollectNetTest, reinterpret_cast<LPARAM>(&ctx));
    return ctx.second;
}

// The window's user data is read as a CWindowWnd pointer first; the dynamic_cast then gives null
// for a window of another class, which the caller asserts on.
CNetTestDlg* DialogOf(HWND h) { return dynamic_cast<CNetTestDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(h, GWLP_USERDATA))); }

}  // namespace

class NetTestDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(GetResourceModule());
        CSelfCheckLogic::Instance().SetSystem(FakeSystem(m_reg));
    }
    void TearDown() override
    {
        for (HWND h : NetTestWindows(GetCurrentProcessId()))
            DestroyWindow(h);
        // Messages left over from destroying the dialogs run here, while the checks still answer
        // from the fakes.
        PumpFor(20);
        CSelfCheckLogic::Instance().SetSystem(DefaultSelfCheckSystem());
    }
    CScratchRegistry m_reg;
};

TEST_F(NetTestDlgTest, OpeningTwiceBringsTheOneDialogForward)
{
    HWND h = CNetTestDlg::OpenOrActivate(false);
    ASSERT_NE(nullptr, h);
    wchar_t title[64] = {};
    GetWindowTextW(h, title, 64);
    EXPECT_EQ(Text(L"STRING_SELF_DETECT"), title);
    EXPECT_EQ(L"Self-check", Text(L"STRING_SELF_DETECT"));
    EXPECT_TRUE(IsWindowVisible(h));
    ShowWindow(h, SW_HIDE);
    // The same handle must come back although the window is hidden, so the search may not depend
    // on visibility.
    EXPECT_EQ(h, CNetTestDlg::OpenOrActivate(false));
    EXPECT_TRUE(IsWindowVisible(h)) << "a hidden dialog is shown again";
    EXPECT_EQ(1u, NetTestWindows(GetCurrentProcessId()).size());

    // A dialog under another title (an earlier language) is not found.
    SetWindowTextW(h, L"Selbsttest");
    HWND h2 = CNetTestDlg::OpenOrActivate(false);
    EXPECT_NE(h, h2);
    EXPECT_EQ(2u, NetTestWindows(GetCurrentProcessId()).size());
}

TEST_F(NetTestDlgTest, TestNowSwitchesToTheResultPageAndRunsToTheLastItem)
{
    HWND h = CNetTestDlg::OpenOrActivate(false);
    ASSERT_NE(nullptr, h);
    CNetTestDlg* dlg = DialogOf(h);
    ASSERT_NE(nullptr, dlg);
    CPaintManagerUI* pm = dlg->GetPaintManagerPtr();
    ASSERT_NE(nullptr, pm->FindControl(L"startnettest"));
    EXPECT_TRUE(pm->FindControl(L"startnettest")->IsVisible());
    EXPECT_FALSE(pm->FindControl(L"resultlist")->IsVisible());
    EXPECT_FALSE(pm->FindControl(L"IDC_TX_VER")->IsVisible());
    EXPECT_FALSE(pm->FindControl(L"IDC_TX_LINK")->IsVisible());
    pm->SendNotify(pm->FindControl(L"IDC_BTN_CHECK"), L"click");
    EXPECT_FALSE(pm->FindControl(L"startnettest")->IsVisible());
    EXPECT_TRUE(pm->FindControl(L"resultlist")->IsVisible());
    CSelfCheckDlg* page = dlg->GetResultPage();
    // No tick is sent by hand here: the dialog's own timer has to add the five items and bring the
    // step to 6 within 15 seconds. The page belongs to the dialog, so it is used only while the
    // dialog is open.
    ASSERT_TRUE(PumpUntil([&] { return page->GetList()->GetCount() == 5 && page->GetStep() == 6; }, 15000));
    // Waiting on after the end shows that no further item is added.
    PumpFor(700);
    EXPECT_EQ(5, page->GetList()->GetCount());
    EXPECT_EQ(Format(L"STRING_NET_TEST_TOTAL", 5), static_cast<LPCWSTR>(page->GetStepLabel()->GetText()));
    // The close button ends the dialog.
    pm->SendNotify(pm->FindControl(L"IDC_BTN_CLOSE"), L"click");
    // The window may end through posted messages, so they are pumped before the handle is tested.
    PumpFor(50);
    EXPECT_FALSE(IsWindow(h));
}
