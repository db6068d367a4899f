// The conference video window's menus and bar buttons and the far-end camera windows they open, and the detached video
// window that hosts it, driven in a detached window of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "MainFrameTestSupport.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "confdlg/CameraCtrlDlg.h"
#include "confdlg/ConfRemoteCtrlWnd.h"
#include "confdlg/ConfShareSetDlg.h"
#include "confdlg/RecordDlg.h"
#include "confdlg/SnapShotDlg.h"
#include "confdlg/tests/FakeCam.h"
#include "confdlg/tests/FakeMonitor.h"
#include "confdlg/tests/LostActivations.h"
#include "confdlg/tests/WindowShot.h"
#include "conference/tests/ConfTestKit.h"
#include "video/ChildVideoWnd.h"
#include "video/VideoCtrlLogic.h"
#include "video/VideoWnd.h"

using namespace LumoraCore;

namespace {

// What the share chooser looked like while its own modal loop ran: a thread timer runs in any loop.
struct TChooserSeen
{
    HWND hChooser = nullptr;
    HWND hSlot = nullptr;
    bool bDesktopChosen = false;
};
TChooserSeen* g_pSeen = nullptr;

void CALLBACK CancelChooser(HWND, UINT, UINT_PTR, DWORD)
{
    HWND hChooser = g_pSeen ? FindOwnWindow(L"CConfShareSetDlg") : nullptr;
    CConfShareSetDlg* p =
        hChooser ? dynamic_cast<CConfShareSetDlg*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hChooser, GWLP_USERDATA)))
                 : nullptr;
    CControlUI* pCancel = p ? p->GetPaintManagerPtr()->FindControl(L"BtnCancel") : nullptr;
    if (!pCancel || pCancel->GetPos().right <= 0 || g_pSeen->hChooser)
        return;
    g_pSeen->hChooser = hChooser;
    g_pSeen->hSlot = CConfCtrlLogic::Instance()->GetSlot(SLOT_SHARE_SET);
    g_pSeen->bDesktopChosen = p->ChosenWnd() == GetDesktopWindow();
    conftest::ClickAt(hChooser, conftest::CentreOf(pCancel));
}

class VideoWindow : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        CVideoCtrlLogic::SetMonitorForTest(&monitor);
        conf.vtMembers = {conftest::Mt(1, 2, L"demo1", L"0512000008001"),
                          conftest::Mt(1, 3, L"demo2", L"0512000008002"),
                          conftest::Mt(1, 4, L"demo3", L"0512000008003")};
        conf.tSelf = conf.vtMembers[0];
        ASSERT_TRUE(wnd.Create(nullptr, L"Video", WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE));
        h = wnd.GetHWND();
        pVideo = CChildVideoWnd::Instance();
        pVideo->AttachToHost(h, wnd.GetPaintManagerPtr(), 0);
        ASSERT_TRUE(pVideo->BuildView());
        wnd.AttachConfVideo();
        SetWindowPos(h, HWND_TOP, 80, 60, 960, 720, SWP_SHOWWINDOW);
        SetForegroundWindow(h);
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(h) && Find(L"BtnMic") &&
                                           Find(L"BtnMic")->GetPos().right > 0; }, 5000));
    }
    void TearDown() override
    {
        // The window lets the panel go before the panel goes.
        if (IsWindow(h))
            DestroyWindow(h);
        PumpFor(20);
        CChildVideoWnd::FreeInstance();
        CVideoCtrlLogic::SetMonitorForTest(nullptr);
        conftest::ConfFixture::TearDown();
    }
    CControlUI* Find(const wchar_t* pszName) { return wnd.GetPaintManagerPtr()->FindControl(pszName); }
    // The bar's top edge on the screen.
    int BarTop()
    {
        CControlUI* pBar = Find(L"ConfVideoBar");
        if (!pBar)
            return 0;
        POINT pt = {0, pBar->GetPos().top};
        ClientToScreen(h, &pt);
        return pt.y;
    }
    // Lays the bar out for the conference the test set up, as the call's start does.
    void ShowBar()
    {
        if (conf.bMConf)
            pVideo->ShowMultiVideoButtons();
        else if (conf.bP2P)
            pVideo->ShowP2PVideoButtons();
        else
            pVideo->ShowIdleButtons();
        // The buttons shown take their places at the next layout.
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpFor(50);
    }
    // Clicks a button of the bar and then the item of the menu it opened, as a user does.
    void ChooseFromBar(const wchar_t* pszButton, const wchar_t* pszItem)
    {
        ShowBar();
        CControlUI* pBtn = Find(pszButton);
        ASSERT_TRUE(pBtn && pBtn->IsVisible()) << "the bar shows no " << Narrow(pszButton);
        // A menu closes when the focus leaves it, and another program's window may take it on a busy
        // machine: open it again then, as a user would.
        for (int nTry = 0; nTry < 4; ++nTry)
        {
            SetForegroundWindow(h);
            PumpUntil([&] { return GetForegroundWindow() == h; }, 1000);
            conftest::ClickAt(h, conftest::CentreOf(pBtn));
            HWND hMenu = nullptr;
            CControlUI* pItem = nullptr;
            const bool bLaidOut = PumpUntil([&] {
                hMenu = pVideo->GetPopMenu();
                CMenuWnd* pMenu = hMenu && IsWindow(hMenu) ? CMenuWnd::FromHandle(hMenu) : nullptr;
                pItem = pMenu ? pMenu->GetPaintManager().FindControl(pszItem) : nullptr;
                return pItem && pItem->GetPos().bottom > pItem->GetPos().top;
            }, 5000);
            if (!bLaidOut || !IsWindow(hMenu))
                continue;
            conftest::ClickAt(hMenu, conftest::CentreOf(pItem));
            return;
        }
        ADD_FAILURE() << Narrow(pszButton) << "'s menu never stayed open with " << Narrow(pszItem);
    }
    // Opens the far-end camera panel by open() until it stands. The panel closes when it loses the
    // activation, as it does to another program's window on a busy machine: it is opened again then, as
    // a user would; an opening nothing took the activation from is not tried again.
    template <class F>
    bool OpenCameraPanel(F open)
    {
        for (int nTry = 0; nTry < 4; ++nTry)
        {
            const int nLost = LostByPanel();
            open();
            PumpUntil([&] { return Shown(pVideo->GetCameraCtrlDlg()) || LostByPanel() != nLost; }, 5000);
            if (Shown(pVideo->GetCameraCtrlDlg()))
                return true;
            if (LostByPanel() == nLost)
                return false;
        }
        return false;
    }
    int LostByPanel() const
    {
        CCameraCtrlDlg* p = pVideo->GetCameraCtrlDlg();
        return p ? lost.Of(p->GetHWND()) : 0;
    }
    static std::string Narrow(const wchar_t* psz) { return std::string(psz, psz + wcslen(psz)); }
    static bool Shown(CAppWindow* p) { return p && IsWindowVisible(p->GetHWND()); }
    void Click(const wchar_t* pszName)
    {
        CControlUI* p = Find(pszName);
        ASSERT_NE(nullptr, p);
        ASSERT_TRUE(PumpUntil([&] { return p->IsVisible() && p->GetPos().right > p->GetPos().left; }, 3000))
            << Narrow(pszName) << " stands nowhere";
        conftest::ClickAt(h, conftest::CentreOf(p));
    }

    conftest::CFakeMonitor monitor;
    conftest::CLostActivations lost;
    CVideoWnd wnd;
    HWND h = nullptr;
    CChildVideoWnd* pVideo = nullptr;
};

// In a multipoint conference the far-end camera item of "More" opens the list of the other terminals,
// registered with the member model; a chosen terminal's WM_SHOW_CAMERA_PANEL brings the panel above the bar.
TEST_F(VideoWindow, TheCameraItemOpensTheListAndTheHostShowsThePanel)
{
    conf.bMConf = 1;
    conf.bChair = 1;
    CConfCtrlLogic::Instance()->ConfStart();
    EXPECT_EQ(h, CConfCtrlLogic::Instance()->GetVideoHostWnd()) << "the host is the member model's video host";
    ChooseFromBar(L"BtnMoreInfo", L"menu_remote_cam");
    ASSERT_TRUE(PumpUntil([&] { return Shown(pVideo->GetRemoteCtrlWnd()); }, 5000));
    CConfRemoteCtrlWnd* pList = pVideo->GetRemoteCtrlWnd();
    EXPECT_EQ(pList->GetHWND(), CConfCtrlLogic::Instance()->GetSlot(SLOT_REMOTE_CTRL));
    EXPECT_EQ(nullptr, pVideo->GetCameraCtrlDlg()) << "the panel opens only once a terminal is chosen";
    RECT rcList = {};
    GetWindowRect(pList->GetHWND(), &rcList);
    EXPECT_LE(rcList.bottom, BarTop());

    // What the list posts when a terminal is chosen.
    ASSERT_TRUE(OpenCameraPanel(
        [&] { PostMessageW(CConfCtrlLogic::Instance()->GetVideoHostWnd(), WM_SHOW_CAMERA_PANEL, 0, 0); }));
    HWND hPanel = pVideo->GetCameraCtrlDlg()->GetHWND();
    EXPECT_EQ(hPanel, CConfCtrlLogic::Instance()->GetSlot(SLOT_CAMERA_CTRL));
    RECT rcPanel = {};
    GetWindowRect(hPanel, &rcPanel);
    EXPECT_LE(rcPanel.bottom, BarTop()) << "the panel stands above the bar";
    EXPECT_GT(KeepWindowShot(hPanel, L"video_camera_panel"), 50);

    // The member model's close order reaches both through their slots.
    CConfCtrlLogic::Instance()->ConfEnd();
    EXPECT_TRUE(PumpUntil([&] { return !Shown(pList) && !Shown(pVideo->GetCameraCtrlDlg()); }, 5000));
    // A second opening uses the same windows.
    ASSERT_TRUE(OpenCameraPanel([&] { PostMessageW(h, WM_SHOW_CAMERA_PANEL, 0, 0); }));
    EXPECT_EQ(hPanel, pVideo->GetCameraCtrlDlg()->GetHWND());
}

// In a call the item opens the panel at once: the one far end is the target already.
TEST_F(VideoWindow, InACallTheCameraItemOpensThePanelDirectly)
{
    conf.bP2P = 1;
    ASSERT_TRUE(OpenCameraPanel([&] { ChooseFromBar(L"BtnMoreInfo", L"menu_remote_cam"); }));
    EXPECT_EQ(nullptr, pVideo->GetRemoteCtrlWnd());
}

// The recording items open the recording options of their kind: the local one from "More"; the cloud one,
// which "More" offers a chairman with the right on a poor uplink only, as its item's click does.
TEST_F(VideoWindow, TheRecordingItemsOpenTheirKind)
{
    conf.bMConf = 1;
    for (int nKind : {CRecordDlg::kLocal, CRecordDlg::kCloud})
    {
        if (nKind == CRecordDlg::kLocal)
            ChooseFromBar(L"BtnMoreInfo", L"menu_record");
        else
            pVideo->OnConfMenuItem(L"menu_cloud_record");
        // The dialog open from the first item is filled again by the second.
        EXPECT_TRUE(PumpUntil([&] {
            return Shown(CRecordDlg::GetInstance()) && CRecordDlg::GetInstance()->GetRecordKind() == nKind;
        }, 5000));
    }
    CRecordDlg::Destroy();
    PumpFor(20);
}

// The bar's share button runs the chooser; while a share runs, its stop button stands there and stops it.
TEST_F(VideoWindow, TheShareButtonsOpenTheChooserAndStopTheShare)
{
    conf.bMConf = 1;
    conf.bChair = 1;
    conf.bSpeaker = 1;
    TChooserSeen seen;
    g_pSeen = &seen;
    const UINT_PTR uTimer = SetTimer(nullptr, 0, 100, CancelChooser);
    ShowBar();
    Click(L"BtnStartDual");
    EXPECT_TRUE(PumpUntil([&] { return seen.hChooser && !IsWindow(seen.hChooser); }, 8000));
    KillTimer(nullptr, uTimer);
    g_pSeen = nullptr;
    EXPECT_EQ(seen.hChooser, seen.hSlot) << "the open chooser is in the member model's slot";
    EXPECT_TRUE(seen.bDesktopChosen);
    EXPECT_EQ(nullptr, CConfCtrlLogic::Instance()->GetSlot(SLOT_SHARE_SET));
    EXPECT_TRUE(monitor.calls.empty()) << "a cancelled chooser shared something";

    monitor.bSend = 1;
    monitor.hDual = GetDesktopWindow();
    ShowBar();
    EXPECT_FALSE(Find(L"BtnStartDual")->IsVisible());
    Click(L"BtnStopDual");
    EXPECT_TRUE(PumpUntil([&] { return monitor.Has("send stop"); }, 5000));
    EXPECT_EQ(nullptr, FindOwnWindow(L"CConfShareSetDlg"));
}

// The snapshot item of "More" asks the camera module for the far end's picture and shows the dialog once the file is
// there.
TEST_F(VideoWindow, TheSnapshotItemShowsThePictureOnceItsFileIsThere)
{
    conf.bMConf = 1;
    CScratchFolder scratch(L"videosnap");
    CSnapShotDlg::SetUserDirForTest(scratch.Path().c_str());
    conftest::CCountingCam cam;
    cam.pfnSavePic = conftest::WriteTestJpegUtf8;
    CCameraCtrlDlg::SetCamForTest(&cam);
    ChooseFromBar(L"BtnMoreInfo", L"menu_snapshot");
    EXPECT_TRUE(PumpUntil([&] { return Shown(CSnapShotDlg::GetInstance()); }, 8000));
    EXPECT_EQ(1, cam.Count("savepic"));
    EXPECT_EQ(1u, cam.dwSaveSource) << "the far end's picture";
    ASSERT_NE(nullptr, CSnapShotDlg::GetInstance());
    EXPECT_TRUE(CSnapShotDlg::GetInstance()->GetPicture()->HasPicture());
    EXPECT_EQ(0u, std::wstring(static_cast<const wchar_t*>(CSnapShotDlg::GetInstance()->GetPicPath()))
                      .find(scratch.Path() + L"ZQCCap\\"));

    // While a presentation is received, the snapshot is of it.
    CSnapShotDlg::GetInstance()->ShowWindow(false);
    monitor.bRecv = 1;
    ChooseFromBar(L"BtnMoreInfo", L"menu_snapshot");
    EXPECT_TRUE(PumpUntil([&] { return Shown(CSnapShotDlg::GetInstance()); }, 8000));
    EXPECT_EQ(2, cam.Count("savepic"));
    EXPECT_EQ(7u, cam.dwSaveSource) << "the received presentation's picture";
    monitor.bRecv = 0;
    CSnapShotDlg::Destroy();
    CCameraCtrlDlg::SetCamForTest(nullptr);
    CSnapShotDlg::SetUserDirForTest(CUIString());
}

// Out of a conference the bar offers none of the conference's menus, and the far-end camera stays shut.
TEST_F(VideoWindow, OutOfAConferenceNoMenuIsOfferedAndTheFarCameraStaysShut)
{
    ShowBar();
    for (const wchar_t* psz : {L"BtnMoreInfo", L"BtnManager", L"BtnMember"})
        EXPECT_FALSE(Find(psz)->IsVisible()) << Narrow(psz);
    pVideo->OpenRemoteCamera();
    EXPECT_EQ(nullptr, pVideo->GetRemoteCtrlWnd());
    EXPECT_EQ(nullptr, pVideo->GetCameraCtrlDlg());
}

// During a conference the detached window refuses the screen saver and sleep; outside one it lets both be.
TEST_F(VideoWindow, TheScreenSaverAndSleepWaitForTheConference)
{
    struct TCase
    {
        const char* pszWhat;
        int bInConf;
        LRESULT lSaver;
        bool bDeny;
    };
    const TCase cases[] = {
        {"in a conference", 1, 1, true},
        {"outside", 0, 0, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        conf.bMConf = c.bInConf;
        EXPECT_EQ(c.lSaver, SendMessageW(h, WM_SYSCOMMAND, SC_SCREENSAVE, 0));
        EXPECT_EQ(c.bDeny, SendMessageW(h, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0) == BROADCAST_QUERY_DENY);
    }
}

// Closing the detached window while it is the shared window stops the share before its picture leaves;
// a shared desktop goes on.
TEST_F(VideoWindow, ClosingTheSharedWindowStopsTheShare)
{
    conf.bMConf = 1;
    monitor.bSend = 1;
    monitor.hDual = GetDesktopWindow();
    wnd.DetachConfVideo();
    EXPECT_FALSE(monitor.Has("send stop")) << "a desktop share does not end with the window";
    wnd.AttachConfVideo();
    monitor.hDual = h;
    monitor.calls.clear();
    SendMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(std::vector<std::string>{"send stop"}, monitor.calls);
    EXPECT_EQ(nullptr, pVideo->GetRootControl()->GetManager()) << "the view left the window";
}

// The maximise and restore buttons swap with the window's state.
TEST_F(VideoWindow, MaximiseAndRestoreSwapTheirButtons)
{
    SendMessageW(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(PumpUntil([&] { return Find(L"BtnRestore")->IsVisible() && !Find(L"BtnMax")->IsVisible(); }, 5000));
    SendMessageW(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !Find(L"BtnRestore")->IsVisible() && Find(L"BtnMax")->IsVisible(); }, 5000));
    PumpFor(100);
    EXPECT_GT(KeepWindowShot(h, L"detached_video"), 0);
}

}  // namespace
