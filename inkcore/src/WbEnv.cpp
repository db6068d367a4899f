#include "WbEnv.h"

#include <cstdarg>
#include <cstdio>
#include "VerAde.h"

namespace
{
PFN_WbGetModule g_pfnGetModule = nullptr;
PFN_WbTraceHook g_pfnTraceHook = nullptr;
ULONG_PTR g_uGdiplusToken = 0;
INIT_ONCE g_gdiplusOnce = INIT_ONCE_STATIC_INIT;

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
    PFN_WbTraceHook hook = g_pfnTraceHook;
    if (!hook)
        return;
    wchar_t sz[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(sz, 1023, pszFormat, args);
    va_end(args);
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
    InitOnceExecuteOnce(&g_gdiplusOnce, StartGdiplusOnce, nullptr, nullptr);
}
