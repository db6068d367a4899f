// The chairman's non-modal questions open alike: over the main window, in front, centred.
#pragma once
#include "AppWindow.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"

// Takes a window that deletes itself with its last message; null when it could not be made (it is freed).
inline HWND ShowOverMainWnd(LumoraCore::CAppWindow* p, const wchar_t* pszTitle)
{
    HWND hOwner = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (!p->Create(hOwner, pszTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW))
    {
        delete p;
        return nullptr;
    }
    HWND hWnd = p->GetHWND();
    ::SetForegroundWindow(hWnd);
    p->CenterWindow();
    p->ShowWindow(SW_SHOW);
    return hWnd;
}
