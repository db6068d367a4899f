#pragma once
// The list of backup files, one row per (target, file).
#include <string>
#include <vector>

#include "ChatRecordRows.h"
#include "PellarcApi.h"

class CDBTChatRecordManager;

class PELLARC_API CDBBackUpFileManager
{
public:
    CDBBackUpFileManager(const char* pszPath, const char* pszTable);

    int Insert(const _BACKUP_FILE& row);                 // 0 on success
    int Insert(const std::vector<_BACKUP_FILE>& rows);   // one transaction
    // The target's files in index order.
    int Lookup(std::vector<_BACKUP_FILE>& rows, const char* pszTarget);
    // Files whose index range meets first..last.
    int LookupByIndex(std::vector<_BACKUP_FILE>& rows, const char* pszTarget, int nFirst, int nLast);
    // Files holding rows at or after tTime; non-zero on success.
    int LookupByTime(std::vector<_BACKUP_FILE>& rows, const char* pszTarget, int64_t tTime);
    // Files holding rows from tFrom to the end of the day tTo; 0 leaves an end open.
    int LookupByTimeDoMain(std::vector<_BACKUP_FILE>& rows, const char* pszTarget, int64_t tFrom, int64_t tTo);
    // Non-zero with the target's last file.
    int LookupLastOneByJid(_BACKUP_FILE& row, const char* pszTarget);
    // nRemoved records of file nId were deleted: its range and the later
    // files' ranges of the target close up.
    int Update(const char* pszTarget, int nId, int nRemoved);
    int Delete(const char* pszTarget);
    int DeleteByFile(const char* pszFileName);
    // The row that registers the query's records in a chat-record file as the
    // target's next backup file: indexes after its last one, the times of the
    // first and last record, version "2.6". 0 when the file holds none.
    int PrepareRow(CDBTChatRecordManager& records, const _QUERY_RECORD& query, const char* pszTarget,
                   const char* pszFileName, _BACKUP_FILE* pRow);

private:
    std::string m_strPath;
    std::string m_strTable;
};
