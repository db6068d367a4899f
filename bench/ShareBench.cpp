// The desktop shared between two processes for 20 s: conf_peer.exe (bob) calls alice, logged in here over
// this process's simulated conference server, and sends the 1280 x 1024 screen as the content stream while
// a window of four solid quadrants stands on it. Measured here: frames a second received, bytes a frame on
// the road, median and worst ms from the sender's capture to the frame's arrival here (one performance
// counter serves both processes), and the busy share of the sender's UI thread over the 20 s.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchConfPeer.h"
#include "ConfSession.h"
#include "ContentMarker.h"
#include "IMtcConf.h"
#include "SimClient.h"
#include "VerAde.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"
#include "ZqvSimContent.h"

namespace {

uint64_t ThreadBusy100ns(HANDLE hThread)
{
    FILETIME c, e, k, u;
    if (!GetThreadTimes(hThread, &c, &e, &k, &u))
        return 0;
    return ((static_cast<uint64_t>(k.dwHighDateTime) << 32) | k.dwLowDateTime) +
           ((static_cast<uint64_t>(u.dwHighDateTime) << 32) | u.dwLowDateTime);
}

}  // namespace

int main()
{
    const DWORD kShareMs = 20000;
    TBenchConfPeer peer;
    const int nStarted = BenchStartConfPeer("share bench", L"share",
                                            "ready\nawait call 120\ncall 8001\nwait 12032\nawait dual 60\n"
                                            "dual start\nwait 12008\nawait nodual 120\ndual stop\nwait 12009\n"
                                            "await finish 60\n", peer);
    if (nStarted && !peer.pi.hProcess)
        return nStarted;
    const PROCESS_INFORMATION& pi = peer.pi;
    const std::wstring& report = peer.report;
    const std::wstring& go = peer.go;
    int nResult = 0;
    auto finish = [&](int n) {
        nResult = n;
        ChatSession::AppendLine(go, "nodual");
        ChatSession::AppendLine(go, "finish");
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        ConfSession::Stop();
        ZqvSimConf_StopServer();
        return nResult;
    };
    if (nStarted)
        return finish(nStarted);
    TestSupport::CContentMarker marker(400, 300, 320, 240);
    ChatSession::AppendLine(go, "call");
    if (!TestSupport::PumpUntil([] { return BenchTermState("8001") == "ringing"; }, 20000))
        return finish(15);
    GetConfPtr()->Accept();
    if (!TestSupport::PumpUntil([] { return GetConfPtr()->IsInConf(); }, 20000))
        return finish(16);
    ChatSession::AppendLine(go, "dual");
    TSimContentFrame f = {};
    if (!TestSupport::PumpUntil([&] { return ZqvSimContent_GetLastFrame(&f, nullptr, 0) == 1; }, 30000))
    {
        std::printf("share bench: no frame came; the peer saw:\n%s\n", ConfSession::ReadText(report).c_str());
        return finish(17);
    }

    // From the first frame on: every frame's arrival is kept by the receiving thread; looking every
    // millisecond or two misses none at five a second.
    const uint32_t dwFirstReceived = f.dwReceived;
    const uint64_t qwBusy0 = ThreadBusy100ns(pi.hThread);
    const double t0 = BenchNowMs();
    uint32_t dwLastFrame = f.dwFrame, dwMissed = 0;
    std::vector<double> latencies, bytes;
    while (BenchNowMs() - t0 < kShareMs)
    {
        TestSupport::PumpFor(1);
        if (ZqvSimContent_GetLastFrame(&f, nullptr, 0) != 1 || f.dwFrame == dwLastFrame)
            continue;
        dwMissed += f.dwFrame - dwLastFrame - 1;
        dwLastFrame = f.dwFrame;
        latencies.push_back(static_cast<double>(f.qwReceivedUs - f.qwCaptureUs) / 1000.0);
        bytes.push_back(f.dwPackedLen);
    }
    const double dElapsed = BenchNowMs() - t0;
    const uint64_t qwBusy = ThreadBusy100ns(pi.hThread) - qwBusy0;
    const uint32_t dwReceived = f.dwReceived - dwFirstReceived;

    std::printf("frames %ux%u received in %.1f s: %u (%u not seen by the sampler)\n", f.dwWidth, f.dwHeight,
                dElapsed / 1000.0, dwReceived, dwMissed);
    std::printf("%-52s %8.2f\n", "frames a second received (aim 5)", dwReceived * 1000.0 / dElapsed);
    std::sort(bytes.begin(), bytes.end());
    if (!bytes.empty())
        std::printf("%-52s median %8.0f  max %8.0f\n", "bytes a frame, mostly flat screen (aim 1 MB)",
                    bytes[bytes.size() / 2], bytes.back());
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
        std::printf("%-52s median %8.1f ms  max %8.1f ms\n", "capture to the receiver (aim 300 ms worst)",
                    latencies[latencies.size() / 2], latencies.back());
    std::printf("%-52s %8.2f %%\n", "sender's UI thread busy (aim under 5 %)", qwBusy / 10000.0 * 100.0 / dElapsed);
    return finish(latencies.size() >= 10 ? 0 : 18);
}
