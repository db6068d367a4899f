/*
 * Tests the table that keeps a count and a time for each member mentioned in a room. The fixture
 * gives each test an empty folder and a manager on a file in it; the tests insert rows through the
 * manager and read them back by room or by a single key. Room and identity together form the key,
 * so a second insert of the same pair replaces the first.
 */
#include <gtest/gtest.h>

#include "DBTReferManager.h"
#include "PellarcTestKit.h"

using namespace pellarctest;

namespace {

_REFER_INFO MakeRefer(const char* room, const char* ident, int64_t t, int count)
{
    _REFER_INFO r;
    memset(&r, 0, sizeof(r));
    SetText(r.achRoomId, sizeof(r.achRoomId), room);
    SetText(r.achIdentity, sizeof(r.achIdentity), ident);
    r.llTime = t;
    r.nCount = count;
    return r;
}

// Reduces the rows to their identities in the order received, so one comparison checks both which
// rows came back and their order.
std::vector<std::string> Identities(const std::vector<_REFER_INFO>& rows)
{
    std::vector<std::string> v;
    for (const _REFER_INFO& r : rows)
        v.push_back(r.achIdentity);
    return v;
}

}  // namespace

class ReferTable : public ::testing::Test
{
protected:
    ReferTable() : m_dir(L"refer"), m_path(m_dir.Path("refer.db")), m_mgr(m_path.c_str(), "refer_info") {}
    // The order of these members matters: the path is built from the folder and the manager from
    // the path. They are destroyed in reverse, so the folder is removed last.
    CScratchDir m_dir;
    std::string m_path;
    CDBTReferManager m_mgr;
};

TEST_F(ReferTable, NamesTheTableOfTypeEight)
{
    char name[MAX_PATH] = {};
    char table[128] = {};
    ASSERT_TRUE(GetBussinessPtr()->GetDBFileName(name, emReferInfo));
    EXPECT_STREQ("refer.db", name);
    ASSERT_TRUE(GetBussinessPtr()->GetTblName(m_dir.Path("tables.db").c_str(), table, emReferInfo));
    EXPECT_STREQ("refer_info", table);
}

TEST_F(ReferTable, RowsComeBackPerRoomMostRecentFirst)
{
    // Room1 gets the times 100, 300 and 200, so neither the order of insertion nor its reverse
    // would pass for the expected b, c, a. Having c@x in both rooms shows that rows are chosen by
    // room.
    ASSERT_EQ(0, m_mgr.Insert(MakeRefer("room1", "a@x", 100, 1)));
    ASSERT_EQ(0, m_mgr.Insert(MakeRefer("room1", "b@x", 300, 1)));
    ASSERT_EQ(0, m_mgr.Insert(MakeRefer("room2", "c@x", 200, 1)));
    ASSERT_EQ(0, m_mgr.Insert(MakeRefer("room1", "c@x", 200, 1)));
    std::vector<_REFER_INFO> rows;
    ASSERT_EQ(0, m_mgr.LookupByTime("room1", rows));
    EXPECT_EQ((std::vector<std::string>{"b@x", "c@x", "a@x"}), Identities(rows));
    // An unknown room is no error: the call returns 0 and clears the three rows left from the
    // lookup before.
    ASSERT_EQ(0, m_mgr.LookupByTime("room3", rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(ReferTable, AMentionAgainReplacesItsRowWithTheNewCountAndTime)
{
    m_mgr.Insert(MakeRefer("room1", "a@x", 100, 1));
    // The probe carries just the key; Lookup fills in count and time. It returns 1 for found and 0
    // for not found, unlike Insert and LookupByTime, where 0 means success.
    _REFER_INFO probe = MakeRefer("room1", "a@x", 0, 0);
    ASSERT_EQ(1, m_mgr.Lookup(probe));
    EXPECT_EQ(1, probe.nCount);
    EXPECT_EQ(100, probe.llTime);
    // The table does not add up mentions itself. The caller reads the count, here 1, and stores 1
    // + 1 = 2 with the new time.
    m_mgr.Insert(MakeRefer("room1", "a@x", 150, probe.nCount + 1));
    std::vector<_REFER_INFO> rows;
    m_mgr.LookupByTime("room1", rows);
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(2, rows[0].nCount);
    EXPECT_EQ(150, rows[0].llTime);
    _REFER_INFO missing = MakeRefer("room1", "z@x", 0, 0);
    EXPECT_EQ(0, m_mgr.Lookup(missing));
}

TEST_F(ReferTable, DeleteRemovesOnlyThatMemberOfThatRoom)
{
    m_mgr.Insert(MakeRefer("room1", "a@x", 100, 1));
    m_mgr.Insert(MakeRefer("room1", "b@x", 101, 1));
    // The same member in another room: a delete by identity alone would remove this row as well.
    m_mgr.Insert(MakeRefer("room2", "a@x", 102, 1));
    ASSERT_EQ(0, m_mgr.Delete("room1", "a@x"));
    std::vector<_REFER_INFO> rows;
    m_mgr.LookupByTime("room1", rows);
    EXPECT_EQ((std::vector<std::string>{"b@x"}), Identities(rows));
    m_mgr.LookupByTime("room2", rows);
    EXPECT_EQ((std::vector<std::string>{"a@x"}), Identities(rows));
}

TEST_F(ReferTable, RefusesATableNameThatIsNotItsOwn)
{
    CDBTReferManager other(m_path.c_str(), "chat_record; DROP TABLE x");
    EXPECT_NE(0, other.Insert(MakeRefer("room1", "a@x", 1, 1)));
    std::vector<_REFER_INFO> rows;
    EXPECT_NE(0, other.LookupByTime("room1", rows));
    // The file must not exist even now, so neither the refused calls nor the fixture's own
    // manager, built on the same path, may create it.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(Utf8ToWide(m_path).c_str()));
}
