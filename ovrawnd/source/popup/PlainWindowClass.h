// The window class of a least window that has no layout yet: registered once in this program.
#pragma once
#include <windows.h>

inline bool EnsurePlainWindowClass(const wchar_t* pszClass, WNDPROC pfnProc)
{
    HINSTANCE hInst = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(hInst, pszClass, &wc))
        return true;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = hInst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = pszClass;
    return RegisterClassExW(&wc) != 0;
}
