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

// The visible windows of this thread with the class name.
inline std::vector<HWND> ThreadWindows(const wchar_t* pszClass)
{
    struct TFind
    {
        const wchar_t* pszClass;
        std::vector<HWND> found;
    } find = {pszClass, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) CALLBACK -> BOOL {
            TFind* p = reinterpret_cast<TFind*>(lp);
            wchar_t sz[64] = {};
            GetClassNameW(h, sz, 64);
            if (wcscmp(sz, p->pszClass) == 0 && IsWindowVisible(h))
                p->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}
