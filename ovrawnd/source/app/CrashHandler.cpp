#include "app/CrashHandler.h"

#include <windows.h>
#include <shellapi.h>

#include "CorvaneString.h"
#include "CrachTracer.h"
#include "DataDir.h"
#include "Kestrun.h"
#include "VerAdeLog.h"
#include "app/OvrawndApp.h"
#include "app/VersionText.h"
#include "setting/IniSettings.h"

namespace {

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
    CopyFileW(GetRptFile(pReport), L".\\Crash.zip", FALSE);
    if (g_bCrashAlert)
        ShellExecuteW(nullptr, L"open", L"vlwatcher.exe", L"-crashalert", L"", SW_HIDE);
    TerminateProcess(GetCurrentProcess(), 0);
    return 1;
}

}  // namespace

void InstallCrashHandler()
{
    wchar_t szLog[520] = {};
    GetDataDir(szLog, 520);
    wcsncat(szLog, L"crash.log", 519 - wcslen(szLog));
    InstallAllThreads(OnCrashPrepare, OnCrash, 0, "", "", GetVersionTextA(), szLog,
                      CIniSettings::Instance().GetWaitForDebuger());
}
