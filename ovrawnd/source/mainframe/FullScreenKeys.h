#pragma once
// The keys that leave or enter the live player's full screen, as the frame's keyboard hook sees them:
// Esc, Alt+Tab, Ctrl+W and Win+D. The hook sees a key going down, its repeats and its release; one press
// toggles once.
#include <windows.h>

#include <bitset>

class CFullScreenKeys
{
public:
    // True when this key event is the press that toggles full screen.
    bool OnKey(WPARAM wMsg, DWORD dwVk, bool bAlt, bool bCtrl, bool bWin);

private:
    static bool IsToggleKey(DWORD dwVk, bool bAlt, bool bCtrl, bool bWin);
    std::bitset<256> m_down;
};
