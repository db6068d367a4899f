#pragma once
#include "organization/ContactList.h"

// The contact picker: contact groups with their contacts below and a count
// behind every group name. Its owner fills it, switches its search mode and
// hands it to the model's picker search; it is never the model's listener.
// The create-chat-group dialog's list derives from it.
class CContactRefList : public CContactList
{
public:
    explicit CContactRefList(LumoraCore::CPaintManagerUI& manager);

    LPCWSTR GetClass() const override;

    virtual bool IsSearchMode() const { return m_bSearchMode; }
    // A group row with children at the end of the root.
    virtual LumoraCore::Node* AddGroup(CUIString strGroupSn, CUIString strGroupName);

    void SetAcceptPhoneContacts(bool bAccept) { m_bAcceptPhoneContacts = bAccept; }
    // The group's name from the contact model and "  [n]": the contacts the
    // search shows while it runs, else all of them.
    void UpdateGroupCount(const CUIString& strGroupSn);

    LumoraCore::Node* AddGroupNode(const ContactGroupRowItem& item, LumoraCore::Node* pParent, int nPos) override;
    LumoraCore::Node* AddContactNode(const ContactRowItem& item, LumoraCore::Node* pParent) override;

    // IContactInterface
    void SetSearchMode(bool bOn) override;
    void ShowMatchedContact(CUIString strGroupSn, CUIString strJid, bool bExpandGroup) override;
    void ExpandGroup(CUIString strGroupSn) override;
    void SetContactInfo(CUIString, CUIString, CUIString, CUIString, bool) override {}
    void AddGroupItem(CUIString, CUIString, int) override {}
    bool AcceptsPhoneContacts() override { return m_bAcceptPhoneContacts; }

private:
    bool m_bAcceptPhoneContacts = false;
};
