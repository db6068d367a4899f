// What the whiteboard windows ask of the system outside their own windows, in
// one table so that tests can answer instead of the shell.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <string>

struct TWbShell
{
    // Opens an existing folder in the file explorer; false when it could not.
    bool (*pfnOpenFolder)(const wchar_t* pszFolder);
    bool (*pfnScreenSaverRunning)();
    // The system colour dialog: true when a colour was chosen (in rgbResult).
    bool (*pfnChooseColor)(CHOOSECOLORW* pcc);
    // The system open dialog: true when a file was chosen; *pdwError the dialog's extended error otherwise.
    bool (*pfnGetOpenFileName)(OPENFILENAMEW* pofn, DWORD* pdwError);
    // The system save dialog, answered as the open dialog.
    bool (*pfnGetSaveFileName)(OPENFILENAMEW* pofn, DWORD* pdwError);
    // The system folder browser: true with the chosen folder's path, false when none was chosen.
    bool (*pfnBrowseFolder)(HWND hOwner, const wchar_t* pszTitle, std::wstring* pstrFolder);
    // The primary screen's work area.
    RECT (*pfnWorkArea)();
};

const TWbShell& WbShell();
// A null entry keeps the system's own; a null table restores them all.
void WbSetShell(const TWbShell* pShell);
