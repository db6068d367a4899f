#pragma once
// The chat records of one file. Made for one operation from the file's path
// and the table name (UTF-8).
#include <string>
#include <vector>

#include "ChatRecordRows.h"
#include "PellarcApi.h"

class PELLARC_API CDBTChatRecordManager
{
public:
    CDBTChatRecordManager(const char* pszPath, const char* pszTable);

    // 0 written; 13 full; 1 or 11 damaged or foreign file; others as SQLite's.
    // A vector goes in one transaction: all rows or none.
    int Insert(const _CHAT_RECORD& row);
    int Insert(const std::vector<_CHAT_RECORD>& rows);
    // Appends the query's rows from nStart, at most nCount, in file order.
    int LookUp(std::vector<_CHAT_RECORD>& rows, const _QUERY_RECORD& query);
    // The number of the query's rows (0 for a missing file).
    int GetRstCount(const _QUERY_RECORD& query);
    // Sets abyDays[d] for each day d (first..last, 1-31) of the query's
    // range that holds rows; abyDays has 32 bytes.
    int GetRstMonthCount(const _QUERY_RECORD& query, unsigned char* abyDays, int nFirstDay, int nLastDay);
    // Removes one stored row equal to each given row.
    int Delete(const std::vector<_CHAT_RECORD>& rows);
    int DeleteAll(const _QUERY_RECORD& query);
    // Rows stored under a member's E.164 number or e-mail name move to the
    // member's jid (the query's target).
    int UpdateTarget(const _QUERY_RECORD* pQueries, int nCount);
    // A text search first indexes the rows written since the last one. The
    // rows it would index (0 for a missing file), and indexing at most
    // nMaxRows of them ahead of it, for a worker: the rows still left, or -1
    // when nothing could be indexed (damaged, full, read-only, busy).
    int GetSearchBacklog();
    int CatchUpSearch(int nMaxRows);
    // Changes once each insert, delete or move of rows of any chat file of
    // the process has ended: a count taken under the same value still holds.
    static unsigned GetWriteCount();

private:
    std::string m_strPath;
    std::string m_strTable;
};
