/*
 * Keeps one popup window behind a stored handle, made on the first show and reused afterwards.
 * DefWindowProcW destroys the window when the user closes it, so the handle can go stale; each
 * method therefore tests it with IsWindow before use. The next show then builds a new window,
 * while hiding, repainting or destroying does nothing.
 */
#include "ToolWindow.h"

namespace {

// The library this code is linked into: its window classes are its own.
HINSTANCE OwnModule()
{
    HMODULE hModule = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnModule), &hModule);
    return hModule;
}

}  // namespace

HWND CToolWindow::Show(HWND hOwner)
{
    if (!m_hWnd || !IsWindow(m_hWnd))
    {
        const HINSTANCE hModule = OwnModule();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = hModule;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = m_pszClass;
        // The class stays registered after its window is gone, so a later creation finds it there
        // and carries on.
        if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return nullptr;
        m_hWnd = CreateWindowExW(WS_EX_TOOLWINDOW, m_pszClass, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 480, 360, hOwner, nullptr, hModule, nullptr);
        if (!m_hWnd)
            return nullptr;
    }
    ShowWindow(m_hWnd, SW_SHOW);
    SetForegroundWindow(m_hWnd);
    return m_hWnd;
}

void CToolWindow::Hide()
{
    if (m_hWnd && IsWindow(m_hWnd))
        ShowWindow(m_hWnd, SW_HIDE);
}

void CToolWindow::Destroy()
{
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

void CToolWindow::Refresh()
{
    if (m_hWnd && IsWindow(m_hWnd))
        InvalidateRect(m_hWnd, nullptr, TRUE);
}
