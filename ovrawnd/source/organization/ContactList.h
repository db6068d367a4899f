#pragma once
#include <windows.h>

#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "StdString.h"
#include "UIListDefineBase.h"
#include "callmeeting/PickRows.h"
#include "organization/IContactInterface.h"

// A contact row as the row builder fills it.
struct ContactRowItem
{
    CUIString strJid;
    int nContactType = 1;
    bool bOffline = true;
    LumoraCore::CStdString strStateImage;
    LumoraCore::CStdString strName;
    LumoraCore::CStdString strBrief;
    bool bSatellite = false;
    int nState = 1;
};

// A group header row as the row builder fills it.
struct ContactGroupRowItem
{
    BYTE bEmpty = 0;
    LumoraCore::CStdString strSn;
    LumoraCore::CStdString strText;
    LumoraCore::CStdString strName;
};

// A group's node carries the group's name besides the tree data.
class ContactGroupNode : public LumoraCore::Node
{
public:
    explicit ContactGroupNode(const LumoraCore::NodeData& d) : LumoraCore::Node(d) {}
    LumoraCore::CStdString strName;
};

// The last chat of a recent contact, as the contacts tab hands it on.
struct TLastChatRecord
{
    CUIString strJid;
    uint32_t dwTime;  // seconds since 1970
    CUIString strText;
};

// The contacts tab's list: a header row per contact group and a row per
// contact under it, driven by the contact-list model through its listener.
class CContactList : public LumoraCore::CUIListDefineBase,
                     public LumoraCore::IDialogBuilderCallback,
                     public IContactInterface
{
public:
    explicit CContactList(LumoraCore::CPaintManagerUI& manager);
    ~CContactList() override;

    LPCWSTR GetClass() const override;
    void SetChildVisible(LumoraCore::Node* pNode, bool bOpen) override;

    virtual LumoraCore::Node* AddGroupNode(const ContactGroupRowItem& item, LumoraCore::Node* pParent, int nPos);
    virtual LumoraCore::Node* AddContactNode(const ContactRowItem& item, LumoraCore::Node* pParent);
    virtual void UpdateLastChat(CUIString strGroupSn, CUIString strJid, const TLastChatRecord* pRecord);

    void ToggleAllGroups();
    void SetGroupExpanded(LumoraCore::Node* pNode, bool bOpen);
    bool DeleteNode(LumoraCore::Node* pNode);
    LumoraCore::Node* FindGroupNode(const CUIString& strSn) const;
    LumoraCore::Node* FindContactNode(const CUIString& strSn, const CUIString& strJid) const;
    void InvalidateContactIcon(const CUIString& strJid);
    void FitNameWidth(int nWidth);
    bool IsInSearchMode() const { return m_bSearchMode; }

    // The row record of a contact, as AddContactItem and a full fill build it.
    static ContactRowItem RowOf(CBaseContact* pContact);

    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    // IContactInterface
    void SetAllContactsOffline() override;
    void MoveContactItem(CUIString strGroupSn, CUIString strJid, int nPos) override;
    void SortGroupItems(CUIString strGroupSn, std::vector<CBaseContact*> vecContacts) override;
    void SetGroupText(CUIString strGroupSn, CUIString strText) override;
    void SetContactName(CUIString strGroupSn, CUIString strJid, CUIString strShowName) override;
    void SetContactInfo(CUIString strGroupSn, CUIString strJid, CUIString strShowName, CUIString strBrief,
                        bool bSatellite) override;
    void SetContactState(CUIString strGroupSn, CUIString strJid, TContactState tState) override;
    void SetSearchMode(bool bOn) override;
    void ShowMatchedContact(CUIString strGroupSn, CUIString strJid, bool bExpandGroup) override;
    void ShowMatchedGroup(CUIString strGroupSn, std::vector<CBaseContact*> vecMatched) override;
    void HideMatchedContact(CUIString strGroupSn, CUIString strJid, bool bHideGroup) override;
    void SelectContactItem(CUIString strGroupSn, CUIString strJid) override;
    void ExpandGroup(CUIString strGroupSn) override;
    void AddGroupItem(CUIString strGroupSn, CUIString strText, int nPos) override;
    void RemoveGroupItem(CUIString strGroupSn) override;
    void AddContactItem(CUIString strGroupSn, CBaseContact* pContact) override;
    void RemoveContactItem(CUIString strGroupSn, CUIString strJid) override;

protected:
    LumoraCore::CListContainerElementUI* BuildRow(LumoraCore::CDialogBuilder& builder, UINT nLayout);
    void ShowGroupOpen(LumoraCore::Node* pGroup, bool bOpen);
    void ApplyOpen(LumoraCore::Node* pNode, bool bOpen);
    LumoraCore::Node* ChildByJidNoCase(LumoraCore::Node* pGroup, const CUIString& strJid) const;
    static LumoraCore::CControlUI* Sub(LumoraCore::Node* pNode, LPCWSTR pstrName);
    void ApplyNameWidth(LumoraCore::Node* pContact);

    LumoraCore::CStdString m_strExpandedIcon;
    LumoraCore::CStdString m_strCollapsedIcon;
    LumoraCore::CDialogBuilder m_contactBuilder;
    LumoraCore::CDialogBuilder m_groupBuilder;
    bool m_bSearchMode = false;
    int m_nMaxNameWidth = 0;
    // What a picker built on this list changes: its group rows' layout and
    // whether contact rows show the self introduction.
    UINT m_nGroupLayout;
    bool m_bShowBrief = true;
    // The contact rows' layout, which the create-chat-group picker changes too.
    UINT m_nContactLayout = 1521;
};

// The member picker of the conference invitations; it fills itself once
// the invitation dialogs exist.
class CCallMeetingContactList : public CContactList
{
public:
    explicit CCallMeetingContactList(LumoraCore::CPaintManagerUI& manager);
    ~CCallMeetingContactList() override;
    LPCWSTR GetClass() const override;
    void SetChildVisible(LumoraCore::Node* pNode, bool bOpen) override;

    using CContactList::AddContactItem;
    using CContactList::AddGroupItem;
    CPickNode* AddContactItem(const TCallMeetingMemberItem& item, LumoraCore::Node* pParent);
    CPickNode* AddGroupItem(const TPickGroupInfo& info, LumoraCore::Node* pParent);

private:
    TPickListParts Parts();

    LumoraCore::CStdString m_strAccountIcon;
    LumoraCore::CStdString m_strAccountIconOff;
};
