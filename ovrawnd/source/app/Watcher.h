#pragma once
// Orders handed to the watchdog program vlwatcher.exe, one process per order.
#include <windows.h>

#include "UIString.h"

// Starts "<program folder>vlwatcher.exe" <order> hidden, without waiting.
// 0 when it started, else the Windows error of the failed start.
DWORD StartWatcher(const wchar_t* pszOrder);
// The same with the program folder given (it ends in a backslash).
DWORD StartWatcherFrom(const CUIString& strFolder, const wchar_t* pszOrder);

// The exit order for process nPid: mode 1 and 2 ask for the two restart forms,
// any other mode for the plain end.
CUIString FormatExitModeOrder(int nMode, DWORD dwPid);
// The main window's exit: the watchdog makes sure this process ends (and, in
// modes 1 and 2, starts the program again).
void StartWatcherExitMode(int nMode);
