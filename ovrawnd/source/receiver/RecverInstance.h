#pragma once
// What the hidden receiver windows share: their layout and their release.
#include <windows.h>

#include <new>

// The empty layout of the resource library: a window without shadow holding
// one empty vertical layout, so the paint manager has a root and the message
// map is consulted.
enum
{
    RECVER_SKIN_EMPTY = 2097,
    RECVER_OPACITY = 255,
};

// Window of a receiver as start-up creates it: invisible pop-up with caption,
// system menu and sizing frame, no owner.
enum : DWORD
{
    RECVER_WND_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    RECVER_WND_EXSTYLE = WS_EX_WINDOWEDGE,
};

// A receiver with a window is freed by its final message; one without is
// deleted here. Either way the process-wide pointer ends up null.
template <class T>
void DestroyRecver(T*& pInstance)
{
    if (!pInstance)
        return;
    HWND hWnd = pInstance->GetHWND();
    if (IsWindow(hWnd))
        DestroyWindow(hWnd);
    else
        delete pInstance;
    pInstance = nullptr;
}
