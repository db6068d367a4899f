/*
 * Passes a range of window messages to the engine through one hidden, disabled window, made on
 * first use. Its window procedure runs on the thread that created it, so that thread must pump
 * messages and also call WbDestroyDispatchHolder. The engine is set through the reference WbEngine
 * returns and is not deleted here.
 */
#include "MsgDispatch.h"

#include "ElectronicPenCore.h"

namespace
{
MsgDispatchHolder* g_pHolder = nullptr;
CElectronicPenCore* g_pEngine = nullptr;
const UINT kFirstNotice = 12369, kLastNotice = 12513;

LRESULT CALLBACK DispatchWndProc(HWND hWnd, UINT uMsg, WPARAM w, LPARAM l)
{
    if (uMsg < kFirstNotice || uMsg > kLastNotice)
    {
        WNDPROC pfnOld = g_pHolder && g_pHolder->hDispatchWnd == hWnd ? g_pHolder->pfnOldProc : nullptr;
        return pfnOld ? CallWindowProcW(pfnOld, hWnd, uMsg, w, l) : DefWindowProcW(hWnd, uMsg, w, l);
    }
    // Notices arriving without an engine or during closing are dropped, yet still answered with 1.
    if (!g_pHolder || g_pHolder->bClosing || !g_pEngine)
        return 1;
    g_pEngine->OnNotice(uMsg, w, l, g_pHolder->hNotifyWnd);
    return 1;
}
}  // namespace

MsgDispatchHolder* WbDispatchHolder()
{
    if (g_pHolder)
        return g_pHolder;
    g_pHolder = new MsgDispatchHolder;
    g_pHolder->hDispatchWnd = CreateWindowExW(0, L"Static", L"MsgDispatch", WS_DISABLED, CW_USEDEFAULT, CW_USEDEFAULT,
                                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (g_pHolder->hDispatchWnd)
        g_pHolder->pfnOldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            g_pHolder->hDispatchWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DispatchWndProc)));
    return g_pHolder;
}

void WbDestroyDispatchHolder()
{
    MsgDispatchHolder* p = g_pHolder;
    if (!p)
        return;
    if (p->hDispatchWnd)
    {
        // The old procedure goes back first, so the messages sent by DestroyWindow no longer reach
        // DispatchWndProc.
        if (p->pfnOldProc)
            SetWindowLongPtrW(p->hDispatchWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(p->pfnOldProc));
        DestroyWindow(p->hDispatchWnd);
    }
    g_pHolder = nullptr;
    delete p;
}

CElectronicPenCore*& WbEngine()
{
    return g_pEngine;
}
