// Deleting the page on screen or every record of a chat.
#include <string.h>

#include "Bussiness.h"
#include "DBBackUpFileManager.h"
#include "DBTChatRecordManager.h"
#include "StrConv.h"
#include "chatrecord/ChatRecord.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/ChatRecordHost.h"
#include "chatrecord/ChatRecordNotifier.h"
#include "chatrecord/MultiChatRecord.h"
#include "chatrecord/P2PChatRecord.h"
#include "chatrecord/UpdateMsgmgrItem.h"

namespace {

std::wstring DelWidePath(const std::string& s)
{
    std::vector<wchar_t> buf(s.size() + 1, 0);
    CopyUtf8ToTChar(s.c_str(), buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

// The length is capped at the field width in case the name fills it without a terminator.
std::string DelFileNameOf(const _BACKUP_FILE& f)
{
    return std::string(f.achFileName, strnlen(f.achFileName, sizeof(f.achFileName)));
}

// A name a backup row gives is a file of the chat folder, nothing more.
bool DelIsPlainFileName(const std::string& name)
{
    // Two dots are refused anywhere, so even "a..b.db" fails. The colon rules out drive letters.
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

void DelRemoveRecentChat(const char* pszJid)
{
    if (CUpdateMsgmgrItem* p = CUpdateMsgmgrItem::Instance())
        p->RemoveRecentChat(pszJid);
}

}  // namespace

// Deletes the loaded page segment by segment, each from the file it was read from, then recounts
// and shows the nearest remaining page. The event goes out last, when this store is up to date,
// and Receive ignores it here because the sender is this store.
void CChatRecord::DeleteSelected()
{
    const std::string table = TableNameOf(0);
    CDBBackUpFileManager backups(GetDbFilePath(3).c_str(), TableNameOf(3).c_str());
    for (const TChatRecordSegment& seg : m_vecSegments)
    {
        // Bounds are inclusive, so nLast must be below the row count; the copy below would
        // otherwise run past the vector.
        if (seg.nFirst < 0 || seg.nLast < seg.nFirst || static_cast<size_t>(seg.nLast) >= m_vecPageRows.size())
            continue;
        const std::string path(seg.achPath, strnlen(seg.achPath, sizeof(seg.achPath)));
        const std::vector<_CHAT_RECORD> rows(m_vecPageRows.begin() + seg.nFirst, m_vecPageRows.begin() + seg.nLast + 1);
        // A file that refused the deletion keeps its rows and its range.
        if (CDBTChatRecordManager(path.c_str(), table.c_str()).Delete(rows) != PELLARC_OK)
        {
            ChatRecordLog(L"[CChatRecord::DeleteSelected]删除聊天记录失败");
            continue;
        }
        // Segments hold full paths and backup entries bare names, so only the names can be
        // compared. Rows 5 to 19 lower the entry's range by 15. A current-file segment matches no
        // entry and needs no update.
        const std::string name = GetFileName(path);
        for (const _BACKUP_FILE& f : m_vecPageFiles)
            if (DelFileNameOf(f) == name)
                backups.Update(GetTarget(), f.nId, seg.nLast - seg.nFirst + 1);
    }
    m_vecPageRows.clear();
    m_vecSegments.clear();
    m_vecItems.clear();
    m_vecPageFiles.clear();
    CountRecords();
    if (m_nPageCount < m_nCurPage)
        m_nCurPage = m_nPageCount;
    // Mode 1 reloads the page by number. Page 0, when nothing is left, is rejected and leaves the
    // cleared page.
    GotoDate(m_nCurPage, 1);
    ::NotifyChatRecordEvent(this, m_query.nSearchKind != 0 ? CHAT_RECORD_DELETED_SEARCH : CHAT_RECORD_DELETED, GetTarget(), 0);
}

// Deletes no rows itself. The derived versions remove their data first and then call this to tell
// other stores, which clear their pages.
void CChatRecord::DeleteAll()
{
    ::NotifyChatRecordEvent(this, CHAT_RECORD_ALL_DELETED, GetTarget(), 0);
    DelRemoveRecentChat(GetTarget());
}

void CP2PChatRecord::DeleteSelected()
{
    CChatRecord::DeleteSelected();
    // The chat leaves the recent list only when the recount finds nothing. A count still pending
    // is -1 and keeps it there.
    if (GetRecordCount() == 0)
        DelRemoveRecentChat(GetTarget());
}

// Removes rows matching m_query and keeps the files themselves, unlike the room version, which
// deletes whole files.
void CP2PChatRecord::DeleteAll()
{
    CDBBackUpFileManager backups(GetDbFilePath(3).c_str(), TableNameOf(3).c_str());
    std::vector<_BACKUP_FILE> files;
    // The list has to be read before backups.Delete removes the entries it comes from.
    backups.Lookup(files, GetTarget());
    const std::string folder = GetChatFolder();
    const std::string backupTable = TableNameOf(1);
    for (const _BACKUP_FILE& f : files)
        if (DelIsPlainFileName(DelFileNameOf(f)))
            CDBTChatRecordManager((folder + DelFileNameOf(f)).c_str(), backupTable.c_str()).DeleteAll(m_query);
    backups.Delete(GetTarget());
    CDBTChatRecordManager(m_strCurrentPath.c_str(), TableNameOf(0).c_str()).DeleteAll(m_query);
    ClearPage();
    CChatRecord::DeleteAll();
}

// Deletes the room's files from disk, then its index entries, and clears the page before
// announcing the deletion.
void CMultiChatRecord::DeleteAll()
{
    CDBBackUpFileManager backups(GetDbFilePath(3).c_str(), TableNameOf(3).c_str());
    std::vector<_BACKUP_FILE> files;
    backups.Lookup(files, GetTarget());
    const std::string folder = GetChatFolder();
    // Only this room's split files: "<room>_chat_<n>.db" beside its current file.
    const std::string current = GetFileName(m_strCurrentPath);
    // "77_chat.db" gives the stem "77_chat_", which "77_chat_1.db" matches and "7_chat_1.db" does
    // not. A name of three characters or fewer gives an empty stem, and then every backup is
    // skipped.
    const std::string stem = current.size() > 3 ? current.substr(0, current.size() - 3) + "_" : std::string();
    for (const _BACKUP_FILE& f : files)
    {
        const std::string name = DelFileNameOf(f);
        if (folder.empty() || stem.empty() || !DelIsPlainFileName(name) || name.compare(0, stem.size(), stem) != 0)
        {
            ChatRecordLog(L"[CMultiChatRecord::DeleteAll]跳过不属于该群的备份文件：%ls", DelWidePath(name).c_str());
            continue;
        }
        const std::string path = folder + name;
        // The handle must be released first, because Windows can refuse to delete a file that is
        // still open.
        GetBussinessPtr()->ReleaseHandle(path.c_str());
        DeleteFileW(DelWidePath(path).c_str());
    }
    // Drops the entries by target, including those whose files were skipped above.
    backups.Delete(GetTarget());
    if (!m_strCurrentPath.empty())
    {
        GetBussinessPtr()->ReleaseHandle(m_strCurrentPath.c_str());
        DeleteFileW(DelWidePath(m_strCurrentPath).c_str());
    }
    ClearPage();
    CChatRecord::DeleteAll();
}
