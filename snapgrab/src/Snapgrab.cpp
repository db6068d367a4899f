// The library's exports and its life in the process.
#include <windows.h>

#include <gdiplus.h>

#include "CatchScreenDlg.h"
#include "Kestrun.h"
#include "Snapgrab.h"
#include "SnapCut.h"
#include "SnapOutcome.h"

namespace {

// GDI+ may start a thread, so it starts with the first capture, never under
// the loader lock.
void EnsureGdiplus()
{
    CSnapOutcome& o = CSnapOutcome::Get();
    if (o.m_gdiplusToken)
        return;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&o.m_gdiplusToken, &input, nullptr);
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE hInst, DWORD dwReason, LPVOID pReserved)
{
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        g_hSnapgrabInst = hInst;
        DisableThreadLibraryCalls(hInst);
        ModuleInstallCrashReport(hInst);
    }
    else if (dwReason == DLL_PROCESS_DETACH)
    {
        ModuleUnstallCrashReport(hInst);
        // At process exit GDI+'s thread is already gone; shut down only on an
        // explicit unload.
        CSnapOutcome& o = CSnapOutcome::Get();
        if (!pReserved && o.m_gdiplusToken)
            Gdiplus::GdiplusShutdown(o.m_gdiplusToken);
        o.m_gdiplusToken = 0;
    }
    return TRUE;
}

SNAPGRAB_API void __cdecl DoSnapgrab(const wchar_t* pszPicDir)
{
    CSnapOutcome::Get().BeginCapture();
    EnsureGdiplus();
    EnsureCatchResources();
    CCatchScreenDlg dlg;
    dlg.SetSaveDir(pszPicDir);
    dlg.DoModal();
}

SNAPGRAB_API int __cdecl GetQuitType()
{
    return CSnapOutcome::Get().m_nQuitType;
}

SNAPGRAB_API int __cdecl IsPicFileSaved()
{
    return CSnapOutcome::Get().m_bPicSaved;
}

SNAPGRAB_API int __cdecl GetPicFileSavedPath(wchar_t* pszBuffer, int nChars)
{
    return CSnapOutcome::Get().CopySavedPath(pszBuffer, nChars);
}
