#pragma once
#include <vector>

#include "ContactRecords.h"
#include "UIString.h"

class CBaseContact;
class IContactInterface;

// One roster group as the contacts tab shows it: its contacts in display
// order (owned), the match list of the current search (borrowed from them),
// the counts and the header text. Every change is told to the listener.
class CContactGroup
{
public:
    CContactGroup() = default;
    ~CContactGroup();
    CContactGroup(const CContactGroup&) = delete;
    CContactGroup& operator=(const CContactGroup&) = delete;

    void SetName(const CUIString& strName);
    void Rename(const CUIString& strName);
    void SetId(const CUIString& strSn);
    void SetMatchMode(bool bOn);
    int GetOnlineCount() const;
    int GetContactCount() const;
    void UpdateDisplayText();
    bool HasAccountContact() const;

    const CUIString& GetName() const { return m_strName; }
    const CUIString& GetId() const { return m_strSn; }
    const CUIString& GetDisplayText() const { return m_strDisplayText; }
    const std::vector<CBaseContact*>& GetContactList() const { return m_vecContacts; }
    const std::vector<CBaseContact*>& GetMatchList() const { return m_vecMatched; }
    void SetListener(IContactInterface* pListener) { m_pListener = pListener; }
    void SetRefListAttached(IContactInterface* pPicker) { m_pRefList = pPicker; }

    // The new contact, or the one the group already held; null when the
    // record's type is neither an account nor a phone contact.
    CBaseContact* AddContact(const tagTImMemberInfo_Api& tContact, bool bBatch);
    // Files a contact at the front; for the recent contacts, newest first.
    CBaseContact* AddContactAtFront(const tagTImMemberInfo_Api& tContact, bool bBatch);
    void RemoveContactBySn(const CUIString& strSn);
    void RemoveContactByJid(const CUIString& strJid);
    void TrimFrom(size_t nIndex);
    void ClearContacts();

    void AddToMatchList(const CUIString& strKey);
    void RemoveFromMatchListBySn(const CUIString& strSn, bool bKeep);
    void RemoveFromMatchListByJid(const CUIString& strJid, bool bKeep);
    void ClearMatchList();
    void SetMatchList(const std::vector<CBaseContact*>& vecContacts);

    CBaseContact* FindAndMoveToFront(const CUIString& strKey);
    CBaseContact* FindContact(const CUIString& strKey) const;
    CBaseContact* FindInMatchList(const CUIString& strKey) const;
    CBaseContact* FindContactBySn(const CUIString& strSn) const;

    void SortContacts();

    // A phone contact counts always, an account contact when it is on line.
    static bool CountsAsOnline(const CBaseContact& contact);
    static bool IsOnlineState(uint32_t dwState) { return dwState != 0 && dwState != 1 && dwState != 6; }

private:
    CBaseContact* FileContact(const tagTImMemberInfo_Api& tContact, bool bBatch, bool bFront);
    void RemoveAt(size_t nIndex, bool bByJid);
    void RemoveMatchedAt(size_t nIndex, bool bByJid, bool bKeep);

    CUIString m_strName;
    CUIString m_strSn;
    std::vector<CBaseContact*> m_vecContacts;
    std::vector<CBaseContact*> m_vecMatched;
    int m_nOnline = 0;
    int m_nMatchOnline = 0;
    bool m_bMatchMode = false;
    CUIString m_strDisplayText;
    IContactInterface* m_pListener = nullptr;
    IContactInterface* m_pRefList = nullptr;
};

// Texts of the two special groups in the current language.
CUIString RecentGroupName();
CUIString UngroupedGroupName();
