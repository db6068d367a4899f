// vlplayer.exe -h HOST: plays inside the host window until the host's process ends or a newer player starts.
#include <windows.h>
#include <ole2.h>

#include <shellapi.h>

#include "PlayerDlg.h"
#include "PlayerState.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    HWND hHost = argv ? PlayerHostFromCommandLine(argc, argv) : nullptr;
    if (argv)
        LocalFree(argv);
    if (!hHost || FAILED(OleInitialize(nullptr)))
        return 0;
    if (!CPlayerDlg::Instance().Create(hHost))
    {
        OleUninitialize();
        return 0;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    OleUninitialize();
    return 0;
}
