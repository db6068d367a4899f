/*
 * Keeps the lists of recent chats and of chat groups, two tables of equal layout served by the
 * same code. Each public call turns the table name into a set of constant SQL through SqlOf, opens
 * the file, and works on rows whose packed struct sits beside the id and type columns. Changes to
 * a stored row go through RewriteRow, which unpacks, alters and repacks it so that columns and
 * struct agree. Nothing is kept open in the object between calls.
 */
#include "DBTChatRcdIndexMgr.h"

#include <string.h>

#include "TableOps.h"

using namespace pellarc;

namespace {

// Both index tables share one layout; the SQL is chosen from constants by kind.
struct TIndexSql
{
    // OR REPLACE: a row that clashes with a stored one on a unique key takes its place instead of
    // failing the batch.
    const char* pszInsert;
    const char* pszSelectById;
    const char* pszUpdate;
    const char* pszDelete;
    // Both lists are sorted by the table's seq column, which the statements here never set.
    const char* pszByType;
    const char* pszAll;
};

const TIndexSql kRecentSql = {
    "INSERT OR REPLACE INTO recent_chats(id, type, row) VALUES(?, ?, ?)",
    "SELECT row FROM recent_chats WHERE id=?",
    "UPDATE recent_chats SET type=?, row=? WHERE id=?",
    "DELETE FROM recent_chats WHERE id=?",
    "SELECT row FROM recent_chats WHERE type=? ORDER BY seq",
    "SELECT row FROM recent_chats ORDER BY seq",
};
const TIndexSql kGroupSql = {
    "INSERT OR REPLACE INTO chat_groups(id, type, row) VALUES(?, ?, ?)",
    "SELECT row FROM chat_groups WHERE id=?",
    "UPDATE chat_groups SET type=?, row=? WHERE id=?",
    "DELETE FROM chat_groups WHERE id=?",
    "SELECT row FROM chat_groups WHERE type=? ORDER BY seq",
    "SELECT row FROM chat_groups ORDER BY seq",
};

// Null means the name is neither of the two tables, and callers answer SQLITE_MISUSE. The kind is
// set in either case.
const TIndexSql* SqlOf(const std::string& strTable, TableKind* pKind)
{
    *pKind = TableKindOfName(strTable);
    if (*pKind == kTableRecentChats)
        return &kRecentSql;
    if (*pKind == kTableChatGroups)
        return &kGroupSql;
    return nullptr;
}

void SetField(char* pField, size_t nWidth, const char* pText, size_t nMax)
{
    // Cuts the text to leave room for the ending zero: a field of 8 bytes keeps "confere" of
    // "conference". nMax bounds the reading of a source that may lack its own end.
    const size_t n = strnlen(pText, nMax < nWidth - 1 ? nMax : nWidth - 1);
    // The whole field is cleared first, so no bytes of a longer old text end up in the packed row.
    // pText must therefore not point into pField.
    memset(pField, 0, nWidth);
    memcpy(pField, pText, n);
}

// Rewrites one stored row through fn; 0 also when no row has the id.
template <class Fn>
int RewriteRow(CDbFile& file, const TIndexSql& sql, const std::string& id, Fn fn)
{
    _CHATS_INFO_LIST row;
    {
        // The block closes the SELECT before the same row is updated.
        CStmt st(file.Db(), sql.pszSelectById);
        st.BindText(1, id.data(), id.size());
        const int rc = st.Step();
        // An unknown id ends here as success, without fn being called.
        if (rc == SQLITE_DONE)
            return 0;
        if (rc != SQLITE_ROW)
            return MapResult(rc);
        if (!UnpackRow(st.Get(), 0, &row))
        {
            file.MarkDamaged();
            return 11;
        }
    }
    fn(row);
    const std::string packed = PackRow(row);
    CStmt upd(file.Db(), sql.pszUpdate);
    // The type column is taken from the row after fn ran, so LookupByType filters by the same type
    // that the packed row carries. The id column stays as it was, so fn must leave achId alone.
    upd.BindInt(1, row.uType).BindText(2, packed.data(), packed.size()).BindText(3, id.data(), id.size());
    return MapResult(upd.Step());
}

}  // namespace

CDBTChatRcdIndexMgr::CDBTChatRcdIndexMgr(const char* pszPath, const char* pszTable)
    : m_strPath(pszPath ? pszPath : ""), m_strTable(pszTable ? pszTable : "")
{
}

int CDBTChatRcdIndexMgr::Insert(const _CHATS_INFO_LIST& row)
{
    return Insert(std::vector<_CHATS_INFO_LIST>(1, row));
}

// One transaction for the whole list: the first failure skips Commit, so the rows before it are
// not kept either.
int CDBTChatRcdIndexMgr::Insert(const std::vector<_CHATS_INFO_LIST>& rows)
{
    TableKind kind;
    const TIndexSql* pSql = SqlOf(m_strTable, &kind);
    if (!pSql)
        return SQLITE_MISUSE;
    int r = 0;
    DbFilePtr file = OpenTable(m_strPath, kind, true, &r);
    if (!file)
        return r;
    CDbLock lock(*file);
    if ((r = file->PrepareWrite(kind)) != 0)
        return r;
    CWriteTxn txn(file->Db());
    int rc = txn.Begun();
    if (rc == SQLITE_OK)
    {
        CStmt st(file->Db(), pSql->pszInsert);
        for (const _CHATS_INFO_LIST& row : rows)
        {
            const std::string id = FieldString(row.achId, sizeof(row.achId));
            const std::string packed = PackRow(row);
            st.BindText(1, id.data(), id.size()).BindInt(2, row.uType).BindText(3, packed.data(), packed.size());
            rc = st.Step();
            // Reset before the result is tested, so the statement is ready for the next row's
            // values.
            st.Reset();
            if (rc != SQLITE_DONE)
                break;
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK)
            rc = txn.Commit();
    }
    return MapResult(rc);
}

// Only the name and a nonzero type are taken from the given rows; the other stored fields stay.
// Ids that are not stored are passed over, while an error returns before Commit and so drops the
// whole list.
int CDBTChatRcdIndexMgr::Update(const std::vector<_CHATS_INFO_LIST>& rows)
{
    TableKind kind;
    const TIndexSql* pSql = SqlOf(m_strTable, &kind);
    if (!pSql)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kind);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    int r = 0;
    CWriteTxn txn(file->Db());
    int rc = txn.Begun();
    if (rc != SQLITE_OK)
        return MapResult(rc);
    for (const _CHATS_INFO_LIST& given : rows)
    {
        r = RewriteRow(*file, *pSql, FieldString(given.achId, sizeof(given.achId)), [&](_CHATS_INFO_LIST& row) {
            SetField(row.achName, sizeof(row.achName), given.achName, sizeof(given.achName));
            // A type of 0 means "leave it"; to store 0, use UpdateType.
            if (given.uType != 0)
                row.uType = given.uType;
        });
        if (r != 0)
            return r;
    }
    return MapResult(txn.Commit());
}

// Deletes the ids in one transaction. An id without a row is no error, since its DELETE still ends
// with SQLITE_DONE.
int CDBTChatRcdIndexMgr::Delete(const std::vector<std::string>& ids)
{
    TableKind kind;
    const TIndexSql* pSql = SqlOf(m_strTable, &kind);
    if (!pSql)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kind);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    CWriteTxn txn(file->Db());
    int rc = txn.Begun();
    if (rc == SQLITE_OK)
    {
        CStmt st(file->Db(), pSql->pszDelete);
        for (const std::string& id : ids)
        {
            // The id counts up to its first zero byte and for at most 127 bytes, the same bound
            // that UpdateType and UpdateName use.
            const std::string bounded(id.c_str(), strnlen(id.c_str(), 127));
            st.BindText(1, bounded.data(), bounded.size());
            rc = st.Step();
            st.Reset();
            if (rc != SQLITE_DONE)
                break;
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK)
            rc = txn.Commit();
    }
    return MapResult(rc);
}

int CDBTChatRcdIndexMgr::UpdateType(unsigned int uType, const char* pszId)
{
    TableKind kind;
    const TIndexSql* pSql = SqlOf(m_strTable, &kind);
    if (!pSql || !pszId)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kind);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    // A single UPDATE changes the one row, so no CWriteTxn is opened. Unlike Update, this stores a
    // type of 0 as given.
    return RewriteRow(*file, *pSql, std::string(pszId, strnlen(pszId, 127)),
                      [&](_CHATS_INFO_LIST& row) { row.uType = uType; });
}

int CDBTChatRcdIndexMgr::UpdateName(const char* pszId, const char* pszName)
{
    TableKind kind;
    const TIndexSql* pSql = SqlOf(m_strTable, &kind);
    if (!pSql || !pszId || !pszName)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kind);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    return RewriteRow(*file, *pSql, std::string(pszId, strnlen(pszId, 127)), [&](_CHATS_INFO_LIST& row) {
        // The field width also bounds the reading of pszName; a longer name is cut by SetField.
        SetField(row.achName, sizeof(row.achName), pszName, sizeof(row.achName));
    });
}

namespace {

// Appends to rows without clearing it. On a row that cannot be unpacked it stops with 11, and the
// rows read so far stay in the vector.
int ReadIndexRows(CDbFile& file, CStmt& st, std::vector<_CHATS_INFO_LIST>& rows)
{
    int rc;
    _CHATS_INFO_LIST row;
    while ((rc = st.Step()) == SQLITE_ROW)
    {
        if (!UnpackRow(st.Get(), 0, &row))
        {
            file.MarkDamaged();
            return 11;
        }
        rows.push_back(row);
    }
    return MapResult(rc);
}

}  // namespace

// The type must match exactly: 0 finds the rows of type 0, not all of them, for which there is
// LookupAll.
int CDBTChatRcdIndexMgr::LookupByType(std::vector<_CHATS_INFO_LIST>& rows, unsigned int uType)
{
    TableKind kind;
    const TIndexSql* pSql = SqlOf(m_strTable, &kind);
    if (!pSql)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kind);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    CStmt st(file->Db(), pSql->pszByType);
    st.BindInt(1, uType);
    return ReadIndexRows(*file, st, rows);
}

int CDBTChatRcdIndexMgr::LookupAll(std::vector<_CHATS_INFO_LIST>& rows)
{
    TableKind kind;
    const TIndexSql* pSql = SqlOf(m_strTable, &kind);
    if (!pSql)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kind);
    if (!read.Ready())
        return read.Result();
    const DbFilePtr& file = read.FilePtr();
    CStmt st(file->Db(), pSql->pszAll);
    return ReadIndexRows(*file, st, rows);
}
