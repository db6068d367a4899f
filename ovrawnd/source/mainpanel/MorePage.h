#pragma once
// The "more" tabs of the IM panel: a grid of buttons for the panel's
// secondary actions, with the in-conference notice bar on top while the page
// is the active tab. CMorePage on the current platform, CV4MorePage on the
// older one.
#include "mainpanel/BasePage.h"

namespace LumoraCore {
class CButtonUI;
}

class CMorePage : public CBasePage
{
public:
    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;
    void Activate() override;
    void Deactivate() override;
    // The screen-shot button's tooltip, with the capture key when one is set.
    void UpdateScreenShotTip();
    void OnBtnMsgManage();

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnAddContact(LumoraCore::TNotifyUI& msg);
    bool OnCreateConf(LumoraCore::TNotifyUI& msg);
    bool OnScreenShot(LumoraCore::TNotifyUI& msg);
    bool OnPersistGroup(LumoraCore::TNotifyUI& msg);
    bool OnTempGroup(LumoraCore::TNotifyUI& msg);
    bool OnMsgManage(LumoraCore::TNotifyUI& msg);
    bool OnConfdesk(LumoraCore::TNotifyUI& msg);
    bool OnSetting(LumoraCore::TNotifyUI& msg);

    LumoraCore::CContainerUI* m_pConfNotify = nullptr;
    LumoraCore::CControlUI* m_pConfNotifyLayout = nullptr;
    LumoraCore::CButtonUI* m_pBtnScreenShot = nullptr;
};

class CV4MorePage : public CBasePage
{
public:
    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;
    void Activate() override;
    void Deactivate() override;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    bool OnAddContact(LumoraCore::TNotifyUI& msg);
    bool OnCreateConf(LumoraCore::TNotifyUI& msg);
    bool OnImportContact(LumoraCore::TNotifyUI& msg);
    bool OnExportContact(LumoraCore::TNotifyUI& msg);
    bool OnSetting(LumoraCore::TNotifyUI& msg);

    LumoraCore::CContainerUI* m_pConfNotify = nullptr;
    LumoraCore::CControlUI* m_pConfNotifyLayout = nullptr;
    LumoraCore::CControlUI* m_pBtnCreateConf = nullptr;
};
