// CV4ContactManager: the older platform's address book of terminals, known by
// alias, kept in memory and in "V4Contact.htr" in the per-user folder. It
// takes no SDK events.
#pragma once

#include <string>

#include "IMtcV4ContactManager.h"

#define V4_CONTACT_FILE    L"V4Contact.htr"
#define V4_CONTACT_VERSION "v4 Contact Version2.1"

class CV4ContactManager : public IMtcV4ContactManager
{
public:
    CV4ContactManager();
    ~CV4ContactManager() override;

    void ClearAllContact() override;
    void DelContact(const CUIString& strAlias) override;
    void ModifyContact(const TV4ContactInfo& tContact) override;
    void AddContact(const TV4ContactInfo& tContact) override;
    void LoadContact() override;
    int IsContactExist(const CUIString& strAlias) override;
    int FindContact(TV4ContactInfo& tOut, const CUIString& strKey, int nMode) override;
    TV4ContactList* GetContactList() override { return &m_vecContacts; }
    int GetContactCount() override { return static_cast<int>(m_vecContacts.size()); }
    void AppendContact(const TV4ContactInfo& tContact) override { m_vecContacts.push_back(tContact); }
    int IsContactLoaded() override { return m_bLoaded; }
    void SaveContact() override;
    int IsDirPathExsit(const CUIString& strPath) override;

private:
    // The login account of the current login, as the file's owner.
    static std::string CurrentOwner();
    static std::wstring FilePath();
    bool RemoveAlias(const CUIString& strAlias);

    int m_bLoaded;
    std::string m_strLoadedOwner;    // whose list is held
    TV4ContactList m_vecContacts;
};
