// sidecar.exe: the verb is the whole command line; the answer is in login.ini.
#include <windows.h>

#include "Sidecar.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR pszCmdLine, int)
{
    RunSidecar(pszCmdLine ? pszCmdLine : L"", SidecarIniPath());
    return 0;
}
