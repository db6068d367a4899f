// Stands in for the program at its crash: installs the crash handling the
// program installs, queues a log line, and crashes on a worker thread.
// Arguments: "alert" (a crash while the program runs) or "exiting" (after the
// exit sequence began), then the log file's path.
#include <windows.h>
#include <shellapi.h>

#include "VerAdeLog.h"
#include "app/CrashHandler.h"
#include "app/OvrawndApp.h"

namespace {

int* volatile g_pNowhere = nullptr;

DWORD WINAPI CrashingThread(void*)
{
    *g_pNowhere = 1;
    return 0;
}

}  // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3)
        return 2;
    InstallCrashHandler();
    // Queued only: nothing writes it but the crash's flush.
    WriteLogFunc(L"[CrashChild]the last line before the crash", argv[2], VERADE_LOG_MODULE_OVRAWND);
    if (wcscmp(argv[1], L"exiting") == 0)
        g_bCrashAlert = 0;
    HANDLE hThread = CreateThread(nullptr, 0, CrashingThread, nullptr, 0, nullptr);
    if (hThread)
        WaitForSingleObject(hThread, INFINITE);
    return 3;
}
