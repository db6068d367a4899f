#include "DBUnreadRecord.h"

#include <windows.h>
#include <cstring>
#include <sqlite3.h>

namespace
{
std::string PellarcField(const char* p, size_t n)
{
    size_t len = 0;
    while (len < n && p[len])
        ++len;
    return std::string(p, len);
}

bool PellarcIdentifier(const char* psz)
{
    if (!psz || !*psz)
        return false;
    for (const char* p = psz; *p; ++p)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_'))
            return false;
    return true;
}

sqlite3* Db(void* p) { return static_cast<sqlite3*>(p); }
}

CDBUnreadRecord::CDBUnreadRecord(const char* pszDbPath, const char* pszTable) : m_pDb(nullptr)
{
    // The name goes into the statements, so only a plain identifier is taken.
    if (!pszDbPath || !*pszDbPath || !PellarcIdentifier(pszTable))
        return;
    m_strTable = pszTable;
    sqlite3* pDb = nullptr;
    if (sqlite3_open_v2(pszDbPath, &pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    {
        sqlite3_close(pDb);
        return;
    }
    sqlite3_busy_timeout(pDb, 2000);
    sqlite3_exec(pDb, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    std::string strCreate = "CREATE TABLE IF NOT EXISTS " + m_strTable +
                            " (id INTEGER PRIMARY KEY AUTOINCREMENT, bmulti INTEGER NOT NULL, peer TEXT NOT NULL,"
                            " roomid TEXT NOT NULL, action TEXT NOT NULL, record BLOB NOT NULL)";
    if (sqlite3_exec(pDb, strCreate.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        sqlite3_close(pDb);
        return;
    }
    m_pDb = pDb;
}

CDBUnreadRecord::~CDBUnreadRecord()
{
    if (m_pDb)
        sqlite3_close(Db(m_pDb));
}

int CDBUnreadRecord::Run(const std::string& strSql, int nBind, const char* pszText)
{
    if (!m_pDb)
        return 0;
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(Db(m_pDb), strSql.c_str(), -1, &pStmt, nullptr) != SQLITE_OK)
        return 0;
    int nIndex = 1;
    if (nBind >= 0)
        sqlite3_bind_int(pStmt, nIndex++, nBind);
    if (pszText)
        sqlite3_bind_text(pStmt, nIndex, pszText, -1, SQLITE_TRANSIENT);
    int nResult = sqlite3_step(pStmt) == SQLITE_DONE ? 1 : 0;
    sqlite3_finalize(pStmt);
    return nResult;
}

int CDBUnreadRecord::Insert(_UNREAD_RECORD tRecord)
{
    if (!m_pDb)
        return 0;
    sqlite3_stmt* pStmt = nullptr;
    std::string strSql = "INSERT INTO " + m_strTable + " (bmulti, peer, roomid, action, record) VALUES (?,?,?,?,?)";
    if (sqlite3_prepare_v2(Db(m_pDb), strSql.c_str(), -1, &pStmt, nullptr) != SQLITE_OK)
        return 0;
    std::string strPeer = PellarcField(tRecord.achPeer, sizeof(tRecord.achPeer));
    std::string strRoom = PellarcField(tRecord.achRoomId, sizeof(tRecord.achRoomId));
    std::string strAction = PellarcField(tRecord.achAction, sizeof(tRecord.achAction));
    sqlite3_bind_int(pStmt, 1, tRecord.bMulti ? 1 : 0);
    sqlite3_bind_text(pStmt, 2, strPeer.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(pStmt, 3, strRoom.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(pStmt, 4, strAction.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(pStmt, 5, &tRecord, sizeof(tRecord), SQLITE_TRANSIENT);
    int nResult = sqlite3_step(pStmt) == SQLITE_DONE ? 1 : 0;
    sqlite3_finalize(pStmt);
    return nResult;
}

int CDBUnreadRecord::Lookup(std::vector<_UNREAD_RECORD>& vecOut, int bMulti)
{
    vecOut.clear();
    if (!m_pDb)
        return 0;
    sqlite3_stmt* pStmt = nullptr;
    std::string strSql = "SELECT action, record FROM " + m_strTable + " WHERE bmulti=? ORDER BY id";
    if (sqlite3_prepare_v2(Db(m_pDb), strSql.c_str(), -1, &pStmt, nullptr) != SQLITE_OK)
        return 0;
    sqlite3_bind_int(pStmt, 1, bMulti ? 1 : 0);
    while (sqlite3_step(pStmt) == SQLITE_ROW)
    {
        // A row of another size is not a record of this layout.
        if (sqlite3_column_bytes(pStmt, 1) != static_cast<int>(sizeof(_UNREAD_RECORD)))
            continue;
        _UNREAD_RECORD tRecord;
        memcpy(&tRecord, sqlite3_column_blob(pStmt, 1), sizeof(tRecord));
        const char* pszAction = reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0));
        memset(tRecord.achAction, 0, sizeof(tRecord.achAction));
        if (pszAction)
            strncpy(tRecord.achAction, pszAction, sizeof(tRecord.achAction) - 1);
        vecOut.push_back(tRecord);
    }
    sqlite3_finalize(pStmt);
    return 1;
}

int CDBUnreadRecord::Delete(const char* pszId, int bMulti)
{
    std::string strId = pszId ? PellarcField(pszId, 127) : std::string();
    return Run("DELETE FROM " + m_strTable + (bMulti ? " WHERE bmulti=? AND roomid=?" : " WHERE bmulti=? AND peer=?"),
               bMulti ? 1 : 0, strId.c_str());
}

int CDBUnreadRecord::Delete(int bMulti)
{
    return Run("DELETE FROM " + m_strTable + " WHERE bmulti=?", bMulti ? 1 : 0);
}

int CDBUnreadRecord::DeleteAll()
{
    return Run("DELETE FROM " + m_strTable, -1);
}

int CDBUnreadRecord::UpdateAddMark(int bMulti)
{
    return Run("UPDATE " + m_strTable + " SET action='add' WHERE bmulti=?", bMulti ? 1 : 0);
}
