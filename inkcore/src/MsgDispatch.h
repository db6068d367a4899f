// The dispatch holder: the hidden "MsgDispatch" window that the middleware
// registers as notify-window kind 10, the window the data-conference notices
// are forwarded to, and the closing flag set when the engine ends. One per
// process, created by the first operation that needs it.
#pragma once

#include <windows.h>

class CElectronicPenCore;

struct MsgDispatchHolder
{
    HWND hDispatchWnd = nullptr;
    HWND hNotifyWnd = nullptr;
    int bClosing = 0;
    WNDPROC pfnOldProc = nullptr;
};

// The holder, made with its window when there is none.
MsgDispatchHolder* WbDispatchHolder();
// Frees the holder; its window goes with it, so no message reaches a freed holder.
void WbDestroyDispatchHolder();

// The process's engine, or null: the one the dispatch window hands its notices to.
CElectronicPenCore*& WbEngine();
