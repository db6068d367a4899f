#pragma once
#include "WindowWnd.h"

namespace LumoraCore {

class CHotKeyUI;

// The system hot-key control over a CHotKeyUI while that one has the focus.
class CHotKeyWnd : public CWindowWnd {
public:
    CHotKeyWnd();
    virtual ~CHotKeyWnd();

    void Init(CHotKeyUI* pOwner);
    // The name of the combination now in the control, empty when none.
    CStdString CurrentName();

protected:
    LPCWSTR GetWindowClassName() const override;
    LPCWSTR GetSuperClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    CHotKeyUI* m_pOwner;
    bool m_bInit;
    bool m_bLeaving;
    HBRUSH m_hBkBrush;
    CStdString m_sText;
};

}  // namespace LumoraCore
