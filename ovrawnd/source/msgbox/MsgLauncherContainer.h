#pragma once
// One row of the message box: the sender's portrait or the group's picture,
// the name, the unread count and the latest text. The row's name is the
// entry's id; it keeps the 16 x 16 icon the tray blinks with.
#include <windows.h>

#include "IDialogBuilderCallback.h"
#include "ListContainerElementUI.h"
#include "msgbox/MsgBoxLogic.h"

class CMsgLauncherContainer : public LumoraCore::CListContainerElementUI, public LumoraCore::IDialogBuilderCallback
{
public:
    CMsgLauncherContainer() = default;
    ~CMsgLauncherContainer() override;
    // Builds the row from its layout and fills it from the entry.
    bool Create(LumoraCore::CPaintManagerUI* pManager, const TMsgLauncherItem& item);
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    void SetNameAndPicture(const TMsgLauncherItem& item);
    void SetCountAndText(const TMsgLauncherItem& item);
    // A group takes the program's group icon; a peer a new icon of its portrait.
    void SetIcon(const TMsgLauncherItem& item);
    HICON GetIcon() const { return m_hIcon; }
    bool OwnsIcon() const { return m_bOwnIcon; }

private:
    void FreeIcon();

    LumoraCore::CControlUI* m_pContactImg = nullptr;
    LumoraCore::CControlUI* m_pGroupImg = nullptr;
    LumoraCore::CControlUI* m_pName = nullptr;
    LumoraCore::CControlUI* m_pLatestMsg = nullptr;
    LumoraCore::CControlUI* m_pUnreadNum = nullptr;
    HICON m_hIcon = nullptr;
    bool m_bOwnIcon = false;
};
