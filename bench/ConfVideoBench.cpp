// The conference video page: building the page into its window with its controls bound (the big video
// area's window, the picture-in-picture window, the welcome picture), the list of shareable windows among
// 150 top-level windows, and from answering conf_peer.exe's video call (logged in as alice in this process,
// over this process's simulated conference server) to the peer's first frame in the big area. Median and
// worst of each.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchConfPeer.h"
#include "BenchProgram.h"
#include "BenchWindow.h"
#include "ConfSession.h"
#include "IMtcConf.h"
#include "ITranslator.h"
#include "SimClient.h"
#include "VideoProbe.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"
#include "ZqvSimMedia.h"
#include "conference/ConfLogic.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "video/ChildVideoWnd.h"
#include "video/VideoCtrlLogic.h"
#include "video/VideoWnd.h"

namespace {

// bob calls alice with video each time he is told; alice answers here and hands the video logic its two
// windows as the view does when the call starts; the time runs from the answer to the first frame that
// shows bob's band in the big window.
int MeasureFirstFrame()
{
    const int kCalls = 10;
    std::string script = "ready\n";
    for (int i = 1; i <= kCalls; ++i)
        script += "await call" + std::to_string(i) + " 120\ncall 8001\nwait 12033 " + std::to_string(i) + "\n";
    script += "await finish 60\n";
    TBenchConfPeer peer;
    if (const int nFailed = BenchStartConfPeer("conf video bench", L"firstframe", script, peer))
        return nFailed;
    CloseHandle(peer.pi.hThread);
    const PROCESS_INFORMATION& pi = peer.pi;
    const std::wstring& report = peer.report;
    const std::wstring& go = peer.go;
    TestSupport::CVideoWindows windows(200);
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    logic.SetBigVideoWnd(windows.Get(1));
    logic.SetSmallVideoWnd(windows.Get(0));
    const COLORREF cBob = ZqvSimMedia_ColourOf("8002");
    CConfLogic* pLogic = CConfLogic::Instance();
    std::vector<double> frames;
    for (int i = 1; i <= kCalls; ++i)
    {
        // The big window shows something else first: alice's own camera outside the call.
        logic.UpdateVideoHandle();
        // Appended with retries: the peer may be reading the file at that moment.
        ChatSession::AppendLine(go, "call" + std::to_string(i));
        if (!TestSupport::PumpUntil([] { return BenchTermState("8001") == "ringing"; }, 20000))
        {
            std::printf("conf video bench: call %d never rang here (%s); the peer saw:\n%s\n", i,
                        BenchTermState("8001").c_str(), ConfSession::ReadText(report).c_str());
            break;
        }
        const double t0 = BenchNowMs();
        GetConfPtr()->Accept();
        bool bHanded = false;
        const bool bShown = TestSupport::PumpUntil([&] {
            if (!bHanded && GetConfPtr()->IsInConf())
            {
                logic.UpdateVideoHandle();
                bHanded = true;
            }
            return bHanded && TestSupport::BandColour(windows.Get(1)) == cBob;
        }, 20000);
        const double t1 = BenchNowMs();
        if (!bShown)
        {
            std::printf("conf video bench: call %d showed no frame of the peer (%s)\n", i, BenchTermState("8001").c_str());
            break;
        }
        frames.push_back(t1 - t0);
        pLogic->CallDown();
        if (!TestSupport::PumpUntil([] { return BenchTermState("8001") == "idle" && !GetConfPtr()->IsInConf(); }, 20000))
        {
            std::printf("conf video bench: call %d never ended\n", i);
            break;
        }
        pLogic->ChangeConfState(em_State_Idle, nullptr);
    }
    BenchReportPercentiles("answer to the peer's first frame in the big area (aim 1000 ms)", frames);
    ChatSession::AppendLine(go, "finish");
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    logic.SetBigVideoWnd(nullptr);
    logic.SetSmallVideoWnd(nullptr);
    CConfLogic::DestroyInstance();
    ConfSession::Stop();
    ZqvSimConf_StopServer();
    return frames.size() == static_cast<size_t>(kCalls) ? 0 : 15;
}

}  // namespace

int main()
{
    LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LumoraCore::CPaintManagerUI::SetResourceDll(GetResourceModule());
    LumoraCore::CPaintManagerUI::SetResourceIndexFileName(BenchProgramPath(L"res\\resource.ini").c_str());
    if (ITranslator* p = GetLanPtr())
        p->Init(BenchProgramPath(L"i18n").c_str(), L"english");

    const int kBuilds = 30;
    std::vector<double> builds;
    for (int i = 0; i < kBuilds; ++i)
    {
        CVideoWnd wnd;
        if (!wnd.Create(nullptr, L"Video", WS_OVERLAPPEDWINDOW, 0))
        {
            std::printf("conf video bench: no window\n");
            return 1;
        }
        SetWindowPos(wnd.GetHWND(), HWND_TOP, 0, 0, 1180, 720, SWP_SHOWWINDOW);
        const double t0 = BenchNowMs();
        CChildVideoWnd* pVideo = CChildVideoWnd::Instance();
        pVideo->AttachToHost(wnd.GetHWND(), wnd.GetPaintManagerPtr(), 0);
        const bool bBuilt = pVideo->BuildView();
        wnd.AttachConfVideo();
        const bool bBound = pVideo->GetPipHwnd() != nullptr;
        builds.push_back(BenchNowMs() - t0);
        if (!bBuilt || !bBound)
        {
            std::printf("conf video bench: the page was not built or bound\n");
            return 1;
        }
        DestroyWindow(wnd.GetHWND());
        BenchPump();
        CChildVideoWnd::FreeInstance();
    }
    BenchReportPercentiles("build and bind the page (aim 200 ms)", builds);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ConfVideoBenchShare";
    RegisterClassW(&wc);
    std::vector<HWND> wnds;
    for (int i = 0; i < 150; ++i)
        wnds.push_back(CreateWindowExW(0, wc.lpszClassName, (L"Document " + std::to_wstring(i)).c_str(),
                                       WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10 + i, 10 + i, 400, 300, nullptr, nullptr,
                                       wc.hInstance, nullptr));
    std::vector<double> lists;
    size_t nListed = 0;
    for (int i = 0; i < 50; ++i)
    {
        const double t0 = BenchNowMs();
        nListed = CVideoCtrlLogic::Instance().GetShareWndList().size();
        lists.push_back(BenchNowMs() - t0);
    }
    std::printf("shareable windows listed: %u of 150 and more\n", static_cast<unsigned>(nListed));
    BenchReportPercentiles("shareable windows over 150 windows (aim 50 ms)", lists);
    for (HWND h : wnds)
        DestroyWindow(h);
    return MeasureFirstFrame();
}
