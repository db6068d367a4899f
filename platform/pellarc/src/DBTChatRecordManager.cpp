/*
 * Stores chat records and finds, counts, deletes or renames them. A record is split over tables:
 * chat_key turns account and target into a number, chat_text holds that key, the time and the
 * text, and chat_record holds the packed rest under the same id. Inserts join a shared delayed
 * transaction when a commit delay is set, else run their own. The text index chat_search is not
 * fed by inserts; a search first brings it up to its mark, and later rows are scanned. Queries
 * share one path: PrepareSearch, BuildFilter, then the filter's Where and Bind.
 */
#include "DBTChatRecordManager.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "Bussiness.h"
#include "ChatRowCodec.h"
#include "ChatSearch.h"
#include "DbFile.h"
#include "RowPack.h"
#include "TableOps.h"
#include "sqlite3.h"

using namespace pellarc;

namespace {

const int kMisuse = SQLITE_MISUSE;

std::string FieldText(const char* p, size_t nWidth)
{
    return std::string(p, FieldLength(p, nWidth));
}

std::string ColumnBlob(sqlite3_stmt* st, int i)
{
    // The bytes belong to SQLite only until the next step or reset, hence the copy. The blob is
    // asked for before its size, and NULL or empty gives an empty string.
    const void* p = sqlite3_column_blob(st, i);
    const int n = sqlite3_column_bytes(st, i);
    return p && n > 0 ? std::string(static_cast<const char*>(p), n) : std::string();
}

// The keys (account, target) a query covers, and its filters, as the constant
// SQL fragments and the values bound to them.
struct TQueryFilter
{
    std::vector<int64_t> keys;
    // These flags decide both which conditions Where writes and which values Bind gives, so change
    // the two together. Parameter numbers are fixed across the filter; 6, 7 and 11 are left for
    // the statements built around it.
    bool bLow = false, bHigh = false, bText = false, bIndex = false;
    int64_t nLow = 0, nHigh = 0;
    std::string strText, strMatch;

    std::string Where() const
    {
        // With the index, its rows drive the query: the key's own index is
        // kept out of the plan, else the chat's every row would be walked.
        std::string s = bIndex ? "+" : "";
        // With one key, ?1 is that key itself; otherwise ?1 is the account and the keys are looked
        // up within the statement. Bind makes the same choice by the same test.
        s += keys.size() == 1 ? "t.key=?1"
                              : "t.key IN (SELECT key FROM chat_key WHERE (?2 OR acc=?1) AND (?9 OR tgt=?8))";
        if (bLow)
            s += " AND t.tm>=?3";
        if (bHigh)
            s += " AND t.tm<=?4";
        if (bText)
            s += " AND instr(t.txt, ?5)>0";
        // The rows above the index's mark are not in it yet: they are scanned.
        if (bIndex)
            s += std::string(" AND t.id IN (SELECT rowid FROM chat_search WHERE chat_search MATCH ?10"
                             " UNION ALL SELECT id FROM chat_text WHERE id>") + kChatSearchMarkSql + ")";
        return s;
    }
    // Bound only when there are several keys. An empty one sets its flag to 1, which makes its
    // half of the condition true for each key.
    std::string strAccount, strTarget;

    void Bind(CStmt& st) const
    {
        if (keys.size() == 1)
            st.BindInt(1, keys[0]);
        else
        {
            st.BindText(1, strAccount.data(), strAccount.size()).BindInt(2, strAccount.empty() ? 1 : 0);
            st.BindText(8, strTarget.data(), strTarget.size()).BindInt(9, strTarget.empty() ? 1 : 0);
        }
        if (bLow)
            st.BindInt(3, nLow);
        if (bHigh)
            st.BindInt(4, nHigh);
        if (bText)
            st.BindText(5, strText.data(), strText.size());
        if (bIndex)
            st.BindString(10, strMatch.c_str());
    }
};

// 0 with the filter; -1 when no key matches (no rows); else an error.
int BuildFilter(CDbFile& file, const _QUERY_RECORD& q, bool bUseIndex, TQueryFilter* pFilter)
{
    sqlite3* db = file.Db();
    pFilter->strAccount = FieldText(q.achAccount, sizeof(q.achAccount));
    pFilter->strTarget = FieldText(q.achTarget, sizeof(q.achTarget));
    const std::string* pAccount = &pFilter->strAccount;
    const std::string& strTarget = pFilter->strTarget;
    // An empty account or target leaves that side open, so one query can cover many chats.
    CStmt st(db, "SELECT key FROM chat_key WHERE (?2 OR acc=?1) AND (?4 OR tgt=?3)");
    st.BindText(1, pAccount->data(), pAccount->size()).BindInt(2, pAccount->empty() ? 1 : 0);
    st.BindText(3, strTarget.data(), strTarget.size()).BindInt(4, strTarget.empty() ? 1 : 0);
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW)
        pFilter->keys.push_back(sqlite3_column_int64(st.Get(), 0));
    if (rc != SQLITE_DONE)
        return MapResult(rc);
    // No chat fits, so the callers can stop without touching the text table.
    if (pFilter->keys.empty())
        return -1;
    pFilter->bLow = ParseDateBound(q.achStartDate, sizeof(q.achStartDate), false, &pFilter->nLow);
    pFilter->bHigh = ParseDateBound(q.achEndDate, sizeof(q.achEndDate), true, &pFilter->nHigh);
    pFilter->strText = FieldText(q.achSearchText, sizeof(q.achSearchText));
    // With search kind 2 the text is left out of the filter altogether.
    pFilter->bText = q.nSearchKind != 2 && !pFilter->strText.empty();
    // The index only narrows the candidates. bText stays set beside it, so instr still checks each
    // row for the exact text.
    pFilter->bIndex = bUseIndex && pFilter->bText && ChatSearchMatch(pFilter->strText, &pFilter->strMatch);
    return 0;
}

// Translates between (account, target) and key for the length of one operation, asking the table
// once per pair or key where it can. Find looks at the last pair, then the map, then the table;
// Names goes the other way. It does not notice keys changed by other statements, so it should not
// outlive the call that made it.
class CKeyCache
{
public:
    explicit CKeyCache(CDbFile& file) : m_file(file) {}
    // The key of (account, target), made when bCreate; 0 when there is none.
    int64_t Find(const std::string& acc, const std::string& tgt, bool bCreate, int* pRc)
    {
        *pRc = SQLITE_OK;
        // A batch is mostly one chat's rows: its key is asked again and again.
        if (m_nLastKey != 0 && acc == m_lastAcc && tgt == m_lastTgt)
            return m_nLastKey;
        const auto k = std::make_pair(acc, tgt);
        auto it = m_keys.find(k);
        if (it != m_keys.end())
            return Remember(acc, tgt, it->second);
        // The key is mostly there already: it is made only when looked for in vain.
        int64_t key = Select(acc, tgt, pRc);
        if (key == 0 && *pRc == SQLITE_OK && bCreate)
        {
            // After the insert the key is selected again, not taken from the last rowid, which
            // would be an older row's if the insert was ignored.
            CStmt ins(m_file, "INSERT OR IGNORE INTO chat_key(acc, tgt) VALUES(?, ?)");
            ins.BindTextInPlace(1, acc.data(), acc.size()).BindTextInPlace(2, tgt.data(), tgt.size());
            *pRc = ins.Step();
            if (*pRc != SQLITE_DONE)
                return 0;
            *pRc = SQLITE_OK;
            key = Select(acc, tgt, pRc);
        }
        // A miss is not remembered, so a later call asks the table again. 0 with *pRc at SQLITE_OK
        // means there is no such key; any other *pRc is an error.
        if (key == 0)
            return 0;
        m_keys[k] = key;
        return Remember(acc, tgt, key);
    }
    // False when the key has no row or cannot be read; LookUp treats that as a damaged file.
    bool Names(int64_t key, std::string* pAcc, std::string* pTgt)
    {
        auto it = m_names.find(key);
        if (it == m_names.end())
        {
            CStmt st(m_file, "SELECT acc, tgt FROM chat_key WHERE key=?");
            st.BindInt(1, key);
            if (st.Step() != SQLITE_ROW)
                return false;
            it = m_names.emplace(key, std::make_pair(ColumnBlob(st.Get(), 0), ColumnBlob(st.Get(), 1))).first;
        }
        *pAcc = it->second.first;
        *pTgt = it->second.second;
        return true;
    }

private:
    int64_t Select(const std::string& acc, const std::string& tgt, int* pRc)
    {
        CStmt st(m_file, "SELECT key FROM chat_key WHERE tgt=? AND acc=?");
        st.BindTextInPlace(1, tgt.data(), tgt.size()).BindTextInPlace(2, acc.data(), acc.size());
        const int rc = st.Step();
        *pRc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
        // Finding nothing is not an error: *pRc is SQLITE_OK and the key 0.
        return rc == SQLITE_ROW ? sqlite3_column_int64(st.Get(), 0) : 0;
    }

    int64_t Remember(const std::string& acc, const std::string& tgt, int64_t key)
    {
        m_lastAcc = acc;
        m_lastTgt = tgt;
        m_nLastKey = key;
        return key;
    }

    CDbFile& m_file;
    std::string m_lastAcc, m_lastTgt;
    // 0 stands for "nothing remembered yet", as it does for "no key" in Find.
    int64_t m_nLastKey = 0;
    std::map<std::pair<std::string, std::string>, int64_t> m_keys;
    std::map<int64_t, std::pair<std::string, std::string>> m_names;
};

// The size limit as SQLite's page limit: an insert that would pass it fails
// as full, and its transaction leaves the file as it was. The connection
// keeps it, so it is given again only when it changes.
void ApplySizeLimit(CDbFile& file)
{
    const int64_t nMax = GetBussinessPtr()->GetMaximumSize();
    if (file.AppliedLimit() == nMax)
        return;
    sqlite3* db = file.Db();
    int64_t nPages = 1073741823;   // SQLite's own ceiling
    // A limit of 0 or less means none and leaves SQLite's ceiling in force.
    if (nMax > 0)
    {
        CStmt st(db, "PRAGMA page_size");
        const int64_t nPage = st.Step() == SQLITE_ROW ? sqlite3_column_int64(st.Get(), 0) : 4096;
        // Rounded down: 10000000 bytes at 4096 a page give 2441 pages.
        nPages = nMax / (nPage > 0 ? nPage : 4096);
        // A limit smaller than one page still becomes 1. SQLite does not lower the limit below the
        // file's present size, so a file already larger stays usable but cannot grow.
        if (nPages < 1)
            nPages = 1;
    }
    char sql[64];
    snprintf(sql, sizeof(sql), "PRAGMA max_page_count=%lld", static_cast<long long>(nPages));
    CStmt st(db, sql);
    if (st.Step() == SQLITE_ROW)
        file.AppliedLimit() = nMax;
}

// Before a text search the index can answer, outside a transaction: the
// index brought up to date, within the size limit like any insert.
// *pUseIndex tells whether the search may use it.
int PrepareSearch(CDbFile& file, const _QUERY_RECORD& q, bool* pUseIndex)
{
    *pUseIndex = false;
    std::string strMatch;
    // Returning here leaves *pUseIndex false, and the text, if it counts at all, is then looked
    // for by scanning with instr.
    if (q.nSearchKind == 2 || !ChatSearchMatch(FieldText(q.achSearchText, sizeof(q.achSearchText)), &strMatch))
        return 0;
    ApplySizeLimit(file);
    return CatchUpChatSearch(file, pUseIndex);
}

// In a write transaction: the rows and their keys; SQLite's result.
int WriteRows(CDbFile& file, const _CHAT_RECORD* pRows, size_t nRows)
{
    int rc = SQLITE_OK;
    sqlite3* db = file.Db();
    CKeyCache keys(file);
    CStmt insText(file, "INSERT INTO chat_text(key, tm, txt) VALUES(?, ?, ?)");
    CStmt insRow(file, "INSERT INTO chat_record(id, row) VALUES(?, ?)");
    // One buffer serves all rows; EncodeChatRow fills it anew for each.
    TStoredChatRow stored;
    // The search index is left to the next text search.
    for (size_t i = 0; i < nRows && rc == SQLITE_OK; ++i)
    {
        EncodeChatRow(pRows[i], &stored);
        // Makes the key when the chat is new, inside the same transaction as its rows.
        const int64_t key = keys.Find(stored.strAccount, stored.strTarget, true, &rc);
        if (rc != SQLITE_OK)
            break;
        insText.BindInt(1, key).BindInt(2, stored.nTime);
        insText.BindTextInPlace(3, stored.strText.data(), stored.strText.size());
        rc = insText.Step();
        insText.Reset();
        if (rc != SQLITE_DONE)
            break;
        // The id that chat_text just gave is used for chat_record, which is what ties the two
        // halves together. No other insert may come between the two statements.
        const int64_t id = sqlite3_last_insert_rowid(db);
        insRow.BindInt(1, id).BindTextInPlace(2, stored.strBlob.data(), stored.strBlob.size());
        rc = insRow.Step();
        insRow.Reset();
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    return rc;
}

// Whether rows this many might pass the size limit: such rows go in alone,
// so that a full file fails an insert of its own and never a shared one.
bool NearSizeLimit(sqlite3* db, size_t nRows)
{
    CStmt count(db, "PRAGMA page_count");
    CStmt limit(db, "PRAGMA max_page_count");
    // If either count cannot be read, the rows are treated as near the limit and go in alone.
    if (count.Step() != SQLITE_ROW || limit.Step() != SQLITE_ROW)
        return true;
    // A row takes well under two pages with its text and keys.
    const int64_t nRoom = sqlite3_column_int64(limit.Get(), 0) - sqlite3_column_int64(count.Get(), 0);
    // Ten rows need 10 * 2 + 64 = 84 free pages to join the shared transaction.
    return nRoom < static_cast<int64_t>(nRows) * 2 + 64;
}

// Under the file's lock, with the commit delay set: the rows join the file's
// shared transaction. 0 when they are in it; -1 when they must go in alone
// (nothing of theirs written, the rows before them committed).
int InsertDeferred(const DbFilePtr& file, const _CHAT_RECORD* pRows, size_t nRows)
{
    sqlite3* db = file->Db();
    // The waiting rows are committed first, so a failure of the insert that follows cannot take
    // them along.
    if (NearSizeLimit(db, nRows))
    {
        file->CommitDeferred();
        return -1;
    }
    bool bBegan = false;
    if (file->BeginDeferred(&bBegan) != SQLITE_OK)
        return -1;
    // The savepoint marks where this call's rows begin within the shared transaction, so they can
    // be undone by themselves.
    if (Exec(db, "SAVEPOINT chat_rows") != SQLITE_OK)
    {
        file->CommitDeferred();
        return -1;
    }
    if (WriteRows(*file, pRows, nRows) == SQLITE_OK && Exec(db, "RELEASE chat_rows") == SQLITE_OK)
    {
        // Only the call that opened the transaction plans its commit; those joining later are
        // covered by it.
        if (bBegan)
            ScheduleCommit(file);
        return 0;
    }
    // The rows before these stay: only this call's are undone.
    if (!sqlite3_get_autocommit(db))
    {
        Exec(db, "ROLLBACK TO chat_rows");
        // ROLLBACK TO undoes the rows but keeps the savepoint open; RELEASE removes it before the
        // commit.
        Exec(db, "RELEASE chat_rows");
        file->CommitDeferred();
    }
    return -1;
}

int InsertRows(const std::string& strPath, const _CHAT_RECORD* pRows, size_t nRows)
{
    // Nothing to store: the file is not even opened.
    if (nRows == 0)
        return 0;
    DbFilePtr file = AcquireDbFile(strPath, true, nullptr);
    if (!file)
        return SQLITE_CANTOPEN;
    CDbLock lock(*file);
    // Rows that wait for their commit go into tables already committed.
    const bool bDeferred = CommitDelay() > 0;
    bool bReady = false;
    // With a delay the tables are prepared ahead, without one they are only checked for, and
    // bReady tells whether they must be made below.
    int r = bDeferred ? file->PrepareWrite(kTableChatRecord) : file->CheckWrite(kTableChatRecord, &bReady);
    if (r != 0)
        return r;
    // Must come before InsertDeferred, whose NearSizeLimit reads the page limit set here.
    ApplySizeLimit(*file);
    // On -1 none of these rows is in the file, so the same rows can be written again below in a
    // transaction of their own.
    if (bDeferred && InsertDeferred(file, pRows, nRows) == 0)
        return 0;
    // In delayed mode PrepareWrite has already seen to the tables.
    bReady = bReady || bDeferred;
    CWriteTxn txn(*file);
    int rc = txn.Begun();
    // A new file's tables come with its first rows, or not at all.
    if (rc == SQLITE_OK && !bReady)
    {
        r = file->MakeTables(kTableChatRecord);
        if (r != 0)
            return r;
    }
    if (rc == SQLITE_OK)
        rc = WriteRows(*file, pRows, nRows);
    if (rc == SQLITE_OK)
        rc = txn.Commit();
    // Reported only after the commit; told earlier, a failed transaction would leave the file
    // noted as having tables that were undone.
    if (rc == SQLITE_OK && !bReady)
        file->TablesCommitted(kTableChatRecord);
    r = MapResult(rc);
    if (r == 11)
        file->MarkDamaged();
    return r;
}

// Opens a file for reading: 0 and the file; -1 when there is nothing to read.

std::atomic<unsigned> g_nWrites{0};

// Counts a write when it has ended, whatever its outcome.
struct TWriteMark
{
    ~TWriteMark() { ++g_nWrites; }
};
}  // namespace

// Counts the finished calls of Insert, Delete, DeleteAll and UpdateTarget on all objects, failed
// and refused ones too. Two differing values show that writes ended in between, not that rows
// changed. CatchUpSearch is not counted.
unsigned CDBTChatRecordManager::GetWriteCount()
{
    return g_nWrites.load();
}

CDBTChatRecordManager::CDBTChatRecordManager(const char* pszPath, const char* pszTable)
    : m_strPath(pszPath ? pszPath : ""), m_strTable(pszTable ? pszTable : "")
{
}

int CDBTChatRecordManager::Insert(const _CHAT_RECORD& row)
{
    TWriteMark mark;
    if (TableKindOfName(m_strTable) != kTableChatRecord)
        return kMisuse;
    return InsertRows(m_strPath, &row, 1);
}

int CDBTChatRecordManager::Insert(const std::vector<_CHAT_RECORD>& rows)
{
    TWriteMark mark;
    if (TableKindOfName(m_strTable) != kTableChatRecord)
        return kMisuse;
    return InsertRows(m_strPath, rows.data(), rows.size());
}

// Appends the requested page in the order of ids. A count of 0 or less, or a query that fits no
// chat, gives 0 and no rows; an error midway leaves the rows read so far in the vector.
int CDBTChatRecordManager::LookUp(std::vector<_CHAT_RECORD>& rows, const _QUERY_RECORD& query)
{
    if (TableKindOfName(m_strTable) != kTableChatRecord)
        return kMisuse;
    if (query.nCount <= 0)
        return 0;
    CTableRead read(m_strPath, kTableChatRecord);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    sqlite3* db = file->Db();
    bool bUseIndex = false;
    // Runs before the filter is built and the SELECT opened, since it may write to the index.
    int r = PrepareSearch(*file, query, &bUseIndex);
    if (r != 0)
        return r;
    TQueryFilter filter;
    r = BuildFilter(*file, query, bUseIndex, &filter);
    if (r != 0)
        return r < 0 ? 0 : r;
    // An offset walks every row before it: a page past the middle of the
    // rows the caller counted is reached from their end, in the same order.
    const int nStart = query.nStart > 0 ? query.nStart : 0;
    // For nFileRows 1000, start 900 and count 50, the inner query sorts downwards and skips 50,
    // which picks rows 900 to 949. nFileRows must be the present count of this same query, else
    // the page is shifted.
    const bool bFromEnd = query.nFileRows > 0 && nStart < query.nFileRows && nStart > query.nFileRows / 2;
    int nCount = query.nCount, nSkip = nStart;
    if (bFromEnd)
    {
        // Cuts the page at the last row, so the skip cannot turn negative: start 980 of 1000 with
        // count 50 takes 20 and skips 0.
        nCount = std::min(query.nCount, query.nFileRows - nStart);
        nSkip = query.nFileRows - nStart - nCount;
    }
    // The inner SELECT pages through ids alone, so skipped rows never load their packed half. The
    // outer ORDER BY brings a page taken from the end back into ascending order.
    const std::string sql = "SELECT t.key, t.tm, t.txt, r.row FROM chat_text t JOIN chat_record r ON r.id=t.id "
                            "WHERE t.id IN (SELECT t.id FROM chat_text t WHERE " +
                            filter.Where() + (bFromEnd ? " ORDER BY t.id DESC" : " ORDER BY t.id") +
                            " LIMIT ?6 OFFSET ?7) ORDER BY t.id";
    CStmt st(db, sql.c_str());
    filter.Bind(st);
    st.BindInt(6, nCount).BindInt(7, nSkip);
    CKeyCache keys(*file);
    TStoredChatRow stored;
    _CHAT_RECORD row;
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW)
    {
        stored.nTime = sqlite3_column_int64(st.Get(), 1);
        stored.strText = ColumnBlob(st.Get(), 2);
        stored.strBlob = ColumnBlob(st.Get(), 3);
        // A text row whose key has no names, or whose packed half does not decode, means the
        // tables no longer fit together.
        if (!keys.Names(sqlite3_column_int64(st.Get(), 0), &stored.strAccount, &stored.strTarget) ||
            !DecodeChatRow(stored, &row))
        {
            file->MarkDamaged();
            return 11;
        }
        rows.push_back(row);
    }
    r = MapResult(rc);
    if (r == 11)
        file->MarkDamaged();
    return r;
}

// Counts the rows LookUp could return for the query, ignoring its page. Errors also give 0, so 0
// does not prove that there are none.
int CDBTChatRecordManager::GetRstCount(const _QUERY_RECORD& query)
{
    if (TableKindOfName(m_strTable) != kTableChatRecord)
        return 0;
    CTableRead read(m_strPath, kTableChatRecord);
    const DbFilePtr& file = read.FilePtr();
    bool bUseIndex = false;
    // The order matters: file is dereferenced only once Ready has said that it is there.
    if (!read.Ready() || PrepareSearch(*file, query, &bUseIndex) != 0)
        return 0;
    TQueryFilter filter;
    if (BuildFilter(*file, query, bUseIndex, &filter) != 0)
        return 0;
    CStmt st(file->Db(), ("SELECT count(*) FROM chat_text t WHERE " + filter.Where()).c_str());
    filter.Bind(st);
    return st.Step() == SQLITE_ROW ? sqlite3_column_int(st.Get(), 0) : 0;
}

// Sets abyDays[d] for days that have matching rows and clears none. Only the day of the month is
// looked at, so the query's dates must confine it to one month, or days of different months fall
// together.
int CDBTChatRecordManager::GetRstMonthCount(const _QUERY_RECORD& query, unsigned char* abyDays, int nFirstDay,
                                            int nLastDay)
{
    if (TableKindOfName(m_strTable) != kTableChatRecord || !abyDays)
        return kMisuse;
    CTableRead read(m_strPath, kTableChatRecord);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    bool bUseIndex = false;
    int r = PrepareSearch(*file, query, &bUseIndex);
    if (r != 0)
        return r;
    TQueryFilter filter;
    r = BuildFilter(*file, query, bUseIndex, &filter);
    if (r != 0)
        return r < 0 ? 0 : r;
    // tm is read as decimal digits: 20240305143000 / 1000000 is 20240305, and % 100 leaves day 5.
    CStmt st(file->Db(), ("SELECT DISTINCT t.tm/1000000%100 FROM chat_text t WHERE " + filter.Where()).c_str());
    filter.Bind(st);
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW)
    {
        const int day = sqlite3_column_int(st.Get(), 0);
        // The array is indexed by day from 1 and needs 32 entries when nLastDay reaches 31.
        if (day >= 1 && day <= 31 && day >= nFirstDay && day <= nLastDay)
            abyDays[day] = 1;
    }
    return MapResult(rc);
}

// Removes, for each given record, the oldest stored row equal to it in key, time, text and packed
// rest. Two equal rows stored need the record given twice; a record not found is passed over. One
// transaction covers the whole list.
int CDBTChatRecordManager::Delete(const std::vector<_CHAT_RECORD>& rows)
{
    // Declared first and so destroyed last: the write is counted only after the transaction object
    // is gone.
    TWriteMark mark;
    if (TableKindOfName(m_strTable) != kTableChatRecord)
        return kMisuse;
    if (rows.empty())
        return 0;
    CTableRead read(m_strPath, kTableChatRecord);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    sqlite3* db = file->Db();
    CWriteTxn txn(db);
    int rc = txn.Begun();
    if (rc == SQLITE_OK)
    {
        CKeyCache keys(*file);
        CStmt find(db, "SELECT t.id FROM chat_text t JOIN chat_record r ON r.id=t.id "
                       "WHERE t.key=? AND t.tm=? AND t.txt=? AND r.row=? ORDER BY t.id LIMIT 1");
        CStmt delText(db, "DELETE FROM chat_text WHERE id=?");
        CStmt delRow(db, "DELETE FROM chat_record WHERE id=?");
        // The index forgets a row it holds by the very text it was given.
        CStmt unindex(db, "INSERT INTO chat_search(chat_search, rowid, txt) VALUES('delete', ?, ?)");
        TStoredChatRow stored;
        int64_t nMark = 0;
        // nMark is the highest id the index covers; rows above it were never entered.
        const bool bIndexed = ChatSearchMark(db, &nMark, &rc);
        for (const _CHAT_RECORD& row : rows)
        {
            if (rc != SQLITE_OK)
                break;
            EncodeChatRow(row, &stored);
            // Must not create: a chat without a key has no rows to delete.
            const int64_t key = keys.Find(stored.strAccount, stored.strTarget, false, &rc);
            if (rc != SQLITE_OK)
                break;
            if (key == 0)
                continue;
            find.BindInt(1, key).BindInt(2, stored.nTime);
            find.BindText(3, stored.strText.data(), stored.strText.size());
            find.BindText(4, stored.strBlob.data(), stored.strBlob.size());
            rc = find.Step();
            // The id is read before the reset, after which the column is no longer there. 0 means
            // no such row.
            const int64_t id = rc == SQLITE_ROW ? sqlite3_column_int64(find.Get(), 0) : 0;
            find.Reset();
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                break;
            rc = SQLITE_OK;
            if (id == 0)
                continue;
            // Taking out an entry that the index never received would upset it, so rows above the
            // mark skip this step.
            if (bIndexed && id <= nMark)
            {
                unindex.BindInt(1, id).BindString(2, stored.strText.c_str());
                rc = unindex.Step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
                unindex.Reset();
                if (rc != SQLITE_OK)
                    break;
            }
            delText.BindInt(1, id);
            delRow.BindInt(1, id);
            rc = delText.Step() == SQLITE_DONE && delRow.Step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
            delText.Reset();
            delRow.Reset();
            if (rc != SQLITE_OK)
                break;
        }
        // The mark is adjusted within the same transaction, so it is committed together with the
        // deletions or not at all.
        if (rc == SQLITE_OK && bIndexed)
            rc = LowerChatSearchMark(db);
        if (rc == SQLITE_OK)
            rc = txn.Commit();
    }
    return MapResult(rc);
}

// Deletes all rows that the query's chat, dates and text select; its paging fields play no part.
// An empty account and target cover every chat. The chat_key rows stay.
int CDBTChatRecordManager::DeleteAll(const _QUERY_RECORD& query)
{
    TWriteMark mark;
    if (TableKindOfName(m_strTable) != kTableChatRecord)
        return kMisuse;
    CTableRead read(m_strPath, kTableChatRecord);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    int r = 0;
    sqlite3* db = file->Db();
    CWriteTxn txn(db);
    int rc = txn.Begun();
    TQueryFilter filter;
    if (rc == SQLITE_OK)
    {
        // The rows are picked by scanning: the entries of those the index
        // holds go first.
        r = BuildFilter(*file, query, false, &filter);
        if (r != 0)
            return r < 0 ? 0 : r;
        int64_t nMark = 0;
        const bool bIndexed = ChatSearchMark(db, &nMark, &rc);
        if (bIndexed)
        {
            CStmt unindex(db, ("INSERT INTO chat_search(chat_search, rowid, txt) SELECT 'delete', t.id, "
                               "CAST(t.txt AS TEXT) FROM chat_text t WHERE t.id<=?11 AND " + filter.Where()).c_str());
            // 11 lies beyond the numbers the filter uses for itself.
            unindex.BindInt(11, nMark);
            filter.Bind(unindex);
            rc = unindex.Step();
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc != SQLITE_OK)
            return MapResult(rc);
        // chat_record goes first, because its rows are found through chat_text. The other way
        // round, the subquery would find nothing and the packed halves would remain.
        CStmt delRows(db, ("DELETE FROM chat_record WHERE id IN (SELECT t.id FROM chat_text t WHERE " +
                           filter.Where() + ")").c_str());
        filter.Bind(delRows);
        rc = delRows.Step();
        if (rc == SQLITE_DONE)
        {
            // The alias t is needed because the filter's conditions name their columns through it.
            CStmt delText(db, ("DELETE FROM chat_text AS t WHERE " + filter.Where()).c_str());
            filter.Bind(delText);
            rc = delText.Step();
        }
        // SQLITE_DONE is the sign of success in this part, so the result is turned back into it
        // for the test below.
        if (rc == SQLITE_DONE && bIndexed)
            rc = LowerChatSearchMark(db) == SQLITE_OK ? SQLITE_DONE : sqlite3_errcode(db);
        if (rc == SQLITE_DONE)
            rc = txn.Commit();
    }
    return MapResult(rc);
}

// Moves chats stored under a query's achE164 or achEmailName to its achTarget, account by account,
// in one transaction. The text index needs no change, since it knows rows by id and text and not
// by key.
int CDBTChatRecordManager::UpdateTarget(const _QUERY_RECORD* pQueries, int nCount)
{
    TWriteMark mark;
    if (TableKindOfName(m_strTable) != kTableChatRecord)
        return kMisuse;
    if (!pQueries || nCount <= 0)
        return 0;
    CTableRead read(m_strPath, kTableChatRecord);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    sqlite3* db = file->Db();
    CWriteTxn txn(db);
    int rc = txn.Begun();
    if (rc == SQLITE_OK)
    {
        CKeyCache keys(*file);
        CStmt old(db, "SELECT key, acc FROM chat_key WHERE tgt=?");
        CStmt move(db, "UPDATE chat_text SET key=? WHERE key=?");
        CStmt drop(db, "DELETE FROM chat_key WHERE key=?");
        for (int i = 0; i < nCount && rc == SQLITE_OK; ++i)
        {
            const _QUERY_RECORD& q = pQueries[i];
            const std::string strJid = FieldText(q.achTarget, sizeof(q.achTarget));
            const std::string olds[] = {FieldText(q.achE164, sizeof(q.achE164)),
                                        FieldText(q.achEmailName, sizeof(q.achEmailName))};
            // Without a new name there is nothing to move to.
            if (strJid.empty())
                continue;
            for (const std::string& strOld : olds)
            {
                // A name equal to the new one must be skipped: its key would be moved onto itself
                // and then dropped, leaving its rows without names.
                if (strOld.empty() || strOld == strJid || rc != SQLITE_OK)
                    continue;
                // The keys are collected before any is changed, since the loop below adds to and
                // deletes from the table being read.
                std::vector<std::pair<int64_t, std::string>> found;
                old.BindText(1, strOld.data(), strOld.size());
                while ((rc = old.Step()) == SQLITE_ROW)
                    found.emplace_back(sqlite3_column_int64(old.Get(), 0), ColumnBlob(old.Get(), 1));
                old.Reset();
                if (rc != SQLITE_DONE)
                    break;
                rc = SQLITE_OK;
                for (const auto& f : found)
                {
                    // If the account already has a chat under the new name, its key is returned
                    // and the two chats become one; otherwise a key is made.
                    const int64_t newKey = keys.Find(f.second, strJid, true, &rc);
                    if (rc != SQLITE_OK)
                        break;
                    move.BindInt(1, newKey).BindInt(2, f.first);
                    drop.BindInt(1, f.first);
                    // The rows move before their old key is dropped; if the move fails, the drop
                    // is not tried.
                    rc = move.Step() == SQLITE_DONE && drop.Step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
                    move.Reset();
                    drop.Reset();
                    if (rc != SQLITE_OK)
                        break;
                }
            }
        }
        if (rc == SQLITE_OK)
            rc = txn.Commit();
    }
    return MapResult(rc);
}

// Tells how many rows still wait for the index, capped at the largest int. Errors give 0 as well.
int CDBTChatRecordManager::GetSearchBacklog()
{
    if (TableKindOfName(m_strTable) != kTableChatRecord)
        return 0;
    CTableRead read(m_strPath, kTableChatRecord);
    if (!read.Ready())
        return 0;
    const int64_t n = ChatSearchBacklog(read.FilePtr()->Db());
    return n < 0 ? 0 : static_cast<int>(n < 0x7FFFFFFF ? n : 0x7FFFFFFF);
}

// Indexes a limited number of waiting rows and returns how many are left, so a caller can repeat
// it in small steps until it gets 0. -1 means an error, a wrong argument or no progress.
int CDBTChatRecordManager::CatchUpSearch(int nMaxRows)
{
    if (TableKindOfName(m_strTable) != kTableChatRecord || nMaxRows <= 0)
        return -1;
    CTableRead read(m_strPath, kTableChatRecord);
    if (!read.Ready())
        return read.Result() == 0 ? 0 : -1;   // a missing file or one without records: nothing to index
    CDbFile& file = *read.FilePtr();
    const int64_t nBefore = ChatSearchBacklog(file.Db());
    if (nBefore <= 0)
        return nBefore < 0 ? -1 : 0;
    // The index grows the file too, so the size limit must be in force before it is written.
    ApplySizeLimit(file);
    bool bUsable = false;
    if (CatchUpChatSearch(file, &bUsable, nMaxRows) != 0)
        return -1;
    const int64_t nLeft = ChatSearchBacklog(file.Db());
    // No progress counts as failure; otherwise a caller repeating until 0 could go on without end.
    if (nLeft < 0 || nLeft >= nBefore)
        return -1;
    return static_cast<int>(nLeft < 0x7FFFFFFF ? nLeft : 0x7FFFFFFF);
}
