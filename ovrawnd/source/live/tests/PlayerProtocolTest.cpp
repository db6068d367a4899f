// The player host and the player program as two real processes: the hand-over after the hello, the commands
// and the player's notices, full screen, a stranger's hello, and the player's end seen by the host.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerProtocol.h"
#include "VerticalLayoutUI.h"
#include "live/LiveDlg.h"
#include "live/tests/VrsWorld.h"
#include "video/LiveVideoWnd.h"
#include "organization/tests/ListTestWindow.h"

using namespace LumoraCore;

namespace {

using vrsworld::kArea;
using vrsworld::kToken;

// Points at the running test's m_notices, since a window procedure has no fixture to reach. It is
// null outside SetUp and TearDown, and NoticeProc then leaves the messages to the default
// handling.
std::vector<MSG>* g_pNotices = nullptr;

LRESULT CALLBACK NoticeProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // The test is on a range, so the host's notices must keep their values between these two
    // constants: one moved outside would never be counted. Whatever falls inside is recorded and
    // goes no further.
    if (m >= WM_LIVE_PLAYER_PLAYING && m <= WM_LIVE_PANES_SWAPPED && g_pNotices)
    {
        MSG msg = {h, m, w, l};
        g_pNotices->push_back(msg);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class PlayerProtocol : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The world is started once for the suite. Room 21 gives the two live streams, L21/0 and
        // L21/1, and programme 31 gives V31/0 with its 65 seconds.
        vrsworld::Start(kArea, kToken,
                        "\"liveRooms\": [{\"name\": \"Hall\", \"room\": 21, \"sources\": [{\"name\": \"Stage\", "
                        "\"number\": \"7001\"}, {\"name\": \"Slides\", \"number\": \"7011\"}]}],"
                        "\"vodRooms\": [{\"name\": \"Programme\", \"vod\": 31, \"totalTime\": 65}]",
                        L"player_protocol_world.json");
    }
    static void TearDownTestSuite() { ZqvSim_Reset(); }

    void SetUp() override
    {
        g_pNotices = &m_notices;
        ASSERT_TRUE(m_wnd.Create(480, 300));
        WNDCLASSW wc = {};
        wc.lpfnWndProc = NoticeProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PlayerProtocolNotices";
        // Each test registers the class again. Once it exists in the process the call fails, which
        // does no harm: the window is then made from the class already there, with the same
        // procedure.
        RegisterClassW(&wc);
        m_hNotify = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                                    nullptr);
        CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
        // The host lives for the process: the layout must not free it.
        pRoot->SetAutoDestroy(false);
        m_pHost = &CLiveDlg::Instance();
        pRoot->Add(m_pHost);
        m_wnd.m_pm.AttachDialog(pRoot);
        Pump(100);
        ASSERT_NE(nullptr, m_pHost->GetHWND());
        m_pHost->SetNotifyWnd(m_hNotify);
        m_pHost->SetPlayerPath(VELMORA_BIN_DIR L"\\vlplayer.exe");
        wchar_t szDir[MAX_PATH];
        GetTempPathW(MAX_PATH, szDir);
        m_trace = std::wstring(szDir) + L"vlplayer_trace.txt";
        DeleteFileW(m_trace.c_str());
        // A child process gets its environment when it is created, so the trace's path has to be
        // set before a test starts the player. The old file is deleted first, or lines of an
        // earlier run would be counted.
        SetEnvironmentVariableW(L"VLPLAYER_TRACE", m_trace.c_str());
        const std::string base = vrsworld::Base(kArea);
        m_strFirst = Wide(base + "/vrs/hls/L21/0/1280_720.m3u8");
        m_strSecond = Wide(base + "/vrs/hls/L21/1/1280_720.m3u8");
        m_pHost->SetHeaders(Wide(std::string("User-Agent: Velmora Live\r\nCookie: SSO_COOKIE_KEY=") + kToken).c_str());
        // The host is one object for the whole process and keeps what an earlier test set, so
        // every value is set again here: one live source, volume 50, sound on. A test changes what
        // it needs before StartAndPlay, because the values are handed over as the player starts.
        m_pHost->SetVolumeValue(50);
        m_pHost->SetMuteFlag(false);
        m_pHost->SetLiveFlag(true);
        m_pHost->SetTotalTime(0);
        m_pHost->SetSourceCount(1);
        m_pHost->SetMainUrl(m_strFirst.c_str());
        m_pHost->SetPipUrl(L"");
    }
    void TearDown() override
    {
        // The player goes first, while the notice window and the list behind it still stand; its
        // trace file is deleted last.
        m_pHost->TerminatePlayer();
        Pump(100);
        // The host outlives this test's window: it must not keep the window's manager, which the next test's
        // layout would reach through it after the window is gone.
        m_wnd.m_pm.ReapObjects(m_pHost);
        m_pHost->SetManager(nullptr, nullptr, false);
        m_wnd.Destroy();
        DestroyWindow(m_hNotify);
        g_pNotices = nullptr;
        SetEnvironmentVariableW(L"VLPLAYER_TRACE", nullptr);
        DeleteFileW(m_trace.c_str());
    }
    // Widens byte by byte, which is right for ASCII only; the addresses and headers used here are
    // ASCII.
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
    void Pump(DWORD dwMs)
    {
        // The signed difference in the loop's condition survives the tick counter's wrap: with an
        // end of 5 and a current count of 0xFFFFFFF0 it is 21, still to wait. The body runs at
        // least once, even for 0 ms.
        const DWORD dwEnd = GetTickCount() + dwMs;
        do
        {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(10);
        } while (static_cast<int>(dwEnd - GetTickCount()) > 0);
    }
    template <class F>
    bool PumpUntil(F f, DWORD dwMs = 10000)
    {
        // The condition is tried before the clock, so one that already holds returns at once
        // without pumping, and one that comes true in the last 20 ms slice still counts.
        const DWORD dwEnd = GetTickCount() + dwMs;
        while (!f())
        {
            if (static_cast<int>(dwEnd - GetTickCount()) <= 0)
                return false;
            Pump(20);
        }
        return true;
    }
    // An l of -1 stands for any lParam. After swap notices with 1 and then 0,
    // Count(WM_LIVE_PANES_SWAPPED, 1) is 1 and Count(WM_LIVE_PANES_SWAPPED) is 2.
    int Count(UINT uMsg, LPARAM l = -1) const
    {
        int n = 0;
        for (const MSG& m : m_notices)
            n += m.message == uMsg && (l == -1 || m.lParam == l);
        return n;
    }
    // Reads the whole file anew on each call, as the player writes it from its own process
    // meanwhile. A file not there yet gives an empty list, so callers can poll.
    std::vector<std::string> Trace() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_trace.c_str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The trace's lines whose kind and code are among those given, in order.
    std::vector<std::string> TraceOf(std::initializer_list<const char*> prefixes) const
    {
        // Prefixes are compared as plain text: "command 40 " with its closing blank cannot match a
        // longer code that begins with 40. A line that fits two of the prefixes is returned twice,
        // so they must not overlap.
        std::vector<std::string> out;
        for (const std::string& line : Trace())
            for (const char* p : prefixes)
                if (line.compare(0, strlen(p), p) == 0)
                    out.push_back(line);
        return out;
    }
    // Any playing notice already in m_notices satisfies the wait. A test that starts a second
    // player must clear the list first, or this returns before the new one plays.
    bool StartAndPlay()
    {
        if (!m_pHost->CreatePlayerProcess())
            return false;
        return PumpUntil([&] { return Count(WM_LIVE_PLAYER_PLAYING) >= 1; });
    }
    std::string Url(const std::wstring& w) const { return std::string(w.begin(), w.end()); }

    CListTestWindow m_wnd;
    CLiveDlg* m_pHost = nullptr;
    HWND m_hNotify = nullptr;
    // Filled by NoticeProc while a test pumps, on the same thread, so it needs no lock; without
    // pumping no posted notice arrives.
    std::vector<MSG> m_notices;
    std::wstring m_trace;
    std::wstring m_strFirst, m_strSecond;
};

// The whole hand-over is compared, so a line too many fails as well. With the sound on, one source
// and a live room there is no "record 41", "record 38" or "command 63"; the next two tests bring
// those out.
TEST_F(PlayerProtocol, OneLiveSourceIsHandedOverAndPlays)
{
    ASSERT_TRUE(StartAndPlay());
    EXPECT_TRUE(m_pHost->IsPlaying());
    HWND hPlayer = m_pHost->GetPlayerWnd();
    ASSERT_TRUE(IsWindow(hPlayer));
    EXPECT_EQ(m_pHost->GetHWND(), GetParent(hPlayer));
    RECT rcHost, rcPlayer;
    GetClientRect(m_pHost->GetHWND(), &rcHost);
    GetWindowRect(hPlayer, &rcPlayer);
    EXPECT_EQ(rcHost.right, rcPlayer.right - rcPlayer.left) << "the player covers the host";
    EXPECT_EQ((std::vector<std::string>{"record 40 50", "record 56 -", "record 39 1", "record 37 " + Url(m_strFirst),
                                        "command 65 1", "command 31 0"}),
              TraceOf({"record", "command 65", "command 63", "command 31"}));
}

TEST_F(PlayerProtocol, AMutedProgrammeGetsItsTotalTimeBeforeTheOpening)
{
    m_pHost->SetMuteFlag(true);
    m_pHost->SetLiveFlag(false);
    m_pHost->SetTotalTime(65);
    m_pHost->SetMainUrl(Wide(vrsworld::Base(kArea) + "/vrs/hls/V31/0/1280_720.m3u8").c_str());
    ASSERT_TRUE(StartAndPlay());
    const std::vector<std::string> t = TraceOf({"record", "command 65", "command 63", "command 31"});
    // The six lines of the live hand-over plus two: "record 41" for the muted sound and "command
    // 63" for the total time.
    ASSERT_EQ(8u, t.size());
    EXPECT_EQ("record 40 50", t[0]);
    EXPECT_EQ("record 41 1", t[1]);
    EXPECT_EQ("command 65 0", t[5]);
    // The 65 given to SetTotalTime has to arrive after the "command 65 0" and before the "command
    // 31 0" that closes the hand-over.
    EXPECT_EQ("command 63 65", t[6]);
    EXPECT_EQ("command 31 0", t[7]);
}

TEST_F(PlayerProtocol, TwoSourcesSwapTwiceAndTheCommandsArrive)
{
    m_pHost->SetSourceCount(2);
    // The second source goes to the main pane and the first to the small one, the same order the
    // view uses for a two-source room.
    m_pHost->SetMainUrl(m_strSecond.c_str());
    m_pHost->SetPipUrl(m_strFirst.c_str());
    ASSERT_TRUE(StartAndPlay());
    EXPECT_EQ(1u, TraceOf({"record 38 "}).size());
    HWND hPlayer = m_pHost->GetPlayerWnd();
    // The picture-in-picture pane's switch button: the host hears the new flag each time.
    for (LPARAM l : {1, 0})
    {
        PostMessageW(hPlayer, WM_PLAYER_COMMAND, PLAYER_CMD_SWAP, 0);
        EXPECT_TRUE(PumpUntil([&] { return Count(WM_LIVE_PANES_SWAPPED, l) == 1; })) << l;
    }
    for (int n : {0, 50, 100, 33})
        m_pHost->PostVolume(n);
    m_pHost->PostMute(true);
    m_pHost->PostSourceTwoShown(false);
    m_pHost->PostSourceOneShown(true);
    // Waiting for the last command of the batch is enough: the comparison below then checks that
    // the earlier ones came before it, in order. The starting volume is traced as "record 40" and
    // so stays out of the list.
    ASSERT_TRUE(PumpUntil([&] { return TraceOf({"command 44 "}).size() == 1; }));
    EXPECT_EQ((std::vector<std::string>{"command 40 0", "command 40 50", "command 40 100", "command 40 33",
                                        "command 41 1", "command 43 0", "command 44 1"}),
              TraceOf({"command 40 ", "command 41 ", "command 43 ", "command 44 "}));
    EXPECT_TRUE(m_pHost->IsMuted());
}

// The main pane's double-click takes the screen with the main pane's window alone, the player window waiting
// hidden in its host; the view's request only leaves full screen, and changes nothing outside it. The view
// tells full screen as the player stands, whoever entered or left it.
TEST_F(PlayerProtocol, TheDoubleClickEntersFullScreenAndTheHostsRequestLeavesIt)
{
    ASSERT_TRUE(StartAndPlay());
    CLiveVideoWnd* pView = CLiveVideoWnd::Instance();
    HWND hPlayer = m_pHost->GetPlayerWnd();
    // The pane is looked up while it is still the player window's child. In full screen it has no
    // parent, and this search would miss it.
    HWND hMain = FindWindowExW(hPlayer, nullptr, PLAYER_MAIN_PANE_CLASS, nullptr);
    ASSERT_NE(nullptr, hMain);
    EXPECT_FALSE(pView->IsFullScreen());
    pView->ToggleFullScreen();
    // Success here is the timeout: nothing may change for the whole 1.5 seconds.
    EXPECT_FALSE(PumpUntil([&] { return GetParent(hMain) != hPlayer || !IsWindowVisible(hPlayer); }, 1500))
        << "the host's request entered full screen";
    // Shows that the request did reach the player, so the unchanged windows are the player's
    // answer and not a lost message.
    EXPECT_EQ(1u, TraceOf({"command 54 "}).size());
    EXPECT_FALSE(pView->IsFullScreen()) << "the view took its request for the player's state";
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        SCOPED_TRACE(nRound);
        PostMessageW(hPlayer, WM_PLAYER_COMMAND, PLAYER_CMD_TOGGLE_FULLSCREEN, 0);
        RECT rc = {};
        EXPECT_TRUE(PumpUntil([&] {
            // The rectangle is read only once the pane has no parent, so a width of 0 in the
            // failure text means it never left the player window.
            return GetParent(hMain) == nullptr && GetWindowRect(hMain, &rc) &&
                   rc.right - rc.left == GetSystemMetrics(SM_CXSCREEN) && IsWindowVisible(hMain);
        }, 3000)) << rc.right - rc.left;
        EXPECT_FALSE(IsWindowVisible(hPlayer));
        EXPECT_EQ(m_pHost->GetHWND(), GetParent(hPlayer)) << "the player window left its host";
        EXPECT_TRUE(pView->IsFullScreen()) << "the player's double-click went unseen";
        // Once by the view's request, once by the player's own double-click.
        if (nRound == 0)
            pView->ToggleFullScreen();
        else
            PostMessageW(hPlayer, WM_PLAYER_COMMAND, PLAYER_CMD_TOGGLE_FULLSCREEN, 0);
        EXPECT_TRUE(PumpUntil([&] { return GetParent(hMain) == hPlayer && IsWindowVisible(hPlayer); }));
        EXPECT_FALSE(pView->IsFullScreen());
    }
    // This test made the view through Instance(), and the fixture's TearDown does not release it.
    CLiveVideoWnd::ReleaseInstance();
}

// The small pane's double-click shows its source full screen in the main pane, and leaving gives the main
// pane its own source back.
TEST_F(PlayerProtocol, TheSmallPanesDoubleClickEnlargesItsSource)
{
    m_pHost->SetSourceCount(2);
    m_pHost->SetMainUrl(m_strSecond.c_str());
    m_pHost->SetPipUrl(m_strFirst.c_str());
    ASSERT_TRUE(StartAndPlay());
    HWND hPlayer = m_pHost->GetPlayerWnd();
    // The opening may itself write "main" lines, so the test counts on from here: one more for
    // entering, a second for leaving.
    const size_t nBefore = TraceOf({"main "}).size();
    // The last argument names the pane that was double-clicked, 1 for the small one. Leaving is
    // sent with 0, because the main pane is the one filling the screen.
    PostMessageW(hPlayer, WM_PLAYER_COMMAND, PLAYER_CMD_TOGGLE_FULLSCREEN, 1);
    ASSERT_TRUE(PumpUntil([&] { return TraceOf({"main "}).size() == nBefore + 1; }));
    EXPECT_EQ("main 0 " + Url(m_strFirst), TraceOf({"main "}).back());
    PostMessageW(hPlayer, WM_PLAYER_COMMAND, PLAYER_CMD_TOGGLE_FULLSCREEN, 0);
    ASSERT_TRUE(PumpUntil([&] { return TraceOf({"main "}).size() == nBefore + 2; }));
    EXPECT_EQ("main 0 " + Url(m_strSecond), TraceOf({"main "}).back());
}

// The host hands the foreground to a window of its choice.
TEST_F(PlayerProtocol, TheForegroundGoesWhereTheHostSays)
{
    ASSERT_TRUE(StartAndPlay());
    HWND hTarget = CreateWindowExW(0, L"STATIC", L"target", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    // Window handles hold across processes, so the player can be given this process's window as a
    // plain number.
    PostMessageW(m_pHost->GetPlayerWnd(), WM_PLAYER_COMMAND, PLAYER_CMD_FOREGROUND, reinterpret_cast<LPARAM>(hTarget));
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == hTarget; }, 3000));
    DestroyWindow(hTarget);
}

// A programme played to its end stands rewound and paused; a live room's end of stream changes nothing.
TEST_F(PlayerProtocol, AProgrammeAtItsEndIsRewoundAndPausedALiveRoomIsNot)
{
    for (const bool bLive : {false, true})
    {
        SCOPED_TRACE(bLive ? "live" : "programme");
        m_pHost->SetLiveFlag(bLive);
        m_pHost->SetTotalTime(bLive ? 0 : 65);
        m_pHost->SetMainUrl(bLive ? m_strFirst.c_str() : Wide(vrsworld::Base(kArea) + "/vrs/hls/V31/0/1280_720.m3u8").c_str());
        // Both rounds share one fixture: an old playing notice would end StartAndPlay early, and
        // the programme's "command 59 100" left in the trace would pass for the live room's.
        m_notices.clear();
        DeleteFileW(m_trace.c_str());
        ASSERT_TRUE(StartAndPlay());
        // The slider's seek, two seconds before the end: the stream then ends as a watched one does.
        PostMessageW(m_pHost->GetPlayerWnd(), WM_PLAYER_COMMAND, PLAYER_CMD_SEEK, bLive ? 0 : 63000);
        // The programme is sent to 63000 ms of its 65 seconds, so its end is about 2 seconds off
        // and 15 leave room for loading. For the live room the 4 seconds must run out with no
        // rewind.
        const bool bRewound = PumpUntil([&] { return !TraceOf({"command 59 100"}).empty(); }, bLive ? 4000 : 15000);
        EXPECT_EQ(!bLive, bRewound);
        if (!bLive)
        {
            EXPECT_TRUE(PumpUntil([&] { return !TraceOf({"command 57 "}).empty(); }, 3000)) << "paused at the start";
            EXPECT_TRUE(TraceOf({"command 58 "}).empty());
        }
        // TearDown ends the player once more after the last round, so the call has to bear a host
        // whose player is already gone.
        m_pHost->TerminatePlayer();
        Pump(300);
    }
}

TEST_F(PlayerProtocol, AStrangersHelloGetsNothing)
{
    ASSERT_TRUE(StartAndPlay());
    HWND hPlayer = m_pHost->GetPlayerWnd();
    // A window of this process, even one made a child of the host, is not the player.
    HWND hStranger = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, m_pHost->GetHWND(), nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    const size_t nBefore = Trace().size();
    // SendMessage returns only after the host has dealt with the hello; the pumping after it gives
    // the player time to trace a hand-over, had one followed.
    SendMessageW(m_pHost->GetHWND(), WM_PLAYER_COMMAND, PLAYER_NTF_HELLO, reinterpret_cast<LPARAM>(hStranger));
    Pump(300);
    EXPECT_EQ(hPlayer, m_pHost->GetPlayerWnd());
    EXPECT_EQ(nBefore, Trace().size()) << "no hand-over followed";
    DestroyWindow(hStranger);
}

TEST_F(PlayerProtocol, APlayerThatDiesIsReportedOnceAndOneTheHostEndsNever)
{
    ASSERT_TRUE(StartAndPlay());
    // The process is ended behind the host's back, not through TerminatePlayer, so the host has to
    // notice the end itself.
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, m_pHost->GetPlayerProcessId());
    ASSERT_NE(nullptr, h);
    TerminateProcess(h, 3);
    CloseHandle(h);
    EXPECT_TRUE(PumpUntil([&] { return Count(WM_LIVE_PLAYER_STOPPED) >= 1; }));
    // Pumps on after the first notice, so that a second one would be counted too.
    Pump(500);
    EXPECT_EQ(1, Count(WM_LIVE_PLAYER_STOPPED));
    EXPECT_FALSE(m_pHost->IsPlaying());

    // Drops the first player's notices: its playing notice would satisfy StartAndPlay at once, and
    // its stopped notice would spoil the count of 0 below.
    m_notices.clear();
    ASSERT_TRUE(StartAndPlay());
    m_pHost->TerminatePlayer();
    Pump(1000);
    EXPECT_EQ(0, Count(WM_LIVE_PLAYER_STOPPED));
}

}  // namespace
