/*
 * Stores system messages and reads them back by page, time range or day of a month. Each object
 * serves one kind, given at construction, which Insert writes beside the message and the queries
 * filter by. The message is packed whole into one column, with its time repeated in tm for the
 * range conditions. Insert returns 1 for success and the counting calls give 0 on failure, whereas
 * the page and month lookups return 0 for success.
 */
#include "DBSystemMsgManage.h"

#include <string.h>

#include "TableOps.h"

using namespace pellarc;

CDBSystemMsgManage::CDBSystemMsgManage(const char* pszPath, const char* pszTable, int nKind)
    : m_strPath(pszPath ? pszPath : ""), m_strTable(pszTable ? pszTable : ""), m_nKind(nKind)
{
}

bool CDBSystemMsgManage::Mine() const { return TableKindOfName(m_strTable) == kTableSystemMsg; }

int CDBSystemMsgManage::Insert(const _SYSTEM_MSG& given)
{
    if (!Mine())
        return 0;
    int r = 0;
    DbFilePtr file = OpenTable(m_strPath, kTableSystemMsg, true, &r);
    if (!file)
        return 0;
    CDbLock lock(*file);
    if (file->PrepareWrite(kTableSystemMsg) != 0)
        return 0;
    // Texts stay terminated in their fields whatever the caller filled.
    _SYSTEM_MSG row = given;
    row.achTitle[sizeof(row.achTitle) - 1] = 0;
    row.achContent[sizeof(row.achContent) - 1] = 0;
    row.achVersion[sizeof(row.achVersion) - 1] = 0;
    const std::string packed = PackRow(row);
    CStmt st(file->Db(), "INSERT INTO system_msg(kind, tm, row) VALUES(?, ?, ?)");
    // The kind comes from this object and not from the message, so a message is found again only
    // through an object of the same kind.
    st.BindInt(1, m_nKind).BindInt(2, row.llTime).BindText(3, packed.data(), packed.size());
    return MapResult(st.Step()) == 0 ? 1 : 0;
}

int CDBSystemMsgManage::GetRstCountByType()
{
    if (!Mine())
        return 0;
    CTableRead read(m_strPath, kTableSystemMsg);
    if (!read.Ready())
        return 0;
    CStmt st(read.FilePtr()->Db(), "SELECT COUNT(*) FROM system_msg WHERE kind=?");
    st.BindInt(1, m_nKind);
    return st.Step() == SQLITE_ROW ? sqlite3_column_int(st.Get(), 0) : 0;
}

// Pages count from 1, in the order of ids: page 3 of size 20 skips 40 rows. A page past the end
// adds nothing and returns 0, as do a page or size below 1.
int CDBSystemMsgManage::LookupPageRstByType(std::vector<_SYSTEM_MSG>& rows, int nPage, int nPageSize)
{
    if (!Mine() || nPage < 1 || nPageSize < 1)
        return 0;
    CTableRead read(m_strPath, kTableSystemMsg);
    if (!read.Ready())
        return read.Result();
    CStmt st(read.FilePtr()->Db(), "SELECT row FROM system_msg WHERE kind=? ORDER BY id LIMIT ? OFFSET ?");
    // Widened to 64 bits before multiplying, so a high page number cannot overflow int.
    st.BindInt(1, m_nKind).BindInt(2, nPageSize).BindInt(3, static_cast<int64_t>(nPage - 1) * nPageSize);
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW)
    {
        _SYSTEM_MSG row;
        if (!UnpackRow(st.Get(), 0, &row))
        {
            read.FilePtr()->MarkDamaged();
            return 11;
        }
        rows.push_back(row);
    }
    return MapResult(rc);
}

// Counts from llFrom up to but not including llTo; an llTo of 0 means no upper end.
int CDBSystemMsgManage::GetRstCountByTime(int64_t llFrom, int64_t llTo)
{
    if (!Mine())
        return 0;
    CTableRead read(m_strPath, kTableSystemMsg);
    if (!read.Ready())
        return 0;
    CStmt st(read.FilePtr()->Db(), llTo ? "SELECT COUNT(*) FROM system_msg WHERE kind=? AND tm>=? AND tm<?"
                                        : "SELECT COUNT(*) FROM system_msg WHERE kind=? AND tm>=?");
    st.BindInt(1, m_nKind).BindInt(2, llFrom);
    if (llTo)
        st.BindInt(3, llTo);
    return st.Step() == SQLITE_ROW ? sqlite3_column_int(st.Get(), 0) : 0;
}

// Sets abyDays[d] to 1 for each day d that has a message. The array is indexed from 1, so it needs
// nLastDay + 1 entries, and flags are only set here, so the caller clears them first.
int CDBSystemMsgManage::GetRstMonthCount(int64_t llMonthStart, unsigned char* abyDays, int nLastDay)
{
    if (!Mine() || !abyDays)
        return 0;
    if (nLastDay > 31)
        nLastDay = 31;
    CTableRead read(m_strPath, kTableSystemMsg);
    if (!read.Ready())
        return read.Result();
    const int64_t kDay = 86400;
    CStmt st(read.FilePtr()->Db(), "SELECT DISTINCT (tm-?)/? FROM system_msg WHERE kind=? AND tm>=? AND tm<?");
    st.BindInt(1, llMonthStart).BindInt(2, kDay).BindInt(3, m_nKind).BindInt(4, llMonthStart)
        .BindInt(5, llMonthStart + nLastDay * kDay);
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW)
    {
        // Days are blocks of 86400 seconds from llMonthStart: a message 200000 seconds in gives
        // 200000 / 86400 = 2, which is day 3.
        const int day = sqlite3_column_int(st.Get(), 0) + 1;
        if (day >= 1 && day <= nLastDay)
            abyDays[day] = 1;
    }
    return MapResult(rc);
}
