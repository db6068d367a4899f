#include "DBTReferManager.h"

#include <string.h>

#include "TableOps.h"

using namespace pellarc;

namespace {

std::string Bounded(const char* p, size_t nMax)
{
    return p ? std::string(p, strnlen(p, nMax)) : std::string();
}

}  // namespace

CDBTReferManager::CDBTReferManager(const char* pszPath, const char* pszTable)
    : m_strPath(pszPath ? pszPath : ""), m_strTable(pszTable ? pszTable : "")
{
}

int CDBTReferManager::Lookup(_REFER_INFO& row)
{
    if (TableKindOfName(m_strTable) != kTableReferInfo)
        return 0;
    CTableRead read(m_strPath, kTableReferInfo);
    if (!read.Ready())
        return 0;
    const std::string room = FieldString(row.achRoomId, sizeof(row.achRoomId));
    const std::string ident = FieldString(row.achIdentity, sizeof(row.achIdentity));
    CStmt st(read.FilePtr()->Db(), "SELECT row FROM refer_info WHERE room=? AND ident=?");
    st.BindText(1, room.data(), room.size()).BindText(2, ident.data(), ident.size());
    if (st.Step() != SQLITE_ROW)
        return 0;
    _REFER_INFO stored;
    if (!UnpackRow(st.Get(), 0, &stored))
    {
        read.FilePtr()->MarkDamaged();
        return 0;
    }
    row = stored;
    return 1;
}

int CDBTReferManager::Insert(const _REFER_INFO& given)
{
    if (TableKindOfName(m_strTable) != kTableReferInfo)
        return SQLITE_MISUSE;
    int r = 0;
    DbFilePtr file = OpenTable(m_strPath, kTableReferInfo, true, &r);
    if (!file)
        return r;
    CDbLock lock(*file);
    if ((r = file->PrepareWrite(kTableReferInfo)) != 0)
        return r;
    // Texts are kept terminated in their fields whatever the caller filled.
    _REFER_INFO row = given;
    row.achRoomId[sizeof(row.achRoomId) - 1] = 0;
    row.achIdentity[sizeof(row.achIdentity) - 1] = 0;
    const std::string room = FieldString(row.achRoomId, sizeof(row.achRoomId));
    const std::string ident = FieldString(row.achIdentity, sizeof(row.achIdentity));
    const std::string packed = PackRow(row);
    CStmt st(file->Db(), "INSERT OR REPLACE INTO refer_info(room, ident, tm, row) VALUES(?, ?, ?, ?)");
    st.BindText(1, room.data(), room.size())
        .BindText(2, ident.data(), ident.size())
        .BindInt(3, row.llTime)
        .BindText(4, packed.data(), packed.size());
    return MapResult(st.Step());
}

int CDBTReferManager::Delete(const char* pszRoomId, const char* pszKey)
{
    if (TableKindOfName(m_strTable) != kTableReferInfo || !pszRoomId || !pszKey)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kTableReferInfo);
    if (!read.Ready())
        return read.Result();
    const std::string room = Bounded(pszRoomId, 127);
    const std::string key = Bounded(pszKey, 63);
    CStmt st(read.FilePtr()->Db(), "DELETE FROM refer_info WHERE room=? AND ident=?");
    st.BindText(1, room.data(), room.size()).BindText(2, key.data(), key.size());
    return MapResult(st.Step());
}

int CDBTReferManager::LookupByTime(const char* pszRoomId, std::vector<_REFER_INFO>& rows)
{
    rows.clear();
    if (TableKindOfName(m_strTable) != kTableReferInfo || !pszRoomId)
        return SQLITE_MISUSE;
    CTableRead read(m_strPath, kTableReferInfo);
    if (!read.Ready())
        return read.Result();
    const std::string room = Bounded(pszRoomId, 127);
    CStmt st(read.FilePtr()->Db(), "SELECT row FROM refer_info WHERE room=? ORDER BY tm DESC, rowid DESC");
    st.BindText(1, room.data(), room.size());
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW)
    {
        _REFER_INFO row;
        if (!UnpackRow(st.Get(), 0, &row))
        {
            read.FilePtr()->MarkDamaged();
            return 11;
        }
        rows.push_back(row);
    }
    return MapResult(rc);
}
