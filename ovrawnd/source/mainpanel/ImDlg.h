#pragma once
#include "NotifyUIImpl.h"
#include "PaintManagerUI.h"

class CMainFrameWnd;
class CContactPage;
namespace LumoraCore {
class CLabelUI;
}

// The main panel (layout 1542), built into the main window's paint manager
// when a login starts and shown in IM once it succeeds. So far it shows the
// own account's name; its pages come with it later.
class CImDlg final : public LumoraCore::CNotifyUIImpl
{
public:
    CImDlg();
    ~CImDlg();

    LumoraCore::CControlUI* Create(UINT nSkin, CMainFrameWnd* pMainWnd, LumoraCore::CPaintManagerUI* pManager);
    LumoraCore::CControlUI* GetRoot() const { return m_pRoot; }
    // The container that held the root has deleted it.
    void ForgetRoot() { m_pRoot = nullptr; }
    // The own name as the contact module knows it after the login.
    void RefreshTitleAfterLogin();

private:
    LumoraCore::CControlUI* m_pRoot;
    LumoraCore::CPaintManagerUI* m_pManager;
    CMainFrameWnd* m_pMainWnd;
    LumoraCore::CLabelUI* m_pSelfName;
    // The contacts page until the panel's own pages come.
    CContactPage* m_pContactPage = nullptr;
};
