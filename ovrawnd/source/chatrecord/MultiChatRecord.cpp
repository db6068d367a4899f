#include "chatrecord/MultiChatRecord.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "DBBackUpFileManager.h"
#include "DBTChatRecordManager.h"
#include "StrConv.h"
#include "chatrecord/ChatRecordFiles.h"

namespace {

// "%Y-%m-%d %H:%M:%S" as local time, seconds since 1970; 0 when unreadable.
int64_t ParseLocalTime(const char* p)
{
    struct tm t = {};
    if (sscanf(p, "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec) < 3)
        return 0;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    const time_t v = mktime(&t);
    return v == static_cast<time_t>(-1) ? 0 : static_cast<int64_t>(v);
}

}  // namespace

CMultiChatRecord::CMultiChatRecord(const wchar_t* pszRoom, int bInit, int bRegister) : CChatRecord(bRegister)
{
    SetTarget(pszRoom);
    if (bInit)
        CChatRecord::Init();
}

CMultiChatRecord::~CMultiChatRecord()
{
    FlushOnDestroy();
}

void CMultiChatRecord::SetTarget(const wchar_t* pszRoom)
{
    char utf8[128] = {};
    CopyTCharToUtf8(pszRoom ? pszRoom : L"", utf8, sizeof(utf8));
    m_strRoomId = utf8;
    m_strTarget = utf8;
    const std::string folder = GetChatFolder();
    SetCurrentPath(folder.empty() ? std::string() : folder + GetGroupFileName(m_strRoomId));
}

int CMultiChatRecord::CountBackupRecords()
{
    _BACKUP_FILE last;
    std::string path, table;
    if (GetChatDbPath(3, &path, &table) &&
        CDBBackUpFileManager(path.c_str(), table.c_str()).LookupLastOneByJid(last, GetTarget()))
        m_nBackupCount = last.nLastIndex + 1;
    return m_nBackupCount;
}

void CMultiChatRecord::BackupFile(wchar_t* pszOutName)
{
    wchar_t moved[MAX_PATH] = {};
    CChatRecord::BackupFile(moved);
    if (pszOutName)
        wcsncpy(pszOutName, moved, MAX_PATH - 1);
    if (!moved[0])
        return;
    char utf8[MAX_PATH * 3] = {};
    CopyTCharToUtf8(moved, utf8, sizeof(utf8));
    const std::string movedPath = utf8;
    std::string recordPath, recordTable, backupPath, backupTable;
    GetChatDbPath(1, &recordPath, &recordTable);
    if (!GetChatDbPath(3, &backupPath, &backupTable))
        return;
    CDBTChatRecordManager records(movedPath.c_str(), recordTable.c_str());
    const int n = records.GetRstCount(m_query);
    if (n == 0)
        return;
    CDBBackUpFileManager backups(backupPath.c_str(), backupTable.c_str());
    _BACKUP_FILE last;
    const int first = backups.LookupLastOneByJid(last, m_strRoomId.c_str()) ? last.nLastIndex + 1 : 0;

    _QUERY_RECORD q = m_query;
    std::vector<_CHAT_RECORD> ends;
    q.nStart = 0;
    q.nCount = 1;
    q.nFileRows = n;
    records.LookUp(ends, q);
    q.nStart = n - 1;
    records.LookUp(ends, q);

    _BACKUP_FILE row;
    memset(&row, 0, sizeof(row));
    snprintf(row.achTarget, sizeof(row.achTarget), "%s", m_strRoomId.c_str());
    snprintf(row.achFileName, sizeof(row.achFileName), "%s", GetFileName(movedPath).c_str());
    row.nFirstIndex = first;
    row.nLastIndex = first + n - 1;
    if (!ends.empty())
    {
        row.tFirst = ParseLocalTime(ends.front().achTime);
        row.tLast = ParseLocalTime(ends.back().achTime);
    }
    snprintf(row.achVersion, sizeof(row.achVersion), "2.6");
    if (backups.Insert(row) == 0)
    {
        // The records moved with the file: they now count as backed up.
        m_nBackupCount = row.nLastIndex + 1;
        if (m_nCurrentCount >= 0)
            m_nCurrentCount = 0;
    }
}
