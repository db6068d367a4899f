#pragma once
// kestrun: the crash reporter. Once installed, a crash in any thread of the
// process writes a minidump and a line in the crash log, packs both into a
// report archive (.zip) beside the crash log, and hands the report to the
// program's crash callback, which is expected to end the process. The dump,
// the log and the archive are the current Windows user's alone: a dump holds
// whatever the process had on its stacks.
#include <windows.h>

#if defined(KESTRUN_EXPORTS)
#define KESTRUN_API __declspec(dllexport)
#else
#define KESTRUN_API __declspec(dllimport)
#endif

// Both callbacks get the report (for GetRptFile) and return 1.
// The preparation callback runs first, before anything is written.
typedef int(CALLBACK* KestrunCallback)(void* pReport);

extern "C" {

// Installs the handler for every thread of the process.
//   nFlags            0: a small dump (stacks, thread and module lists);
//                     1: with the data segments as well
//   pszAppName        name used in the crash log and the archive name; empty:
//                     the program file's name
//   pszReportTag      free text written into the crash log with each crash
//   pszVersion        the program's version, written into the crash log
//   pszCrashLogPath   full path of the crash log; the dump and the archive
//                     go into its folder (empty: the program's folder)
//   nWaitForDebugger  seconds to wait for a debugger to attach before the
//                     report is made (at most 600; 0: do not wait)
// FALSE when the dump writer cannot be loaded; crashes are then still logged
// and reported, without a dump.
KESTRUN_API BOOL InstallAllThreads(KestrunCallback pfnPrepare, KestrunCallback pfnCrash, int nFlags,
                                   const char* pszAppName, const char* pszReportTag, const char* pszVersion,
                                   const wchar_t* pszCrashLogPath, int nWaitForDebugger);

// Full path of the report archive of a report handed to the crash callback;
// an empty text for anything else.
KESTRUN_API const wchar_t* GetRptFile(void* pReport);

// A library announces itself, so that a crash inside it is named in the log
// as one of the product's modules; and withdraws when it is unloaded.
KESTRUN_API BOOL ModuleInstallCrashReport(HMODULE hModule);
KESTRUN_API BOOL ModuleUnstallCrashReport(HMODULE hModule);

}
