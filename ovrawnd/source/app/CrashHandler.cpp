#include "app/CrashHandler.h"

#include <windows.h>
#include <shellapi.h>

#include "CorvaneString.h"
#include "CrachTracer.h"
#include "DataDir.h"
#include "Kestrun.h"
#include "UserOnlyFileSecurity.h"
#include "VerAdeLog.h"
#include "app/OvrawndApp.h"
#include "app/VersionText.h"
#include "app/Watcher.h"
#include "setting/IniSettings.h"

namespace {

// Built at installation: a crashing process should not build paths.
wchar_t g_szWatcherPath[MAX_PATH * 2] = {};
// The copy of the report is as private as the report.
CUserOnlyFileSecurity g_reportSecurity;

// Runs on the crashing thread before anything is written.
int CALLBACK OnCrashPrepare(void*)
{
    SetCurrentDirectoryW(GetModuleFullPath());
    return 1;
}

// Runs on the crashing thread; never returns.
int CALLBACK OnCrash(void* pReport)
{
    WriteLogBufferToDisk();
    LumoraCore::CCrachTracer::PrintControlDestructMap();
    LumoraCore::CCrachTracer::PrintNotifyMessage();
    g_reportSecurity.Copy(GetRptFile(pReport), L".\\Crash.zip");
    if (g_bCrashAlert)
        // By its full path: a bare name would be looked for in the current
        // folder and along the search path.
        ShellExecuteW(nullptr, L"open", g_szWatcherPath, L"-crashalert", L"", SW_HIDE);
    TerminateProcess(GetCurrentProcess(), 0);
    return 1;
}

}  // namespace

void InstallCrashHandler()
{
    const CUIString strWatcher = WatcherPathIn(GetModuleFullPath());
    wcsncpy(g_szWatcherPath, strWatcher, MAX_PATH * 2 - 1);
    g_reportSecurity.Build();
    wchar_t szLog[520] = {};
    GetDataDir(szLog, 520);
    wcsncat(szLog, L"crash.log", 519 - wcslen(szLog));
    InstallAllThreads(OnCrashPrepare, OnCrash, 0, "", "", GetProgramVersion(), szLog,
                      CIniSettings::Instance().GetWaitForDebuger());
}
