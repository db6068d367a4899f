// What the whiteboard window library keeps for the whole process: its module,
// whether InitWb ran, the middleware-type flag, the host's notify window, the
// whiteboard dialog and the operator-request dialog of the moment, the product
// resource library held while the library is loaded, and the closing flag that
// code returning from a modal dialog tests before it touches the whiteboard.
#pragma once

#include <windows.h>

class CWhiteboardDlg;

struct TWbOperReqHolder
{
    HWND hWnd = nullptr;   // the open operator-request dialog, null when none
};

struct TWbLibState
{
    HINSTANCE hModule = nullptr;
    int bInited = 0;
    int bVeradeType = 0;
    HWND hNotifyWnd = nullptr;
    CWhiteboardDlg* pDialog = nullptr;
};

TWbLibState& WbLib();
// Made on first use, for the life of the process.
TWbOperReqHolder& WbOperReqHolder();
// The product resource library, loaded as data with this library; null when it is missing.
HMODULE WbResourceLibrary();

// 0 when a whiteboard dialog is made, 1 once its conference was left, ended or lost.
int WbIsClosing();
void WbSetClosing(int bClosing);
// One of this library's own cursors (110 to 121), null when the module has none.
HCURSOR WbCursor(UINT nId);
