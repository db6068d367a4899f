#pragma once
#include <windows.h>

namespace LumoraCore {

// Registers the common-control classes asked for (ICC_ flags), loading the
// common-controls library from the system folder at the first call. The
// library is taken only by a window that shows one of its controls: its start
// (class registrations, the theme, the display driver) is no part of a
// program's start. False when it is missing.
bool EnsureCommonControls(DWORD dwClasses);

}  // namespace LumoraCore
