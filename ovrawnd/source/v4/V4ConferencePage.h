#pragma once
// The meetings tab on older-platform logins: the calls and conferences held
// from this client, grouped by the number called, with the menus that delete
// a group, one call or all of them and call a number again, the preparing and
// empty tips, and the in-conference bar while the tab is shown.
#include "contact/ICallHistoryInterface.h"
#include "mainpanel/BasePage.h"

class CHistroyList;
namespace LumoraCore {
class CMenuWnd;
class Node;
}

class CV4ConferencePage : public CBasePage, public IHistoryPageInterface
{
public:
    CV4ConferencePage() = default;
    ~CV4ConferencePage() override;

    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;
    void Activate() override;
    void Deactivate() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void UpdateHistoryView(int nUnused) override;

    bool OnMenuCommand(LumoraCore::CControlUI* pItem);
    LumoraCore::CMenuWnd* ShowListMenu();
    // The group or the detail menu, by the row's kind.
    LumoraCore::CMenuWnd* ShowRowMenu(LumoraCore::Node* pNode);
    CHistroyList* GetList() const { return m_pList; }

private:
    void CallNumber(LumoraCore::Node* pNode);

    LumoraCore::CContainerUI* m_pConfNotify = nullptr;
    LumoraCore::CControlUI* m_pConfNotifyLayout = nullptr;
    LumoraCore::CControlUI* m_pTip = nullptr;
    LumoraCore::CControlUI* m_pTipIcon = nullptr;
    LumoraCore::CControlUI* m_pTipText = nullptr;
    CHistroyList* m_pList = nullptr;
};
