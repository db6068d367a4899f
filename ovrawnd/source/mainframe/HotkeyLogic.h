#pragma once
#include <windows.h>

// The global hot keys of the program; WM_HOTKEY goes to the window set here.
class CHotkeyLogic
{
public:
    static CHotkeyLogic& Instance();

    void SetWnd(HWND hWnd) { m_hWnd = hWnd; }
    HWND GetWnd() const { return m_hWnd; }
    // The capture and other global hot keys come with the capture entry;
    // until then nothing is registered and nothing needs releasing.
    void RegisterHotKeys();
    void UnRegisterHotKeys();
    bool IsRegistered() const { return m_bRegistered; }

private:
    CHotkeyLogic() = default;
    CHotkeyLogic(const CHotkeyLogic&) = delete;
    CHotkeyLogic& operator=(const CHotkeyLogic&) = delete;

    HWND m_hWnd = nullptr;
    bool m_bRegistered = false;
};
