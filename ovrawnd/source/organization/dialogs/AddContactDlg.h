#pragma once
// The add-contact dialog: the account search page and the phone contact page
// behind two tab buttons. One object for the process; closing only hides it,
// and a window the system closed is made again by the next opener.
#include "AppWindow.h"
#include "organization/dialogs/AddGeneralContact.h"
#include "organization/dialogs/AddPhoneContact.h"

enum : UINT
{
    WM_ADD_CONTACT_CLOSE = 1525,    // posted by the phone page's cancel button
    WM_ADD_CONTACT_KEYWORD = 5134,  // wParam: the keyword the search box starts with
};

class CAddContactDlg : public LumoraCore::CAppWindow
{
public:
    static CAddContactDlg* Instance();
    // Destroys the window and frees the object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CAddContactDlg() override;
    // The search result list besides the program's own controls.
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    void ShowSearchPage();
    void ShowPhonePage();
    void ResetPages();
    bool IsPhonePageShown() const;
    CAddGeneralContact& SearchPane() { return m_searchPane; }
    CAddPhoneContact& PhonePane() { return m_phonePane; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;

private:
    CAddContactDlg();
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnPhone(LumoraCore::TNotifyUI& msg);
    bool OnBtnSearch(LumoraCore::TNotifyUI& msg);
    LRESULT OnCloseRequest(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void Hide();
    void MarkTab(bool bSearch);

    static CAddContactDlg* s_pInstance;
    LumoraCore::CControlUI* m_pLine1 = nullptr;
    LumoraCore::CControlUI* m_pLine2 = nullptr;
    LumoraCore::CControlUI* m_pBtnSearchTab = nullptr;
    LumoraCore::CControlUI* m_pBtnPhoneTab = nullptr;
    LumoraCore::CControlUI* m_pSearchPage = nullptr;
    LumoraCore::CControlUI* m_pPhonePage = nullptr;
    CAddGeneralContact m_searchPane;
    CAddPhoneContact m_phonePane;
};
