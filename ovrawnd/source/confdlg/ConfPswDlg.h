#pragma once
#include "AppWindow.h"
#include "UIString.h"

namespace LumoraCore {
class CControlUI;
class CEditUI;
}

// Asks for the password of a protected conference; the opener hands it on. Ends with 1 (a password
// given) or 2 (cancelled or closed).
class CConfPswDlg : public LumoraCore::CAppWindow
{
public:
    CConfPswDlg();

    // Set before the window is made: an earlier password of this call was refused.
    void SetWrongPassword(bool bWrong) { m_bWrongPassword = bWrong; }
    CUIString GetPassword() const { return m_strPassword; }
    // The modal loop; any end but an accepted password counts as cancelled. The answer is kept by the
    // prompt itself: a nested message loop may run the close that ends it.
    UINT Run();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnCancel(LumoraCore::TNotifyUI& msg);
    bool OnTextChanged(LumoraCore::TNotifyUI& msg);
    bool OnFocusTimer(LumoraCore::TNotifyUI& msg);
    void StopFocusTimer();

    LumoraCore::CControlUI* m_pRoot;
    LumoraCore::CControlUI* m_pTip;
    LumoraCore::CControlUI* m_pBtnOk;
    LumoraCore::CEditUI* m_pEdit;
    CUIString m_strPassword;
    UINT m_nResult;
    bool m_bWrongPassword;

    static BYTE s_byFocusForced;
};

// Cuts a typed secret to its longest start that fits the module's fields in UTF-8 (32 bytes), never
// inside a character. True when it had to cut.
bool FitSecretToField(CUIString& strText);
