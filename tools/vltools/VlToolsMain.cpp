// vltools.exe: the installation's file check list, "-gen" and "-check".
#include <windows.h>

#include "FileCheckList.h"
#include "ToolLog.h"

int wmain(int argc, wchar_t** argv)
{
    const TToolPaths paths = DefaultToolPaths();
    // From here on relative paths resolve against the program's folder, not the caller's.
    SetCurrentDirectoryW(paths.strProgramDir.c_str());
    ToolPrint(L"[Process]enter Process\r\n");
    for (int i = 0; i < argc; ++i)
        ToolPrint(L"[Process]arg%d: %s\r\n", i, argv[i]);
    // The program name is dropped because RunVlTools stops at an argument without a hyphen.
    const int nResult = RunVlTools(argc - 1, argv + 1, paths);
    ToolPrint(nResult == 0 ? L"[_tmain]Process succeed!\n" : L"[_tmain]Process failed!\n");
    return nResult;
}
