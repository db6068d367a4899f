// Another program's top-level window: class, title and a ready event from the
// command line ("class" "title" "event"). The window takes WM_CLOSE as any
// window does, so a close sent from outside ends it. Ends by itself after 30 s.
#include <windows.h>

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    int nArgs = 0;
    LPWSTR* ppArgs = CommandLineToArgvW(GetCommandLineW(), &nArgs);
    if (!ppArgs || nArgs < 4)
        return 2;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = hInstance;
    wc.lpszClassName = ppArgs[1];
    RegisterClassW(&wc);
    HWND hWnd = CreateWindowExW(0, ppArgs[1], ppArgs[2], WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, hInstance, nullptr);
    if (!hWnd)
        return 3;
    HANDLE hReady = OpenEventW(EVENT_MODIFY_STATE, FALSE, ppArgs[3]);
    if (hReady)
    {
        SetEvent(hReady);
        CloseHandle(hReady);
    }
    SetTimer(nullptr, 0, 30000, nullptr);
    MSG msg;
    while (IsWindow(hWnd) && GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        if (msg.message == WM_TIMER && !msg.hwnd)
            break;
        DispatchMessageW(&msg);
    }
    LocalFree(ppArgs);
    return 0;
}
