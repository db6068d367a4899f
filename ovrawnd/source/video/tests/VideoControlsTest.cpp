// The video view's button bar and device buttons, driven in a detached video window of the test's own with
// the product's layout: the groups a call shows, the messages that refresh single groups, the microphone
// pictures and the system mute followed over fake Core Audio endpoints, and the volume panel's hover.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "ButtonUI.h"
#include "SliderUI.h"
#include "IMtcAudio.h"
#include "IMtcRecoder.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "confdlg/CameraCtrlDlg.h"
#include "confdlg/VolumeSliderDlg.h"
#include "confdlg/tests/FakeCam.h"
#include "confdlg/tests/FakeMonitor.h"
#include "confdlg/tests/WindowShot.h"
#include "conference/tests/ConfTestKit.h"
#include "mainframe/MainFrameMsg.h"
#include "video/ChildVideoWnd.h"
#include "video/SysVolumeCtrl.h"
#include "video/VideoCtrlLogic.h"
#include "video/VideoWnd.h"
#include "video/tests/FakeCoreAudio.h"

using namespace LumoraCore;

namespace {

std::string Narrow(const wchar_t* psz) { return std::string(psz, psz + wcslen(psz)); }

// The audio module with the device states a test sets; every mute request is kept.
class CStateAudio : public IMtcAudio
{
public:
    int bMic = 1, bSpk = 1, bMicMute = 0, bSpkQuiet = 0;
    uint32_t dwIn = 12, dwOut = 20;
    std::vector<std::string> calls;
    int AudGetWaveInDevListCmd() override { return 0; }
    int AudGetWaveOutDevListCmd() override { calls.push_back("waveout list"); return 0; }
    const TMtDevList* GetWaveInDevList() override { return nullptr; }
    const TMtDevList* GetWaveOutDevList() override { return nullptr; }
    TDevCheckResult* GetMicCheckResult(TDevCheckResult* p) override { return p; }
    TDevCheckResult* GetSpeakerCheckResult(TDevCheckResult* p) override { return p; }
    int IsMicAvailable() override { return bMic; }
    int IsSpeakerAvailable() override { return bSpk; }
    uint32_t AudSetCurWaveInDevCmd(int) override { return 0; }
    uint32_t AudSetCurWaveOutDevCmd(int) override { return 0; }
    int GetCurWaveInDevIndex() override { return 0; }
    int GetCurWaveOutDevIndex() override { return 0; }
    uint32_t SpeakerTest(int) override { return 0; }
    uint32_t MicTest(int b) override { calls.push_back("mic test " + std::to_string(b)); return 0; }
    int IsSpeakerQuiet() override { return bSpkQuiet; }
    int IsMicMute() override { return bMicMute; }
    uint32_t MuteLocalSpeaker(int b) override
    {
        calls.push_back("speaker " + std::to_string(b));
        bSpkQuiet = b;
        return 0;
    }
    uint32_t MuteLocalMic(int b) override
    {
        calls.push_back("mic " + std::to_string(b));
        bMicMute = b;
        return 0;
    }
    uint32_t GetOutputVol() override { return dwOut; }
    uint32_t GetInputVol() override { return dwIn; }
    uint32_t UpdateInputVol(uint32_t) override { return 0; }
    uint32_t UpdateOutputVol(uint32_t) override { return 0; }
    int GetNewWaveInDevIndex() override { return 0; }
    int GetNewWaveOutDevIndex() override { return 0; }
};

class CPresentCam : public conftest::CCountingCam
{
public:
    int bAvailable = 1;
    int IsCamAvailable() override { return bAvailable; }
};

// The conference module's answers the bar reads.
class CBarConf : public conftest::CFakeConf
{
public:
    int bShare = 0, bLowUp = 0, bShareBw = 1;
    uint32_t dwType = 0;
    int IsConfShareMode() override { return bShare; }
    int IsUpRateLessThan64() override { return bLowUp; }
    int IsShareBandwidthEnough(int) override { return bShareBw; }
    uint32_t GetConfType() override { return dwType; }
    int IsInP2PConf() override { return bP2P; }
    std::vector<std::wstring> detailReqs;
    tagTMtConfInfo_Api tInfo = {};
    tagTMtConfInfo_Api* GetConfInfo() override { return &tInfo; }
    int GetVirtualConfDetailInfo(TConfDetailInfo*) override { return 0; }
    uint32_t ReqConfDetailInfo(CUIString strE164, int) override
    {
        detailReqs.push_back(static_cast<const wchar_t*>(strE164));
        return 0;
    }
};

class CBarConfig : public conftest::CFakeConfig
{
public:
    int nPlatform = 2, nCapFlag = 1, nCap = 1;
    int GetPreLoginPlatformType() override { return nPlatform; }
    int GetVidCapCtrl() override { return nCap; }
    int GetVidCapCtrlFlag() override { return nCapFlag; }
    int SetVidCapCtrlFlag(int n) override { nCapFlag = n; return 0; }
};

class CBarContact : public conftest::CFakeContact
{
public:
    TAccountInfo tSelf = {};
    TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
};

int g_nV4 = 0, g_nDiagnosed = 1;
int TestIsLoginV4() { return g_nV4; }
int TestIsDiagnosed() { return g_nDiagnosed; }
bool TestDiagPage(int) { return false; }
void TestShowDiagnose() {}
IMtcWhiteBoard* TestWhiteBoard() { return nullptr; }
const TVideoViewEnv kTestEnv = {&TestIsLoginV4, &TestIsDiagnosed, &TestDiagPage, &TestShowDiagnose, &TestWhiteBoard};

class VideoControls : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        g_nV4 = 0;
        g_nDiagnosed = 1;
        SetConfModules(&barConf, &barContact, &barConfig, &chat);
        CChildVideoWnd::SetViewEnvForTest(&kTestEnv);
        CVideoCtrlLogic::SetMonitorForTest(&monitor);
        CVolumeSliderDlg::SetAudioForTest(&audio);
        CCameraCtrlDlg::SetCamForTest(&cam);
        ASSERT_TRUE(wnd.Create(nullptr, L"Video", WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE));
        h = wnd.GetHWND();
        pVideo = CChildVideoWnd::Instance();
        pVideo->AttachToHost(h, wnd.GetPaintManagerPtr(), 0);
        ASSERT_TRUE(pVideo->CreatePanel());
        wnd.AttachConfVideo();
        // The detached window took itself for the main window; the diagnosis requests go to the test's.
        CVideoCtrlLogic::Instance().SetMainWnd(mainWnd.Wnd());
        SetWindowPos(h, HWND_TOP, 60, 60, 1180, 560, SWP_SHOWWINDOW);
        SetForegroundWindow(h);
        ASSERT_TRUE(PumpUntil([&] { return Find(L"BtnMic") && Find(L"BtnMic")->GetPos().right > 0; }, 5000));
    }
    void TearDown() override
    {
        if (IsWindow(h))
            DestroyWindow(h);
        PumpFor(20);
        CChildVideoWnd::ReleaseInstance();
        CSysVolumeCtrl::FreeInstance();
        CSysVolumeCtrl::SetVersionSource(nullptr);
        CSysVolumeCtrl::SetEnumeratorSource(nullptr);
        CChildVideoWnd::SetViewEnvForTest(nullptr);
        CVideoCtrlLogic::SetMonitorForTest(nullptr);
        CVolumeSliderDlg::SetAudioForTest(nullptr);
        CCameraCtrlDlg::SetCamForTest(nullptr);
        CVideoCtrlLogic::Instance().SetMainWnd(nullptr);
        conftest::ConfFixture::TearDown();
    }
    CControlUI* Find(const wchar_t* pszName) { return wnd.GetPaintManagerPtr()->FindControl(pszName); }
    bool Shown(const wchar_t* pszName)
    {
        CControlUI* p = Find(pszName);
        return p && p->IsVisible();
    }
    std::wstring Picture(const wchar_t* pszName)
    {
        CButtonUI* p = dynamic_cast<CButtonUI*>(Find(pszName));
        return p && p->GetNormalImage() ? p->GetNormalImage() : L"";
    }
    // The window as the screen shows it once the bar has been laid out and painted again.
    void Shot(const wchar_t* pszName)
    {
        PumpFor(150);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpFor(150);
        KeepWindowShot(h, pszName);
    }
    LRESULT Send(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageW(h, uMsg, wParam, lParam); }
    void MultipointVideo(bool bChair)
    {
        barConf.bMConf = 1;
        barConf.bChair = bChair;
        barContact.tSelf.bEnableDCS = 1;
        pVideo->ShowMultiVideoButtons();
    }

    CBarConf barConf;
    CBarConfig barConfig;
    CBarContact barContact;
    conftest::CFakeMonitor monitor;
    CStateAudio audio;
    CPresentCam cam;
    conftest::CMessageCounter mainWnd;
    CVideoWnd wnd;
    HWND h = nullptr;
    CChildVideoWnd* pVideo = nullptr;
};

// The system's endpoints played by fakes: Windows 10 with a speaker and a microphone.
class VideoControlsOnFakeAudio : public VideoControls
{
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        machine.render = {{L"Speakers", DEVICE_STATE_ACTIVE}};
        machine.capture = {{L"Microphone", DEVICE_STATE_ACTIVE}};
        machine.pSpeaker = new audiotest::CFakeVolume();
        machine.pMic = new audiotest::CFakeVolume();
        audiotest::g_pMachine = &machine;
        audiotest::g_tVersion = audiotest::Version(true, 10, 0, true, 6, 2, VER_NT_WORKSTATION);
        CSysVolumeCtrl::SetVersionSource(&audiotest::FakeVersion);
        CSysVolumeCtrl::SetEnumeratorSource(&audiotest::FakeEnumerator);
        VideoControls::SetUp();
        CSysVolumeCtrl::Instance()->Init(h);
    }
    void TearDown() override
    {
        VideoControls::TearDown();
        machine.pSpeaker->Release();
        machine.pMic->Release();
        audiotest::g_pMachine = nullptr;
        CoUninitialize();
    }
    audiotest::TFakeMachine machine;
};

}  // namespace

TEST_F(VideoControls, AMultipointConferenceKeepsNineGroupsAndMovesTheRestIntoMore)
{
    MultipointVideo(false);
    for (const wchar_t* psz : {L"BtnMic", L"BtnSpeaker", L"BtnVolume", L"BtnCloseCam", L"BtnMember",
                               L"BtnStartDataOper", L"BtnStartDual", L"BtnMoreInfo", L"BtnCallDown"})
        EXPECT_TRUE(Shown(psz)) << Narrow(psz);
    for (const wchar_t* psz : {L"BtnOpenCam", L"BtnErrCam", L"BtnManager", L"BtnStopDataOper", L"BtnStopDual",
                               L"BtnDiagnose", L"BtnDiaAbnomal", L"BtnFullScreen", L"BtnSoundRecord",
                               L"BtnOpenPIP", L"BtnClosePIP", L"BtnConfChat"})
        EXPECT_FALSE(Shown(psz)) << Narrow(psz);
    EXPECT_EQ(BTN_SLOT_MENU, pVideo->GetButtonSlots()[SLOT_BTN_CHAT]);
    Shot(L"ConfButtonBarMultipoint");

    // The chairman's change reaches the bar through the member model's message, which goes on to the host.
    barConf.bChair = 1;
    Send(WM_CONFCTRL_NOTIFY, CONFCTRL_STATE_CHANGED);
    EXPECT_TRUE(Shown(L"BtnManager"));
    EXPECT_FALSE(Shown(L"BtnMember"));

    pVideo->ShowIdleButtons();
    for (const wchar_t* psz : {L"BtnMic", L"BtnSpeaker", L"BtnVolume", L"BtnCloseCam", L"BtnDiagnose"})
        EXPECT_TRUE(Shown(psz)) << Narrow(psz);
    for (const wchar_t* psz : {L"BtnMember", L"BtnMoreInfo", L"BtnCallDown", L"BtnStartDual"})
        EXPECT_FALSE(Shown(psz)) << Narrow(psz);
    Shot(L"ConfButtonBarIdle");
}

TEST_F(VideoControls, SingleGroupsFollowTheirMessages)
{
    // A point-to-point audio call shows the sound recording group; 5218 and 5288 change its look.
    barConf.bP2P = 1;
    barConf.bAudio = 1;
    pVideo->ShowP2PAudioButtons();
    ASSERT_TRUE(Shown(L"BtnSoundRecord"));
    EXPECT_NE(std::wstring::npos, Picture(L"BtnSoundRecord").find(L"IDB_BTN_VIDEO_SOUND_RECORD"));
    Send(WM_LOCAL_RECORD_CHANGED, 1);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnSoundRecord").find(L"IDB_BTN_VIDEO_STOP_RECORD"));
    Send(WM_MEETING_ENCRYPTION_TYPE, 7);
    EXPECT_TRUE(pVideo->IsRecordForbidden());
    EXPECT_FALSE(Find(L"BtnSoundRecord")->IsEnabled());
    Send(WM_MEETING_ENCRYPTION_TYPE, 9);
    EXPECT_FALSE(pVideo->IsRecordForbidden());
    EXPECT_TRUE(Find(L"BtnSoundRecord")->IsEnabled());

    // Picture-in-picture: only a poor uplink with a received dual stream offers it, closed first.
    barConf.bAudio = 0;
    pVideo->ShowP2PVideoButtons();
    EXPECT_FALSE(Shown(L"BtnOpenPIP"));
    EXPECT_FALSE(Shown(L"BtnClosePIP"));
    Send(WM_PIP_SHOW_CHANGED, 0);
    EXPECT_FALSE(Shown(L"BtnOpenPIP")) << "a hidden group came back";
    barConf.bLowUp = 1;
    monitor.bRecv = 1;
    pVideo->ShowP2PVideoButtons();
    EXPECT_TRUE(Shown(L"BtnClosePIP"));
    Send(WM_PIP_SHOW_CHANGED, 0);
    EXPECT_TRUE(Shown(L"BtnOpenPIP"));
    EXPECT_FALSE(Shown(L"BtnClosePIP"));

    // Without a camera the camera group shows its error button.
    barConf.bLowUp = 0;
    monitor.bRecv = 0;
    cam.bAvailable = 0;
    pVideo->ShowP2PVideoButtons();
    EXPECT_TRUE(Shown(L"BtnErrCam"));
    EXPECT_FALSE(Shown(L"BtnOpenCam") || Shown(L"BtnCloseCam"));
}

TEST_F(VideoControls, TheMicrophoneShowsItsStateAndInputLevel)
{
    barConf.bP2P = 1;
    pVideo->ShowP2PVideoButtons();
    EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(L"'IDB_BTN_VIDEO_MIC'"));
    struct TLevel
    {
        WPARAM wPower;
        const wchar_t* pszPicture;
    };
    const TLevel levels[] = {{100, L"IDB_BTN_VIDEO_MIC_POWER_10'"}, {55, L"IDB_BTN_VIDEO_MIC_POWER_5'"},
                             {9, L"IDB_BTN_VIDEO_MIC_POWER_0'"}, {250, L"IDB_BTN_VIDEO_MIC_POWER_10'"}};
    for (const TLevel& l : levels)
    {
        Send(WM_MTC_DIAGNOSE_AUDIO_POWER_IN, l.wPower);
        EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(l.pszPicture)) << l.wPower;
    }
    // A muted microphone shows no level.
    audio.bMicMute = 1;
    Send(WM_MIC_STATE_CHANGED);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(L"IDB_BTN_VIDEO_MIC_FORBIDEN"));
    Send(WM_MTC_DIAGNOSE_AUDIO_POWER_IN, 80);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(L"IDB_BTN_VIDEO_MIC_FORBIDEN"));

    // A missing microphone before the device lists arrived still shows the muted or working picture.
    audio.bMic = 0;
    audio.bMicMute = 0;
    g_nDiagnosed = 0;
    Send(WM_MIC_STATE_CHANGED);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(L"'IDB_BTN_VIDEO_MIC'"));
    EXPECT_TRUE(audio.calls.empty());
    // Once they have, it is the missing picture, the client's microphone is muted, and a click opens the
    // microphone's diagnosis page instead of unmuting.
    g_nDiagnosed = 1;
    Send(WM_MIC_STATE_CHANGED);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(L"IDB_BTN_VIDEO_MIC_POWER_ERR"));
    EXPECT_EQ(std::vector<std::string>{"mic 1"}, audio.calls);
    pVideo->OnMicClick();
    ASSERT_TRUE(PumpUntil([&] { return !mainWnd.got.empty(); }, 3000));
    EXPECT_EQ(std::to_string(WM_OPEN_DIAGNOSE) + ":1", mainWnd.got[0]);
    EXPECT_EQ(1, audio.bMicMute);
}

TEST_F(VideoControlsOnFakeAudio, TheSystemsMuteIsFollowedItsUnmuteIsNot)
{
    barConf.bP2P = 1;
    pVideo->ShowP2PVideoButtons();
    audio.calls.clear();
    ASSERT_EQ(5, CSysVolumeCtrl::Instance()->GetOsKind());

    machine.pMic->bMute = TRUE;
    Send(WM_SYS_VOLUME_CHANGED);
    EXPECT_EQ(std::vector<std::string>{"mic 1"}, audio.calls);
    machine.pSpeaker->bMute = TRUE;
    Send(WM_SYS_VOLUME_CHANGED);
    EXPECT_EQ((std::vector<std::string>{"mic 1", "speaker 1"}), audio.calls);
    machine.pMic->bMute = FALSE;
    machine.pSpeaker->bMute = FALSE;
    Send(WM_SYS_VOLUME_CHANGED);
    EXPECT_EQ((std::vector<std::string>{"mic 1", "speaker 1"}), audio.calls) << "an unmute was followed";
    EXPECT_EQ(1, audio.bMicMute);

    // Unmuting the quiet speaker by its button clears the system's mute first.
    machine.pSpeaker->bMute = TRUE;
    pVideo->OnSpeakerClick();
    EXPECT_EQ(FALSE, machine.pSpeaker->bMute);
    EXPECT_EQ(0, audio.bSpkQuiet);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnSpeaker").find(L"'IDB_BTN_VIDEO_SPEAK'"));
    // And a second click makes it quiet again, the system left alone.
    pVideo->OnSpeakerClick();
    EXPECT_EQ(1, audio.bSpkQuiet);
    EXPECT_EQ(FALSE, machine.pSpeaker->bMute);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnSpeaker").find(L"IDB_BTN_VIDEO_SPEAK_FORBIDEN"));
}

TEST_F(VideoControlsOnFakeAudio, ADeviceSetChangeReadsTheDevicesAgain)
{
    struct TCase
    {
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> calls;
    };
    const TCase cases[] = {
        {1, 0, {"waveout list"}},
        {0, 0, {}},
        {0, 1, {"mic test 1"}},
        {1, 1, {"waveout list", "mic test 1"}},
    };
    for (const TCase& c : cases)
    {
        audio.calls.clear();
        Send(WM_SYS_COMM_DEVICE_CHANGED, c.wParam, c.lParam);
        EXPECT_EQ(c.calls, audio.calls) << c.wParam << "," << c.lParam;
    }
}

TEST_F(VideoControls, TheVolumePanelStaysWhileTheCursorIsOverItAndHidesATickAfter)
{
    barConf.bP2P = 1;
    pVideo->ShowP2PVideoButtons();
    for (int nTry = 0; nTry < 5 && !(pVideo->GetVolumePanel() && IsWindowVisible(pVideo->GetVolumePanel()->GetHWND()));
         ++nTry)
    {
        // Another program's window may hold the focus on a busy machine.
        SetForegroundWindow(h);
        PumpUntil([&] { return GetForegroundWindow() == h; }, 1000);
        pVideo->OnVolumeEnter();
    }
    CVolumeSliderDlg* pPanel = pVideo->GetVolumePanel();
    ASSERT_TRUE(pPanel && IsWindowVisible(pPanel->GetHWND()));
    EXPECT_EQ(20, pPanel->SpeakerSlider() ? pPanel->SpeakerSlider()->GetValue() : -1);

    // Centred above the button, 22 pixels up.
    RECT rcPanel = {};
    GetWindowRect(pPanel->GetHWND(), &rcPanel);
    const RECT rcBtn = Find(L"BtnVolume")->GetPos();
    POINT ptTop = {(rcBtn.left + rcBtn.right) / 2, rcBtn.top};
    ClientToScreen(h, &ptTop);
    EXPECT_EQ(ptTop.y - 22, rcPanel.bottom);
    EXPECT_LE(std::abs((rcPanel.left + rcPanel.right) / 2 - ptTop.x), 2);

    // The cursor goes up into the gap and on into the panel: it stays, tick after tick.
    SetCursorPos(ptTop.x, ptTop.y - 10);
    pVideo->OnVolumeLeave();
    EXPECT_TRUE(IsWindowVisible(pPanel->GetHWND()));
    SetCursorPos(ptTop.x, (rcPanel.top + rcPanel.bottom) / 2);
    pVideo->OnVolumeTimer();
    EXPECT_TRUE(IsWindowVisible(pPanel->GetHWND()));
    // Away from both: the next tick hides it.
    SetCursorPos(rcPanel.right + 200, rcPanel.top - 100);
    pVideo->OnVolumeTimer();
    EXPECT_FALSE(IsWindowVisible(pPanel->GetHWND()));
}

TEST_F(VideoControls, AConferenceNumberNotYetKnownIsAskedForAtTheFifthAndTenthRefresh)
{
    barConf.bMConf = 1;
    // The number fills its field to the last byte: the request still reads no further.
    memset(barConf.tInfo.achConfE164, '7', sizeof(barConf.tInfo.achConfE164));
    std::vector<int> asked;
    for (int i = 1; i <= 20; ++i)
    {
        const size_t nBefore = barConf.detailReqs.size();
        Send(WM_CONF_INFO_CHANGED);
        if (barConf.detailReqs.size() != nBefore)
            asked.push_back(i);
    }
    EXPECT_EQ((std::vector<int>{5, 10}), asked);
    ASSERT_FALSE(barConf.detailReqs.empty());
    EXPECT_EQ(std::wstring(sizeof(barConf.tInfo.achConfE164), L'7'), barConf.detailReqs[0]);
    // Out of the conference the count starts again.
    barConf.bMConf = 0;
    Send(WM_CONF_INFO_CHANGED);
    EXPECT_EQ(0, pVideo->ConfNumCounter().Count());
}
