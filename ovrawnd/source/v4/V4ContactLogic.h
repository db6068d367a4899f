#pragma once
// The older platform's contacts: the program's working copy of the
// middleware's list, its changes and searches, and the export and import of
// the list through the terminal's local address book. UI thread only.
#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "IMtcV4ContactManager.h"
#include "UIString.h"
#include "v4/IV4ContactInterface.h"

#pragma pack(push, 1)

// One person of the local address book as the address-book service takes and
// gives it; the program writes and reads only these three texts.
struct TAddrBookEntry
{
    uint32_t dwGroupSn;
    uint32_t dwReserved;
    char achAlias[129];
    char achReserved1[129];
    char achNumber[33];
    char achIp[129];    // an export writes 33 bytes here
    char achReserved2[72];
};
static_assert(sizeof(TAddrBookEntry) == 500, "address-book entry is 500 bytes");
static_assert(offsetof(TAddrBookEntry, achAlias) == 8, "alias at 8");
static_assert(offsetof(TAddrBookEntry, achNumber) == 266, "number at 266");
static_assert(offsetof(TAddrBookEntry, achIp) == 299, "address at 299");

// The body of an entries-loaded notice: a count and that many entries.
struct TAddrBookBatch
{
    uint8_t byCount;
    uint8_t abyPad[3];
    TAddrBookEntry atEntry[1];    // byCount of them
};
static_assert(offsetof(TAddrBookBatch, atEntry) == 4, "entries from 4");

#pragma pack(pop)

// Width of the IP address an export writes.
const size_t V4_EXPORT_IP_WIDTH = 33;

// What the logic takes from the rest of the program: the middleware's two
// modules, the user's folder, the file dialogs and the notices. The program's
// own one reaches the real things; tests hand in another.
class IV4ContactHost
{
public:
    virtual ~IV4ContactHost() {}
    virtual IMtcV4ContactManager* Manager() = 0;
    virtual CUIString UserDir() = 0;    // ends with a backslash
    // The address-book service; each returns 0 when it refused the request.
    virtual int AddrInit(const char* pszUtf8Path) = 0;
    virtual int AddrClear() = 0;
    virtual int AddrAdd(const TAddrBookEntry& tEntry) = 0;
    virtual int AddrLoad(const char* pszUtf8Path) = 0;
    // A file chosen for an export (bSave) or an import; false when cancelled.
    virtual bool PickFile(bool bSave, CUIString& strPath) = 0;
    virtual void Pop(const CUIString& strText) = 0;    // the system pop-up
    virtual void Tip(const CUIString& strText) = 0;    // the tip box over the main window
};

class CV4ContactLogic
{
public:
    static CV4ContactLogic& Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    // Hands in another host (tests); null goes back to the program's own.
    static void SetHost(IV4ContactHost* pHost);

    void SetContactListener(IV4ContactInterface* p) { m_pContactListener = p; }
    void SetPageListener(IV4ContactPageInterface* p) { m_pPageListener = p; }
    const TV4ContactList& GetContactList() const { return m_vtContacts; }
    int GetContactCount() const { return static_cast<int>(m_vtContacts.size()); }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsSearchMode() const { return m_bSearchMode; }
    const CUIString& GetSearchKey() const { return m_strSearchKey; }

    void LoadContacts();
    bool HasContact(const CUIString& strAlias) const;
    // A copy of the first contact whose IP address (0), number (1) or alias (2)
    // is the text; an empty record (type 6) when none is.
    TV4ContactInfo FindContact(const CUIString& strText, int nKey) const;
    void AddContact(const TV4ContactInfo& tContact, bool bQuiet);
    void ModifyContact(const TV4ContactInfo& tContact);
    void DeleteContact(const CUIString& strAlias);
    void SetSearchMode(bool bOn);
    bool SearchContacts(const CUIString& strKey);

    // The address book: its working file, the export and the import.
    void InitAddrBook();
    void ExportAddrBook();
    void ImportAddrBook();
    bool IsExporting() const { return !m_vtExportQueue.empty(); }
    bool IsImporting() const { return m_bImporting; }
    // The address-book service's notices 12270 to 12273.
    void OnAddrBookEntryAdded(WPARAM wParam, LPARAM lParam);
    void OnAddrBookLoadResult(WPARAM wParam);
    void OnAddrBookEntriesLoaded(WPARAM wParam, LPARAM lParam);
    void OnAddrBookImportDone();

    // A new record: zero with type 6.
    static TV4ContactInfo NewContact();
    static CUIString AliasOf(const TV4ContactInfo& t);
    // The entry's record, or false when the add dialog would refuse it.
    static bool ContactFromEntry(const TAddrBookEntry& tEntry, TV4ContactInfo& tOut);

private:
    CV4ContactLogic() = default;
    IV4ContactHost& Host() const;
    void RefreshListeners();
    CUIString WorkingFile() const;
    void FailExport();
    void FailImport();

    static CV4ContactLogic* s_pInstance;

    bool m_bSearchMode = false;
    bool m_bSearchFound = false;
    bool m_bLoaded = false;
    CUIString m_strSearchKey;
    IV4ContactInterface* m_pContactListener = nullptr;
    IV4ContactPageInterface* m_pPageListener = nullptr;
    TV4ContactList m_vtContacts;
    CUIString m_strExportFile;
    std::vector<TAddrBookEntry> m_vtExportQueue;
    // The running import: the persons gathered so far replace the list only
    // when the service says it has ended.
    bool m_bImporting = false;
    TV4ContactList m_vtImported;
    std::unordered_set<std::wstring> m_setImported;    // their aliases: the first of an alias wins
};
