#include "WbShell.h"

#include <shellapi.h>

namespace
{
// The folder itself with the open verb: nothing of its name is ever parsed as arguments.
bool SystemOpenFolder(const wchar_t* pszFolder)
{
    if (!pszFolder || !*pszFolder)
        return false;
    const DWORD dwAttr = GetFileAttributesW(pszFolder);
    if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    HINSTANCE h = ShellExecuteW(nullptr, L"open", pszFolder, nullptr, nullptr, SW_SHOWNORMAL);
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
    if (pdwError)
        *pdwError = bChosen ? 0 : CommDlgExtendedError();
    return bChosen;
}

const TWbShell kSystem = {SystemOpenFolder, SystemScreenSaverRunning, SystemChooseColor, SystemGetOpenFileName};
TWbShell g_shell = kSystem;
}  // namespace

const TWbShell& WbShell() { return g_shell; }

void WbSetShell(const TWbShell* pShell)
{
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
}
