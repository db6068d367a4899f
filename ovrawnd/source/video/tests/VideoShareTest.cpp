// The share button's permission and the share's following of a presentation program's show, in the
// detached video window of the test's own.
#include "video/tests/VideoViewFixture.h"

#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogic.h"
#include "video/tests/ShowStandIn.h"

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
    for (HWND hBox = FindWindowW(L"CMessageBoxDlg", nullptr); hBox; hBox = FindWindowW(L"CMessageBoxDlg", nullptr))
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
