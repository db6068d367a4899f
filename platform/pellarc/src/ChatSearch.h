#pragma once
// The chat texts' trigram index (FTS5, contentless): the library's writes keep
// it in step with chat_text in their own transactions, a file written before
// it gets it on its first text search, and it only narrows a search, which
// still matches the stored bytes.
#include <string>

struct sqlite3;

namespace pellarc {

class CDbFile;

// The index; made in the transaction that makes chat_text.
extern const char kChatSearchSchema[];

// Whether the linked SQLite has FTS5: without it texts are only scanned.
bool ChatSearchAvailable();

// Whether the file holds the index; *pRc is SQLite's result of looking.
bool HasChatSearch(sqlite3* db, int* pRc);

// The index's query for a search text: every trigram the stored text must
// hold wherever the text occurs in it. False when there are fewer than three
// characters to look for; such a search scans.
bool ChatSearchMatch(const std::string& strText, std::string* pMatch);

// Under the file's lock and outside a transaction, for a file of ours: finds
// or builds the index, once per open file. 0, or 11 for a damaged file; an
// index that cannot be built (full, read-only, busy) leaves the search scanning.
int EnsureChatSearch(CDbFile& file);

}  // namespace pellarc
