#pragma once
#include "NotifyUIImpl.h"
#include "PaintManagerUI.h"
#include "UIString.h"

namespace LumoraCore {
class CComboBoxUI;
class CEditUI;
class CCheckBoxUI;
class CTextUI;
class CButtonUI;
class CLabelUI;
class CContainerUI;
}

// The login panel (layout 1544), built into the main window's container IM:
// saved accounts in a drop list, the password, remember and auto-login, and
// the input checks before the middleware's Login. It is the notifier and a
// message filter of the main window's paint manager while it exists.
class CLoginDlg final : public LumoraCore::CNotifyUIImpl
{
public:
    CLoginDlg();
    ~CLoginDlg();

    LUMORA_DECLARE_MESSAGE_MAP()

    // Builds the layout once; the caller adds the root to its container.
    LumoraCore::CControlUI* Init(UINT nSkin, LumoraCore::CPaintManagerUI* pManager, HWND hWnd);
    LumoraCore::CControlUI* GetRoot() const { return m_pRoot; }
    CUIString GetHeadImage() const { return m_strHeadImage; }
    CUIString GetShowName() const { return m_strShowName; }
    void AutoLoginOnStart();
    void LoadAccountList();
    void ShowLoginError(const CUIString& strText);
    void HideLoginError();
    bool OnLogin(LumoraCore::TNotifyUI& msg);
    bool DoLogin();

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    CUIString GetPwdHintText() const;
    CUIString GetPortraitPath(const CUIString& strJid) const;

private:
    void InitControls();
    void ResetLoginView();
    void SetPortrait(const char* pszJid, size_t nJidSize);
    void SetShownName(const CUIString& strName);
    void SetPwdHint();
    void SetPwdText(const CUIString& strPwd);
    bool ClearAccount(const CUIString& strAccount);
    bool IsAccountEmpty(LPCWSTR pszText) const;
    bool IsPwdEmpty(LPCWSTR pszText) const;
    void MoveTabFocus();
    void SetDots(LumoraCore::CCheckBoxUI* pBox, bool bDraw);

    bool OnSavePwdClick(LumoraCore::TNotifyUI& msg);
    bool OnAutoLoginClick(LumoraCore::TNotifyUI& msg);
    bool OnFindPwd(LumoraCore::TNotifyUI& msg);
    bool OnAppDownload(LumoraCore::TNotifyUI& msg);
    bool OnClearAccountClick(LumoraCore::TNotifyUI& msg);
    bool OnAccountChanged(LumoraCore::TNotifyUI& msg);
    bool OnPwdTextChanged(LumoraCore::TNotifyUI& msg);
    bool OnAccountSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnAccountKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnPwdSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnPwdKillFocus(LumoraCore::TNotifyUI& msg);

    LumoraCore::CControlUI* m_pRoot;
    LumoraCore::CPaintManagerUI* m_pManager;
    HWND m_hWnd;
    LumoraCore::CComboBoxUI* m_pComboAccount;
    LumoraCore::CEditUI* m_pEditPwd;
    LumoraCore::CCheckBoxUI* m_pBtnAutoLogin;
    LumoraCore::CCheckBoxUI* m_pBtnSavePwd;
    LumoraCore::CTextUI* m_pLoginError;
    LumoraCore::CButtonUI* m_pBtnLogin;
    LumoraCore::CLabelUI* m_pHeadIcon;
    LumoraCore::CLabelUI* m_pAccountName;
    LumoraCore::CControlUI* m_pDot;
    LumoraCore::CControlUI* m_pErrorInfo;
    LumoraCore::CControlUI* m_pEntBottomArea;
    CUIString m_strPortraitDir;
    CUIString m_strHeadImage;
    CUIString m_strShowName;
    LumoraCore::CControlUI* m_pLoginArea;
    LumoraCore::CControlUI* m_pTabFocus;
    // The form holds what a login command line brought.
    bool m_bCmdLineFilled = false;
};

// Whether a login text has one of the accepted forms: a name of letters,
// digits and CJK ideographs (with "_", ".", "@" or "-" only between them), an
// e-mail address, a number of up to 15 digits and separators, or 13 digits.
int CheckAccountFormat(const CUIString& strAccount);
