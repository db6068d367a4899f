#pragma once
// Finding this thread's windows and the objects behind them, for tests that
// answer and read the boxes and dialogs an action opens.
#include <windows.h>

#include <string>
#include <vector>

#include "WindowWnd.h"

template <class T>
T* WindowObject(HWND hWnd)
{
    return hWnd ? dynamic_cast<T*>(reinterpret_cast<LumoraCore::CWindowWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)))
                : nullptr;
}

// The windows of this thread with the class name, the visible ones only unless
// asked. FindWindowW searches the whole desktop, which the programs of a shared
// test lane share: another program's window of the class is no object of ours.
inline std::vector<HWND> ThreadWindows(const wchar_t* pszClass, bool bVisibleOnly = true)
{
    struct TFind
    {
        const wchar_t* pszClass;
        bool bVisibleOnly;
        std::vector<HWND> found;
    } find = {pszClass, bVisibleOnly, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) CALLBACK -> BOOL {
            TFind* p = reinterpret_cast<TFind*>(lp);
            wchar_t sz[64] = {};
            GetClassNameW(h, sz, 64);
            if (wcscmp(sz, p->pszClass) == 0 && (!p->bVisibleOnly || IsWindowVisible(h)))
                p->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// This thread's first window of the class, shown or not, or null.
inline HWND ThreadWindow(const wchar_t* pszClass)
{
    const std::vector<HWND> v = ThreadWindows(pszClass, false);
    return v.empty() ? nullptr : v.front();
}

// This thread's first window with the title, or null.
inline HWND ThreadWindowTitled(const wchar_t* pszTitle)
{
    struct TFind
    {
        const wchar_t* pszTitle;
        HWND found;
    } find = {pszTitle, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) CALLBACK -> BOOL {
            TFind* p = reinterpret_cast<TFind*>(lp);
            wchar_t sz[256] = {};
            GetWindowTextW(h, sz, 256);
            if (wcscmp(sz, p->pszTitle) != 0)
                return TRUE;
            p->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}
