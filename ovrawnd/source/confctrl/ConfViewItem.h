#pragma once
// The tile of the choose-view and polling dialogs: the member's picture, which a click chooses, over its name.
#include "confctrl/ConfViewItemBase.h"

class CViewAvatarUI;
namespace LumoraCore {
class CLabelUI;
}

class CConfViewItem : public CConfViewItemBase
{
public:
    enum
    {
        TILE_WIDTH = 148,
        TILE_HEIGHT = 138,
        AVATAR_SIDE = 64,
    };
    // Builds the tile once its member's id and name are set; the polling look when asked.
    void InitItem(bool bPolling);
    void SetChecked(bool bChecked);
    bool IsChecked() const;
    void SetEnabled(bool bEnable = true) override;
    CViewAvatarUI* GetAvatar() const { return m_pAvatar; }
    LumoraCore::CLabelUI* GetNameLabel() const { return m_pName; }

private:
    CViewAvatarUI* m_pAvatar = nullptr;
    LumoraCore::CLabelUI* m_pName = nullptr;
};
