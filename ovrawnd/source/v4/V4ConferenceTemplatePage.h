#pragma once
// The template tab on older-platform logins: the user's conference templates,
// a row each with its name and conference number, the menus that create,
// modify and delete them, the empty view with its create-template button and
// the create-conference bar, and the in-conference bar while the tab shows.
#include "contact/ICallHistoryInterface.h"
#include "mainpanel/BasePage.h"

class CMeetingList;
namespace LumoraCore {
class CMenuWnd;
class Node;
}

class CV4ConferenceTemplatePage : public CBasePage, public IHistoryPageInterface
{
public:
    CV4ConferenceTemplatePage() = default;
    ~CV4ConferenceTemplatePage() override;

    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;
    void Activate() override;
    void Deactivate() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void UpdateHistoryView(int) override {}

    virtual void ShowNoTemplateView();
    // The rows again from the call-meeting logic's templates, in their order.
    void RebuildTemplateList();
    bool OnMenuCommand(LumoraCore::CControlUI* pItem);
    LumoraCore::CMenuWnd* ShowListMenu();
    LumoraCore::CMenuWnd* ShowRowMenu(LumoraCore::Node* pNode);
    CMeetingList* GetList() const { return m_pList; }

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnCreateConference(LumoraCore::TNotifyUI& msg);
    bool OnCreateOneTemplate(LumoraCore::TNotifyUI& msg);
    LRESULT OnRebuildMessage(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void ShowList(bool bRows);

    LumoraCore::CContainerUI* m_pConfNotify = nullptr;
    LumoraCore::CControlUI* m_pConfNotifyLayout = nullptr;
    LumoraCore::CControlUI* m_pRefresh = nullptr;
    LumoraCore::CControlUI* m_pTip = nullptr;
    LumoraCore::CControlUI* m_pCreateBar = nullptr;
    CMeetingList* m_pList = nullptr;
};
