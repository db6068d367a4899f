#include "DbFile.h"

#include <windows.h>

#include <string.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "ChatSearch.h"
#include "sqlite3.h"

namespace pellarc {

namespace {

// Every commit waits for the disk: a message once shown as stored survives a
// power loss too, not only a crash of the program.
const char kSynchronous[] = "PRAGMA synchronous=FULL";

// Marks a file as the library's own, so that another program's database is
// never taken for an empty one and written to.
const int kApplicationId = 0x564C4352;

struct TTableInfo
{
    const char* pszName;
    TableKind kind;
    const char* pszSchema;
    const char* pszProbe;   // a table that exists once the schema is in place
};

const TTableInfo kTables[] = {
    {"chat_record", kTableChatRecord,
     "CREATE TABLE IF NOT EXISTS chat_key(key INTEGER PRIMARY KEY, acc BLOB NOT NULL, tgt BLOB NOT NULL,"
     " UNIQUE(tgt, acc));"
     "CREATE TABLE IF NOT EXISTS chat_text(id INTEGER PRIMARY KEY, key INTEGER NOT NULL,"
     " tm INTEGER NOT NULL, txt BLOB NOT NULL);"
     "CREATE INDEX IF NOT EXISTS chat_text_key ON chat_text(key);"
     "CREATE TABLE IF NOT EXISTS chat_record(id INTEGER PRIMARY KEY, row BLOB NOT NULL);",
     "chat_record"},
    {"table_names", kTableNames,
     "CREATE TABLE IF NOT EXISTS table_names(type INTEGER PRIMARY KEY, name TEXT NOT NULL);",
     "table_names"},
    {"backup_file", kTableBackupFile,
     "CREATE TABLE IF NOT EXISTS backup_file(id INTEGER PRIMARY KEY AUTOINCREMENT, tgt BLOB NOT NULL,"
     " file BLOB NOT NULL, first INTEGER NOT NULL, last INTEGER NOT NULL, tfirst INTEGER NOT NULL,"
     " tlast INTEGER NOT NULL, row BLOB NOT NULL);"
     "CREATE INDEX IF NOT EXISTS backup_file_tgt ON backup_file(tgt, first);",
     "backup_file"},
    {"recent_chats", kTableRecentChats,
     "CREATE TABLE IF NOT EXISTS recent_chats(seq INTEGER PRIMARY KEY, id BLOB NOT NULL UNIQUE,"
     " type INTEGER NOT NULL, row BLOB NOT NULL);",
     "recent_chats"},
    {"chat_groups", kTableChatGroups,
     "CREATE TABLE IF NOT EXISTS chat_groups(seq INTEGER PRIMARY KEY, id BLOB NOT NULL UNIQUE,"
     " type INTEGER NOT NULL, row BLOB NOT NULL);",
     "chat_groups"},
    {"system_msg", kTableSystemMsg,
     "CREATE TABLE IF NOT EXISTS system_msg(id INTEGER PRIMARY KEY, kind INTEGER NOT NULL,"
     " tm INTEGER NOT NULL, row BLOB NOT NULL);",
     "system_msg"},
    {"refer_info", kTableReferInfo,
     "CREATE TABLE IF NOT EXISTS refer_info(room BLOB NOT NULL, ident BLOB NOT NULL, tm INTEGER NOT NULL,"
     " row BLOB NOT NULL, PRIMARY KEY(room, ident));"
     "CREATE INDEX IF NOT EXISTS refer_info_tm ON refer_info(room, tm);",
     "refer_info"},
};

const TTableInfo* InfoOf(TableKind kind)
{
    for (const TTableInfo& t : kTables)
        if (t.kind == kind)
            return &t;
    return nullptr;
}

bool InWal(sqlite3* pDb)
{
    CStmt st(pDb, "PRAGMA journal_mode");
    return st.Step() == SQLITE_ROW &&
           sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), 0)), "wal") == 0;
}

std::wstring WidePath(const std::string& strPath)
{
    std::wstring w;
    const int n = MultiByteToWideChar(CP_UTF8, 0, strPath.c_str(), -1, nullptr, 0);
    if (n > 0)
    {
        w.resize(n);
        MultiByteToWideChar(CP_UTF8, 0, strPath.c_str(), -1, &w[0], n);
        w.resize(n - 1);
    }
    return w;
}

std::mutex& CacheMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, DbFilePtr>& Cache()
{
    static std::map<std::string, DbFilePtr>* p = new std::map<std::string, DbFilePtr>();
    return *p;
}

}  // namespace

TableKind TableKindOfName(const std::string& strTable)
{
    for (const TTableInfo& t : kTables)
        if (strTable == t.pszName)
            return t.kind;
    return kTableUnknown;
}

const char* TableNameOfType(int nType)
{
    switch (nType)
    {
    case 0:
    case 1: return "chat_record";
    case 2: return "table_names";
    case 3: return "backup_file";
    case 4: return "recent_chats";
    case 5: return "chat_groups";
    case 6: return "system_msg";
    case 8: return "refer_info";
    default: return nullptr;
    }
}

const char* FileNameOfType(int nType)
{
    switch (nType)
    {
    case 2: return "tables.db";
    case 3: return "backupfiles.db";
    case 4: return "recentchats.db";
    case 5: return "chatgroups.db";
    case 6: return "systemmsg.db";
    case 8: return "refer.db";
    default: return nullptr;
    }
}

int MapResult(int rc)
{
    switch (rc & 0xFF)
    {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return 0;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return 11;
    case SQLITE_FULL: return 13;
    default: return rc & 0xFF;
    }
}

CDbFile::~CDbFile()
{
    // Closing would roll the waiting rows back.
    CommitDeferred();
    for (auto& it : m_mapKept)
        sqlite3_finalize(it.second);
    sqlite3_close_v2(m_pDb);
}

bool CDbFile::KnownTableName(int nType, std::string* pName) const
{
    if (m_bDamaged)
        return false;
    const auto it = m_mapTableNames.find(nType);
    if (it == m_mapTableNames.end())
        return false;
    *pName = it->second;
    return true;
}

int CDbFile::BeginDeferred(bool* pBegan)
{
    *pBegan = false;
    if (!sqlite3_get_autocommit(m_pDb))
        return SQLITE_OK;
    const int rc = Exec(m_pDb, "BEGIN IMMEDIATE");
    *pBegan = rc == SQLITE_OK;
    return rc;
}

int CDbFile::CommitDeferred()
{
    if (sqlite3_get_autocommit(m_pDb))
        return SQLITE_OK;
    return Exec(m_pDb, "COMMIT");
}

int CDbFile::CheckOwner(bool* pEmpty)
{
    *pEmpty = false;
    if (m_bDamaged)
        return 11;
    int appId = 0;
    {
        CStmt st(m_pDb, "PRAGMA application_id");
        int rc = st.Prepared() ? st.Prepared() : st.Step();
        if (rc != SQLITE_ROW)
        {
            if (MapResult(rc) == 11)
                m_bDamaged = true;
            return MapResult(rc);
        }
        appId = sqlite3_column_int(st.Get(), 0);
    }
    if (appId == kApplicationId)
        return 0;
    if (appId != 0)
        return 11;
    CStmt st(m_pDb, "SELECT count(*) FROM sqlite_master");
    int rc = st.Prepared() ? st.Prepared() : st.Step();
    if (rc != SQLITE_ROW)
    {
        if (MapResult(rc) == 11)
            m_bDamaged = true;
        return MapResult(rc);
    }
    if (sqlite3_column_int(st.Get(), 0) != 0)
        return 11;   // another program's database
    *pEmpty = true;
    return 0;
}

bool CDbFile::HasTables(TableKind kind)
{
    const TTableInfo* pInfo = InfoOf(kind);
    if (!pInfo)
        return false;
    CStmt st(m_pDb, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
    st.BindString(1, pInfo->pszProbe);
    return st.Step() == SQLITE_ROW;
}

int CDbFile::PrepareRead(TableKind kind, bool* pHasTables)
{
    *pHasTables = false;
    bool bEmpty = false;
    const int r = CheckOwner(&bEmpty);
    if (r != 0 || bEmpty)
        return r;
    *pHasTables = HasTables(kind);
    return 0;
}

int CDbFile::CheckWrite(TableKind kind, bool* pReady)
{
    *pReady = false;
    if (!InfoOf(kind))
        return SQLITE_MISUSE;
    if (m_bDamaged)
        return 11;
    const unsigned bit = 1u << kind;
    if (m_uReady & bit)
    {
        *pReady = true;
        return 0;
    }
    bool bEmpty = false;
    const int r = CheckOwner(&bEmpty);
    if (r != 0)
        return r;
    if (!bEmpty && HasTables(kind))
    {
        m_uReady |= bit;
        *pReady = true;
        return 0;
    }
    if (bEmpty && !InWal(m_pDb))
    {
        // The journal mode is fixed before the first write and stays in the file.
        // Its switch writes the first page alone: an empty file has nothing a
        // journal or a sync would keep, and SQLite switches from an in-memory
        // journal to WAL with none. A file another writer switched already
        // is left as it is: leaving WAL would wait for that writer.
        int rc = Exec(m_pDb, "PRAGMA journal_mode=MEMORY");
        if (rc == SQLITE_OK)
            rc = Exec(m_pDb, "PRAGMA synchronous=OFF");
        if (rc == SQLITE_OK)
            rc = Exec(m_pDb, "PRAGMA journal_mode=WAL");
        const int rcSync = Exec(m_pDb, kSynchronous);
        if (rc == SQLITE_OK)
            rc = rcSync;
        if (rc != SQLITE_OK)
            return MapResult(rc);
    }
    return 0;
}

int CDbFile::MakeTables(TableKind kind)
{
    const TTableInfo* pInfo = InfoOf(kind);
    if (!pInfo)
        return SQLITE_MISUSE;
    // Another process may have made the file ours meanwhile: look again under its lock.
    bool bEmpty = false;
    const int r = CheckOwner(&bEmpty);
    if (r != 0)
        return r;
    int rc = SQLITE_OK;
    if (bEmpty)
    {
        static_assert(kApplicationId == 0x564C4352, "the pragma below carries the same value");
        rc = Exec(m_pDb, "PRAGMA application_id=1447838546");
    }
    if (rc == SQLITE_OK)
        rc = Exec(m_pDb, pInfo->pszSchema);
    // New chat texts get their search index at once, its mark at the start.
    if (rc == SQLITE_OK && kind == kTableChatRecord && ChatSearchAvailable())
        rc = Exec(m_pDb, kChatSearchSchema);
    return MapResult(rc);
}

int CDbFile::PrepareWrite(TableKind kind)
{
    bool bReady = false;
    int r = CheckWrite(kind, &bReady);
    if (r != 0 || bReady)
        return r;
    CWriteTxn txn(m_pDb);
    if (txn.Begun() != SQLITE_OK)
        return MapResult(txn.Begun());
    r = MakeTables(kind);
    if (r != 0)
        return r;
    r = MapResult(txn.Commit());
    if (r == 0)
        TablesCommitted(kind);
    return r;
}

sqlite3_stmt* CDbFile::Kept(const char* pszSql, int* pRc)
{
    *pRc = SQLITE_OK;
    sqlite3_stmt*& pStmt = m_mapKept[pszSql];
    if (!pStmt)
        *pRc = sqlite3_prepare_v3(m_pDb, pszSql, -1, SQLITE_PREPARE_PERSISTENT, &pStmt, nullptr);
    return pStmt && !sqlite3_stmt_busy(pStmt) ? pStmt : nullptr;
}

bool DbFileExists(const std::string& strPath)
{
    const DWORD attr = GetFileAttributesW(WidePath(strPath).c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// A new file's folders, made as SQLite makes none.
void MakeParentFolders(const std::wstring& strPath)
{
    const size_t at = strPath.find_last_of(L"\\/");
    if (at == std::wstring::npos || at == 0)
        return;
    const std::wstring folder = strPath.substr(0, at);
    const DWORD attr = GetFileAttributesW(folder.c_str());
    if (attr != INVALID_FILE_ATTRIBUTES || folder.back() == L':')
        return;
    MakeParentFolders(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
}

}  // namespace

DbFilePtr AcquireDbFile(const std::string& strPath, bool bCreate, bool* pMissing)
{
    if (pMissing)
        *pMissing = false;
    std::lock_guard<std::mutex> guard(CacheMutex());
    auto it = Cache().find(strPath);
    if (it != Cache().end())
        return it->second;
    if (strPath.empty() || !DbFileExists(strPath))
    {
        if (!bCreate || strPath.empty())
        {
            if (pMissing)
                *pMissing = true;
            return nullptr;
        }
        MakeParentFolders(WidePath(strPath));
    }
    sqlite3* pDb = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (bCreate ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(strPath.c_str(), &pDb, flags, nullptr) != SQLITE_OK)
    {
        sqlite3_close_v2(pDb);
        return nullptr;
    }
    // The watchdog and a second client may share a file: wait for their locks.
    sqlite3_busy_timeout(pDb, 10000);
    Exec(pDb, kSynchronous);
    // A keyword's matches lie spread over the whole text table: with the
    // default 2 MiB a search and its page drop each other's pages, and each
    // re-reads them from the file.
    Exec(pDb, "PRAGMA cache_size=-16384");
    DbFilePtr file = std::make_shared<CDbFile>(pDb);
    Cache()[strPath] = file;
    return file;
}

namespace {

// A released file may still be held by a reader: its rows are committed now,
// or a new connection to the path would wait for its write lock.
void CommitReleased(const DbFilePtr& file)
{
    if (file)
    {
        CDbLock lock(*file);
        file->CommitDeferred();
    }
}

}  // namespace

void ReleaseDbFile(const std::string& strPath)
{
    DbFilePtr released;
    {
        std::lock_guard<std::mutex> guard(CacheMutex());
        auto it = Cache().find(strPath);
        if (it != Cache().end())
        {
            released = it->second;
            Cache().erase(it);
        }
    }
    CommitReleased(released);
}

void ReleaseAllDbFiles()
{
    std::map<std::string, DbFilePtr> released;
    {
        std::lock_guard<std::mutex> guard(CacheMutex());
        released.swap(Cache());
    }
    for (auto& it : released)
        CommitReleased(it.second);
}

namespace {

std::atomic<int> g_nCommitDelayMs(0);

// The files whose shared transaction waits for its commit, and when each was
// opened; one thread commits them.
struct TCommitter
{
    std::mutex lock;
    std::vector<std::pair<std::weak_ptr<CDbFile>, ULONGLONG>> vecDue;
    HANDLE hWake = nullptr;
    bool bStarted = false;
};

TCommitter& Committer()
{
    static TCommitter* p = new TCommitter();
    return *p;
}

DWORD WINAPI CommitterThread(void*)
{
    TCommitter& c = Committer();
    for (;;)
    {
        std::vector<std::weak_ptr<CDbFile>> vecNow;
        DWORD dwWait = INFINITE;
        {
            std::lock_guard<std::mutex> guard(c.lock);
            const ULONGLONG now = GetTickCount64();
            const ULONGLONG delay = static_cast<ULONGLONG>(g_nCommitDelayMs.load());
            for (size_t i = 0; i < c.vecDue.size();)
            {
                const ULONGLONG due = c.vecDue[i].second + delay;
                if (due <= now)
                {
                    vecNow.push_back(c.vecDue[i].first);
                    c.vecDue.erase(c.vecDue.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                dwWait = std::min<DWORD>(dwWait, static_cast<DWORD>(due - now));
                ++i;
            }
        }
        for (const std::weak_ptr<CDbFile>& w : vecNow)
            if (DbFilePtr file = w.lock())
            {
                CDbLock lock(*file);
                if (file->CommitDeferred() != SQLITE_OK && !sqlite3_get_autocommit(file->Db()))
                {
                    // Tried again after another delay; the rows stay readable meanwhile.
                    std::lock_guard<std::mutex> guard(c.lock);
                    c.vecDue.emplace_back(file, GetTickCount64());
                }
            }
        if (vecNow.empty())
            WaitForSingleObject(c.hWake, dwWait);
    }
}

}  // namespace

void SetCommitDelay(int nMs)
{
    g_nCommitDelayMs = nMs > 0 ? nMs : 0;
    if (nMs <= 0)
        CommitAllDeferred();
}

int CommitDelay()
{
    return g_nCommitDelayMs.load();
}

void ScheduleCommit(const DbFilePtr& file)
{
    TCommitter& c = Committer();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.bStarted)
    {
        c.hWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        HANDLE hThread = c.hWake ? CreateThread(nullptr, 0, CommitterThread, nullptr, 0, nullptr) : nullptr;
        if (!hThread)
        {
            // No committer: the rows go in at once.
            CDbLock lock(*file);
            file->CommitDeferred();
            return;
        }
        CloseHandle(hThread);
        c.bStarted = true;
    }
    c.vecDue.emplace_back(file, GetTickCount64());
    SetEvent(c.hWake);
}

void CommitAllDeferred()
{
    std::vector<DbFilePtr> files;
    {
        std::lock_guard<std::mutex> guard(CacheMutex());
        for (auto& it : Cache())
            files.push_back(it.second);
    }
    for (const DbFilePtr& file : files)
        CommitReleased(file);
}

CStmt::CStmt(sqlite3* pDb, const char* pszSql)
{
    m_rc = sqlite3_prepare_v2(pDb, pszSql, -1, &m_pStmt, nullptr);
}

CStmt::CStmt(CDbFile& file, const char* pszSql)
{
    m_pStmt = file.Kept(pszSql, &m_rc);
    m_bKept = m_pStmt != nullptr;
    // One in use already, or one that would not prepare: a statement of its own.
    if (!m_bKept)
        m_rc = sqlite3_prepare_v2(file.Db(), pszSql, -1, &m_pStmt, nullptr);
}

CStmt::~CStmt()
{
    if (!m_bKept)
        sqlite3_finalize(m_pStmt);
    else
        Reset();
}

CStmt& CStmt::BindText(int i, const char* p, size_t n)
{
    if (m_pStmt)
        sqlite3_bind_blob(m_pStmt, i, n ? p : "", static_cast<int>(n), SQLITE_TRANSIENT);
    return *this;
}

CStmt& CStmt::BindTextInPlace(int i, const char* p, size_t n)
{
    if (m_pStmt)
        sqlite3_bind_blob(m_pStmt, i, n ? p : "", static_cast<int>(n), SQLITE_STATIC);
    return *this;
}

CStmt& CStmt::BindString(int i, const char* p)
{
    if (m_pStmt)
        sqlite3_bind_text(m_pStmt, i, p, -1, SQLITE_TRANSIENT);
    return *this;
}

CStmt& CStmt::BindInt(int i, int64_t v)
{
    if (m_pStmt)
        sqlite3_bind_int64(m_pStmt, i, v);
    return *this;
}

CStmt& CStmt::BindNull(int i)
{
    if (m_pStmt)
        sqlite3_bind_null(m_pStmt, i);
    return *this;
}

int CStmt::Step()
{
    if (!m_pStmt)
        return m_rc ? m_rc : SQLITE_MISUSE;
    return sqlite3_step(m_pStmt);
}

void CStmt::Reset()
{
    if (m_pStmt)
    {
        sqlite3_reset(m_pStmt);
        sqlite3_clear_bindings(m_pStmt);
    }
}

int Exec(sqlite3* pDb, const char* pszSql)
{
    return sqlite3_exec(pDb, pszSql, nullptr, nullptr, nullptr);
}

CWriteTxn::CWriteTxn(sqlite3* pDb) : m_pDb(pDb)
{
    Start();
}

CWriteTxn::CWriteTxn(CDbFile& file) : m_pDb(file.Db()), m_pFile(&file)
{
    Start();
}

void CWriteTxn::Start()
{
    // Chat rows waiting for their commit go in first: a write never joins them.
    if (!sqlite3_get_autocommit(m_pDb))
    {
        m_rc = Run("COMMIT");
        if (m_rc != SQLITE_OK)
            return;
    }
    // IMMEDIATE takes the write lock at once, so the busy wait applies here
    // and not half-way through the rows.
    m_rc = Run("BEGIN IMMEDIATE");
    m_bOpen = m_rc == SQLITE_OK;
}

CWriteTxn::~CWriteTxn()
{
    if (m_bOpen)
        Run("ROLLBACK");
}

int CWriteTxn::Commit()
{
    const int rc = Run("COMMIT");
    if (rc == SQLITE_OK)
        m_bOpen = false;
    return rc;
}

int CWriteTxn::Run(const char* pszSql)
{
    if (!m_pFile)
        return Exec(m_pDb, pszSql);
    CStmt st(*m_pFile, pszSql);
    if (st.Prepared() != SQLITE_OK)
        return st.Prepared();
    const int rc = st.Step();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace pellarc
