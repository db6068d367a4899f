#pragma once
// The meetings tab on older-platform logins: the calls and conferences held
// from this client, grouped by the number called, with the menus that delete
// a group, one call or all of them and call a number again, the preparing and
// empty tips, and the in-conference bar while the tab is shown.
#include "v4/V4MeetingPages.h"

class CHistroyList;

class CV4ConferencePage : public CV4ListPage
{
public:
    CV4ConferencePage() = default;
    ~CV4ConferencePage() override;

    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void UpdateHistoryView(int nUnused) override;

    bool OnMenuCommand(LumoraCore::CControlUI* pItem) override;
    LumoraCore::CMenuWnd* ShowListMenu() override;
    // The group or the detail menu, by the row's kind.
    LumoraCore::CMenuWnd* ShowRowMenu(LumoraCore::Node* pNode) override;
    CHistroyList* GetList() const { return m_pList; }

protected:
    void OnRowClick(LumoraCore::Node* pNode) override;

private:
    void CallNumber(LumoraCore::Node* pNode);

    LumoraCore::CControlUI* m_pTip = nullptr;
    LumoraCore::CControlUI* m_pTipIcon = nullptr;
    LumoraCore::CControlUI* m_pTipText = nullptr;
    CHistroyList* m_pList = nullptr;
};
