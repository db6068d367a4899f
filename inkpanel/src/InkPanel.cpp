#include "InkPanel.h"

#include "SdkMsgHandleWnd.h"
#include "WbLanguage.h"
#include "WbLibState.h"

namespace {

CSdkMsgHandleWnd* g_pSink = nullptr;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        WbLib().hModule = hInstance;
        DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}

INKPANEL_API void InitWb()
{
    if (WbLib().bInited)
        return;
    WbLib().bInited = 1;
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

INKPANEL_API int IsWbInited() { return WbLib().bInited; }

INKPANEL_API HWND SetWbNotifyWnd(HWND hWnd)
{
    WbLib().hNotifyWnd = hWnd;
    return hWnd;
}

INKPANEL_API void SetLanType(int nLanType) { WbSelectLanguage(WbLanguageFolder(), nLanType); }
