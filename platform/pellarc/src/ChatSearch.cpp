#include "ChatSearch.h"

#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "DbFile.h"
#include "sqlite3.h"

namespace pellarc {

// Stored texts are bytes of any code page: the tokenizer folds nothing, and
// is handed them cast to text, byte for byte. Each catch-up commits a
// segment; they are merged 64 at a time, not a few at each commit.
const char kChatSearchSchema[] =
    "CREATE VIRTUAL TABLE IF NOT EXISTS chat_search USING fts5(txt, content='', detail=none, columnsize=0,"
    " tokenize='trigram case_sensitive 1');"
    "INSERT INTO chat_search(chat_search, rank) VALUES('automerge', 0);"
    "INSERT INTO chat_search(chat_search, rank) VALUES('crisismerge', 64);"
    "CREATE TABLE IF NOT EXISTS chat_index_mark(id INTEGER PRIMARY KEY CHECK(id=1), indexed INTEGER NOT NULL);"
    "INSERT OR REPLACE INTO chat_index_mark(id, indexed) VALUES(1, 0);";

// Without its row the mark is 0: every row is then scanned.
const char kChatSearchMarkSql[] = "coalesce((SELECT indexed FROM chat_index_mark WHERE id=1), 0)";

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

}  // namespace

bool ChatSearchMatch(const std::string& strText, std::string* pMatch)
{
    // The tokenizer reads a byte from 0xC0 together with every continuation
    // byte after it as one character, any other byte alone. Leading
    // continuation bytes may belong to a character of the stored text, and so
    // may a last character the stored text continues: neither is looked for.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(strText.data());
    size_t i = 0;
    const size_t n = strText.size();
    while (i < n && IsContinuation(p[i]))
        ++i;
    std::vector<size_t> starts;
    while (i < n)
    {
        starts.push_back(i);
        const bool bLead = p[i] >= 0xC0;
        ++i;
        while (bLead && i < n && IsContinuation(p[i]))
            ++i;
    }
    size_t end = n;
    if (!starts.empty() && p[starts.back()] >= 0xC0)
    {
        end = starts.back();
        starts.pop_back();
    }
    if (starts.size() < 3)
        return false;
    starts.push_back(end);
    std::set<std::string> seen;
    pMatch->clear();
    for (size_t k = 0; k + 3 < starts.size(); ++k)
    {
        const std::string tri = strText.substr(starts[k], starts[k + 3] - starts[k]);
        if (!seen.insert(tri).second)
            continue;
        // One quoted phrase a trigram; a quote inside is doubled, nothing else is syntax there.
        if (!pMatch->empty())
            *pMatch += " AND ";
        *pMatch += '"';
        for (char c : tri)
        {
            if (c == '"')
                *pMatch += '"';
            *pMatch += c;
        }
        *pMatch += '"';
    }
    return true;
}

bool ChatSearchAvailable()
{
    return sqlite3_compileoption_used("ENABLE_FTS5") != 0;
}

bool HasChatSearch(sqlite3* db, int* pRc)
{
    CStmt st(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('chat_search', 'chat_index_mark')");
    const int rc = st.Step();
    *pRc = rc == SQLITE_ROW ? SQLITE_OK : rc;
    return rc == SQLITE_ROW && sqlite3_column_int(st.Get(), 0) == 2;
}

int LowerChatSearchMark(sqlite3* db)
{
    return Exec(db, "UPDATE chat_index_mark SET indexed=min(indexed, coalesce((SELECT max(id) FROM chat_text), 0))");
}

bool ChatSearchMark(sqlite3* db, int64_t* pMark, int* pRc)
{
    *pMark = 0;
    if (!HasChatSearch(db, pRc))
        return false;
    CStmt st(db, "SELECT indexed FROM chat_index_mark WHERE id=1");
    const int rc = st.Step();
    *pRc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    if (rc != SQLITE_ROW)
        return false;
    *pMark = sqlite3_column_int64(st.Get(), 0);
    return true;
}

namespace {

struct TSearchMark
{
    bool bIndexed = false;
    int64_t nMark = 0;
    int64_t nLastId = 0;
};

int ReadSearchMark(sqlite3* db, TSearchMark* p)
{
    int rc;
    p->bIndexed = ChatSearchMark(db, &p->nMark, &rc);
    if (rc != SQLITE_OK)
        return rc;
    CStmt st(db, "SELECT coalesce(max(id), 0) FROM chat_text");
    rc = st.Step();
    if (rc != SQLITE_ROW)
        return rc;
    p->nLastId = sqlite3_column_int64(st.Get(), 0);
    return SQLITE_OK;
}

// In a write transaction: the rows above the mark into the index, or, for a
// file without the index or its mark, the index made afresh from every row;
// the mark then stands at the last row.
int IndexNewRows(sqlite3* db, const TSearchMark& m, int64_t nMaxRows)
{
    int rc = SQLITE_OK;
    int64_t nFrom = m.nMark;
    if (!m.bIndexed)
    {
        // An index without its mark cannot tell which rows it holds: made afresh.
        rc = Exec(db, "DROP TABLE IF EXISTS chat_search");
        if (rc == SQLITE_OK)
            rc = Exec(db, kChatSearchSchema);
        nFrom = 0;
    }
    // A step ends at the id of its last row, so that the mark stands on a row.
    int64_t nTo = m.nLastId;
    if (rc == SQLITE_OK && nMaxRows > 0 && m.nLastId > nFrom)
    {
        CStmt step(db, "SELECT id FROM chat_text WHERE id>? ORDER BY id LIMIT 1 OFFSET ?");
        step.BindInt(1, nFrom).BindInt(2, nMaxRows - 1);
        const int r = step.Step();
        if (r == SQLITE_ROW && sqlite3_column_int64(step.Get(), 0) < nTo)
            nTo = sqlite3_column_int64(step.Get(), 0);
        else if (r != SQLITE_ROW && r != SQLITE_DONE)
            rc = r;
    }
    if (rc == SQLITE_OK && nTo > nFrom)
    {
        CStmt add(db, "INSERT INTO chat_search(rowid, txt) SELECT id, CAST(txt AS TEXT) FROM chat_text "
                      "WHERE id>? AND id<=?");
        add.BindInt(1, nFrom).BindInt(2, nTo);
        rc = add.Step();
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    if (rc == SQLITE_OK)
    {
        CStmt mark(db, "INSERT OR REPLACE INTO chat_index_mark(id, indexed) VALUES(1, ?)");
        mark.BindInt(1, nTo);
        rc = mark.Step();
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    return rc;
}

}  // namespace

int64_t ChatSearchBacklog(sqlite3* db)
{
    if (!ChatSearchAvailable())
        return 0;
    TSearchMark m;
    if (ReadSearchMark(db, &m) != SQLITE_OK)
        return -1;
    // Ids, not rows: counting them would walk every row above the mark, each
    // time a search or a step asks. Ids of deleted rows make it an upper bound.
    const int64_t nFrom = m.bIndexed ? m.nMark : 0;
    return m.nLastId > nFrom ? m.nLastId - nFrom : 0;
}

int CatchUpChatSearch(CDbFile& file, bool* pUsable, int64_t nMaxRows)
{
    *pUsable = false;
    if (!ChatSearchAvailable())
        return 0;
    sqlite3* db = file.Db();
    TSearchMark m;
    int rc = ReadSearchMark(db, &m);
    if (rc == SQLITE_OK && m.bIndexed && m.nMark == m.nLastId)
    {
        *pUsable = true;
        return 0;
    }
    if (rc == SQLITE_OK)
    {
        // Looked at again under the write lock: another connection may have
        // caught up or deleted meanwhile.
        CWriteTxn txn(db);
        rc = txn.Begun();
        if (rc == SQLITE_OK)
            rc = ReadSearchMark(db, &m);
        // A mark above the last row (rows deleted behind the library's
        // back) comes down, or the next row's id would count as indexed.
        if (rc == SQLITE_OK && (!m.bIndexed || m.nMark != m.nLastId))
            rc = IndexNewRows(db, m, nMaxRows);
        if (rc == SQLITE_OK)
            rc = txn.Commit();
    }
    if (MapResult(rc) == 11)
    {
        file.MarkDamaged();
        return 11;
    }
    if (rc != SQLITE_OK)
        *pUsable = HasChatSearch(db, &rc) && rc == SQLITE_OK;
    else
        *pUsable = true;
    return 0;
}

}  // namespace pellarc
