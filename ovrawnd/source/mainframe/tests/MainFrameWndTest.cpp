// The main window as a window: its first layout, its views and their
// transitions, the picture size, the title menus and the close's ends.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "ComboBoxUI.h"
#include "ContainerUI.h"
#include "IMtcConfig.h"
#include "MainFrameTestSupport.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "OptionUI.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "VerAdeLog.h"
#include "app/OvrawndApp.h"
#include "log/AppLog.h"
#include "login/LoginDlg.h"
#include "login/LoginLogic.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainframe/QuitDlg.h"
#include "mainframe/TitleInfoLogic.h"
#include "mainframe/TrayIcon.h"
#include "mainframe/TraySettingTipDlg.h"
#include "log/StandInLog.h"
#include "msgbox/MsgBoxTipDlg.h"
#include "popup/MessageBoxDlg.h"
#include "popup/PopContainerDlg.h"
#include "video/VideoCtrlLogic.h"
#include "IMtcContact.h"
#include "ContactRecords.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"
#include "update/UpdateMainDlg.h"
#include "video/ChildVideoWnd.h"
#include "video/RecordBarDlg.h"
#include "confdlg/VolumeSliderDlg.h"
#include "video/LiveState.h"
#include "video/LiveVideoWnd.h"
#include "video/VideoWnd.h"
#include "whiteboard/InkPanelLibrary.h"

using namespace LumoraCore;

namespace {

// The middleware runs for the whole program: the frame reads its settings.
class MiddlewareEnvironment : public ::testing::Environment
{
public:
    // A global environment brackets the whole program and not each test. Settings that a test
    // changes in the middleware therefore carry over to the next test unless they are put back.
    void SetUp() override { InitVerAde(); }
    void TearDown() override { FreeVerAde(); }
};
// Registered while the globals are set up, which is before main can start the tests. The test
// framework takes the object over and deletes it, so nothing here may delete it through this
// pointer.
const ::testing::Environment* const g_pMiddleware = ::testing::AddGlobalTestEnvironment(new MiddlewareEnvironment);

// The account these tests run under: platform 3 and the name "tester", which matches the
// Users\tester folder that SetUp creates.
int FrameTestPlatform() { return 3; }
bool FrameTestSelf(CUIString* pName)
{
    *pName = L"tester";
    return true;
}

RECT WorkArea()
{
    // The work area leaves out the taskbar, which is why the expected window places are computed
    // from it and not from the screen size.
    RECT rc = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

// Gives each test a main logic and a data folder of its own, and a frame only when the test opens
// one. The frame is registered with g_pMainLogic, so it has to be opened after SetUp and be gone
// before TearDown deletes the main logic. The live and VOD flags are process-wide and are cleared
// at both ends, so that one test's state does not steer the views of the next.
class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductResources();
        LoadToolLibraries();
        // Not logged in, as the program starts: a login of another test
        // program left its platform in the machine's settings.
        if (IMtcConfig* pConfig = GetConfigPtr())
            pConfig->SetPreLoginPlatformType(0);
        // Redirected before the folders and the main logic are made, so that paths asked for from
        // here on lead into the scratch folder.
        RedirectAppDataDir(m_data.Path().c_str());
        TAppAccountSource source = {&FrameTestPlatform, nullptr, &FrameTestSelf};
        SetAppAccountSource(source);
        CreateDirectoryW((m_data.Path() + L"Users").c_str(), nullptr);
        CreateDirectoryW((m_data.Path() + L"Users\\tester").c_str(), nullptr);
        CreateDialogList();
        g_pMainLogic = new CMainLogic();
        CLiveState::SetWatching(false);
        CVodPlayState::SetPlaying(false);
    }
    void TearDown() override
    {
        // The frame goes first, while the main logic it was registered with still exists. After a
        // test that has closed its frame already, this only clears a quit from the queue.
        CloseFrame();
        delete g_pMainLogic;
        g_pMainLogic = nullptr;
        RedirectAppDataDir(L"");
        SetAppAccountSource(TAppAccountSource{});
        CLiveState::SetWatching(false);
        CVodPlayState::SetPlaying(false);
    }
    void OpenFrame()
    {
        // The main logic learns of the frame only once its window exists. If the creation fails,
        // the ASSERT returns with m_pFrame set and no handle, which CloseFrame copes with because
        // it looks at the handle.
        m_pFrame = new CMainFrameWnd();
        m_hFrame = m_pFrame->Create(nullptr, L"Velmora", WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE);
        ASSERT_NE(nullptr, m_hFrame);
        g_pMainLogic->SetMainWnd(m_hFrame);
        g_pMainLogic->SetMainFrame(m_pFrame);
        ::ShowWindow(m_hFrame, SW_SHOW);
    }
    void CloseFrame()
    {
        // Works without a frame and after one whose window is already destroyed, so a test may
        // call it and TearDown may call it again. The frame object is not deleted here; only the
        // pointer is dropped.
        if (m_hFrame && IsWindow(m_hFrame))
            DestroyWindow(m_hFrame);
        m_hFrame = nullptr;
        m_pFrame = nullptr;
        // The frame's end posts the quit of the message loop.
        MSG msg;
        // The filter takes nothing but WM_QUIT out of the queue. Left there, it would end the next
        // modal loop, such as the quit dialog's, as soon as that loop read it.
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
    }
    RECT FrameRect() const
    {
        RECT rc = {};
        GetWindowRect(m_hFrame, &rc);
        return rc;
    }
    CControlUI* Control(const wchar_t* pszName) { return m_pFrame->GetPaintManagerPtr()->FindControl(pszName); }
    // Null while no detached window object exists. A handle alone does not mean that the view is
    // split, because a merge can leave the window hidden, so the tests ask for visibility as well.
    HWND DetachedWnd() const
    {
        CVideoWnd* p = m_pFrame->GetDetachedVideoWnd();
        return p ? p->GetHWND() : nullptr;
    }
    // Reaches a view the way a user does, from the basic view.
    void GoToView(int nView)
    {
        // The first switch out of the basic view merges, and the live and VOD flags set just
        // before decide which kind of view comes. A second switch splits that view. For
        // VIEW_VOD_SPLIT the path is basic, merged VOD, split VOD.
        if (!m_hFrame)
            OpenFrame();
        else
            m_pFrame->ShowMainView(VIEW_BASIC);
        ASSERT_EQ(VIEW_BASIC, m_pFrame->GetViewMode());
        CLiveState::SetWatching(nView == VIEW_LIVE_SPLIT || nView == VIEW_LIVE_MERGED);
        CVodPlayState::SetPlaying(nView == VIEW_VOD_SPLIT || nView == VIEW_VOD_MERGED);
        if (nView != VIEW_BASIC)
            m_pFrame->SwitchView();
        if (nView == VIEW_CONF_SPLIT || nView == VIEW_LIVE_SPLIT || nView == VIEW_VOD_SPLIT)
            m_pFrame->SwitchView();
        // The flags have done their work once the view is reached. With them off, a test sees how
        // the frame acts from its view mode alone, or sets them anew as its case needs.
        CLiveState::SetWatching(false);
        CVodPlayState::SetPlaying(false);
        // A failed ASSERT leaves this helper and not the calling test, whose next lines then still
        // run, in another view than they expect.
        ASSERT_EQ(nView, m_pFrame->GetViewMode());
    }

    CScratchFolder m_data{L"frame"};
    CMainFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
};

}  // namespace

// The cases sit on the limits of a stored place. With a work area of 1920 by 1040 the default is
// left 1920 - 270 = 1650 and top (1040 - 720) / 2 = 160. A stored left of 1655 with a top of 320
// is refused, while 1654 with 319 is taken; 0 and negative values are refused too.
TEST_F(MainFrameTest, FirstLayoutTakesAStoredPositionOnlyInsideTheWorkArea)
{
    const RECT rcWork = WorkArea();
    const int W = rcWork.right - rcWork.left, H = rcWork.bottom - rcWork.top;
    const int nDefLeft = std::max(W - 270, 0), nDefTop = std::max((H - 720) / 2, 0);
    struct
    {
        std::wstring strLeft, strTop;  // empty: no stored position
        int nLeft, nTop;
    } cases[] = {
        {L"", L"", nDefLeft, nDefTop},
        {L"0", L"0", nDefLeft, nDefTop},
        {L"-5", L"-7", nDefLeft, nDefTop},
        {L"100", L"50", 100, 50},
        {std::to_wstring(W - 265), std::to_wstring(H - 720), nDefLeft, nDefTop},
    };
    for (auto& c : cases)
    {
        const CUIString strIni = GetLoginIniPath();
        // A null key name removes the whole section, so that a place stored earlier cannot reach
        // this case.
        WritePrivateProfileStringW(L"VLPosition", nullptr, nullptr, strIni);
        if (!c.strLeft.empty())
        {
            WritePrivateProfileStringW(L"VLPosition", L"left", c.strLeft.c_str(), strIni);
            WritePrivateProfileStringW(L"VLPosition", L"top", c.strTop.c_str(), strIni);
        }
        OpenFrame();
        // Narrowing character by character is enough, because the stored values are plain digits
        // and a sign.
        SCOPED_TRACE(testing::Message() << "left " << std::string(c.strLeft.begin(), c.strLeft.end()));
        const RECT rc = FrameRect();
        EXPECT_EQ(c.nLeft, rc.left);
        EXPECT_EQ(c.nTop, rc.top);
        EXPECT_EQ(265, rc.right - rc.left);
        EXPECT_EQ(720, rc.bottom - rc.top);
        EXPECT_TRUE(Control(L"title")->IsVisible());
        EXPECT_FALSE(Control(L"runtitle")->IsVisible());
        EXPECT_FALSE(Control(L"BtnSwitch")->IsVisible()) << "hidden until login";
        EXPECT_EQ(0, GetWindowLongPtrW(m_hFrame, GWL_STYLE) & WS_MAXIMIZEBOX);
        CloseFrame();
    }
    // A value exactly one inside the limit is taken.
    WritePrivateProfileStringW(L"VLPosition", L"left", std::to_wstring(W - 266).c_str(), GetLoginIniPath());
    WritePrivateProfileStringW(L"VLPosition", L"top", std::to_wstring(H - 721).c_str(), GetLoginIniPath());
    OpenFrame();
    EXPECT_EQ(W - 266, FrameRect().left);
    EXPECT_EQ(H - 721, FrameRect().top);
}

// Out of the basic view the button merges, and between the views of one kind it toggles merged and
// split. With both flags set, live wins over VOD. The rows that start in a split or merged view
// have both flags off, so the kind of view must come from the current mode.
TEST_F(MainFrameTest, SwitchButtonMergesAndSplitsEachView)
{
    struct
    {
        int nFrom;
        bool bLive, bVod;
        int nTo;
    } cases[] = {
        {VIEW_BASIC, false, false, VIEW_CONF_MERGED}, {VIEW_BASIC, true, false, VIEW_LIVE_MERGED},
        {VIEW_BASIC, false, true, VIEW_VOD_MERGED},   {VIEW_BASIC, true, true, VIEW_LIVE_MERGED},
        {VIEW_CONF_SPLIT, false, false, VIEW_CONF_MERGED}, {VIEW_CONF_MERGED, false, false, VIEW_CONF_SPLIT},
        {VIEW_LIVE_SPLIT, false, false, VIEW_LIVE_MERGED}, {VIEW_LIVE_MERGED, false, false, VIEW_LIVE_SPLIT},
        {VIEW_VOD_SPLIT, false, false, VIEW_VOD_MERGED},   {VIEW_VOD_MERGED, false, false, VIEW_VOD_SPLIT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nFrom << " -> " << c.nTo);
        GoToView(c.nFrom);
        CLiveState::SetWatching(c.bLive);
        CVodPlayState::SetPlaying(c.bVod);
        m_pFrame->SwitchView();
        EXPECT_EQ(c.nTo, m_pFrame->GetViewMode());
        // The tests rely on the numbering of the views: split views are odd, merged ones even, and
        // the basic view is 0. No case here ends in the basic view, so even means merged.
        const bool bMerged = c.nTo % 2 == 0;
        EXPECT_EQ(bMerged, Control(L"VideoWnd")->IsVisible());
        EXPECT_EQ(bMerged, (GetWindowLongPtrW(m_hFrame, GWL_STYLE) & WS_MAXIMIZEBOX) != 0);
        // Merged, the 960 wide video stands beside the 265 wide main panel, which makes 1225.
        // Split, the frame shrinks to 265 and the video is in the detached window.
        EXPECT_EQ(bMerged ? 960 + 265 : 265, FrameRect().right - FrameRect().left);
        EXPECT_EQ(!bMerged, DetachedWnd() && IsWindowVisible(DetachedWnd()));
        CControlUI* pConfRoot = CChildVideoWnd::Instance()->GetRootControl();
        CControlUI* pLiveRoot = CLiveVideoWnd::Instance()->GetRootControl();
        const bool bConf = c.nTo <= VIEW_CONF_MERGED;
        // The conference views use one panel, while the live and VOD views share the other. The
        // shared one may not be built yet when a conference view is reached, hence the checks of
        // pLiveRoot against null.
        ASSERT_TRUE(pConfRoot && (bConf || pLiveRoot));
        CContainerUI* pArea = dynamic_cast<CContainerUI*>(Control(L"VideoWnd"));
        if (bMerged)
        {
            EXPECT_EQ(bConf, pArea->GetItemIndex(pConfRoot) >= 0);
            EXPECT_EQ(!bConf, pLiveRoot && pArea->GetItemIndex(pLiveRoot) >= 0);
        }
        else
            EXPECT_EQ(-1, pArea->GetItemIndex(bConf ? pConfRoot : pLiveRoot)) << "the video left the main window";
        // The shared panel is told what it shows by this flag: 1 for live, 0 for VOD.
        if (c.nTo == VIEW_LIVE_MERGED || c.nTo == VIEW_VOD_MERGED)
            EXPECT_EQ(c.nTo == VIEW_LIVE_MERGED ? 1 : 0, CLiveVideoWnd::Instance()->GetWindowModeFlag());
    }
}

// The basic and the conference views give way to whatever is asked for. A live or VOD view yields
// only to the basic view or to the merged form of its own kind: view 3 asked for 2 stays at 3,
// asked for 4 it merges, asked for 0 it goes to the basic view. Each of the 28 pairs reaches its
// start view anew, so no result rests on the pair before.
TEST_F(MainFrameTest, RequestedViewFollowsTheTransitionTable)
{
    // Rows: the current view; columns: the requested views 0, 2, 4, 6.
    const int table[7][4] = {
        {0, 2, 4, 6}, {0, 2, 4, 6}, {0, 2, 4, 6}, {0, 3, 4, 3}, {0, 4, 4, 4}, {0, 5, 5, 6}, {0, 6, 6, 6},
    };
    const int requests[4] = {0, 2, 4, 6};
    for (int nFrom = 0; nFrom <= 6; ++nFrom)
        for (int r = 0; r < 4; ++r)
        {
            SCOPED_TRACE(testing::Message() << nFrom << " asked for " << requests[r]);
            GoToView(nFrom);
            SendMessageW(m_hFrame, WM_SHOW_MAIN_VIEW, requests[r], 0);
            const int nTo = table[nFrom][r];
            EXPECT_EQ(nTo, m_pFrame->GetViewMode());
            const bool bSplit = nTo % 2 == 1;
            EXPECT_EQ(bSplit, DetachedWnd() && IsWindowVisible(DetachedWnd())) << "detached window";
            EXPECT_EQ(nTo != VIEW_BASIC && !bSplit, Control(L"VideoWnd")->IsVisible());
            if (nTo == VIEW_BASIC)
                EXPECT_EQ(265, FrameRect().right - FrameRect().left);
        }
    // Values outside the table change nothing.
    GoToView(VIEW_CONF_MERGED);
    // The odd numbers name split views, which this message cannot ask for, and 7 and -1 lie
    // outside the range. The -1 arrives as the largest WPARAM.
    for (int nOther : {1, 3, 5, 7, -1})
        SendMessageW(m_hFrame, WM_SHOW_MAIN_VIEW, static_cast<WPARAM>(nOther), 0);
    EXPECT_EQ(VIEW_CONF_MERGED, m_pFrame->GetViewMode());
}

namespace {

struct TClassCount
{
    const wchar_t* pszClass;
    int nCount;
};

// Returns TRUE to the end, since the number is wanted and not the first hit. The buffer holds 63
// characters and the ending zero, so a longer class name would be cut and not match.
BOOL CALLBACK CountClass(HWND hWnd, LPARAM lParam)
{
    TClassCount* p = reinterpret_cast<TClassCount*>(lParam);
    wchar_t sz[64] = {};
    GetClassNameW(hWnd, sz, 64);
    if (wcscmp(sz, p->pszClass) == 0)
        ++p->nCount;
    return TRUE;
}

// Windows of a class below any of the hosts and among the thread's own top windows.
int CountWindows(const wchar_t* pszClass, std::initializer_list<HWND> hosts)
{
    TClassCount t = {pszClass, 0};
    // With a null parent EnumChildWindows walks the top-level windows instead, so a host that does
    // not exist, such as a detached window not made yet, is left out. The walk goes down through
    // all levels of children. Hosts must therefore not repeat or lie inside each other, or their
    // windows would count twice.
    for (HWND h : hosts)
        if (IsWindow(h))
            EnumChildWindows(h, &CountClass, reinterpret_cast<LPARAM>(&t));
    // Adds the windows without a parent, such as popups, which the walk below the hosts misses.
    EnumThreadWindows(GetCurrentThreadId(), &CountClass, reinterpret_cast<LPARAM>(&t));
    return t.nCount;
}

}  // namespace

// The conference view the login shows builds no viewing window: the first live or VOD view builds it, once, and
// shows it.
TEST_F(MainFrameTest, TheViewingWindowIsBuiltByTheFirstLiveOrVodView)
{
    // The pairs take live and VOD each as the first viewing view, in merged and split form, and
    // then change to the other kind. Each pair has a fresh frame, because the viewing window lives
    // as long as its frame.
    struct
    {
        int nFirst, nThen;
    } cases[] = {{VIEW_LIVE_MERGED, VIEW_VOD_MERGED}, {VIEW_VOD_MERGED, VIEW_LIVE_SPLIT},
                 {VIEW_LIVE_SPLIT, VIEW_VOD_MERGED}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nFirst << " then " << c.nThen);
        OpenFrame();
        SendMessageW(m_hFrame, WM_SHOW_MAIN_VIEW, VIEW_CONF_MERGED, 0);
        ASSERT_EQ(VIEW_CONF_MERGED, m_pFrame->GetViewMode());
        ASSERT_NE(nullptr, CChildVideoWnd::Instance()->GetRootControl());
        ASSERT_TRUE(CLiveVideoWnd::HasInstance()) << "rooms opened from now on reach it";
        EXPECT_EQ(nullptr, CLiveVideoWnd::Instance()->GetRootControl());
        EXPECT_FALSE(CLiveVideoWnd::Instance()->IsCreated());
        // Counted before the viewing window is built. That window brings one volume panel of its
        // own, so the later counts must be this number plus one; plus two would mean that it was
        // built again.
        const int nPanels = CountWindows(L"CVolumeSliderDlg", {m_hFrame});

        CControlUI* pRoot = nullptr;
        for (int nView : {c.nFirst, c.nThen})
        {
            SCOPED_TRACE(testing::Message() << "view " << nView);
            GoToView(nView);
            CLiveVideoWnd* pLive = CLiveVideoWnd::Instance();
            ASSERT_NE(nullptr, pLive->GetRootControl());
            // Kept from the first view, so that another pointer in the second view would show a
            // rebuilt window.
            if (!pRoot)
                pRoot = pLive->GetRootControl();
            EXPECT_EQ(pRoot, pLive->GetRootControl()) << "built once";
            EXPECT_TRUE(pLive->IsCreated());
            EXPECT_EQ(nPanels + 1, CountWindows(L"CVolumeSliderDlg", {m_hFrame, DetachedWnd()}));
            const bool bMerged = nView % 2 == 0;
            if (bMerged)
                EXPECT_TRUE(pLive->IsIn(dynamic_cast<CContainerUI*>(Control(L"VideoWnd"))));
            else
                EXPECT_EQ(m_pFrame->GetDetachedVideoWnd()->GetPaintManagerPtr(), pRoot->GetManager());
            EXPECT_EQ(bMerged ? m_hFrame : DetachedWnd(), pLive->GetHostWnd());
            // The live views are numbered up to VIEW_LIVE_MERGED and the VOD views come after it,
            // so the comparison tells the two kinds apart.
            EXPECT_EQ(nView <= VIEW_LIVE_MERGED ? 1 : 0, pLive->GetWindowModeFlag());
        }
        CloseFrame();
    }
}

// The first login's conference view comes after the login's own work, in two messages: the panel and its
// windows are built unseen, then shown, with no window made twice; only then is the first use over.
TEST_F(MainFrameTest, TheFirstLoginsViewIsBuiltThenShownInMessagesOfTheirOwn)
{
    // Plays the steps of WM_FIRST_USE_VIEW one at a time: wParam 0 builds the view hidden, 1 shows
    // it, 2 ends the first use, and the first two post the step after them. Taking just this
    // message out of the queue and dispatching it allows checks between two steps, which a general
    // pump would run together.
    OpenFrame();
    CIniSettings::Instance().SetFirstUse(true);
    const LONG nBasicWidth = FrameRect().right - FrameRect().left;
    PostMessageW(m_hFrame, WM_FIRST_USE_VIEW, 0, 0);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, m_hFrame, WM_FIRST_USE_VIEW, WM_FIRST_USE_VIEW, PM_REMOVE));
    DispatchMessageW(&msg);
    EXPECT_EQ(VIEW_BASIC, m_pFrame->GetViewMode());
    EXPECT_FALSE(Control(L"VideoWnd")->IsVisible());
    EXPECT_EQ(nBasicWidth, FrameRect().right - FrameRect().left);
    EXPECT_TRUE(CIniSettings::Instance().GetFirstUse());
    CChildVideoWnd* pView = CChildVideoWnd::Instance();
    ASSERT_NE(nullptr, pView->GetRootControl());
    // Read after the hidden build and compared after the showing, which must use these same
    // windows and not make a second set.
    const HWND hBig = CVideoCtrlLogic::Instance().GetBigVideoWnd();
    const HWND hPip = pView->GetPipHwnd();
    CRecordBarDlg* pRecordBar = pView->GetRecordBar();
    ASSERT_TRUE(IsWindow(hBig) && IsWindow(hPip)) << "the video windows are made unseen";
    ASSERT_NE(nullptr, pRecordBar);
    EXPECT_FALSE(IsWindowVisible(hBig));
    EXPECT_FALSE(IsWindowVisible(hPip));
    EXPECT_FALSE(IsWindowVisible(pRecordBar->GetHWND()));
    EXPECT_EQ(nullptr, pView->GetVolumePanel()) << "the volume panel waits for its first showing";

    ASSERT_TRUE(PeekMessageW(&msg, m_hFrame, WM_FIRST_USE_VIEW, WM_FIRST_USE_VIEW, PM_REMOVE))
        << "the showing follows on its own";
    EXPECT_EQ(1u, msg.wParam);
    DispatchMessageW(&msg);
    EXPECT_EQ(VIEW_CONF_MERGED, m_pFrame->GetViewMode());
    EXPECT_TRUE(Control(L"VideoWnd")->IsVisible());
    EXPECT_EQ(960 + 265, FrameRect().right - FrameRect().left);
    EXPECT_EQ(nullptr, CLiveVideoWnd::Instance()->GetRootControl());
    EXPECT_EQ(hBig, CVideoCtrlLogic::Instance().GetBigVideoWnd());
    EXPECT_EQ(hPip, pView->GetPipHwnd());
    EXPECT_EQ(pRecordBar, pView->GetRecordBar());
    EXPECT_EQ(nullptr, pView->GetVolumePanel());
    EXPECT_EQ(1, CountWindows(L"CRecordBar", {m_hFrame}));
    // The windows were made before the frame showed the view, so their parents are checked again:
    // the small window lies below the big video window, and the recording bar below the frame.
    EXPECT_TRUE(IsChild(hBig, hPip));
    EXPECT_TRUE(IsChild(m_hFrame, pRecordBar->GetHWND()));
    EXPECT_TRUE(pView->IsIn(dynamic_cast<CContainerUI*>(Control(L"VideoWnd"))));
    CControlUI* pWelcome = pView->FindViewControl(L"WelcomeWnd");
    ASSERT_NE(nullptr, pWelcome);
    EXPECT_TRUE(pWelcome->IsVisible()) << "the idle page shows its pictures";
    EXPECT_GT(pWelcome->GetPos().right - pWelcome->GetPos().left, 0) << "and is laid out";
    // The first use ends once the view is up, in a message of its own.
    EXPECT_TRUE(CIniSettings::Instance().GetFirstUse());
    ASSERT_TRUE(PeekMessageW(&msg, m_hFrame, WM_FIRST_USE_VIEW, WM_FIRST_USE_VIEW, PM_REMOVE));
    EXPECT_EQ(2u, msg.wParam);
    DispatchMessageW(&msg);
    EXPECT_FALSE(CIniSettings::Instance().GetFirstUse());
    // Nothing may follow the last step, or the sequence would go round again.
    EXPECT_FALSE(PeekMessageW(&msg, m_hFrame, WM_FIRST_USE_VIEW, WM_FIRST_USE_VIEW, PM_REMOVE));
    CloseFrame();
}

// A user who split the view off before the first login's view was built keeps it there: the hidden build takes
// nothing from the detached window, and the showing merges it back as from any split view.
TEST_F(MainFrameTest, TheFirstLoginsViewLeavesAViewTheUserChoseWhereItIs)
{
    // The steps are sent with their wParam 0, 1 and 2 and not pumped, so each has taken effect by
    // the next line. The view exists already when the build step comes, which is the case where a
    // build could pull it out of its detached window.
    GoToView(VIEW_CONF_SPLIT);
    CIniSettings::Instance().SetFirstUse(true);
    CChildVideoWnd* pView = CChildVideoWnd::Instance();
    const HWND hDetached = DetachedWnd();
    ASSERT_TRUE(IsWindow(hDetached));
    ASSERT_EQ(hDetached, pView->GetHostWnd());
    SendMessageW(m_hFrame, WM_FIRST_USE_VIEW, 0, 0);
    EXPECT_EQ(VIEW_CONF_SPLIT, m_pFrame->GetViewMode());
    EXPECT_EQ(hDetached, pView->GetHostWnd());
    EXPECT_EQ(m_pFrame->GetDetachedVideoWnd()->GetPaintManagerPtr(), pView->GetRootControl()->GetManager());
    EXPECT_FALSE(pView->IsIn(dynamic_cast<CContainerUI*>(Control(L"VideoWnd"))));
    EXPECT_TRUE(IsChild(hDetached, pView->GetPipHwnd()));

    SendMessageW(m_hFrame, WM_FIRST_USE_VIEW, 1, 0);
    EXPECT_EQ(VIEW_CONF_MERGED, m_pFrame->GetViewMode());
    EXPECT_EQ(m_hFrame, pView->GetHostWnd());
    EXPECT_TRUE(pView->IsIn(dynamic_cast<CContainerUI*>(Control(L"VideoWnd"))));
    EXPECT_TRUE(IsChild(m_hFrame, pView->GetPipHwnd()));
    // Both windows are searched, so a bar left behind in the detached window would make this 2.
    EXPECT_EQ(1, CountWindows(L"CRecordBar", {m_hFrame, hDetached}));
    SendMessageW(m_hFrame, WM_FIRST_USE_VIEW, 2, 0);
    EXPECT_FALSE(CIniSettings::Instance().GetFirstUse());
}

// Builds one set of windows and then moves the page four times between the frame and the detached
// window. After each move the same pointers and handles must come back, the child windows must lie
// below the new host, and only the new host may pass notices on to the page.
TEST_F(MainFrameTest, ConfViewMovesBetweenHostsKeepingOneSetOfWindows)
{
    GoToView(VIEW_CONF_MERGED);
    CChildVideoWnd* pView = CChildVideoWnd::Instance();
    CControlUI* pRoot = pView->GetRootControl();
    ASSERT_NE(nullptr, pRoot);
    EXPECT_EQ(pRoot, pView->BuildView()) << "a second build makes nothing new";
    const HWND hPip = pView->GetPipHwnd();
    const HWND hBig = CVideoCtrlLogic::Instance().GetBigVideoWnd();
    // Asked for with VolumePanel, since GetVolumePanel can still give null before the panel's
    // first showing. The loop compares with this pointer.
    CVolumeSliderDlg* pVolume = pView->VolumePanel();
    CRecordBarDlg* pRecordBar = pView->GetRecordBar();
    ASSERT_TRUE(IsWindow(hPip) && IsWindow(hBig));
    ASSERT_TRUE(pRecordBar && pVolume);
    CControlUI* pInfo = pView->FindViewControl(L"InfoText");
    ASSERT_NE(nullptr, pInfo);
    CVideoCtrlLogic::Instance().ShowNotice(L"host test notice");
    // A notice sent to a window reaches the page only when that window hosts it.
    auto Reaches = [&](HWND hTo) {
        // The text is emptied first, so finding the notice again proves that this very message
        // wrote it. SendMessage returns after the window has handled it, so the text can be read
        // at once.
        pInfo->SetText(L"");
        SendMessageW(hTo, WM_CONF_NOTICE, 0, 0);
        return CUIString(pInfo->GetText()) == L"host test notice";
    };

    // The live view has a volume panel of its own.
    const int nVolumePanels = CountWindows(L"CVolumeSliderDlg", {m_hFrame});
    HWND hDetached = nullptr;
    for (int nView : {VIEW_CONF_SPLIT, VIEW_CONF_MERGED, VIEW_CONF_SPLIT, VIEW_CONF_MERGED})
    {
        SCOPED_TRACE(testing::Message() << "view " << nView);
        m_pFrame->SwitchView();
        ASSERT_EQ(nView, m_pFrame->GetViewMode());
        // Remembered from the first split on. After a merge the frame may no longer report the
        // window, yet its handle is needed to show that the old host is cut off from the page.
        if (DetachedWnd())
            hDetached = DetachedWnd();
        ASSERT_TRUE(IsWindow(hDetached));
        const bool bSplit = nView == VIEW_CONF_SPLIT;
        const HWND hHost = bSplit ? hDetached : m_hFrame;
        const HWND hOther = bSplit ? m_hFrame : hDetached;
        EXPECT_EQ(hHost, pView->GetHostWnd());
        EXPECT_EQ(pRoot, pView->GetRootControl());
        EXPECT_EQ(pRoot, pView->BuildView());
        EXPECT_EQ(hPip, pView->GetPipHwnd());
        EXPECT_EQ(hBig, CVideoCtrlLogic::Instance().GetBigVideoWnd());
        EXPECT_TRUE(IsWindow(hPip) && IsChild(hHost, hPip)) << "the small window moved with the page";
        EXPECT_EQ(pVolume, pView->GetVolumePanel());
        EXPECT_EQ(pRecordBar, pView->GetRecordBar());
        EXPECT_TRUE(IsChild(hHost, pRecordBar->GetHWND())) << "the recording bar moved to the host";
        EXPECT_EQ(1, CountWindows(L"CRecordBar", {m_hFrame, hDetached}));
        EXPECT_TRUE(IsWindow(pVolume->GetHWND()));
        EXPECT_EQ(nVolumePanels, CountWindows(L"CVolumeSliderDlg", {m_hFrame, hDetached}));
        EXPECT_TRUE(Reaches(hHost));
        EXPECT_FALSE(Reaches(hOther)) << "the old host's messages no longer reach the page";
    }
}

TEST_F(MainFrameTest, VideoPanelsKeepNoManagerOfAClosedWindow)
{
    // The detached window closes with a panel in it (as it does when the main
    // window ends in a split view): no panel may keep that window's paint
    // manager, which the next attach, or the panel's own end, would reach.
    for (int nView : {VIEW_CONF_SPLIT, VIEW_LIVE_SPLIT, VIEW_VOD_SPLIT})
    {
        SCOPED_TRACE(testing::Message() << "view " << nView);
        GoToView(nView);
        CVideoWnd* pDetached = m_pFrame->GetDetachedVideoWnd();
        ASSERT_NE(nullptr, pDetached);
        // The address is only compared once its window is destroyed; nothing is read through it
        // afterwards.
        CPaintManagerUI* pClosed = pDetached->GetPaintManagerPtr();
        DestroyWindow(pDetached->GetHWND());
        CControlUI* pConfRoot = CChildVideoWnd::Instance()->GetRootControl();
        CControlUI* pLiveRoot = CLiveVideoWnd::Instance()->GetRootControl();
        ASSERT_NE(nullptr, pConfRoot);
        // Only a live or VOD view has built the viewing window.
        ASSERT_EQ(nView != VIEW_CONF_SPLIT, pLiveRoot != nullptr);
        for (CControlUI* pRoot : {pConfRoot, pLiveRoot})
            if (pRoot)
                EXPECT_NE(pClosed, pRoot->GetManager()) << pRoot->GetName().GetData();
        // The main window's end runs through: both panels go with it.
        CloseFrame();
        // Both instances must be gone with the frame, or the next view of the loop would begin
        // with the panels of a frame that no longer exists.
        EXPECT_FALSE(CChildVideoWnd::HasInstance());
        EXPECT_FALSE(CLiveVideoWnd::HasInstance());
    }
}

// The first usable size fixes the layout: near 16:9 it is mode 1 with a 960 wide video, otherwise
// mode 2 with 760. For a width of 1000 the heights 557 and 568 still count as wide, while 556 and
// 569 no longer do. A width or height of 0 decides nothing: the mode stays 0 and the frame keeps
// 960 + 265.
TEST_F(MainFrameTest, PictureSizeDecidesTheVideoWidthOnce)
{
    struct
    {
        UINT w, h;
        int nMode;
    } cases[] = {
        {1600, 900, 1}, {1000, 557, 1}, {1000, 568, 1}, {1000, 556, 2}, {1000, 569, 2}, {640, 480, 2}, {0, 900, 0},
        {900, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        GoToView(VIEW_CONF_MERGED);
        // A fixed mode ignores later sizes, so it is set back to undecided and the frame is laid
        // out again. Otherwise the answer of the case before would stand.
        CChildVideoWnd::Instance()->SetLayoutMode(0);
        m_pFrame->LayoutByViewMode(false);
        SendMessageW(m_hFrame, WM_VIDEO_RATIO, c.w, c.h);
        EXPECT_EQ(c.nMode, CChildVideoWnd::Instance()->GetLayoutMode());
        EXPECT_EQ((c.nMode == 2 ? 760 : 960) + 265, FrameRect().right - FrameRect().left);
        // A second picture size changes nothing once the mode is fixed.
        SendMessageW(m_hFrame, WM_VIDEO_RATIO, 1920, c.nMode == 2 ? 1080 : 1440);
        // The second size is of the other kind: 1920x1080 after mode 2 and 1920x1440 after mode 1.
        // After a case with a 0 the mode is still open and this size may decide it, so nothing is
        // expected then.
        if (c.nMode)
            EXPECT_EQ(c.nMode, CChildVideoWnd::Instance()->GetLayoutMode());
    }
}

TEST_F(MainFrameTest, SplitViewKeepsTheDetachedWindowOnTheScreenForBothWidths)
{
    // With the width of 1600 sent below, a height of 480 is far from 16:9 and gives the 760 wide
    // video, while 900 gives the 960 wide one.
    for (UINT h : {480u, 900u})
    {
        OpenFrame();
        GoToView(VIEW_CONF_SPLIT);
        ASSERT_TRUE(DetachedWnd());
        // The main window near the left edge: the video would start left of 0.
        SetWindowPos(m_hFrame, nullptr, 300, 40, 265, 720, SWP_NOZORDER);
        // The size message places the detached window anew, to the left of the frame. From the
        // frame's left edge at 300 the video would begin at 300 - 760 = -460 or 300 - 960 = -660,
        // and both have to become 0. The top follows the frame's 40.
        SendMessageW(m_hFrame, WM_VIDEO_RATIO, 1600, h);
        RECT rc = {};
        GetWindowRect(DetachedWnd(), &rc);
        const int VW = h == 480 ? 760 : 960;
        EXPECT_EQ(0, rc.left) << VW;
        EXPECT_EQ(VW, rc.right - rc.left);
        EXPECT_EQ(720, rc.bottom - rc.top);
        EXPECT_EQ(40, rc.top);
        CloseFrame();
    }
}

namespace {

// The height each menu window of this thread had when it was shown, as the user first saw it.
std::vector<std::pair<HWND, int>>& ShownMenuHeights()
{
    // A hook procedure is handed nothing of the test's, so the records are kept in a static that
    // both can reach. The test empties it before it opens a menu.
    static std::vector<std::pair<HWND, int>> heights;
    return heights;
}

// This kind of hook runs after the window has handled the message, so the size read here includes
// what the menu did on being shown. SWP_SHOWWINDOW picks out the position changes that make a
// window visible; other moves and sizes are passed over.
LRESULT CALLBACK RecordShownMenu(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* p = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (nCode == HC_ACTION && p->message == WM_WINDOWPOSCHANGED &&
        (reinterpret_cast<const WINDOWPOS*>(p->lParam)->flags & SWP_SHOWWINDOW))
    {
        wchar_t szClass[32] = {};
        GetClassNameW(p->hwnd, szClass, 32);
        RECT rc = {};
        if (wcscmp(szClass, L"CMenuWnd") == 0 && GetWindowRect(p->hwnd, &rc))
            ShownMenuHeights().emplace_back(p->hwnd, rc.bottom - rc.top);
    }
    // Passed on whatever was found, since this hook only watches and other hooks may follow.
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

}  // namespace

// Opens the title menu in four states, checks its items and compares its height when first shown
// with the height it ends up with. The visible or hidden BtnSwitch is what sets the login state
// here; the seam's own login answer stays false throughout.
TEST_F(MainFrameTest, TitleMenuOffersTheItemsOfTheLoginState)
{
    // Watched from outside, a menu that changes its items once shown is caught at the wrong size.
    HHOOK hShown = SetWindowsHookExW(WH_CALLWNDPROCRET, RecordShownMenu, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hShown);
    // An ASSERT can leave the test early, so a destructor removes the hook. Left in place it would
    // go on recording the menus of later tests.
    struct CUnhook
    {
        HHOOK h;
        ~CUnhook() { UnhookWindowsHookEx(h); }
    } unhook{hShown};
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    CFakeMtcSeam seam;
    CSeamScope scope(&seam);
    // Logged out, the menu offers to exit; logged in, it offers to log out instead. The update
    // check comes only with a login on platform 3 and is greyed out during a call, while platform
    // 1 does not have the item.
    struct
    {
        bool bLoggedIn;
        int nPlatform;
        bool bCalling;
        std::vector<const wchar_t*> present, absent;
        bool bCheckUpdateEnabled;
    } cases[] = {
        {false, 3, false, {L"menu_config", L"menu_nettest", L"menu_help", L"menu_about", L"menu_exit"},
         {L"menu_app", L"menu_logout", L"menu_check_update"}, false},
        {true, 3, false,
         {L"menu_config", L"menu_check_update", L"menu_statistic", L"menu_diagnose", L"menu_nettest", L"menu_help",
          L"menu_about", L"menu_logout"},
         {L"menu_app", L"menu_exit"}, true},
        {true, 3, true, {L"menu_check_update"}, {L"menu_app"}, false},
        {true, 1, false, {L"menu_config", L"menu_statistic", L"menu_logout"}, {L"menu_check_update", L"menu_app"}, false},
    };
    const int nOldPlatform = pConfig->GetPreLoginPlatformType();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "logged in " << c.bLoggedIn << ", platform " << c.nPlatform);
        pConfig->SetPreLoginPlatformType(c.nPlatform);
        seam.m_bCalling = c.bCalling;
        OpenFrame();
        Control(L"BtnSwitch")->SetVisible(c.bLoggedIn);
        ShownMenuHeights().clear();
        m_pFrame->GetPaintManagerPtr()->SendNotify(Control(L"BtnTitleMenu"), L"click");
        HWND hMenu = m_pFrame->GetTitleMenuWnd();
        ASSERT_TRUE(IsWindow(hMenu));
        RECT rcMenu = {};
        GetWindowRect(hMenu, &rcMenu);
        int nShown = 0;
        // The count goes up inside the condition, so only the showings of this menu are counted
        // and compared; records of other menu windows are passed over.
        for (const auto& shown : ShownMenuHeights())
            if (shown.first == hMenu && ++nShown)
                EXPECT_EQ(rcMenu.bottom - rcMenu.top, shown.second) << "the menu showed at another height than its items take";
        EXPECT_LT(0, nShown) << "the menu was never seen shown";
        EXPECT_EQ(hMenu, m_pFrame->GetHoverWnd());
        CMenuWnd* pMenu = CMenuWnd::FromHandle(hMenu);
        ASSERT_NE(nullptr, pMenu);
        CPaintManagerUI& pm = pMenu->GetPaintManager();
        for (const wchar_t* pszItem : c.present)
            EXPECT_NE(nullptr, pm.FindSubControlByName(pMenu->GetMenuRoot(), pszItem)) << pszItem;
        for (const wchar_t* pszItem : c.absent)
            EXPECT_EQ(nullptr, pm.FindSubControlByName(pMenu->GetMenuRoot(), pszItem)) << pszItem;
        if (CControlUI* pCheck = pm.FindSubControlByName(pMenu->GetMenuRoot(), L"menu_check_update"))
            EXPECT_EQ(c.bCheckUpdateEnabled, pCheck->IsEnabled());

        // The open menu is found among the process's menus.
        GetOpenMenuList().clear();
        // The process id in lParam is the filter: this process's id must find the menu, and
        // another id must find nothing although the menu is still open. The list is shared, so it
        // is cleared before each walk.
        EnumWindows(CollectOpenMenus, static_cast<LPARAM>(GetCurrentProcessId()));
        EXPECT_NE(GetOpenMenuList().end(), std::find(GetOpenMenuList().begin(), GetOpenMenuList().end(), hMenu));
        GetOpenMenuList().clear();
        EnumWindows(CollectOpenMenus, static_cast<LPARAM>(GetCurrentProcessId() + 1));
        EXPECT_TRUE(GetOpenMenuList().empty()) << "another process's menus only";
        // The menu goes before its frame, and the short pump runs what its end has posted while
        // the frame is still there.
        DestroyWindow(hMenu);
        PumpFor(20);
        CloseFrame();
    }
    // Written back because the middleware and its settings go on living after this test.
    pConfig->SetPreLoginPlatformType(nOldPlatform);
}

// Goes the user's way, from the title menu's button to the settings item, while nobody is logged
// in. That has to bring up the server settings window of the settings library.
TEST_F(MainFrameTest, SettingsItemOpensTheServerSettingsBeforeTheMainView)
{
    CFakeMtcSeam seam;
    CSeamScope scope(&seam);
    OpenFrame();
    m_pFrame->GetPaintManagerPtr()->SendNotify(Control(L"BtnTitleMenu"), L"click");
    CMenuWnd* pMenu = CMenuWnd::FromHandle(m_pFrame->GetTitleMenuWnd());
    ASSERT_NE(nullptr, pMenu);
    CControlUI* pItem = pMenu->GetPaintManager().FindSubControlByName(pMenu->GetMenuRoot(), L"menu_config");
    ASSERT_NE(nullptr, pItem);
    pMenu->GetPaintManager().SendNotify(pItem, L"itemclick");
    // The window need not be up when the notice returns, so messages are pumped for up to three
    // seconds until it is found.
    ASSERT_TRUE(PumpUntil([] { return FindOwnWindow(L"MirvoServerConfig") != nullptr; }, 3000));
    EXPECT_EQ(FindOwnWindow(L"MirvoServerConfig"), g_pMainLogic->GetSettingsWnd());
    // The window came from the settings library and is closed through it as well, before TearDown
    // takes the frame away.
    CToolLibrary::Settings().CallIfLoaded(MIRVO_DESTROY_SERVER_CONFIG);
}

namespace {

// The UTF-16 text of a log file after its mark; the file is removed.
std::wstring TakeLogFileText(const std::wstring& strPath)
{
    // A missing file gives an empty text, so a case that logged nothing fails in the caller's
    // search and not here. The handle is closed before the removal, because it was opened without
    // sharing deletion.
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD dwGot = 0;
    ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &dwGot, nullptr);
    CloseHandle(h);
    DeleteFileW(strPath.c_str());
    if (bytes.size() < 2)
        return std::wstring();
    // Skips the two bytes of the mark and halves the rest: a file of 10 bytes gives 4 characters.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

}  // namespace

// No help file is shipped beside the tests, so each choice shows as the
// missing document the error log names.
TEST_F(MainFrameTest, HelpItemOpensTheDocumentOfTheLoginStateAndPlatform)
{
    // Runs the help item under eight mixes of login state and platforms and reads the chosen
    // document out of the error log. Before a login the platform chosen for login decides, after
    // it that of the current login. The two differ in each row, so using the wrong one shows.
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    CFakeMtcSeam seam;
    CSeamScope scope(&seam);
    struct
    {
        bool bLoginSuccess;
        int nLoginPlatform;  // the platform chosen for login
        int nPrePlatform;    // the platform of the current login
        const wchar_t* pszKey;  // null: an empty name
    } cases[] = {
        {false, 1, 3, L"STRING_LOGON_WIZARD_JYVE"},
        {false, 2, 3, L"STRING_LOGON_WIZARD_JYVE"},
        {false, 3, 1, L"STRING_LOGON_WIZARD_VELMORA"},
        {false, 0, 3, nullptr},
        {true, 3, 1, L"STRING_HELP_DOC_JYVE_V4"},
        {true, 3, 2, L"STRING_HELP_DOC_JYVE_V5"},
        {true, 1, 3, L"STRING_HELP_DOC_VELMORA"},
        {true, 3, 0, nullptr},
    };
    const int nOldLogin = pConfig->GetLoginPlatformType();
    const int nOldPre = pConfig->GetPreLoginPlatformType();
    OpenFrame();
    // A loose control with the item's name is enough, since the notice carries nothing else about
    // the menu; no menu has to be open.
    CControlUI item;
    item.SetName(L"menu_help");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "login success " << c.bLoginSuccess << ", platforms " << c.nLoginPlatform
                                        << "/" << c.nPrePlatform);
        CLoginLogic::Instance().SetLoginSuccess(c.bLoginSuccess);
        pConfig->SetLoginPlatformType(c.nLoginPlatform);
        pConfig->SetPreLoginPlatformType(c.nPrePlatform);
        const std::wstring strLog = static_cast<const wchar_t*>(GetErrLogPath());
        SHCreateDirectoryExW(nullptr, strLog.substr(0, strLog.rfind(L'\\')).c_str(), nullptr);
        // What earlier steps left in the buffer is written out and then deleted with the file. The
        // second write, after the click, therefore puts only this case's lines there.
        WriteLogBufferToDisk();
        DeleteFileW(strLog.c_str());
        TNotifyUI msg = {};
        msg.sType = L"itemclick";
        msg.pSender = &item;
        m_pFrame->Notify(msg);
        WriteLogBufferToDisk();
        const std::wstring strName = c.pszKey ? EnglishText(c.pszKey) : L"";
        // An empty translation would turn the search into one for empty brackets, which is what
        // the cases without a key expect, and so hide a missing text.
        ASSERT_FALSE(c.pszKey && strName.empty());
        const std::wstring strText = TakeLogFileText(strLog);
        EXPECT_NE(std::wstring::npos,
                  strText.find(L"[CMainFrameWnd::OnMenuHelp] The help document of [" + strName + L"] is missing!"))
            << std::string(strText.begin(), strText.end());
    }
    CLoginLogic::Instance().SetLoginSuccess(false);
    pConfig->SetLoginPlatformType(nOldLogin);
    pConfig->SetPreLoginPlatformType(nOldPre);
}

namespace {

// Answers the quit dialog from inside its modal loop.
struct TQuitAnswer
{
    HWND hFrame;
    bool bQuit;       // "quit" instead of "minimise"
    bool bCancel;     // closes without confirming
    int nDialogsSeen;
    bool bSecondCloseIgnored;
};
// A timer procedure gets no pointer from the test, so the wanted answer and what was seen pass
// through this global. It is filled anew before each timer is started.
TQuitAnswer g_quitAnswer;

// Called about every 50 ms by whichever message loop is running, which is the dialog's own while
// it is up. Until the dialog is visible it returns and waits for the next tick.
void CALLBACK AnswerQuitDialog(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hDlg = FindOwnWindow(L"CQuitDlg");
    if (!hDlg)
        return;
    // Stopped before the pump below, which would otherwise dispatch the next tick and enter this
    // function a second time.
    KillTimer(nullptr, idEvent);
    ++g_quitAnswer.nDialogsSeen;
    // A second close while the dialog is up asks nothing more.
    SendMessageW(g_quitAnswer.hFrame, WM_CLOSE, 0, 0);
    PumpFor(50);
    // The same handle after the second close means that no new dialog came up in front and that
    // the first one was not closed by it.
    g_quitAnswer.bSecondCloseIgnored = FindOwnWindow(L"CQuitDlg") == hDlg;
    // The window's user data holds a CWindowWnd pointer. The cast goes to that type first and only
    // then, checked, to the dialog, because the two addresses need not be the same.
    auto* pDlg = dynamic_cast<CQuitDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA)));
    if (!pDlg)
        return;
    CPaintManagerUI* pm = pDlg->GetPaintManagerPtr();
    // Only the quit choice is set by hand. For minimising, the choice the dialog came up with is
    // confirmed as it stands.
    if (g_quitAnswer.bQuit)
        if (COptionUI* pQuit = dynamic_cast<COptionUI*>(pm->FindControl(L"CheckQuit")))
            pQuit->Selected(true);
    pm->SendNotify(pm->FindControl(g_quitAnswer.bCancel ? L"BtnCancel" : L"BtnOk"), L"click");
}

}  // namespace

// Tells the three ends apart by the posted WM_EXIT_PROGRAM and by visibility: an exit posts it and
// hides the window, minimising only hides, and a cancelled dialog does neither. Without a login or
// for an update the program exits unasked. Otherwise tip mode 1 asks, and with 0 the remembered
// choice decides, where 1 hides and 0 exits.
TEST_F(MainFrameTest, CloseEndsByLoginStateQuestionAndRememberedChoice)
{
    CFakeMtcSeam seam;
    CSeamScope scope(&seam);
    enum { HIDE, EXIT, NOTHING };
    struct
    {
        bool bLogin;
        int nQuitTip;
        int nRemembered;
        bool bQuitForUpdate;
        bool bDialog, bDialogQuit, bDialogCancel;
        int nEnd;
    } cases[] = {
        {false, 1, 1, false, false, false, false, EXIT},
        {true, 1, 1, false, true, false, false, HIDE},
        {true, 1, 0, false, true, true, false, EXIT},
        {true, 1, 0, false, true, false, true, NOTHING},
        {true, 0, 1, false, false, false, false, HIDE},
        {true, 0, 0, false, false, false, false, EXIT},
        {true, 1, 1, true, false, false, false, EXIT},
        {true, 0, 1, true, false, false, false, EXIT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "login " << c.bLogin << " tip " << c.nQuitTip << " remembered "
                                        << c.nRemembered << " update " << c.bQuitForUpdate);
        seam.m_bLogin = c.bLogin;
        seam.m_nQuitTip = c.nQuitTip;
        OpenFrame();
        const CUIString strUserIni = GetUserConfigIniPath();
        CIniSettings::Instance().SetQuitSelectMode(c.nRemembered);
        g_pMainLogic->SetQuitForUpdate(c.bQuitForUpdate ? 1 : 0);
        g_quitAnswer = TQuitAnswer{m_hFrame, c.bDialogQuit, c.bDialogCancel, 0, false};
        // The close does not return while the dialog runs its loop, so the answer has to be
        // scheduled beforehand. The KillTimer after it ends the timer in the cases that show no
        // dialog.
        const UINT_PTR idTimer = SetTimer(nullptr, 0, 50, AnswerQuitDialog);
        SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
        KillTimer(nullptr, idTimer);
        EXPECT_EQ(c.bDialog ? 1 : 0, g_quitAnswer.nDialogsSeen);
        if (c.bDialog)
            EXPECT_TRUE(g_quitAnswer.bSecondCloseIgnored);
        EXPECT_FALSE(CMainFrameWnd::IsQuitDialogShowing());
        EXPECT_EQ(0u, GetDialogList()->GetDialogCount()) << "the dialog left the list";
        // The exit message is taken out unrun, so that the program's exit sequence does not start
        // inside the test.
        const bool bExit = TakePosted(m_hFrame, WM_EXIT_PROGRAM);
        EXPECT_EQ(c.nEnd == EXIT, bExit);
        // An exit takes the window off the screen at once, before its sequence runs.
        EXPECT_EQ(c.nEnd == NOTHING, IsWindowVisible(m_hFrame) != FALSE);
        CloseFrame();
    }
}

// Quitting, logging out and a login elsewhere take everything of the program off the screen before the exit
// sequence (which can wait seconds for the loaders): the notices, the detached video window, the main window;
// a watched live room stops.
TEST_F(MainFrameTest, QuitAndLogOutLeaveNoWindowOnTheScreen)
{
    CFakeMtcSeam seam;
    seam.m_bLogin = true;
    CSeamScope scope(&seam);
    // A fixed answer keeps the machine's own screen saver state out of the test; the null at the
    // end takes it away again.
    CPopContainerDlg::SetScreenSaverQuery([]() { return false; });
    // wMode is what the exit message carries: 0 for quitting, 1 for logging out, 2 for a login
    // elsewhere. In that last case the watching flag is left as it was.
    const struct
    {
        const wchar_t* pszItem;   // null: the session receiver's login elsewhere
        WPARAM wMode;
        bool bLiveStops;
    } cases[] = {{L"menu_exit", 0, true}, {L"traymenu_exit", 0, true}, {L"menu_logout", 1, true}, {nullptr, 2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszItem ? c.pszItem : L"login elsewhere");
        OpenFrame();
        GoToView(VIEW_CONF_SPLIT);
        ASSERT_TRUE(DetachedWnd());
        ::ShowWindow(DetachedWnd(), SW_SHOWNOACTIVATE);
        g_pMainLogic->ShowLoginFailPop();
        CPopContainerDlg* pPop = g_pMainLogic->GetPopContainer(CMainLogic::POP_LOGIN_FAIL);
        ASSERT_NE(nullptr, pPop);
        // Caught while it slides in.
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(pPop->GetHWND()) != FALSE; }, 30000));
        CLiveState::SetWatching(true);
        if (c.pszItem)
        {
            CControlUI item;
            item.SetName(c.pszItem);
            m_pFrame->GetPaintManagerPtr()->SendNotify(&item, L"itemclick");
        }
        else
            m_pFrame->ExitForRepeatLogin();
        // A value that no case expects, so a message that was never taken cannot pass for mode 0.
        WPARAM wMode = 99;
        EXPECT_TRUE(TakePosted(m_hFrame, WM_EXIT_PROGRAM, &wMode));
        EXPECT_EQ(c.wMode, wMode);
        EXPECT_FALSE(IsWindowVisible(m_hFrame));
        EXPECT_FALSE(IsWindowVisible(DetachedWnd()));
        EXPECT_FALSE(IsWindowVisible(pPop->GetHWND()));
        EXPECT_EQ(CPopContainerDlg::STATE_HIDDEN, pPop->GetSlideState()) << "a sliding notice would come back";
        EXPECT_EQ(!c.bLiveStops, CLiveState::IsWatching());
        CLiveState::SetWatching(false);
        CloseFrame();
    }
    CPopContainerDlg::SetScreenSaverQuery(nullptr);
}

// The login and tip mode 1 are set so that a plain close would ask. The timer serves the failing
// case: a dialog that did come up would be answered and counted, where it would otherwise hold the
// test in its loop.
TEST_F(MainFrameTest, QuitForUpdateExitsWithoutAsking)
{
    CFakeMtcSeam seam;
    seam.m_bLogin = true;
    seam.m_nQuitTip = 1;
    CSeamScope scope(&seam);
    OpenFrame();
    g_quitAnswer = TQuitAnswer{m_hFrame, false, false, 0, false};
    const UINT_PTR idTimer = SetTimer(nullptr, 0, 50, AnswerQuitDialog);
    SendMessageW(m_hFrame, WM_QUIT_FOR_UPDATE, 0, 0);
    KillTimer(nullptr, idTimer);
    EXPECT_EQ(0, g_quitAnswer.nDialogsSeen);
    EXPECT_EQ(1, g_pMainLogic->IsQuitForUpdate());
    WPARAM wMode = 99;
    EXPECT_TRUE(TakePosted(m_hFrame, WM_EXIT_PROGRAM, &wMode));
    EXPECT_EQ(0u, wMode);
}

// The seam reports no login, so without the call this close would exit at once. The call turns it
// into a tip, and no exit message may be posted.
TEST_F(MainFrameTest, ExitIsRefusedWhileACallRings)
{
    CFakeMtcSeam seam;
    seam.m_bCalling = true;
    CSeamScope scope(&seam);
    OpenFrame();
    SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(TakePosted(m_hFrame, WM_EXIT_PROGRAM));
    HWND hTip = CMainLogic::GetQuitInCallTip();
    ASSERT_TRUE(IsWindow(hTip));
    // Closed by hand so that it does not stay on the screen into later tests.
    DestroyWindow(hTip);
}

TEST_F(MainFrameTest, MinimiseHidesAndTheTrayItemShowsAgain)
{
    OpenFrame();
    // The button hides the window altogether. A hidden window has no taskbar button, so the tray
    // item has to bring it back.
    m_pFrame->GetPaintManagerPtr()->SendNotify(Control(L"BtnMin"), L"click");
    PumpFor(20);
    EXPECT_FALSE(IsWindowVisible(m_hFrame));
    CControlUI item;
    item.SetName(L"traymenu_showwindow");
    TNotifyUI msg = {};
    msg.sType = L"itemclick";
    msg.pSender = &item;
    m_pFrame->Notify(msg);
    EXPECT_TRUE(IsWindowVisible(m_hFrame));
    EXPECT_TRUE(m_pFrame->CreateTrayIcon(676));
    EXPECT_EQ(676, g_pMainLogic->GetTrayIconId());
}

namespace {
// The queued work is a plain function that carries no state, so its runs are counted in a global.
// The tests that use it set it to 0 first.
int g_nStartWorkRuns = 0;
void CountStartWork() { ++g_nStartWorkRuns; }
}  // namespace

// The tray icon, the unread-message box's window and the queued start work
// wait for the first paint; a login that comes first finishes them before
// it, and keeps its own tray picture when the posted finish comes after.
TEST_F(MainFrameTest, StartWorkWaitsForTheFirstPaintOrTheFirstLogin)
{
    // Both orders must end alike except for the picture: after a login the icon must still be
    // flashing when the posted finish has run.
    for (const bool bLoginFirst : {false, true})
    {
        SCOPED_TRACE(bLoginFirst ? "a login before the paint" : "the paint first");
        g_nStartWorkRuns = 0;
        // Queued before the frame opens, so that it is waiting when the first paint comes. The
        // tray icon is a singleton that can outlive a frame, so one left over is removed to begin
        // without it.
        RunAfterFirstPaint(CountStartWork);
        CTrayIcon::Instance().RemoveIcon();
        OpenFrame();
        EXPECT_EQ(0, g_nStartWorkRuns);
        EXPECT_FALSE(CTrayIcon::Instance().IsShown());
        if (bLoginFirst)
        {
            // Sent and not posted, so the start work must have been done inside this call, before
            // the window was painted.
            SendMessageW(m_hFrame, WM_LOGINING, 0, 0);
            EXPECT_EQ(1, g_nStartWorkRuns);
            EXPECT_TRUE(CTrayIcon::Instance().IsFlashing());
        }
        // Sends the paint straight to the window without waiting for the queue. The finish it sets
        // off is posted and needs the pump below.
        UpdateWindow(m_hFrame);
        ASSERT_TRUE(PumpUntil([] { return CTrayIcon::Instance().IsShown(); }, 5000)) << "no tray icon after the paint";
        // Leaves time for a mistaken second run to show before the counter is read.
        PumpFor(50);
        EXPECT_EQ(m_hFrame, CTrayIcon::Instance().GetWnd());
        EXPECT_EQ(1, g_nStartWorkRuns) << "the queued work runs once";
        EXPECT_EQ(bLoginFirst, CTrayIcon::Instance().IsFlashing());
        ASSERT_TRUE(CMsgBoxTipDlg::HasInstance());
        EXPECT_TRUE(IsWindow(CMsgBoxTipDlg::Instance()->GetHWND()));
        ASSERT_NE(nullptr, m_pFrame->GetUpdateDlg());
        EXPECT_FALSE(IsWindowVisible(m_pFrame->GetUpdateDlg()->GetHWND()));
        // A login does not use the whiteboard yet: its library waits for its first use.
        EXPECT_FALSE(InkPanelLibrary::IsInited());
        // Looking for the module as well catches a library that was loaded but not initialised.
        EXPECT_EQ(nullptr, GetModuleHandleW(L"inkpanel.dll"));
        CTrayIcon::Instance().RemoveIcon();
        CloseFrame();
    }
}

namespace {
// Stands for an open menu, which closes itself when it loses the focus.
bool g_bUserWindowLostFocus = false;
// Only notes the loss and goes on with the default handling. Unlike a menu this window stays open,
// so the focus can still be checked at the end.
LRESULT CALLBACK UserWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_KILLFOCUS)
        g_bUserWindowLostFocus = true;
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
}  // namespace

// The start work after the first paint comes in parts, one a message, so the
// login panel answers between them; none of the windows it makes takes the
// focus or the activation from a window the user opened meanwhile.
TEST_F(MainFrameTest, StartWorkComesInPartsAndLeavesAnOpenMenuOpen)
{
    g_nStartWorkRuns = 0;
    RunAfterFirstPaint(CountStartWork);
    CTrayIcon::Instance().RemoveIcon();
    OpenFrame();

    WNDCLASSW wc = {};
    wc.lpfnWndProc = UserWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"StartPartsUserWindow";
    RegisterClassW(&wc);
    // A popup owned by the frame, as a menu of it would be. Both belong to this thread, so the
    // windows made by the start work could take the focus or the activation from it.
    HWND hUser = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"StartPartsUserWindow", L"menu", WS_POPUP, 40, 40,
                                 200, 150, m_hFrame, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, hUser);
    ShowWindow(hUser, SW_SHOW);
    SetForegroundWindow(hUser);
    SetFocus(hUser);
    // Without the focus to begin with, nothing could be lost and the checks at the end would prove
    // nothing. The flag is cleared only now, past whatever the showing itself caused.
    ASSERT_EQ(hUser, GetFocus());
    g_bUserWindowLostFocus = false;

    // The sent message returns after the first part. The queued work belongs to a later part, so
    // the counter must still be 0 here.
    SendMessageW(m_hFrame, WM_FINISH_START, 0, 0);
    EXPECT_EQ(0, g_nStartWorkRuns) << "the whole start ran in one message";
    ASSERT_TRUE(PumpUntil([] { return g_nStartWorkRuns == 1; }, 5000)) << "the parts stopped";
    PumpFor(50);
    EXPECT_EQ(1, g_nStartWorkRuns);
    EXPECT_TRUE(CTrayIcon::Instance().IsShown());
    ASSERT_NE(nullptr, m_pFrame->GetUpdateDlg());
    EXPECT_FALSE(IsWindowVisible(m_pFrame->GetUpdateDlg()->GetHWND()));

    EXPECT_FALSE(g_bUserWindowLostFocus) << "an open menu would have closed";
    // The flag above also catches a focus that was taken and given back; these two checks cover
    // the state at the end.
    EXPECT_EQ(hUser, GetFocus());
    EXPECT_EQ(hUser, GetActiveWindow());
    DestroyWindow(hUser);
    CTrayIcon::Instance().RemoveIcon();
    CloseFrame();
}

// A conference start saves the view and asks for the merged conference view
// from the basic one; its end goes back to the saved view only when the
// start changed it.
TEST_F(MainFrameTest, ConferenceStartSavesTheViewAndItsEndRestoresIt)
{
    // All cases run on one frame, and GoToView leads back through the basic view before each. The
    // seam records the calls to the video module, which shows whether the start steps ran at all.
    CFakeMtcSeam seam;
    CSeamScope scope(&seam);
    struct
    {
        UINT uStart, uEnd;
        WPARAM wStart;
        int nFrom;
        int nDuring;     // view while the conference runs
        bool bStarted;   // the start steps ran
        int nAfter;      // view after the end
        bool bEncoderOn; // the end switches the video encoder on, no view to restore
    } const cases[] = {
        {WM_P2P_CONF_STARTED, WM_P2P_CONF_ENDED, 0, VIEW_BASIC, VIEW_CONF_MERGED, true, VIEW_BASIC, false},
        {WM_MULTI_CONF_STARTED, WM_MULTI_CONF_ENDED, 1, VIEW_BASIC, VIEW_CONF_MERGED, true, VIEW_BASIC, false},
        // A conference that starts in the merged live view keeps it and restores nothing.
        {WM_P2P_CONF_STARTED, WM_P2P_CONF_ENDED, 0, VIEW_LIVE_MERGED, VIEW_LIVE_MERGED, true, VIEW_LIVE_MERGED, true},
        // The first conference information is no start.
        {WM_MULTI_CONF_STARTED, WM_MULTI_CONF_ENDED, 0, VIEW_BASIC, VIEW_BASIC, false, VIEW_BASIC, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nFrom * 10 + static_cast<int>(c.wStart));
        GoToView(c.nFrom);
        seam.m_calls.clear();
        CChildVideoWnd* pConfVideo = CChildVideoWnd::Instance();
        ASSERT_NE(nullptr, pConfVideo);
        // Mode, encoder and visibility are first set against what is expected, so that a check
        // passes only if the message changed them: mode 1 has to become 2, the hidden window has
        // to show, and the encoder has to go on at an end with no view to restore.
        pConfVideo->SetLayoutMode(1);
        // Earlier cases on the same frame may have raised this count, so only the step of one is
        // checked.
        const int nPipBefore = pConfVideo->GetPipResizeCount();
        CVideoCtrlLogic::Instance().EnableVideoEncode(0);
        ::ShowWindow(m_hFrame, SW_HIDE);

        SendMessageW(m_hFrame, c.uStart, c.wStart, 0);
        EXPECT_EQ(c.nDuring, m_pFrame->GetViewMode());
        EXPECT_EQ(c.bStarted, IsWindowVisible(m_hFrame) != FALSE) << "the start shows the main window";
        // The whole list is compared, so a further call to the video module during the start would
        // fail as well. The last case must leave it empty.
        EXPECT_EQ(c.bStarted ? std::vector<std::string>{"ReqStatisticInfo"} : std::vector<std::string>{}, seam.m_calls);
        if (c.bStarted)
        {
            EXPECT_EQ(c.nFrom, m_pFrame->GetSavedViewMode());
            // Without the HD right the picture is the small one.
            EXPECT_EQ(2, pConfVideo->GetLayoutMode());
            EXPECT_EQ(nPipBefore + 1, pConfVideo->GetPipResizeCount());
        }

        SendMessageW(m_hFrame, c.uEnd, 0, 0);
        EXPECT_EQ(c.nAfter, m_pFrame->GetViewMode());
        // Mode 0 is the undecided one, so the first picture of the next conference can fix the
        // layout again.
        EXPECT_EQ(0, pConfVideo->GetLayoutMode());
        EXPECT_TRUE(m_pFrame->IsConfJustEnded());
        // Without a view to restore the end switches the encoder on itself.
        if (c.bEncoderOn)
        {
            EXPECT_EQ(1, CVideoCtrlLogic::Instance().IsVideoEncodeEnabled());
        }
    }
}

namespace {

// The text of the note box of this process that is up, or empty.
std::wstring NoteOf(HWND hBox)
{
    // Another kind of window, a null handle or a box without the note control ends in an empty
    // text, so the caller's comparison fails and nothing is read through null.
    auto* pBox = dynamic_cast<CMessageBoxDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hBox, GWLP_USERDATA)));
    CControlUI* pNote = pBox ? pBox->GetPaintManagerPtr()->FindControl(L"note") : nullptr;
    return pNote ? std::wstring(pNote->GetText()) : std::wstring();
}

void ClickTrayItem(CMainFrameWnd* pFrame, const wchar_t* pszItem)
{
    // The item lives only for this call, so the frame must be done with the sender when Notify
    // returns.
    CControlUI item;
    item.SetName(pszItem);
    TNotifyUI msg = {};
    msg.sType = L"itemclick";
    msg.pSender = &item;
    pFrame->Notify(msg);
}

}  // namespace

// The tray menu's states change the own state, except during a conference;
// "in conference" is never taken by hand.
TEST_F(MainFrameTest, TrayStateItemsChangeTheOwnStateOutsideAConferenceOnly)
{
    // States are plain numbers here: 2 is leave, 3 online, 4 no disturb and 5 in conference.
    // Choosing leave marks the user as away by hand, online clears that mark, and no disturb keeps
    // it. A refused choice asks nothing of the contact module and shows a tip that names the
    // reason.
    CFakeMtcSeam seam;
    CSeamScope scope(&seam);
    OpenFrame();
    IMtcContact* pContact = GetContactPtr();
    ASSERT_NE(nullptr, pContact);
    // The record belongs to the contact module and is written through this pointer, so the old
    // state is kept and put back at the end.
    TContactState* pSelf = pContact->GetSelfState();
    ASSERT_NE(nullptr, pSelf);
    const uint32_t dwOldState = pSelf->dwState;
    struct
    {
        const wchar_t* pszItem;
        uint32_t dwOwnState;
        bool bSeamInConf;
        std::vector<int> requested;
        int nManualAway;        // -1: left as it was
        const wchar_t* pszTip;  // null: no tip
    } const cases[] = {
        {L"traymenu_state_online", 3, false, {3}, 0, nullptr},
        {L"traymenu_state_leave", 3, false, {2}, 1, nullptr},
        {L"traymenu_state_no_disturb", 2, false, {4}, -1, nullptr},
        {L"traymenu_state_online", 5, true, {}, -1, L"STRING_CANNOT_CHANGE_STATE_FOR_IN_CONF"},
        {L"traymenu_state_leave", 5, true, {}, -1, L"STRING_CANNOT_CHANGE_STATE_FOR_IN_CONF"},
        {L"traymenu_state_no_disturb", 5, true, {}, -1, L"STRING_CANNOT_CHANGE_STATE_FOR_IN_CONF"},
        {L"traymenu_state_conf", 5, true, {}, -1, L"STRING_CANNOT_CHANGE_STATE_FOR_IN_CONF"},
        {L"traymenu_state_conf", 3, false, {}, -1, L"STRING_CANNOT_CHANGE_TO_CONF_FOR_NOT_IN_CONF"},
    };
    // The tip that an earlier case left open. A case without a tip must leave it alone; a case
    // with one must bring a new window and close this one.
    HWND hLastTip = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszItem, c.pszItem + wcslen(c.pszItem)) + " " + std::to_string(c.dwOwnState));
        pSelf->dwState = c.dwOwnState;
        seam.m_bInConf = c.bSeamInConf;
        seam.m_selfStates.clear();
        const bool bAwayBefore = CTitleInfoLogic::Instance().IsManualAway();
        ClickTrayItem(m_pFrame, c.pszItem);
        EXPECT_EQ(c.requested, seam.m_selfStates);
        // With -1 the mark is compared with its value from before the click; 0 and 1 give the
        // wanted mark itself.
        EXPECT_EQ(c.nManualAway < 0 ? bAwayBefore : c.nManualAway == 1, CTitleInfoLogic::Instance().IsManualAway());
        HWND hTip = g_pMainLogic->GetTipMsgBox();
        if (!c.pszTip)
        {
            EXPECT_EQ(hLastTip, hTip) << "no new tip";
            continue;
        }
        ASSERT_NE(nullptr, hTip);
        EXPECT_NE(hLastTip, hTip);
        EXPECT_EQ(EnglishText(c.pszTip), NoteOf(hTip));
        if (hLastTip)
            EXPECT_FALSE(IsWindow(hLastTip)) << "one tip at a time";
        hLastTip = hTip;
    }
    pSelf->dwState = dwOldState;
    g_pMainLogic->CloseTipMsgBox();
}

namespace {

// Filled by the timer while the box is up, because the box and its texts are gone by the time the
// sent message returns.
struct TRestartTipSeen
{
    std::wstring strNote;
    std::wstring strTitle;
    bool bTopmost;
    int nSeen;
};
TRestartTipSeen g_restartTip;

void CALLBACK CloseRestartTip(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hBox = FindOwnWindow(L"CMessageBoxDlg");
    if (!hBox)
        return;
    // Stopped first, so that the box is counted once even if it is still there at the next tick.
    KillTimer(nullptr, idEvent);
    ++g_restartTip.nSeen;
    g_restartTip.strNote = NoteOf(hBox);
    wchar_t szTitle[128] = {};
    GetWindowTextW(hBox, szTitle, 128);
    g_restartTip.strTitle = szTitle;
    g_restartTip.bTopmost = (GetWindowLongW(hBox, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // Posted, so that this callback returns to the box's own loop before the close is handled
    // there.
    PostMessageW(hBox, WM_CLOSE, 0, 0);
}

}  // namespace

// The box is modal, so each sent message returns only after the timer has read the box and closed
// it. Closing it must do nothing further: no exit message is posted and the frame stays.
TEST_F(MainFrameTest, RestartTipsShowTheirTextInATopmostBoxAndRestartNothing)
{
    OpenFrame();
    const struct
    {
        UINT uMsg;
        const wchar_t* pszKey;
    } cases[] = {{WM_V4_ALIAS_RESTART_TIP, L"STRING_V4_RESTART_TIP"},
                 {WM_NETCHANGE_RESTART_TIP, L"STRING_NETCHANGE_RESTART_TIP"}};
    for (const auto& c : cases)
    {
        g_restartTip = TRestartTipSeen{};
        const UINT_PTR idTimer = SetTimer(nullptr, 0, 50, CloseRestartTip);
        SendMessageW(m_hFrame, c.uMsg, 0, 0);
        KillTimer(nullptr, idTimer);
        EXPECT_EQ(1, g_restartTip.nSeen) << "the box was modal and came once";
        EXPECT_EQ(EnglishText(c.pszKey), g_restartTip.strNote);
        EXPECT_EQ(EnglishText(L"STRING_TIP"), g_restartTip.strTitle);
        EXPECT_TRUE(g_restartTip.bTopmost);
        EXPECT_FALSE(TakePosted(m_hFrame, WM_EXIT_PROGRAM)) << "nothing is restarted";
        EXPECT_TRUE(IsWindow(m_hFrame));
    }
}

// The tray tip: the description names the product, eight pictures take turns
// (the middle six in the UI language), and only OK stores "Don't remind".
TEST_F(MainFrameTest, TheSettingsWindowsAccountReloadReadsTheListFromLoginIni)
{
    const std::wstring strIni = m_data.Path() + L"login.ini";
    // Removes the section before writing, so a shorter list leaves no old entry behind. Two
    // accounts become NumCount=2 with Num0 and Num1; writing one account afterwards leaves
    // NumCount=1 and Num0 only.
    auto WriteList = [&](const std::vector<std::wstring>& vecNums) {
        WritePrivateProfileStringW(L"UserNum", nullptr, nullptr, strIni.c_str());
        WritePrivateProfileStringW(L"UserNum", L"NumCount", std::to_wstring(vecNums.size()).c_str(), strIni.c_str());
        for (size_t i = 0; i < vecNums.size(); ++i)
            WritePrivateProfileStringW(L"UserNum", (L"Num" + std::to_wstring(i)).c_str(), vecNums[i].c_str(),
                                       strIni.c_str());
    };
    WriteList({L"frame-alice", L"frame-bob"});
    // Read before the frame opens, so that the login panel finds both accounts when it fills its
    // combo box.
    CLoginLogic::Instance().ReadAccountList(false);
    OpenFrame();
    ASSERT_NE(nullptr, m_pFrame->GetLoginDlg());
    auto* pCombo = dynamic_cast<CComboBoxUI*>(Control(L"ComboAccount"));
    ASSERT_NE(nullptr, pCombo);
    EXPECT_EQ(2, pCombo->GetCount());
    // The settings window removed one from the file and says so.
    WriteList({L"frame-bob"});
    int nRemoved = 1;
    // Called directly, as the settings window would, with a pointer to the number of removed
    // accounts. The remaining name must match the file, so the list has to be read again and not
    // merely shortened.
    CMainLogic::MsgConfigCallBackFunc(em_ReloadAccounts, &nRemoved);
    ASSERT_EQ(1, pCombo->GetCount());
    EXPECT_EQ(L"frame-bob", std::wstring(static_cast<const wchar_t*>(pCombo->GetItemAt(0)->GetText())));
    // The login logic is a singleton and keeps its list beyond this test, so it is emptied by
    // reading an empty one.
    WriteList({});
    CLoginLogic::Instance().ReadAccountList(false);
}

// Opens the tip once for each way of closing it: OK with the box checked, OK without, and the
// close button with the box checked. The last one shows that a check mark alone stores nothing.
TEST_F(MainFrameTest, TraySettingTipCyclesItsPicturesAndOnlyOkStoresTheCheckBox)
{
    const struct
    {
        const wchar_t* pszButton;
        bool bChecked;
        const wchar_t* pszStored;  // NeverShowTip afterwards; empty: not written
    } cases[] = {{L"BtnOk", true, L"1"}, {L"BtnOk", false, L"0"}, {L"BtnClose", true, L""}};
    const std::wstring strIni = m_data.Path() + L"login.ini";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.pszButton) == L"BtnOk" ? (c.bChecked ? "ok, checked" : "ok") : "close");
        // Removes what the case before has stored; without this the close button's case would read
        // the old value back.
        WritePrivateProfileStringW(L"VLTraySettingTip", nullptr, nullptr, strIni.c_str());
        // The list is process-wide and may hold other handles, so only the difference is checked.
        const size_t nListed = GetDialogList()->GetHwndCount();
        HWND hTip = CTraySettingTipDlg::ShowNew();
        ASSERT_NE(nullptr, hTip);
        EXPECT_EQ(nListed + 1, GetDialogList()->GetHwndCount()) << "in the open-dialog list";
        EXPECT_TRUE(IsWindowVisible(hTip));
        EXPECT_TRUE(GetWindowLongW(hTip, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        wchar_t szTitle[128] = {};
        GetWindowTextW(hTip, szTitle, 128);
        EXPECT_EQ(EnglishText(L"STRING_TASK_SETTING_TIP"), szTitle);
        auto* pTip = dynamic_cast<CTraySettingTipDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hTip, GWLP_USERDATA)));
        ASSERT_NE(nullptr, pTip);
        CPaintManagerUI* pm = pTip->GetPaintManagerPtr();

        const std::wstring strText = pm->FindControl(L"TxtDescription")->GetText().GetData();
        EXPECT_EQ(std::wstring::npos, strText.find(L"%s"));
        size_t nNames = 0;
        // Each search starts one character past the last hit, so all places of the name are
        // counted. Together with the check for %s above, this shows that the name was filled in
        // wherever it belongs.
        for (size_t at = strText.find(L"Velmora"); at != std::wstring::npos; at = strText.find(L"Velmora", at + 1))
            ++nNames;
        EXPECT_EQ(3u, nNames) << std::string(strText.begin(), strText.end());

        const std::vector<CStdString>& pictures = pTip->GetPictures();
        ASSERT_EQ(8u, pictures.size());
        // Pictures 1 and 8 have no language in their name, while 2 to 7 have. The checks take the
        // ends of both groups, which is where a wrong limit would show.
        EXPECT_STREQ(L"res='IDB_TRAY_SETTING_PIC_1' restype='png'", pictures[0].GetData());
        EXPECT_STREQ(L"res='IDB_TRAY_SETTING_PIC_ENG_2' restype='png'", pictures[1].GetData());
        EXPECT_STREQ(L"res='IDB_TRAY_SETTING_PIC_ENG_7' restype='png'", pictures[6].GetData());
        EXPECT_STREQ(L"res='IDB_TRAY_SETTING_PIC_8' restype='png'", pictures[7].GetData());
        CControlUI* pPicture = pm->FindControl(L"LbPicture");
        EXPECT_STREQ(pictures[0].GetData(), pPicture->GetBkImage());
        // The same control and the same notice, but another timer id, so the dialog has to look at
        // the id before it turns the picture.
        pm->SendNotify(pPicture, L"timer", 2);
        EXPECT_EQ(0, pTip->GetPictureIndex()) << "another timer shows nothing new";
        // The eighth tick wraps round: 8 % 8 is 0, the first picture again.
        for (int i = 1; i <= 8; ++i)
        {
            pm->SendNotify(pPicture, L"timer", CTraySettingTipDlg::PICTURE_TIMER_ID);
            EXPECT_EQ(i % 8, pTip->GetPictureIndex());
            EXPECT_STREQ(pictures[i % 8].GetData(), pPicture->GetBkImage());
        }

        if (COptionUI* pCheck = dynamic_cast<COptionUI*>(pm->FindControl(L"CkNoTip")))
            pCheck->Selected(c.bChecked);
        pm->SendNotify(pm->FindControl(c.pszButton), L"click");
        // The closing may finish only through posted messages, so the window is checked after a
        // short pump.
        PumpFor(50);
        EXPECT_FALSE(IsWindow(hTip));
        EXPECT_EQ(nListed, GetDialogList()->GetHwndCount()) << "out of the open-dialog list";
        wchar_t szStored[8] = {};
        // The empty default makes a missing key visible: an empty result means that nothing was
        // written, not even a 0.
        GetPrivateProfileStringW(L"VLTraySettingTip", L"NeverShowTip", L"", szStored, 8, strIni.c_str());
        EXPECT_STREQ(c.pszStored, szStored);
    }
}
