#pragma once
// The chat texts' trigram index (FTS5, contentless). Inserts leave it alone:
// it holds every row up to its mark and none above, and the next text search
// indexes the rest. A file written before it gets it on its first text
// search. It only narrows a search, which still matches the stored bytes.
#include <stdint.h>

#include <string>

struct sqlite3;

namespace pellarc {

class CDbFile;

// The index and its mark at 0; made in the transaction that makes chat_text.
extern const char kChatSearchSchema[];

// The mark as an SQL value, read by the statement that relies on it, so that
// it belongs to the same snapshot as the rows.
extern const char kChatSearchMarkSql[];

// Whether the linked SQLite has FTS5: without it texts are only scanned.
bool ChatSearchAvailable();

// Whether the file holds the index with its mark; *pRc is SQLite's result of
// looking.
bool HasChatSearch(sqlite3* db, int* pRc);

// Whether the index is there with its mark, and the mark: the last id it
// holds. *pRc is SQLite's result of looking.
bool ChatSearchMark(sqlite3* db, int64_t* pMark, int* pRc);

// In a delete's transaction, once its rows are gone: a freed id at the top is
// given to the next row, so the mark comes down to the last row left.
int LowerChatSearchMark(sqlite3* db);

// The index's query for a search text: every trigram the stored text must
// hold wherever the text occurs in it. False when there are fewer than three
// characters to look for; such a search scans.
bool ChatSearchMatch(const std::string& strText, std::string* pMatch);

// Under the file's lock and outside a transaction, for a file of ours, before
// a search the index can answer: indexes the rows above the mark (every row
// of a file without the index). 0, and *pUsable when the index answers for
// the rows up to its mark, those above being scanned (a catch-up that cannot
// be written - full, read-only, busy - leaves them so); 11 for a damaged file.
// nMaxRows above 0 indexes at most that many of them, so that a worker can
// catch up in steps and leave the file's lock to others in between.
int CatchUpChatSearch(CDbFile& file, bool* pUsable, int64_t nMaxRows = 0);

// The rows a text search would index first: those above the mark, every row
// of a file without the index, as ids (an upper bound once rows were deleted);
// 0 without the index's engine. -1 on failure.
int64_t ChatSearchBacklog(sqlite3* db);

}  // namespace pellarc
