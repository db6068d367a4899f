#pragma once
// The "more" tab of the IM panel, so far the least page: its two chat-group
// buttons open the create-chat-group dialog. The other actions of the grid
// come with the rest of the page.
#include "mainpanel/BasePage.h"

class CMorePage : public CBasePage
{
public:
    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnPersistGroup(LumoraCore::TNotifyUI& msg);
    bool OnTempGroup(LumoraCore::TNotifyUI& msg);
};
