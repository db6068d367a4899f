#pragma once
// The template tab on older-platform logins: the user's conference templates,
// a row each with its name and conference number, the menus that create,
// modify and delete them, the empty view with its create-template button and
// the create-conference bar, and the in-conference bar while the tab shows.
#include "v4/V4MeetingPages.h"

class CMeetingList;

class CV4ConferenceTemplatePage : public CV4ListPage
{
public:
    CV4ConferenceTemplatePage() = default;
    ~CV4ConferenceTemplatePage() override;

    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;

    virtual void ShowNoTemplateView();
    // The rows again from the call-meeting logic's templates, in their order.
    void RebuildTemplateList();
    bool OnMenuCommand(LumoraCore::CControlUI* pItem) override;
    LumoraCore::CMenuWnd* ShowListMenu() override;
    LumoraCore::CMenuWnd* ShowRowMenu(LumoraCore::Node* pNode) override;
    CMeetingList* GetList() const { return m_pList; }

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnCreateConference(LumoraCore::TNotifyUI& msg);
    bool OnCreateOneTemplate(LumoraCore::TNotifyUI& msg);
    LRESULT OnRebuildMessage(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void ShowList(bool bRows);

    LumoraCore::CControlUI* m_pRefresh = nullptr;
    LumoraCore::CControlUI* m_pTip = nullptr;
    LumoraCore::CControlUI* m_pCreateBar = nullptr;
    CMeetingList* m_pList = nullptr;
};
