#pragma once
// Orders handed to the watchdog program vlwatcher.exe, one process per order.
#include <windows.h>

#include "UIString.h"

// The watchdog in the folder, which ends in a backslash.
CUIString WatcherPathIn(const CUIString& strFolder);

// Starts "<program folder>vlwatcher.exe" <order> hidden, without waiting.
// 0 when it started, else the Windows error of the failed start.
DWORD StartWatcher(const wchar_t* pszOrder);
// The same with the program folder given (it ends in a backslash).
DWORD StartWatcherFrom(const CUIString& strFolder, const wchar_t* pszOrder);
// Starts it from a thread of its own, for an order whose start nobody waits
// for: a process start costs the UI thread tens of milliseconds. False when
// no thread started (the order is then started here).
bool StartWatcherAside(const wchar_t* pszOrder);

// The exit order for process nPid: mode 1 and 2 ask for the two restart forms,
// any other mode for the plain end.
CUIString FormatExitModeOrder(int nMode, DWORD dwPid);
// The main window's exit: the watchdog makes sure this process ends (and, in
// modes 1 and 2, starts the program again).
void StartWatcherExitMode(int nMode);

// The anti-virus watch over the start of process dwPid.
CUIString FormatDetectAntivirOrder(DWORD dwPid);
// The picture clean-up of the per-user folder (ending in a backslash).
CUIString FormatDeletePicOrder(const CUIString& strUserDir);
// The log clean-up of the data folder (ending in a backslash).
CUIString FormatDeleteLogOrder(const CUIString& strDataDir);

// One command-line argument as the watchdog's argument splitting reads it
// back: in double quotes, backslashes before the closing quote doubled.
// False for a value that holds a double quote (it could end the argument
// early and smuggle in further options).
bool QuoteWatcherArg(const CUIString& strValue, CUIString* pQuoted);

// The chat-database backup: the per-user folder without its trailing
// backslash, the database's file name, the user's jid and the database's last
// value. bResume gives the form of a resumed backup (no final blank). False,
// with nothing written, when a value holds a double quote.
bool FormatBackupOrder(const CUIString& strFolder, const CUIString& strFile, const CUIString& strJid,
                       const CUIString& strLast, bool bResume, CUIString* pOrder);
// Builds and starts the backup order: as StartWatcher, and
// ERROR_INVALID_PARAMETER, with nothing started, for a refused value.
DWORD StartWatcherBackup(const CUIString& strFolder, const CUIString& strFile, const CUIString& strJid,
                         const CUIString& strLast, bool bResume);
