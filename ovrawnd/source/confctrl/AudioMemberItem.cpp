/*
 * Builds a tile from two floating children, a picture read from a local file and a centred white
 * name that ends in an ellipsis when too long.
 */
#include "confctrl/AudioMemberItem.h"

#include "LabelUI.h"
#include "confctrl/ViewAvatarUI.h"

using namespace LumoraCore;

CAudioMemberItem::CAudioMemberItem() : m_pAvatar(new CViewAvatarUI()), m_pName(new CLabelUI())
{
    m_pAvatar->SetFloat(true);
    m_pAvatar->SetLocalFileMode(true);
    Add(m_pAvatar);
    m_pName->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    m_pName->SetFloat(true);
    m_pName->SetTextColor(0xFFFFFFFF);
    Add(m_pName);
}

void CAudioMemberItem::SetAvatarType(int nUserType) { m_pAvatar->SetUserType(nUserType); }
