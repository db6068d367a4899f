// What the engine reaches outside itself: the data-conference module through
// one getter read on every use, its diagnostic sink, and GDI+.
#pragma once

#include "IMtcWhiteBoard.h"
#include "UIString.h"

typedef IMtcWhiteBoard* (*PFN_WbGetModule)();

// The module of this moment, or null; GetWhiteBoardPtr unless a test replaced the getter.
IMtcWhiteBoard* WbModule();
// Replaces the getter (null restores GetWhiteBoardPtr) and returns the old one.
PFN_WbGetModule WbSetModuleGetter(PFN_WbGetModule pfn);

// The engine's traces and the lines about refused peer records go to one sink;
// it discards them unless a hook is installed (tests, a tracing build).
typedef void (*PFN_WbTraceHook)(const wchar_t* pszLine);
void WbTrace(const wchar_t* pszFormat, ...);
PFN_WbTraceHook WbSetTraceHook(PFN_WbTraceHook pfn);

// Starts GDI+ for the process once; the first engine calls it, never DllMain.
void WbStartGdiplus();

// The whiteboard's temporary folder, one per process for the library's life:
// %TEMP%WhiteBoard\<tick at load>, without a closing backslash; created on every call.
CUIString WbTempFolder();
// The product's machine-wide data folder with its closing backslash; empty when unknown.
CUIString WbDataDir();
