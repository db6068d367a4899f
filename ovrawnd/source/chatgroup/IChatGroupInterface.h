#pragma once
// What the chat-group model tells the list that shows the groups. Every body
// is empty so that a listener overrides only what it shows; the slot order is
// fixed (the list and the model may come from different builds).
#include "UIString.h"
#include "ZqvMtChatTypes.h"

class IChatGroupInterface
{
public:
    virtual ~IChatGroupInterface() {}
    virtual void AddChatGroup(const TChatGroupInfo& tInfo) { (void)tInfo; }
    virtual void RemoveChatGroup(const CUIString& strRoomId) { (void)strRoomId; }
    virtual void RenameChatGroup(const CUIString& strRoomId, const CUIString& strName) { (void)strRoomId, (void)strName; }
    virtual void SetChatGroupIcon(const CUIString& strRoomId, bool bPersist, bool bShield)
    {
        (void)strRoomId, (void)bPersist, (void)bShield;
    }
    virtual void StartFlash(const CUIString& strRoomId) { (void)strRoomId; }
    virtual void StopFlash(const CUIString& strRoomId) { (void)strRoomId; }
    virtual void SetUnreadCount(const CUIString& strRoomId, int nCount) { (void)strRoomId, (void)nCount; }
    virtual void ClearUnreadCount(const CUIString& strRoomId) { (void)strRoomId; }
    virtual void ReloadChatGroups() {}
    virtual void SetSearchMode(bool bOn) { (void)bOn; }
    virtual void ShowSearchResult(const CUIString& strText) { (void)strText; }
    virtual void MoveChatGroupToTop(const CUIString& strRoomId) { (void)strRoomId; }
};

// The page that hosts the list: it shows "preparing", the create-group state
// or the list.
class IChatGroupPageInterface
{
public:
    virtual ~IChatGroupPageInterface() {}
    virtual void UpdateChatGroupPageState() = 0;
};
