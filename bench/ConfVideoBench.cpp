// The conference video page: building the page into its window with its controls bound (the big video
// area's window, the picture-in-picture window, the welcome picture), and the list of shareable windows
// among 150 top-level windows. Median and worst of each.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "BenchWindow.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "video/ChildVideoWnd.h"
#include "video/VideoCtrlLogic.h"
#include "video/VideoWnd.h"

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
        const bool bBuilt = pVideo->CreatePanel();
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
        CChildVideoWnd::ReleaseInstance();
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
    return 0;
}
