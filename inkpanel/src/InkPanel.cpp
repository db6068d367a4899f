/*
 * Forwards the flat C calls to the whiteboard engine and keeps the library's own state in WbLib().
 * InitWb starts the engine and gives it the window of g_pSink, through which the engine's messages
 * come back; QuitWb takes both down again. Settings that InitWb reads, such as the bVeradeType
 * value, have to be stored before it runs.
 */
#include "InkPanel.h"

#include "InkCore.h"
#include "SdkMsgHandleWnd.h"
#include "WbLanguage.h"
#include "WbLibState.h"
#include "board/WhiteboardDlg.h"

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
    InitWbSdk(WbLib().bVeradeType);
    SetWbMsgCbWndToVerade();
    g_pSink = new CSdkMsgHandleWnd();
    // Never shown: a pop-up without owner, outside the task bar.
    if (!g_pSink->Create(nullptr, L"CSdkMsgHandleWnd", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0))
    {
        // A sink without a window is dropped, so QuitWb finds a null pointer and leaves after
        // stopping the engine.
        delete g_pSink;
        g_pSink = nullptr;
        return;
    }
    SetSdkMsgCbWnd(g_pSink->GetHWND());
}

INKPANEL_API void QuitWb()
{
    // The engine stops first, while the window it was given still exists.
    QuitWbSdk();
    DestroyMsgDispatchWnd();
    if (!g_pSink)
        return;
    // The window may already be gone, so its handle is tested before use; the object is deleted
    // either way.
    HWND hSink = g_pSink->GetHWND();
    if (IsWindow(hSink))
        DestroyWindow(hSink);
    delete g_pSink;
    g_pSink = nullptr;
}

INKPANEL_API int IsWbInited() { return WbLib().bInited; }

INKPANEL_API void SetLanType(int nLanType) { WbSelectLanguage(WbLanguageFolder(), nLanType); }

INKPANEL_API void SetWbVeradeType(int bVeradeType)
{
    WbLib().bVeradeType = bVeradeType;
    SetWbSdkVeradeType(bVeradeType);
}

INKPANEL_API HWND SetWbNotifyWnd(HWND hWnd)
{
    WbLib().hNotifyWnd = hWnd;
    return hWnd;
}

INKPANEL_API void SetConnSessionId(unsigned nSession) { SetConnectSessionId(nSession); }

INKPANEL_API void MtApiMsgNotify(unsigned nEvent, unsigned char* pBody1, unsigned char* pBody2, unsigned nLen1,
                                 unsigned nLen2, unsigned nUnused)
{
    if (!WbLib().bInited)
        MtApiMsgSdkNotify(nEvent, pBody1, pBody2, nLen1, nLen2, nUnused);
}

INKPANEL_API void SetAccountE164(const char* pszE164) { SetCurAccountE164(pszE164); }

INKPANEL_API void SetEnableWb(int bEnable) { SetEnableDcs(bEnable); }

INKPANEL_API int IsWbWndExsit() { return CSdkMsgHandleWnd::DialogWindow() ? 1 : 0; }

INKPANEL_API int BringWbWndToTop() { return CSdkMsgHandleWnd::RaiseDialog(); }
