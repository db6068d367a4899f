#include "InkPanel.h"

#include "SdkMsgHandleWnd.h"

namespace {

int g_bInited = 0;
HWND g_hNotifyWnd = nullptr;
CSdkMsgHandleWnd* g_pSink = nullptr;

}  // namespace

INKPANEL_API void InitWb()
{
    if (g_bInited)
        return;
    g_bInited = 1;
    g_pSink = new CSdkMsgHandleWnd();
    // Never shown: a pop-up without owner, outside the task bar.
    if (!g_pSink->Create(nullptr, L"CSdkMsgHandleWnd", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0))
    {
        delete g_pSink;
        g_pSink = nullptr;
    }
}

INKPANEL_API void QuitWb()
{
    if (!g_pSink)
        return;
    HWND hSink = g_pSink->GetHWND();
    if (IsWindow(hSink))
        DestroyWindow(hSink);
    delete g_pSink;
    g_pSink = nullptr;
}

INKPANEL_API int IsWbInited() { return g_bInited; }

INKPANEL_API HWND SetWbNotifyWnd(HWND hWnd)
{
    g_hNotifyWnd = hWnd;
    return hWnd;
}
