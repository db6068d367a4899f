// mirvo.dll: the settings window and the server-settings window. Callers
// reach the exports by ordinal (mirvo.def). The library keeps what it is
// given, so that its pages can act on it and a caller can read it back.
#include "ToolWindow.h"

namespace {
typedef void (*PFN_CONFIG_CALLBACK)(int nType, int* pnValue);

CToolWindow g_serverConfig(L"MirvoServerConfig");
CToolWindow g_config(L"MirvoConfig");
PFN_CONFIG_CALLBACK g_pfnCallback = nullptr;
HWND g_hOvraWnd = nullptr;
int g_bSatellite = 0;
// The page the settings window shows; 0 while none was opened by number.
int g_nShownPage = 0;
int g_nLastUpdatedPage = 0;
int g_nUpdateCount = 0;
int g_nClearFolderShown = 0;

HWND ConfigWnd() { return g_config.Get(); }
}  // namespace

extern "C" {
void SetConfigCallBackFunc(PFN_CONFIG_CALLBACK pfn) { g_pfnCallback = pfn; }
HWND ShowServerConfig() { return g_serverConfig.Show(nullptr); }
void DestroyServerConfig() { g_serverConfig.Destroy(); }
HWND ShowConfig()
{
    g_nShownPage = 1;
    return g_config.Show(nullptr);
}
void HideConfig() { g_config.Hide(); }
void DestroyConfig()
{
    g_config.Destroy();
    g_nShownPage = 0;
}
HWND OpenConfigPage(int nPage)
{
    g_nShownPage = nPage;
    return g_config.Show(nullptr);
}
void UpdateConfigPage(int nPage)
{
    g_nLastUpdatedPage = nPage;
    ++g_nUpdateCount;
}
void BringConfigToTop()
{
    if (HWND hWnd = ConfigWnd())
        SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}
void SetOvraHWnd(HWND hWnd) { g_hOvraWnd = hWnd; }
void ShowClearFolderDlg() { ++g_nClearFolderShown; }
void SetMTType(int bSatellite) { g_bSatellite = bSatellite ? 1 : 0; }
// True while the settings window stands, is visible and shows that page.
int IsConfigPageShow(int nPage)
{
    HWND hWnd = ConfigWnd();
    return hWnd && IsWindowVisible(hWnd) && g_nShownPage == nPage ? 1 : 0;
}
void BringServConfigToTop()
{
    if (HWND hWnd = g_serverConfig.Get())
        SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

// For tests: what the library was given, and a page action raising the callback.
HWND MirvoTest_GetOvraHWnd() { return g_hOvraWnd; }
int MirvoTest_GetMTType() { return g_bSatellite; }
int MirvoTest_GetLastUpdatedPage() { return g_nLastUpdatedPage; }
int MirvoTest_GetUpdateCount() { return g_nUpdateCount; }
int MirvoTest_GetClearFolderShown() { return g_nClearFolderShown; }
int MirvoTest_RaiseCallBack(int nType, int nValue)
{
    if (!g_pfnCallback)
        return 0;
    g_pfnCallback(nType, &nValue);
    return 1;
}
// The update logic's reset changed what the settings window shows.
void UpdateConfigState() { g_config.Refresh(); }
}
