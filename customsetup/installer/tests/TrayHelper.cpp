// A stand-in notification area in a process of its own: a toolbar whose two
// buttons carry icon records, the first owned by a live window, the second
// by one that is gone. WM_APP answers the first button's command id, WM_APP+1
// the number of buttons.
#include <windows.h>
#include <commctrl.h>

namespace {
// The record behind a button's dwData. A reader in another process gets only an address that is
// valid here and has to copy the bytes out of this process.
struct TTrayData
{
    HWND hWnd;
    UINT uID;
    UINT uCallbackMessage;
    DWORD dwReserved[2];
    HICON hIcon;
};
// Global, so the addresses given to the toolbar stay valid until the process ends.
TTrayData g_records[2];
HWND g_hToolbar;

LRESULT CALLBACK TrayProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_APP)
    {
        TBBUTTON b = {};
        // The button is fetched here because TB_GETBUTTON fills a structure at an address of this
        // process. The answer is 100 at first, 101 once the first button is removed, and -1 when
        // none is left.
        return SendMessageW(g_hToolbar, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&b)) ? b.idCommand : -1;
    }
    if (m == WM_APP + 1)
        return SendMessageW(g_hToolbar, TB_BUTTONCOUNT, 0, 0);
    return DefWindowProcW(h, m, w, l);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR pszCmd, int)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // The command line may name the class of the outer window, so a test can choose what to search
    // for.
    const wchar_t* pszClass = pszCmd && *pszCmd ? pszCmd : L"VelmoraTestTray";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TrayProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = pszClass;
    RegisterClassW(&wc);
    wc.lpszClassName = L"TrayNotifyWnd";
    wc.lpfnWndProc = DefWindowProcW;
    RegisterClassW(&wc);
    wc.lpszClassName = L"SysPager";
    RegisterClassW(&wc);
    // Four windows, each the child of the one before: tray, TrayNotifyWnd, SysPager, toolbar.
    HWND hTray = CreateWindowW(pszClass, L"", WS_POPUP, 0, 0, 100, 30, nullptr, nullptr, hInstance, nullptr);
    HWND hNotify = CreateWindowW(L"TrayNotifyWnd", L"", WS_CHILD, 0, 0, 100, 30, hTray, nullptr, hInstance, nullptr);
    HWND hPager = CreateWindowW(L"SysPager", L"", WS_CHILD, 0, 0, 100, 30, hNotify, nullptr, hInstance, nullptr);
    g_hToolbar = CreateWindowW(TOOLBARCLASSNAMEW, L"", WS_CHILD | CCS_NORESIZE, 0, 0, 100, 30, hPager, nullptr,
                               hInstance, nullptr);
    // The toolbar must learn the structure size before buttons are added.
    SendMessageW(g_hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    HWND hLive = CreateWindowW(L"STATIC", L"live", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, hInstance, nullptr);
    HWND hDead = CreateWindowW(L"STATIC", L"dead", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, hInstance, nullptr);
    // The handle value stays in the second record though its window no longer exists.
    DestroyWindow(hDead);
    g_records[0] = {hLive, 1, 0, {0, 0}, CopyIcon(LoadIconW(nullptr, IDI_APPLICATION))};
    g_records[1] = {hDead, 2, 0, {0, 0}, CopyIcon(LoadIconW(nullptr, IDI_APPLICATION))};
    TBBUTTON buttons[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        buttons[i].iBitmap = I_IMAGENONE;
        buttons[i].idCommand = 100 + i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].dwData = reinterpret_cast<DWORD_PTR>(&g_records[i]);
    }
    SendMessageW(g_hToolbar, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));
    MSG msg;
    // Ends the loop after two minutes, so a forgotten helper does not stay behind.
    SetTimer(nullptr, 0, 120000, nullptr);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        if (msg.message == WM_TIMER)
            break;
        DispatchMessageW(&msg);
    }
    return 0;
}
