#pragma once
// One tool window of a tool library (mirvo, probita, tallux): made on the
// first show, kept until it is destroyed, of the library's own window class.
#include <windows.h>

class CToolWindow
{
public:
    explicit CToolWindow(const wchar_t* pszClass) : m_pszClass(pszClass), m_hWnd(nullptr) {}

    // The window, made when there is none yet, shown and brought forward.
    HWND Show(HWND hOwner);
    void Hide();
    void Destroy();
    // The window while it stands, else null.
    HWND Get() const { return m_hWnd && IsWindow(m_hWnd) ? m_hWnd : nullptr; }
    // Repaints the window when it stands.
    void Refresh();

private:
    const wchar_t* m_pszClass;
    HWND m_hWnd;
};
