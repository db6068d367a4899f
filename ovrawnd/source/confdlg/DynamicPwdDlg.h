#pragma once
#include "AppWindow.h"
#include "UIString.h"

namespace LumoraCore {
class CControlUI;
class CEditUI;
}

// Asks for the one-time code of strong authentication. The code goes to the conference module from
// here; the prompt ends with 1 (sent) or 2 (cancelled, closed or left unanswered for three minutes).
class CDynamicPwdDlg : public LumoraCore::CAppWindow
{
public:
    CDynamicPwdDlg();

    // The next prompt opens with the rejection tip shown; it lasts between prompts.
    static void SetShowErrorTip(bool bShow);
    static bool IsShowErrorTip() { return s_bShowErrorTip; }
    // Tests shorten the one-second tick of the time-out.
    static void SetTickMs(UINT uMs) { s_uTickMs = uMs ? uMs : 1000; }
    static const int kTimeoutTicks = 180;

    CUIString GetCode() const { return m_strCode; }
    int GetElapsed() const { return m_nElapsed; }
    // The modal loop; any end but the accepted code counts as cancelled. The answer is kept by the
    // prompt itself: a nested message loop may run the close that ends it.
    UINT Run();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnCancel(LumoraCore::TNotifyUI& msg);
    bool OnEditSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnEditKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnReturn(LumoraCore::TNotifyUI& msg);
    bool OnTextChanged(LumoraCore::TNotifyUI& msg);
    void ShowHint();

    LumoraCore::CControlUI* m_pErrorTip;
    LumoraCore::CControlUI* m_pHint;
    LumoraCore::CEditUI* m_pEdit;
    LumoraCore::CControlUI* m_pBtnOk;
    CUIString m_strCode;
    UINT m_nResult;
    int m_nElapsed;
    bool m_bTimerOn;

    static bool s_bShowErrorTip;
    static UINT s_uTickMs;
};
