#pragma once
// The contacts tab on older-platform logins: the address book's contacts in
// their list, the search bar, the placeholder while there are none, the
// menus (calls, add, edit, delete, details, import and export), the info tip
// on a head picture and the in-conference bar while the tab is shown.
#include <functional>
#include <vector>

#include "mainpanel/BasePage.h"
#include "v4/IV4ContactInterface.h"

class CContactInfoDlg;
class CV4ContactList;
namespace LumoraCore {
class CMenuWnd;
class Node;
}

class CV4ContactPage : public CBasePage, public IV4ContactPageInterface
{
public:
    CV4ContactPage() = default;
    ~CV4ContactPage() override;

    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;
    void Activate() override;
    void Deactivate() override;
    void RefreshPage() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;

    // Where calls go and how a removal is confirmed (tests); null goes back to
    // the conference logic and the removal dialog.
    static void SetCallSink(std::function<void(const CUIString& strAddr, bool bAudio)> fn);
    static void SetConfirmSink(std::function<bool(const CUIString& strAlias, int nCount)> fn);

    // The address a contact is dialled at: its number, else its IP address, else its alias.
    static CUIString DialAddress(const CUIString& strAlias);
    void CallContact(LumoraCore::Node* pNode, bool bAudio, bool bCheckGatekeeper);
    bool DeleteSelectedContacts();
    void DeleteContact(LumoraCore::Node* pNode);
    bool OnMenuCommand(LumoraCore::CControlUI* pItem);
    LumoraCore::CMenuWnd* ShowListMenu();
    LumoraCore::CMenuWnd* ShowContactMenu(LumoraCore::Node* pNode);
    LumoraCore::CMenuWnd* ShowMultiSelectMenu();
    void ShowContactCard();
    void ShowContactInfoDialog(const CUIString& strAlias);
    CV4ContactList* GetList() const { return m_pList; }
    CContactInfoDlg* GetInfoTip() const { return m_pInfoTip; }

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    bool OnSearch(LumoraCore::TNotifyUI& msg);
    bool OnCreateOneContact(LumoraCore::TNotifyUI& msg);
    bool OnSearchTextChanged(LumoraCore::TNotifyUI& msg);
    bool OnContactIconEnter(LumoraCore::TNotifyUI& msg);
    bool OnContactIconLeave(LumoraCore::TNotifyUI& msg);
    bool OnSearchSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchKillFocus(LumoraCore::TNotifyUI& msg);
    LRESULT OnSearchMessage(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void SetSearchButton(bool bIdle);
    void ShowAddDialog();
    void EditContact(LumoraCore::Node* pNode);
    static CUIString AliasOfNode(LumoraCore::Node* pNode);

    LumoraCore::CContainerUI* m_pConfNotify = nullptr;
    LumoraCore::CControlUI* m_pConfNotifyLayout = nullptr;
    LumoraCore::CControlUI* m_pSearchBar = nullptr;
    LumoraCore::CControlUI* m_pSearchEdit = nullptr;
    LumoraCore::CControlUI* m_pSearchButton = nullptr;
    LumoraCore::CControlUI* m_pPlaceholder = nullptr;
    LumoraCore::CControlUI* m_pPlaceholderText = nullptr;
    LumoraCore::CControlUI* m_pNoMatch = nullptr;
    CV4ContactList* m_pList = nullptr;
    CContactInfoDlg* m_pInfoTip = nullptr;
};
