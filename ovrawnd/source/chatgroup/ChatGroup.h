#pragma once
// One chat group of the user: its record whole, with the wide name and room
// id refreshed from it, and the marks the model keeps beside it.
#include "UIString.h"
#include "ZqvMtChatTypes.h"

class CChatGroup
{
public:
    explicit CChatGroup(const TChatGroupInfo& tInfo) { SetInfo(tInfo); }

    void SetInfo(const TChatGroupInfo& tInfo);
    void GetInfo(TChatGroupInfo& tOut) const { tOut = m_tInfo; }
    const TChatGroupInfo& Info() const { return m_tInfo; }
    const CUIString& GetName() const { return m_strName; }
    const CUIString& GetRoomId() const { return m_strRoomId; }
    bool IsPersist() const { return m_tInfo.bPersistent != 0; }

    void SetOld(bool b) { m_bOld = b; }
    bool IsOld() const { return m_bOld; }
    void SetFlash(bool b) { m_bFlash = b; }
    bool IsFlash() const { return m_bFlash; }
    void AddUnread() { ++m_nUnread; }
    void ClearUnread() { m_nUnread = 0; }
    int GetUnreadCount() const { return m_nUnread; }
    void SetShielded(bool b) { m_bShielded = b; }
    bool IsShielded() const { return m_bShielded; }

private:
    TChatGroupInfo m_tInfo;
    CUIString m_strName;
    CUIString m_strRoomId;
    bool m_bOld = false;
    bool m_bFlash = false;
    int m_nUnread = 0;
    bool m_bShielded = false;
};

// Zero-filled group record; an ordinary group unless told otherwise.
void ClearChatGroupInfo(TChatGroupInfo& tInfo);
