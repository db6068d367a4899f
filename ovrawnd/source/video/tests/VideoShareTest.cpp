// The share button's permission and the share's following of a presentation program's show, in the
// detached video window of the test's own.
#include "video/tests/VideoViewFixture.h"

#include <algorithm>

#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "video/BigVideoWnd.h"
#include "video/tests/ShowStandIn.h"
#include "mainpanel/tests/ThreadWindows.h"

namespace {

const wchar_t kOnlySpeaker[] = L"The current conference allowed the speaker to send desktop sharing.";

class VideoShare : public VideoControls
{
protected:
    void ClickShare()
    {
        CControlUI* p = Find(L"BtnStartDual");
        ASSERT_NE(nullptr, p);
        wnd.GetPaintManagerPtr()->SendNotify(p, L"click");
        PumpFor(30);
    }
};

}  // namespace

TEST_F(VideoShare, AParticipantWhomTheConferenceDoesNotLetShareGetsTheTip)
{
    MultipointVideo(false);
    barConf.tInfo.dwDualMode = 0;
    barConf.bSpeaker = 0;
    ClickShare();
    EXPECT_EQ(std::wstring(kOnlySpeaker), CConfLogic::Instance()->GetLastTipMsg());
    for (HWND hBox = ThreadWindow(L"CMessageBoxDlg"); hBox; hBox = ThreadWindow(L"CMessageBoxDlg"))
        DestroyWindow(hBox);

    // A chooser already open comes forward instead, whatever the permission.
    CConfLogic::DestroyInstance();
    HWND hOpen = CreateWindowExW(0, L"STATIC", L"chooser", WS_POPUP | WS_VISIBLE, 300, 300, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    CConfCtrlLogic::Instance()->SetSlot(SLOT_SHARE_SET, hOpen);
    ClickShare();
    EXPECT_EQ(std::wstring(), CConfLogic::Instance()->GetLastTipMsg());
    CConfCtrlLogic::Instance()->SetSlot(SLOT_SHARE_SET, nullptr);
    DestroyWindow(hOpen);
}

// A peer starts sharing in a video call: the receive notice alone puts the shared picture into the big
// area, which becomes the second stream's window, and the peer's camera into the picture-in-picture window.
TEST_F(VideoShare, AReceivedShareTakesTheBigAreaWithoutAnyOtherEvent)
{
    barConf.bP2P = 1;
    pVideo->ShowP2PVideoButtons();
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    logic.SetMainWnd(h);
    logic.SetBigVideoWnd(nullptr);
    logic.SetSmallVideoWnd(nullptr);
    monitor.ahVideo[1] = monitor.ahVideo[2] = nullptr;
    monitor.bRecv = 1;
    logic.RecvDualIndMsg(1, 0);
    ASSERT_NE(nullptr, pVideo->GetBigVideo());
    EXPECT_EQ(pVideo->GetBigVideo()->GetHWND(), monitor.ahVideo[2]) << "the shared picture has no window";
    EXPECT_EQ(pVideo->GetPipHwnd(), monitor.ahVideo[1]);
    EXPECT_TRUE(IsWindowVisible(pVideo->GetPipHwnd()));

    // Its end gives the big area back to the peer's camera.
    monitor.bRecv = 0;
    logic.RecvDualIndMsg(0, 0);
    EXPECT_EQ(pVideo->GetBigVideo()->GetHWND(), monitor.ahVideo[1]);
    EXPECT_EQ(reinterpret_cast<HWND>(static_cast<intptr_t>(CVideoCtrlLogic::kNoVideoWnd)), monitor.ahVideo[2]);
}

// The bar follows a received share as the view does, with no other event: a share-mode conference and an
// audio call show the video view with its full-screen button while the share lasts, and the audio view
// without it before and after.
TEST_F(VideoShare, AReceivedShareBringsTheBarOfItsView)
{
    struct TCase
    {
        const char* pszWhat;
        const wchar_t* pszShot;
        int bP2P, bMConf, bShare, bAudio, bVideo;
    };
    const TCase cases[] = {
        {"share-mode conference", L"video-share-sharemode", 0, 1, 1, 0, 1},
        {"point-to-point audio call", L"video-share-p2paudio", 1, 0, 0, 1, 0},
        {"multipoint audio conference", L"video-share-multiaudio", 0, 1, 0, 1, 0},
    };
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    logic.SetMainWnd(h);
    for (const TCase& c : cases)
    {
        barConf.bP2P = c.bP2P;
        barConf.bMConf = c.bMConf;
        barConf.bShare = c.bShare;
        barConf.bAudio = c.bAudio;
        barConf.bVideo = c.bVideo;
        monitor.bRecv = 0;
        Send(WM_CONF_SHARE_MODE);
        EXPECT_EQ(BTN_SLOT_OFF, pVideo->GetButtonSlots()[SLOT_BTN_FULLSCREEN]) << c.pszWhat << ", before";
        EXPECT_TRUE(Shown(L"BigAudioWnd")) << c.pszWhat << ", before";

        monitor.bRecv = 1;
        logic.RecvDualIndMsg(1, 0);
        EXPECT_NE(BTN_SLOT_OFF, pVideo->GetButtonSlots()[SLOT_BTN_FULLSCREEN]) << c.pszWhat << ", sharing";
        EXPECT_FALSE(Shown(L"BigAudioWnd")) << c.pszWhat << ", sharing";
        EXPECT_TRUE(Shown(L"BigVideoParentWnd")) << c.pszWhat << ", sharing";
        Shot(c.pszShot);

        monitor.bRecv = 0;
        logic.RecvDualIndMsg(0, 0);
        EXPECT_EQ(BTN_SLOT_OFF, pVideo->GetButtonSlots()[SLOT_BTN_FULLSCREEN]) << c.pszWhat << ", after";
        EXPECT_TRUE(Shown(L"BigAudioWnd")) << c.pszWhat << ", after";
    }
}

// The shared program's show covers the screen: the capture moves there, and back to the program's window
// when the show ends. Another program's screen-sized window is never followed. The follow timer's ticks
// are delivered directly.
TEST_F(VideoShare, ASharedPresentationProgramsShowTakesTheCaptureAndGivesItBack)
{
    barConf.bP2P = 1;
    struct TCase
    {
        const wchar_t* pszName;
        bool bFollowed;
    };
    for (const TCase& c : {TCase{L"POWERPNT.EXE", true}, TCase{L"slides.exe", false}})
    {
        showstandin::TStandIn app;
        ASSERT_TRUE(app.Start(c.pszName)) << c.bFollowed;
        CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
        logic.SetShareWnd(app.hMain);
        monitor.bSend = 1;
        ASSERT_EQ(1, static_cast<int>(SendMessageW(app.hMain, showstandin::kOpenShow, 0, 0)));
        HWND hShow = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (hShow = app.FindWindowOf(L"ShowStandInShow")) != nullptr; }, 5000));
        monitor.calls.clear();
        pVideo->OnShareFollowTimer();
        EXPECT_EQ(c.bFollowed ? hShow : nullptr, logic.GetPresentationWnd()) << c.bFollowed;
        EXPECT_EQ(c.bFollowed ? 1u : 0u, monitor.calls.size()) << c.bFollowed;

        // While the show runs the capture stays; once it closes the program's own window is shared again.
        pVideo->OnShareFollowTimer();
        EXPECT_EQ(c.bFollowed ? 1u : 0u, monitor.calls.size()) << c.bFollowed;
        SendMessageW(app.hMain, showstandin::kCloseShow, 0, 0);
        PumpUntil([&] { return !IsWindow(hShow); }, 5000);
        pVideo->OnShareFollowTimer();
        EXPECT_EQ(nullptr, logic.GetPresentationWnd());
        EXPECT_EQ(c.bFollowed ? 2u : 0u, monitor.calls.size()) << c.bFollowed;
        EXPECT_EQ(app.hMain, monitor.hDual);
        EXPECT_FALSE(monitor.Has("send stop")) << "the share stopped";
        monitor.bSend = 0;
    }
}

namespace {

// Top windows the test makes and destroys again.
class ShareWindowList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const wchar_t* pszClass : {kClass, L"TXGuiFoundation"})
        {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = pszClass;
            RegisterClassW(&wc);
        }
    }
    void TearDown() override
    {
        for (auto it = wnds.rbegin(); it != wnds.rend(); ++it)
            DestroyWindow(*it);
        for (const wchar_t* pszClass : {kClass, L"TXGuiFoundation"})
            UnregisterClassW(pszClass, GetModuleHandleW(nullptr));
    }
    HWND Make(const wchar_t* pszTitle, DWORD dwStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE, DWORD dwExStyle = 0,
              const wchar_t* pszClass = kClass, HWND hOwner = nullptr, int cx = 300, int cy = 200)
    {
        HWND h = CreateWindowExW(dwExStyle, pszClass, pszTitle, dwStyle, 40, 40, cx, cy, hOwner, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(nullptr, h);
        wnds.push_back(h);
        return h;
    }
    static int Listed(const std::vector<TShareWnd>& vt, HWND h)
    {
        int n = 0;
        for (const TShareWnd& t : vt)
            n += t.hWnd == h;
        return n;
    }

    static constexpr const wchar_t* kClass = L"ShareListTestWnd";
    std::vector<HWND> wnds;
};

}  // namespace

TEST_F(ShareWindowList, OnlyVisibleTitledProgramWindowsAreListed)
{
    HWND hHiddenOwner = Make(L"hidden owner", WS_OVERLAPPEDWINDOW);
    HWND hShownOwner = Make(L"shown owner");
    struct TCase
    {
        const char* pszWhat;
        HWND hWnd;
        bool bListed;
    };
    const TCase cases[] = {
        {"plain window", Make(L"Quarterly report"), true},
        {"hidden", hHiddenOwner, false},
        {"tool window", Make(L"palette", WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_TOOLWINDOW), false},
        {"no title", Make(L""), false},
        {"one pixel", Make(L"token", WS_POPUP | WS_VISIBLE, 0, kClass, nullptr, 1, 1), false},
        {"class with its one title", Make(L"QQ音乐", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, L"TXGuiFoundation"), true},
        {"class with another title", Make(L"QQ", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, L"TXGuiFoundation"), false},
        {"owned by a shown window", Make(L"owned dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, kClass, hShownOwner),
         false},
        {"owned by a hidden window", Make(L"program main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, kClass, hHiddenOwner),
         true},
    };
    const std::vector<TShareWnd> vt = CVideoCtrlLogic::Instance().GetShareWndList();
    EXPECT_EQ(1, Listed(vt, hShownOwner));
    for (const TCase& c : cases)
        EXPECT_EQ(c.bListed ? 1 : 0, Listed(vt, c.hWnd)) << c.pszWhat;
    for (const TShareWnd& t : vt)
        if (t.hWnd == cases[0].hWnd)
            EXPECT_EQ(std::wstring(L"Quarterly report"), t.szTitle);
}

TEST_F(ShareWindowList, ManyCandidatesGiveTheFirstHundred)
{
    for (int i = 0; i < 150; ++i)
        Make((L"Document " + std::to_wstring(i)).c_str());
    const std::vector<TShareWnd> vt = CVideoCtrlLogic::Instance().GetShareWndList();
    ASSERT_EQ(100u, vt.size());
    int nOurs = 0;
    for (const TShareWnd& t : vt)
    {
        EXPECT_EQ(1, Listed(vt, t.hWnd)) << "listed once";
        nOurs += std::find(wnds.begin(), wnds.end(), t.hWnd) != wnds.end();
    }
    // Other programs' windows may come first; the rest of the hundred are the test's.
    EXPECT_GE(nOurs, 50);
}
