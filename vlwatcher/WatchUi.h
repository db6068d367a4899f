#pragma once
// The watchdog's language and UI start, run before the orders that may show
// a window: the resource library, the translator and the UI library's
// resources, fonts and window shadow.
#include <windows.h>

void WatchUiStart();
// The resource library of the newest UI start, or null.
HMODULE WatchResourceModule();
// Frees the resource library at the end of the run.
void WatchUiEnd();
