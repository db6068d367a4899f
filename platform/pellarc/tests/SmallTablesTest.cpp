/*
 * Exercises three kinds of table in small scratch databases: the index of backup files, the
 * recent-chats index, and the name table that maps a type number to a table name. The backup tests
 * start from four seeded rows and check lookups by range, then how an update or a delete spreads
 * to other rows. The chat index test works on one table from start to end, so its later
 * expectations depend on its earlier inserts and updates. The last two tests go through the shared
 * object from GetBussinessPtr, which needs Init on the type 2 file before table names are read
 * from it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DBBackUpFileManager.h"
#include "DBTChatRcdIndexMgr.h"
#include "PellarcTestKit.h"
#include "sqlite3.h"

using namespace pellarctest;

namespace {

_BACKUP_FILE MakeBackupRow(const char* target, const char* file, int first, int last, int64_t t0, int64_t t1)
{
    _BACKUP_FILE b;
    // Fields not set below, nId among them, go in as zero instead of stack contents.
    memset(&b, 0, sizeof(b));
    SetText(b.achTarget, sizeof(b.achTarget), target);
    SetText(b.achFileName, sizeof(b.achFileName), file);
    b.nFirstIndex = first;
    b.nLastIndex = last;
    b.tFirst = t0;
    b.tLast = t1;
    SetText(b.achVersion, sizeof(b.achVersion), "2.6");
    return b;
}

std::vector<std::string> FileNames(const std::vector<_BACKUP_FILE>& rows)
{
    std::vector<std::string> names;
    for (const _BACKUP_FILE& r : rows)
        names.push_back(r.achFileName);
    return names;
}

// The row is cleared as a whole, so the name's tail and any padding have definite bytes; the
// whole-struct memcmp in the test below depends on that.
_CHATS_INFO_LIST MakeIndexRow(unsigned type, const char* id, const char* name, int64_t t)
{
    _CHATS_INFO_LIST r;
    memset(&r, 0, sizeof(r));
    r.uType = type;
    SetText(r.achId, sizeof(r.achId), id);
    SetText(r.achName, sizeof(r.achName), name);
    r.tTime = t;
    return r;
}

}  // namespace

class BackupTable : public ::testing::Test
{
protected:
    BackupTable() : m_dir(L"backup"), m_path(m_dir.Path("backupfiles.db")), m_mgr(m_path.c_str(), "backup_file")
    {
        // peer a: three files, 0-9, 10-19, 20-29, one day apart; peer b: one.
        m_mgr.Insert(MakeBackupRow("a", "chat.db", 0, 9, 1000, 2000));
        // Peer b uses the same file name as a's first file and an index range inside it, so a
        // lookup that ignored the target, or a delete that respected it, would show up.
        m_mgr.Insert(MakeBackupRow("b", "chat.db", 0, 4, 1500, 1600));
        m_mgr.Insert({MakeBackupRow("a", "chat_1.db", 10, 19, 90000, 91000),
                      MakeBackupRow("a", "chat_2.db", 20, 29, 180000, 181000)});
    }
    // The order of these members matters: the path is built from the directory and the manager is
    // opened on the path. Destruction runs backwards, so the manager goes before the directory
    // does.
    CScratchDir m_dir;
    std::string m_path;
    CDBBackUpFileManager m_mgr;
};

// Lookup and LookupByIndex return 0 on success, the latter even when no file matches. The two time
// lookups and LookupLastOneByJid return nonzero when they find something, hence the mix of
// ASSERT_EQ and ASSERT_NE.
TEST_F(BackupTable, LooksUpATargetsFilesByIndexAndTime)
{
    std::vector<_BACKUP_FILE> rows;
    ASSERT_EQ(0, m_mgr.Lookup(rows, "a"));
    ASSERT_EQ(3u, rows.size());
    // The rows were inserted with nId 0, so distinct ids here must have come from the table.
    EXPECT_NE(rows[0].nId, rows[1].nId);
    EXPECT_STREQ("2.6", rows[2].achVersion);

    struct TRange
    {
        int first, last;
        std::vector<std::string> files;
    };
    // A file matches when its index range overlaps the asked one, both ends included: 15..22
    // touches 10-19 and 20-29, 29..40 still meets the last index 29, and 30..40 meets nothing.
    const TRange ranges[] = {
        {0, 19, {"chat.db", "chat_1.db"}}, {15, 22, {"chat_1.db", "chat_2.db"}}, {29, 40, {"chat_2.db"}}, {30, 40, {}},
    };
    for (const TRange& r : ranges)
    {
        // Emptied before each query, so the comparison sees this range's rows alone.
        rows.clear();
        ASSERT_EQ(0, m_mgr.LookupByIndex(rows, "a", r.first, r.last));
        EXPECT_EQ(r.files, FileNames(rows)) << r.first << ".." << r.last;
    }

    struct TSpan
    {
        int64_t from, to;
        std::vector<std::string> files;
    };
    // A file matches when its time span overlaps the asked one, and an end of 0 means no upper
    // limit. From 1500 still catches chat.db, which ends at 2000, while 2001 misses it. The end
    // 86400 reaches up to 172800, so chat_1.db at 90000 is in and chat_2.db at 180000 is out.
    const TSpan spans[] = {
        {1500, 0, {"chat.db", "chat_1.db", "chat_2.db"}},
        {2001, 0, {"chat_1.db", "chat_2.db"}},
        {0, 86400, {"chat.db", "chat_1.db"}},         // the end names a whole day
        {91001, 172800, {"chat_2.db"}},
        {0, 0, {"chat.db", "chat_1.db", "chat_2.db"}},
    };
    for (const TSpan& s : spans)
    {
        rows.clear();
        ASSERT_NE(0, m_mgr.LookupByTimeDoMain(rows, "a", s.from, s.to));
        EXPECT_EQ(s.files, FileNames(rows)) << s.from << ".." << s.to;
    }
    rows.clear();
    // 100000 lies in the gap between chat_1.db, which ends at 91000, and chat_2.db, which starts
    // at 180000; the later file is the answer.
    ASSERT_NE(0, m_mgr.LookupByTime(rows, "a", 100000));
    EXPECT_EQ(std::vector<std::string>{"chat_2.db"}, FileNames(rows));

    _BACKUP_FILE last;
    ASSERT_NE(0, m_mgr.LookupLastOneByJid(last, "a"));
    EXPECT_STREQ("chat_2.db", last.achFileName);
    EXPECT_EQ(29, last.nLastIndex);
    // A target without rows gives 0, so callers must check the result before they use the record.
    EXPECT_EQ(0, m_mgr.LookupLastOneByJid(last, "nobody"));
}

// Update takes a count of removed records: the file's last index drops by it, and the target's
// later files move down by the same amount so that the indexes stay contiguous.
TEST_F(BackupTable, UpdateClosesTheGapAndDeletesGoByTargetOrFile)
{
    std::vector<_BACKUP_FILE> rows;
    m_mgr.Lookup(rows, "a");
    // Four records leave chat_1.db: 10-19 becomes 10-15, and chat_2.db moves from 20-29 to 16-25.
    // The earlier file, 0-9, keeps its range.
    ASSERT_EQ(0, m_mgr.Update("a", rows[1].nId, 4));
    rows.clear();
    m_mgr.Lookup(rows, "a");
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(10, rows[1].nFirstIndex);
    EXPECT_EQ(15, rows[1].nLastIndex);
    EXPECT_EQ(16, rows[2].nFirstIndex);
    EXPECT_EQ(25, rows[2].nLastIndex);
    EXPECT_EQ(9, rows[0].nLastIndex);

    // DeleteByFile looks at the file name alone, so it takes the chat.db rows of both a and b; b
    // had no other row and ends up empty.
    ASSERT_EQ(0, m_mgr.DeleteByFile("chat.db"));
    rows.clear();
    m_mgr.Lookup(rows, "a");
    EXPECT_EQ((std::vector<std::string>{"chat_1.db", "chat_2.db"}), FileNames(rows));
    rows.clear();
    m_mgr.Lookup(rows, "b");
    EXPECT_TRUE(rows.empty());

    ASSERT_EQ(0, m_mgr.Delete("a"));
    rows.clear();
    m_mgr.Lookup(rows, "a");
    EXPECT_TRUE(rows.empty());
}

// An insert with a known id replaces the old row, Update and UpdateName change fields in place,
// and rows are matched by id throughout.
TEST(ChatIndexTable, KeepsOneWholeRowPerIdAndChangesNamesAndTypes)
{
    CScratchDir dir(L"index");
    const std::string path = dir.Path("recentchats.db");
    CDBTChatRcdIndexMgr mgr(path.c_str(), "recent_chats");
    _CHATS_INFO_LIST odd = MakeIndexRow(3, "c@x", "Carol", 77);
    odd.nReserved = 5;
    odd.achName[300] = 'q';   // bytes past the name's terminator survive
    ASSERT_EQ(0, mgr.Insert({MakeIndexRow(1, "a@x", "Alice", 10), MakeIndexRow(2, "b@x", "Bob", 11), odd}));
    // The same id again: the type 1 lookup below must find one row, with the new name and time.
    ASSERT_EQ(0, mgr.Insert(MakeIndexRow(1, "a@x", "Alice again", 12)));

    std::vector<_CHATS_INFO_LIST> rows;
    ASSERT_EQ(0, mgr.LookupByType(rows, 3));
    ASSERT_EQ(1u, rows.size());
    // Compares the struct byte for byte, so nReserved and the stray 'q' behind the terminator must
    // come back too.
    EXPECT_EQ(0, memcmp(&odd, &rows[0], sizeof(odd)));
    rows.clear();
    ASSERT_EQ(0, mgr.LookupByType(rows, 1));
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("Alice again", rows[0].achName);
    EXPECT_EQ(12, rows[0].tTime);

    // Update writes type and name but not the time: the rows passed in carry time 0, yet b@x is
    // still at 11 afterwards.
    ASSERT_EQ(0, mgr.Update({MakeIndexRow(0, "b@x", "Robert", 0), MakeIndexRow(1, "c@x", "Caroline", 0)}));
    ASSERT_EQ(0, mgr.UpdateName("a@x", "Al"));
    ASSERT_EQ(0, mgr.UpdateType(4, "b@x"));
    rows.clear();
    ASSERT_EQ(0, mgr.LookupAll(rows));
    ASSERT_EQ(3u, rows.size());
    // The expected order is b, c, a, because the second insert of a@x put it behind the others. It
    // is not time order, as the times are 11, 77 and 12.
    EXPECT_STREQ("Robert", rows[0].achName);
    EXPECT_EQ(4u, rows[0].uType);
    EXPECT_EQ(11, rows[0].tTime);
    EXPECT_STREQ("Caroline", rows[1].achName);
    EXPECT_EQ(1u, rows[1].uType);
    // Update replaced the whole name buffer, so the 'q' stored earlier is gone.
    EXPECT_EQ(0, rows[1].achName[300]);
    EXPECT_STREQ("Al", rows[2].achName);

    // An unknown id in the list is no error; the call still returns 0 and removes a@x.
    ASSERT_EQ(0, mgr.Delete({"a@x", "nobody"}));
    rows.clear();
    mgr.LookupAll(rows);
    EXPECT_EQ(2u, rows.size());
}

// Types 0 to 6 have a table name and a file name. For type 0 the file is the current chat file,
// which config.ini in the folder above chat can redirect.
TEST(Bussiness, NamesFilesAndTablesAndFollowsTheCurrentChatFile)
{
    CScratchDir dir(L"names");
    CreateDirectoryW((dir.Dir() + L"chat\\").c_str(), nullptr);
    const std::string chatDir = WideToUtf8(dir.Dir()) + "chat\\";
    CBussiness* b = GetBussinessPtr();
    char name[260];
    ASSERT_NE(0, b->GetDBFileName(name, 2));
    const std::string type2 = chatDir + name;
    ASSERT_NE(0, b->Init(type2.c_str(), 2));
    EXPECT_TRUE(FileExists(type2));

    const struct
    {
        int type;
        const char* table;
    } tables[] = {{0, "chat_record"}, {1, "chat_record"}, {2, "table_names"}, {3, "backup_file"},
                  {4, "recent_chats"}, {5, "chat_groups"}, {6, "system_msg"}};
    std::vector<std::string> files;
    for (const auto& t : tables)
    {
        char table[128];
        ASSERT_NE(0, b->GetTblName(type2.c_str(), table, t.type));
        EXPECT_STREQ(t.table, table);
        ASSERT_NE(0, b->GetDBFileName(name, t.type));
        // Types 0 and 1 share the table chat_record and are left out; the file names from type 2
        // upwards must differ from one another.
        if (t.type >= 2)
            files.push_back(name);
    }
    // std::unique finds only neighbouring duplicates, so the names are sorted first.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files.end(), std::unique(files.begin(), files.end()));

    const std::wstring ini = dir.Dir() + L"config.ini";
    // There is no CurrentChatFile value yet, so the default name comes back.
    b->GetDBFileName(name, 0);
    EXPECT_STREQ("chat.db", name);
    WritePrivateProfileStringW(L"BKF", L"CurrentChatFile", L"chat_2.db", ini.c_str());
    // The new value counts on the very next call, with no Init in between.
    b->GetDBFileName(name, 0);
    EXPECT_STREQ("chat_2.db", name);
    // A value that leaves the chat folder is not followed.
    const wchar_t* unsafe[] = {L"..\\chat.db", L"C:\\x.db", L"a/b.db", L".."};
    // The last accepted value was chat_2.db, so getting chat.db here shows that a refused value
    // falls back to the default and not to the previous name.
    for (const wchar_t* v : unsafe)
    {
        WritePrivateProfileStringW(L"BKF", L"CurrentChatFile", v, ini.c_str());
        b->GetDBFileName(name, 0);
        EXPECT_STREQ("chat.db", name);
    }
    // One past the last known type: the call reports 0.
    EXPECT_EQ(0, b->GetTblName(type2.c_str(), name, 7));
}

// Every chat-record store fills the name table when it is made; while
// another process writes the file, a store made after the first, or the first
// of a later start, must neither wait for that writer nor fail, and the names
// still read back.
TEST(Bussiness, TheNameTableIsFilledOnceWhileAnotherProcessWrites)
{
    CScratchDir dir(L"namesonce");
    CreateDirectoryW((dir.Dir() + L"chat\\").c_str(), nullptr);
    CBussiness* b = GetBussinessPtr();
    char name[260];
    ASSERT_NE(0, b->GetDBFileName(name, 2));
    const std::string type2 = WideToUtf8(dir.Dir()) + "chat\\" + name;
    // This first Init creates and fills the file before the competing writer appears.
    ASSERT_NE(0, b->Init(type2.c_str(), 2));

    sqlite3* pOther = nullptr;
    // Opened without the create flag, so this fails if Init made no file.
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(type2.c_str(), &pOther, SQLITE_OPEN_READWRITE, nullptr));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything. Until the
    // rollback other connections can read but not write, so an Init that tried to fill the table
    // again would be held up or fail.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(pOther, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    EXPECT_NE(0, b->Init(type2.c_str(), 2));
    // As the next start of the client finds the file: filled, and written by another.
    b->ReleaseHandle();
    EXPECT_NE(0, b->Init(type2.c_str(), 2));
    char table[128];
    // Asked while the lock is still held: looking up a name must need no more than a read.
    EXPECT_NE(0, b->GetTblName(type2.c_str(), table, 3));
    EXPECT_STREQ("backup_file", table);
    sqlite3_exec(pOther, "ROLLBACK", nullptr, nullptr, nullptr);
    // Closed before dir goes out of scope, since Windows does not delete a file that SQLite holds
    // open.
    sqlite3_close(pOther);
}
