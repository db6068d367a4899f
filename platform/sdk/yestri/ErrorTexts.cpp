// The SDK's error-text library. The middleware calls nothing of it yet; it is
// loaded with the other modules so that the product's binding is complete.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
