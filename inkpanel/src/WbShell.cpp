/*
 * Gives the whiteboard windows their system dialogs and queries through a table of function
 * pointers. The System functions wrap the Windows calls and fill kSystem; g_shell starts as a copy
 * of it and is what callers reach through WbShell. WbSetShell replaces entries in that copy, so
 * kSystem remains the source for restoring them.
 */
#include "WbShell.h"

#include <shellapi.h>
#include <shlobj.h>

namespace
{
// The folder itself with the open verb: nothing of its name is ever parsed as arguments.
bool SystemOpenFolder(const wchar_t* pszFolder)
{
    if (!pszFolder || !*pszFolder)
        return false;
    // The directory test comes before the open verb, because that verb would start a program or
    // open a document if the path named a file.
    const DWORD dwAttr = GetFileAttributesW(pszFolder);
    if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    HINSTANCE h = ShellExecuteW(nullptr, L"open", pszFolder, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success as a value above 32; lower values are error codes, not
    // handles.
    return reinterpret_cast<INT_PTR>(h) > 32;
}

bool SystemScreenSaverRunning()
{
    BOOL bRunning = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &bRunning, 0) && bRunning;
}

bool SystemChooseColor(CHOOSECOLORW* pcc) { return ChooseColorW(pcc) != FALSE; }

bool SystemGetOpenFileName(OPENFILENAMEW* pofn, DWORD* pdwError)
{
    const bool bChosen = GetOpenFileNameW(pofn) != FALSE;
    // The extended error is read straight after the dialog returns; it is 0 when the user simply
    // cancelled.
    if (pdwError)
        *pdwError = bChosen ? 0 : CommDlgExtendedError();
    return bChosen;
}

bool SystemGetSaveFileName(OPENFILENAMEW* pofn, DWORD* pdwError)
{
    const bool bChosen = GetSaveFileNameW(pofn) != FALSE;
    if (pdwError)
        *pdwError = bChosen ? 0 : CommDlgExtendedError();
    return bChosen;
}

bool SystemBrowseFolder(HWND hOwner, const wchar_t* pszTitle, std::wstring* pstrFolder)
{
    const HRESULT hrCom = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IMalloc* pMalloc = nullptr;
    if (FAILED(SHGetMalloc(&pMalloc)))
    {
        // CoUninitialize must balance a successful CoInitializeEx, S_FALSE included. If the thread
        // already uses another apartment model the call fails, and there is nothing to undo.
        if (SUCCEEDED(hrCom))
            CoUninitialize();
        return false;
    }
    BROWSEINFOW bi = {};
    bi.hwndOwner = hOwner;
    bi.lpszTitle = pszTitle;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    bool bChosen = false;
    if (LPITEMIDLIST pidl = SHBrowseForFolderW(&bi))
    {
        wchar_t szPath[MAX_PATH * 2] = {};
        bChosen = SHGetPathFromIDListW(pidl, szPath) != FALSE;
        if (bChosen && pstrFolder)
            *pstrFolder = szPath;
        // The shell allocated the item list, so its own allocator has to free it, whether or not a
        // path came out.
        pMalloc->Free(pidl);
    }
    pMalloc->Release();
    if (SUCCEEDED(hrCom))
        CoUninitialize();
    return bChosen;
}

RECT SystemWorkArea()
{
    // Filled with the whole primary screen first, which remains the answer if the work area query
    // fails.
    RECT rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

const TWbShell kSystem = {SystemOpenFolder,      SystemScreenSaverRunning, SystemChooseColor,
                          SystemGetOpenFileName, SystemGetSaveFileName,    SystemBrowseFolder,
                          SystemWorkArea};
TWbShell g_shell = kSystem;
}  // namespace

const TWbShell& WbShell() { return g_shell; }

void WbSetShell(const TWbShell* pShell)
{
    // Starting from the system table means calls do not add up: a second table with only
    // pfnWorkArea drops a pfnChooseColor set by the first.
    g_shell = kSystem;
    if (!pShell)
        return;
    if (pShell->pfnOpenFolder)
        g_shell.pfnOpenFolder = pShell->pfnOpenFolder;
    if (pShell->pfnScreenSaverRunning)
        g_shell.pfnScreenSaverRunning = pShell->pfnScreenSaverRunning;
    if (pShell->pfnChooseColor)
        g_shell.pfnChooseColor = pShell->pfnChooseColor;
    if (pShell->pfnGetOpenFileName)
        g_shell.pfnGetOpenFileName = pShell->pfnGetOpenFileName;
    if (pShell->pfnGetSaveFileName)
        g_shell.pfnGetSaveFileName = pShell->pfnGetSaveFileName;
    if (pShell->pfnBrowseFolder)
        g_shell.pfnBrowseFolder = pShell->pfnBrowseFolder;
    if (pShell->pfnWorkArea)
        g_shell.pfnWorkArea = pShell->pfnWorkArea;
}
