// The main window's timers, its window procedure for the system's events and
// the notices it shows for devices, with the middleware's answers from a fake.
#include <gtest/gtest.h>

#include <string.h>

#include "FrameFixture.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "mainframe/AudioEndpoints.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainframe/TitleInfoLogic.h"
#include "popup/LackOfDevDlg.h"
#include "popup/NewDevMsgDlg.h"
#include "system/AppPaths.h"
#include "video/LiveState.h"
#include "video/LiveVideoWnd.h"
#include "video/VideoCtrlLogic.h"

namespace {

// The test runner calls SetUp once before the first test and TearDown once after the last, so the
// middleware is started a single time for the program and not for each fixture.
class MiddlewareEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitVerAde(); }
    void TearDown() override { FreeVerAde(); }
};
// The initialiser does the work: it registers the environment before main runs the tests. The
// runner owns and deletes the object, so this pointer must not be deleted.
const ::testing::Environment* const g_pMiddleware = ::testing::AddGlobalTestEnvironment(new MiddlewareEnvironment);

}  // namespace

TEST_F(FrameEventsTest, ServerTimeIsAskedThirtyTimesThenEveryThirtySeconds)
{
    // The request counter outlives a window, so the test works from whatever count earlier tests
    // left. With 2 ticks already counted, the loop sends 27 and the single send after it is still
    // the thirtieth.
    const UINT32 nBefore = CMainFrameWnd::GetServerTimeRequestCount();
    // From 30 on, the switch from 296 to 298 would already have happened and the loop could not
    // lead up to it.
    ASSERT_LT(nBefore, 30u) << "the counter is process-wide";
    SetTimer(m_hFrame, 296, 5000, nullptr);
    for (UINT32 i = nBefore; i < 29; ++i)
        Send(WM_TIMER, 296);
    // HadTimer kills the timer it finds, so each of these checks also removes the timer from the
    // window.
    EXPECT_FALSE(HadTimer(298)) << "not before the thirtieth tick";
    SetTimer(m_hFrame, 296, 5000, nullptr);
    Send(WM_TIMER, 296);
    // The seam is new for each test and counts only this test's commands. Adding the earlier ones
    // gives the process total of 30.
    EXPECT_EQ(30, m_seam.m_nServerTimeCmds + static_cast<int>(nBefore));
    EXPECT_FALSE(HadTimer(296)) << "296 ends at its thirtieth tick";
    EXPECT_TRUE(HadTimer(298));
    Send(WM_TIMER, 298);
    EXPECT_EQ(31, m_seam.m_nServerTimeCmds + static_cast<int>(nBefore));
}

TEST_F(FrameEventsTest, ContactLoadDeadlineFiresOnceOrIsKilledByTheDetails)
{
    // The deadline is three minutes. The test sends WM_TIMER itself and so never waits for it; the
    // real timer is set only so that its removal can be seen.
    SetTimer(m_hFrame, 297, 180000, nullptr);
    Send(WM_TIMER, 297);
    EXPECT_EQ(std::vector<std::string>{"SetContactLoadFin(1)"}, m_seam.m_calls);
    EXPECT_FALSE(HadTimer(297));
    m_seam.m_calls.clear();
    SetTimer(m_hFrame, 297, 180000, nullptr);
    // The second round ends the deadline the other way: the details arrive first, the timer goes,
    // and no SetContactLoadFin call may follow.
    Send(WM_CONTACT_DETAIL_LOADED);
    EXPECT_FALSE(HadTimer(297)) << "the details killed the deadline";
    EXPECT_TRUE(m_seam.m_calls.empty());
}

TEST_F(FrameEventsTest, IdleCheckCountsAcrossTheTickWrapAndWaitMinZero)
{
    // The idle time is the unsigned difference of two tick counts, which stays right across the
    // wrap: 0x100 - 0xFFFFF000 is 0x1100, or 4352 ms, far below five minutes, while 300000 -
    // 0xFFFF0000 is 365536 ms and counts as idle. The limit itself is included: exactly 300000 ms
    // goes away, 299999 does not.
    const struct
    {
        const char* pszName;
        DWORD dwLastInput;
        DWORD dwNow;
        int nWaitMin;
        int nFrom;
        // The states the frame must ask for, in order; an empty list means that it must ask for
        // nothing.
        std::vector<int> requested;
    } cases[] = {
        {"five minutes idle goes away", 1000, 1000 + 300000, 5, 3, {2}},
        {"a second short stays", 1000, 1000 + 299999, 5, 3, {}},
        {"input across the wrap is recent", 0xFFFFF000u, 0x00000100u, 5, 2, {3}},
        {"idle across the wrap", 0xFFFF0000u, 300000u, 5, 3, {2}},
        {"WaitMin 0 is always idle", 5000, 5000, 0, 3, {2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The title logic is a singleton, so it is released to keep the state shown in one case
        // from reaching the next.
        CTitleInfoLogic::ReleaseInstance();
        CTitleInfoLogic::Instance().SetSelfStateDisplay(c.nFrom);
        // Emptied after the starting state is set, so that only requests caused by the timer are
        // compared.
        m_seam.m_states.clear();
        m_seam.m_dwLastInput = c.dwLastInput;
        m_seam.m_dwNow = c.dwNow;
        m_seam.m_nWaitMin = c.nWaitMin;
        Send(WM_TIMER, MAINFRAME_TIMER_LEAVE_STATE);
        EXPECT_EQ(c.requested, m_seam.m_states);
    }
}

TEST_F(FrameEventsTest, WindowProcedureRefusesScreenSaverAndSleepOnlyInAConference)
{
    // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so the rows with 0x3 and
    // 0x2 added check that they are masked off before the comparison. Of the power events only the
    // query can be refused; the suspend and resume notices pass even in a conference.
    const struct
    {
        UINT uMsg;
        WPARAM wParam;
        bool bInConf;
        bool bRefused;
        // Where bRefused is false, this is the value that must not come back.
        LRESULT lRefusal;
    } cases[] = {
        {WM_SYSCOMMAND, SC_SCREENSAVE, true, true, 1},
        {WM_SYSCOMMAND, SC_SCREENSAVE | 0x3, true, true, 1},
        {WM_SYSCOMMAND, SC_MONITORPOWER | 0x2, true, true, 1},
        {WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, true, true, BROADCAST_QUERY_DENY},
        {WM_POWERBROADCAST, PBT_APMSUSPEND, true, false, BROADCAST_QUERY_DENY},
        {WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, true, false, BROADCAST_QUERY_DENY},
        {WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, false, false, BROADCAST_QUERY_DENY},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.uMsg) + " " + std::to_string(c.wParam) + (c.bInConf ? " in" : " out"));
        m_seam.m_bInConf = c.bInConf;
        const LRESULT lr = Send(c.uMsg, c.wParam);
        if (c.bRefused)
            EXPECT_EQ(c.lRefusal, lr);
        else
            EXPECT_NE(c.lRefusal, lr);
    }
    // TearDown destroys the frame while the seam still answers, so the conference is over by then.
    m_seam.m_bInConf = false;
}

TEST_F(FrameEventsTest, CaptionDoubleClickDoesNothingInThePanelSizedViews)
{
    // The default window procedure would maximise a window of this style on a caption double
    // click, so the frame has to take the message itself.
    Send(WM_NCLBUTTONDBLCLK, HTCAPTION);
    EXPECT_FALSE(IsZoomed(m_hFrame));
}

TEST_F(FrameEventsTest, EscapeLeavesTheLiveFullScreenFirstThenTheConferenceOne)
{
    // While a live broadcast is watched, Escape belongs to the live window. Watching is switched
    // off again below so that the second Escape reaches the conference video. A return of 1 means
    // that the key was taken.
    CLiveState::SetWatching(true);
    EXPECT_EQ(1, Send(WM_KEYDOWN, VK_ESCAPE));
    EXPECT_FALSE(CLiveVideoWnd::Instance()->IsFullScreen()) << "no player takes the screen";
    CLiveState::SetWatching(false);
    CVideoCtrlLogic::Instance().SetFullScreen(true);
    EXPECT_EQ(1, Send(WM_KEYDOWN, VK_ESCAPE));
    EXPECT_FALSE(CVideoCtrlLogic::Instance().IsFullScreen());
    EXPECT_NE(1, Send(WM_KEYDOWN, 0x57)) << "W without Ctrl passes on";
}

TEST_F(FrameEventsTest, TimeChangeAsksForTheConferenceInformation)
{
    // The return of 0 marks the message as handled, and exactly one request may go out for it.
    EXPECT_EQ(0, Send(WM_TIMECHANGE));
    EXPECT_EQ(1, m_seam.m_nConfInfo);
}

TEST_F(FrameEventsTest, CameraNoticeShowsOnceInThreeSecondsAndNotRightAfterAConference)
{
    Send(WM_MTC_CAM_START_FAIL_IND);
    EXPECT_TRUE(m_pFrame->IsCamFailTipShown());
    // This check also kills 301, so the tick sent next is the only one that can clear the mark.
    EXPECT_TRUE(HadTimer(301));
    Send(WM_TIMER, 301);
    EXPECT_FALSE(m_pFrame->IsCamFailTipShown()) << "301 clears the mark";
    // The mark has just been cleared, so a notice that stays away here is due to the missing
    // camera and not to the three-second limit.
    m_seam.m_bCam = false;
    Send(WM_MTC_CAM_START_FAIL_IND);
    EXPECT_FALSE(m_pFrame->IsCamFailTipShown()) << "no camera, no notice";
    m_seam.m_bCam = true;
    Send(WM_MULTI_CONF_ENDED);
    ASSERT_TRUE(m_pFrame->IsConfJustEnded());
    Send(WM_MTC_CAM_START_FAIL_IND);
    EXPECT_FALSE(m_pFrame->IsCamFailTipShown()) << "not within 2 s after a conference";
    // 302 ends the quiet time after a conference; the same failure message then shows its notice
    // again.
    Send(WM_TIMER, 302);
    EXPECT_FALSE(m_pFrame->IsConfJustEnded());
    Send(WM_MTC_CAM_START_FAIL_IND);
    EXPECT_TRUE(m_pFrame->IsCamFailTipShown());
}

TEST_F(FrameEventsTest, DeviceReportListsFiveEndpointsAndCountsAll)
{
    CFakeEndpoints endpoints;
    IAudioEndpointSource* pOld = SetAudioEndpointSource(&endpoints);
    // Six microphones against five slots: the count still reports 6, and the sixth name is
    // dropped.
    endpoints.capture.active = {L"Mic 1", L"Mic 2", L"Mic 3", L"Mic 4", L"Mic 5", L"Mic 6"};
    endpoints.render.active = {L"Speaker 1", L"Speaker 2"};
    // Endpoints are listed active first, then disabled, then absent. The speakers fill the slots
    // as 1 and 2, 3 and 4, then 5, and the long sixth name falls outside.
    endpoints.render.disabled = {L"Speaker 3", L"Speaker 4"};
    endpoints.render.absent = {L"Speaker 5", std::wstring(40, L'扬').c_str()};
    Send(WM_MTC_DEVICE_PERFORMANCE_REQ);
    // Put back before the first assertion, because a failed ASSERT leaves the function and the
    // source would then point at a destroyed local.
    SetAudioEndpointSource(pOld);
    ASSERT_EQ(1u, m_seam.m_perf.size());
    const TZqvDevicePerformance& perf = m_seam.m_perf[0];
    EXPECT_EQ(6u, perf.dwMicCount);
    EXPECT_EQ(6u, perf.dwSpeakerCount);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(1, perf.atMic[i].nActive) << i;
        EXPECT_EQ("Mic " + std::to_string(i + 1), std::string(perf.atMic[i].achName));
        EXPECT_EQ(i < 2 ? 1 : 0, perf.atSpeaker[i].nActive) << i;
    }
    EXPECT_STREQ("Speaker 5", perf.atSpeaker[4].achName);

    // A long name is cut at a character boundary within 65 bytes.
    TAudioEndpointLists lists;
    lists.active = {std::wstring(40, L'扬').c_str()};
    // Each of the 40 characters takes three bytes in UTF-8. 21 of them make 63 bytes; a 22nd would
    // make 66 and overrun the field, so the name ends at 63.
    TZqvDevicePerformance one;
    // A load of 250 is capped at 100, and slots without an endpoint keep an empty name.
    BuildDevicePerformance(250, lists, TAudioEndpointLists(), &one);
    EXPECT_EQ(100u, one.dwCpuUsage);
    EXPECT_EQ(63u, strlen(one.atMic[0].achName));
    EXPECT_EQ(0, one.atMic[1].achName[0]);
}

TEST_F(FrameEventsTest, PlugEventsKeepOneNoticeOfEachKind)
{
    Send(WM_VIDEO_DEVICE_CHECK, 1);
    CNewDevMsgDlg* pFirst = m_pFrame->GetCamNotice();
    ASSERT_NE(nullptr, pFirst);
    // The handle is kept for the later checks because the dialog object may not be used once the
    // next camera event has closed it.
    HWND hFirst = pFirst->GetHWND();
    EXPECT_EQ(NEWDEV_KIND_CAMERA, pFirst->GetKind());
    // wParam 0 reports a removal and 1 an insertion, which is what IsInserted tells apart.
    Send(WM_AUDIO_DEVICE_CHECK, 0);
    ASSERT_NE(nullptr, m_pFrame->GetAudioNotice());
    EXPECT_EQ(NEWDEV_KIND_MIC, m_pFrame->GetAudioNotice()->GetKind());
    EXPECT_FALSE(m_pFrame->GetAudioNotice()->IsInserted());
    EXPECT_EQ(hFirst, m_pFrame->GetCamNotice()->GetHWND()) << "an audio event leaves the camera notice";
    Send(WM_VIDEO_DEVICE_CHECK, 0);
    EXPECT_FALSE(IsWindow(hFirst)) << "the first camera notice was closed";
    ASSERT_NE(nullptr, m_pFrame->GetCamNotice());
    EXPECT_NE(hFirst, m_pFrame->GetCamNotice()->GetHWND());
}

TEST_F(FrameEventsTest, MissingDevicesShowTheirKindAndTheTipKeepsTheFrameDisabled)
{
    m_seam.m_bMic = true;
    m_seam.m_bSpeaker = true;
    m_seam.m_bCam = true;
    Send(WM_MTC_ALL_DEVICE_LISTS);
    EXPECT_EQ(nullptr, FindOwnWindow(L"CLackOfDevDlg")) << "nothing missing, no tip";
    m_seam.m_bMic = false;
    m_seam.m_bCam = false;
    Send(WM_MTC_ALL_DEVICE_LISTS);
    HWND hTip = FindOwnWindow(L"CLackOfDevDlg");
    ASSERT_NE(nullptr, hTip);
    EXPECT_FALSE(IsWindowEnabled(m_hFrame));
    // The tip is destroyed directly, not through one of its buttons, so enabling the frame again
    // has to hang on the window's end.
    DestroyWindow(hTip);
    EXPECT_TRUE(IsWindowEnabled(m_hFrame)) << "the frame is usable again however the tip went";
    EXPECT_EQ(0, CMainFrameWnd::GetLackDeviceKind(false, false, false));
    // The first three columns flag what is missing and the fourth is the kind expected. The kinds
    // are a plain list and not a bit mask: the first flag alone gives 1 and the second alone 3,
    // but both together give 4.
    const int kinds[8][4] = {{1, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 0, 3}, {1, 1, 0, 4},
                             {1, 0, 1, 5}, {0, 1, 1, 6}, {1, 1, 1, 7}, {0, 0, 0, 0}};
    for (const auto& k : kinds)
        EXPECT_EQ(k[3], CMainFrameWnd::GetLackDeviceKind(k[0] != 0, k[1] != 0, k[2] != 0));
}
