// The far-end camera panel, pressed and released as a user does it, its commands counted on a camera
// of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "IMtcCam.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "conference/tests/ConfTestKit.h"
#include "confdlg/CameraCtrlDlg.h"
#include "confdlg/ConfRemoteCtrlWnd.h"
#include "ListUI.h"
#include "confdlg/tests/FakeCam.h"
#include "confdlg/tests/LostActivations.h"
#include "confdlg/tests/WindowShot.h"

using namespace LumoraCore;

namespace {

using conftest::CCountingCam;

class CameraPanel : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        CCameraCtrlDlg::SetCamForTest(&cam);
        ASSERT_TRUE(dlg.Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW));
        h = dlg.GetHWND();
        RECT rc = {};
        GetWindowRect(h, &rc);
        SetWindowPos(h, HWND_TOP, 100, 100, rc.right - rc.left, rc.bottom - rc.top, SWP_SHOWWINDOW);
        SetForegroundWindow(h);
        PumpUntil([&] { return IsWindowVisible(h) != FALSE; }, 5000);
        PumpFor(50);
    }
    void TearDown() override
    {
        if (IsWindow(h))
            DestroyWindow(h);
        PumpFor(20);
        CCameraCtrlDlg::SetCamForTest(nullptr);
        conftest::ConfFixture::TearDown();
    }
    LPARAM CentreOf(const wchar_t* pszName)
    {
        CControlUI* p = dlg.GetPaintManagerPtr()->FindControl(pszName);
        EXPECT_NE(nullptr, p) << pszName;
        if (!p)
            return 0;
        const RECT rc = p->GetPos();
        return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    void Press(const wchar_t* pszName)
    {
        const LPARAM at = CentreOf(pszName);
        PostMessageW(h, WM_MOUSEMOVE, 0, at);
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PumpUntil([&] { return dlg.IsRepeating(); }, 5000);
    }
    void ReleaseAt(LPARAM at)
    {
        PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, at);
        PostMessageW(h, WM_LBUTTONUP, 0, at);
        PumpUntil([&] { return !dlg.IsRepeating(); }, 5000);
        PumpFor(50);
    }
    // Runs the attempt until one runs without another program's window taking the panel's activation
    // meanwhile (the shared desktop of a loaded test run does that); the number of tries, 0 when every
    // try was disturbed. Each try starts with the panel shown, in front, no hold and no commands noted.
    template <class F>
    int Undisturbed(F attempt)
    {
        for (int nTry = 1; nTry <= 8; ++nTry)
        {
            if (dlg.IsRepeating())
                ReleaseAt(MAKELPARAM(2, 2));
            ShowWindow(h, SW_SHOW);
            SetForegroundWindow(h);
            PumpFor(nTry == 1 ? 0 : 100);
            cam.calls.clear();
            const int nLost = lost.Of(h);
            attempt();
            if (lost.Of(h) == nLost)
                return nTry;
        }
        return 0;
    }
    CCountingCam cam;
    CCameraCtrlDlg dlg;
    HWND h = nullptr;
    conftest::CLostActivations lost;
};

// Held for a second the zoom starts at once and then about every 250 ms; the release sends one stop.
TEST_F(CameraPanel, HeldZoomRepeatsItsStartAndTheReleaseStopsItOnce)
{
    EXPECT_GT(KeepWindowShot(h, L"camera_panel"), 50) << "the panel drew no text";
    int nStarts = 0, nStartsOnPress = 0, nStopsBefore = 0;
    bool bPressed = false, bHeld = false;
    ASSERT_NE(0, Undisturbed([&] {
        Press(L"BtnZoomPlus");
        bPressed = dlg.IsRepeating();
        nStartsOnPress = cam.Count("start 10");
        // A press after an earlier hold first repeats that hold's stop.
        nStopsBefore = cam.Count("stop 10");
        const DWORD dwFrom = GetTickCount();
        PumpUntil([&] { return GetTickCount() - dwFrom >= 1000 || !dlg.IsRepeating(); }, 5000);
        nStarts = cam.Count("start 10");
        bHeld = dlg.IsRepeating();
    })) << "every hold was ended by another window";
    ASSERT_TRUE(bPressed) << "the press started no hold";
    EXPECT_EQ(1, nStartsOnPress) << "the first start goes out on the press";
    ASSERT_TRUE(bHeld) << "the hold ended by itself";
    // 1 + 4 repeats in a second; a loaded machine may lose a tick, never add one.
    EXPECT_GE(nStarts, 3);
    EXPECT_LE(nStarts, 6);
    ReleaseAt(CentreOf(L"BtnZoomPlus"));
    EXPECT_EQ(1, cam.Count("stop 10") - nStopsBefore);
    const size_t nAfter = cam.calls.size();
    PumpFor(600);
    EXPECT_EQ(nAfter, cam.calls.size()) << "commands went on after the release";
    EXPECT_EQ(CCameraCtrlDlg::kZoomPlus, dlg.GetCurCmd());
}

// Every way a hold can end sends the stop: a release outside the button (no click comes), a lost
// capture, the panel losing activation, the panel being closed.
TEST_F(CameraPanel, EveryEndOfAHoldStopsTheCamera)
{
    struct TEnd
    {
        const char* pszWhat;
        void (*pfnEnd)(HWND, LPARAM);
    };
    const TEnd ends[] = {
        {"release outside", [](HWND hw, LPARAM) {
             PostMessageW(hw, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2));
             PostMessageW(hw, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
         }},
        {"lost capture", [](HWND, LPARAM) { ReleaseCapture(); }},
        {"deactivated", [](HWND hw, LPARAM) { PostMessageW(hw, WM_ACTIVATE, WA_INACTIVE, 0); }},
        {"closed", [](HWND hw, LPARAM) { PostMessageW(hw, WM_CLOSE, 0, 0); }},
    };
    for (const TEnd& e : ends)
    {
        SCOPED_TRACE(e.pszWhat);
        bool bHeld = false;
        ASSERT_NE(0, Undisturbed([&] {
            Press(L"BtnTurnLeft");
            bHeld = dlg.IsRepeating();
        })) << "every hold was ended by another window";
        ASSERT_TRUE(bHeld);
        // Nothing is pumped before the end: no other window comes between.
        e.pfnEnd(h, 0);
        EXPECT_TRUE(PumpUntil([&] { return !dlg.IsRepeating(); }, 5000));
        PumpFor(50);
        // A press first repeats the last button's stop; the hold itself is one start and one stop.
        ASSERT_GE(cam.calls.size(), 2u);
        EXPECT_EQ(1, cam.Count("start 1"));
        EXPECT_EQ("stop 1", cam.calls.back());
        EXPECT_EQ(1, static_cast<int>(cam.calls.size()) - 1 - static_cast<int>(cam.calls[0] == "stop 1")) << "the stop did not follow the start alone";
        const size_t nAfter = cam.calls.size();
        PumpFor(400);
        EXPECT_EQ(nAfter, cam.calls.size()) << "the camera kept moving";
    }
    EXPECT_TRUE(IsWindow(h)) << "closing only hides the panel";
}

// A second button while the first is held stops the first before it starts.
TEST_F(CameraPanel, ASecondButtonStopsTheFirstBeforeItStarts)
{
    std::vector<std::string> calls;
    const int nTries = Undisturbed([&] {
        Press(L"BtnFocusPlus");
        // The second press comes while the first is still held (a second pointer, or keys and mouse).
        PostMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, CentreOf(L"BtnTurnUp"));
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(L"BtnTurnUp"));
        PumpUntil([&] { return dlg.GetCurCmd() == CCameraCtrlDlg::kTurnUp; }, 5000);
        calls = cam.calls;
    });
    ASSERT_NE(0, nTries) << "every hold was ended by another window";
    // A try after a disturbed one first repeats the stop of that try's last button.
    std::string strRepeated;
    if (nTries > 1 && !calls.empty() && calls[0].compare(0, 5, "stop ") == 0)
    {
        strRepeated = calls[0];
        calls.erase(calls.begin());
    }
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ("start 8", calls[0]);
    EXPECT_EQ("stop 8", calls[1]);
    EXPECT_EQ("start 3", calls[2]);
    ReleaseAt(CentreOf(L"BtnTurnUp"));
    EXPECT_EQ(1, cam.Count("stop 3") - (strRepeated == "stop 3" ? 1 : 0));
    EXPECT_EQ(1, cam.Count("stop 8") - (strRepeated == "stop 8" ? 1 : 0));

    const int nAgain = Undisturbed([&] {
        Press(L"BtnLightMinus");
        ReleaseAt(CentreOf(L"BtnLightMinus"));
    });
    ASSERT_NE(0, nAgain) << "every hold was ended by another window";
    // As the panel has always done, a press first repeats the stop of the last button used.
    const std::string strLast = nAgain == 1 ? "stop 3" : "stop 7";
    EXPECT_EQ((std::vector<std::string>{strLast, "start 7", "stop 7"}), cam.calls);
}

// Clicking outside hides the panel and ends the watch of a multipoint conference; auto focus is one
// command without a stop.
TEST_F(CameraPanel, DeactivationHidesThePanelAndEndsTheWatchInAMultipointConference)
{
    PostMessageW(h, WM_MOUSEMOVE, 0, CentreOf(L"BtnAutoFocus"));
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(L"BtnAutoFocus"));
    PostMessageW(h, WM_LBUTTONUP, 0, CentreOf(L"BtnAutoFocus"));
    PumpUntil([&] { return cam.Count("autofocus") == 1; }, 5000);
    EXPECT_EQ((std::vector<std::string>{"autofocus"}), cam.calls);

    conf.bMConf = 1;
    // A real deactivation (another program's window) may already have hidden it.
    if (!IsWindowVisible(h))
        ShowWindow(h, SW_SHOWNA);
    PostMessageW(h, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(h); }, 5000));
    EXPECT_TRUE(conf.WasCalled("CancelSee")) << conf.CallList();

    conf.calls.clear();
    conf.bMConf = 0;
    ShowWindow(h, SW_SHOW);
    PumpFor(30);
    PostMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(h); }, 5000));
    EXPECT_FALSE(conf.WasCalled("CancelSee")) << "a point-to-point call has no watch to end";
    EXPECT_TRUE(IsWindow(h));
}


class RemoteCameraList : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        CCameraCtrlDlg::SetCamForTest(&cam);
        conf.bMConf = 1;
        conf.tSelf = conftest::Mt(1, 1, L"demo1", L"8001");
        conf.vtMembers = {conftest::Mt(1, 1, L"demo1", L"8001"), conftest::Mt(1, 2, L"demo2", L"8002"),
                          conftest::Mt(70000, 65537, L"demo3", L"8005"), conftest::Mt(1, 4, L"lobby", L"")};
        pCtrl = CConfCtrlLogic::Instance();
        pCtrl->ConfStart();
        hHost = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        pCtrl->SetVideoHostWnd(hHost);
        ASSERT_TRUE(wnd.Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW));
        h = wnd.GetHWND();
        wnd.MoveTo(400, 600);
        wnd.Refresh();
        ShowWindow(h, SW_SHOW);
        PumpUntil([&] { return IsWindowVisible(h) != FALSE; }, 5000);
        PumpFor(50);
        pList = dynamic_cast<CListUI*>(wnd.FindMemberControl(L"ListConfMt"));
        pEdit = wnd.FindMemberControl(L"EditSearchInfo");
        ASSERT_NE(nullptr, pList);
        ASSERT_NE(nullptr, pEdit);
    }
    void TearDown() override
    {
        pCtrl->SetVideoHostWnd(nullptr);
        if (IsWindow(h))
            DestroyWindow(h);
        DestroyWindow(hHost);
        PumpFor(20);
        CCameraCtrlDlg::SetCamForTest(nullptr);
        conftest::ConfFixture::TearDown();
    }
    std::vector<std::wstring> Rows() const
    {
        std::vector<std::wstring> v;
        for (int n = 0; n < pList->GetCount(); ++n)
            v.push_back(static_cast<const wchar_t*>(pList->GetItemAt(n)->GetText()));
        return v;
    }
    void Search(const wchar_t* pszKey)
    {
        pEdit->SetText(pszKey);
        TNotifyUI msg = {};
        msg.pSender = pEdit;
        msg.sType = L"return";
        wnd.GetPaintManagerPtr()->SendNotify(msg, false);
        PumpFor(20);
    }
    CCountingCam cam;
    CConfRemoteCtrlWnd wnd;
    CConfCtrlLogic* pCtrl = nullptr;
    HWND h = nullptr;
    HWND hHost = nullptr;
    CListUI* pList = nullptr;
    CControlUI* pEdit = nullptr;
};

// Choosing a terminal targets its camera with both ids whole, watches it, swaps the list for the
// handle and asks the video window for the panel; the handle brings the list back.
TEST_F(RemoteCameraList, ChoosingATerminalTargetsItsCameraAndOpensThePanel)
{
    EXPECT_EQ((std::vector<std::wstring>{L"demo2", L"demo3", L"lobby"}), Rows());
    EXPECT_GT(KeepWindowShot(h, L"remote_camera_list"), 10) << "the list drew no text";
    RECT rc = {};
    GetWindowRect(h, &rc);
    EXPECT_EQ(400, rc.right);
    EXPECT_EQ(600, rc.bottom);

    pList->SelectItem(1);
    PumpUntil([&] { return !IsWindowVisible(h); }, 5000);
    EXPECT_EQ((std::vector<std::string>{"target 70000:65537"}), cam.calls);
    EXPECT_TRUE(conf.WasCalled("See 65537 media 1 remote 1")) << conf.CallList();
    const HWND hExpand = wnd.GetExpandWnd()->GetHWND();
    EXPECT_TRUE(IsWindowVisible(hExpand));
    GetWindowRect(hExpand, &rc);
    EXPECT_EQ(400, rc.right);
    EXPECT_EQ(600 - 549 / 2, rc.bottom);
    EXPECT_EQ(16, rc.right - rc.left);
    EXPECT_EQ(40, rc.bottom - rc.top);
    MSG m = {};
    EXPECT_TRUE(PeekMessageW(&m, hHost, WM_SHOW_CAMERA_PANEL, WM_SHOW_CAMERA_PANEL, PM_REMOVE));
    PumpFor(50);
    KeepWindowShot(hExpand, L"remote_camera_expand");

    SendMessageW(h, WM_CONFCTRL_NOTIFY, CONFCTRL_SHOW_LIST, 0);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_FALSE(IsWindowVisible(hExpand));
}

// Return filters by the key; typing again ends the filter at once and keeps the text; a key of only
// blanks does nothing; no match shows the label instead of an empty list.
TEST_F(RemoteCameraList, SearchFiltersAndTypingAgainEndsTheFilter)
{
    Search(L"demo3");
    EXPECT_TRUE(wnd.IsSearching());
    EXPECT_EQ((std::vector<std::wstring>{L"demo3"}), Rows());
    Search(L"8002");
    EXPECT_TRUE(wnd.IsSearching()) << "Return while searching does nothing";

    pEdit->SetText(L"demo");
    TNotifyUI msg = {};
    msg.pSender = pEdit;
    msg.sType = L"textchanged";
    wnd.GetPaintManagerPtr()->SendNotify(msg, false);
    EXPECT_FALSE(wnd.IsSearching());
    EXPECT_EQ(3u, Rows().size());
    EXPECT_STREQ(L"demo", static_cast<const wchar_t*>(pEdit->GetText()));

    Search(L"   ");
    EXPECT_FALSE(wnd.IsSearching());
    EXPECT_EQ(3u, Rows().size());

    Search(L"nobody");
    EXPECT_TRUE(wnd.IsSearching());
    EXPECT_FALSE(pList->IsVisible());
    EXPECT_TRUE(wnd.FindMemberControl(L"LabInfo")->IsVisible());
    PumpFor(50);
    KeepWindowShot(h, L"remote_camera_nomatch");

    wnd.Refresh();
    EXPECT_FALSE(wnd.IsSearching());
    EXPECT_TRUE(pList->IsVisible());
    EXPECT_EQ(conftest::English(L"STRING_ENTER_SEARCH_KEYWORD"),
              std::wstring(static_cast<const wchar_t*>(pEdit->GetText())));
}

}  // namespace
