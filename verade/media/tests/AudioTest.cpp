// The audio-device module: its lists, current devices and selection as
// tables of cases, plug notices, volumes, mute and quiet, self-check results
// and the power tests; in the module alone over injected events, and on the
// simulated platform's media with devices plugged in and removed.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "IMtcAudio.h"
#include "IMtcChat.h"
#include "SimWorldTest.h"
#include "VerAde.h"
#include "ZqvMtConf.h"
#include "ZqvMtMedia.h"
#include "ZqvSim.h"
#include "ZqvSimMedia.h"
#include "media/Audio.h"
#include "media/IMediaHost.h"
#include "MediaTestSupport.h"

using namespace mediatest;


class AudioModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZqvSim_Reset();
        SetMediaHost(&host);
        audio = new CAudio();
        m_nBase = ZqvSim_GetCallCount();
    }
    void TearDown() override
    {
        delete audio;
        SetMediaHost(nullptr);
        ZqvSim_Reset();
    }
    int Raise(uint32_t dwEvent, const void* p1, uint32_t n1, const void* p2 = nullptr, uint32_t n2 = 0)
    {
        CDispEvent::CBodyLenScope scope(n1, n2);
        return audio->OnEvent(dwEvent, const_cast<void*>(p1), const_cast<void*>(p2));
    }
    void WaveIn(TMtDevList* p, const void* pSecond = nullptr)
    {
        Raise(EV_ZQVMT_WAVEIN_DEV_LIST_NTF, p, sizeof(*p), pSecond, pSecond ? 4 : 0);
        delete p;
    }
    void WaveOut(TMtDevList* p)
    {
        Raise(EV_ZQVMT_WAVEOUT_DEV_LIST_NTF, p, sizeof(*p));
        delete p;
    }
    std::vector<std::string> Calls(const char* pszPrefix)
    {
        std::vector<std::string> out;
        for (uint32_t i = static_cast<uint32_t>(m_nBase), n = ZqvSim_GetCallCount(); i < n; ++i)
        {
            char sz[512] = {};
            ZqvSim_GetCall(i, sz, sizeof(sz));
            if (strncmp(sz, pszPrefix, strlen(pszPrefix)) == 0)
                out.push_back(sz);
        }
        return out;
    }
    void ForgetCalls() { m_nBase = ZqvSim_GetCallCount(); }

    FakeMediaHost host;
    CAudio* audio = nullptr;

private:
    size_t m_nBase = 0;
};

// Which entry of a new list is the newly plugged one.
TEST(AudioDevices, NewDeviceIndexIsTheLastUnknownEntry)
{
    struct Case
    {
        std::initializer_list<const char*> oldIds, newIds;
        int nIndex;
    } cases[] = {{{"a", "b"}, {"a", "b"}, 0},    {{"a"}, {"a", "b"}, 1},         {{"b"}, {"a", "b"}, 0},
                 {{}, {"a", "b", "c"}, 2},        {{"a", "b"}, {}, 0},            {{"a", "c"}, {"x", "a", "y", "c"}, 2}};
    for (const Case& c : cases)
    {
        TMtDevList* o = Devices(c.oldIds);
        TMtDevList* n = Devices(c.newIds);
        EXPECT_EQ(c.nIndex, CAudio::FindNewDevIndex(o, n)) << c.newIds.size();
        delete o;
        delete n;
    }
    EXPECT_EQ(0, CAudio::FindNewDevIndex(nullptr, nullptr));
}

TEST_F(AudioModuleTest, ListsChooseKeepOrForgetTheCurrentDevice)
{
    // All new: the first is chosen, told to the SDK, and the input volume re-applied.
    WaveIn(Devices({"mic-1", "mic-2"}));
    EXPECT_EQ(0, audio->GetCurWaveInDevIndex());
    EXPECT_EQ(1u, Calls("ZqvMt_AudSetWaveInDevCmd mic-1").size());
    EXPECT_EQ(1u, Calls("ZqvMt_CFGSetAudVolInCfgCmd").size());
    EXPECT_EQ(1, host.Count(12017));
    EXPECT_EQ(1, host.nWaveIn);

    // The current one still listed, under a new name and place: kept, no call.
    ForgetCalls();
    audio->AudSetCurWaveInDevCmd(1);
    EXPECT_EQ(1, audio->GetCurWaveInDevIndex());
    ForgetCalls();
    TMtDevList* l = Devices({"mic-3", "mic-2"});
    strcpy(l->atDev[1].achDevName, "Renamed");
    WaveIn(l);
    EXPECT_EQ(1, audio->GetCurWaveInDevIndex());
    EXPECT_STREQ("Renamed", audio->GetCurWaveInDev()->achDevName);
    EXPECT_TRUE(Calls("ZqvMt_AudSetWaveInDevCmd").empty());
    EXPECT_EQ(0, audio->GetNewWaveInDevIndex());
    // Once listed, choosing it again reaches the SDK again.
    EXPECT_EQ(0u, audio->AudSetCurWaveInDevCmd(1));
    EXPECT_EQ(1u, Calls("ZqvMt_AudSetWaveInDevCmd mic-2").size());

    // An empty list forgets the device and reports none.
    WaveIn(Devices({}));
    EXPECT_EQ(0, audio->GetCurWaveInDevIndex());
    EXPECT_STREQ("", audio->GetCurWaveInDev()->achDevId);
    TDevCheckResult t;
    EXPECT_EQ(1, audio->GetMicCheckResult(&t)->nState);
    EXPECT_STREQ(L"text:STRING_NO_VOICE_INPUT", t.achTitle);
    EXPECT_STREQ(L"text:STRING_CHECK_MIC", t.achReason);
    EXPECT_EQ(0, audio->IsMicAvailable());
}

TEST_F(AudioModuleTest, SelectionRefusesTheSameDeviceAndIndexesPastTheList)
{
    WaveOut(Devices({"spk-1", "spk-2"}));
    ForgetCalls();
    struct Case
    {
        int nIndex;
        size_t nCalls;
        int nCurrent;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 1, 1}, {-1, 1, 1}, {0, 2, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(0u, audio->AudSetCurWaveOutDevCmd(c.nIndex));
        EXPECT_EQ(c.nCalls, Calls("ZqvMt_AudSetWaveOutDevCmd").size()) << c.nIndex;
        EXPECT_EQ(c.nCurrent, audio->GetCurWaveOutDevIndex());
    }
    // Wave-out never re-applies a volume.
    EXPECT_TRUE(Calls("ZqvMt_CFGSetAudVolOutCfgCmd").empty());
    TDevCheckResult t;
    EXPECT_EQ(2, audio->GetSpeakerCheckResult(&t)->nState);
    EXPECT_STREQ(L"text:STRING_SPEAKER_WORK_NORMALLY", t.achTitle);
    EXPECT_EQ(1, audio->IsSpeakerAvailable());
}

TEST_F(AudioModuleTest, PlugNoticesAskForTheListAndTellAfterIt)
{
    struct Case
    {
        int nIn, nOut;
        bool bAsks;
        WPARAM wInserted;
    } cases[] = {{0, 0, false, 0}, {0, 1, true, 0}, {2, 0, true, 1}, {1, 1, true, 1}};
    for (const Case& c : cases)
    {
        host.sent.clear();
        ForgetCalls();
        TMtDevList* pIn = Devices({});
        TMtDevList* pOut = Devices({});
        pIn->byCnt = static_cast<uint8_t>(c.nIn);
        pOut->byCnt = static_cast<uint8_t>(c.nOut);
        Raise(EV_ZQVMT_AUD_DEVICE_CHECK, pIn, sizeof(*pIn), pOut, sizeof(*pOut));
        delete pIn;
        delete pOut;
        EXPECT_EQ(c.bAsks ? 1u : 0u, Calls("ZqvMt_AudGetWaveInDevListCmd").size()) << c.nIn << c.nOut;
        EXPECT_TRUE(Calls("ZqvMt_AudGetWaveOutDevListCmd").empty());
        EXPECT_EQ(0, host.Count(12025));
        uint32_t dwSecond = 77;
        WaveIn(Devices({"mic-1"}), &dwSecond);
        ASSERT_EQ(c.bAsks ? 1 : 0, host.Count(12025));
        if (c.bAsks)
        {
            EXPECT_EQ(c.wInserted, host.Last(12025)->wParam);
            EXPECT_EQ(reinterpret_cast<LPARAM>(&dwSecond), host.Last(12025)->lParam);
        }
    }
}

TEST_F(AudioModuleTest, VolumesMuteQuietAndPowerLevels)
{
    ZqvSimMedia_SetVolume("in", 40);
    ZqvSimMedia_SetVolume("out", 12);
    EXPECT_EQ(31u, audio->GetInputVol());
    EXPECT_EQ(12u, audio->GetOutputVol());
    audio->UpdateOutputVol(20);
    EXPECT_EQ(1u, Calls("ZqvMt_CFGSetAudVolOutCfgCmd 20").size());

    // The setters leave the flags to the SDK's answers.
    audio->MuteLocalMic(1);
    EXPECT_EQ(0, audio->IsMicMute());
    uint32_t dwOn = 1;
    Raise(EV_ZQVMT_CONF_MUTE_IND, &dwOn, 4);
    Raise(EV_ZQVMT_CONF_QUIET_IND, &dwOn, 4);
    EXPECT_EQ(1, audio->IsMicMute());
    EXPECT_EQ(1, audio->IsSpeakerQuiet());
    EXPECT_EQ(1, host.Count(12020));
    EXPECT_EQ(1, host.Count(12021));
    Raise(EV_ZQVMT_AUD_IN_VOL_IND, &dwOn, 4);
    Raise(EV_ZQVMT_AUD_OUT_VOL_IND, &dwOn, 4);
    EXPECT_EQ(1, host.Count(12134));
    EXPECT_EQ(1, host.Count(12135));

    TAudioPowerInd t = {0, 2, 70};
    Raise(EV_ZQVMT_AUD_POWER_IN, &t, sizeof(t));
    Raise(EV_ZQVMT_AUD_POWER_OUT, &t, 8);   // short: dropped
    ASSERT_EQ(1, host.Count(12366));
    EXPECT_EQ(70u, host.Last(12366)->wParam);
    EXPECT_EQ(0, host.Count(12365));
    audio->MicTest(1);
    audio->SpeakerTest(0);
    EXPECT_EQ(1u, Calls("ZqvMt_DiagnoseAudioInPowerTestCmd 2 0 1").size());
    EXPECT_EQ(1u, Calls("ZqvMt_DiagnoseAudioOutPowerTestCmd 3 0 0").size());
    audio->MicTest(0);
}

// Every slot by index through the interface the main program holds.
TEST_F(AudioModuleTest, SlotsAnswerThroughTheInterface)
{
    IMtcAudio* p = audio;
    EXPECT_EQ(audio->GetWaveInDevList(), p->GetWaveInDevList());
    EXPECT_EQ(0, p->GetCurWaveInDevIndex());
    EXPECT_EQ(0, p->GetNewWaveOutDevIndex());
    EXPECT_EQ(0u, p->AudSetCurWaveInDevCmd(0));
    EXPECT_EQ(0, p->IsMicAvailable());
    TMtDevList* l = Devices({"x"});
    l->byCnt = 250;   // a count past the record is clamped
    WaveOut(l);
    EXPECT_EQ(ZQVMT_MAX_DEV, p->GetWaveOutDevList()->byCnt);
}

// The module on the simulated platform: the world's devices, detection,
// plugging and the power test's levels as the dispatch delivers them.
class AudioOnPlatform : public SimWorldTest
{
protected:
    AudioOnPlatform() : SimWorldTest(L"audio") {}
    void StartHere()
    {
        LoadWorldJson("{\"devices\": {\"waveIn\": [{\"name\": \"Desk mic\", \"id\": \"mic-1\"}, {\"name\": \"Headset\", "
                      "\"id\": \"mic-2\"}], \"waveOut\": [{\"name\": \"Speakers\", \"id\": \"spk-1\"}], "
                      "\"videoCapture\": [{\"name\": \"Camera\", \"id\": \"cam-1\"}]}}");
        ASSERT_TRUE(TestSupport::StartClient({1, 2, 3, 4}));
        // Plug notices reach the user interface once its main window is up.
        GetChatPtr()->SetSwitchtoMainUISuccess();
    }
};

TEST_F(AudioOnPlatform, DetectionPlugsAndPowerTest)
{
    StartHere();
    IMtcAudio* p = GetAudioPtr();
    ASSERT_NE(nullptr, p);
    ClearSeen();
    DetectDevice();
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12019) >= 1; }, 20000));
    TestSupport::PumpFor(200);
    EXPECT_EQ(1, CountSeen(12019));
    EXPECT_EQ(2, p->GetWaveInDevList()->byCnt);
    EXPECT_EQ(1, p->GetWaveOutDevList()->byCnt);
    EXPECT_EQ(0, p->GetCurWaveInDevIndex());

    // A headset plugged in: told, listed, the new one named.
    ClearSeen();
    ASSERT_EQ(1, ZqvSimMedia_PlugDevice("waveIn", "USB headset", "mic-3"));
    EXPECT_EQ(0, ZqvSimMedia_PlugDevice("waveIn", "USB headset", "mic-3"));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12025) >= 1; }, 20000));
    EXPECT_EQ(1u, SeenOf(12025)[0].wParam);
    EXPECT_EQ(3, p->GetWaveInDevList()->byCnt);
    EXPECT_EQ(2, p->GetNewWaveInDevIndex());
    // The current microphone removed: the first left is chosen.
    p->AudSetCurWaveInDevCmd(2);
    ClearSeen();
    ASSERT_EQ(1, ZqvSimMedia_UnplugDevice("waveIn", "mic-3"));
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12025) >= 1; }, 20000));
    EXPECT_EQ(0u, SeenOf(12025)[0].wParam);
    EXPECT_EQ(2, p->GetWaveInDevList()->byCnt);
    EXPECT_EQ(0, p->GetCurWaveInDevIndex());

    // The microphone test's levels every 200 ms until it stops.
    ClearSeen();
    p->MicTest(1);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12366) >= 3; }, 20000));
    p->MicTest(0);
    EXPECT_EQ(0, ZqvSimMedia_IsPowerTestRunning("in"));
    TestSupport::PumpFor(300);
    int n = CountSeen(12366);
    TestSupport::PumpFor(600);
    EXPECT_EQ(n, CountSeen(12366));

    // Mute and volume answered by the platform.
    p->MuteLocalMic(1);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return p->IsMicMute() == 1; }, 20000));
    p->UpdateInputVol(25);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12134) >= 1; }, 20000));
    EXPECT_EQ(25u, p->GetInputVol());
}
