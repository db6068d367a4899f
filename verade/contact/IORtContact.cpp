/*
 * Keeps an account's recent contacts in memory and in a file in its user folder. Two lists run
 * side by side, the records as written to the file and the member form given to callers, and both
 * keep the newest entry last. SetOwner has to come before LoadRecentContact, because the path and
 * the owner name come from it. Adding, deleting, updating and clearing save at once, while Reset
 * only empties the memory. The lists are read and changed under m_lock, and callers get copies.
 */
#include "contact/IORtContact.h"

#include <windows.h>
#include <cstring>
#include <ctime>

#include "HtrFile.h"
#include "contact/ContactText.h"

namespace
{
// Guards only the g_pStore pointer; the contents have their own m_lock.
CUICriticalSection& StoreLock()
{
    static CUICriticalSection s_lock;
    return s_lock;
}

IORtContact* g_pStore = nullptr;

// Scopes on m_lock nest, as when LoadRecentContact calls BuildMemberList, so the lock must let its
// own thread in again.
class CLockScope
{
public:
    explicit CLockScope(CUICriticalSection& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CLockScope() { m_lock.Unlock(); }
private:
    CUICriticalSection& m_lock;
};

// Local time as 14 digits and 5 separators, 19 characters, which fits the 32-byte buffer.
std::string NowText()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    char sz[32];
    wsprintfA(sz, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
              st.wSecond);
    return sz;
}

// Exact, case-sensitive comparison; a null jid matches nothing.
bool SameJid(const char* pField, size_t nSize, const char* pszJid)
{
    return pszJid && FieldText(pField, nSize) == pszJid;
}
}

// Returns null when there is no store and bCreate is false. The caller does not own the result.
IORtContact* IORtContact::Get(bool bCreate)
{
    CLockScope scope(StoreLock());
    if (!g_pStore && bCreate)
        g_pStore = new IORtContact();
    return g_pStore;
}

// The pointer is detached under the lock and deleted outside it. Pointers obtained from Get
// earlier are invalid afterwards.
void IORtContact::Destroy()
{
    IORtContact* p;
    {
        CLockScope scope(StoreLock());
        p = g_pStore;
        g_pStore = nullptr;
    }
    delete p;
}

IORtContact::IORtContact() : m_bLoaded(0), m_dwGeneration(0) {}

IORtContact::~IORtContact() {}

void IORtContact::SetOwner(const CUIString& strFolder, const std::string& strOwnerJid)
{
    CLockScope scope(m_lock);
    m_strFolder = strFolder;
    // Cut to one byte less than the header field, which leaves room for the terminating zero.
    m_strOwner = strOwnerJid.substr(0, sizeof(TRecentContactFileHeader::achOwner) - 1);
}

// Takes no lock, so callers hold m_lock. The file name is appended directly, so the folder must
// end with a backslash.
CUIString IORtContact::FilePath() const
{
    return m_strFolder.IsEmpty() ? CUIString() : m_strFolder + RECENT_CONTACT_FILE;
}

// A plain file of that name gives 0, just like a missing path.
int IORtContact::IsDirPathExsit(const CUIString& strPath)
{
    DWORD dw = GetFileAttributesW(strPath);
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

// Returns 1 when a list was put in place, even an empty one after a missing or refused file.
// Returns 0 when one is already loaded or a reset came in between.
int IORtContact::LoadRecentContact()
{
    CUIString strFolder, strPath;
    std::string strOwner;
    uint32_t dwGeneration;
    {
        CLockScope scope(m_lock);
        if (m_bLoaded)
            return 0;
        m_vecFileRecords.clear();
        m_vecMemberRecords.clear();
        strFolder = m_strFolder;
        strPath = FilePath();
        strOwner = m_strOwner;
        // Remembered for the comparison after the read: if it was 4 and a Reset has made it 5, the
        // records belong to the previous state and are dropped.
        dwGeneration = m_dwGeneration;
    }

    // The file is read outside the lock; what it held is committed below
    // only when no reset came in between.
    std::vector<TRecentContactRecord> vecRecords;
    // CreateDirectoryW creates only the last level of the path. On failure the load still ends
    // with an empty list.
    if (strFolder.IsEmpty() || (!IsDirPathExsit(strFolder) && !CreateDirectoryW(strFolder, nullptr)))
    {
        ContactLogF(L"[error][IORtContact::LoadRecentContact]用户目录不存在且无法创建.");
    }
    else
    {
        HtrFile file(RECENT_CONTACT_VERSION, sizeof(TRecentContactFileHeader::achOwner), sizeof(TRecentContactRecord));
        const EHtrRead eRead = file.Read(strPath, strOwner.c_str());
        if (eRead == emHtrRefused)
            ContactLogF(L"[error][IORtContact::LoadRecentContact]最近联系人文件无效(%ls)，另存为：%ls.", file.GetReason(),
                        file.GetKeptAs());
        std::vector<TRecentContactRecord> vecRead;
        file.CopyRecords(vecRead);
        // Records of other groups are left out, and so disappear from the file at the next save.
        for (const TRecentContactRecord& rec : vecRead)
            if (FieldText(rec.achGroupSn) == CONTACT_GROUP_RECENT_SN)
                vecRecords.push_back(rec);
    }

    CLockScope scope(m_lock);
    if (dwGeneration != m_dwGeneration)
        return 0;
    m_vecFileRecords.swap(vecRecords);
    BuildMemberList();
    return 1;
}

// Rebuilds the member form from the file records in the same order and marks the store as loaded.
void IORtContact::BuildMemberList()
{
    CLockScope scope(m_lock);
    m_vecMemberRecords.clear();
    for (const TRecentContactRecord& rec : m_vecFileRecords)
    {
        m_vecMemberRecords.emplace_back();
        tagTImMemberInfo_Api& m = m_vecMemberRecords.back();
        // Fields that the file does not hold stay zero.
        memset(&m, 0, sizeof(m));
        PutField(m.achJid, FieldText(rec.achJid));
        PutField(m.tAccount.achJid, FieldText(rec.achAccountJid));
        PutField(m.tAccount.achE164, FieldText(rec.achE164));
        // At most 64 bytes of the name are taken over.
        PutField(m.achRemarkName, FieldText(rec.achRemarkName).substr(0, 64));
        m.wValue = 256;
        m.dwContactType = ZQVMT_IM_CONTACT_ACCOUNT;
    }
    m_bLoaded = 1;
}

bool IORtContact::SaveRecentContact()
{
    CLockScope scope(m_lock);
    return SaveLocked();
}

// The caller holds m_lock. Returns false when no folder is set or the write fails; the lists in
// memory stay as they are.
bool IORtContact::SaveLocked()
{
    CUIString strPath = FilePath();
    if (strPath.IsEmpty())
        return false;
    // Only the newest records are written. With RECENT_CONTACT_SAVED + 3 records nFirst is 3, so
    // the three oldest are missing from the file but stay in memory.
    const size_t nFirst =
        m_vecFileRecords.size() > RECENT_CONTACT_SAVED ? m_vecFileRecords.size() - RECENT_CONTACT_SAVED : 0;
    HtrFile file(RECENT_CONTACT_VERSION, sizeof(TRecentContactFileHeader::achOwner), sizeof(TRecentContactRecord));
    // The old list is replaced only by a complete new one.
    if (!file.Write(strPath, m_strOwner.c_str(), m_vecFileRecords.data() + nFirst, m_vecFileRecords.size() - nFirst,
                    emHtrZeroLengthWhenEmpty))
    {
        ContactLogF(L"[error][IORtContact::SaveRecentContact]写最近联系人文件失败，保留原文件.");
        return false;
    }
    return true;
}

// An entry with the same jid is removed first and the new one appended, so a repeated contact
// moves to the newest place instead of appearing twice.
void IORtContact::AddRecentContact(const tagTImMemberInfo_Api& tContact)
{
    std::string jid = FieldText(tContact.achJid);
    CLockScope scope(m_lock);
    for (auto it = m_vecMemberRecords.begin(); it != m_vecMemberRecords.end(); ++it)
    {
        if (SameJid(it->achJid, sizeof(it->achJid), jid.c_str()))
        {
            m_vecMemberRecords.erase(it);
            break;
        }
    }
    m_vecMemberRecords.push_back(tContact);

    TRecentContactRecord rec;
    memset(&rec, 0, sizeof(rec));
    PutField(rec.achTime, NowText());
    PutField(rec.achGroupSn, FieldText(tContact.achGroupSn));
    PutField(rec.achJid, FieldText(tContact.achJid));
    PutField(rec.achRemarkName, FieldText(tContact.achRemarkName));
    rec.wValue = tContact.wValue;
    PutField(rec.achE164, FieldText(tContact.tAccount.achE164));
    PutField(rec.achAccountJid, FieldText(tContact.tAccount.achJid));
    for (auto it = m_vecFileRecords.begin(); it != m_vecFileRecords.end(); ++it)
    {
        if (SameJid(it->achJid, sizeof(it->achJid), jid.c_str()))
        {
            m_vecFileRecords.erase(it);
            break;
        }
    }
    m_vecFileRecords.push_back(rec);
    SaveLocked();
}

// Returns 1 only when a file record was removed, and saves only then. If no member matches, ptOut
// is all zero.
int IORtContact::DelRecentContact(const char* pszJid, tagTImMemberInfo_Api* ptOut)
{
    CLockScope scope(m_lock);
    if (ptOut)
        memset(ptOut, 0, sizeof(*ptOut));
    for (auto it = m_vecMemberRecords.begin(); it != m_vecMemberRecords.end(); ++it)
    {
        if (SameJid(it->achJid, sizeof(it->achJid), pszJid))
        {
            // Copied out before the erase, which destroys the element.
            if (ptOut)
                *ptOut = *it;
            m_vecMemberRecords.erase(it);
            break;
        }
    }
    for (auto it = m_vecFileRecords.begin(); it != m_vecFileRecords.end(); ++it)
    {
        if (SameJid(it->achJid, sizeof(it->achJid), pszJid))
        {
            m_vecFileRecords.erase(it);
            SaveLocked();
            return 1;
        }
    }
    return 0;
}

// Changes the value and the remark name in place; position and time stay, so an update does not
// make a contact newer. Phone contacts and unknown jids are ignored without a save.
void IORtContact::UpdateRecentContact(const tagTImMemberInfo_Api& tContact)
{
    if (tContact.dwContactType == ZQVMT_IM_CONTACT_PHONE)
        return;
    std::string jid = FieldText(tContact.achJid);
    CLockScope scope(m_lock);
    bool bFound = false;
    for (TRecentContactRecord& rec : m_vecFileRecords)
    {
        if (!SameJid(rec.achJid, sizeof(rec.achJid), jid.c_str()))
            continue;
        rec.wValue = tContact.wValue;
        PutField(rec.achRemarkName, FieldText(tContact.achRemarkName));
        bFound = true;
        break;
    }
    if (!bFound)
        return;
    for (tagTImMemberInfo_Api& m : m_vecMemberRecords)
    {
        if (!SameJid(m.achJid, sizeof(m.achJid), jid.c_str()))
            continue;
        m.wValue = tContact.wValue;
        PutField(m.achRemarkName, FieldText(tContact.achRemarkName));
    }
    SaveLocked();
}

// Asks the file records, not the member list.
int IORtContact::IsRecentContact(const char* pszJid)
{
    CLockScope scope(m_lock);
    for (const TRecentContactRecord& rec : m_vecFileRecords)
        if (SameJid(rec.achJid, sizeof(rec.achJid), pszJid))
            return 1;
    return 0;
}

// Saves the empty list too, so the contacts do not come back with the next load.
void IORtContact::ClearRecentContact()
{
    CLockScope scope(m_lock);
    m_vecFileRecords.clear();
    m_vecMemberRecords.clear();
    SaveLocked();
}

// Forgets folder and owner without saving, which leaves the file as it is. SetOwner is needed
// before the next load.
void IORtContact::Reset()
{
    CLockScope scope(m_lock);
    m_vecFileRecords.clear();
    m_vecMemberRecords.clear();
    m_bLoaded = 0;
    m_strFolder.Empty();
    m_strOwner.clear();
    // Makes a load that is still reading its file throw its result away.
    ++m_dwGeneration;
}

// A copy, so the caller can go through it without the lock while the list changes.
TContactMemberList IORtContact::CopyMemberList()
{
    CLockScope scope(m_lock);
    return m_vecMemberRecords;
}

std::vector<TRecentContactRecord> IORtContact::CopyFileRecords()
{
    CLockScope scope(m_lock);
    return m_vecFileRecords;
}

int IORtContact::IsLoaded()
{
    CLockScope scope(m_lock);
    return m_bLoaded;
}

// Two equal values tell a caller that no Reset came between the two calls.
uint32_t IORtContact::GetGeneration()
{
    CLockScope scope(m_lock);
    return m_dwGeneration;
}
