/*
 * Searches one chat's records across its current file and its backup files. CopyFrom takes the
 * target and path from an open store, and SetSearchText adds the text to the query. CountRecords
 * first checks the text index: when too much is unindexed it leaves the work to the loader queue
 * and shows no pages. CountBackupRecords builds m_vecRanges, a gapless numbering of the matching
 * backup records, which LookupPageFiles and DeleteAll then rely on, so a count has to come before
 * either.
 */
#include "chatrecord/SearchChatRecord.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "DBBackUpFileManager.h"
#include "DBTChatRecordManager.h"
#include "StrConv.h"
#include "chatrecord/ChatRecordNotifier.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/UpdateMsgmgrItem.h"

namespace {

// Rows a search may index itself, a few milliseconds' work; beyond, the loader does.
const int kInlineIndexRows = 2000;

std::string SrchUtf8Of(const wchar_t* p)
{
    std::vector<char> buf(wcslen(p) * 3 + 1, 0);
    CopyTCharToUtf8(p, buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

bool SrchFileExists(const std::string& s)
{
    std::vector<wchar_t> buf(s.size() + 1, 0);
    CopyUtf8ToTChar(s.c_str(), buf.data(), static_cast<int>(buf.size()));
    return GetFileAttributesW(buf.data()) != INVALID_FILE_ATTRIBUTES;
}

// "%Y-%m-%d" as local midnight; -1 when it does not read as a date.
int64_t SrchLocalDate(const char* pszText)
{
    int y = 0, m = 0, d = 0;
    // The day is checked only against 31; mktime carries an excess over, so 2023-02-30 becomes 2
    // March.
    if (sscanf(pszText, "%d-%d-%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
        return -1;
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    // A negative value lets mktime work out whether summer time applies on that date.
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

}  // namespace

void CSearchChatRecord::SetKeyword(const wchar_t* pszTarget)
{
    SetKeywordUtf8(SrchUtf8Of(pszTarget ? pszTarget : L""));
}

void CSearchChatRecord::SetKeywordUtf8(const std::string& strTarget)
{
    const std::string cut = CUpdateMsgmgrItem::CutUtf8(strTarget, sizeof(m_achTarget));
    // Clearing the whole field first keeps the tail of a longer earlier keyword from staying
    // behind a shorter one.
    memset(m_achTarget, 0, sizeof(m_achTarget));
    memcpy(m_achTarget, cut.data(), cut.size());
    m_strTarget = cut;
}

void CSearchChatRecord::CopyFrom(CChatRecord& store)
{
    const _QUERY_RECORD& q = store.GetQuery();
    // Only the fields that identify the account and the peer are taken over; search text, dates
    // and search kind stay this object's own.
    memcpy(m_query.achAccount, q.achAccount, sizeof(m_query.achAccount));
    memcpy(m_query.achTarget, q.achTarget, sizeof(m_query.achTarget));
    memcpy(m_query.achE164, q.achE164, sizeof(m_query.achE164));
    memcpy(m_query.achEmailName, q.achEmailName, sizeof(m_query.achEmailName));
    SetKeywordUtf8(store.GetTarget());
    // A room id longer than the query's field is still the rows' target.
    if (!m_query.achTarget[0])
    {
        const std::string cut = CUpdateMsgmgrItem::CutUtf8(m_strTarget, sizeof(m_query.achTarget));
        memcpy(m_query.achTarget, cut.data(), cut.size());
    }
    SetCurrentPath(store.GetCurrentPath());
    m_strType2Path = GetDbFilePath(2);
}

void CSearchChatRecord::SetSearchText(const wchar_t* pszText)
{
    memset(m_query.achSearchText, 0, sizeof(m_query.achSearchText));
    const std::string cut = CUpdateMsgmgrItem::CutUtf8(SrchUtf8Of(pszText ? pszText : L""), sizeof(m_query.achSearchText));
    memcpy(m_query.achSearchText, cut.data(), cut.size());
}

int CSearchChatRecord::CountBackupRecords()
{
    m_nBackupCount = 0;
    m_vecRanges.clear();
    CDBBackUpFileManager backups(GetDbFilePath(3).c_str(), TableNameOf(3).c_str());
    std::vector<_BACKUP_FILE> files;
    // Without a date or a text every backup record matches; with a text each
    // file is counted, so that the pages hold exactly the matching records.
    const bool bText = m_query.nSearchKind != 2 && m_query.achSearchText[0];
    if (!m_query.achStartDate[0] && !bText)
    {
        backups.LookupByTimeDoMain(files, GetTarget(), 0, 0);
        // The stored index ranges serve unchanged, as no record is filtered out, and the last
        // index plus one is the total.
        m_vecRanges = files;
        _BACKUP_FILE last;
        if (backups.LookupLastOneByJid(last, GetTarget()))
            m_nBackupCount = last.nLastIndex + 1;
        return m_nBackupCount;
    }
    const int64_t tFrom = m_query.achStartDate[0] ? SrchLocalDate(m_query.achStartDate) : 0;
    // A start date that cannot be read gives -1 and is treated as no lower limit.
    backups.LookupByTimeDoMain(files, GetTarget(), tFrom < 0 ? 0 : tFrom, 0);
    const std::string folder = GetChatFolder();
    const std::string table = TableNameOf(0);
    CDbLoadQueue* pQueue = CDbLoadQueue::Instance();
    for (const _BACKUP_FILE& f : files)
    {
        // Only the file name of the stored entry is used, joined to the present chat folder.
        const std::string path = folder + GetFileName(std::string(f.achFileName, strnlen(f.achFileName, sizeof(f.achFileName))));
        // A backup row whose file is gone adds nothing, so the numbering closes over it.
        if (!SrchFileExists(path))
            continue;
        int n = 0;
        if (m_bCountPending && pQueue)
            n = pQueue->GetCount(path);
        // Zero from the queue may mean not counted or no match, so the file is then counted here,
        // on the calling thread.
        if (n == 0)
            n = CDBTChatRecordManager(path.c_str(), table.c_str()).GetRstCount(m_query);
        if (n <= 0)
            continue;
        _BACKUP_FILE range = f;
        memset(range.achTarget, 0, sizeof(range.achTarget));
        memcpy(range.achTarget, m_achTarget, sizeof(range.achTarget));
        // Ranges are renumbered by matches: files with 5, 0 and 3 hits give 0 to 4, no range, and
        // 5 to 7, for a total of 8.
        range.nFirstIndex = m_vecRanges.empty() ? 0 : m_vecRanges.back().nLastIndex + 1;
        range.nLastIndex = range.nFirstIndex + n - 1;
        m_vecRanges.push_back(range);
        m_nBackupCount += n;
    }
    // The loader's counts serve one run only; the next one counts the files itself unless the flag
    // is set again.
    m_bCountPending = 0;
    return m_nBackupCount;
}

bool CSearchChatRecord::WaitForTextIndex()
{
    CDbLoadQueue* pQueue = CDbLoadQueue::Instance();
    // Without a loader queue there is nobody to leave the indexing to, so the search goes ahead at
    // once.
    if (!pQueue || m_query.nSearchKind == 2 || !m_query.achSearchText[0])
        return false;
    std::vector<std::string> paths(1, m_strCurrentPath);
    std::vector<_BACKUP_FILE> files;
    CDBBackUpFileManager(GetDbFilePath(3).c_str(), TableNameOf(3).c_str()).Lookup(files, GetTarget());
    const std::string folder = GetChatFolder();
    for (const _BACKUP_FILE& f : files)
        paths.push_back(folder + GetFileName(std::string(f.achFileName, strnlen(f.achFileName, sizeof(f.achFileName)))));
    const std::string table = TableNameOf(0);
    // The loop doesn't stop at the first hit, so every file with a large backlog is requested in
    // one go.
    bool bWait = false;
    for (const std::string& path : paths)
    {
        // A file the loader indexes is not touched meanwhile.
        if (path.empty())
            continue;
        // The pending test comes first and short-circuits, which keeps the backlog query away from
        // a file being indexed. A backlog of exactly 2000 rows is still left to the search.
        if (pQueue->IsSearchIndexPending(path) ||
            CDBTChatRecordManager(path.c_str(), table.c_str()).GetSearchBacklog() > kInlineIndexRows)
        {
            pQueue->RequestSearchIndex(path);
            bWait = true;
        }
    }
    return bWait;
}

void CSearchChatRecord::CountRecords()
{
    // The result is kept because GetRecordDaysOfMonth depends on it too. It changes only here, so
    // CountRecords must run again once the loader is done.
    m_bIndexPending = WaitForTextIndex();
    if (!m_bIndexPending)
    {
        CChatRecord::CountRecords();
        return;
    }
    // A total of -1 keeps "not counted yet" apart from a search that found nothing.
    m_nTotal = -1;
    m_nPageCount = 0;
    m_nCurPage = 0;
}

int CSearchChatRecord::GetRecordDaysOfMonth(SYSTEMTIME stFirst, const SYSTEMTIME* pLast, unsigned char* abyDays)
{
    // Marks by text would index on this thread what the loader is indexing.
    if (m_bIndexPending)
    {
        // Days are reported as empty, not left unset, while the index is pending; the caller's
        // array must hold 32 bytes.
        if (abyDays)
            memset(abyDays, 0, 32);
        return 0;
    }
    return CChatRecord::GetRecordDaysOfMonth(stFirst, pLast, abyDays);
}

void CSearchChatRecord::LookupPageFiles(int nFirst, int nLast, std::vector<_BACKUP_FILE>& vecFiles)
{
    for (const _BACKUP_FILE& r : m_vecRanges)
        if (r.nFirstIndex <= nLast && r.nLastIndex >= nFirst)
            vecFiles.push_back(r);
}

// Deletes the matching rows from the backup files in m_vecRanges and from the current file, so
// backup files without a range from the last count are not touched.
void CSearchChatRecord::DeleteAll()
{
    const std::string table = TableNameOf(0);
    CDBBackUpFileManager backups(GetDbFilePath(3).c_str(), TableNameOf(3).c_str());
    const std::string folder = GetChatFolder();
    for (const _BACKUP_FILE& r : m_vecRanges)
    {
        const std::string path = folder + GetFileName(std::string(r.achFileName, strnlen(r.achFileName, sizeof(r.achFileName))));
        // The backup row is updated only after a successful delete, with the number of records in
        // the range: 5 to 7 gives 3.
        if (CDBTChatRecordManager(path.c_str(), table.c_str()).DeleteAll(m_query) == PELLARC_OK)
            backups.Update(r.achTarget, r.nId, r.nLastIndex - r.nFirstIndex + 1);
    }
    CDBTChatRecordManager(m_strCurrentPath.c_str(), table.c_str()).DeleteAll(m_query);
    ClearPage();
    // The ranges describe rows that were just deleted; dropping them keeps LookupPageFiles from
    // returning those files.
    m_vecRanges.clear();
    ::NotifyChatRecordEvent(this, CHAT_RECORD_DELETED_SEARCH, GetTarget(), 0);
}
