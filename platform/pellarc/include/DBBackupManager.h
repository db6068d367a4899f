#pragma once
// Backup copy and integrity check of one chat-record database file.
#include "PellarcApi.h"

class PELLARC_API CDBBackupManager
{
public:
    CDBBackupManager(const char* pszBackupPath, const char* pszDbPath);
    explicit CDBBackupManager(const char* pszDbPath);

    // Copies the database, with what its -wal holds, through SQLite's backup
    // into a new file that replaces the backup only once whole and checked.
    // Writers keep their turn between steps. 0 when the backup was written.
    int BackupDBFile();
    // 1 when the file exists and passes SQLite's full check. Nothing is
    // written to it, not even a -wal's replay.
    int CheckDBFileIntegrity();

private:
    char m_achBackup[520];
    char m_achDb[520];
};
