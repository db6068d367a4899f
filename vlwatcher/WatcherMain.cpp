// vlwatcher.exe: started hidden by the main program, one process per order.
#include <windows.h>
#include <shellapi.h>

#include "WatchCommand.h"
#include "WatchLog.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    WatchLog(L"[_tmain] start new process ");
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const int nExit = argv ? RunWatchCommand(argc, argv) : 0;
    if (argv)
        LocalFree(argv);
    // No static destructors or library unloading on the way out.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(nExit));
    return nExit;
}
