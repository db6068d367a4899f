#pragma once
// The older platform's add and edit contact dialog (layout 2164): alias, IP
// address and call number, checked in order, the first problem shown in the
// red tip line. One instance; closing only hides it.
#include <functional>

#include "AppWindow.h"
#include "IMtcV4ContactManager.h"
#include "UIString.h"

class CV4AddContactDlg : public LumoraCore::CAppWindow
{
public:
    static CV4AddContactDlg* Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Where the own login alias comes from (tests); null goes back to the login account.
    static void SetSelfAliasSource(std::function<CUIString()> fn);
    ~CV4AddContactDlg() override;

    void ResetToAddMode();
    void SetEditContact(const TV4ContactInfo& tContact);
    bool IsEditMode() const { return m_bEditMode; }
    // True when a problem was found and shown.
    bool ValidateInput();
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    bool HideTip(LumoraCore::TNotifyUI& msg);

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}

private:
    CV4AddContactDlg();
    void ShowTip(const wchar_t* pszKey, LumoraCore::CControlUI* pFocus);
    CUIString EditText(LumoraCore::CControlUI* p, bool bTrim) const;

    static CV4AddContactDlg* s_pInstance;
    bool m_bEditMode = false;
    LumoraCore::CControlUI* m_pTitle = nullptr;
    LumoraCore::CControlUI* m_pAlias = nullptr;
    LumoraCore::CControlUI* m_pIp = nullptr;
    LumoraCore::CControlUI* m_pNumber = nullptr;
    LumoraCore::CControlUI* m_pTip = nullptr;
    LumoraCore::CControlUI* m_pOk = nullptr;
    LumoraCore::CControlUI* m_pCancel = nullptr;
};
