// A stand-in for a product program: it only waits to be ended.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    Sleep(120000);
    return 0;
}
