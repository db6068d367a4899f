#pragma once
// What the small tables (backup files, chat index) share: a file opened for
// one operation, and rows packed whole.
#include <string>

#include "DbFile.h"
#include "RowPack.h"
#include "sqlite3.h"

namespace pellarc {

// The file of a table for one operation; *pResult tells why there is none
// (0 with no file and bWrite false: nothing stored yet).
inline DbFilePtr OpenTable(const std::string& strPath, TableKind kind, bool bWrite, int* pResult)
{
    *pResult = 0;
    DbFilePtr file = AcquireDbFile(strPath, bWrite, nullptr);
    if (!file)
    {
        *pResult = bWrite ? SQLITE_CANTOPEN : 0;
        return nullptr;
    }
    return file;
}

// A table's file, opened and locked for one read. Ready() when its tables can
// be read; otherwise Result() is what the operation gives: 0 when nothing is
// stored yet, else the file's verdict.
class CTableRead
{
public:
    CTableRead(const std::string& strPath, TableKind kind) : m_file(AcquireDbFile(strPath, false, nullptr))
    {
        if (!m_file)
            return;
        m_file->Lock().Lock();
        m_rc = m_file->PrepareRead(kind, &m_bHas);
    }
    ~CTableRead()
    {
        if (m_file)
            m_file->Lock().Unlock();
    }
    CTableRead(const CTableRead&) = delete;
    CTableRead& operator=(const CTableRead&) = delete;

    bool Opened() const { return m_file != nullptr; }
    bool HasTables() const { return m_bHas; }
    int Result() const { return m_rc; }
    bool Ready() const { return m_file && m_rc == 0 && m_bHas; }
    const DbFilePtr& FilePtr() const { return m_file; }

private:
    DbFilePtr m_file;
    int m_rc = 0;
    bool m_bHas = false;
};

template <class TRow>
std::string PackRow(const TRow& row)
{
    std::string s;
    PackZeroRuns(reinterpret_cast<const uint8_t*>(&row), sizeof(TRow), &s);
    return s;
}

template <class TRow>
bool UnpackRow(sqlite3_stmt* st, int nColumn, TRow* pRow)
{
    const void* p = sqlite3_column_blob(st, nColumn);
    const int n = sqlite3_column_bytes(st, nColumn);
    return UnpackZeroRuns(static_cast<const uint8_t*>(p ? p : ""), p ? n : 0, reinterpret_cast<uint8_t*>(pRow),
                          sizeof(TRow));
}

inline std::string FieldString(const char* p, size_t nWidth)
{
    return std::string(p, FieldLength(p, nWidth));
}

}  // namespace pellarc
