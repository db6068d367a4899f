// Following a shared application into its full-screen presentation window: the window search of each tick.
#pragma once
#include <windows.h>

#include <string>

// The image file name of a process (the part after the last backslash), empty when it cannot be asked.
std::wstring ProcessImageName(DWORD dwPid);
// The first visible top-level window of a process with that image name (compared without case) whose
// rectangle is exactly cx by cy at the screen's origin; null when there is none.
HWND FindPresentationWnd(const std::wstring& strImage, int cx, int cy);
