#pragma once
#include "AppWindow.h"
#include "UIString.h"

namespace LumoraCore {
class CEditUI;
class CControlUI;
class CTextUI;
}

// The forgotten-password dialog (layout 1472): the registered e-mail address
// goes to the platform, which mails a reset link. One instance, created on
// first use; its window is made once and then only shown and hidden. It
// frees itself when its window ends (at shut-down).
class CFindPwdDlg : public LumoraCore::CAppWindow
{
public:
    static CFindPwdDlg* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // What the login panels' "Retrieve password" does: makes the window once,
    // asks for the server's account token, and shows it, unless it is up.
    static void ShowFor(HWND hOwner);
    ~CFindPwdDlg() override;
    // The program's own controls by their layout names.
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    // The platform's answer to the request.
    void ShowFindPwdResult(const CUIString& strText, bool bSuccess);
    bool IsSent() const { return m_bSent; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    CFindPwdDlg();
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnCancel(LumoraCore::TNotifyUI& msg);
    bool OnCloseBtn(LumoraCore::TNotifyUI& msg);
    bool OnEmailKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnEmailSetFocus(LumoraCore::TNotifyUI& msg);
    void Cancel();
    void ResetForm();
    void SetHint();

    bool m_bSent;
    LumoraCore::CEditUI* m_pEmailEdit;
    LumoraCore::CControlUI* m_pOkBtn;
    LumoraCore::CControlUI* m_pCancelBtn;
    LumoraCore::CControlUI* m_pCloseBtn;
    LumoraCore::CControlUI* m_pErrorInfo;
    LumoraCore::CControlUI* m_pRightIcon;
    LumoraCore::CControlUI* m_pRightText;
    LumoraCore::CControlUI* m_pMailIcon;
    LumoraCore::CControlUI* m_pEmailIconLbl;

    static CFindPwdDlg* s_pInstance;
};

// The single find-password dialog.
inline CFindPwdDlg* GetFindPwdDlg() { return CFindPwdDlg::Instance(); }
