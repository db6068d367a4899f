// The camera module: the capture list and the camera it selects, plug
// notices, the check result, the picture parameters and the far-end
// commands, in the module alone over injected events; on the simulated
// platform with the world's cameras and parameters; and the hub's device
// detection told once whichever list arrives last.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "IMtcCam.h"
#include "IMtcChat.h"
#include "MediaTestSupport.h"
#include "SimWorldTest.h"
#include "VerAde.h"
#include "ZqvMtApi.h"
#include "ZqvMtConf.h"
#include "ZqvMtMedia.h"
#include "ZqvSimMedia.h"
#include "core/StateMachine.h"
#include "media/Audio.h"
#include "media/Cam.h"

using namespace mediatest;

// Drives the camera module along two routes and checks what leaves it. In the CamModuleTest cases,
// events go straight into a bare module through Raise, and the results are read from three places:
// the SDK calls logged since the last mark, the notices kept by the fake host, and the module's
// getters. The CamOnPlatform cases start the whole client on a simulated world instead and pump
// messages until the answers arrive. Marks, the host's record and the module's state carry over
// from step to step, so the order of the steps within a test matters.
class CamModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The simulator is reset before the module is built, and the mark comes last, so calls
        // made by the reset or the constructor do not count in a test.
        ZqvSim_Reset();
        SetMediaHost(&host);
        cam = new CCam();
        log.Mark();
    }
    void TearDown() override
    {
        // The module goes while its host is still set. The host pointer is cleared next, because
        // the host is a member of this fixture and dies with it.
        delete cam;
        SetMediaHost(nullptr);
        ZqvSim_Reset();
    }
    void List(TMtDevList* p, const void* pSecond = nullptr)
    {
        // The second body is given a length of 4 only when there is one, so callers pass the
        // address of a 32-bit value. The list is freed right after the event, so what a test reads
        // later through the getters has to be the module's own copy.
        Raise(cam, EV_ZQVMT_VIDCAP_DEV_LIST_NTF, p, sizeof(*p), pSecond, pSecond ? 4 : 0);
        delete p;
    }
    // The SDK's configuration names this camera, as after an earlier selection.
    void Configure(const char* pszId)
    {
        TMtDevInfo d = {};
        strcpy(d.achDevId, pszId);
        // This goes through the same SDK call that the module uses to select a camera. The mark
        // that follows keeps it out of the counts, otherwise the case expecting no selection would
        // see one.
        ZqvMt_SetVidCapDevCmd(&d, ZQVMT_SESSION);
        log.Mark();
    }
    // Counts by prefix: a bare function name matches each of its calls, while a name with
    // arguments narrows the match to those arguments.
    size_t Count(const char* pszPrefix) { return log.Calls(pszPrefix).size(); }

    FakeMediaHost host;
    CCam* cam = nullptr;
    CallLog log;
};

TEST_F(CamModuleTest, CaptureListSelectsTheConfiguredCameraOrTheFirst)
{
    struct Case
    {
        const char* pszConfigured;
        std::initializer_list<const char*> ids;
        int nIndex;
        const char* pszSelectCall;   // null: no selection reaches the SDK
    } cases[] = {
        {"", {"cam-a", "cam-b"}, 0, "ZqvMt_SetVidCapDevCmd cam-a"},
        {"cam-b", {"cam-a", "cam-b"}, 1, nullptr},
        {"cam-z", {"cam-a", "cam-b"}, 0, "ZqvMt_SetVidCapDevCmd cam-a"},
    };
    for (const Case& c : cases)
    {
        // Each case needs a module that has seen no list yet. The host is not rebuilt with it, so
        // its record and its counter are cleared by hand, and Configure sets the mark again after
        // the reset.
        delete cam;
        ZqvSim_Reset();
        cam = new CCam();
        host.sent.clear();
        host.nVideo = 0;
        Configure(c.pszConfigured);
        List(Devices(c.ids));
        // With cam-b configured, the list gives index 1 and nothing is sent, as the SDK already
        // has that camera. With cam-z, which is not in the list, the choice falls back to index 0
        // and cam-a is sent.
        EXPECT_EQ(c.nIndex, cam->GetCurVidCapDevIndex()) << c.pszConfigured;
        EXPECT_EQ(c.pszSelectCall ? 1u : 0u, Count("ZqvMt_SetVidCapDevCmd")) << c.pszConfigured;
        if (c.pszSelectCall)
        {
            EXPECT_EQ(1u, Count(c.pszSelectCall));
            // A new camera's five parameters and their ranges are read again.
            EXPECT_EQ(5u, Count("ZqvMt_CameraGetParamReq"));
            EXPECT_EQ(5u, Count("ZqvMt_CameraGetDefaultParamReq"));
        }
        else
            EXPECT_EQ(0u, Count("ZqvMt_CameraGetParamReq"));
        // The notice and the host's arrival mark are expected once per list, also in the case
        // where no selection was sent.
        EXPECT_EQ(1, host.Count(12130));
        EXPECT_EQ(1, host.nVideo);
        EXPECT_EQ(1, cam->IsCamAvailable());
        TDevCheckResult t;
        EXPECT_EQ(2, cam->GetCamCheckResult(&t)->nState);
        EXPECT_STREQ(L"text:STRING_HAVE_CAM", t.achTitle);
        EXPECT_STREQ(L"text:STRING_USE_CAM", t.achReason);
        EXPECT_STREQ(c.ids.begin()[c.nIndex], cam->GetCurVidCapDev().achDevId);
    }

    // No camera left: the SDK is told to use none, the check reports none.
    log.Mark();
    // This runs on the module left by the last case, which had chosen cam-a. The index reads 0
    // here just as it does for a first camera, so index 0 alone does not show that a camera
    // exists; IsCamAvailable and the state (1 here, 2 above) do.
    List(Devices({}));
    EXPECT_EQ(1u, Count("ZqvMt_SetVidCapDevCmd"));
    EXPECT_EQ(0, cam->GetCurVidCapDevIndex());
    EXPECT_STREQ("", cam->GetCurVidCapDev().achDevId);
    TDevCheckResult t;
    EXPECT_EQ(1, cam->GetCamCheckResult(&t)->nState);
    EXPECT_STREQ(L"text:STRING_DETECT_NO_CAM", t.achTitle);
    EXPECT_STREQ(L"text:STRING_NO_CAM_REASON", t.achReason);
    EXPECT_EQ(0, cam->IsCamAvailable());
}

TEST_F(CamModuleTest, SelectionRefusesTheSameCameraAndIndexesPastTheList)
{
    // The list itself selects index 0, which is why asking for 0 is refused in the first case. The
    // mark drops the calls that this selection made.
    List(Devices({"cam-a", "cam-b"}));
    log.Mark();
    struct Case
    {
        int nIndex;
        // A running total since the mark, not a count per case. Index 1 brings it to 1, the
        // repeated 1 and the indexes 2 and -1 leave it there, and going back to 0 makes it 2. The
        // cases therefore depend on their order.
        size_t nCalls;
        int nCurrent;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 1, 1}, {-1, 1, 1}, {0, 2, 0}};
    for (const Case& c : cases)
    {
        cam->SetCurVidCapDevCmd(c.nIndex);
        EXPECT_EQ(c.nCalls, Count("ZqvMt_SetVidCapDevCmd")) << c.nIndex;
        EXPECT_EQ(c.nCurrent, cam->GetCurVidCapDevIndex()) << c.nIndex;
    }
    // A count past the record is clamped.
    TMtDevList* l = Devices({"x"});
    // Only the count is raised to 200; the body length stays that of one whole list record, so the
    // length check cannot be what limits it.
    l->byCnt = 200;
    List(l);
    EXPECT_EQ(ZQVMT_MAX_DEV, cam->GetVidCapDevList()->byCnt);
}

TEST_F(CamModuleTest, PlugNoticesAskForTheListAndTellAfterIt)
{
    List(Devices({"cam-a"}));
    struct Case
    {
        int nIn, nOut;
        bool bAsks;
        // The wParam expected in 12024: 1 for an insertion, 0 for a removal. When both counts are
        // 1 the insertion wins. With both at 0 no list is asked for, and the next list brings no
        // 12024.
        WPARAM wInserted;
    } cases[] = {{0, 0, false, 0}, {1, 0, true, 1}, {0, 1, true, 0}, {1, 1, true, 1}};
    for (const Case& c : cases)
    {
        host.sent.clear();
        log.Mark();
        TMtDevList* pIn = Devices({});
        TMtDevList* pOut = Devices({});
        // The two bodies carry counts but no identities, so the outcome here rests on the counts
        // alone.
        pIn->byCnt = static_cast<uint8_t>(c.nIn);
        pOut->byCnt = static_cast<uint8_t>(c.nOut);
        Raise(cam, EV_ZQVMT_VID_DEVICE_CHECK, pIn, sizeof(*pIn), pOut, sizeof(*pOut));
        delete pIn;
        delete pOut;
        EXPECT_EQ(c.bAsks ? 1u : 0u, Count("ZqvMt_GetVidCapDevListCmd")) << c.nIn << c.nOut;
        // Nothing may be told at the plug notice itself, since the module still holds the old list
        // at that moment. The notice follows the list, so a receiver of 12024 can read the new
        // devices at once.
        EXPECT_EQ(0, host.Count(12024));
        uint32_t dwSecond = 5;
        List(Devices({"cam-a", "cam-b"}), &dwSecond);
        ASSERT_EQ(c.bAsks ? 1 : 0, host.Count(12024));
        if (c.bAsks)
        {
            EXPECT_EQ(c.wInserted, host.Last(12024)->wParam);
            // The address is compared, not the value 5: the second body of the list event is
            // handed on as it came.
            EXPECT_EQ(reinterpret_cast<LPARAM>(&dwSecond), host.Last(12024)->lParam);
        }
        // Puts the one-camera list back, so that the next case starts from the same devices.
        List(Devices({"cam-a"}));
    }
}

TEST_F(CamModuleTest, PictureParametersAreStoredByTypeAndReverted)
{
    // Before any range arrived: zeros, and white balance back to automatic.
    cam->RevertCameraParam();
    std::vector<std::string> sets = log.Calls("ZqvMt_CameraSetParamCmd");
    // The numbers are type, value and the automatic flag. White balance, type 1, comes last and is
    // sent twice, once to turn automatic on and once for its default value; with no range stored
    // the two calls look the same.
    const std::vector<std::string> kZeros = {"ZqvMt_CameraSetParamCmd 0 0 0", "ZqvMt_CameraSetParamCmd 2 0 0",
                                             "ZqvMt_CameraSetParamCmd 3 0 0", "ZqvMt_CameraSetParamCmd 4 0 0",
                                             "ZqvMt_CameraSetParamCmd 1 0 1", "ZqvMt_CameraSetParamCmd 1 0 1"};
    ASSERT_EQ(kZeros.size(), sets.size());
    // A find result of 0 means that the logged call begins with the expected text; anything logged
    // after it is not compared.
    for (size_t i = 0; i < sets.size(); ++i)
        EXPECT_EQ(0u, sets[i].find(kZeros[i])) << sets[i];

    // Values and ranges by type; a type past 4 is not kept but still told.
    struct Case
    {
        uint32_t emType, nValue, nDefault;
    } cases[] = {{0, 11, 21}, {1, 12, 22}, {2, 13, 23}, {3, 14, 24}, {4, 15, 25}, {9, 99, 99}};
    uint32_t dwSecond = 3;
    for (const Case& c : cases)
    {
        TCameraParam p = {c.emType, c.nValue, c.emType == 1 ? 0u : 0u};
        TCameraParamRange r = {c.emType, 1, 200, c.nDefault, 1};
        Raise(cam, EV_ZQVMT_CAMERA_PARAM_NTF, &p, sizeof(p), &dwSecond, 4);
        Raise(cam, EV_ZQVMT_CAMERA_DEF_PARAM_NTF, &r, sizeof(r));
    }
    Raise(cam, EV_ZQVMT_CAMERA_PARAM_NTF, cases, 8);   // short: dropped
    // Six types with a value and a range each give 12 notices. Type 9 is among them although it is
    // not stored, and the short event adds none.
    EXPECT_EQ(12, host.Count(12023));
    EXPECT_EQ(reinterpret_cast<LPARAM>(&dwSecond), host.sent[0].lParam);
    EXPECT_EQ(11u, cam->GetCameraHue());
    EXPECT_EQ(12u, cam->GetCameraBalance());
    EXPECT_EQ(0u, cam->IsCameraBalanceAuto());
    EXPECT_EQ(13u, cam->GetCameraContrast());
    EXPECT_EQ(14u, cam->GetCameraSaturation());
    EXPECT_EQ(15u, cam->GetCameraSharpness());
    EXPECT_EQ(23u, cam->GetCameraContrastRange()->nDefault);
    EXPECT_EQ(200u, cam->GetCameraSharpnessRange()->nMax);
    EXPECT_EQ(1u, cam->GetCameraBalanceAutoDefault());

    log.Mark();
    // Setting saturation sends type 3 with 40. Turning automatic off resends the stored balance of
    // 12 with flag 0. The revert then sends the stored defaults 21, 23, 24 and 25, and ends with
    // balance 12 with flag 1 followed by 22 with flag 1. The two balance calls can be told apart
    // here.
    cam->SetCameraSaturation(40);
    cam->SetCameraBalanceAuto(0);
    cam->RevertCameraParam();
    std::vector<std::string> reverted = log.Calls("ZqvMt_CameraSetParamCmd");
    const std::vector<std::string> kDefaults = {
        "ZqvMt_CameraSetParamCmd 3 40 0", "ZqvMt_CameraSetParamCmd 1 12 0", "ZqvMt_CameraSetParamCmd 0 21 0",
        "ZqvMt_CameraSetParamCmd 2 23 0", "ZqvMt_CameraSetParamCmd 3 24 0", "ZqvMt_CameraSetParamCmd 4 25 0",
        "ZqvMt_CameraSetParamCmd 1 12 1", "ZqvMt_CameraSetParamCmd 1 22 1"};
    ASSERT_EQ(kDefaults.size(), reverted.size());
    for (size_t i = 0; i < reverted.size(); ++i)
        EXPECT_EQ(0u, reverted[i].find(kDefaults[i])) << reverted[i];

    // The reading order: hue, contrast, saturation, sharpness, white balance.
    log.Mark();
    cam->CameraGetParamReq();
    std::vector<std::string> reads = log.Calls("ZqvMt_Camera");
    ASSERT_EQ(10u, reads.size());
    const char* const kOrder = "02341";
    for (int i = 0; i < 5; ++i)
    {
        // Value and range requests alternate, so entry 2i is the value and 2i + 1 the range of the
        // same type. The cut at 25 keeps the 24 characters of the name and its space plus the type
        // digit; the longer name needs 32.
        EXPECT_EQ(std::string("ZqvMt_CameraGetParamReq ") + kOrder[i], reads[2 * i].substr(0, 25));
        EXPECT_EQ(std::string("ZqvMt_CameraGetDefaultParamReq ") + kOrder[i], reads[2 * i + 1].substr(0, 32));
    }
}

TEST_F(CamModuleTest, FarEndCommandsNameTheirTargetUntilTheConferenceEnds)
{
    struct Case
    {
        uint32_t (IMtcCam::*pfn)();
        // The last number is 1 for a start and 2 for a stop. The one before it is the direction,
        // and its sense differs by command: plus is 0 for focus but 1 for light and zoom.
        const char* pszCall;
    } cases[] = {
        {&IMtcCam::FeccCameraTurnUpStart, "ZqvMt_FeccCameraPantiltCmd 0 0 1"},
        {&IMtcCam::FeccCameraTurnUpStop, "ZqvMt_FeccCameraPantiltCmd 0 0 2"},
        {&IMtcCam::FeccCameraTurnDownStart, "ZqvMt_FeccCameraPantiltCmd 0 1 1"},
        {&IMtcCam::FeccCameraTurnDownStop, "ZqvMt_FeccCameraPantiltCmd 0 1 2"},
        {&IMtcCam::FeccCameraTurnLeftStart, "ZqvMt_FeccCameraPantiltCmd 0 2 1"},
        {&IMtcCam::FeccCameraTurnLeftStop, "ZqvMt_FeccCameraPantiltCmd 0 2 2"},
        {&IMtcCam::FeccCameraTurnRightStart, "ZqvMt_FeccCameraPantiltCmd 0 3 1"},
        {&IMtcCam::FeccCameraTurnRightStop, "ZqvMt_FeccCameraPantiltCmd 0 3 2"},
        {&IMtcCam::FeccCameraAutoFocus, "ZqvMt_FeccCameraAutoFocusCmd 0 0 0"},
        {&IMtcCam::FeccCameraFocusMinusStart, "ZqvMt_FeccCameraFocusCmd 0 1 1"},
        {&IMtcCam::FeccCameraFocusMinusStop, "ZqvMt_FeccCameraFocusCmd 0 1 2"},
        {&IMtcCam::FeccCameraFocusPlusStart, "ZqvMt_FeccCameraFocusCmd 0 0 1"},
        {&IMtcCam::FeccCameraFocusPlusStop, "ZqvMt_FeccCameraFocusCmd 0 0 2"},
        {&IMtcCam::FeccCameraLightPlusStart, "ZqvMt_FeccCameraBrightCmd 0 1 1"},
        {&IMtcCam::FeccCameraLightPlusStop, "ZqvMt_FeccCameraBrightCmd 0 1 2"},
        {&IMtcCam::FeccCameraLightMinusStart, "ZqvMt_FeccCameraBrightCmd 0 0 1"},
        {&IMtcCam::FeccCameraLightMinusStop, "ZqvMt_FeccCameraBrightCmd 0 0 2"},
        {&IMtcCam::FeccCameraZoomPlusStart, "ZqvMt_FeccCameraZoomCmd 0 1 1"},
        {&IMtcCam::FeccCameraZoomPlusStop, "ZqvMt_FeccCameraZoomCmd 0 1 2"},
        {&IMtcCam::FeccCameraZoomMinusStart, "ZqvMt_FeccCameraZoomCmd 0 0 1"},
        {&IMtcCam::FeccCameraZoomMinusStop, "ZqvMt_FeccCameraZoomCmd 0 0 2"},
    };
    IMtcCam* p = cam;
    // The table is in interface order, so the expected slot just counts up: 21 rows take slots 10
    // to 30, and CameraGetParamReq follows at 31. A virtual function inserted among them would
    // shift the later ones.
    int nSlot = 10;
    for (const Case& c : cases)
    {
        // The slot order the main program calls them by.
        EXPECT_EQ(nSlot++, SlotOf(c.pfn)) << c.pszCall;
        log.Mark();
        EXPECT_EQ(0u, (p->*c.pfn)());
        // No target chosen: terminal {0, 0}.
        EXPECT_EQ(1u, Count((std::string(c.pszCall) + " 0 0").c_str())) << c.pszCall;
    }
    p->SetFeccTargetMt(1, 5);
    log.Mark();
    p->FeccCameraZoomPlusStart();
    // The target's two numbers, 1 and 5, are appended to the command in place of the 0 0 seen
    // above.
    EXPECT_EQ(1u, Count("ZqvMt_FeccCameraZoomCmd 0 1 1 1 5"));
    // The target does not outlive the conference.
    uint32_t dwReason = 0;
    Raise(cam, EV_ZQVMT_CONF_MCONF_ENDED, &dwReason, 4);
    EXPECT_EQ(0u, cam->GetFeccTargetMt().McuId);
    EXPECT_EQ(0u, cam->GetFeccTargetMt().TerId);
}

TEST_F(CamModuleTest, OtherEventsAndSlotOrder)
{
    uint32_t adw[2] = {77, 0};
    uint32_t dwSecond = 9;
    Raise(cam, EV_ZQVMT_MEDIASDK_EVENT, adw, 8, &dwSecond, 4);
    ASSERT_EQ(1, host.Count(12022));
    EXPECT_EQ(77u, host.Last(12022)->wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(&dwSecond), host.Last(12022)->lParam);
    Raise(cam, EV_ZQVMT_CAM_START_FAIL_IND, nullptr, 0);
    EXPECT_EQ(1, host.Count(12131));
    // Only the return value is checked: the module answers 1 for this event even without a body.
    EXPECT_EQ(1, Raise(cam, EV_ZQVMT_VIDEO_IGNORED_2187, nullptr, 0));
    Raise(cam, EV_ZQVMT_VIDCAP_DEV_LIST_NTF, nullptr, 0);   // no body: ignored
    EXPECT_EQ(0, host.Count(12130));

    log.Mark();
    cam->GrabPicCmd(1, 2, 3);
    EXPECT_EQ(1u, Count("ZqvMt_GrabPicCmd 1 2 3"));

    // These pin positions in the interface's function table. Adding, removing or moving a virtual
    // function before one of them changes its number, and callers built against the old order
    // would reach a different function.
    EXPECT_EQ(1, SlotOf(&IMtcCam::OnEvent));
    EXPECT_EQ(2, SlotOf(&IMtcCam::GetVidCapDevListCmd));
    EXPECT_EQ(3, SlotOf(&IMtcCam::GetVidCapDevList));
    EXPECT_EQ(9, SlotOf(&IMtcCam::SavePicCmd));
    EXPECT_EQ(31, SlotOf(&IMtcCam::CameraGetParamReq));
    EXPECT_EQ(38, SlotOf(&IMtcCam::SetCameraBalance));
    EXPECT_EQ(44, SlotOf(&IMtcCam::GetCameraBalance));
    EXPECT_EQ(49, SlotOf(&IMtcCam::GetCameraBalanceAutoDefault));
    EXPECT_EQ(50, SlotOf(&IMtcCam::GetCameraBalanceRange));
    EXPECT_EQ(51, SlotOf(&IMtcCam::SetFeccTargetMt));
    EXPECT_EQ(52, SlotOf(&IMtcCam::GetNewVidCapDevIndex));
}

// The module on the simulated platform: the world's cameras, the configured
// one, its parameters and a camera plugged in.
class CamOnPlatform : public SimWorldTest
{
protected:
    CamOnPlatform() : SimWorldTest(L"cam") {}
    void StartHere()
    {
        // The world is loaded before the client starts. Contrast is left out on purpose of the
        // check for 50 further down, and the configured camera is second in the list, so index 1
        // cannot be mistaken for the fallback to the first.
        LoadWorldJson("{\"devices\": {\"waveIn\": [{\"name\": \"Mic\", \"id\": \"mic-1\"}], \"waveOut\": [{\"name\": "
                      "\"Speakers\", \"id\": \"spk-1\"}], \"videoCapture\": [{\"name\": \"Front\", \"id\": \"cam-1\"}, "
                      "{\"name\": \"Document\", \"id\": \"cam-2\"}], \"configuredCamera\": \"cam-2\", \"cameraParams\": "
                      "{\"hue\": {\"value\": 30, \"default\": 40}, \"balance\": {\"value\": 4000, \"min\": 2800, "
                      "\"max\": 6500, \"default\": 5000, \"auto\": false}}}}");
        // A failed ASSERT in a helper ends only the helper, and the calling test goes on. The
        // tests check the pointers they fetch after this for themselves.
        ASSERT_TRUE(TestSupport::StartClient({1, 2, 3, 4}));
        GetChatPtr()->SetSwitchtoMainUISuccess();
    }
};

TEST_F(CamOnPlatform, ConfiguredCameraParametersAndPlug)
{
    StartHere();
    IMtcCam* p = GetCamPtr();
    ASSERT_NE(nullptr, p);
    p->GetVidCapDevListCmd();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->GetVidCapDevList()->byCnt == 2; }, 20000));
    EXPECT_EQ(1, p->GetCurVidCapDevIndex());

    ClearSeen();
    p->CameraGetParamReq();
    // Ten notices are five values and five ranges. Waiting for fewer could let the checks below
    // read a parameter that has not arrived yet.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12023) >= 10; }, 20000));
    EXPECT_EQ(30u, p->GetCameraHue());
    EXPECT_EQ(40u, p->GetCameraHueRange()->nDefault);
    EXPECT_EQ(4000u, p->GetCameraBalance());
    EXPECT_EQ(0u, p->IsCameraBalanceAuto());
    EXPECT_EQ(2800u, p->GetCameraBalanceRange()->nMin);
    EXPECT_EQ(50u, p->GetCameraContrast());

    // Reverting reaches the platform, which answers with the defaults.
    ClearSeen();
    p->RevertCameraParam();
    // Balance and hue arrive in separate events, so the wait covers both. The automatic flag
    // checked next started as false in the world, so 1 shows that the revert changed it.
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->GetCameraBalance() == 5000 && p->GetCameraHue() == 40; }, 20000));
    EXPECT_EQ(1u, p->IsCameraBalanceAuto());

    // A camera plugged in: told, listed and named as the new one; the
    // selection stays on the configured camera.
    ClearSeen();
    ASSERT_EQ(1, ZqvSimMedia_PlugDevice("videoCapture", "USB camera", "cam-3"));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12024) >= 1; }, 20000));
    EXPECT_EQ(1u, SeenOf(12024)[0].wParam);
    // No further wait is needed: 12024 is sent only after the new list is stored. The new camera
    // is third, index 2, while the selection stays at 1.
    EXPECT_EQ(3, p->GetVidCapDevList()->byCnt);
    EXPECT_EQ(2, p->GetNewVidCapDevIndex());
    EXPECT_EQ(1, p->GetCurVidCapDevIndex());
    // The configured camera removed: the first one is chosen and configured.
    ClearSeen();
    ASSERT_EQ(1, ZqvSimMedia_UnplugDevice("videoCapture", "cam-2"));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12024) >= 1; }, 20000));
    EXPECT_EQ(0u, SeenOf(12024)[0].wParam);
    EXPECT_EQ(0, p->GetCurVidCapDevIndex());
    TMtDevInfo d = {};
    // This asks the platform rather than the module, which proves that the fallback to cam-1
    // reached the configuration and is not just the module's own index.
    ZqvSimMedia_GetConfiguredCamera(&d, sizeof(d));
    EXPECT_STREQ("cam-1", d.achDevId);
}

// Detection ends with one 12019 whichever of the three lists comes last.
TEST_F(CamOnPlatform, DetectionCompletesOnceInAnyOrder)
{
    StartHere();
    StateMachine* pHub = StateMachine::Get();
    ASSERT_NE(nullptr, pHub);
    // Gives events still under way from the start time to be handled, so that they do not mix with
    // the lists raised by hand below.
    TestSupport::PumpFor(300);
    std::vector<uint32_t> order = {EV_ZQVMT_WAVEIN_DEV_LIST_NTF, EV_ZQVMT_WAVEOUT_DEV_LIST_NTF,
                                   EV_ZQVMT_VIDCAP_DEV_LIST_NTF};
    // next_permutation yields all orders only when it begins with the sorted one, and returns
    // false once it wraps round. Three lists give 3! = 6 orders, which the last check confirms.
    std::sort(order.begin(), order.end());
    TMtDevList* l = Devices({"dev-1"});
    int nOrders = 0;
    do
    {
        ClearSeen();
        // Starts a new detection for each order; the previous one has already ended with its
        // notice.
        pHub->BeginDeviceCheck();
        for (size_t i = 0; i < order.size(); ++i)
        {
            // The capture list goes to the camera module and both wave lists to the audio module.
            // The casts give the two branches one common type.
            CDispEvent* pModule = order[i] == EV_ZQVMT_VIDCAP_DEV_LIST_NTF ? static_cast<CDispEvent*>(pHub->GetCamModule())
                                                                            : static_cast<CDispEvent*>(pHub->GetAudioModule());
            Raise(pModule, order[i], l, sizeof(*l));
            EXPECT_EQ(i + 1 == order.size() ? 1 : 0, CountSeen(12019)) << nOrders << " after " << order[i];
        }
        // A list arriving again after the detection ended tells nothing more.
        Raise(pHub->GetCamModule(), EV_ZQVMT_VIDCAP_DEV_LIST_NTF, l, sizeof(*l));
        EXPECT_EQ(1, CountSeen(12019));
        ++nOrders;
    } while (std::next_permutation(order.begin(), order.end()));
    delete l;
    EXPECT_EQ(6, nOrders);
}
