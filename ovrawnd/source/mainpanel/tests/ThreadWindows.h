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

// The windows of this thread that pass the test. FindWindowW searches the
// whole desktop, which the programs of a shared test lane share: another
// program's window of a class is no object of ours.
template <class Pred>
std::vector<HWND> ThreadWindowsWhere(Pred accept)
{
    struct TFind
    {
        Pred* pAccept;
        std::vector<HWND> found;
    } find = {&accept, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) CALLBACK -> BOOL {
            TFind* p = reinterpret_cast<TFind*>(lp);
            if ((*p->pAccept)(h))
                p->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// The windows of this thread with the class name, the visible ones only unless asked.
inline std::vector<HWND> ThreadWindows(const wchar_t* pszClass, bool bVisibleOnly = true)
{
    return ThreadWindowsWhere([&](HWND h) {
        wchar_t sz[64] = {};
        GetClassNameW(h, sz, 64);
        return wcscmp(sz, pszClass) == 0 && (!bVisibleOnly || IsWindowVisible(h));
    });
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
    const std::vector<HWND> v = ThreadWindowsWhere([&](HWND h) {
        wchar_t sz[256] = {};
        GetWindowTextW(h, sz, 256);
        return wcscmp(sz, pszTitle) == 0;
    });
    return v.empty() ? nullptr : v.front();
}
