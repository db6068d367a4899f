#pragma once
#include <vector>

#include "ContactRecords.h"
#include "UIString.h"

class CBaseContact;

// What a list that mirrors the contact groups hears from the contact-list
// model and its groups. Rows are keyed by group sn and jid; the vectors'
// pointers are borrowed for the call. Every body is empty, so a list
// overrides only what it shows.
class IContactInterface
{
public:
    virtual ~IContactInterface() {}
    virtual void SetAllContactsOffline() {}
    virtual void MoveContactItem(CUIString strGroupSn, CUIString strJid, int nPos) {}
    virtual void SortGroupItems(CUIString strGroupSn, std::vector<CBaseContact*> vecContacts) {}
    virtual void SetGroupText(CUIString strGroupSn, CUIString strText) {}
    virtual void SetContactName(CUIString strGroupSn, CUIString strJid, CUIString strShowName) {}
    virtual void SetContactInfo(CUIString strGroupSn, CUIString strJid, CUIString strShowName, CUIString strBrief,
                                bool bSatellite) {}
    virtual void SetContactState(CUIString strGroupSn, CUIString strJid, TContactState tState) {}
    virtual void SetSearchMode(bool bOn) {}
    virtual void ShowMatchedContact(CUIString strGroupSn, CUIString strJid, bool bExpandGroup) {}
    virtual void ShowMatchedGroup(CUIString strGroupSn, std::vector<CBaseContact*> vecMatched) {}
    virtual void HideMatchedContact(CUIString strGroupSn, CUIString strJid, bool bHideGroup) {}
    virtual void SelectContactItem(CUIString strGroupSn, CUIString strJid) {}
    virtual void ExpandGroup(CUIString strGroupSn) {}
    virtual void AddGroupItem(CUIString strGroupSn, CUIString strText, int nPos) {}
    virtual void RemoveGroupItem(CUIString strGroupSn) {}
    virtual void AddContactItem(CUIString strGroupSn, CBaseContact* pContact) {}
    virtual void RemoveContactItem(CUIString strGroupSn, CUIString strJid) {}
    virtual bool AcceptsPhoneContacts() { return true; }
};
