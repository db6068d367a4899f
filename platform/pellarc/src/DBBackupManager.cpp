#include "DBBackupManager.h"

#include <windows.h>

#include <string.h>

#include <string>

#include "DbFile.h"
#include "sqlite3.h"

namespace {

void CopyPath(char* pDst, const char* pSrc)
{
    pDst[0] = 0;
    if (pSrc)
        strncat(pDst, pSrc, 519);
}

std::wstring Wide(const std::string& str)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, str.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, str.c_str(), -1, &w[0], n);
    return w;
}

// An existing file only; never checkpointed on close, so a damaged file and
// its -wal stay as they are.
sqlite3* OpenExisting(const char* pszPath, bool bReadOnly)
{
    if (GetFileAttributesW(Wide(pszPath).c_str()) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    sqlite3* pDb = nullptr;
    if (sqlite3_open_v2(pszPath, &pDb, bReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        sqlite3_close(pDb);
        return nullptr;
    }
    sqlite3_db_config(pDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(pDb, 5000);
    return pDb;
}

bool IsIntact(sqlite3* pDb)
{
    sqlite3_stmt* pStmt = nullptr;
    bool bOk = false;
    if (sqlite3_prepare_v2(pDb, "PRAGMA integrity_check", -1, &pStmt, nullptr) == SQLITE_OK &&
        sqlite3_step(pStmt) == SQLITE_ROW)
    {
        const unsigned char* p = sqlite3_column_text(pStmt, 0);
        bOk = p && strcmp(reinterpret_cast<const char*>(p), "ok") == 0 && sqlite3_step(pStmt) == SQLITE_DONE;
    }
    sqlite3_finalize(pStmt);
    return bOk;
}

}  // namespace

CDBBackupManager::CDBBackupManager(const char* pszBackupPath, const char* pszDbPath)
{
    CopyPath(m_achBackup, pszBackupPath);
    CopyPath(m_achDb, pszDbPath);
}

CDBBackupManager::CDBBackupManager(const char* pszDbPath)
{
    m_achBackup[0] = 0;
    CopyPath(m_achDb, pszDbPath);
}

int CDBBackupManager::BackupDBFile()
{
    if (!m_achBackup[0] || !m_achDb[0])
        return SQLITE_MISUSE;
    // The copy's own connection sees only committed rows.
    pellarc::CommitAllDeferred();
    sqlite3* pSrc = OpenExisting(m_achDb, false);
    if (!pSrc)
        return SQLITE_CANTOPEN;
    const std::string strTemp = std::string(m_achBackup) + ".tmp";
    DeleteFileW(Wide(strTemp).c_str());
    sqlite3* pDst = nullptr;
    int rc = sqlite3_open_v2(strTemp.c_str(), &pDst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
    {
        // The copy is one plain file: no -wal of its own beside it.
        sqlite3_exec(pDst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_backup* pBackup = sqlite3_backup_init(pDst, "main", pSrc, "main");
        if (!pBackup)
            rc = sqlite3_errcode(pDst);
        else
        {
            // One step over one snapshot: copied in pieces, the backup would
            // start again after every write of another connection and never end
            // while the program writes. The file is in WAL mode, so its writers
            // do not wait for this reader.
            int nBusy = 0;
            do
            {
                rc = sqlite3_backup_step(pBackup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(10);
            } while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++nBusy < 1000);
            const int rcFinish = sqlite3_backup_finish(pBackup);
            rc = rc == SQLITE_DONE ? rcFinish : rc;
        }
        if (rc == SQLITE_OK)
        {
            sqlite3_exec(pDst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
            if (!IsIntact(pDst))
                rc = SQLITE_CORRUPT;
        }
    }
    sqlite3_close(pDst);
    sqlite3_close(pSrc);
    if (rc == SQLITE_OK &&
        !MoveFileExW(Wide(strTemp).c_str(), Wide(m_achBackup).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        rc = SQLITE_IOERR;
    if (rc != SQLITE_OK)
        DeleteFileW(Wide(strTemp).c_str());
    return pellarc::MapResult(rc);
}

int CDBBackupManager::CheckDBFileIntegrity()
{
    if (!m_achDb[0])
        return 0;
    sqlite3* pDb = OpenExisting(m_achDb, false);
    if (!pDb)
        return 0;
    const bool bOk = IsIntact(pDb);
    sqlite3_close(pDb);
    return bOk ? 1 : 0;
}
