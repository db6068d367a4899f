// Entry point of ovra_verade.dll: keeps the module handle, which locates the
// SDK service libraries beside the library.
#include <windows.h>
#include "VeradeSettings.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD, LPVOID)
{
    CVeradeSettings::SetModule(hInstance);
    return TRUE;
}
