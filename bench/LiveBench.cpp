// The live view against the simulated recording server: from opening a room to the player's hello and to its
// first picture (the 3-s start tick included), the frames a 1280 x 720 pane draws per second, and the player's
// working set after 30 s of playing.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "BenchWindow.h"
#include "ITranslator.h"
#include "VerAde.h"
#include "VerticalLayoutUI.h"
#include "ZqvMtMediaTypes.h"
#include "ZqvSim.h"
#include "ZqvSimMedia.h"
#include "ZqvSimVrs.h"
#include "app/OvrawndApp.h"
#include "ffplayer.h"
#include "live/LiveDlg.h"
#include "live/LiveModule.h"
#include "live/tests/FakeLive.h"
#include "video/LiveState.h"
#include "video/LiveVideoWnd.h"

namespace {
// Starts the simulated recording service with one live room, builds the live view in a host window
// and opens the room five times, timing the player's window and its first picture. The last stream
// is left playing while a second player in this process measures the drawing rate, and then the
// player process's working set is read. This token goes into the service's world, the fake live
// module and the pane's request headers, so the three agree. Waiting is done by pumping messages,
// since the view lives on this thread.
const char kToken[] = "sso-bench-53";
const char kAddress[] = "127.53.200.9";

// Writes the world as JSON to a temp file, loads it and deletes the file at once. The result tells
// only whether the world was loaded. Room 41, its port and its 1280_720 resolution must match the
// room address and stream URL built in main.
bool StartService()
{
    wchar_t szDir[MAX_PATH];
    GetTempPathW(MAX_PATH, szDir);
    const std::wstring path = std::wstring(szDir) + L"live_bench_world.json";
    const std::string world = std::string("{\"vrs\": {\"address\": \"") + kAddress + "\", \"port\": 8090, \"token\": \"" +
                              kToken + "\", \"liveRooms\": [{\"name\": \"Bench\", \"room\": 41, \"sources\": "
                              "[{\"name\": \"Stage\", \"number\": \"7001\"}], \"resolutions\": [\"1280_720\"]}]}}";
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return false;
    fwrite(world.data(), 1, world.size(), f);
    fclose(f);
    const bool bLoaded = ZqvSim_LoadWorld(path.c_str()) == 1;
    DeleteFileW(path.c_str());
    TVrsSvrCfg t = {};
    t.dwEnable = 1;
    strcpy(t.achAccount, "demo1");
    // Switches the recording service on for the account through the simulator's command entry,
    // then gives the simulator up to 5 s to become idle.
    ZqvSimMedia_OnCommand("ZqvMt_CFGSetVRSCfgCmd", 0, &t, sizeof(t));
    ZqvSim_WaitIdle(5000);
    return bLoaded;
}

// Tests f before the deadline, so a condition that already holds succeeds even with no time left.
// The 5 ms sleep between rounds limits how finely the measured times resolve.
template <class F>
bool PumpUntil(F f, double dMs)
{
    const double dEnd = BenchNowMs() + dMs;
    while (!f())
    {
        if (BenchNowMs() > dEnd)
            return false;
        BenchPump();
        Sleep(5);
    }
    return true;
}

void PumpFor(double dMs)
{
    // The condition never holds, so this runs until the time is up and its false result means
    // nothing.
    PumpUntil([] { return false; }, dMs);
}

// Takes a copy because it sorts; the caller's vector keeps its order. An empty vector gives 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Frames a pane of that size draws per second: the position follows the frames drawn, 40 ms each.
double PaneFramesPerSecond(const std::string& url, const std::string& headers)
{
    HWND hPane = CreateWindowExW(0, L"STATIC", L"pane", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 720, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    TFfPlayerInit init = {};
    init.nOpenTimeoutMs = 5000;
    void* h = player_open(url.c_str(), headers.c_str(), hPane, &init);
    // A player that cannot be opened is reported as 0 frames per second.
    if (!h)
    {
        DestroyWindow(hPane);
        return 0;
    }
    player_play(h);
    int64_t llStart = 0, llEnd = 0;
    // Waits for the first movement of the position, so that opening the stream does not count
    // against the rate.
    PumpUntil([&] { player_getparam(h, FFPLAYER_PARAM_POSITION, &llStart); return llStart > 0; }, 5000);
    const double t0 = BenchNowMs();
    // Read again right after the clock, so the start position and the start time belong together.
    player_getparam(h, FFPLAYER_PARAM_POSITION, &llStart);
    PumpFor(10000);
    player_getparam(h, FFPLAYER_PARAM_POSITION, &llEnd);
    const double dSeconds = (BenchNowMs() - t0) / 1000.0;
    player_close(h);
    DestroyWindow(hPane);
    // A position that moves 10,000 ms in 10 s means 250 frames of 40 ms, which is 25 frames/s.
    return dSeconds > 0 ? (static_cast<double>(llEnd - llStart) / 40.0) / dSeconds : 0;
}
}  // namespace

int main()
{
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    LumoraCore::CPaintManagerUI::SetResourceIndexFileName(BenchProgramPath(L"res\\resource.ini").c_str());
    if (ITranslator* p = GetLanPtr())
        p->Init(BenchProgramPath(L"i18n").c_str(), L"english");
    if (!StartService())
    {
        std::printf("live bench: the recording service did not start\n");
        return 1;
    }
    // The live module and the state below are locals reached through global pointers, so they must
    // outlive the view's use of them.
    CFakeLive live;
    live.pszToken = kToken;
    SetLiveModule(&live);
    CLiveState liveState;
    g_pLiveState = &liveState;

    LumoraCore::CPaintManagerUI pm;
    HWND hHost = BenchOpenWindow(L"LiveBenchHost", L"live", 1280, 784, pm);
    auto* pArea = new LumoraCore::CVerticalLayoutUI;
    pm.AttachDialog(pArea);
    CLiveVideoWnd* pView = CLiveVideoWnd::Instance();
    pView->AttachToHost(hHost, &pm, 1);
    if (!pView->CreateView())
    {
        std::printf("live bench: the view was not built\n");
        return 1;
    }
    pView->AttachTo(pArea, hHost, &pm, 1);
    CLiveDlg::Instance().SetPlayerPath(BenchProgramPath(L"vlplayer.exe").c_str());
    CLiveDlg& host = CLiveDlg::Instance();

    // Widens the address character by character, which is enough because it is plain ASCII.
    const std::wstring addr = std::wstring(kAddress, kAddress + strlen(kAddress)) + L":8090";
    std::vector<double> hellos, pictures;
    for (int i = 0; i < 5; ++i)
    {
        liveState.Set(addr.c_str(), L"Bench", L"/vrs/live/41.json", 41);
        const double t0 = BenchNowMs();
        liveState.Resume();
        // A missing hello ends the condition at once. Otherwise the comma expression records the
        // hello time first and then waits for playing, so both times count from the same t0.
        if (!PumpUntil([&] { return host.GetPlayerWnd() != nullptr; }, 15000) ||
            (hellos.push_back(BenchNowMs() - t0), !PumpUntil([&] { return host.IsPlaying(); }, 15000)))
        {
            std::printf("live bench: the player did not start\n");
            return 1;
        }
        pictures.push_back(BenchNowMs() - t0);
        // The fifth stream is not stopped, because the working set is measured on it. After the
        // others the pump gives the stop time to finish; the next hello is only a fresh measure if
        // the player's window is gone by then.
        if (i < 4)
        {
            pView->StopStream();
            PumpFor(300);
        }
    }
    std::printf("%-52s median %8.0f ms  (aim: the picture within 4000 ms)\n", "open to the player's hello", Median(hellos));
    // Failed rounds have already returned, so pictures holds five times and max_element has
    // something to point at.
    std::printf("%-52s median %8.0f ms  max %8.0f ms\n", "open to the first picture", Median(pictures),
                *std::max_element(pictures.begin(), pictures.end()));

    // The player keeps playing for 30 s; meanwhile one 1280 x 720 pane of this process draws the same stream.
    const double tPlaying = BenchNowMs();
    const std::string headers = std::string("User-Agent: ") + kLiveUserAgent + "\r\nCookie: SSO_COOKIE_KEY=" + kToken;
    const std::string url = std::string("http://") + kAddress + ":8090/vrs/hls/L41/0/1280_720.m3u8";
    std::printf("%-52s %8.1f frames/s  (aim 25)\n", "frames drawn in a 1280 x 720 pane", PaneFramesPerSecond(url, headers));
    // Pumps only what is left of the 30 s: if the pane took 11,500 ms, 18,500 ms remain. If it
    // took longer, the wait is zero.
    PumpFor(std::max(0.0, 30000 - (BenchNowMs() - tPlaying)));
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    // The player runs as its own process, so the pane drawn in this one does not add to its
    // working set. A null handle leads to the line that says not readable.
    HANDLE hPlayer = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, host.GetPlayerProcessId());
    if (hPlayer && GetProcessMemoryInfo(hPlayer, &pmc, sizeof(pmc)))
        std::printf("%-52s %8.1f MB  (aim 40 MB)\n", "the player's working set after 30 s",
                    static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0));
    else
        std::printf("%-52s not readable\n", "the player's working set after 30 s");
    if (hPlayer)
        CloseHandle(hPlayer);
    // Stops the stream and pumps briefly while the view and its host window still exist, and only
    // then detaches and releases the view and destroys the window.
    pView->StopStream();
    PumpFor(200);
    pView->DetachFrom(pArea, &pm);
    CLiveVideoWnd::ReleaseInstance();
    DestroyWindow(hHost);
    SetLiveModule(nullptr);
    ZqvSim_Reset();
    return 0;
}
