#pragma once
#include "NotifyUIImpl.h"
#include "PaintManagerUI.h"
#include "UIString.h"

namespace LumoraCore {
class CAnimCtrlUI;
class CLabelUI;
}

// The logging-in panel (layout 1543), shown in the main window's container IM
// in place of the login panel while a login runs. A notifier of the main
// window's paint manager, not a message filter.
class CLoginCancelDlg final : public LumoraCore::CNotifyUIImpl
{
public:
    CLoginCancelDlg();
    ~CLoginCancelDlg();

    LUMORA_DECLARE_MESSAGE_MAP()

    LumoraCore::CControlUI* Init(UINT nSkin, LumoraCore::CPaintManagerUI* pManager, HWND hWnd);
    LumoraCore::CControlUI* GetRoot() const { return m_pRoot; }
    void PlayLoginAnim();
    void StopLoginAnim();
    void SetHeadImage(const CUIString& strImage);
    void SetAccountName(const CUIString& strName);
    void ResetLoginTip();

private:
    bool OnCancelLogin(LumoraCore::TNotifyUI& msg);
    bool OnFindPwd(LumoraCore::TNotifyUI& msg);

    LumoraCore::CControlUI* m_pRoot;
    LumoraCore::CPaintManagerUI* m_pManager;
    HWND m_hWnd;
    LumoraCore::CAnimCtrlUI* m_pLoginAnim;
    LumoraCore::CLabelUI* m_pHeadIcon;
    LumoraCore::CLabelUI* m_pLoginTip;
    LumoraCore::CLabelUI* m_pAccountName;
};
