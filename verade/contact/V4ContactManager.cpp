/*
 * Keeps a list of terminal contacts in memory and rewrites the whole file after each change made
 * through add, modify, delete or clear. Entries are matched on their text converted to UI strings,
 * with the alias as the key for changes. LoadContact ties the list to the current login account
 * and replaces it when that account differs; later saves go out under the account that was loaded.
 */
#include "contact/V4ContactManager.h"

#include <cstring>

#include "HtrFile.h"
#include "IMtcConfig.h"
#include "config/ConfigFiles.h"
#include "config/ConfigLinks.h"
#include "contact/ContactText.h"

namespace
{
#pragma pack(push, 1)
struct TV4ContactFileHeader
{
    char achVersion[32];
    char achOwner[64];
};
#pragma pack(pop)
static_assert(sizeof(TV4ContactFileHeader) == 96, "older-platform contact file header is 96 bytes");

bool V4FieldIs(const char* pField, size_t nSize, const CUIString& strText)
{
    return Utf8ToUi(FieldText(pField, nSize)) == strText;
}
}

CV4ContactManager::CV4ContactManager() : m_bLoaded(0) {}

CV4ContactManager::~CV4ContactManager() {}

std::string CV4ContactManager::CurrentOwner()
{
    TLoginUserInfo tInfo;
    memset(&tInfo, 0, sizeof(tInfo));
    if (CConfigLinks::Get().getLoginServerInfo)
        CConfigLinks::Get().getLoginServerInfo(&tInfo);
    // As the file's 64-byte field keeps it.
    char achOwner[64];
    PutField(achOwner, FieldText(tInfo.achNum, sizeof(tInfo.achNum)));
    return FieldText(achOwner);
}

std::wstring CV4ContactManager::FilePath()
{
    CUIString folder = CConfigFiles::GetUserFolder();
    if (folder.IsEmpty())
        return std::wstring();
    return std::wstring(static_cast<const wchar_t*>(folder)) + V4_CONTACT_FILE;
}

// Drops each entry with this alias, not just the first, and leaves saving to the caller, so that
// AddContact writes the file once.
bool CV4ContactManager::RemoveAlias(const CUIString& strAlias)
{
    bool bRemoved = false;
    for (auto it = m_vecContacts.begin(); it != m_vecContacts.end();)
    {
        if (V4FieldIs(it->achAlias, sizeof(it->achAlias), strAlias))
        {
            it = m_vecContacts.erase(it);
            bRemoved = true;
        }
        else
            ++it;
    }
    return bRemoved;
}

void CV4ContactManager::ClearAllContact()
{
    // Saving the emptied list leaves a file of zero length.
    m_vecContacts.clear();
    SaveContact();
}

void CV4ContactManager::DelContact(const CUIString& strAlias)
{
    if (RemoveAlias(strAlias))
        SaveContact();
}

// The alias inside the new record selects the entry to replace, so an alias cannot be renamed this
// way. Only the first match is replaced, and the file is written even if there was none.
void CV4ContactManager::ModifyContact(const TV4ContactInfo& tContact)
{
    CUIString alias = Utf8ToUi(FieldText(tContact.achAlias));
    for (TV4ContactInfo& t : m_vecContacts)
    {
        if (V4FieldIs(t.achAlias, sizeof(t.achAlias), alias))
        {
            t = tContact;
            break;
        }
    }
    SaveContact();
}

void CV4ContactManager::AddContact(const TV4ContactInfo& tContact)
{
    // Removing first keeps the alias unique; a contact added again therefore moves to the end of
    // the list.
    RemoveAlias(Utf8ToUi(FieldText(tContact.achAlias)));
    m_vecContacts.push_back(tContact);
    SaveContact();
}

int CV4ContactManager::IsContactExist(const CUIString& strAlias)
{
    for (const TV4ContactInfo& t : m_vecContacts)
        if (V4FieldIs(t.achAlias, sizeof(t.achAlias), strAlias))
            return 1;
    return 0;
}

int CV4ContactManager::FindContact(TV4ContactInfo& tOut, const CUIString& strKey, int nMode)
{
    // On a miss the caller gets a zeroed record with dwValue 6 and the result 0. A mode other than
    // the three below matches nothing.
    memset(&tOut, 0, sizeof(tOut));
    tOut.dwValue = 6;
    for (const TV4ContactInfo& t : m_vecContacts)
    {
        bool bMatch = false;
        if (nMode == emV4FindByIp)
            bMatch = V4FieldIs(t.achIp, sizeof(t.achIp), strKey);
        else if (nMode == emV4FindByNumber)
            bMatch = V4FieldIs(t.achNumber, sizeof(t.achNumber), strKey);
        else if (nMode == emV4FindByAlias)
            bMatch = V4FieldIs(t.achAlias, sizeof(t.achAlias), strKey);
        if (bMatch)
        {
            tOut = t;
            return 1;
        }
    }
    return 0;
}

void CV4ContactManager::SaveContact()
{
    std::wstring path = FilePath();
    if (path.empty())
        return;
    // An empty list is an empty file.
    HtrFile file(V4_CONTACT_VERSION, sizeof(TV4ContactFileHeader::achOwner), sizeof(TV4ContactInfo));
    // After a load the list belongs to the account it was loaded for, whoever is logged in by now.
    const std::string owner = m_bLoaded ? m_strLoadedOwner : CurrentOwner();
    if (!file.Write(path.c_str(), owner.c_str(), m_vecContacts.data(), m_vecContacts.size(), emHtrZeroLengthWhenEmpty))
        ContactLogF(L"[error][CV4ContactManager::SaveContact]写V4联系人文件失败，保留原文件.");
}

void CV4ContactManager::LoadContact()
{
    // Loaded once per account: another account's list is never shown.
    std::string owner = CurrentOwner();
    if (m_bLoaded && owner == m_strLoadedOwner)
        return;
    m_vecContacts.clear();
    // Set before reading, so a missing or refused file counts as an empty loaded list and is not
    // tried again for this account. SaveContact below also relies on the owner being set here.
    m_bLoaded = 1;
    m_strLoadedOwner = owner;
    std::wstring path = FilePath();
    if (path.empty())
        return;
    HtrFile file(V4_CONTACT_VERSION, sizeof(TV4ContactFileHeader::achOwner), sizeof(TV4ContactInfo));
    const EHtrRead eRead = file.Read(path.c_str(), owner.c_str());
    if (eRead == emHtrRefused)
        ContactLogF(L"[error][CV4ContactManager::LoadContact]V4联系人文件不符(%ls)，另存为：%ls.", file.GetReason(),
                    file.GetKeptAs());
    if (eRead != emHtrRead)
        return;
    file.CopyRecords(m_vecContacts);
    // A cut last record is dropped from the file as well.
    if (file.GetDroppedBytes())
        SaveContact();
}

int CV4ContactManager::IsDirPathExsit(const CUIString& strPath)
{
    const wchar_t* psz = strPath;
    if (!psz || !*psz)
        return 0;
    DWORD dw = GetFileAttributesW(psz);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so a missing path must be
    // ruled out first.
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}
