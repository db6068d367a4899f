#pragma once
// A tile of the multi-audio view: the member's local picture over a white name; the view sizes both.
#include "confctrl/ConfViewItemBase.h"

class CViewAvatarUI;
namespace LumoraCore {
class CLabelUI;
}

class CAudioMemberItem : public CConfViewItemBase
{
public:
    CAudioMemberItem();
    // 2 for a telephone member, whose default picture differs.
    void SetAvatarType(int nUserType);
    CViewAvatarUI* GetAvatar() const { return m_pAvatar; }
    LumoraCore::CLabelUI* GetNameLabel() const { return m_pName; }

private:
    CViewAvatarUI* m_pAvatar;
    LumoraCore::CLabelUI* m_pName;
};
