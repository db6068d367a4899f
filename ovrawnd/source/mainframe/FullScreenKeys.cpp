/*
 * Remembers which keys are down, one bit per virtual key, to tell a fresh press from its repeats.
 */
#include "mainframe/FullScreenKeys.h"

bool CFullScreenKeys::IsToggleKey(DWORD dwVk, bool bAlt, bool bCtrl, bool bWin)
{
    return dwVk == VK_ESCAPE || (dwVk == VK_TAB && bAlt) || (dwVk == 'W' && bCtrl) || (dwVk == 'D' && bWin);
}

bool CFullScreenKeys::OnKey(WPARAM wMsg, DWORD dwVk, bool bAlt, bool bCtrl, bool bWin)
{
    if (dwVk >= m_down.size())
        return false;
    if (wMsg == WM_KEYUP || wMsg == WM_SYSKEYUP)
    {
        m_down.reset(dwVk);
        return false;
    }
    if (wMsg != WM_KEYDOWN && wMsg != WM_SYSKEYDOWN)
        return false;
    // A held key repeats its key-down; only the first one counts.
    const bool bRepeat = m_down.test(dwVk);
    // Marked for other keys too: a W already held when Ctrl goes down only repeats, and does not
    // toggle.
    m_down.set(dwVk);
    return !bRepeat && IsToggleKey(dwVk, bAlt, bCtrl, bWin);
}
