#pragma once
// Window messages of the main window.
#include <windows.h>

enum : UINT
{
    WM_EXIT_PROGRAM = 5152,  // wParam: exit mode 0, 1 or 2
    WM_MENU_NETTEST = 5156,  // opens the net test dialog, or brings it forward
    WM_IM_CONNECTED = 5159,  // the session receiver saw the connected notification
    // The performance monitor's figures: wParam system CPU percent, lParam
    // the own process's.
    WM_PERF_SAMPLE = WM_APP + 1,
};
