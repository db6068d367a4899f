#pragma once
// What the hidden receiver windows share: their layout and their release.
#include <windows.h>

#include <cstdarg>
#include <cwchar>
#include <new>

#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"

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

// The receivers forward to the main window: sent while a parameter lives only
// during the handler, posted when every value stays valid.
inline HWND RecverMainWnd() { return g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr; }

inline LRESULT SendToMain(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    HWND hMain = RecverMainWnd();
    return ::IsWindow(hMain) ? ::SendMessageW(hMain, uMsg, wParam, lParam) : 0;
}

inline void PostToMain(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    HWND hMain = RecverMainWnd();
    if (::IsWindow(hMain))
        ::PostMessageW(hMain, uMsg, wParam, lParam);
}

// A formatted line for one of the program's logs (WriteContactLog, WriteConfLog, ...).
inline void RecverLog(void (*pfnWrite)(const wchar_t*), const wchar_t* pszFormat, ...)
{
    wchar_t szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(szLine, 1023, pszFormat, args);
    va_end(args);
    szLine[1023] = 0;
    pfnWrite(szLine);
}
