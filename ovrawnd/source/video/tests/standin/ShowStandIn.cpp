// A program whose window is shared and whose slide show covers the screen: copied by the tests under a
// presentation program's name. Its window is titled "Slides"; WM_APP opens the show (a visible window
// exactly the screen's size at its origin) and WM_APP + 1 closes it. It ends when its window closes.
#include <windows.h>

namespace {

HWND g_hShow = nullptr;

LRESULT CALLBACK ShowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

LRESULT CALLBACK MainProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m)
    {
    case WM_APP:
        if (!g_hShow)
            g_hShow = CreateWindowExW(0, L"ShowStandInShow", L"Slide show", WS_POPUP | WS_VISIBLE, 0, 0,
                                      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        return g_hShow ? 1 : 0;
    case WM_APP + 1:
        if (g_hShow)
            DestroyWindow(g_hShow);
        g_hShow = nullptr;
        return 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(h, m, w, l);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInst, HINSTANCE, LPWSTR, int)
{
    WNDCLASSW wc = {};
    wc.hInstance = hInst;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = L"ShowStandIn";
    RegisterClassW(&wc);
    wc.lpfnWndProc = ShowProc;
    wc.lpszClassName = L"ShowStandInShow";
    RegisterClassW(&wc);
    CreateWindowExW(0, L"ShowStandIn", L"Slides", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 120, 480, 320, nullptr,
                    nullptr, hInst, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
