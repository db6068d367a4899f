#pragma once
#include <unordered_map>
#include <vector>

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
    // A contact filed under its group without a row yet: the group's rows are
    // built when it first opens or something reaches into it, so a picker of
    // thousands opens on its group rows alone. The count includes it.
    void AddContactLater(const ContactRowItem& item, LumoraCore::Node* pGroup);
    // The rows the group still lacks, built in the order they were given.
    void BuildGroupRows(LumoraCore::Node* pGroup);
    bool HasUnbuiltRows(LumoraCore::Node* pGroup) const { return m_mapUnbuilt.count(pGroup) != 0; }
    void RemoveAll() override;
    void SetChildVisible(LumoraCore::Node* pNode, bool bOpen) override;

    // IContactInterface
    void SetSearchMode(bool bOn) override;
    void ShowMatchedContact(CUIString strGroupSn, CUIString strJid, bool bExpandGroup) override;
    void ExpandGroup(CUIString strGroupSn) override;
    void SetContactInfo(CUIString, CUIString, CUIString, CUIString, bool) override {}
    void AddGroupItem(CUIString, CUIString, int) override {}
    bool AcceptsPhoneContacts() override { return m_bAcceptPhoneContacts; }
    // What reaches into a group's contacts builds its rows first.
    void ShowMatchedGroup(CUIString strGroupSn, std::vector<CBaseContact*> vecMatched) override;
    void HideMatchedContact(CUIString strGroupSn, CUIString strJid, bool bHideGroup) override;
    void SelectContactItem(CUIString strGroupSn, CUIString strJid) override;
    void SetContactName(CUIString strGroupSn, CUIString strJid, CUIString strShowName) override;
    void SetContactState(CUIString strGroupSn, CUIString strJid, TContactState tState) override;
    void MoveContactItem(CUIString strGroupSn, CUIString strJid, int nPos) override;
    void SortGroupItems(CUIString strGroupSn, std::vector<CBaseContact*> vecContacts) override;
    void AddContactItem(CUIString strGroupSn, CBaseContact* pContact) override;
    void RemoveContactItem(CUIString strGroupSn, CUIString strJid) override;
    void RemoveGroupItem(CUIString strGroupSn) override;
    void SetAllContactsOffline() override;

private:
    void BuildRowsOf(const CUIString& strGroupSn);

    bool m_bAcceptPhoneContacts = false;
    std::unordered_map<LumoraCore::Node*, std::vector<ContactRowItem>> m_mapUnbuilt;
};
