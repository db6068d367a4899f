// The video view driven in a detached video window of the test's own with the product's layouts: the
// modules it reads, played by fakes, and the window.
#pragma once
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
#include "conference/InfoDlg.h"

using namespace LumoraCore;

namespace videotest {

// Drives the conference video view in a window of the test's own while fakes answer for the
// modules it reads. A test sets plain fields on the fakes, calls the view or sends its window a
// message, then looks controls up by name or reads the requests the fakes recorded. VideoControls
// installs the fakes before it creates the window and builds the view, and its TearDown destroys
// the window and frees the singletons before it takes the fakes out again.
// VideoControlsOnFakeAudio adds sound endpoints underneath, which have to be in place before the
// view is built.
inline std::string Narrow(const wchar_t* psz) { return std::string(psz, psz + wcslen(psz)); }

// The audio module with the device states a test sets; every mute request is kept.
class CStateAudio : public IMtcAudio
{
public:
    // Both devices start present and unmuted, so a test only sets the state it wants to differ.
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
    // The argument becomes part of the recorded text, so a start reads "mic test 1" and a stop
    // "mic test 0"; tests search for exactly these strings.
    uint32_t MicTest(int b) override { calls.push_back("mic test " + std::to_string(b)); return 0; }
    int IsSpeakerQuiet() override { return bSpkQuiet; }
    int IsMicMute() override { return bMicMute; }
    uint32_t MuteLocalSpeaker(int b) override
    {
        calls.push_back("speaker " + std::to_string(b));
        bSpkQuiet = b;
        return 0;
    }
    // The request is recorded and also takes effect: after MuteLocalMic(1) the next IsMicMute
    // answers 1, so a button that toggles by the current state alternates as it would with a real
    // device.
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
    // CViewConf declares a bVideo of its own that hides this one, so a test has to set the field
    // through the type whose IsVideoCall is in use.
    int bShare = 0, bLowUp = 0, bShareBw = 1, bVideo = 0;
    uint32_t dwType = 0;
    int IsVideoCall() override { return bVideo; }
    int IsConfShareMode() override { return bShare; }
    int IsUpRateLessThan64() override { return bLowUp; }
    int IsShareBandwidthEnough(int) override { return bShareBw; }
    uint32_t GetConfType() override { return dwType; }
    int IsInP2PConf() override { return bP2P; }
    std::vector<std::wstring> detailReqs;
    // GetConfInfo hands out the address of this member, so a change a test makes here is seen at
    // the next read without installing the fake again.
    tagTMtConfInfo_Api tInfo = {};
    tagTMtConfInfo_Api* GetConfInfo() override { return &tInfo; }
    int bEncrypted = 0, bNeedPwd = 0;
    int IsConfEncrypte() override { return bEncrypted; }
    int IsConfNeedPwd() override { return bNeedPwd; }
    int GetVirtualConfDetailInfo(TConfDetailInfo*) override { return 0; }
    // Only the requested number is kept and 0 returned; no answer message follows, so a test that
    // needs the details to arrive must deliver them itself.
    uint32_t ReqConfDetailInfo(CUIString strE164, int) override
    {
        detailReqs.push_back(static_cast<const wchar_t*>(strE164));
        return 0;
    }
};

class CStatusMonitor : public conftest::CFakeMonitor
{
public:
    uint32_t dwEncrypt = 0;
    uint32_t GetEncryptType() override { return dwEncrypt; }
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

// Inline variables, so the test files that include this header and are linked together share one
// copy; SetUp puts g_nV4 and g_nDiagnosed back to these values before each test.
inline int g_nV4 = 0, g_nDiagnosed = 1;
inline int TestIsLoginV4() { return g_nV4; }
inline int TestIsDiagnosed() { return g_nDiagnosed; }
inline bool TestDiagPage(int) { return false; }
inline void TestShowDiagnose() {}
inline IMtcWhiteBoard* TestWhiteBoard() { return nullptr; }
inline int g_nDcsConnected = 1;
inline int TestIsDcsConnected() { return g_nDcsConnected; }
// The initializers are positional, so their order must match the members of TVideoViewEnv. The
// object has static storage, so the pointer given to SetViewEnvForTest stays valid until TearDown
// clears it.
inline const TVideoViewEnv kTestEnv = {&TestIsLoginV4, &TestIsDiagnosed, &TestDiagPage, &TestShowDiagnose, &TestWhiteBoard,
                                &TestIsDcsConnected};

// The base of the view's test fixtures. A fatal failure in SetUp skips the test body but not
// TearDown, which is why TearDown copes with a window that was never created.
class VideoControls : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        g_nV4 = 0;
        g_nDiagnosed = 1;
        // The fakes go in before the window is created and the view built, so that what these
        // steps read already comes from them.
        SetConfModules(&barConf, &barContact, &barConfig, &chat);
        CChildVideoWnd::SetViewEnvForTest(&kTestEnv);
        CVideoCtrlLogic::SetMonitorForTest(&monitor);
        CVolumeSliderDlg::SetAudioForTest(&audio);
        CCameraCtrlDlg::SetCamForTest(&cam);
        ASSERT_TRUE(wnd.Create(nullptr, L"Video", WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE));
        h = wnd.GetHWND();
        pVideo = CChildVideoWnd::Instance();
        // The view needs its host window and paint manager before BuildView can place controls in
        // them, so the window is created first.
        pVideo->AttachToHost(h, wnd.GetPaintManagerPtr(), 0);
        ASSERT_TRUE(pVideo->BuildView());
        wnd.AttachConfVideo();
        // The detached window took itself for the main window; the diagnosis requests go to the test's.
        CVideoCtrlLogic::Instance().SetMainWnd(mainWnd.Wnd());
        SetWindowPos(h, HWND_TOP, 60, 60, 1180, 560, SWP_SHOWWINDOW);
        SetForegroundWindow(h);
        // A control can be found before it has a position; a right edge above 0 shows that the bar
        // has been laid out, and only then do positions and pictures mean something.
        ASSERT_TRUE(PumpUntil([&] { return Find(L"BtnMic") && Find(L"BtnMic")->GetPos().right > 0; }, 5000));
    }
    void TearDown() override
    {
        // h stays null when Create failed, and IsWindow then answers false.
        if (IsWindow(h))
            DestroyWindow(h);
        // Messages still queued after the window's end are handled while the view object exists;
        // freeing it first would leave them without their receiver.
        PumpFor(20);
        CChildVideoWnd::FreeInstance();
        CSysVolumeCtrl::FreeInstance();
        CSysVolumeCtrl::SetVersionSource(nullptr);
        CSysVolumeCtrl::SetEnumeratorSource(nullptr);
        // The fakes are members of the fixture and die with it, so the static pointers to them are
        // cleared here, before the next test's fixture is made.
        CChildVideoWnd::SetViewEnvForTest(nullptr);
        CVideoCtrlLogic::SetMonitorForTest(nullptr);
        CVolumeSliderDlg::SetAudioForTest(nullptr);
        CCameraCtrlDlg::SetCamForTest(nullptr);
        CVideoCtrlLogic::Instance().SetMainWnd(nullptr);
        conftest::ConfFixture::TearDown();
    }
    // A control of the page, or of the status bar's own window.
    CControlUI* Find(const wchar_t* pszName)
    {
        // The page is searched first and the status bar's window second, so a name present in both
        // gives the page's control. Before pVideo is set only the page is searched.
        CControlUI* p = wnd.GetPaintManagerPtr()->FindControl(pszName);
        return p || !pVideo ? p : pVideo->FindViewControl(pszName);
    }
    bool Shown(const wchar_t* pszName)
    {
        CControlUI* p = Find(pszName);
        return p && p->IsVisible();
    }
    std::wstring Picture(const wchar_t* pszName)
    {
        CButtonUI* p = dynamic_cast<CButtonUI*>(Find(pszName));
        // A missing control, one that is not a button and a button without a normal picture all
        // give the empty string; a test that must tell them apart has to call Find itself.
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
    // The flags are set before ShowMultiVideoButtons because that call chooses the buttons from
    // them; a flag changed afterwards needs another call to show.
    void MultipointVideo(bool bChair)
    {
        barConf.bMConf = 1;
        barConf.bChair = bChair;
        barContact.tSelf.bEnableDCS = 1;
        pVideo->ShowMultiVideoButtons();
    }

    // Members are destroyed in reverse order, so the fakes, declared before wnd, outlive the
    // window object.
    CBarConf barConf;
    CBarConfig barConfig;
    CBarContact barContact;
    CStatusMonitor monitor;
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
        // The fixture keeps a reference of its own to both volumes and releases it in TearDown.
        machine.pSpeaker = new audiotest::CFakeVolume();
        machine.pMic = new audiotest::CFakeVolume();
        audiotest::g_pMachine = &machine;
        audiotest::g_tVersion = audiotest::Version(true, 10, 0, true, 6, 2, VER_NT_WORKSTATION);
        // The sources are set before the base SetUp, so a volume control created while the view is
        // built already finds the fake machine.
        CSysVolumeCtrl::SetVersionSource(&audiotest::FakeVersion);
        CSysVolumeCtrl::SetEnumeratorSource(&audiotest::FakeEnumerator);
        VideoControls::SetUp();
        // Init needs the window handle, which exists only after the base SetUp.
        CSysVolumeCtrl::Instance()->Init(h);
    }
    void TearDown() override
    {
        // The base frees the volume control first; only then may the endpoints it uses be released
        // and the machine pointer cleared.
        VideoControls::TearDown();
        machine.pSpeaker->Release();
        machine.pMic->Release();
        audiotest::g_pMachine = nullptr;
        CoUninitialize();
    }
    audiotest::TFakeMachine machine;
};

}  // namespace videotest

using namespace videotest;
