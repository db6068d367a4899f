#include "ChatSearch.h"

#include <set>
#include <string>
#include <vector>

#include "DbFile.h"
#include "sqlite3.h"

namespace pellarc {

// Stored texts are bytes of any code page: the tokenizer folds nothing, and
// is handed them cast to text, byte for byte. Every insert commits a small
// segment; merging a few at each commit slows batched inserts by some 15%,
// so they are merged 64 at a time.
const char kChatSearchSchema[] =
    "CREATE VIRTUAL TABLE IF NOT EXISTS chat_search USING fts5(txt, content='', detail=none, columnsize=0,"
    " tokenize='trigram case_sensitive 1');"
    "INSERT INTO chat_search(chat_search, rank) VALUES('automerge', 0);"
    "INSERT INTO chat_search(chat_search, rank) VALUES('crisismerge', 64);";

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
    CStmt st(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='chat_search'");
    const int rc = st.Step();
    *pRc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    return rc == SQLITE_ROW;
}

int EnsureChatSearch(CDbFile& file)
{
    if (file.SearchIndex() != CDbFile::kSearchUnknown)
        return 0;
    sqlite3* db = file.Db();
    if (!ChatSearchAvailable())
    {
        file.SetSearchIndex(CDbFile::kSearchMissing);
        return 0;
    }
    int rc;
    if (HasChatSearch(db, &rc))
    {
        file.SetSearchIndex(CDbFile::kSearchReady);
        return 0;
    }
    if (rc == SQLITE_OK)
    {
        // The index comes in one transaction with the texts already stored,
        // so it is whole or absent.
        CWriteTxn txn(db);
        rc = txn.Begun();
        if (rc == SQLITE_OK && !HasChatSearch(db, &rc) && rc == SQLITE_OK)
        {
            rc = Exec(db, kChatSearchSchema);
            if (rc == SQLITE_OK)
                rc = Exec(db, "INSERT INTO chat_search(rowid, txt) SELECT id, CAST(txt AS TEXT) FROM chat_text");
        }
        if (rc == SQLITE_OK)
            rc = txn.Commit();
    }
    if (MapResult(rc) == 11)
    {
        file.MarkDamaged();
        return 11;
    }
    file.SetSearchIndex(rc == SQLITE_OK ? CDbFile::kSearchReady : CDbFile::kSearchMissing);
    return 0;
}

}  // namespace pellarc
