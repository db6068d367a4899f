// inkcore.dll: the whiteboard engine. Nothing runs at load beyond the
// resource library's handle; GDI+ starts with the first engine.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
