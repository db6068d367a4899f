#pragma once
// The about box (layout 1445): the logo, the product name, the rights notice
// with the version and the web site. It disables its owner while it stands
// and frees itself when its window is gone.
#include "AppWindow.h"
#include "UIString.h"

namespace LumoraCore {
class CControlUI;
}

class CAboutDlg : public LumoraCore::CAppWindow
{
public:
    CAboutDlg();
    ~CAboutDlg() override;

    LUMORA_DECLARE_MESSAGE_MAP()

    // The menu's about entry: a new box owned by hOwner, centred and shown.
    static CAboutDlg* Open(HWND hOwner);
    // The information text for a language ("english", "japanese", anything else).
    static CUIString BuildInfoText(const wchar_t* pszLanguage, const CUIString& strSiteHost);

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnLinkInfo(LumoraCore::TNotifyUI& msg);

    LumoraCore::CControlUI* m_pLogo;
    LumoraCore::CControlUI* m_pVelmoraInfo;
    LumoraCore::CControlUI* m_pPruductName;
};
