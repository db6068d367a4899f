// The first-start guide's paging on a small layout holding its named controls.
#include <gtest/gtest.h>

#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "app/OvrawndApp.h"
#include "app/VlStartDlg.h"
#include "mainframe/DialogList.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;

namespace {

// The tests dereference what Find returns without a check, so a name they look up has to be in
// this layout.
const wchar_t kLayout[] =
    L"<Window size=\"700,350\"><VerticalLayout name=\"VLStartDlg\">"
    L"<Button name=\"BtnClose\" /><Button name=\"BtnPre\" /><Button name=\"BtnNext\" />"
    L"<Button name=\"BtnExperience\" visible=\"false\" /><Text name=\"VLStartPic\" />"
    L"<Control name=\"VLStart\" /><Control name=\"VLStartPhoto\" />"
    L"</VerticalLayout></Window>";

class VlStartDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(GetResourceModule());
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // use the window without checking it.
        ASSERT_TRUE(m_dlg.Create(nullptr, L"guide", WS_POPUP, 0));
    }
    void TearDown() override
    {
        // A test may have closed the guide itself, as the timer test does through BtnClose, so the
        // handle is checked first.
        if (IsWindow(m_dlg.GetHWND()))
            DestroyWindow(m_dlg.GetHWND());
    }
    CControlUI* Find(const wchar_t* pszName) { return m_dlg.GetPaintManagerPtr()->FindControl(pszName); }
    void Click(const wchar_t* pszName) { m_dlg.GetPaintManagerPtr()->SendNotify(Find(pszName), L"click"); }
    // Page 0 disables BtnPre; page 3, the last, swaps BtnNext for BtnExperience. The streamed page
    // number tells which step of a loop failed.
    void ExpectPage(int nPage)
    {
        EXPECT_EQ(nPage, m_dlg.GetPage());
        EXPECT_STREQ(CVlStartDlg::BuildPageText(nPage), Find(L"VLStartPic")->GetText()) << nPage;
        EXPECT_EQ(nPage > 0, Find(L"BtnPre")->IsEnabled()) << nPage;
        EXPECT_EQ(nPage == 3, Find(L"BtnExperience")->IsVisible()) << nPage;
        EXPECT_EQ(nPage != 3, Find(L"BtnNext")->IsVisible()) << nPage;
    }

    CVlStartDlg m_dlg{kLayout};
};

TEST_F(VlStartDlgTest, PagesForwardAndBackWithTheirButtons)
{
    ExpectPage(0);
    for (int nPage = 1; nPage <= 3; ++nPage)
    {
        Click(L"BtnNext");
        ExpectPage(nPage);
    }
    // The last page stopped the paging timer.
    EXPECT_FALSE(m_dlg.GetPaintManagerPtr()->KillTimer(Find(L"VLStartDlg"), CVlStartDlg::PAGE_TIMER_ID));
    // Stepping back from page 3 must undo the button swap, and page 3 must be reachable a second
    // time.
    Click(L"BtnPre");
    ExpectPage(2);
    Click(L"BtnNext");
    ExpectPage(3);
    for (int nPage = 2; nPage >= 0; --nPage)
    {
        Click(L"BtnPre");
        ExpectPage(nPage);
    }
    Click(L"BtnPre");  // nothing before the first page
    ExpectPage(0);
}

TEST_F(VlStartDlgTest, TimerPagesOnAndEveryWayOutClosesWithOne)
{
    // KillTimer doubles as the probe: true means the timer was running. Real ticks end here too,
    // so the notification below is what moves the guide to page 1.
    EXPECT_TRUE(m_dlg.GetPaintManagerPtr()->KillTimer(Find(L"VLStartDlg"), CVlStartDlg::PAGE_TIMER_ID))
        << "the paging timer runs from the start";
    m_dlg.GetPaintManagerPtr()->SendNotify(Find(L"VLStartDlg"), L"timer", CVlStartDlg::PAGE_TIMER_ID);
    ExpectPage(1);
    Click(L"BtnClose");
    // The click came before the modal call, so ShowModal has to end with the result 1 left by it;
    // nothing later in the test closes the guide.
    EXPECT_EQ(1u, m_dlg.ShowModal());
}

TEST(VlStartDlg, PageTextsWrapTitleAndLines)
{
    const CStdString strText = CVlStartDlg::BuildPageText(2);
    const int nTitle = strText.Find(L"<f 2><c #000000>");
    EXPECT_EQ(0, nTitle);
    // The title, a blank line, then three lines of their own.
    int nLines = 0;
    // Each search resumes one character past the last hit, so no hit counts twice, and the -1 of a
    // failed Find ends the loop.
    for (int nAt = strText.Find(L"<f 3><c #585757>"); nAt >= 0; nAt = strText.Find(L"<f 3><c #585757>", nAt + 1))
        ++nLines;
    EXPECT_EQ(3, nLines);
    EXPECT_GT(strText.Find(L"</c></f><n><n>"), 0);
    EXPECT_TRUE(CVlStartDlg::BuildPageText(4).IsEmpty());
    EXPECT_TRUE(CVlStartDlg::BuildPageText(-1).IsEmpty());
}

TEST(VlStartDlg, MissingLayoutShowsNothing)
{
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceDll(GetResourceModule());
    EXPECT_EQ(0u, ShowStartGuide(WS_EX_TOOLWINDOW, LumoraCore::STRINGorID(9u)));
}

TEST_F(VlStartDlgTest, PageArraysHoldFourPagesAndAnUnusedFifth)
{
    for (int nPage = 0; nPage < CVlStartDlg::PAGE_COUNT; ++nPage)
    {
        EXPECT_STREQ(CVlStartDlg::BuildPageText(nPage), m_dlg.GetPageText(nPage)) << nPage;
        // A Find result of 0 means the string starts with this prefix.
        EXPECT_EQ(0, m_dlg.GetPhoto(nPage).Find(L"res='IDB_START_DLG_PHOTO_")) << nPage;
        EXPECT_EQ(0, m_dlg.GetIndicator(nPage).Find(L"res='IDB_START_IMAGE_")) << nPage;
    }
    // Resource names count from 1 and pages from 0, so page 2 uses PHOTO_3.
    EXPECT_STREQ(L"res='IDB_START_DLG_PHOTO_3' restype='png' source='0,0,312,300'", m_dlg.GetPhoto(2));
    EXPECT_STREQ(L"res='IDB_START_IMAGE_4' restype='png' source='0,0,85,19'", m_dlg.GetIndicator(3));
    EXPECT_STREQ(m_dlg.GetIndicator(0), Find(L"VLStart")->GetBkImage()) << "page 0 shows its own strip";
    EXPECT_TRUE(m_dlg.GetPageText(4).IsEmpty());
    EXPECT_TRUE(m_dlg.GetPhoto(4).IsEmpty());
}

// What the guide looked like while the main window showed it.
struct TListedGuide
{
    HWND hWnd = nullptr;
    LONG_PTR exStyle = 0;
    size_t nListed = 0;
} g_listedGuide;

// Ticks until the guide's window exists, then stops its timer so that the state is recorded once.
// The close is posted, not sent, and so is handled after this callback has returned.
void CALLBACK CloseListedGuide(HWND, UINT, UINT_PTR idTimer, DWORD)
{
    HWND hGuide = ThreadWindow(L"CVlStartDlg");
    if (!hGuide)
        return;
    KillTimer(nullptr, idTimer);
    g_listedGuide.hWnd = hGuide;
    g_listedGuide.exStyle = GetWindowLongPtrW(hGuide, GWL_EXSTYLE);
    g_listedGuide.nListed = GetDialogList()->GetDialogCount();
    PostMessageW(hGuide, WM_CLOSE, 0, 0);
}

TEST(VlStartDlg, MainWindowShowsTheGuideAsAListedToolWindow)
{
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceDll(GetResourceModule());
    CreateDialogList();
    const size_t nBefore = GetDialogList()->GetDialogCount();
    // A timer without a window fires through the thread's message loop, so it has to be set before
    // the call that shows the guide and runs while that call pumps messages.
    const UINT_PTR idTimer = SetTimer(nullptr, 0, 50, CloseListedGuide);
    ShowStartGuideListed(STRINGorID(kLayout));
    KillTimer(nullptr, idTimer);
    ASSERT_NE(nullptr, g_listedGuide.hWnd) << "the guide never showed";
    EXPECT_TRUE(g_listedGuide.exStyle & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(g_listedGuide.exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(nBefore + 1, g_listedGuide.nListed) << "listed while shown";
    EXPECT_EQ(nBefore, GetDialogList()->GetDialogCount()) << "gone from the list once closed";
}

}  // namespace
