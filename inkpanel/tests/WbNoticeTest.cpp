// The whiteboard's sliding notices and its message box on real windows: the
// slide tick by tick, the stay under the pointer, one notice per mode, the
// View button through the shell table, and every box type answered by a
// click on its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ITranslator.h"
#include "OptionUI.h"
#include "PaintManagerUI.h"
#include "WbLanguage.h"
#include "WbLibState.h"
#include "WbShell.h"
#include "notice/WbMessageBoxDlg.h"
#include "notice/WbPopContainerDlg.h"
#include "WbTestSupport.h"

using namespace LumoraCore;

namespace
{
// Globals, because the shell table takes plain functions without a context; SetUp resets both for
// each test.
bool g_bScreenSaver = false;
std::vector<std::wstring> g_opened;

bool FakeScreenSaver() { return g_bScreenSaver; }
// Records the folder and reports success, so no Explorer window opens during the run.
bool FakeOpenFolder(const wchar_t* psz)
{
    g_opened.push_back(psz);
    return true;
}

class WbWindowsTest : public WbWindowsFixture
{
protected:
    void SetUp() override
    {
        SetUpLibrary();
        g_bScreenSaver = false;
        g_opened.clear();
        TWbShell shell = {FakeOpenFolder, FakeScreenSaver, nullptr, nullptr};
        WbSetShell(&shell);
        // The table names no work area function, so expected positions are worked out from the
        // system's own work area.
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &m_rcWork, 0);
    }
    void TearDown() override
    {
        CWbPopContainerDlg::Destroy(0);
        CWbPopContainerDlg::Destroy(1);
        // Destroyed notices go away through the message queue, so they are pumped out before the
        // shell table is taken back.
        Pump();
        WbSetShell(nullptr);
    }
    static RECT Rect(HWND h) { return WindowRectOf(h); }
    // Ticks the slide without pumping, so that no real tick comes between: the ticks it took.
    static int SlideIn(CWbPopContainerDlg* p)
    {
        int n = 0;
        // A full slide takes 20 ticks. The limit of 40 turns a notice that never arrives into a
        // failed check instead of an endless loop.
        while (n < 40 && p->GetState() != CWbPopContainerDlg::STATE_SHOWN)
        {
            p->OnSlideTick();
            ++n;
        }
        return n;
    }
    static TWbNoticeRequest Request(int nMode, const wchar_t* pszFolder = L"")
    {
        TWbNoticeRequest r;
        r.strTitle = L"Whiteboard";
        r.strText = L"Saved to the folder";
        r.nMode = nMode;
        // Long enough that the real stay timer doesn't close a notice in the middle of a test; the
        // tests call OnStayTick themselves.
        r.nStayMs = 30000;
        r.strFolder = pszFolder;
        return r;
    }

    RECT m_rcWork = {};
};

using WbNotice = WbWindowsTest;

TEST_F(WbNotice, SlidesInTwentyTicksToTheWorkAreasCornerWithoutActivation)
{
    CWbPopContainerDlg* p = CWbPopContainerDlg::Show(Request(0));
    ASSERT_NE(nullptr, p);
    HWND h = p->GetHWND();
    ASSERT_TRUE(IsWindow(h));
    EXPECT_FALSE(IsWindowVisible(h)) << "hidden until the first tick";
    EXPECT_TRUE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_STREQ(L"Whiteboard", Ctl(p, L"LbTitle")->GetText());
    EXPECT_STREQ(L"Whiteboard", Ctl(p, L"LbTitle")->GetToolTip());
    EXPECT_STREQ(L"Saved to the folder", Ctl(p, L"TipTxt")->GetText());
    EXPECT_FALSE(Ctl(p, L"WbAnimeBtnLayout")->IsVisible()) << "mode 0 has no button";

    // The notice is 180 pixels high and rises 9 a tick, so it needs 180 / 9 = 20 ticks. This one
    // is made by hand to check the first step, and SlideIn must then take the other 19.
    p->OnSlideTick();
    EXPECT_EQ(m_rcWork.bottom - 9, Rect(h).top) << "9 pixels a tick from the bottom";
    EXPECT_EQ(20, 1 + SlideIn(p));
    const RECT rc = Rect(h);
    EXPECT_EQ(m_rcWork.right - 260, rc.left);
    EXPECT_EQ(m_rcWork.bottom - 180, rc.top);
    EXPECT_EQ(260, rc.right - rc.left);
    EXPECT_EQ(180, rc.bottom - rc.top);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_NE(h, GetActiveWindow()) << "a notice never takes the activation";
    EXPECT_EQ(30000, p->GetStayTime());
}

TEST_F(WbNotice, StaysWhileThePointerRestsOnItAndClosesAfterItLeaves)
{
    CWbPopContainerDlg* p = CWbPopContainerDlg::Show(Request(0));
    ASSERT_NE(nullptr, p);
    HWND h = p->GetHWND();
    SlideIn(p);
    const RECT rc = Rect(h);
    POINT ptOld = {};
    GetCursorPos(&ptOld);
    // The real pointer is moved, so its old place is saved above and put back at the end. In the
    // middle of the notice a stay tick must change nothing.
    SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    p->OnStayTick();
    EXPECT_EQ(CWbPopContainerDlg::STATE_SHOWN, p->GetState());
    EXPECT_EQ(p, CWbPopContainerDlg::Current(0));
    // The notice sits in the bottom right corner of the work area, so a point 50 pixels beyond its
    // top left corner is outside it and still on the screen.
    SetCursorPos(rc.left - 50, rc.top - 50);
    p->OnStayTick();
    // The mode's place is free at once, while the window is destroyed only when messages are
    // pumped.
    EXPECT_EQ(nullptr, CWbPopContainerDlg::Current(0));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); })) << "the window closes and the notice deletes itself";
    SetCursorPos(ptOld.x, ptOld.y);
}

TEST_F(WbNotice, OneNoticePerModeAndBothModesAtOnce)
{
    CWbPopContainerDlg* pFirst = CWbPopContainerDlg::Show(Request(0));
    ASSERT_NE(nullptr, pFirst);
    HWND hFirst = pFirst->GetHWND();
    SlideIn(pFirst);
    CWbPopContainerDlg* pSecond = CWbPopContainerDlg::Show(Request(0));
    ASSERT_NE(nullptr, pSecond);
    // Showing the second notice hides the first straight away, so two never overlap, although the
    // first window lives on until the next pump.
    EXPECT_FALSE(IsWindowVisible(hFirst));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hFirst); })) << "the first mode-0 notice is closed";
    ASSERT_EQ(pSecond, CWbPopContainerDlg::Current(0));
    pSecond->OnSlideTick();
    EXPECT_EQ(m_rcWork.bottom - 9, Rect(pSecond->GetHWND()).top) << "the second slides in from the bottom again";

    CWbPopContainerDlg* pView = CWbPopContainerDlg::Show(Request(1, L"C:\\saved"));
    ASSERT_NE(nullptr, pView);
    // The second notice has made one tick already, so this runs its remaining ones. Both notices
    // then have to be up together, since each mode keeps its own place.
    SlideIn(pSecond);
    SlideIn(pView);
    Pump();
    EXPECT_EQ(pSecond, CWbPopContainerDlg::Current(0));
    EXPECT_EQ(pView, CWbPopContainerDlg::Current(1));
    EXPECT_TRUE(IsWindowVisible(pSecond->GetHWND()));
    EXPECT_TRUE(IsWindowVisible(pView->GetHWND()));

    // A mode outside 0 and 1 is a notice without a button, in mode 0's place.
    CWbPopContainerDlg* pOther = CWbPopContainerDlg::Show(Request(5));
    ASSERT_NE(nullptr, pOther);
    // It replaces the second mode 0 notice and leaves the View notice alone.
    EXPECT_EQ(pOther, CWbPopContainerDlg::Current(0));
    EXPECT_FALSE(Ctl(pOther, L"WbAnimeBtnLayout")->IsVisible());
    EXPECT_EQ(pView, CWbPopContainerDlg::Current(1));
}

TEST_F(WbNotice, NotShownWhileTheScreenSaverRuns)
{
    // Set before Show. The notice is still created and becomes the current one for its mode, but
    // it stays in the hidden state, and a slide tick doesn't bring it up.
    g_bScreenSaver = true;
    CWbPopContainerDlg* p = CWbPopContainerDlg::Show(Request(1, L"C:\\saved"));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(CWbPopContainerDlg::STATE_HIDDEN, p->GetState());
    p->OnSlideTick();
    Pump();
    EXPECT_FALSE(IsWindowVisible(p->GetHWND()));
}

// The folder is handed to the shell whole, never parsed into a command line.
TEST_F(WbNotice, ViewOpensExactlyTheNoticesFolder)
{
    // Quotes, commas, spaces and an ampersand would break up a command line, so these names show
    // that the string arrives unchanged. An empty folder opens nothing, yet the click still hides
    // the notice.
    const struct
    {
        const wchar_t* pszFolder;
        size_t nOpened;
    } kCases[] = {
        {L"C:\\users\\demo\\Plan \"x\" /select,C:\\other", 1},
        {L"C:\\users\\demo\\white board & co", 1},
        {L"", 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "folder " << testing::PrintToString(std::wstring(c.pszFolder)));
        g_opened.clear();
        CWbPopContainerDlg* p = CWbPopContainerDlg::Show(Request(1, c.pszFolder));
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(Ctl(p, L"WbAnimeBtnLayout")->IsVisible());
        EXPECT_STREQ(WbText(L"STRING_WB_OPEN_DIR").c_str(), Ctl(p, L"BtnMid")->GetText());
        SlideIn(p);
        // The click is handed straight to the notice and handled before the call returns, so the
        // results can be checked without pumping. Hiding is all that happens to the notice: it
        // remains the current one for mode 1, and the next round's Show replaces it.
        p->GetPaintManagerPtr()->SendNotify(Ctl(p, L"BtnMid"), L"click");
        ASSERT_EQ(c.nOpened, g_opened.size());
        if (c.nOpened)
        {
            EXPECT_EQ(std::wstring(c.pszFolder), g_opened[0]);
        }
        EXPECT_FALSE(IsWindowVisible(p->GetHWND()));
        EXPECT_EQ(p, CWbPopContainerDlg::Current(1)) << "the notice stays until it is replaced";
    }
}

TEST_F(WbNotice, TheSystemOpenRefusesWhatIsNoFolder)
{
    // Null puts the system's own functions back in the table, so this test runs the real folder
    // opening, not the fake.
    WbSetShell(nullptr);
    EXPECT_FALSE(WbShell().pfnOpenFolder(L""));
    EXPECT_FALSE(WbShell().pfnOpenFolder(L"C:\\no such folder\" /select,\"C:\\windows"));
    wchar_t szExe[MAX_PATH] = {};
    // The test program's own path certainly exists, so it shows that existing isn't enough: the
    // path has to be a folder.
    GetModuleFileNameW(nullptr, szExe, MAX_PATH);
    EXPECT_FALSE(WbShell().pfnOpenFolder(szExe)) << "a file is not opened as a folder";
}

// The box's window of this thread, found while its modal run goes on.
std::wstring g_clickButton;
// A timer callback gets no context of its own, so RunAndClick passes its wishes in through these
// globals, and the callback leaves the box's handle and place here for checks after the box is
// gone.
bool g_bSelectEnd = false;
HWND g_hSeenBox = nullptr;
RECT g_rcSeenBox = {};

// Clicks the box as a user would: the choice first, then the button, at their places.
void CALLBACK ClickBox(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    // The timer fires every 100 ms, perhaps before the box is ready. Each early return below just
    // waits for the next tick: until the box is shown, its layout is loaded and the button has a
    // size.
    HWND hBox = FindShownBox();
    if (!hBox)
        return;
    // The window keeps its object's pointer in its user data, and that is how the callback reaches
    // the controls of a box created inside Run.
    auto* pBox = reinterpret_cast<CAppWindow*>(GetWindowLongPtrW(hBox, GWLP_USERDATA));
    if (!pBox || !pBox->GetPaintManagerPtr()->GetRoot())
        return;
    // Not a control's name but a marker for closing the box without a button. The box's rectangle
    // isn't recorded on this path.
    if (g_clickButton == L"WM_CLOSE")
    {
        g_hSeenBox = hBox;
        PostMessageW(hBox, WM_CLOSE, 0, 0);
        return;
    }
    CPaintManagerUI* pm = pBox->GetPaintManagerPtr();
    CControlUI* pButton = pm->FindControl(g_clickButton.c_str());
    if (!pButton || pButton->GetPos().right <= pButton->GetPos().left)
        return;   // not laid out yet
    // The place is taken once, at the first sight of a box and before any click on it.
    if (g_hSeenBox != hBox)
    {
        g_hSeenBox = hBox;
        GetWindowRect(hBox, &g_rcSeenBox);
    }
    auto* pEnd = static_cast<COptionUI*>(pm->FindControl(g_bSelectEnd ? L"ckEnd" : L"ckQuit"));
    // Only type 6 shows the choice between quitting and ending; elsewhere it is hidden and
    // skipped. If the wanted option isn't selected yet, one tick selects it and a later one clicks
    // the button.
    if (pEnd && pEnd->IsVisible() && !pEnd->IsSelected())
    {
        ClickAt(hBox, pEnd->GetPos());
        return;   // the button at the next tick, once the choice is seen
    }
    ClickAt(hBox, pButton->GetPos());
    (void)idEvent;
}

class WbBox : public WbWindowsTest
{
protected:
    void SetUp() override
    {
        WbWindowsTest::SetUp();
        m_hOwner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 200, 150, 700, 500, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hOwner);
    }
    void TearDown() override
    {
        DestroyWindow(m_hOwner);
        WbWindowsTest::TearDown();
    }
    // Runs the box while a timer clicks it.
    int RunAndClick(int nType, const wchar_t* pszButton, bool bSelectEnd = false)
    {
        g_clickButton = pszButton;
        g_bSelectEnd = bSelectEnd;
        g_hSeenBox = nullptr;
        // The timer belongs to the thread and not to a window, so the box's own modal loop
        // delivers it. It has to be running before Run, which doesn't return until something
        // closes the box.
        const UINT_PTR id = SetTimer(nullptr, 0, 100, ClickBox);
        const int n = CWbMessageBoxDlg::Run(L"Whiteboard", L"Save the whiteboard before you leave?", nType, m_hOwner);
        KillTimer(nullptr, id);
        return n;
    }

    HWND m_hOwner = nullptr;
};

TEST_F(WbBox, EveryTypeShowsItsButtonsAndEachButtonGivesItsResult)
{
    // A null key means that the button must be hidden. Type 0 uses only the right button, for its
    // OK.
    const struct
    {
        int nType;
        const wchar_t* pszLeft;
        const wchar_t* pszMid;
        const wchar_t* pszRight;
    } kTypes[] = {
        {0, nullptr, nullptr, L"STRING_OK"},
        {1, L"STRING_OK", nullptr, L"STRING_CANCEL"},
        {2, L"STRING_YES", nullptr, L"STRING_NO"},
        {3, L"STRING_WB_SAVE", L"STRING_WB_NOT_SAVE", L"STRING_CANCEL"},
        {4, L"STRING_WB_SAVE_ALL", L"STRING_WB_NOT_SAVE", L"STRING_CANCEL"},
        {5, L"STRING_QUIT", nullptr, L"STRING_CANCEL"},
        {6, L"STRING_OK", nullptr, L"STRING_CANCEL"},
        {7, L"STRING_END", nullptr, L"STRING_CANCEL"},
    };
    for (const auto& t : kTypes)
    {
        SCOPED_TRACE(testing::Message() << "type " << t.nType);
        // The box is created but not run, so its controls can be read without a modal loop. Its
        // window is destroyed at the end of each round, before the local object goes.
        CWbMessageBoxDlg dlg;
        dlg.SetType(t.nType);
        ASSERT_NE(nullptr, dlg.Create(m_hOwner, L"", WS_POPUP | WS_CAPTION, 0));
        ASSERT_NE(nullptr, dlg.GetPaintManagerPtr()->GetRoot()) << "layout 2418";
        EXPECT_EQ(t.nType, dlg.GetType());
        const struct
        {
            const wchar_t* pszName;
            const wchar_t* pszKey;
        } kButtons[] = {{L"BtnLeft", t.pszLeft}, {L"BtnMid", t.pszMid}, {L"BtnRight", t.pszRight}};
        for (const auto& b : kButtons)
        {
            CControlUI* p = Ctl(&dlg, b.pszName);
            ASSERT_NE(nullptr, p) << b.pszName;
            EXPECT_EQ(b.pszKey != nullptr, p->IsVisible()) << b.pszName;
            if (b.pszKey)
            {
                EXPECT_STREQ(WbText(b.pszKey).c_str(), p->GetText()) << b.pszName;
            }
        }
        EXPECT_EQ(t.nType == 6, Ctl(&dlg, L"WbQuitBtnLayout")->IsVisible());
        EXPECT_TRUE(Ctl(&dlg, L"WbTipLayout")->IsVisible());
        if (t.nType == 6)
        {
            EXPECT_EQ(26, Ctl(&dlg, L"WbTipLayout")->GetFixedHeight());
        }
        DestroyWindow(dlg.GetHWND());
    }
    // The results, each from a real click on the running box.
    const struct
    {
        int nType;
        const wchar_t* pszButton;
        bool bEnd;
        int nResult;
    } kClicks[] = {
        {0, L"BtnRight", false, 2},  {1, L"BtnLeft", false, 1},  {1, L"BtnRight", false, 2},
        {2, L"BtnLeft", false, 1},   {2, L"BtnRight", false, 2}, {3, L"BtnLeft", false, 5},
        {3, L"BtnMid", false, 7},    {3, L"BtnClose", false, 2}, {4, L"BtnLeft", false, 6},
        {4, L"BtnMid", false, 7},    {5, L"BtnLeft", false, 3},  {6, L"BtnLeft", false, 3},
        {6, L"BtnLeft", true, 4},    {6, L"BtnRight", true, 2},  {7, L"BtnLeft", false, 4},
        {7, L"BtnClose", false, 2},
    };
    for (const auto& c : kClicks)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.nType << " " << testing::PrintToString(std::wstring(c.pszButton))
                                        << (c.bEnd ? " with end chosen" : ""));
        EXPECT_EQ(c.nResult, RunAndClick(c.nType, c.pszButton, c.bEnd));
        EXPECT_FALSE(IsWindow(g_hSeenBox)) << "the box is gone after its run";
        // A disabled owner after the run would leave the program's window dead to the user.
        EXPECT_TRUE(IsWindowEnabled(m_hOwner)) << "the owner is enabled again";
    }
}

TEST_F(WbBox, CentredOnItsOwnerWithTheTitleAndText)
{
    RunAndClick(2, L"BtnRight");
    ASSERT_NE(nullptr, g_hSeenBox);
    const RECT rcOwner = Rect(m_hOwner);
    // The owner spans 200 to 900 across and 150 to 650 down, so both centres should be near (550,
    // 400). The tolerance of 2 pixels allows for halving odd sizes.
    EXPECT_NEAR((rcOwner.left + rcOwner.right) / 2, (g_rcSeenBox.left + g_rcSeenBox.right) / 2, 2);
    EXPECT_NEAR((rcOwner.top + rcOwner.bottom) / 2, (g_rcSeenBox.top + g_rcSeenBox.bottom) / 2, 2);
    EXPECT_EQ(400, g_rcSeenBox.right - g_rcSeenBox.left);
    EXPECT_EQ(250, g_rcSeenBox.bottom - g_rcSeenBox.top);
}

TEST_F(WbBox, ClosedWithoutAButtonIsCancelled)
{
    // Type 3 offers both saving and not saving. Closing it must give 2, the cancel result, and
    // never 7, which would discard the board.
    EXPECT_EQ(2, RunAndClick(3, L"WM_CLOSE"));
    EXPECT_FALSE(IsWindow(g_hSeenBox));
}

}  // namespace
