#pragma once
// The library's open database files, one SQLite connection per path, shared
// by the table objects of every thread and kept until released.
#include <stdint.h>

#include <map>
#include <memory>
#include <string>

#include "UICriticalSection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pellarc {

// The tables a file can hold; every name is fixed, since stored files, the
// watchdog and later converters rely on them.
enum TableKind
{
    kTableChatRecord,
    kTableNames,
    kTableBackupFile,
    kTableRecentChats,
    kTableChatGroups,
    kTableSystemMsg,
    kTableReferInfo,
    kTableUnknown,
};
TableKind TableKindOfName(const std::string& strTable);
const char* TableNameOfType(int nType);   // null for an unknown type
const char* FileNameOfType(int nType);    // types 2 to 6 and 8

class CDbFile
{
public:
    explicit CDbFile(sqlite3* pDb) : m_pDb(pDb) {}
    ~CDbFile();
    sqlite3* Db() const { return m_pDb; }
    CUICriticalSection& Lock() { return m_lock; }

    // Under Lock(): makes sure the file is ours and holds the kind's tables.
    // A damaged or foreign file is never written: 11.
    int PrepareWrite(TableKind kind);
    // Under Lock(), outside a transaction: PrepareWrite in two steps, so that
    // a new file's tables and its first rows go in with one commit. 0 and
    // *pReady when the tables exist; 0 alone when MakeTables must follow in
    // the caller's write transaction, and TablesCommitted after its commit.
    int CheckWrite(TableKind kind, bool* pReady);
    int MakeTables(TableKind kind);
    void TablesCommitted(TableKind kind) { m_uReady |= 1u << kind; }
    // Under Lock(): 0 and *pHasTables for a file of ours; 11 for a damaged or
    // foreign one. Writes nothing.
    int PrepareRead(TableKind kind, bool* pHasTables);
    // A statement found the file damaged: it is not written again while open.
    void MarkDamaged() { m_bDamaged = true; }

    // Under Lock(): this connection's statement of a constant text, prepared
    // once and kept until the file is released; null while it is in use.
    sqlite3_stmt* Kept(const char* pszSql, int* pRc);
    // Under Lock(): the byte limit last given to this connection, -1 before one.
    int64_t& AppliedLimit() { return m_nAppliedLimit; }

    // Under Lock(): a table name this connection read from the file's name
    // table. A stored name never changes (rows are only ever added), so it
    // is read once and not on every insert.
    bool KnownTableName(int nType, std::string* pName) const;
    void RememberTableName(int nType, const std::string& strName) { m_mapTableNames[nType] = strName; }
    // Under Lock(): the name table was filled through this connection. Its
    // rows are never deleted, so every store made later need not write them
    // again (a write transaction each, waiting for any other writer).
    bool NamesStored() const { return m_bNamesStored && !m_bDamaged; }
    void MarkNamesStored() { m_bNamesStored = true; }

    // Under Lock(): chat rows written while the commit delay runs share one
    // transaction, left open until the committer, the next other write or
    // the file's release commits it. True when this call opened it.
    int BeginDeferred(bool* pBegan);
    // Under Lock(): commits the shared transaction, if one is open.
    int CommitDeferred();

private:
    int CheckOwner(bool* pEmpty);
    bool HasTables(TableKind kind);

    sqlite3* m_pDb;
    CUICriticalSection m_lock;
    bool m_bDamaged = false;
    unsigned m_uReady = 0;   // kinds whose tables are known to exist
    bool m_bNamesStored = false;
    std::map<int, std::string> m_mapTableNames;
    std::map<const char*, sqlite3_stmt*> m_mapKept;
    int64_t m_nAppliedLimit = -1;
};
using DbFilePtr = std::shared_ptr<CDbFile>;

// The open file of a path, opened on first use. bCreate makes a missing file;
// without it a missing file gives null and *pMissing.
DbFilePtr AcquireDbFile(const std::string& strPath, bool bCreate, bool* pMissing);
void ReleaseDbFile(const std::string& strPath);
void ReleaseAllDbFiles();
bool DbFileExists(const std::string& strPath);

// How long chat rows may wait for their commit, in milliseconds; 0 (the
// default) commits each insert. The committer thread commits a file's rows
// that long after the first of them.
void SetCommitDelay(int nMs);
int CommitDelay();
// Hands a file whose shared transaction was just opened to the committer.
void ScheduleCommit(const DbFilePtr& file);
// Every open file's waiting rows committed now.
void CommitAllDeferred();

// SQLite's code as the library reports it: 11 for every sign of a damaged or
// foreign file, 13 for a full one.
int MapResult(int rc);

// One prepared statement, finalised on every path; or, made from a file, the
// file's kept one, reset on every path.
class CStmt
{
public:
    CStmt(sqlite3* pDb, const char* pszSql);
    CStmt(CDbFile& file, const char* pszSql);
    ~CStmt();
    CStmt(const CStmt&) = delete;
    CStmt& operator=(const CStmt&) = delete;
    int Prepared() const { return m_rc; }
    sqlite3_stmt* Get() const { return m_pStmt; }
    CStmt& BindText(int i, const char* p, size_t n);   // bound as a blob: bytes compare as bytes
    // The same, with bytes that stay put until the next Step or Reset.
    CStmt& BindTextInPlace(int i, const char* p, size_t n);
    CStmt& BindString(int i, const char* p);           // bound as text, for SQLite's own names
    CStmt& BindInt(int i, int64_t v);
    CStmt& BindNull(int i);
    int Step();
    void Reset();

private:
    sqlite3_stmt* m_pStmt = nullptr;
    int m_rc;
    bool m_bKept = false;
};

// Runs one constant statement; SQLite's result.
int Exec(sqlite3* pDb, const char* pszSql);

// Holds a file's lock for one operation.
class CDbLock
{
public:
    explicit CDbLock(CDbFile& file) : m_file(file) { m_file.Lock().Lock(); }
    ~CDbLock() { m_file.Lock().Unlock(); }

private:
    CDbFile& m_file;
};

// A write transaction, rolled back unless committed.
class CWriteTxn
{
public:
    explicit CWriteTxn(sqlite3* pDb);
    // With the file's kept statements for its start and end.
    explicit CWriteTxn(CDbFile& file);
    ~CWriteTxn();
    int Begun() const { return m_rc; }
    int Commit();

private:
    void Start();
    int Run(const char* pszSql);

    sqlite3* m_pDb;
    CDbFile* m_pFile = nullptr;
    int m_rc;
    bool m_bOpen = false;
};

}  // namespace pellarc
