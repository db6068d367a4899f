/*
 * Checks the system message table, in which one table holds several channels told apart by a kind
 * number. The fixture keeps only a path and makes a fresh manager for each operation, so what one
 * call stores reaches the next through the file alone. The tests cover paging and counting within
 * a kind, the termination of text that fills its buffer, and the marking of days that have
 * messages.
 */
#include <gtest/gtest.h>

#include "DBSystemMsgManage.h"
#include "PellarcTestKit.h"

using namespace pellarctest;

namespace {

_SYSTEM_MSG MakeMsg(const char* content, int64_t t, int kind)
{
    _SYSTEM_MSG m;
    memset(&m, 0, sizeof(m));
    SetText(m.achContent, sizeof(m.achContent), content);
    m.llTime = t;
    m.nKind = kind;
    return m;
}

std::vector<std::string> Contents(const std::vector<_SYSTEM_MSG>& rows)
{
    std::vector<std::string> v;
    for (const _SYSTEM_MSG& r : rows)
        v.push_back(r.achContent);
    return v;
}

}  // namespace

class SystemMsgTable : public ::testing::Test
{
protected:
    SystemMsgTable() : m_dir(L"sysmsg"), m_path(m_dir.Path("systemmsg.db")) {}
    // The manager is made anew on each call and keeps nothing between calls. Kind is fixed at
    // construction and selects the rows that the object reads and writes.
    CDBSystemMsgManage Channel(int kind) { return CDBSystemMsgManage(m_path.c_str(), "system_msg", kind); }
    CScratchDir m_dir;
    std::string m_path;
};

TEST_F(SystemMsgTable, NamesTheTableOfTypeSix)
{
    char name[MAX_PATH] = {};
    char table[128] = {};
    ASSERT_TRUE(GetBussinessPtr()->GetDBFileName(name, emSystemMsg));
    EXPECT_STREQ("systemmsg.db", name);
    ASSERT_TRUE(GetBussinessPtr()->GetTblName(m_dir.Path("tables.db").c_str(), table, emSystemMsg));
    EXPECT_STREQ("system_msg", table);
}

// Insert returns 1 for success, while LookupPageRstByType returns 0 for it.
TEST_F(SystemMsgTable, EachKindPagesItsOwnRowsOldestFirst)
{
    EXPECT_EQ(0, Channel(0).GetRstCountByType()) << "nothing stored yet";
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(1, Channel(0).Insert(MakeMsg(("meeting " + std::to_string(i)).c_str(), 1000 + i, 0)));
    // The object's kind decides the channel, not the row's field.
    ASSERT_EQ(1, Channel(1).Insert(MakeMsg("nms", 1002, 0)));
    EXPECT_EQ(5, Channel(0).GetRstCountByType());
    EXPECT_EQ(1, Channel(1).GetRstCountByType());

    std::vector<_SYSTEM_MSG> rows;
    // Pages count from 1: page 2 of size 2 skips two rows and gives meetings 2 and 3.
    ASSERT_EQ(0, Channel(0).LookupPageRstByType(rows, 2, 2));
    EXPECT_EQ((std::vector<std::string>{"meeting 2", "meeting 3"}), Contents(rows));
    // Page 3 has only meeting 4 left; it lands behind the two rows already there, because the call
    // does not empty the vector.
    ASSERT_EQ(0, Channel(0).LookupPageRstByType(rows, 3, 2));
    EXPECT_EQ((std::vector<std::string>{"meeting 2", "meeting 3", "meeting 4"}), Contents(rows)) << "appended";
    rows.clear();
    // Page 4 would skip six rows of five.
    Channel(0).LookupPageRstByType(rows, 4, 2);
    Channel(0).LookupPageRstByType(rows, 0, 2);
    EXPECT_TRUE(rows.empty()) << "pages past the end and page 0 give nothing";

    // The start is included and an end of 0 means open: 1002, 1003 and 1004 count.
    EXPECT_EQ(3, Channel(0).GetRstCountByTime(1002, 0));
    // The end is excluded: of 1001 to 1003 only 1001 and 1002 count.
    EXPECT_EQ(2, Channel(0).GetRstCountByTime(1001, 1003));
    EXPECT_EQ(1, Channel(1).GetRstCountByTime(1002, 0));
    EXPECT_EQ(0, Channel(0).GetRstCountByTime(2000, 0));
}

TEST_F(SystemMsgTable, RowsComeBackWholeAndTerminated)
{
    _SYSTEM_MSG m = MakeMsg("", 42, 1);
    // Both texts fill their arrays to the last byte with no terminator. They must come back cut by
    // one character, 1023 and 127, with a terminator in the last place.
    memset(m.achContent, 'x', sizeof(m.achContent));
    memset(m.achTitle, 't', sizeof(m.achTitle));
    SetText(m.achVersion, sizeof(m.achVersion), "2.6.2");
    ASSERT_EQ(1, Channel(1).Insert(m));
    std::vector<_SYSTEM_MSG> rows;
    ASSERT_EQ(0, Channel(1).LookupPageRstByType(rows, 1, 20));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(1023u, strlen(rows[0].achContent));
    EXPECT_EQ(127u, strlen(rows[0].achTitle));
    EXPECT_STREQ("2.6.2", rows[0].achVersion);
    EXPECT_EQ(42, rows[0].llTime);
    CDBSystemMsgManage foreign(m_path.c_str(), "chat_record", 1);
    EXPECT_EQ(0, foreign.Insert(m)) << "another table's name is refused";
}

// Day n covers the 86400 seconds from start + (n - 1) * 86400, and its mark goes to days[n]. The
// start used here is no midnight, so days are counted from the given moment and not from the
// calendar.
TEST_F(SystemMsgTable, MonthDaysAreMarkedFromTheMonthsStart)
{
    const int64_t start = 1700000000;
    const int64_t day = 86400;
    // One second before the month, its first second, a moment in day 3, the first second of day
    // 31, and the first second after it. Only the middle three may leave a mark.
    for (int64_t t : {start - 1, start, start + 2 * day + 5, start + 30 * day, start + 31 * day})
        ASSERT_EQ(1, Channel(0).Insert(MakeMsg("m", t, 0)));
    // This falls into day 5 of the other kind, and day 5 must stay unmarked for kind 0.
    ASSERT_EQ(1, Channel(1).Insert(MakeMsg("other kind", start + 4 * day, 1)));
    // Days index the array directly, so 31 days need 32 entries and entry 0 stays unused.
    unsigned char days[32] = {};
    ASSERT_EQ(0, Channel(0).GetRstMonthCount(start, days, 31));
    std::vector<int> marked;
    for (int d = 0; d < 32; ++d)
        if (days[d])
            marked.push_back(d);
    EXPECT_EQ((std::vector<int>{1, 3, 31}), marked);
    // The stored rows are the same; only the length of the month keeps the message 30 days after
    // the start from being marked.
    unsigned char shortMonth[32] = {};
    Channel(0).GetRstMonthCount(start, shortMonth, 30);
    EXPECT_EQ(0, shortMonth[31]) << "a 30-day month marks no 31st";
}
