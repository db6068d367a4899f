#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ContactRecords.h"
#include "UIString.h"

class CBaseContact;
class CContactGroup;
class IContactInterface;

// Window messages of the contact model: to an open add-contact dialog when
// the groups changed, and to the main window before the recent contacts go.
#define WM_CONTACT_GROUPS_CHANGED 5184
#define WM_RECENT_CONTACTS_CLEARED 5191

// The serial number of the local recent-contacts group.
#define RECENT_GROUP_SN L"999"

// The contact model of the contacts tab: the roster groups in display order
// with the recent contacts beside them, the tab's search and filter state,
// and what the middleware's contact notifications change. One per process,
// on the UI thread; it tells the attached list every change.
class CContactLogic
{
public:
    static CContactLogic& Instance();

    // Groups.
    void AddGroup(const TContactGroupInfo& tGroup, int bQuiet);
    void DeleteGroup(const char* pszSn);
    void ModifyGroup(const char* pszSn, const char* pszName);
    void ClearGroupMembers(const char* pszSn);
    bool HasGroupSn(const CUIString& strSn) const;
    bool HasGroup(const CUIString& strText) const;
    CContactGroup* FindGroup(const CUIString& strSn) const;
    CUIString GetGroupNameBySn(const CUIString& strSn) const;
    std::vector<CContactGroup*> GetGroupsExceptRecent() const;
    const std::vector<CContactGroup*>& GetGroupList() const { return m_vecGroups; }

    // Contacts.
    bool AddContact(const tagTImMemberInfo_Api& tContact, const char* pszGroupSn, int bBatch);
    // Removes the contact of that roster sn from the first roster group holding it.
    void DeleteContact(const char* pszSn);
    void UpdateContact(const tagTImMemberInfo_Api& tContact);
    void UpdateContactSn(const tagTImMemberInfo_Api& tContact);
    void UpdateContactState(const TContactState& tState);
    bool UpdateContactInfo(const TAccountInfo& tInfo, int bNoSort);
    void SetAllOffline();
    void RefreshGroups();
    CBaseContact* FindContact(const CUIString& strGroupSn, const CUIString& strJid) const;
    bool FindContactBySn(const CUIString& strSn, CBaseContact** ppContact) const;
    // The roster record the deletion answer needs (group sn, remark, name,
    // type) of the contact with that roster sn.
    bool FindContactInAllGroups(const char* pszSn, tagTImMemberInfo_Api* ptContact) const;
    bool IsContact(const CUIString& strJid) const;

    // Recent contacts: newest first, at most 20.
    void LoadRecentContacts();
    void RemoveRecentContactGroup() { LoadRecentContacts(); }
    bool AddRecentContact(const tagTImMemberInfo_Api& tContact);
    void DeleteRecentContact(const tagTImMemberInfo_Api& tContact);
    void ClearRecentContacts();

    // Search and filters.
    void SetSearchMode(bool bOn);
    bool IsSearchMode() const { return m_bSearchMode; }
    bool SearchContacts(const CUIString& strKey);
    void ShowOnlineOnly();
    void ShowGroupOnly(const CUIString& strSn);
    bool SearchForPicker(const CUIString& strKey, IContactInterface* pPicker, bool bIncludeRecent) const;
    void ExpandGroupInPicker(const CUIString& strSn, IContactInterface* pPicker) const;
    void ClearSearchText();
    // At log-out: every group and contact goes, the list told, the search off.
    void Reset();

    bool IsOnlineOnly() const { return m_bOnlineOnly; }
    bool HasMatches() const { return m_bHasMatches; }
    bool HasUnmatchedKey() const { return m_bUnmatchedKey; }
    CUIString GetGroupFilter() const { return m_strGroupFilter; }
    CUIString GetSearchKey() const { return m_strSearchKey; }
    CUIString GetNumberKey() const { return m_strNumberKey; }
    CUIString GetEmailKey() const { return m_strEmailKey; }
    CUIString GetOtherKey() const { return m_strOtherKey; }

    void SetListener(IContactInterface* pListener);
    IContactInterface* GetListener() const { return m_pListener; }
    void SetGroupChangeWindow(HWND hWnd) { m_hNotifyWnd = hWnd; }
    void AttachRefList(IContactInterface* pPicker, bool bAttach);

    // What the model does when the last roster entry of a jid went: close its
    // chat and drop its pending messages. Replaceable, for the chat window.
    typedef void (*PFN_CONTACT_GONE)(const CUIString& strJid);
    static void SetContactGoneHandler(PFN_CONTACT_GONE pfn);
    // How many groups the middleware's list holds (it never holds the recent
    // contacts); replaceable, for tests without a logged-in middleware.
    typedef size_t (*PFN_KNOWN_GROUPS)();
    static void SetKnownGroupCounter(PFN_KNOWN_GROUPS pfn);

private:
    CContactLogic() = default;
    ~CContactLogic();
    CContactLogic(const CContactLogic&) = delete;
    CContactLogic& operator=(const CContactLogic&) = delete;

    void InsertGroupOrdered(CContactGroup* pGroup);
    void SortMiddleGroups();
    int IndexOfGroup(const CContactGroup* pGroup) const;
    CContactGroup* RecentGroup() const;
    bool IsRecent(const CContactGroup* pGroup) const;
    bool IsInOtherGroup(const CUIString& strJid, const CContactGroup* pExcept) const;
    bool IsRecentContact(const CUIString& strJid) const;
    void RefreshRecentEntry(const tagTImMemberInfo_Api& tContact);
    bool MatchAddedContact(const CUIString& strSn, const tagTImMemberInfo_Api& tContact);
    void NotifyGroupsChanged() const;
    void DeleteAllGroups();

    std::vector<CContactGroup*> m_vecGroups;
    bool m_bSearchMode = false;
    bool m_bOnlineOnly = false;
    bool m_bHasMatches = false;
    bool m_bUnmatchedKey = false;
    CUIString m_strGroupFilter;
    CUIString m_strSearchKey;
    CUIString m_strNumberKey;
    CUIString m_strEmailKey;
    CUIString m_strOtherKey;
    HWND m_hNotifyWnd = nullptr;
    IContactInterface* m_pListener = nullptr;
    IContactInterface* m_pRefList = nullptr;
};
