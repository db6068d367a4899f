// The conference view's pictures: which windows the video module draws into, the picture-in-picture
// window and its drag, the big video area's full screen and power rules, the audio blocks, the welcome
// pictures and the views of a call's start and end.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "ControlWndUI.h"
#include "VideoViewFixture.h"
#include "conference/ConfCtrlLogic.h"
#include "confctrl/AudioMemberItem.h"
#include "video/AudioBlockList.h"
#include "video/BigVideoWnd.h"
#include "video/ConfBarWnd.h"
#include "video/PipWnd.h"

namespace videoviews {

// Checks the conference view by its effects: the windows it hands to the video module, the
// messages its host receives, the power states it asks for and the windows and controls it shows.
// In the VideoViews fixture a test sets the fields of conf and handles, calls the view or the
// video logic, and reads the result from CHandleMonitor, from the two global records or from the
// real windows. Timer steps are called directly, so tests count ticks instead of waiting. The
// plain TEST cases check static calculations from tables and need no window. The global records
// outlive a test, so SetUp clears them.
HWND H(intptr_t n) { return reinterpret_cast<HWND>(n); }

// The video module as the real one answers: 0 when all three windows are the ones it draws into already.
class CHandleMonitor : public CStatusMonitor
{
public:
    // Hides the field of the same name in the base fake; IsRecvDual answers from this one, so a
    // test must set it through a CHandleMonitor.
    int bRecv = 0;
    TVideoHandles now = {nullptr, nullptr, nullptr};
    int nCalls = 0;
    int IsRecvDual() override { return bRecv; }
    int SetVideoHandle(HWND a, HWND b, HWND c) override
    {
        // Counts the calls that change nothing too, so a test can tell "asked again with the same
        // windows" from "not asked at all".
        ++nCalls;
        if (a == now.hPreview && b == now.hFirst && c == now.hSecond)
            return 0;
        // The set is stored only when at least one window differs. Exchanging two windows
        // therefore counts as new, since the comparison goes place by place.
        now = {a, b, c};
        return 1;
    }
};

class CViewConf : public CBarConf
{
public:
    // Starts as a video call, unlike CBarConf, whose own bVideo starts at 0 and is hidden by this
    // field.
    int bVideo = 1, bSeeMe = 0;
    int IsVideoCall() override { return bVideo; }
    int IsSeeingMyself() override { return bSeeMe; }
};

// The messages sent to the view's host, as the video logic sends them.
std::vector<UINT> g_vtToHost;
// Null outside a test of this fixture, and then no message matches it.
HWND g_hHost = nullptr;
// A WH_CALLWNDPROC hook sees messages that are sent, before the window procedure runs, but not
// posted ones. A test's own Send to the host is counted as well.
LRESULT CALLBACK CountToHost(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // System messages below WM_USER are left out, so the record holds only the program's own
    // notices.
    if (nCode == HC_ACTION && p && p->hwnd == g_hHost && p->message >= WM_USER)
        g_vtToHost.push_back(p->message);
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

std::vector<EXECUTION_STATE> g_vtExecStates;
// Stands in for SetThreadExecutionState, which returns the previous state and 0 on failure;
// ES_CONTINUOUS is not 0, so the caller sees a success, and the machine's real power state is not
// touched.
EXECUTION_STATE WINAPI RecordExecState(EXECUTION_STATE e)
{
    g_vtExecStates.push_back(e);
    return ES_CONTINUOUS;
}

// Replaces the base's conference and monitor fakes with richer ones once the view stands. Tests
// here set conf and handles; barConf and monitor are no longer the ones installed.
class VideoViews : public VideoControlsOnFakeAudio
{
protected:
    void SetUp() override
    {
        VideoControlsOnFakeAudio::SetUp();
        // The view's host is the video logic's host here, as in the product.
        CVideoCtrlLogic::Instance().SetMainWnd(h);
        g_hHost = h;
        g_vtToHost.clear();
        // The hook is bound to this thread, so it needs no module handle. It goes in after the
        // record is cleared, which keeps the messages of building the view out of the counts.
        m_hHook = SetWindowsHookExW(WH_CALLWNDPROC, &CountToHost, nullptr, GetCurrentThreadId());
        SetConfModules(&conf, &barContact, &barConfig, &chat);
        CVideoCtrlLogic::SetMonitorForTest(&handles);
        g_vtExecStates.clear();
        CChildVideoWnd::SetExecutionStateForTest(&RecordExecState);
        // The small window is not taken for granted after BuildView: messages are pumped until it
        // exists, for at most five seconds.
        ASSERT_TRUE(PumpUntil([&] { return pVideo->GetPipHwnd() != nullptr; }, 5000)) << "no picture-in-picture window";
        pBig = pVideo->GetBigVideo();
        ASSERT_NE(nullptr, pBig);
    }
    void TearDown() override
    {
        if (conf.bP2P || conf.bMConf)
        {
            // The flags drop before OnConfEnded, so the view finds no conference when it chooses
            // what to show. A test that ended its call itself has both flags at 0 and skips this.
            conf.bP2P = conf.bMConf = 0;
            pVideo->OnConfEnded();
        }
        // The video logic is a singleton, so full screen, the small window's state and a lent
        // preview window are undone here before the windows are destroyed.
        CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
        if (logic.IsFullScreen())
            logic.ExitFullScreen();
        logic.SetPipShown(false);
        logic.ClearLocalVideoWnd();
        CChildVideoWnd::SetExecutionStateForTest(nullptr);
        if (m_hHook)
            UnhookWindowsHookEx(m_hHook);
        g_hHost = nullptr;
        VideoControlsOnFakeAudio::TearDown();
    }
    // How many messages of the id the host got since the count was cleared.
    static int Sent(UINT uMsg)
    {
        int n = 0;
        for (UINT u : g_vtToHost)
            n += u == uMsg;
        return n;
    }
    static void ClearSent() { g_vtToHost.clear(); }
    // The small window's rectangle in its parent's client coordinates. MapWindowPoints treats the
    // RECT as two points, hence the 2, and since the parent is the big window, the result compares
    // directly with BigClient.
    RECT PipRect() const
    {
        RECT rc = {};
        HWND hPip = pVideo->GetPipHwnd();
        GetWindowRect(hPip, &rc);
        MapWindowPoints(nullptr, GetParent(hPip), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    RECT BigClient() const
    {
        RECT rc = {};
        GetClientRect(pBig->GetHWND(), &rc);
        return rc;
    }
    // A client rectangle starts at 0,0, so its right and bottom are the big area's size, and equal
    // edges mean that the small window sits flush in the lower right corner.
    void ExpectPipAtCorner(int w, int hgt, const char* pszWhen)
    {
        const RECT rc = PipRect(), rcBig = BigClient();
        EXPECT_EQ(w, rc.right - rc.left) << pszWhen;
        EXPECT_EQ(hgt, rc.bottom - rc.top) << pszWhen;
        EXPECT_EQ(rcBig.right, rc.right) << pszWhen;
        EXPECT_EQ(rcBig.bottom, rc.bottom) << pszWhen;
    }
    // Sets only the answers of the conference fake. The view does not change until a test calls it
    // or sends it a message.
    void InP2PVideo()
    {
        conf.bP2P = 1;
        conf.bVideo = 1;
    }
    // A point-to-point video call as it starts: the video view with the small window over the big one.
    void StartP2PVideo()
    {
        InP2PVideo();
        pVideo->OnP2PConfStarted();
        // Both conditions are needed: the width shows that the big area has its real size, the
        // equal right edges that the small window has followed it.
        ASSERT_TRUE(PumpUntil([&] { return BigClient().right > 400 && PipRect().right == BigClient().right; }, 3000))
            << "the big area was not laid out";
    }

    CViewConf conf;
    CHandleMonitor handles;
    CBigVideoWndUI* pBig = nullptr;
    HHOOK m_hHook = nullptr;
};

}  // namespace videoviews

using namespace videoviews;

// Covers the choice of windows as a pure function. A lent window replaces the preview's place and
// leaves the other two as they were: receiving a share without seeing oneself gives {N, S, B}, and
// with a lent window {L, S, B}.
TEST(VideoHandles, TheFiveSituationsWithAndWithoutALentWindow)
{
    // Made-up handles that are only compared. They all differ, so two exchanged places show up as
    // a failure.
    const HWND L = H(0x30), B = H(0x10), S = H(0x20), N = H(CVideoCtrlLogic::kNoVideoWnd);
    struct TCase
    {
        bool bInConf, bRecv, bSeeMe;
        HWND hLocal;
        TVideoHandles want;
    };
    const TCase cases[] = {
        {false, false, false, nullptr, {B, N, N}}, {false, false, false, L, {L, N, N}},
        {true, true, true, nullptr, {S, N, B}},    {true, true, true, L, {L, N, B}},
        {true, true, false, nullptr, {N, S, B}},   {true, true, false, L, {L, S, B}},
        {true, false, true, nullptr, {B, S, N}},   {true, false, true, L, {L, S, N}},
        {true, false, false, nullptr, {S, B, N}},  {true, false, false, L, {L, B, N}},
    };
    for (const TCase& c : cases)
    {
        const TVideoHandles t = CVideoCtrlLogic::ChooseVideoHandles(c.hLocal, B, S, c.bInConf, c.bRecv, c.bSeeMe);
        // The three flags are printed as digits: "110 lent" is a conference with a share received,
        // without the own picture, and with a lent window.
        const std::string strCase = std::to_string(c.bInConf) + std::to_string(c.bRecv) + std::to_string(c.bSeeMe) +
                                    (c.hLocal ? " lent" : " own");
        EXPECT_EQ(c.want.hPreview, t.hPreview) << strCase;
        EXPECT_EQ(c.want.hFirst, t.hFirst) << strCase;
        EXPECT_EQ(c.want.hSecond, t.hSecond) << strCase;
    }
}

TEST_F(VideoViews, TheModuleGetsTheViewsWindowsAndOnlyANewSetIsReported)
{
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    ASSERT_EQ(pBig->GetHWND(), logic.GetBigVideoWnd());
    ASSERT_EQ(pVideo->GetPipHwnd(), logic.GetSmallVideoWnd());
    EXPECT_EQ(pBig->GetHWND(), GetParent(pVideo->GetPipHwnd())) << "the small picture lies inside the big one";
    InP2PVideo();
    ClearSent();
    // The first update differs from the null set the fake starts with and is reported to the host;
    // the second is equal, gets 0 from the fake and sends nothing. That makes two calls but one
    // message.
    logic.UpdateVideoHandle();
    EXPECT_EQ(pVideo->GetPipHwnd(), handles.now.hPreview);
    EXPECT_EQ(pBig->GetHWND(), handles.now.hFirst);
    // No second stream is received, so its place holds the "no window" value, written here as the
    // number 1.
    EXPECT_EQ(H(1), handles.now.hSecond);
    logic.UpdateVideoHandle();
    EXPECT_EQ(2, handles.nCalls);
    EXPECT_EQ(1, Sent(WM_VIDEO_HANDLE_CHANGED)) << "the same windows again are not news";

    // A lent preview window draws the own camera there; its return gives the small window back.
    logic.SetLocalVideoWnd(0x4242);
    // Lending and returning the window update the module by themselves; no UpdateVideoHandle call
    // stands between.
    EXPECT_EQ(H(0x4242), handles.now.hPreview);
    logic.ClearLocalVideoWnd();
    EXPECT_EQ(pVideo->GetPipHwnd(), handles.now.hPreview);
}

TEST_F(VideoViews, FullScreenWithSwapAndBackRestoresTheWindows)
{
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    InP2PVideo();
    // Both handles are noted before the swap, because afterwards the logic's "big" and "small"
    // name the roles, not the windows as they were created.
    const HWND hBig = logic.GetBigVideoWnd(), hSmall = logic.GetSmallVideoWnd();
    logic.EnterFullScreen(true);
    EXPECT_TRUE(logic.IsFullScreen());
    // With the swap asked for, the window that was small takes the big role, and the far end's
    // picture, which belongs to that role, moves with it.
    EXPECT_EQ(hSmall, logic.GetBigVideoWnd());
    EXPECT_EQ(hSmall, handles.now.hFirst) << "the far end fills the small window's place";
    EXPECT_TRUE(pBig->IsDetached()) << "5217 took the big area out of the page";
    logic.ExitFullScreen();
    EXPECT_FALSE(logic.IsFullScreen());
    // Leaving undoes the swap made on entering, so both roles are back at their first windows.
    EXPECT_EQ(hBig, logic.GetBigVideoWnd());
    EXPECT_EQ(hSmall, logic.GetSmallVideoWnd());
    EXPECT_FALSE(pBig->IsDetached());
    EXPECT_EQ(h, GetParent(pBig->GetHWND())) << "back into the page";

    logic.EnterFullScreen(false);
    EXPECT_EQ(hBig, logic.GetBigVideoWnd()) << "no swap asked, none made";
    logic.ExitFullScreen();
    EXPECT_EQ(hBig, logic.GetBigVideoWnd());

    // Outside a call the swap button changes nothing.
    conf.bP2P = 0;
    logic.SwapBigSmallWnd();
    EXPECT_EQ(hBig, logic.GetBigVideoWnd());
}

TEST_F(VideoViews, ThePipButtonsSwapAndClose)
{
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    StartP2PVideo();
    ASSERT_TRUE(IsWindowVisible(pVideo->GetPipHwnd()));
    CControlWndUI* pBar = pVideo->GetPipWnd()->GetButtonBar();
    ASSERT_NE(nullptr, pBar);
    EXPECT_FALSE(IsWindowVisible(pBar->GetHWND())) << "the bar waits for the mouse";
    // The move is sent straight to the small window, so the bar appears whatever the real cursor's
    // position.
    SendMessageW(pVideo->GetPipHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_TRUE(IsWindowVisible(pBar->GetHWND()));
    Shot(L"pip-bar");

    const HWND hBig = logic.GetBigVideoWnd();
    CButtonUI* pSwitch = dynamic_cast<CButtonUI*>(pBar->FindSubControl(L"BtnPipSwitch"));
    ASSERT_NE(nullptr, pSwitch);
    pSwitch->Activate();
    PumpFor(50);
    // The swap exchanges the roles: the old big window is now the small one, and as the own camera
    // is drawn in the small role, the preview handle becomes hBig. The second press reverses it.
    EXPECT_EQ(hBig, logic.GetSmallVideoWnd());
    EXPECT_EQ(hBig, handles.now.hPreview) << "the own camera now in the big area";
    pSwitch->Activate();
    PumpFor(50);
    EXPECT_EQ(hBig, logic.GetBigVideoWnd());

    CButtonUI* pClose = dynamic_cast<CButtonUI*>(pBar->FindSubControl(L"BtnPipClose"));
    ASSERT_NE(nullptr, pClose);
    pClose->Activate();
    PumpFor(50);
    EXPECT_FALSE(IsWindowVisible(pVideo->GetPipHwnd()));
    EXPECT_FALSE(logic.IsPipShown());
    // The record has not been cleared since SetUp, and the start of the call may have sent this
    // message too, so only a lower bound is checked.
    EXPECT_GE(Sent(WM_PIP_SHOW_CHANGED), 1);
}

// The drag confines the cursor instead of correcting the window. Grabbed at x = 0, the cursor may
// run from 100 to 604: at 604 the 296 pixels end exactly at 900. The clip's right edge is
// exclusive, hence 605 = 900 - 296 + 0 + 1.
TEST(PipDrag, TheCursorIsKeptWhereTheWindowStaysInItsArea)
{
    struct TCase
    {
        int x, y;
        RECT want;
    };
    // A 296 x 167 window in an area from (100, 50) to (900, 550).
    const RECT rcArea = {100, 50, 900, 550};
    // The cases grab the first pixel, the last pixel and a point inside. For the last one the clip
    // is 100 + 150 = 250 to 900 - 146 + 1 = 755 across, and 50 + 20 = 70 to 550 - 147 + 1 = 404
    // down.
    const TCase cases[] = {
        {0, 0, {100, 50, 605, 384}},
        {295, 166, {395, 216, 900, 550}},
        {150, 20, {250, 70, 755, 404}},
    };
    for (const TCase& c : cases)
    {
        const RECT rc = CPipWnd::DragClipFor(rcArea, c.x, c.y, 296, 167);
        EXPECT_EQ(c.want.left, rc.left) << c.x << "," << c.y;
        EXPECT_EQ(c.want.top, rc.top) << c.x << "," << c.y;
        EXPECT_EQ(c.want.right, rc.right) << c.x << "," << c.y;
        EXPECT_EQ(c.want.bottom, rc.bottom) << c.x << "," << c.y;
    }
}

TEST_F(VideoViews, ADragMovesTheWindowWithTheCursorAndEndsOutsideItsClip)
{
    StartP2PVideo();
    CPipWnd* pPip = pVideo->GetPipWnd();
    const HWND hPip = pVideo->GetPipHwnd();
    const RECT rcBefore = PipRect();
    RECT rcScreen = {};
    GetWindowRect(hPip, &rcScreen);
    // The drag reads the real cursor, so it is put at the same point of the window that the button
    // message names; otherwise the first tick would see a move.
    SetCursorPos(rcScreen.left + 40, rcScreen.top + 60);
    PumpFor(30);
    SendMessageW(hPip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 60));
    ASSERT_TRUE(pPip->IsDragging());
    // A click without a move moves nothing; the release ends it.
    pPip->OnDragTimer();
    // The mouse button is not really down, yet a tick with an unmoved cursor neither moves the
    // window nor ends the drag.
    EXPECT_TRUE(pPip->IsDragging());
    SendMessageW(hPip, WM_LBUTTONUP, 0, MAKELPARAM(40, 60));
    EXPECT_FALSE(pPip->IsDragging());
    EXPECT_EQ(rcBefore.left, PipRect().left);

    // A move up and left carries the window by as much; the button, up, ends the drag at that tick.
    SendMessageW(hPip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 60));
    SetCursorPos(rcScreen.left + 40 - 150, rcScreen.top + 60 - 100);
    PumpFor(30);
    pPip->OnDragTimer();
    // The cursor moved in screen coordinates and PipRect is relative to the parent, but a shift is
    // the same in both, so the differences can be compared.
    const RECT rcMoved = PipRect();
    EXPECT_EQ(rcBefore.left - 150, rcMoved.left);
    EXPECT_EQ(rcBefore.top - 100, rcMoved.top);
    EXPECT_EQ(296, rcMoved.right - rcMoved.left);
    // A sent WM_LBUTTONDOWN does not change the key state, so the tick that moved the window also
    // finds the button up and stops.
    EXPECT_FALSE(pPip->IsDragging()) << "the button is no longer down";

    // However far the cursor goes, the window stays inside the big area.
    GetWindowRect(hPip, &rcScreen);
    SetCursorPos(rcScreen.left + 10, rcScreen.top + 10);
    PumpFor(30);
    SendMessageW(hPip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // The target lies far outside, so the cursor is held back by the clip or the screen's edge.
    // Only the left and top edges are checked, since the move goes up and left.
    SetCursorPos(rcScreen.left - 2000, rcScreen.top - 2000);
    PumpFor(30);
    pPip->OnDragTimer();
    EXPECT_FALSE(pPip->IsDragging());
    const RECT rcEnd = PipRect(), rcBig = BigClient();
    EXPECT_GE(rcEnd.left, rcBig.left);
    EXPECT_GE(rcEnd.top, rcBig.top);
    // The clip applies to the real cursor of the whole desktop, so it is lifted in case the drag
    // left one.
    ClipCursor(nullptr);
}

TEST_F(VideoViews, LayoutModesSizeTheBarAndTheSmallWindow)
{
    InP2PVideo();
    pVideo->SetLayoutMode(0);
    pVideo->ResizePipWnd();
    PumpFor(50);  // the posted 5225 lays the window out for mode 0 again
    ExpectPipAtCorner(272, 208, "5225 in mode 0");
    // Looks the container up and reads its padding at each call, so the checks below see the value
    // of the mode set last.
    auto padding = [&] { return dynamic_cast<CContainerUI*>(pVideo->FindViewControl(L"BtnVideoContainer"))->GetChildPadding(); };
    EXPECT_EQ(23, padding());

    pVideo->SetLayoutMode(2);
    pVideo->ResizePipWnd();
    EXPECT_EQ(16, padding());
    RECT rcBar = {};
    GetWindowRect(pVideo->GetPipWnd()->GetButtonBar()->GetHWND(), &rcBar);
    // In mode 2 the button bar is as wide as the small window, 272 pixels, so it spans the whole
    // picture.
    EXPECT_EQ(272, rcBar.right - rcBar.left);
    PumpFor(50);
    ExpectPipAtCorner(272, 208, "mode 2");

    pVideo->SetLayoutMode(1);
    // A sent message is handled before Send returns, so the corner can be checked without pumping.
    Send(WM_CONF_BAR_MOVED);
    ExpectPipAtCorner(296, 167, "5225 in mode 1");
    RECT rcClient = {};
    GetClientRect(pVideo->GetPipHwnd(), &rcClient);
    EXPECT_EQ(296, rcClient.right) << "the picture fills the whole window, no frame";
    EXPECT_EQ(167, rcClient.bottom);
    EXPECT_EQ(nullptr, pVideo->GetPipWnd()->GetSkinShadow()) << "a shadow would frame the small picture";
    pVideo->SetLayoutMode(0);
}

TEST_F(VideoViews, ACallsStartAndEndSwitchTheViews)
{
    struct TCase
    {
        bool bMulti, bVideo;
        // What the view must show for the call. bMultiAudio counts only when bAudio is set, as it
        // tells which of the two audio layouts is in use.
        bool bPip, bBigVideo, bAudio, bMultiAudio;
    };
    const TCase cases[] = {
        {false, true, true, true, false, false},
        {true, true, false, true, false, false},
        {false, false, false, false, true, false},
        {true, false, false, false, true, true},
    };
    for (const TCase& c : cases)
    {
        const std::string strCase = std::string(c.bMulti ? "multipoint " : "point-to-point ") + (c.bVideo ? "video" : "audio");
        conf.bP2P = !c.bMulti;
        conf.bMConf = c.bMulti;
        conf.bVideo = c.bVideo;
        conf.bAudio = !c.bVideo;
        // Cleared in each round, so that one entry after the start and two after the end belong to
        // this call alone.
        g_vtExecStates.clear();
        if (c.bMulti)
            pVideo->OnMultiConfStarted();
        else
            pVideo->OnP2PConfStarted();
        EXPECT_FALSE(pVideo->IsViewControlShown(L"WelcomeWnd")) << strCase;
        EXPECT_EQ(c.bPip, IsWindowVisible(pVideo->GetPipHwnd()) != FALSE) << strCase;
        EXPECT_EQ(c.bBigVideo, pVideo->IsViewControlShown(L"BigVideoParentWnd")) << strCase;
        EXPECT_EQ(c.bAudio, pVideo->IsViewControlShown(L"BigAudioWnd")) << strCase;
        if (c.bAudio)
        {
            EXPECT_EQ(c.bMultiAudio, pVideo->IsViewControlShown(L"MulAudioVLay")) << strCase;
            // The two audio layouts exclude each other, so exactly one of them is shown.
            EXPECT_EQ(!c.bMultiAudio, pVideo->IsViewControlShown(L"P2PAudioVLay")) << strCase;
        }
        EXPECT_EQ(c.bVideo ? 1 : 0, CVideoCtrlLogic::Instance().IsVideoEncodeEnabled()) << strCase;
        ASSERT_EQ(1u, g_vtExecStates.size()) << strCase;
        // The call keeps the system awake but does not ask for the display. ES_CONTINUOUS makes
        // the request last until the next call that carries it.
        EXPECT_EQ(static_cast<EXECUTION_STATE>(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_AWAYMODE_REQUIRED),
                  g_vtExecStates[0]) << strCase;

        // The conference's answers change before the view is told, so OnConfEnded already chooses
        // the idle windows.
        conf.bP2P = conf.bMConf = 0;
        pVideo->OnConfEnded();
        EXPECT_FALSE(IsWindowVisible(pVideo->GetPipHwnd())) << strCase;
        EXPECT_TRUE(pVideo->IsViewControlShown(L"BigVideoParentWnd")) << strCase;
        EXPECT_FALSE(pVideo->IsViewControlShown(L"BigAudioWnd")) << strCase;
        ASSERT_EQ(2u, g_vtExecStates.size()) << strCase;
        // ES_CONTINUOUS alone withdraws the earlier request, and the machine may sleep again.
        EXPECT_EQ(static_cast<EXECUTION_STATE>(ES_CONTINUOUS), g_vtExecStates[1]) << strCase;
        EXPECT_FALSE(CSysVolumeCtrl::HasInstance()) << strCase << ": the end frees the volume control";
        EXPECT_EQ(pBig->GetHWND(), handles.now.hPreview) << strCase << ": idle, the big area has the own camera";
    }
    // Looked up after all four calls, so this shows that the microphone test was started and
    // stopped during the run, not by which call.
    EXPECT_NE(audio.calls.end(), std::find(audio.calls.begin(), audio.calls.end(), "mic test 1"));
    EXPECT_NE(audio.calls.end(), std::find(audio.calls.begin(), audio.calls.end(), "mic test 0"));
}

TEST_F(VideoViews, ShareModeWithoutADualStreamLeavesFullScreenForTheAudioView)
{
    InP2PVideo();
    pVideo->OnP2PConfStarted();
    CVideoCtrlLogic::Instance().EnterFullScreen(false);
    ASSERT_TRUE(pBig->IsDetached());
    conf.bShare = 1;
    // The flag alone changes nothing on the screen; this message makes the view look at it again
    // and leave full screen, because the audio view lives in the page.
    Send(WM_CONF_SHARE_MODE);
    EXPECT_FALSE(CVideoCtrlLogic::Instance().IsFullScreen());
    EXPECT_FALSE(pBig->IsDetached());
    EXPECT_TRUE(pVideo->IsViewControlShown(L"BigAudioWnd"));
    EXPECT_FALSE(IsWindowVisible(pVideo->GetPipHwnd()));

    // With the dual stream received, the video view comes back and the stream takes the big window.
    handles.bRecv = 1;
    pVideo->ShowVideoView(false);
    EXPECT_TRUE(pVideo->IsViewControlShown(L"BigVideoParentWnd"));
    EXPECT_FALSE(pVideo->IsViewControlShown(L"BigAudioWnd"));
    // While a share is received the big window belongs to the second stream, as in the table of
    // TheFiveSituationsWithAndWithoutALentWindow.
    EXPECT_EQ(pBig->GetHWND(), handles.now.hSecond);
    conf.bP2P = 0;
    pVideo->OnConfEnded();
}

TEST_F(VideoViews, TheMultipointAudioViewHoldsEightBlocks)
{
    conf.bMConf = 1;
    conf.bAudio = 1;
    conf.bVideo = 0;
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    ASSERT_NE(nullptr, pCtrl);
    const wchar_t* const apszNames[3] = {L"张三", L"Bob", L"Phone"};
    for (int i = 0; i < 3; ++i)
    {
        TConfMtInfo t;
        t.m_dwMcuId = 1;
        t.m_dwTerId = 10 + i;
        t.m_strAlias = apszNames[i];
        t.m_strE164Name = (L"800" + std::to_wstring(i)).c_str();
        t.m_emMtType = i == 2 ? 1 : 0;
        // Each member goes into both places, the conference fake's list and the conference
        // control's own.
        conf.vtMembers.push_back(t);
        pCtrl->AddMemberMt(t, false);
    }
    pVideo->OnMultiConfStarted();
    Send(WM_CONF_MEMBERS_CHANGED);
    PumpFor(50);
    CAudioBlockListUI* pList = dynamic_cast<CAudioBlockListUI*>(pVideo->FindViewControl(L"listAudioView"));
    ASSERT_NE(nullptr, pList);
    ASSERT_EQ(8, pList->GetCount());
    int nMembers = 0;
    for (int i = 0; i < 8; ++i)
    {
        CAudioMemberItem* pItem = dynamic_cast<CAudioMemberItem*>(pList->GetItemAt(i));
        ASSERT_NE(nullptr, pItem);
        uint32_t dwMcu = 0, dwTer = 0;
        pItem->GetMt(dwMcu, dwTer);
        // Members have terminal numbers 10 to 12. An empty block leaves the number at 0, so the
        // sum counts the occupied blocks.
        nMembers += dwTer != 0;
        EXPECT_EQ(pList->GetBlockWidth(), pItem->GetPos().right - pItem->GetPos().left) << i;
    }
    EXPECT_EQ(3, nMembers) << "the other five blocks stay empty";
    Shot(L"audio-multipoint");

    // A portrait of someone outside the conference leaves the view as it is.
    pList->GetItemAt(0)->SetTag(77);
    // The first parameter carries an account's name. It matches no member, so the tag put on the
    // first block survives, which proves that the blocks were not built again.
    Send(WM_CONF_MEMBERS_CHANGED, reinterpret_cast<WPARAM>("stranger@demo"), 1);
    EXPECT_EQ(77u, pList->GetItemAt(0)->GetTag());
    Send(WM_CONF_MEMBERS_CHANGED);
    // Without a name the message means a change of members; the mark is gone because the list was
    // filled afresh.
    EXPECT_NE(77u, pList->GetItemAt(0)->GetTag()) << "a member change builds the blocks again";
    conf.bMConf = 0;
    pVideo->OnConfEnded();
    EXPECT_EQ(0, pList->GetCount());
}

// The area holds four blocks and three one-pixel gaps across, two blocks and one gap down: with
// blocks of 130 that is 4 x 130 + 3 = 523 by 2 x 130 + 1 = 261. Centred in 800 x 400 it leaves 139
// pixels on the left and 138 on the right, so the odd pixel falls to the left, and likewise to the
// top.
TEST(AudioBlocks, TheGridIsTwoRowsOfFourSquares)
{
    struct TCase
    {
        RECT rc;
        int nItem;
        RECT want;
    };
    const TCase cases[] = {
        // 800 x 400 with item length 100: e = 130, a 523 x 261 area in the middle.
        {{0, 0, 800, 400}, 100, {139, 70, 662, 331}},
        // The product's 711 x 355 list with 177-pixel items: the wide rule alone.
        {{0, 0, 711, 355}, 177, {0, 0, 710, 355}},
    };
    for (const TCase& c : cases)
    {
        const RECT r = CAudioBlockListUI::BlockArea(c.rc, c.nItem);
        EXPECT_EQ(c.want.left, r.left) << c.nItem;
        EXPECT_EQ(c.want.top, r.top) << c.nItem;
        EXPECT_EQ(c.want.right, r.right) << c.nItem;
        EXPECT_EQ(c.want.bottom, r.bottom) << c.nItem;
        EXPECT_EQ(c.want.right - c.want.left, r.right - r.left);
    }
    const RECT r = CAudioBlockListUI::BlockArea({0, 0, 800, 400}, 100);
    // Taking the one-pixel gap from the height of 261 and halving gives the block's side.
    EXPECT_EQ(130, (r.bottom - r.top - 1) / 2) << "blocks of 130 x 130";
}

TEST_F(VideoViews, TheWelcomePicturesRotateWhileShown)
{
    ASSERT_TRUE(pVideo->IsViewControlShown(L"WelcomeWnd"));
    EXPECT_EQ(1, pVideo->GetWelcomeIndex());
    Shot(L"welcome");
    // Three pictures in a ring: from 1 the ticks give 2, 3, then 1 again and 2. The last value is
    // also the one the hidden page must keep below.
    const int want[] = {2, 3, 1, 2};
    for (int n : want)
    {
        pVideo->OnWelcomeTick();
        EXPECT_EQ(n, pVideo->GetWelcomeIndex());
    }
    pVideo->FindViewControl(L"WelcomeWnd")->SetVisible(false);
    pVideo->OnWelcomeTick();
    EXPECT_EQ(2, pVideo->GetWelcomeIndex()) << "hidden, the picture stays";
}

TEST_F(VideoViews, TheBigAreaHidesTheStatusBarFromTheThirdStillTick)
{
    InP2PVideo();
    CVideoCtrlLogic::Instance().EnterFullScreen(false);
    ASSERT_TRUE(pBig->IsDetached());
    RECT rc = {};
    GetWindowRect(pBig->GetHWND(), &rc);
    RECT rcDesk = {};
    GetWindowRect(GetDesktopWindow(), &rcDesk);
    EXPECT_EQ(rcDesk.right - rcDesk.left, rc.right - rc.left) << "it covers the desktop";
    ExpectPipAtCorner(296, 167, "full screen");
    PumpFor(300);
    KeepWindowShot(pBig->GetHWND(), L"fullscreen");
    // Entering full screen may itself have sent status bar messages, so the count starts anew
    // here.
    ClearSent();
    pBig->OnCursorTick();
    pBig->OnCursorTick();
    EXPECT_EQ(0, Sent(WM_SHOW_CONF_STATUS_BAR));
    pBig->OnCursorTick();
    pBig->OnCursorTick();
    // The first two ticks with a still cursor only count; the third and the fourth send one
    // message each, which makes two.
    EXPECT_EQ(2, Sent(WM_SHOW_CONF_STATUS_BAR)) << "hidden at the third tick and every one after";
    POINT pt = {};
    GetCursorPos(&pt);
    SetCursorPos(pt.x + 5, pt.y + 5);
    pBig->OnCursorTick();
    EXPECT_EQ(0, pBig->GetIdleTicks());
    // The moved cursor sets the idle count back to 0 and sends one more message, the third since
    // the count was cleared.
    EXPECT_EQ(3, Sent(WM_SHOW_CONF_STATUS_BAR));
    // A double click on the detached area leaves full screen.
    SendMessageW(pBig->GetHWND(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    EXPECT_FALSE(CVideoCtrlLogic::Instance().IsFullScreen());
    EXPECT_FALSE(pBig->IsDetached());
}

TEST_F(VideoViews, InACallOnlyTheScreenSaverAndTheSleepQuestionAreRefused)
{
    struct TCase
    {
        bool bInConf;
        UINT uMsg;
        WPARAM wParam;
        bool bHandled;
        LRESULT lResult;
    };
    // The same request is refused in a call and passed on outside it, and in a call a command such
    // as minimize still goes through. The resume and status events only inform, so there is
    // nothing to refuse.
    const TCase cases[] = {
        {true, WM_SYSCOMMAND, SC_SCREENSAVE, true, 0},
        {true, WM_SYSCOMMAND, SC_MONITORPOWER, true, 0},
        {true, WM_SYSCOMMAND, SC_MINIMIZE, false, 0},
        {false, WM_SYSCOMMAND, SC_SCREENSAVE, false, 0},
        {true, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, true, BROADCAST_QUERY_DENY},
        {true, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, false, 0},
        {true, WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, false, 0},
        {false, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, false, 0},
    };
    for (const TCase& c : cases)
    {
        conf.bP2P = c.bInConf;
        // A value that none of the cases expects, so a handler that claims the message without
        // setting its result is caught. For messages not handled the result is not compared.
        LRESULT lRes = 12345;
        const bool bHandled = c.uMsg == WM_SYSCOMMAND ? CBigVideoWndUI::OnScreenSaver(c.wParam, lRes)
                                                      : CBigVideoWndUI::OnSystemSleep(c.wParam, lRes);
        EXPECT_EQ(c.bHandled, bHandled) << c.uMsg << " " << c.wParam << " in call " << c.bInConf;
        if (c.bHandled)
        {
            EXPECT_EQ(c.lResult, lRes) << c.uMsg << " " << c.wParam;
        }
    }
    EXPECT_EQ(static_cast<EXECUTION_STATE>(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_USER_PRESENT),
              CBigVideoWndUI::ConfExecutionState(104));
    // This is the state that ACallsStartAndEndSwitchTheViews records at the start of a call.
    EXPECT_EQ(static_cast<EXECUTION_STATE>(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_AWAYMODE_REQUIRED),
              CBigVideoWndUI::ConfExecutionState(106));
    conf.bP2P = 0;
}

TEST_F(VideoViews, TheStatusBarStopsAt24DockedAnd32Floating)
{
    CConfBarWndUI* pBar = pVideo->GetStatusBar();
    ASSERT_NE(nullptr, pBar);
    ASSERT_NE(nullptr, pBar->FindControl(L"LayoutBK")) << "the bar holds its own layout";
    const HWND hBar = pBar->GetHWND();
    // Measures the real window at each call, so the checks see what the last step left.
    auto height = [&] {
        RECT rc = {};
        GetWindowRect(hBar, &rc);
        return static_cast<int>(rc.bottom - rc.top);
    };
    EXPECT_EQ(24, height());
    pBar->HideBar();
    EXPECT_FALSE(pBar->IsHiding()) << "docked, the bar does not hide";
    // The steps are called directly with a timer's id, so no timer has to run. Docked, 24 is
    // already the full height and the step adds nothing.
    pBar->AnimStep(CConfBarWndUI::kGrowTimerId);
    EXPECT_EQ(24, height()) << "docked, a grow stops at 24";

    InP2PVideo();
    CVideoCtrlLogic::Instance().EnterFullScreen(false);
    ASSERT_TRUE(pBar->IsFloating());
    // Entering full screen moves the bar into the big window; left in the page, it would be
    // covered by the picture.
    EXPECT_EQ(pBig->GetHWND(), GetParent(hBar)) << "the bar floats over the full-screen picture";
    EXPECT_EQ(32, height());
    PumpFor(200);
    KeepWindowShot(pBig->GetHWND(), L"fullscreen-statusbar");

    pBar->HideBar();
    ASSERT_TRUE(pBar->IsHiding());
    // Sixteen steps of two pixels take the bar from 32 to 0, and at 0 it counts as no longer
    // shown.
    for (int i = 0; i < 16; ++i)
        pBar->AnimStep(CConfBarWndUI::kShrinkTimerId);
    EXPECT_EQ(0, height());
    EXPECT_FALSE(pBar->IsShown());
    pBar->ShowBar();
    EXPECT_TRUE(pBar->IsShown());
    // Twelve steps of two pixels reach 24, where a docked bar would stop.
    for (int i = 0; i < 12; ++i)
        pBar->AnimStep(CConfBarWndUI::kGrowTimerId);
    EXPECT_EQ(24, height()) << "two pixels a step";
    // Four of these eight steps bring the bar from 24 to 32; the other four must change nothing.
    for (int i = 0; i < 8; ++i)
        pBar->AnimStep(CConfBarWndUI::kGrowTimerId);
    EXPECT_EQ(32, height()) << "floating, 24 is not the end";
    EXPECT_FALSE(pBar->IsHiding());

    // 5219 from the big area slides it: a hide while floating starts the shrink.
    bool bShow = false;
    // The message carries the address of a local variable, so it has to be sent, not posted: the
    // handler reads it before Send returns.
    Send(WM_SHOW_CONF_STATUS_BAR, reinterpret_cast<WPARAM>(&bShow));
    EXPECT_TRUE(pBar->IsHiding());

    // Leaves full screen in the middle of the shrink; the bar must still come back to the page
    // shown and at its full docked height.
    CVideoCtrlLogic::Instance().ExitFullScreen();
    EXPECT_FALSE(pBar->IsFloating());
    EXPECT_EQ(h, GetParent(hBar));
    EXPECT_EQ(24, height());
    EXPECT_TRUE(pBar->IsShown());
}

TEST(ShareWndConsole, TheLineCarriesTheWholeHandleAndStaysWithinItsBytes)
{
    const HWND hWnd = H(static_cast<intptr_t>(0x7FFE1234));
    char szHandle[32];
    // The expected text comes from the same "%p" format, so its width fits the pointer size of the
    // build and a handle cut to fewer digits would not be found.
    snprintf(szHandle, sizeof(szHandle), "%p", static_cast<void*>(hWnd));
    const std::string line = CVideoCtrlLogic::ShareWndConsoleLine(L"Report", L"Notepad", hWnd);
    EXPECT_NE(std::string::npos, line.find(std::string("hwnd : ") + szHandle)) << line;
    EXPECT_NE(std::string::npos, line.find("capture : Report, class : Notepad")) << line;

    // A long Chinese title is cut at a character's start.
    const std::wstring strLong(300, L'\x4F1A');
    // This character takes three bytes in UTF-8, so the title alone is 900 bytes, and a cut at an
    // arbitrary byte could fall inside a character.
    const std::string cut = CVideoCtrlLogic::ShareWndConsoleLine(strLong.c_str(), L"Cls", hWnd);
    EXPECT_LE(cut.size(), CVideoCtrlLogic::kConsoleLineBytes);
    // back() on an empty string is undefined, so an empty line has to end the test here.
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ('\n', cut.back());
    // With MB_ERR_INVALID_CHARS the conversion returns 0 as soon as it meets a broken sequence, so
    // a count above 0 proves that no character was split.
    const int nWide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, cut.c_str(), static_cast<int>(cut.size()),
                                          nullptr, 0);
    EXPECT_GT(nWide, 0) << "the cut line is whole UTF-8";
}
