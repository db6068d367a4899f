/*
 * Holds the program's copy of the contacts and passes each change on to the middleware's manager,
 * the list and the page. Search hides all rows through the list listener, then shows those that
 * match. Export and import run over several service notices: an export sends one entry, waits for
 * its result and sends the next, while an import gathers batches aside and swaps them in at the
 * end. The export queue and the importing flag tell whether a notice belongs to a running job.
 * Services, dialogs and pop-ups are reached through the host.
 */
#include "v4/V4ContactLogic.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "IMtcContact.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatdlg/ChatMsgFields.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "organization/PinyinMatcher.h"
#include "popup/LangText.h"
#include "system/AppPaths.h"
#include "v4/V4ContactRules.h"

namespace {

const wchar_t kWorkingFile[] = L"AddrBook.zqv";
// Both sizes count UTF-8 bytes, not characters: at three bytes for a Chinese character, 260 bytes
// hold at most 86 of them.
const size_t kInitPathBytes = 260;
const size_t kLoadPathBytes = 520;

// The address-book service and the program's dialogs and notices.
class CProgramHost : public IV4ContactHost
{
public:
    IMtcV4ContactManager* Manager() override { return GetV4ContactManagerPtr(); }
    CUIString UserDir() override { return GetUserDir(); }
    // Without the contact module this and the calls below return 0, which the export and import
    // code handles like a refused request.
    int AddrInit(const char* psz) override
    {
        IMtcContact* p = GetContactPtr();
        return p ? p->AddrInitAddrBookCmd(psz) : 0;
    }
    int AddrClear() override
    {
        IMtcContact* p = GetContactPtr();
        return p ? p->AddrClearAddrBookCmd() : 0;
    }
    int AddrAdd(const TAddrBookEntry& t) override
    {
        IMtcContact* p = GetContactPtr();
        return p ? p->AddrBookAddRosterReq(&t) : 0;
    }
    int AddrLoad(const char* psz) override
    {
        IMtcContact* p = GetContactPtr();
        return p ? p->AddrBookLoadLocalRosterInfoReq(psz) : 0;
    }
    bool PickFile(bool bSave, CUIString& strPath) override
    {
        wchar_t szFile[MAX_PATH] = {};
        OPENFILENAMEW ofn = {};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
        ofn.lpstrFile = szFile;
        // Counted in characters, not bytes, and matches szFile.
        ofn.nMaxFile = MAX_PATH;
        if (bSave)
        {
            // The filter is a list of pairs ended by two nulls; the second null is the literal's
            // own terminator.
            ofn.lpstrFilter = L"Export File (*.zqv)\0*.zqv\0";
            ofn.lpstrDefExt = L"zqv";
            ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER;
        }
        else
        {
            ofn.lpstrFilter = L"Import File(*.zqv)\0*.zqv\0";
            ofn.nFilterIndex = 1;
            ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        }
        // Cancelling and a dialog error both come back as false, with strPath left as it was.
        if (!(bSave ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)))
            return false;
        strPath = szFile;
        return true;
    }
    void Pop(const CUIString& strText) override
    {
        if (g_pMainLogic)
            g_pMainLogic->ShowPopNotify(strText, LangText(L"STRING_SYS_MSG"), 2, 3000);
    }
    void Tip(const CUIString& strText) override
    {
        if (g_pMainLogic)
            g_pMainLogic->ShowTipMsgBox(strText, false, g_pMainLogic->GetMainWnd());
    }
};

// Returns a reference to the static pointer so that SetHost can write it and Host can read it. It
// lives outside the logic, so a host that was handed in stays in force after DestroyInstance.
IV4ContactHost*& HostSlot()
{
    static IV4ContactHost* s_p = nullptr;
    return s_p;
}

CUIString Wide(const char* pField, size_t nWidth) { return CUIString(FieldText(pField, nWidth).c_str()); }

void Log(const wchar_t* pszFormat, const CUIString& strArg = CUIString())
{
    CUIString s;
    s.Format(pszFormat, static_cast<const wchar_t*>(strArg));
    WriteContactLog(s);
}

// The language text is itself the format string, so a translation may hold one wide-string
// placeholder and no other kind.
CUIString Formatted(const wchar_t* pszKey, const CUIString& strArg)
{
    CUIString s;
    s.Format(LangText(pszKey), static_cast<const wchar_t*>(strArg));
    return s;
}

// The path as a zero-filled UTF-8 buffer of the service's width.
std::string PathBuffer(const CUIString& strPath, size_t nBytes)
{
    std::string buf(nBytes, '\0');
    PutUtf8Field(&buf[0], nBytes, static_cast<const wchar_t*>(strPath));
    return buf;
}

}  // namespace

CV4ContactLogic* CV4ContactLogic::s_pInstance = nullptr;

// Created on first use. A reference kept across DestroyInstance dangles, so fetch it anew instead
// of storing it.
CV4ContactLogic& CV4ContactLogic::Instance()
{
    if (!s_pInstance)
        s_pInstance = new CV4ContactLogic();
    return *s_pInstance;
}

// The next Instance() call starts with an empty list, no listeners and m_bLoaded false, which
// makes LoadContacts read the middleware again.
void CV4ContactLogic::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

// The host is not owned; it must stay alive until another one or null is set.
void CV4ContactLogic::SetHost(IV4ContactHost* pHost) { HostSlot() = pHost; }

IV4ContactHost& CV4ContactLogic::Host() const
{
    static CProgramHost s_program;
    return HostSlot() ? *HostSlot() : s_program;
}

TV4ContactInfo CV4ContactLogic::NewContact()
{
    TV4ContactInfo t;
    memset(&t, 0, sizeof(t));
    t.dwValue = 6;
    return t;
}

CUIString CV4ContactLogic::AliasOf(const TV4ContactInfo& t) { return Wide(t.achAlias, sizeof(t.achAlias)); }

bool CV4ContactLogic::ContactFromEntry(const TAddrBookEntry& e, TV4ContactInfo& tOut)
{
    tOut = NewContact();
    // Each copy stops one byte short of the record's field, so the zero from NewContact remains as
    // terminator even when the entry's text fills its field.
    memcpy(tOut.achAlias, e.achAlias, sizeof(tOut.achAlias) - 1);
    memcpy(tOut.achNumber, e.achNumber, sizeof(tOut.achNumber) - 1);
    memcpy(tOut.achIp, e.achIp, sizeof(tOut.achIp) - 1);
    const CUIString strAlias = AliasOf(tOut);
    // Only the check uses the trimmed alias: "   " counts as empty and is dropped, while an
    // accepted alias keeps its spaces.
    CUIString strTrimmed = strAlias;
    strTrimmed.Trim();
    const CUIString strIp = Wide(tOut.achIp, sizeof(tOut.achIp));
    const CUIString strNumber = Wide(tOut.achNumber, sizeof(tOut.achNumber));
    if (strTrimmed.IsEmpty() || IsDigitsAndHashOnly(strTrimmed))
    {
        Log(L"[CV4ContactLogic::ContactFromEntry]丢弃无效别名的地址簿条目: %ls", strAlias);
        return false;
    }
    // An address may be missing, but one that is present must be valid; the number is checked in
    // either case.
    if ((!strIp.IsEmpty() && !IsValidV4Ip(strIp)) || !IsValidV4CallNumber(strNumber))
    {
        Log(L"[CV4ContactLogic::ContactFromEntry]丢弃IP或号码无效的地址簿条目: %ls", strAlias);
        return false;
    }
    return true;
}

// The rows are rebuilt in the order of m_vtContacts. The page comes last, when list and count are
// already final.
void CV4ContactLogic::RefreshListeners()
{
    if (m_pContactListener)
    {
        m_pContactListener->RemoveAllItems();
        for (const TV4ContactInfo& t : m_vtContacts)
            m_pContactListener->AddContactItem(t);
    }
    if (m_pPageListener)
        m_pPageListener->RefreshPage();
}

void CV4ContactLogic::LoadContacts()
{
    IMtcV4ContactManager* pManager = Host().Manager();
    // A new logic (a new page, a new login) takes the middleware's list even
    // when the middleware has it loaded already.
    if (!pManager || (m_bLoaded && pManager->IsContactLoaded()))
        return;
    m_vtContacts.clear();
    pManager->LoadContact();
    // Set before RefreshListeners, because the page reads it there to choose between the list and
    // the empty view.
    m_bLoaded = true;
    // A copy is taken, so later changes here reach the middleware only through explicit manager
    // calls.
    if (const TV4ContactList* pList = pManager->GetContactList())
        m_vtContacts = *pList;
    RefreshListeners();
}

bool CV4ContactLogic::HasContact(const CUIString& strAlias) const
{
    return std::any_of(m_vtContacts.begin(), m_vtContacts.end(),
                       [&](const TV4ContactInfo& t) { return AliasOf(t) == strAlias; });
}

// An unknown nKey matches nothing. An empty text does match a contact whose field is empty, so
// callers that need a real contact ask HasContact first.
TV4ContactInfo CV4ContactLogic::FindContact(const CUIString& strText, int nKey) const
{
    for (const TV4ContactInfo& t : m_vtContacts)
    {
        const bool bMatch = nKey == emV4FindByIp       ? Wide(t.achIp, sizeof(t.achIp)) == strText
                            : nKey == emV4FindByNumber ? Wide(t.achNumber, sizeof(t.achNumber)) == strText
                            : nKey == emV4FindByAlias  ? AliasOf(t) == strText
                                                       : false;
        if (bMatch)
            return t;
    }
    return NewContact();
}

// An existing alias is replaced by deleting it and appending the new record, which moves it to the
// end. tContact must not refer into GetContactList(), since the delete erases elements there.
// bQuiet skips the row and the pop-up but still refreshes the page.
void CV4ContactLogic::AddContact(const TV4ContactInfo& tContact, bool bQuiet)
{
    const CUIString strAlias = AliasOf(tContact);
    if (HasContact(strAlias))
        DeleteContact(strAlias);
    m_vtContacts.push_back(tContact);
    if (IMtcV4ContactManager* pManager = Host().Manager())
        pManager->AddContact(tContact);
    if (!bQuiet && m_pContactListener)
    {
        m_pContactListener->AddContactItem(tContact);
        Host().Pop(Formatted(L"STRING_ADD_CONTACT_TIP", Wide(tContact.achReserved, sizeof(tContact.achReserved))));
    }
    if (m_pPageListener)
        m_pPageListener->RefreshPage();
}

// The alias selects the record, so a changed alias can't be saved this way. The count stays the
// same, hence no page refresh. The middleware is told even when no contact here matched.
void CV4ContactLogic::ModifyContact(const TV4ContactInfo& tContact)
{
    const CUIString strAlias = AliasOf(tContact);
    for (TV4ContactInfo& t : m_vtContacts)
    {
        if (AliasOf(t) != strAlias)
            continue;
        t = tContact;
        if (m_pContactListener)
        {
            m_pContactListener->UpdateContactItem(tContact);
            Host().Pop(Formatted(L"STRING_EDIT_CONTACT_INFO_OK", Wide(tContact.achNumber, sizeof(tContact.achNumber))));
        }
        break;
    }
    if (IMtcV4ContactManager* pManager = Host().Manager())
        pManager->ModifyContact(tContact);
}

// Removes every contact with this alias, not just the first. The page is refreshed in any case,
// but the middleware hears of it only when something was removed.
void CV4ContactLogic::DeleteContact(const CUIString& strAlias)
{
    bool bRemoved = false;
    for (auto it = m_vtContacts.begin(); it != m_vtContacts.end();)
    {
        if (AliasOf(*it) != strAlias)
        {
            ++it;
            continue;
        }
        // erase returns the following element, so the iterator must not be advanced as well.
        it = m_vtContacts.erase(it);
        bRemoved = true;
        if (m_pContactListener)
            m_pContactListener->RemoveContactItem(strAlias);
    }
    if (m_pPageListener)
        m_pPageListener->RefreshPage();
    if (bRemoved)
        if (IMtcV4ContactManager* pManager = Host().Manager())
            pManager->DelContact(strAlias);
}

void CV4ContactLogic::SetSearchMode(bool bOn)
{
    // On while already on goes through, which resets the key and makes the list hide its rows
    // again for the new search.
    if (bOn == m_bSearchMode && !bOn)
        return;
    m_bSearchMode = bOn;
    m_strSearchKey.Empty();
    m_bSearchFound = false;
    if (m_pContactListener)
        m_pContactListener->SetSearchMode(bOn);
}

// A contact matches by alias, number or address. The caller turns on the logic's SetSearchMode
// first: that call clears the key, which is stored here afterwards.
bool CV4ContactLogic::SearchContacts(const CUIString& strKey)
{
    m_strSearchKey = strKey;
    m_bSearchFound = false;
    // "*" is a wildcard of the matcher's patterns, never a text to look for.
    if (strKey.Find(L'*') >= 0)
        return false;
    // Hides all rows; the loop below then shows the matches one by one.
    if (m_pContactListener)
        m_pContactListener->SetSearchMode(true);
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    for (const TV4ContactInfo& t : m_vtContacts)
    {
        const CUIString strAlias = AliasOf(t);
        if (!pMatcher->IsMatch(strAlias, strKey) && !pMatcher->IsMatch(Wide(t.achNumber, sizeof(t.achNumber)), strKey) &&
            !pMatcher->IsMatch(Wide(t.achIp, sizeof(t.achIp)), strKey))
            continue;
        m_bSearchFound = true;
        // A contact can be found without having a row, for example after a quiet add; it still
        // counts as a match.
        if (LumoraCore::Node* pNode = m_pContactListener ? m_pContactListener->FindItemNode(strAlias) : nullptr)
            if (pNode->data().list_elment)
                pNode->data().list_elment->SetVisible(true);
    }
    return m_bSearchFound;
}

// ---- the address book --------------------------------------------------------

CUIString CV4ContactLogic::WorkingFile() const { return Host().UserDir() + kWorkingFile; }

// The same path is read again when an export copies its result, so both must use WorkingFile().
void CV4ContactLogic::InitAddrBook()
{
    Host().AddrInit(PathBuffer(WorkingFile(), kInitPathBytes).c_str());
}

// Emptying the queue ends the export: IsExporting turns false and OnAddrBookEntryAdded ignores any
// late notice.
void CV4ContactLogic::FailExport()
{
    m_vtExportQueue.clear();
    Host().AddrClear();
    Log(L"[CV4ContactLogic::FailExport]导出联系人失败, 目标文件未改动: %ls", m_strExportFile);
    Host().Pop(LangText(L"STRING_CONTACT_EXPORT_FAILED"));
}

// Starts the export by clearing the service's book and sending the first entry. With contacts A, B
// and C, the notice for A sends B, the one for B sends C, and the one for C finds the queue empty
// and copies the file.
void CV4ContactLogic::ExportAddrBook()
{
    if (m_vtContacts.empty())
    {
        Host().Tip(LangText(L"STRING_CONTACT_LIST_IS_EMPTY"));
        return;
    }
    CUIString strPath;
    if (!Host().PickFile(true, strPath))
        return;
    m_strExportFile = strPath;
    m_vtExportQueue.clear();
    Host().AddrClear();
    for (const TV4ContactInfo& t : m_vtContacts)
    {
        TAddrBookEntry e;
        memset(&e, 0, sizeof(e));
        memcpy(e.achAlias, t.achAlias, sizeof(e.achAlias));
        memcpy(e.achNumber, t.achNumber, sizeof(e.achNumber));
        memcpy(e.achIp, t.achIp, V4_EXPORT_IP_WIDTH);
        // The address is cut to the export's width; it still ends there.
        e.achIp[V4_EXPORT_IP_WIDTH - 1] = 0;
        m_vtExportQueue.push_back(e);
    }
    // A refused request is failed at once instead of waiting for a result notice.
    if (!Host().AddrAdd(m_vtExportQueue.front()))
        FailExport();
}

void CV4ContactLogic::OnAddrBookEntryAdded(WPARAM wParam, LPARAM)
{
    // An empty queue means no export is running, so the notice is not for us.
    if (m_vtExportQueue.empty())
        return;
    const uint32_t* pResult = reinterpret_cast<const uint32_t*>(wParam);
    // The result is passed by pointer and zero means success; a missing result counts as failure.
    if (!pResult || *pResult)
    {
        FailExport();
        return;
    }
    // The front entry stays queued until its success is known, so the queue is empty only after
    // the last one is stored.
    m_vtExportQueue.erase(m_vtExportQueue.begin());
    if (!m_vtExportQueue.empty())
    {
        if (!Host().AddrAdd(m_vtExportQueue.front()))
            FailExport();
        return;
    }
    // Has to come before AddrClear, while the book still holds the exported entries. FALSE lets
    // the copy replace an existing file, which the save dialog has already asked about.
    const BOOL bCopied = CopyFileW(WorkingFile(), m_strExportFile, FALSE);
    Host().AddrClear();
    if (!bCopied)
    {
        Log(L"[CV4ContactLogic::OnAddrBookEntryAdded]复制地址簿文件失败: %ls", m_strExportFile);
        Host().Pop(LangText(L"STRING_CONTACT_EXPORT_FAILED"));
    }
}

// The current contacts stay untouched, because the persons gathered so far were kept apart.
// Clearing the flag makes the remaining notices of this load fall through.
void CV4ContactLogic::FailImport()
{
    m_bImporting = false;
    m_vtImported.clear();
    m_setImported.clear();
    Host().Pop(LangText(L"STRING_CONTACT_IMPORT_FAILED"));
}

void CV4ContactLogic::ImportAddrBook()
{
    CUIString strPath;
    if (!Host().PickFile(false, strPath))
        return;
    // Set before the load request, since the notice handlers drop whatever arrives while it is
    // false.
    m_bImporting = true;
    m_vtImported.clear();
    m_setImported.clear();
    if (!Host().AddrLoad(PathBuffer(strPath, kLoadPathBytes).c_str()))
        FailImport();
}

// Only a failure matters here; on success the import goes on with the entries and done notices.
void CV4ContactLogic::OnAddrBookLoadResult(WPARAM wParam)
{
    if (!m_bImporting)
        return;
    const uint32_t* pResult = reinterpret_cast<const uint32_t*>(wParam);
    if (!pResult || *pResult)
        FailImport();
}

void CV4ContactLogic::OnAddrBookEntriesLoaded(WPARAM wParam, LPARAM lParam)
{
    if (!m_bImporting)
        return;
    const uint32_t* pResult = reinterpret_cast<const uint32_t*>(wParam);
    const TAddrBookBatch* pBatch = reinterpret_cast<const TAddrBookBatch*>(lParam);
    // A failed or broken batch ends the import; the list stays as it was.
    if (!pResult || *pResult || !pBatch)
    {
        FailImport();
        return;
    }
    for (int i = 0; i < pBatch->byCount; ++i)
    {
        TAddrBookEntry e;
        // Entries lie 500 bytes apart after the 4-byte head, so the third one (i = 2) starts at
        // byte 1004. Copying by byte offset avoids indexing past the array's declared single
        // element.
        memcpy(&e, reinterpret_cast<const uint8_t*>(pBatch->atEntry) + i * sizeof(TAddrBookEntry), sizeof(e));
        TV4ContactInfo t;
        // An unusable entry is left out without ending the import.
        if (!ContactFromEntry(e, t))
            continue;
        if (m_setImported.insert(static_cast<const wchar_t*>(AliasOf(t))).second)
            m_vtImported.push_back(t);
    }
}

void CV4ContactLogic::OnAddrBookImportDone()
{
    if (!m_bImporting)
        return;
    m_bImporting = false;
    // The import replaces the list instead of merging into it, so contacts not in the file are
    // gone afterwards, and an import that gathered nobody leaves an empty list.
    m_vtContacts.swap(m_vtImported);
    m_vtImported.clear();
    m_setImported.clear();
    // The middleware's list is replaced and its file written once, whole.
    if (IMtcV4ContactManager* pManager = Host().Manager())
    {
        if (TV4ContactList* pList = pManager->GetContactList())
            *pList = m_vtContacts;
        pManager->SaveContact();
    }
    RefreshListeners();
    Host().Pop(LangText(L"STRING_CONTACT_IMPORT_SUCCESS"));
}
