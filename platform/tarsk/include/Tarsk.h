#pragma once
// Tarsk: the in-process console and log framework.
//
// TarskInit starts a telnet console on the loopback interface only, for the
// processes of the Windows user it runs as (where Windows tells who connects).
// A module registered by file name (TarskRegistModule) makes the commands it
// declares (TarskCommand.h) callable from that console by name, with numbers:
//     showconfinfo            videoencode 1            addnum(2, 0x10)
// A bad line gets one line of refusal and the session goes on.
// TarskPrintf writes formatted lines to the console sessions and, on request,
// to the framework log file opened with TarskOpenLogFile.
#include "TarskApi.h"

extern "C" {

// Starts the framework. wTelnetPort is the console port on 127.0.0.1 (when it
// is taken by another process the next 99 ports are tried; 0 asks the
// system for a free one); dwMaxCommands bounds the registered commands,
// dwMaxLineLen the length of one printed line. dwNodeId and dwReserved are
// kept for the callers' sake and not used. A console that cannot listen does
// not fail the start: printing and logging still work. FALSE only when the
// framework cannot start at all or already runs.
TARSK_API BOOL TarskInit(DWORD dwNodeId, WORD wTelnetPort, DWORD dwReserved, DWORD dwMaxCommands,
                         DWORD dwMaxLineLen);
TARSK_API BOOL IsTarskInitd();
// Closes the console sessions and the log file and stops the console thread.
TARSK_API void TarskQuit();
// The port the console listens on, 0 when it does not listen.
TARSK_API WORD TarskGetConsolePort();

// The prompt shown as "<prompt>->" (at most 31 bytes are kept).
TARSK_API void TarskSetPrompt(const char* pszPrompt);
// Switches the framework's own notices (sessions opened, modules registered)
// on the console on or off; the log file keeps them either way.
TARSK_API void TarskStatusMsgOutSet(BOOL bOn);

// printf-style line: to the console sessions when bScreen is set, to the log
// file when bFile is set. Returns the number of characters formatted.
TARSK_API int TarskPrintf(BOOL bScreen, BOOL bFile, const char* pszFormat, ...);

// Opens (appends to) the framework log file; a relative name lies in the
// current folder. pszName is UTF-8. When the file grows past dwMaxSizeKB it is
// moved to "<name>.1" (older pieces shift up to "<name>.<dwMaxFiles-1>").
TARSK_API BOOL TarskOpenLogFile(const char* pszName, DWORD dwMaxSizeKB, DWORD dwMaxFiles);
TARSK_API void TarskCloseLogFile();

// Makes the commands that a module of this process (by file name, e.g.
// "ovra_verade.dll") declares in its command table console commands; a module
// without a table has none. A module that is not loaded is refused; it is
// never loaded from the console's side.
TARSK_API BOOL TarskRegistModule(const char* pszModuleName);

}
