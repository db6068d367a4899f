// The unread-record table: rows kept in storage order per kind, deletions by
// peer or room, the taken mark, and rows surviving a reopen of the file.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>

#include "DBUnreadRecord.h"

namespace
{
// Clears the whole row first, so a field not set here reads as an empty string; the tests rely on
// this when they expect achAction to be "" before any mark. The copies are plain strcpy, so the
// texts passed in must fit their fields.
_UNREAD_RECORD Row(int bMulti, const char* pszPeer, const char* pszRoom, const char* pszText)
{
    _UNREAD_RECORD t;
    memset(&t, 0, sizeof(t));
    t.bMulti = bMulti;
    strcpy(t.achPeer, pszPeer);
    strcpy(t.achRoomId, pszRoom);
    strcpy(t.achVersion, UNREAD_RECORD_VERSION);
    strcpy(t.tMsg.achText, pszText);
    return t;
}
}

class DBUnreadRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szTemp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, szTemp);
        // The process id keeps two test programs running at the same time apart. Tests within one
        // process share this name, which is why the files are deleted both before and after each
        // test.
        m_path = std::string(szTemp) + "velmora-pellarc-" + std::to_string(GetCurrentProcessId()) + ".db";
        DeleteFiles();
    }
    void TearDown() override { DeleteFiles(); }
    void DeleteFiles()
    {
        // SQLite may leave a write-ahead log and its shared-memory file beside the database, and a
        // leftover log must not meet a new file of the same name. Deleting a file that does not
        // exist merely fails, and the result is ignored.
        for (const char* suffix : {"", "-wal", "-shm"})
            DeleteFileA((m_path + suffix).c_str());
    }
    std::string m_path;
};

TEST_F(DBUnreadRecordTest, KeepsRowsPerKindInStorageOrderAcrossReopen)
{
    {
        // The inner scope destroys this object before the file is opened again, so the rows read
        // below cannot come from its memory.
        CDBUnreadRecord db(m_path.c_str(), "unread_record_table");
        ASSERT_TRUE(db.IsOpen());
        EXPECT_EQ(1, db.Insert(Row(0, "bob@im.test", "", "one")));
        EXPECT_EQ(1, db.Insert(Row(1, "bob@im.test", "room-1", "room")));
        EXPECT_EQ(1, db.Insert(Row(0, "carol@im.test", "", "two")));
    }
    CDBUnreadRecord db(m_path.c_str(), "unread_record_table");
    std::vector<_UNREAD_RECORD> rows;
    ASSERT_EQ(1, db.Lookup(rows, 0));
    ASSERT_EQ(2u, rows.size());
    EXPECT_STREQ("one", rows[0].tMsg.achText);
    EXPECT_STREQ("two", rows[1].tMsg.achText);
    // The vector still holds the two rows of kind 0. A size of 1 afterwards shows that Lookup
    // replaces the contents instead of appending.
    ASSERT_EQ(1, db.Lookup(rows, 1));
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("room-1", rows[0].achRoomId);
}

TEST_F(DBUnreadRecordTest, DeletesByPeerOrRoomAndMarksTaken)
{
    CDBUnreadRecord db(m_path.c_str(), "unread_record_table");
    db.Insert(Row(0, "bob@im.test", "", "one"));
    db.Insert(Row(0, "carol@im.test", "", "two"));
    db.Insert(Row(1, "bob@im.test", "room-1", "r1"));
    db.Insert(Row(1, "bob@im.test", "room-2", "r2"));

    // The kind decides what the key is compared with: the peer for 0, the room for 1. Of the four
    // rows, carol's is left in kind 0 and room-1 in kind 1, although the room-1 row also has bob
    // as its peer.
    EXPECT_EQ(1, db.Delete("bob@im.test", 0));
    EXPECT_EQ(1, db.Delete("room-2", 1));
    std::vector<_UNREAD_RECORD> rows;
    db.Lookup(rows, 0);
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("carol@im.test", rows[0].achPeer);
    db.Lookup(rows, 1);
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("room-1", rows[0].achRoomId);
    EXPECT_STREQ("", rows[0].achAction);

    // The mark goes to rows of the given kind: the room row now reads "add", while carol's row of
    // kind 0 keeps its empty action.
    EXPECT_EQ(1, db.UpdateAddMark(1));
    db.Lookup(rows, 1);
    EXPECT_STREQ("add", rows[0].achAction);
    db.Lookup(rows, 0);
    EXPECT_STREQ("", rows[0].achAction);

    EXPECT_EQ(1, db.Delete(0));
    db.Lookup(rows, 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(1, db.DeleteAll());
    db.Lookup(rows, 1);
    EXPECT_TRUE(rows.empty());
}

TEST_F(DBUnreadRecordTest, RefusesATableNameThatIsNotAnIdentifier)
{
    // The constructor reports a refused name through IsOpen. Later calls then return 0, where a
    // successful one returns 1.
    CDBUnreadRecord db(m_path.c_str(), "t; DROP TABLE x");
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(0, db.Insert(Row(0, "bob@im.test", "", "one")));
    std::vector<_UNREAD_RECORD> rows;
    EXPECT_EQ(0, db.Lookup(rows, 0));
}
