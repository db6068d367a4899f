// probita.dll as the main program reaches it: loaded at run time, exports by
// ordinal.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

typedef HWND (*PFN_SHOW)();
typedef void (*PFN_VOID)();

// Looks an export up by its number: MAKEINTRESOURCEA packs the ordinal into the name argument.
// Nothing checks T against the export, so each caller must name the signature the DLL really has;
// the step through void* lets one function pointer type be turned into another.
template <class T>
T Proc(HMODULE hDll, int nOrdinal)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hDll, MAKEINTRESOURCEA(nOrdinal))));
}

// Drives one window through show, hide, show and destroy with ordinals 3, 15 and 11. Each step
// relies on the handle the DLL keeps between calls.
TEST(Probita, DiagnosisWindowShowsHidesAndIsDestroyed)
{
    HMODULE hDll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\probita.dll").c_str());
    ASSERT_TRUE(hDll);
    auto pfnShow = Proc<PFN_SHOW>(hDll, 3);
    auto pfnDestroy = Proc<PFN_VOID>(hDll, 11);
    auto pfnHide = Proc<PFN_VOID>(hDll, 15);
    ASSERT_TRUE(pfnShow && pfnDestroy && pfnHide);

    HWND hWnd = pfnShow();
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_TRUE(IsWindowVisible(hWnd));
    pfnHide();
    EXPECT_FALSE(IsWindowVisible(hWnd));
    // Hiding leaves the window standing, so the DLL still finds its handle valid and opens the
    // same object again instead of making a second one.
    EXPECT_EQ(hWnd, pfnShow()) << "the hidden window is shown again";
    EXPECT_TRUE(IsWindowVisible(hWnd));
    pfnDestroy();
    EXPECT_FALSE(IsWindow(hWnd));
    // The first destroy cleared the kept handle and object pointer, so this call and the hide
    // after it find no window and do nothing.
    pfnDestroy();
    pfnHide();  // neither needs a window
    // Unloading comes last because the window's code is in the DLL: a window still standing here
    // would be left with handlers that are no longer mapped.
    FreeLibrary(hDll);
}

}  // namespace

namespace {

// Checks the page export and the record of reloaded kinds, which the DLL keeps as one bit per kind
// whether or not a window is open.
TEST(Probita, OpensByPageAndRecordsTheDeviceListsReloaded)
{
    HMODULE hDll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\probita.dll").c_str());
    ASSERT_TRUE(hDll);
    typedef HWND (*PFN_PAGE)(int);
    typedef void (*PFN_KIND)(int);
    typedef int (*PFN_GET)();
    // Page 3 is the speaker page. Ordinal 16 takes the page number, while ordinal 3 always asks
    // for page 0.
    HWND hWnd = Proc<PFN_PAGE>(hDll, 16)(3);
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_EQ(3, Proc<PFN_GET>(hDll, 40)());
    EXPECT_EQ(hWnd, Proc<PFN_SHOW>(hDll, 3)()) << "one diagnosis window";
    // Reading the record also clears it, so this first read drops earlier bits and the check below
    // sees those of the loop alone.
    Proc<PFN_GET>(hDll, 41)();
    for (int nKind : {1, 3, 0, 4})
        Proc<PFN_KIND>(hDll, 17)(nKind);
    // Kinds 1 and 3 set 2 and 8, so the record reads 10. Kinds 0 and 4 return before a bit is set
    // or a list is reloaded.
    EXPECT_EQ((1 << 1) | (1 << 3), Proc<PFN_GET>(hDll, 41)()) << "kinds outside 1 to 3 are ignored";
    Proc<PFN_VOID>(hDll, 11)();
    FreeLibrary(hDll);
}

}  // namespace

#include <utility>
#include <vector>

#include "ComboUI.h"
#include "DiagnoseWnd.h"
#include "MirvoTestSupport.h"
#include "OptionUI.h"
#include "ProgressUI.h"
#include "VerAdeMsg.h"

namespace {

// Stands in for the DLL's host and keeps every code and value in the order raised, so that tests
// can check both what was told and how often.
class CRecordingHost : public IDiagnoseHost
{
public:
    void RaiseCallBack(int nCode, int nValue) override { vecCalls.push_back({nCode, nValue}); }
    std::vector<std::pair<int, int>> vecCalls;
};

// Builds the window class directly, without the DLL, so that tests reach its state and controls.
// Each test starts on the microphone page with a recorder of its own as host.
class DiagnoseWindow : public MirvoTest::CWindowTest<CDiagnoseWnd>
{
protected:
    void SetUp() override
    {
        // Made with new because the window object frees itself when its window is destroyed; the
        // host it is given must outlive it.
        m_pWnd = new CDiagnoseWnd(&m_host);
        m_hWnd = m_pWnd->Open(DIAG_PAGE_MIC);
        ASSERT_TRUE(IsWindow(m_hWnd));
        MirvoTest::PumpFor(20);
    }

    CRecordingHost m_host;
};

// Follows the picture window through four calls: set on opening the camera page, clear on leaving
// it, set on coming back and clear on hiding. Opening the page while it is already shown must add
// none.
TEST_F(DiagnoseWindow, TheCameraPageHandsItsPictureWindowOverAndTakesItBack)
{
    EXPECT_TRUE(m_host.vecCalls.empty()) << "the microphone page needs no picture";
    m_pWnd->Open(DIAG_PAGE_CAMERA);
    ASSERT_EQ(1u, m_host.vecCalls.size());
    EXPECT_EQ(DIAG_CB_SET_LOCAL_VIDEO, m_host.vecCalls[0].first);
    // The callback carries the handle as an int. Window handles have 32 significant bits, so
    // widening the int with its sign gives back the same handle on 64-bit Windows too.
    HWND hPreview = reinterpret_cast<HWND>(static_cast<INT_PTR>(m_host.vecCalls[0].second));
    EXPECT_EQ(m_pWnd->PreviewWnd(), hPreview);
    EXPECT_TRUE(IsWindowVisible(hPreview));
    EXPECT_EQ(m_hWnd, GetParent(hPreview));
    m_pWnd->Open(DIAG_PAGE_CAMERA);
    EXPECT_EQ(1u, m_host.vecCalls.size()) << "handed over once while it is shown";
    // The user goes to the network page: the picture is given back.
    auto* pOpt = dynamic_cast<LumoraCore::COptionUI*>(Find(L"OptNetwork"));
    ASSERT_NE(nullptr, pOpt);
    // Selecting the option takes the route of a user's click, through the window's notification,
    // and not through Open as the other page changes here do.
    pOpt->Selected(true);
    MirvoTest::PumpFor(10);
    EXPECT_EQ(DIAG_PAGE_NETWORK, m_pWnd->ShownPage());
    ASSERT_EQ(2u, m_host.vecCalls.size());
    EXPECT_EQ(DIAG_CB_CLEAR_LOCAL_VIDEO, m_host.vecCalls[1].first);
    m_pWnd->Open(DIAG_PAGE_CAMERA);
    m_pWnd->Hide();
    // Coming back to the camera page added the third call, so the clear raised by hiding is the
    // fourth, at index 3.
    ASSERT_EQ(4u, m_host.vecCalls.size());
    EXPECT_EQ(DIAG_CB_CLEAR_LOCAL_VIDEO, m_host.vecCalls[3].first) << "hiding gives the picture back";
}

TEST_F(DiagnoseWindow, TheNetworkPageTellsTheStateBeforeLogin)
{
    MirvoTest::CLoginIniScope ini;
    MirvoTest::WriteIni(L"Server", L"SerCount", L"1");
    // The address is written before the page is opened, because the text is compared straight
    // after Open with nothing in between to refresh it.
    MirvoTest::WriteIni(L"Server", L"ServerAddr0", L"127.0.50.10");
    m_pWnd->Open(DIAG_PAGE_NETWORK);
    EXPECT_EQ(L"127.0.50.10", MirvoTest::Text(Find(L"ValueServer")));
    for (const wchar_t* psz : {L"ValueLogin", L"ValueIm", L"ValuePlatform", L"ValueDcs"})
        EXPECT_EQ(MirvoTest::English(L"STRING_DIAG_NET_DOWN"), MirvoTest::Text(Find(psz)));
    // These pages are not opened here: their lists and state texts must already be filled while
    // the network page is the one shown.
    for (int nPage : {DIAG_PAGE_MIC, DIAG_PAGE_SPEAKER, DIAG_PAGE_CAMERA})
    {
        auto* pCombo = dynamic_cast<LumoraCore::CComboUI*>(
            Find(nPage == DIAG_PAGE_MIC ? L"ComboMic" : nPage == DIAG_PAGE_SPEAKER ? L"ComboSpeaker" : L"ComboCamera"));
        ASSERT_NE(nullptr, pCombo);
        const wchar_t* pszState = nPage == DIAG_PAGE_MIC       ? L"TextMicState"
                                  : nPage == DIAG_PAGE_SPEAKER ? L"TextSpeakerState"
                                                               : L"TextCameraState";
        // Both outcomes pass, as the number of devices depends on the media the test runs with: an
        // empty list must say so, and a filled one must have a row chosen.
        if (pCombo->GetCount() == 0)
            EXPECT_EQ(MirvoTest::English(L"STRING_DIAG_NO_DEVICE"), MirvoTest::Text(Find(pszState))) << nPage;
        else
            EXPECT_GE(pCombo->GetCurSel(), 0) << "the device in use is chosen";
    }
}

TEST_F(DiagnoseWindow, TheMetersFollowTheMiddlewaresLevelsWhileATestRuns)
{
    auto* pMicMeter = dynamic_cast<LumoraCore::CProgressUI*>(Find(L"MicMeter"));
    auto* pSpeakerMeter = dynamic_cast<LumoraCore::CProgressUI*>(Find(L"SpeakerMeter"));
    ASSERT_TRUE(pMicMeter && pSpeakerMeter);
    // A level of 70 is posted before any test was started; the window must drop it, and the meter
    // stays at 0.
    PostMessageW(m_hWnd, MTC_UI_DIAGNOSE_AUDIO_POWER_IN, 70, 0);
    MirvoTest::PumpFor(10);
    EXPECT_EQ(0, pMicMeter->GetValue()) << "no reading is taken while no test runs";

    // The middleware's own readings of the running test reach the meter.
    Click(L"BtnMicTest");
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms. The limit turns a reading that never comes into a failed check instead of a
    // hang.
    const DWORD dwStart = GetTickCount();
    while (m_pWnd->MicLevel() == 0 && GetTickCount() - dwStart < 5000)
        MirvoTest::PumpFor(10);
    EXPECT_GT(m_pWnd->MicLevel(), 0);
    EXPECT_EQ(m_pWnd->MicLevel(), pMicMeter->GetValue());

    // The cases build on each other: the third expects the microphone meter at 100 because the
    // second left it there, while its own level of 60 is for the speaker and is dropped.
    struct
    {
        UINT uMsg;
        WPARAM wLevel;
        int nMic, nSpeaker;
    } cases[] = {
        {MTC_UI_DIAGNOSE_AUDIO_POWER_IN, 40, 40, 0},
        {MTC_UI_DIAGNOSE_AUDIO_POWER_IN, 250, 100, 0},  // never beyond the meter
        {MTC_UI_DIAGNOSE_AUDIO_POWER, 60, 100, 0},      // the speaker test does not run
    };
    for (const auto& c : cases)
    {
        // The synthetic readings keep coming: the case's is sent, and read at once.
        SendMessageW(m_hWnd, c.uMsg, c.wLevel, 0);
        EXPECT_EQ(c.nMic, pMicMeter->GetValue()) << c.wLevel;
        EXPECT_EQ(c.nSpeaker, pSpeakerMeter->GetValue()) << c.wLevel;
    }
    Click(L"BtnMicTest");
    EXPECT_EQ(0, pMicMeter->GetValue()) << "the meter falls when the test stops";
    // Readings come every 200 ms while a test runs, so 300 ms is long enough for a late one to
    // show up if stopping had not ended them.
    MirvoTest::PumpFor(300);
    EXPECT_EQ(0, m_pWnd->MicLevel()) << "and stays down";
}

}  // namespace

#include "IMtcNMS.h"
#include "VerAde.h"

namespace {

// Runs a whole check: the click starts it and locks the button, the answer comes by message, and
// the line shown must hold the rates the middleware recorded.
TEST_F(DiagnoseWindow, TheNetworkCheckMeasuresTheBandwidthThroughTheMiddleware)
{
    m_pWnd->Open(DIAG_PAGE_NETWORK);
    Click(L"BtnNetCheck");
    EXPECT_TRUE(m_pWnd->SpeedTesting());
    EXPECT_EQ(MirvoTest::English(L"STRING_DIAG_NET_SPEED_TESTING"), MirvoTest::Text(Find(L"ValueSpeed")));
    EXPECT_FALSE(Find(L"BtnNetCheck")->IsEnabled()) << "one check at a time";
    const DWORD dwStart = GetTickCount();
    // The flag falls when the answer is handled, which needs messages to be pumped; a plain sleep
    // here would never let it arrive.
    while (m_pWnd->SpeedTesting() && GetTickCount() - dwStart < 30000)
        MirvoTest::PumpFor(20);
    ASSERT_FALSE(m_pWnd->SpeedTesting()) << "the middleware's answer reached the window";
    EXPECT_TRUE(Find(L"BtnNetCheck")->IsEnabled());
    // The figures are those of the transfers the middleware just timed.
    IMtcNMS* pNms = GetNmsPtr();
    ASSERT_NE(nullptr, pNms);
    const TZqvBandwidthResult* pResult = pNms->GetBandwidthDetectResult();
    // Type 0 is a check that succeeded. For another type the line would show the failure text, and
    // the rates below would not be in it.
    ASSERT_EQ(0u, pResult->dwType);
    EXPECT_GT(pResult->dwUpRate, 0u);
    const std::wstring strShown = MirvoTest::Text(Find(L"ValueSpeed"));
    EXPECT_NE(std::wstring::npos, strShown.find(std::to_wstring(pResult->dwUpRate) + L" kbit/s")) << strShown;
    EXPECT_NE(std::wstring::npos, strShown.find(std::to_wstring(pResult->dwDownRate) + L" kbit/s")) << strShown;
}

// Sends made-up results straight to the window, so that each form of the line is checked without a
// transfer.
TEST_F(DiagnoseWindow, TheBandwidthLineShowsEachAnswerAsItComes)
{
    m_pWnd->Open(DIAG_PAGE_NETWORK);
    const std::wstring strFailed = MirvoTest::English(L"STRING_DIAG_NET_SPEED_FAILED");
    // The second figure is the upload rate and the fourth the download rate. Type 1 gives the
    // failure text even with rates filled in, while type 0 with zero rates is a true answer and
    // reads 0 kbit/s.
    const struct
    {
        TZqvBandwidthResult tResult;
        std::wstring strText;
    } cases[] = {
        {{0, 512, 0, 2048, 0},
         MirvoTest::English(L"STRING_DIAG_NET_UP") + L" 512 kbit/s    " + MirvoTest::English(L"STRING_DIAG_NET_DOWNLOAD") +
             L" 2048 kbit/s"},
        {{1, 512, 0, 2048, 0}, strFailed},  // a failed check's rates are no figures
        {{0, 0, 0, 0, 0},
         MirvoTest::English(L"STRING_DIAG_NET_UP") + L" 0 kbit/s    " + MirvoTest::English(L"STRING_DIAG_NET_DOWNLOAD") +
             L" 0 kbit/s"},
    };
    for (const auto& c : cases)
    {
        TZqvBandwidthResult t = c.tResult;
        // The message carries a pointer to the local record. SendMessage returns after the window
        // has handled it, so the record is still alive; a posted message would find it gone.
        SendMessageW(m_hWnd, 12367, reinterpret_cast<WPARAM>(&t), 0);
        EXPECT_EQ(c.strText, MirvoTest::Text(Find(L"ValueSpeed"))) << c.tResult.dwType << " " << c.tResult.dwUpRate;
    }
    // Without a record the line must keep what the last case left, which is why the expected text
    // is that of the zero rates. A case added at the end of the table changes this expectation.
    SendMessageW(m_hWnd, 12367, 0, 0);
    EXPECT_EQ(MirvoTest::English(L"STRING_DIAG_NET_UP") + L" 0 kbit/s    " + MirvoTest::English(L"STRING_DIAG_NET_DOWNLOAD") +
                  L" 0 kbit/s",
              MirvoTest::Text(Find(L"ValueSpeed")))
        << "a notice without its record changes nothing";
}

}  // namespace

#include "IMtcAudio.h"
#include "IMtcCam.h"
#include "ZqvSimMedia.h"

namespace {

// The middleware's list of a kind, read as the window reads it.
struct TKindAccess
{
    // The first two read what the middleware holds now, and the index counts into that list. The
    // third merely asks for a fresh list, so callers must poll for the result.
    const TMtDevList* (*pfnList)();
    int (*pfnCurrent)();
    int (*pfnAsk)();
};

// Gives the first row with that name, or -1 when there is none or the list is null. The count is
// also held to the array's size, and the comparison stops at the end of the name field, so a name
// without a terminator is not overrun.
int IndexOf(const TMtDevList* pList, const char* pszName)
{
    for (int i = 0; pList && i < pList->byCnt && i < ZQVMT_MAX_DEV; ++i)
        if (strncmp(pList->atDev[i].achDevName, pszName, sizeof pList->atDev[i].achDevName) == 0)
            return i;
    return -1;
}

// For each kind a device is plugged in, listed, chosen and unplugged. The window's list must
// change at ReloadDevices and not before, and choosing a row must reach both the middleware and
// the host.
TEST_F(DiagnoseWindow, APluggedDeviceIsListedWhenItsListIsReloadedAndChoosingItSetsItAndTellsTheMainProgram)
{
    const struct
    {
        const char* pszKind;
        // Also passed to ReloadDevices as the device kind, which works because pages 1 to 3 share
        // the kinds' numbers.
        int nPage;
        const wchar_t* pszCombo;
        TKindAccess access;
        // Builds the host calls expected from choosing row nIndex. The audio kinds report that
        // index; the camera reports its picture window instead.
        std::vector<std::pair<int, int>> (*pfnCalls)(int nIndex, INT_PTR nPreview);
    } cases[] = {
        {"waveIn", DIAG_PAGE_MIC, L"ComboMic",
         {[] { return GetAudioPtr()->GetWaveInDevList(); }, [] { return GetAudioPtr()->GetCurWaveInDevIndex(); },
          [] { return GetAudioPtr()->AudGetWaveInDevListCmd(); }},
         [](int n, INT_PTR) { return std::vector<std::pair<int, int>>{{DIAG_CB_MIC_CHANGED, n}}; }},
        {"waveOut", DIAG_PAGE_SPEAKER, L"ComboSpeaker",
         {[] { return GetAudioPtr()->GetWaveOutDevList(); }, [] { return GetAudioPtr()->GetCurWaveOutDevIndex(); },
          [] { return GetAudioPtr()->AudGetWaveOutDevListCmd(); }},
         [](int n, INT_PTR) { return std::vector<std::pair<int, int>>{{DIAG_CB_SPEAKER_CHANGED, n}}; }},
        // The new camera's picture goes into the same window, handed over again.
        {"videoCapture", DIAG_PAGE_CAMERA, L"ComboCamera",
         {[] { return GetCamPtr()->GetVidCapDevList(); }, [] { return GetCamPtr()->GetCurVidCapDevIndex(); },
          [] { return GetCamPtr()->GetVidCapDevListCmd(); }},
         [](int, INT_PTR h) {
             return std::vector<std::pair<int, int>>{{DIAG_CB_CLEAR_LOCAL_VIDEO, 0},
                                                     {DIAG_CB_SET_LOCAL_VIDEO, static_cast<int>(h)}};
         }},
    };
    ASSERT_TRUE(GetAudioPtr() && GetCamPtr());
    // A device plugged in again is the one in use again: each run plugs one never seen.
    static int s_nRun = 0;
    const std::string strId = "diag-test-" + std::to_string(++s_nRun);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszKind);
        m_pWnd->Open(c.nPage);
        auto* pCombo = dynamic_cast<LumoraCore::CComboUI*>(Find(c.pszCombo));
        ASSERT_NE(nullptr, pCombo);
        // Counted before plugging, so that the check before the reload can show the window did not
        // refresh by itself.
        const int nBefore = pCombo->GetCount();
        ASSERT_EQ(1, ZqvSimMedia_PlugDevice(c.pszKind, "Diagnosis test device", strId.c_str()));
        // As the main program does on a device notice; the list comes later.
        c.access.pfnAsk();
        const DWORD dwStart = GetTickCount();
        while (IndexOf(c.access.pfnList(), "Diagnosis test device") < 0 && GetTickCount() - dwStart < 5000)
            MirvoTest::PumpFor(10);
        const int nIndex = IndexOf(c.access.pfnList(), "Diagnosis test device");
        ASSERT_GE(nIndex, 0) << "the middleware listed the new device";
        EXPECT_EQ(nBefore, pCombo->GetCount()) << "the list changes only when reloaded";

        m_pWnd->ReloadDevices(c.nPage);
        // Equal counts are required before a row is fetched: the combo keeps the order of the
        // middleware's list, so one index serves both.
        ASSERT_EQ(c.access.pfnList()->byCnt, pCombo->GetCount());
        EXPECT_EQ(L"Diagnosis test device", MirvoTest::Text(pCombo->GetItemAt(nIndex)));
        EXPECT_EQ(c.access.pfnCurrent(), pCombo->GetCurSel()) << "the device in use stays chosen";

        // Opening the camera page has already recorded a call. Clearing leaves just those that the
        // selection raises, since the whole list is compared.
        m_host.vecCalls.clear();
        pCombo->SelectItem(nIndex);
        const DWORD dwSet = GetTickCount();
        // The choice is a request the middleware carries out later, so its current index is polled
        // before it is checked.
        while (c.access.pfnCurrent() != nIndex && GetTickCount() - dwSet < 5000)
            MirvoTest::PumpFor(10);
        EXPECT_EQ(nIndex, c.access.pfnCurrent()) << "the middleware uses the chosen device";
        EXPECT_EQ(c.pfnCalls(nIndex, reinterpret_cast<INT_PTR>(m_pWnd->PreviewWnd())), m_host.vecCalls);

        ASSERT_EQ(1, ZqvSimMedia_UnplugDevice(c.pszKind, strId.c_str()));
        c.access.pfnAsk();
        // Two things are awaited, as the list may shrink before the index follows: with three
        // devices left, a current index of 3 would still point past the end.
        const DWORD dwGone = GetTickCount();
        // The device in use went: the middleware falls back on one still there.
        while ((IndexOf(c.access.pfnList(), "Diagnosis test device") >= 0 ||
                c.access.pfnCurrent() >= c.access.pfnList()->byCnt) &&
               GetTickCount() - dwGone < 5000)
            MirvoTest::PumpFor(10);
        ASSERT_LT(c.access.pfnCurrent(), c.access.pfnList()->byCnt);
        m_pWnd->ReloadDevices(c.nPage);
        EXPECT_EQ(c.access.pfnList()->byCnt, pCombo->GetCount()) << "a removed device leaves the list";
    }
}

}  // namespace

#include "IMtcConf.h"
#include "ZqvMtConf.h"
#include "ZqvSim.h"

namespace {

// A call's media would share the line: the check waits for the call's end.
TEST_F(DiagnoseWindow, NoBandwidthIsMeasuredDuringACall)
{
    IMtcConf* pConf = GetConfPtr();
    ASSERT_NE(nullptr, pConf);
    m_pWnd->Open(DIAG_PAGE_NETWORK);
    // Puts the middleware's conference state into a call without placing one, which is all the
    // check looks at here.
    pConf->SetCalling();
    Click(L"BtnNetCheck");
    EXPECT_FALSE(m_pWnd->SpeedTesting());
    EXPECT_EQ(MirvoTest::English(L"STRING_DIAG_NET_SPEED_IN_CALL"), MirvoTest::Text(Find(L"ValueSpeed")));
    // A refused check must leave the button usable, since the user has to be able to try again
    // after the call.
    EXPECT_TRUE(Find(L"BtnNetCheck")->IsEnabled());

    const uint32_t dwReason = 0;
    // The end of the call is raised as a platform event and handled later, so IsCalling is polled
    // before the second click.
    ASSERT_EQ(1, ZqvSim_InjectEvent(EV_ZQVMT_CONF_P2P_ENDED, &dwReason, sizeof dwReason, nullptr, 0));
    const DWORD dwStart = GetTickCount();
    while (pConf->IsCalling() && GetTickCount() - dwStart < 5000)
        MirvoTest::PumpFor(10);
    ASSERT_FALSE(pConf->IsCalling()) << "the call ended";
    Click(L"BtnNetCheck");
    EXPECT_TRUE(m_pWnd->SpeedTesting()) << "after the call the check runs";
    const DWORD dwWait = GetTickCount();
    // The started check is waited out, so the test does not end with an answer still on its way to
    // the window.
    while (m_pWnd->SpeedTesting() && GetTickCount() - dwWait < 30000)
        MirvoTest::PumpFor(20);
    EXPECT_FALSE(m_pWnd->SpeedTesting());
}

}  // namespace
