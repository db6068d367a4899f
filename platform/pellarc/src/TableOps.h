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
