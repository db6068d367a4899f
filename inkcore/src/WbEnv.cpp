/*
 * Gives the engine its access to the conference module, the trace sink, GDI+ and two folders. The
 * module getter and the trace hook are plain process-wide pointers that are read again on each
 * call, so a replacement takes effect from the next call.
 */
#include "WbEnv.h"

#include <cstdarg>
#include <cstdio>
#include <shlobj.h>
#include "VerAde.h"

namespace
{
PFN_WbGetModule g_pfnGetModule = nullptr;
PFN_WbTraceHook g_pfnTraceHook = nullptr;
ULONG_PTR g_uGdiplusToken = 0;
INIT_ONCE g_gdiplusOnce = INIT_ONCE_STATIC_INIT;
// Taken when the library is loaded: it names the temporary folder for the process's life.
const DWORD g_dwLoadTick = GetTickCount();

BOOL CALLBACK StartGdiplusOnce(PINIT_ONCE, PVOID, PVOID*)
{
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&g_uGdiplusToken, &input, nullptr);
    return TRUE;
}
}  // namespace

IMtcWhiteBoard* WbModule()
{
    return g_pfnGetModule ? g_pfnGetModule() : GetWhiteBoardPtr();
}

PFN_WbGetModule WbSetModuleGetter(PFN_WbGetModule pfn)
{
    PFN_WbGetModule old = g_pfnGetModule;
    g_pfnGetModule = pfn;
    return old;
}

void WbTrace(const wchar_t* pszFormat, ...)
{
    // The hook is read once, so the pointer tested is the one called.
    PFN_WbTraceHook hook = g_pfnTraceHook;
    if (!hook)
        return;
    wchar_t sz[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(sz, 1023, pszFormat, args);
    va_end(args);
    // _vsnwprintf writes no terminator when the text fills the limit, so a longer line is cut to
    // 1023 characters and closed here.
    sz[1023] = 0;
    hook(sz);
}

PFN_WbTraceHook WbSetTraceHook(PFN_WbTraceHook pfn)
{
    PFN_WbTraceHook old = g_pfnTraceHook;
    g_pfnTraceHook = pfn;
    return old;
}

void WbStartGdiplus()
{
    // Callers that arrive during the first start wait until it has finished.
    InitOnceExecuteOnce(&g_gdiplusOnce, StartGdiplusOnce, nullptr, nullptr);
}

CUIString WbTempFolder()
{
    wchar_t szTemp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, szTemp);
    CUIString str;
    // GetTempPathW ends its path with a backslash, so the format needs none after the first part.
    str.Format(L"%s%s\\%d", szTemp, L"WhiteBoard", static_cast<int>(g_dwLoadTick));
    str.Replace(L'/', L'\\');
    str.TrimRight(L'\\');
    // Creates missing parent folders as well; an existing folder does no harm.
    SHCreateDirectoryExW(nullptr, str, nullptr);
    return str;
}

CUIString WbDataDir()
{
    wchar_t szDocs[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, szDocs)) || !*szDocs)
        return CUIString();
    return CUIString(szDocs) + L"\\Velmora\\";
}
