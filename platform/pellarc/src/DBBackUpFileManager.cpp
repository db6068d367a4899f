/*
 * Keeps a catalogue of backup files, where each row says which range of record numbers and times
 * of one target a file holds. A row is stored twice over: packed whole in the column row, and
 * again in plain columns that the queries filter and sort by, so each write must keep both in
 * step. PrepareRow builds a row that continues a target's numbering, Insert stores it, and Update
 * renumbers after records are removed. Insert, Update, LookupByIndex and the deletes return 0 for
 * success, while the time lookups, LookupLastOneByJid and PrepareRow return 1.
 */
#include "DBBackUpFileManager.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "DBTChatRecordManager.h"
#include "TableOps.h"

using namespace pellarc;

namespace {

// Reads the rows of a statement whose first two columns are id and row.
int ReadRows(CDbFile& file, CStmt& st, std::vector<_BACKUP_FILE>& rows)
{
    int rc;
    _BACKUP_FILE row;
    while ((rc = st.Step()) == SQLITE_ROW)
    {
        // Column 1 holds the packed row. Rows appended before a damaged one stay in the caller's
        // vector.
        if (!UnpackRow(st.Get(), 1, &row))
        {
            file.MarkDamaged();
            return 11;
        }
        // The packed copy carries id 0, since Insert and Update clear it before packing, so the id
        // must come from the column.
        row.nId = sqlite3_column_int(st.Get(), 0);
        rows.push_back(row);
    }
    return MapResult(rc);
}

// "%Y-%m-%d %H:%M:%S" as local time, seconds since 1970; 0 when unreadable.
int64_t LocalSeconds(const char* pText)
{
    struct tm t = {};
    // Three converted fields are enough: "2024-03-05" alone passes and the zeroed time fields make
    // it midnight.
    if (sscanf(pText, "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec) < 3)
        return 0;
    // struct tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // -1 lets mktime find out whether daylight saving applies; 0 would put summer times an hour
    // off.
    t.tm_isdst = -1;
    const time_t v = mktime(&t);
    return v == static_cast<time_t>(-1) ? 0 : static_cast<int64_t>(v);
}

}  // namespace

// Opens nothing: the table name is checked and the file opened anew in the calls that need them.
CDBBackUpFileManager::CDBBackUpFileManager(const char* pszPath, const char* pszTable)
    : m_strPath(pszPath ? pszPath : ""), m_strTable(pszTable ? pszTable : "")
{
}

int CDBBackUpFileManager::Insert(const _BACKUP_FILE& row)
{
    return Insert(std::vector<_BACKUP_FILE>(1, row));
}

// All rows go into one transaction. The first failing row leaves the loop without Commit, so no
// part of the batch is committed.
int CDBBackUpFileManager::Insert(const std::vector<_BACKUP_FILE>& rows)
{
    // The SQL names backup_file itself; the configured name only decides whether the call is
    // allowed.
    if (TableKindOfName(m_strTable) != kTableBackupFile)
        return SQLITE_MISUSE;
    int r = 0;
    DbFilePtr file = OpenTable(m_strPath, kTableBackupFile, true, &r);
    if (!file)
        return r;
    // Locals are destroyed in reverse order, so the transaction ends before the lock is released,
    // and the lock before the file reference goes. Keep the declarations in this order.
    CDbLock lock(*file);
    if ((r = file->PrepareWrite(kTableBackupFile)) != 0)
        return r;
    CWriteTxn txn(file->Db());
    int rc = txn.Begun();
    if (rc == SQLITE_OK)
    {
        CStmt st(file->Db(), "INSERT INTO backup_file(tgt, file, first, last, tfirst, tlast, row)"
                             " VALUES(?, ?, ?, ?, ?, ?, ?)");
        for (const _BACKUP_FILE& row : rows)
        {
            _BACKUP_FILE copy = row;
            copy.nId = 0;   // the table's own id is given back on reading
            const std::string tgt = FieldString(row.achTarget, sizeof(row.achTarget));
            const std::string name = FieldString(row.achFileName, sizeof(row.achFileName));
            const std::string packed = PackRow(copy);
            st.BindText(1, tgt.data(), tgt.size()).BindText(2, name.data(), name.size());
            st.BindInt(3, row.nFirstIndex).BindInt(4, row.nLastIndex).BindInt(5, row.tFirst).BindInt(6, row.tLast);
            st.BindText(7, packed.data(), packed.size());
            rc = st.Step();
            // A statement must be reset before new values can be bound for the next row.
            st.Reset();
            if (rc != SQLITE_DONE)
                break;
            // A finished INSERT reports SQLITE_DONE; it is turned back to SQLITE_OK because the
            // test after the loop, which an empty list also reaches, expects that.
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK)
            rc = txn.Commit();
    }
    return MapResult(rc);
}

int CDBBackUpFileManager::Lookup(std::vector<_BACKUP_FILE>& rows, const char* pszTarget)
{
    // The full int range makes both index conditions true for each row, leaving only the target as
    // a filter.
    return LookupByIndex(rows, pszTarget, INT32_MIN, INT32_MAX);
}

// Finds the files whose range overlaps nFirst..nLast, ends included, and appends them in index
// order. For 100..200, files 50..120 and 180..300 are found and 201..250 is not.
int CDBBackUpFileManager::LookupByIndex(std::vector<_BACKUP_FILE>& rows, const char* pszTarget, int nFirst, int nLast)
{
    if (TableKindOfName(m_strTable) != kTableBackupFile || !pszTarget)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kTableBackupFile);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    CStmt st(file->Db(), "SELECT id, row FROM backup_file WHERE tgt=? AND first<=? AND last>=? ORDER BY first, id");
    // The bounds are bound crosswise: a file overlaps when it starts by nLast and ends at nFirst
    // or later.
    st.BindText(1, pszTarget, strnlen(pszTarget, 128)).BindInt(2, nLast).BindInt(3, nFirst);
    return ReadRows(*file, st, rows);
}

int CDBBackUpFileManager::LookupByTime(std::vector<_BACKUP_FILE>& rows, const char* pszTarget, int64_t tTime)
{
    // An upper end of 0 means no limit, so this gives the files that end at tTime or later,
    // including those that start after it.
    return LookupByTimeDoMain(rows, pszTarget, tTime, 0);
}

int CDBBackUpFileManager::LookupByTimeDoMain(std::vector<_BACKUP_FILE>& rows, const char* pszTarget, int64_t tFrom,
                                             int64_t tTo)
{
    if (TableKindOfName(m_strTable) != kTableBackupFile || !pszTarget)
        return 0;
    CTableRead read(m_strPath, kTableBackupFile);
    // Only a file that opened and then reported an error counts as failure here; otherwise a read
    // that is not ready gives 1 with no rows.
    if (read.Opened() && read.Result() != 0)
        return 0;
    if (!read.Ready())
        return 1;
    // A bound of 0 switches its condition off. With tTo = 1000000 a file whose first record is at
    // 1086399 counts, and one at 1086400 does not, so tTo should be the start of the day.
    const DbFilePtr& file = read.FilePtr();
    // The upper end names a day: files whose first record lies within it count.
    CStmt st(file->Db(), "SELECT id, row FROM backup_file WHERE tgt=? AND (?2=0 OR tlast>=?2)"
                         " AND (?3=0 OR tfirst<?3+86400) ORDER BY first, id");
    st.BindText(1, pszTarget, strnlen(pszTarget, 128)).BindInt(2, tFrom).BindInt(3, tTo);
    return ReadRows(*file, st, rows) == 0 ? 1 : 0;
}

int CDBBackUpFileManager::LookupLastOneByJid(_BACKUP_FILE& row, const char* pszTarget)
{
    if (TableKindOfName(m_strTable) != kTableBackupFile || !pszTarget)
        return 0;
    CTableRead read(m_strPath, kTableBackupFile);
    if (!read.Ready())
        return 0;
    const DbFilePtr& file = read.FilePtr();
    // The last file is the one with the highest end index; among equals the newest id wins. The
    // caller's row is written only when one is found.
    CStmt st(file->Db(), "SELECT id, row FROM backup_file WHERE tgt=? ORDER BY last DESC, id DESC LIMIT 1");
    st.BindText(1, pszTarget, strnlen(pszTarget, 128));
    std::vector<_BACKUP_FILE> rows;
    if (ReadRows(*file, st, rows) != 0 || rows.empty())
        return 0;
    row = rows[0];
    return 1;
}

// Takes nRemoved records out of file nId. With files 0..99, 100..199 and 200..299, removing 10
// from the second gives 100..189 and 190..289. An id that the target does not have changes nothing
// and still returns 0 once committed.
int CDBBackUpFileManager::Update(const char* pszTarget, int nId, int nRemoved)
{
    if (TableKindOfName(m_strTable) != kTableBackupFile || !pszTarget)
        return SQLITE_MISUSE;
    if (nRemoved == 0)
        return 0;
    CTableRead read(m_strPath, kTableBackupFile);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    int r = 0;
    sqlite3* db = file->Db();
    CWriteTxn txn(db);
    int rc = txn.Begun();
    if (rc != SQLITE_OK)
        return MapResult(rc);
    std::vector<_BACKUP_FILE> rows;
    {
        // All rows are read and the SELECT is closed before the first UPDATE, which changes the
        // very column the rows are sorted by. The order by first is what makes "later file" mean
        // later in the list.
        CStmt st(db, "SELECT id, row FROM backup_file WHERE tgt=? ORDER BY first, id");
        st.BindText(1, pszTarget, strnlen(pszTarget, 128));
        if ((r = ReadRows(*file, st, rows)) != 0)
            return r;
    }
    // The file's range shrinks and every later file of the target moves down,
    // so the target's records stay numbered without gaps.
    bool bAfter = false;
    CStmt upd(db, "UPDATE backup_file SET first=?, last=?, row=? WHERE id=?");
    for (_BACKUP_FILE& row : rows)
    {
        if (row.nId == nId)
        {
            row.nLastIndex -= nRemoved;
            bAfter = true;
        }
        else if (bAfter)
        {
            row.nFirstIndex -= nRemoved;
            row.nLastIndex -= nRemoved;
        }
        else
            continue;
        // The id is kept aside for the WHERE clause, since the packed copy is stored with id 0 as
        // in Insert.
        const int id = row.nId;
        row.nId = 0;
        const std::string packed = PackRow(row);
        // Lookups filter by the columns but return the packed row, so both get the new range.
        upd.BindInt(1, row.nFirstIndex).BindInt(2, row.nLastIndex).BindText(3, packed.data(), packed.size());
        upd.BindInt(4, id);
        rc = upd.Step();
        upd.Reset();
        if (rc != SQLITE_DONE)
            return MapResult(rc);
    }
    return MapResult(txn.Commit());
}

// Removes the target's catalogue rows only, not the backup files they name. Finding none is also
// success.
int CDBBackUpFileManager::Delete(const char* pszTarget)
{
    if (TableKindOfName(m_strTable) != kTableBackupFile || !pszTarget)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kTableBackupFile);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    CStmt st(file->Db(), "DELETE FROM backup_file WHERE tgt=?");
    st.BindText(1, pszTarget, strnlen(pszTarget, 128));
    return MapResult(st.Step());
}

// Removes each row with this file name, whatever its target. The ranges of later files are not
// moved down, unlike in Update.
int CDBBackUpFileManager::DeleteByFile(const char* pszFileName)
{
    if (TableKindOfName(m_strTable) != kTableBackupFile || !pszFileName)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kTableBackupFile);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    CStmt st(file->Db(), "DELETE FROM backup_file WHERE file=?");
    st.BindText(1, pszFileName, strnlen(pszFileName, 260));
    return MapResult(st.Step());
}

// Fills pRow for a new backup of the query's records without storing it; the caller passes it to
// Insert. If the target's last file ends at 99 and the query counts 40 records, the row gets
// 100..139; a target without files starts at 0.
int CDBBackUpFileManager::PrepareRow(CDBTChatRecordManager& records, const _QUERY_RECORD& query, const char* pszTarget,
                                     const char* pszFileName, _BACKUP_FILE* pRow)
{
    if (!pszTarget || !pszFileName || !pRow)
        return 0;
    const int n = records.GetRstCount(query);
    if (n <= 0)
        return 0;
    _BACKUP_FILE last;
    const int first = LookupLastOneByJid(last, pszTarget) ? last.nLastIndex + 1 : 0;
    _QUERY_RECORD q = query;
    std::vector<_CHAT_RECORD> ends;
    q.nStart = 0;
    q.nCount = 1;
    // Knowing the count lets LookUp reach the last record from the end: for n = 1000, start 999
    // skips no rows. With n = 1 both lookups fetch the same record.
    q.nFileRows = n;
    records.LookUp(ends, q);
    q.nStart = n - 1;
    records.LookUp(ends, q);
    memset(pRow, 0, sizeof(*pRow));
    snprintf(pRow->achTarget, sizeof(pRow->achTarget), "%s", pszTarget);
    snprintf(pRow->achFileName, sizeof(pRow->achFileName), "%s", pszFileName);
    pRow->nFirstIndex = first;
    pRow->nLastIndex = first + n - 1;
    // When neither lookup fetched a record, both times stay 0 from the memset.
    if (!ends.empty())
    {
        pRow->tFirst = LocalSeconds(ends.front().achTime);
        pRow->tLast = LocalSeconds(ends.back().achTime);
    }
    snprintf(pRow->achVersion, sizeof(pRow->achVersion), "2.6");
    return 1;
}
