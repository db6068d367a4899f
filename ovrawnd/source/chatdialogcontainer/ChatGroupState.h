#pragma once
// What the routing of group messages asks of the group list: whether it has
// the group, its shielding, its unread count and the flashing of its entry.
// The group logic registers itself; without one nothing is counted.
#include "UIString.h"
#include "ZqvMtChatTypes.h"

class IChatGroupState
{
public:
    virtual ~IChatGroupState() {}
    virtual bool GetChatGroupInfo(const CUIString& strRoomId, TChatGroupInfo& tOut) const = 0;
    virtual bool HasChatGroup(const CUIString& strRoomId) const = 0;
    virtual bool IsChatGroupShielded(const CUIString& strRoomId) const = 0;
    virtual void SetChatGroupFlash(const CUIString& strRoomId, bool bFlash) = 0;
    virtual void AddUnreadCount(const CUIString& strRoomId) = 0;
    virtual void ClearUnreadCount(const CUIString& strRoomId) = 0;
};
void SetChatGroupState(IChatGroupState* pState);
IChatGroupState* GetChatGroupState();
