#pragma once
// Window messages of the main window.
#include <windows.h>

enum : UINT
{
    WM_EXIT_PROGRAM = 5152,  // wParam: exit mode 0, 1 or 2
    WM_MENU_NETTEST = 5156,  // opens the net test dialog, or brings it forward
    WM_IM_CONNECTED = 5159,  // the session receiver saw the connected notification
    WM_AUTO_CHECK_UPDATE = 5136,       // after a login: a check whose window shows only for a newer version
    WM_UPDATE_INSTALL_STARTED = 5137,  // the update unpacker runs: the program quits
    WM_MENU_CHECK_UPDATE = 5155,       // the menu's check for updates
    // The performance monitor's figures: wParam system CPU percent, lParam
    // the own process's.
    WM_PERF_SAMPLE = WM_APP + 1,
};
