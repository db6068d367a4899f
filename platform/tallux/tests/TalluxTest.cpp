// tallux.dll as the main program reaches it: loaded at run time, exports by
// ordinal.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// GetProcAddress checks no signature, so these types have to match the exports exactly.
typedef HWND (*PFN_SHOW)(HWND);
typedef void (*PFN_VOID)();

// Looks an export up by its number instead of a name; an ordinal the DLL lacks gives null. The
// step through void* lets the pointer be cast to an unrelated function type without a warning.
template <class T>
T Proc(HMODULE hDll, int nOrdinal)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hDll, MAKEINTRESOURCEA(nOrdinal))));
}

// Follows one window through show, hide and destroy, and checks that hiding leaves the window in
// existence.
TEST(Tallux, StatisticsWindowBelongsToItsOwnerUntilDestroyed)
{
    HMODULE hDll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\tallux.dll").c_str());
    ASSERT_TRUE(hDll);
    auto pfnShow = Proc<PFN_SHOW>(hDll, 1);
    auto pfnHide = Proc<PFN_VOID>(hDll, 2);
    auto pfnDestroy = Proc<PFN_VOID>(hDll, 3);
    ASSERT_TRUE(pfnShow && pfnHide && pfnDestroy);

    // A real window is needed as owner, but it is never shown.
    HWND hOwner = CreateWindowExW(0, L"Static", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hOwner);
    HWND hWnd = pfnShow(hOwner);
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_EQ(hOwner, GetWindow(hWnd, GW_OWNER));
    pfnHide();
    EXPECT_TRUE(IsWindow(hWnd));
    EXPECT_FALSE(IsWindowVisible(hWnd));
    pfnDestroy();
    EXPECT_FALSE(IsWindow(hWnd));
    // The first call cleared the kept handle, so a second one must find nothing to destroy and
    // simply return.
    pfnDestroy();
    // Windows destroys owned windows together with their owner, so the owner goes last; earlier,
    // it would take the statistics window along and the checks on pfnDestroy would prove nothing.
    DestroyWindow(hOwner);
    FreeLibrary(hDll);
}

TEST(Tallux, StatisticLogSwitchAnswersThePreviousState)
{
    // Loaded by its bare name, so the DLL must lie where Windows' own search finds it.
    HMODULE hDll = LoadLibraryW(L"tallux.dll");
    ASSERT_NE(nullptr, hDll);
    typedef int (*PFN_SETLOG)(int, int);
    auto pfnSet = Proc<PFN_SETLOG>(hDll, 9);
    ASSERT_NE(nullptr, pfnSet);
    // Brings the switch to off first. The answer is not checked, because it depends on what ran
    // before in this process.
    pfnSet(0, 0);
    EXPECT_EQ(0, pfnSet(1, 3));
    // The answer is the earlier switch, 1, and not the earlier level, 3.
    EXPECT_EQ(1, pfnSet(1, 5));
    EXPECT_EQ(1, pfnSet(0, 0));
    EXPECT_EQ(0, pfnSet(0, 0));
    FreeLibrary(hDll);
}

}  // namespace

namespace {

// Both counters must move even while no window exists, because the middleware may report before
// anyone opens it.
TEST(Tallux, ResetAndNetworkRefreshAreCountedWithOrWithoutTheWindow)
{
    HMODULE hDll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\tallux.dll").c_str());
    ASSERT_TRUE(hDll);
    typedef int (*PFN_GET)();
    // The counters live as long as the DLL stays loaded, so the test compares with their starting
    // values instead of with 0.
    const int nReset = Proc<PFN_GET>(hDll, 40)();
    const int nNet = Proc<PFN_GET>(hDll, 41)();
    // One reset and one network update without a window. The update comes second and leaves the
    // figures live, so the window opened next reads the monitor at once.
    Proc<PFN_VOID>(hDll, 4)();
    Proc<PFN_VOID>(hDll, 5)();
    HWND hWnd = Proc<PFN_SHOW>(hDll, 1)(nullptr);
    ASSERT_TRUE(IsWindow(hWnd));
    // The second update, now with a window to refresh. Opening the window counted as neither,
    // hence one reset and two updates below.
    Proc<PFN_VOID>(hDll, 5)();
    EXPECT_EQ(nReset + 1, Proc<PFN_GET>(hDll, 40)());
    EXPECT_EQ(nNet + 2, Proc<PFN_GET>(hDll, 41)());
    // The window's code lies in the DLL, so the window has to be gone before the library is
    // released.
    Proc<PFN_VOID>(hDll, 3)();
    FreeLibrary(hDll);
}

}  // namespace

#include <cstring>
#include <vector>

#include "MirvoTestSupport.h"
#include "StatisticWnd.h"
#include "IMtcMonitor.h"
#include "VerAde.h"
#include "ZqvMtMediaTypes.h"
#include "ZqvSimMedia.h"

namespace {

// Checks ReadStatistic alone, on a record built by hand, without a window or a monitor.
TEST(TalluxFigures, EachStreamsFiguresComeFromItsRecordAndTheLossWordsStayWhereTheyWere)
{
    EXPECT_FALSE(ReadStatistic(nullptr, ZQVMT_STAT_SIZE).bValid);
    std::vector<uint8_t> record(ZQVMT_STAT_SIZE, 0);
    EXPECT_FALSE(ReadStatistic(record.data(), record.size() - 1).bValid) << "a short record is none";
    // States the pairing of streams and offsets a second time, independently of kStreams, so that
    // two entries swapped there fail here.
    const struct
    {
        int nStream;
        size_t nRecord;
    } streams[] = {{STAT_AUDIO_SEND, ZQVMT_STAT_AUDIO_SEND},
                   {STAT_AUDIO_RECV, ZQVMT_STAT_AUDIO_RECV},
                   {STAT_VIDEO_SEND, ZQVMT_STAT_VIDEO_SEND1},
                   {STAT_VIDEO_RECV, ZQVMT_STAT_VIDEO_RECV},
                   {STAT_VIDEO_SECOND, ZQVMT_STAT_VIDEO_SEND2}};
    // Every field of every stream a value of its own: stream * 100 + field.
    for (const auto& st : streams)
        for (uint32_t f = 0; f < 6; ++f)
        {
            // The loss (field 3) of STAT_VIDEO_RECV (stream 3) becomes 303, for example. No two
            // fields share a value, so a word read from the wrong place cannot pass by chance.
            const uint32_t dw = static_cast<uint32_t>(st.nStream) * 100 + f;
            // Writes by position, six consecutive words per stream, and so also pins the field
            // offsets that ReadStatistic uses: bit rate, frame rate, jitter, loss, width, height.
            memcpy(&record[st.nRecord + f * 4], &dw, 4);
        }
    const TStatisticFigures t = ReadStatistic(record.data(), record.size());
    ASSERT_TRUE(t.bValid);
    for (const auto& st : streams)
    {
        const TStreamFigures& f = t.atStream[st.nStream];
        const uint32_t b = static_cast<uint32_t>(st.nStream) * 100;
        EXPECT_EQ(b + 0, f.dwKbps) << st.nStream;
        EXPECT_EQ(b + 1, f.dwFps) << st.nStream;
        EXPECT_EQ(b + 2, f.dwJitter) << st.nStream;
        EXPECT_EQ(b + 3, f.dwLoss) << st.nStream;
        EXPECT_EQ(b + 4, f.dwWidth) << st.nStream;
        EXPECT_EQ(b + 5, f.dwHeight) << st.nStream;
    }
    // The words the main program's signal bars read are these streams' losses.
    uint32_t dw = 0;
    // These offsets count from the start of the record, not of a stream, and must meet the loss
    // field that ReadStatistic found.
    memcpy(&dw, &record[ZQVMT_STAT_VIDEO_LOSS_RECV], 4);
    EXPECT_EQ(t.atStream[STAT_VIDEO_RECV].dwLoss, dw);
    memcpy(&dw, &record[ZQVMT_STAT_VIDEO_LOSS_SEND1], 4);
    EXPECT_EQ(t.atStream[STAT_VIDEO_SEND].dwLoss, dw);
    memcpy(&dw, &record[ZQVMT_STAT_VIDEO_LOSS_SEND2], 4);
    EXPECT_EQ(t.atStream[STAT_VIDEO_SECOND].dwLoss, dw);
}

TEST(TalluxWindow, ShowsNoFiguresOutsideACallAndClearsThemAtTheEnd)
{
    // There is no delete to match: the window frees itself when destroyed, so pWnd must not be
    // used after DestroyWindow.
    CStatisticWnd* pWnd = new CStatisticWnd;
    // Not live, so Init takes the path of Reset and the monitor is not asked.
    HWND hWnd = pWnd->Open(nullptr, false);
    ASSERT_TRUE(IsWindow(hWnd));
    ShowWindow(hWnd, SW_SHOW);
    LumoraCore::CPaintManagerUI* pm = pWnd->GetPaintManagerPtr();
    EXPECT_FALSE(pWnd->Shown().bValid) << "the monitor's empty record is no figure";
    EXPECT_EQ(L"-", MirvoTest::Text(pm->FindControl(L"ValueVideoRecvLoss")));
    EXPECT_EQ(MirvoTest::English(L"STRING_STAT_NONE"), MirvoTest::Text(pm->FindControl(L"TextNote")));
    // A refresh makes even a record of zeros valid. The loss then reads "0 %" rather than a dash,
    // because RowText shows the loss of a stream without a bit rate too.
    pWnd->Refresh();
    EXPECT_TRUE(pWnd->Shown().bValid) << "a report makes the figures live";
    EXPECT_EQ(L"0 %", MirvoTest::Text(pm->FindControl(L"ValueVideoRecvLoss")));
    EXPECT_EQ(L"", MirvoTest::Text(pm->FindControl(L"TextNote")));
    pWnd->Reset();
    EXPECT_FALSE(pWnd->Shown().bValid);
    EXPECT_EQ(L"-", MirvoTest::Text(pm->FindControl(L"ValueVideoSendLoss")));
    EXPECT_EQ(MirvoTest::English(L"STRING_STAT_TITLE"), MirvoTest::Text(pm->FindControl(L"title")));
    DestroyWindow(hWnd);
    // Lets messages left over from the destruction be handled before the next test begins.
    MirvoTest::PumpFor(10);
}

TEST(TalluxWindow, ShowsEachStreamsFiguresAsTheMonitorReportsThem)
{
    IMtcMonitor* pMonitor = GetMonitorPtr();
    ASSERT_NE(nullptr, pMonitor);
    // The report does not come with this call but while messages are pumped, so the loop below
    // waits up to five seconds for it.
    pMonitor->ReqStatisticInfo();
    const DWORD dwStart = GetTickCount();
    uint32_t dwKbps = 0;
    // The unsigned difference stays right even when the tick count wraps to 0 during the wait.
    while (dwKbps == 0 && GetTickCount() - dwStart < 5000)
    {
        MirvoTest::PumpFor(10);
        // A bit rate other than 0 in the first video stream is the sign that the report has
        // arrived.
        memcpy(&dwKbps, pMonitor->GetStatisticInfo()->abyData + ZQVMT_STAT_VIDEO_SEND1 + ZQVMT_STAT_FIELD_KBPS, 4);
    }
    ASSERT_NE(0u, dwKbps) << "the simulated call's report came";
    CStatisticWnd* pWnd = new CStatisticWnd;
    // Opened as live, the window must show the figures without a call to Refresh.
    HWND hWnd = pWnd->Open(nullptr, true);
    ASSERT_TRUE(IsWindow(hWnd));
    LumoraCore::CPaintManagerUI* pm = pWnd->GetPaintManagerPtr();
    // The size text is split after \x00D7 because a hex escape takes in every hex digit that
    // follows, and would swallow the 720.
    const struct
    {
        const wchar_t* pszName;
        const wchar_t* pszText;
    } cases[] = {
        {L"ValueVideoSendKbps", L"1024 kbit/s"}, {L"ValueVideoSendFps", L"25 fps"},
        {L"ValueVideoSendSize", L"1280\x00D7" L"720"}, {L"ValueVideoSendJitter", L"10 ms"},
        {L"ValueVideoRecvKbps", L"960 kbit/s"},  {L"ValueAudioRecvJitter", L"12 ms"},
        {L"ValueAudioSendFps", L"-"},            // audio has no frames
        {L"ValueAudioSendSize", L"-"},
        {L"ValueVideoSecondKbps", L"-"},         // no second stream is sent
        {L"ValueVideoSecondLoss", L"0 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pszText, MirvoTest::Text(pm->FindControl(c.pszName))) << c.pszName;
    pWnd->Reset();
    EXPECT_EQ(L"-", MirvoTest::Text(pm->FindControl(L"ValueVideoSendKbps")));
    DestroyWindow(hWnd);
    MirvoTest::PumpFor(10);
}

// The simulated call's loss, set from outside, read back from the monitor's record.
TEST(TalluxWindow, EachRefreshShowsTheLossOfTheCallsLatestReport)
{
    IMtcMonitor* pMonitor = GetMonitorPtr();
    ASSERT_NE(nullptr, pMonitor);
    CStatisticWnd* pWnd = new CStatisticWnd;
    // Opened without figures, so the first round starts from a dash in the loss fields.
    HWND hWnd = pWnd->Open(nullptr, false);
    ASSERT_TRUE(IsWindow(hWnd));
    LumoraCore::CPaintManagerUI* pm = pWnd->GetPaintManagerPtr();
    const struct
    {
        // The sent loss is expected in both the first and the second video stream. Each received
        // loss differs from the one before; with two equal ones the wait below could end on the
        // old report.
        int32_t nRecv, nSend;
        const wchar_t *pszRecv, *pszSend;
    } cases[] = {
        {7, 3, L"7 %", L"3 %"},
        {12, 0, L"12 %", L"0 %"},
        {250, 40, L"100 %", L"40 %"},  // the monitor's word beyond all packets lost
    };
    for (const auto& c : cases)
    {
        ZqvSimMedia_SetCallLoss(c.nRecv, c.nSend);
        pMonitor->ReqStatisticInfo();
        const DWORD dwStart = GetTickCount();
        uint32_t dwRecv = 0;
        // Waits for the raw word, which is 250 in the last case; the cap to 100 is applied only to
        // the text. The messages are pumped at least once before the first look.
        do
        {
            MirvoTest::PumpFor(10);
            memcpy(&dwRecv, pMonitor->GetStatisticInfo()->abyData + ZQVMT_STAT_VIDEO_LOSS_RECV, 4);
        } while (dwRecv != static_cast<uint32_t>(c.nRecv) && GetTickCount() - dwStart < 5000);
        ASSERT_EQ(static_cast<uint32_t>(c.nRecv), dwRecv) << "the report came";
        // The record is already new, but the window still shows the round before: a dash, then "7
        // %", then "12 %".
        EXPECT_NE(c.pszRecv, MirvoTest::Text(pm->FindControl(L"ValueVideoRecvLoss"))) << "shown only once refreshed";
        pWnd->Refresh();
        EXPECT_EQ(c.pszRecv, MirvoTest::Text(pm->FindControl(L"ValueVideoRecvLoss"))) << c.nRecv;
        EXPECT_EQ(c.pszSend, MirvoTest::Text(pm->FindControl(L"ValueVideoSendLoss"))) << c.nSend;
        EXPECT_EQ(c.pszSend, MirvoTest::Text(pm->FindControl(L"ValueVideoSecondLoss"))) << c.nSend;
    }
    // The monitor keeps the last report: the world's figures are reported again for the tests after.
    ZqvSimMedia_SetCallLoss(-1, -1);
    pMonitor->ReqStatisticInfo();
    const DWORD dwBack = GetTickCount();
    // Starts from the last loss set above, so the loop runs until the record holds something else
    // or five seconds have passed.
    uint32_t dwRecv = 250;
    while (dwRecv == 250 && GetTickCount() - dwBack < 5000)
    {
        MirvoTest::PumpFor(10);
        memcpy(&dwRecv, pMonitor->GetStatisticInfo()->abyData + ZQVMT_STAT_VIDEO_LOSS_RECV, 4);
    }
    EXPECT_NE(250u, dwRecv);
    DestroyWindow(hWnd);
    MirvoTest::PumpFor(10);
}

}  // namespace
