/*
 * Keeps a group chat's records in a file of the room's own and registers that file's backups.
 * SetTarget derives the current path from the room id. BackupFile lets the base class move the
 * full file away, then inserts a backup row for it and adjusts the counts.
 */
#include "chatrecord/MultiChatRecord.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "DBBackUpFileManager.h"
#include "DBTChatRecordManager.h"
#include "StrConv.h"
#include "chatrecord/ChatRecordFiles.h"


CMultiChatRecord::CMultiChatRecord(const wchar_t* pszRoom, int bInit, int bRegister) : CChatRecord(bRegister)
{
    SetTarget(pszRoom);
    // The qualified name runs the base version directly, without virtual dispatch.
    if (bInit)
        CChatRecord::Init();
}

CMultiChatRecord::~CMultiChatRecord()
{
    // Called here rather than left to the base destructor, because there virtual calls would no
    // longer reach this class's overrides.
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
    // Indexes start at 0, so a last index of 499 means 500 records. Without a row the earlier
    // count stays.
    if (GetChatDbPath(3, &path, &table) &&
        CDBBackUpFileManager(path.c_str(), table.c_str()).LookupLastOneByJid(last, GetTarget()))
        m_nBackupCount = last.nLastIndex + 1;
    return m_nBackupCount;
}

void CMultiChatRecord::BackupFile(wchar_t* pszOutName)
{
    wchar_t moved[MAX_PATH] = {};
    CChatRecord::BackupFile(moved);
    // The caller's buffer must hold MAX_PATH characters: wcsncpy fills the first 259 with text and
    // zeros.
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
    CDBBackUpFileManager backups(backupPath.c_str(), backupTable.c_str());
    _BACKUP_FILE row;
    if (!backups.PrepareRow(records, m_query, m_strRoomId.c_str(), GetFileName(movedPath).c_str(), &row))
        return;
    if (backups.Insert(row) == 0)
    {
        // The records moved with the file: they now count as backed up.
        m_nBackupCount = row.nLastIndex + 1;
        // A negative count is left alone.
        if (m_nCurrentCount >= 0)
            m_nCurrentCount = 0;
    }
}
