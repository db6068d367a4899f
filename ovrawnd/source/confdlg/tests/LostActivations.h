// The activations the windows of the test's thread lost, counted from the messages the system sends: on the
// shared desktop of a loaded test run another program's window takes the activation, which closes or stops a
// panel as it should. The tests only post theirs, which a hook on sent messages does not see.
#pragma once
#include <windows.h>

#include <map>

namespace conftest {

class CLostActivations
{
public:
    CLostActivations()
    {
        s_pCounting = this;
        m_hHook = SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    }
    ~CLostActivations()
    {
        if (m_hHook)
            UnhookWindowsHookEx(m_hHook);
        s_pCounting = nullptr;
    }
    CLostActivations(const CLostActivations&) = delete;
    CLostActivations& operator=(const CLostActivations&) = delete;

    int Of(HWND hWnd) const
    {
        const auto it = m_mapLost.find(hWnd);
        return it == m_mapLost.end() ? 0 : it->second;
    }

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (nCode >= 0 && s_pCounting &&
            ((p->message == WM_ACTIVATE && LOWORD(p->wParam) == WA_INACTIVE) || p->message == WM_CANCELMODE))
            ++s_pCounting->m_mapLost[p->hwnd];
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static inline CLostActivations* s_pCounting = nullptr;
    HHOOK m_hHook = nullptr;
    std::map<HWND, int> m_mapLost;
};

}  // namespace conftest
