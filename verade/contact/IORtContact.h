// IORtContact: the process-wide store of the user's recent contacts, in
// memory and in "RecentContact.htr" in the per-user folder. The loader
// thread fills it while the UI thread may add, remove or reset, so every
// member is guarded by the store's lock.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

#include "ContactRecords.h"
#include "UICriticalSection.h"
#include "UIString.h"

#define RECENT_CONTACT_FILE    L"RecentContact.htr"
#define RECENT_CONTACT_VERSION "Recent Contact Version3.0"
#define RECENT_CONTACT_SAVED   20

#pragma pack(push, 1)

struct TRecentContactFileHeader
{
    char achVersion[32];
    char achOwner[64];
};
static_assert(sizeof(TRecentContactFileHeader) == 96, "file header is 96 bytes");

struct TRecentContactRecord
{
    char achTime[64];            // local "%Y-%m-%d %H:%M:%S" of the last add
    char achGroupSn[21];         // always "999"
    char achJid[65];
    char achRemarkName[129];
    uint8_t byPad;
    uint16_t wValue;
    char achE164[65];
    char achAccountJid[65];
};
static_assert(sizeof(TRecentContactRecord) == 412, "recent-contact record is 412 bytes");
static_assert(offsetof(TRecentContactRecord, wValue) == 280, "value at 280");
static_assert(offsetof(TRecentContactRecord, achAccountJid) == 347, "account jid at 347");

#pragma pack(pop)

class IORtContact
{
public:
    // The store, created on first use when bCreate is set.
    static IORtContact* Get(bool bCreate);
    static void Destroy();

    virtual ~IORtContact();                                         // slot 0

    // Where the list is saved and whose it is; set before a load.
    void SetOwner(const CUIString& strFolder, const std::string& strOwnerJid);
    // Reads the file (loader thread). 1 when a completion event is due: the
    // file was read, rejected or missing, or the folder could not be made;
    // 0 when the store was already loaded or a reset overtook the load.
    int LoadRecentContact();
    // Writes the newest 20 to a new file and replaces the old one only once
    // it is complete. False (the old file kept) when that fails.
    bool SaveRecentContact();
    void AddRecentContact(const tagTImMemberInfo_Api& tContact);
    // 1 when a file record was removed; ptOut gets the member record (all
    // zero when none matched).
    int DelRecentContact(const char* pszJid, tagTImMemberInfo_Api* ptOut);
    void UpdateRecentContact(const tagTImMemberInfo_Api& tContact);
    int IsRecentContact(const char* pszJid);
    void ClearRecentContact();
    void Reset();
    void BuildMemberList();
    static int IsDirPathExsit(const CUIString& strPath);

    TContactMemberList CopyMemberList();
    std::vector<TRecentContactRecord> CopyFileRecords();
    int IsLoaded();
    // Bumped by every reset: a load begun before it commits nothing.
    uint32_t GetGeneration();

private:
    IORtContact();
    IORtContact(const IORtContact&) = delete;
    IORtContact& operator=(const IORtContact&) = delete;

    CUIString FilePath() const;
    bool SaveLocked();

    CUICriticalSection m_lock;
    int m_bLoaded;
    std::vector<TRecentContactRecord> m_vecFileRecords;     // oldest first
    TContactMemberList m_vecMemberRecords;
    CUIString m_strFolder;
    std::string m_strOwner;
    uint32_t m_dwGeneration;
};
