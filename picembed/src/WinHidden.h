// CWinHidden: the hidden dialog whose timers drive every animated picture of
// the process, one timer per picture path.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>

namespace Picembed {

class CGifAnimator;

class CWinHidden {
public:
    static CWinHidden& Instance();

    void AddAnimator(CGifAnimator* pObject, UINT nPeriod, const std::wstring& path);
    void RemoveAnimator(CGifAnimator* pObject);
    void ChangeDelay(CGifAnimator* pObject, UINT nPeriod);
    void OnTimer(UINT_PTR nId);
    size_t TimerCount() const { return m_groups.size(); }
    HWND Window() const { return m_hWnd; }

private:
    struct Group {
        std::wstring path;
        std::vector<CGifAnimator*> animators;
    };
    CWinHidden() {}
    bool Create();
    std::map<UINT_PTR, Group>::iterator GroupOf(CGifAnimator* pObject);
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    UINT_PTR m_nNextId = 1;
    std::map<UINT_PTR, Group> m_groups;
};

}  // namespace Picembed
