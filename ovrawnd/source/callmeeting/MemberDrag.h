#pragma once
// What both creation dialogs answer the UI library's drop target with.
#include <windows.h>
#include <oleidl.h>

// Drag over: wParam points at the pointer in screen co-ordinates, lParam at the
// effect, which is refused where the dialog would not take the drop.
template <typename FAccepts>
void AnswerDragOver(HWND hWnd, WPARAM wParam, LPARAM lParam, FAccepts accepts)
{
    const POINTL* pScreen = reinterpret_cast<const POINTL*>(wParam);
    DWORD* pEffect = reinterpret_cast<DWORD*>(lParam);
    if (!pScreen || !pEffect)
        return;
    POINT pt = {pScreen->x, pScreen->y};
    ScreenToClient(hWnd, &pt);
    if (!accepts(pt))
        *pEffect = DROPEFFECT_NONE;
}

inline POINT CursorInClient(HWND hWnd)
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hWnd, &pt);
    return pt;
}
