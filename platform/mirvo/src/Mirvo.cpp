// mirvo.dll: the settings window and the server-settings window. Callers
// reach the exports by ordinal (mirvo.def). Both windows free themselves when
// destroyed: the library keeps only their handles.
#include <new>

#include "ClearFolderDlg.h"
#include "DataDir.h"
#include "VerAdePaths.h"
#include "ConfigWnd.h"
#include "ServerConfigWnd.h"

namespace {
// The value travels by pointer. Here it points at a local parameter, so it is valid during the
// call only and a change made by the callback is dropped.
typedef void (*PFN_CONFIG_CALLBACK)(int nType, int* pnValue);

HWND g_hServerConfig = nullptr;
HWND g_hConfig = nullptr;
HWND g_hClearFolder = nullptr;
CConfigWnd* g_pConfig = nullptr;
PFN_CONFIG_CALLBACK g_pfnCallback = nullptr;
HWND g_hOvraWnd = nullptr;
int g_bSatellite = 0;
int g_nLastUpdatedPage = 0;
int g_nUpdateCount = 0;
int g_nClearFolderShown = 0;

// A window can be destroyed by its user without these globals being told, so a stored handle is
// tested before use.
HWND Alive(HWND hWnd) { return hWnd && IsWindow(hWnd) ? hWnd : nullptr; }

// The settings window's object while its window stands.
CConfigWnd* Config() { return Alive(g_hConfig) ? g_pConfig : nullptr; }

void BringToTop(HWND hWnd)
{
    if (Alive(hWnd))
    {
        // The zero position and size are ignored because of the two flags, and a hidden window
        // becomes visible.
        SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(hWnd);
    }
}

class CConfigHost : public IConfigHost
{
public:
    void RaiseCallBack(int nType, int nValue) override
    {
        if (g_pfnCallback)
            g_pfnCallback(nType, &nValue);
    }
    void ShowClearFolders() override;
    HWND MainWindow() override { return Alive(g_hOvraWnd); }
    std::wstring UserConfigIni() override
    {
        const std::wstring strName = UserFolderInUse();
        // The name becomes part of a path, so it has to pass the folder-name check first. An empty
        // result tells the caller there is no user file.
        if (strName.empty() || !IsSafeFolderName(strName.c_str()))
            return std::wstring();
        wchar_t sz[MAX_PATH] = {};
        GetDataDir(sz, MAX_PATH);
        // Users is joined on directly, so the data directory must end in a backslash.
        return std::wstring(sz) + L"Users\\" + strName + L"\\config.ini";
    }
};
CConfigHost g_host;

// Reuses the standing window or makes a new one. The globals describe a window only once it has
// opened.
HWND OpenConfig(int nPage)
{
    if (CConfigWnd* p = Config())
    {
        p->SetSatellite(g_bSatellite != 0);
        return p->Open(nPage);
    }
    CConfigWnd* p = new (std::nothrow) CConfigWnd(&g_host);
    if (!p)
        return nullptr;
    // Set before Open, so the window knows the terminal type before its first page is shown.
    p->SetSatellite(g_bSatellite != 0);
    g_hConfig = p->Open(nPage);
    if (!g_hConfig)
    {
        // The object frees itself when its window is destroyed; without a window it has to be
        // deleted here.
        delete p;
        return nullptr;
    }
    g_pConfig = p;
    return g_hConfig;
}
}  // namespace

extern "C" {
// Declared ahead with C linkage because the host calls it before its definition below.
void ShowClearFolderDlg();
}

void CConfigHost::ShowClearFolders() { ShowClearFolderDlg(); }

extern "C" {
void SetConfigCallBackFunc(PFN_CONFIG_CALLBACK pfn) { g_pfnCallback = pfn; }
HWND ShowServerConfig()
{
    // A second call brings back the same window, with whatever was typed in it, instead of making
    // another.
    if (HWND hWnd = Alive(g_hServerConfig))
    {
        ShowWindow(hWnd, SW_SHOW);
        SetForegroundWindow(hWnd);
        return hWnd;
    }
    CServerConfigWnd* pWnd = new (std::nothrow) CServerConfigWnd;
    g_hServerConfig = pWnd ? pWnd->Open() : nullptr;
    if (pWnd && !g_hServerConfig)
        delete pWnd;
    return g_hServerConfig;
}
void DestroyServerConfig()
{
    if (HWND hWnd = Alive(g_hServerConfig))
        DestroyWindow(hWnd);
    g_hServerConfig = nullptr;
}
HWND ShowConfig() { return OpenConfig(0); }
// The window and its object remain, so the next opening finds them as they were.
void HideConfig()
{
    if (HWND hWnd = Alive(g_hConfig))
        ShowWindow(hWnd, SW_HIDE);
}
// Closes the clear-folders dialog as well, then forgets the settings object, which is gone once
// its window is destroyed.
void DestroyConfig()
{
    if (HWND hWnd = Alive(g_hClearFolder))
        DestroyWindow(hWnd);
    g_hClearFolder = nullptr;
    if (HWND hWnd = Alive(g_hConfig))
        DestroyWindow(hWnd);
    g_hConfig = nullptr;
    g_pConfig = nullptr;
}
HWND OpenConfigPage(int nPage) { return OpenConfig(nPage); }
// The page and count are recorded even when no window is open; the reload needs one.
void UpdateConfigPage(int nPage)
{
    g_nLastUpdatedPage = nPage;
    ++g_nUpdateCount;
    if (CConfigWnd* p = Config())
        p->ReloadPage(nPage);
}
void BringConfigToTop() { BringToTop(g_hConfig); }
void SetOvraHWnd(HWND hWnd) { g_hOvraWnd = hWnd; }
void ShowClearFolderDlg()
{
    ++g_nClearFolderShown;
    if (HWND hWnd = Alive(g_hClearFolder))
    {
        BringToTop(hWnd);
        return;
    }
    CClearFolderDlg* p = new (std::nothrow) CClearFolderDlg;
    g_hClearFolder = p ? p->Open() : nullptr;
    if (p && !g_hClearFolder)
        delete p;
}
// Any non-zero value is stored as 1 and kept for a window opened later; an open one is told at
// once.
void SetMTType(int bSatellite)
{
    g_bSatellite = bSatellite ? 1 : 0;
    if (CConfigWnd* p = Config())
        p->SetSatellite(g_bSatellite != 0);
}
int IsConfigPageShow(int nPage)
{
    CConfigWnd* p = Config();
    return p && p->IsPageShown(nPage) ? 1 : 0;
}
void BringServConfigToTop() { BringToTop(g_hServerConfig); }

// For tests: what the library was given, and a page action raising the callback.
HWND MirvoTest_GetOvraHWnd() { return g_hOvraWnd; }
int MirvoTest_GetMTType() { return g_bSatellite; }
int MirvoTest_GetLastUpdatedPage() { return g_nLastUpdatedPage; }
int MirvoTest_GetUpdateCount() { return g_nUpdateCount; }
int MirvoTest_GetClearFolderShown() { return g_nClearFolderShown; }
HWND MirvoTest_GetClearFolderWnd() { return Alive(g_hClearFolder); }
// Returns 0 when no callback is set and 1 after calling it.
int MirvoTest_RaiseCallBack(int nType, int nValue)
{
    if (!g_pfnCallback)
        return 0;
    g_pfnCallback(nType, &nValue);
    return 1;
}
// The update logic's reset changed what the settings window shows.
void UpdateConfigState()
{
    // Asks for a repaint only; no page data is read again.
    if (HWND hWnd = Alive(g_hConfig))
        InvalidateRect(hWnd, nullptr, TRUE);
}
}
