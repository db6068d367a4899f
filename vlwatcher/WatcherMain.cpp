// vlwatcher.exe: started hidden by the main program, one process per order.
#include <windows.h>
#include <shellapi.h>

#include "WatchCommand.h"
#include "WatchLog.h"
#include "WatchUi.h"

namespace {

// An exception that escapes an order ends the run with code 0.
LONG WINAPI OnCrash(EXCEPTION_POINTERS*)
{
    WatchLog(L"[_tmain] It crash, that's not i want!");
    WatchUiEnd();
    TerminateProcess(GetCurrentProcess(), 0);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    WatchLog(L"[_tmain] start new process ");
    SetUnhandledExceptionFilter(OnCrash);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const int nExit = argv ? RunWatchCommand(argc, argv) : 0;
    if (argv)
        LocalFree(argv);
    WatchUiEnd();
    // No static destructors or library unloading on the way out.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(nExit));
    return nExit;
}
