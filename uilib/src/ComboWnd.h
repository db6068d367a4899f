#pragma once
#include "PaintManagerUI.h"
#include "WindowWnd.h"

namespace LumoraCore {

class CComboUI;
class CVerticalLayoutUI;

// The pop-up of an open combo; its rows are the combo's own, moved in while it is open.
class CComboWnd : public CWindowWnd {
public:
    CComboWnd();
    virtual ~CComboWnd();

    void SetManager(CPaintManagerUI* pOwnerManager);
    void Init(CComboUI* pOwner);
    bool Notify(TNotifyUI& msg) override;
    void EnsureVisible(int iIndex);
    void Scroll(int dx, int dy);
    CVerticalLayoutUI* GetLayout() const { return m_pLayout; }
    CPaintManagerUI& GetPaintManager() { return m_pm; }

protected:
    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void WheelLayout(bool bDown);

    CPaintManagerUI m_pm;
    CPaintManagerUI* m_pOwnerManager;
    CComboUI* m_pOwner;
    CVerticalLayoutUI* m_pLayout;
    int m_iOldSel;
    bool m_bMouseMoved;
    bool m_bCloseOnKillFocus;
};

}  // namespace LumoraCore
