/*
 * Checks how the library treats files it cannot use, and how a backup copes with a busy file. Each
 * kind of damage is a function that writes a file into a fresh scratch folder; the shared test
 * body notes its bytes, tries integrity check, inserts, lookups and count on it, releases the
 * handles and compares the bytes again. A separate test damages one page of a sound file, and the
 * last one runs a writer thread against a backup thread. Handles are released before raw bytes are
 * rewritten, because WriteBytes opens the file without sharing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DBBackupManager.h"
#include "DBTChatRecordManager.h"
#include "PellarcTestKit.h"
#include "sqlite3.h"

using namespace pellarctest;

// One kind of damage. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores; the function must leave a non-empty file at the path.
struct TDamage
{
    const char* name;
    void (*make)(const std::string& path);
};

namespace {

// A file of the library with enough rows to span many pages.
void MakeGoodFile(const std::string& path)
{
    std::vector<_CHAT_RECORD> rows;
    // 400 rows of more than 200 characters give over 80,000 characters of text. The one-page test
    // depends on this size, as it needs more than 8 pages of 4096 bytes.
    for (int i = 0; i < 400; ++i)
        rows.push_back(MakeRow("me", "peer@x", "2024-03-01 10:00:00", "row " + std::to_string(i) + std::string(200, 'r')));
    ASSERT_EQ(0, CDBTChatRecordManager(path.c_str(), "chat_record").Insert(rows));
    // The callers read and rewrite the raw file next, and WriteBytes cannot open it while another
    // handle is open.
    GetBussinessPtr()->ReleaseHandle();
}

void NotADatabase(const std::string& path)
{
    // These 45 bytes are fewer than the 100 of an SQLite file header, so not even a whole header
    // can be read.
    const std::string text = "These are somebody's notes, not a database.\r\n";
    WriteBytes(path, std::vector<char>(text.begin(), text.end()));
}

void HeaderOverwritten(const std::string& path)
{
    MakeGoodFile(path);
    std::vector<char> bytes = ReadBytes(path);
    // The first 16 bytes of an SQLite file hold its format string. The pages with the rows stay as
    // they were, but the file is no longer recognised as a database.
    memset(bytes.data(), 'X', 16);
    WriteBytes(path, bytes);
}

void PagesOverwritten(const std::string& path)
{
    MakeGoodFile(path);
    std::vector<char> bytes = ReadBytes(path);
    // The first 4096 bytes stay intact, so the header still looks right and the damage shows when
    // later pages are read. The cast keeps the low byte: offset 4096 gets 0xA5, offset 4097 gets
    // 0xA4, and the pattern repeats every 256 bytes.
    for (size_t i = 4096; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0xA5 ^ i);
    WriteBytes(path, bytes);
}

// A file of a writer from before the search index: the first search would build it.
void PagesOverwrittenWithoutIndex(const std::string& path)
{
    MakeGoodFile(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // VACUUM rebuilds the file, so no freed pages of the dropped search table remain in it.
    sqlite3_exec(db, "DROP TABLE chat_search; VACUUM", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::vector<char> bytes = ReadBytes(path);
    for (size_t i = 4096; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0x5A ^ i);
    WriteBytes(path, bytes);
}

// Nothing is corrupt here: it is a sound SQLite file with somebody else's table, and it must be
// refused and left alone like the damaged ones.
void ForeignDatabase(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(x TEXT); INSERT INTO notes VALUES('mine')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

class DamagedFile : public ::testing::TestWithParam<TDamage>
{
};

TEST_P(DamagedFile, IsReportedAndLeftByteForByte)
{
    CScratchDir dir(L"damaged");
    const std::string path = dir.Path("chat.db");
    GetParam().make(path);
    // Taken after the damage and before the first library call, so any byte the library changes
    // shows in the comparison at the end.
    const std::vector<char> before = ReadBytes(path);
    ASSERT_FALSE(before.empty());

    CBussiness* b = GetBussinessPtr();
    EXPECT_EQ(0, b->IsDBIntegrity(path.c_str()));
    CDBTChatRecordManager mgr(path.c_str(), "chat_record");
    const int r = mgr.Insert(MakeRow("me", "peer@x", "2024-03-01 10:00:00", "new"));
    // A single insert may fail with either code, while the insert of several rows below must give
    // 11 for each kind of damage.
    EXPECT_TRUE(r == 1 || r == 11) << r;
    EXPECT_EQ(11, mgr.Insert(std::vector<_CHAT_RECORD>(3, MakeRow("me", "peer@x", "2024-03-01 10:00:00", "more"))));
    std::vector<_CHAT_RECORD> rows;
    mgr.LookUp(rows, MakeQuery("me", "peer@x"));
    EXPECT_TRUE(rows.empty());
    _QUERY_RECORD search = MakeQuery("me", "peer@x");
    // Replaces the kind 2 that MakeQuery sets and turns the lookup into a text search. On the file
    // without a search index this is the call that would try to build one, and so write to the
    // file.
    search.nSearchKind = 1;
    SetText(search.achSearchText, sizeof(search.achSearchText), "row 1");
    EXPECT_NE(0, mgr.LookUp(rows, search));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(0, mgr.GetRstCount(search));
    // Closing could still write something, so the comparison has to come after it.
    b->ReleaseHandle();

    EXPECT_EQ(before, ReadBytes(path));
    // Changes may also wait in the write-ahead log, where comparing the main file would miss them.
    // The log may exist, but it must be empty.
    EXPECT_FALSE(FileExists(path + "-wal") && ReadBytes(path + "-wal").size() > 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile,
                         ::testing::Values(TDamage{"NotADatabase", NotADatabase},
                                           TDamage{"HeaderOverwritten", HeaderOverwritten},
                                           TDamage{"PagesOverwritten", PagesOverwritten},
                                           TDamage{"PagesOverwrittenWithoutIndex", PagesOverwrittenWithoutIndex},
                                           TDamage{"ForeignDatabase", ForeignDatabase}),
                         [](const ::testing::TestParamInfo<TDamage>& info) { return std::string(info.param.name); });

TEST(IntegrityCheck, FindsADamagedPageThatTheHeaderDoesNotShow)
{
    CScratchDir dir(L"onepage");
    const std::string path = dir.Path("chat.db");
    MakeGoodFile(path);
    EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(path.c_str()));
    GetBussinessPtr()->ReleaseHandle();
    std::vector<char> bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 4096u * 8);
    // One page in the middle of the records, the rest as it was.
    const size_t page = bytes.size() / 4096 / 2;
    // With 20 pages this picks page 10 and fills offsets 40968 to 44967, sparing the page's first
    // 8 and last 88 bytes. The size check above makes the page number at least 4, so the first
    // page with the file header is never hit.
    memset(bytes.data() + page * 4096 + 8, 0x7F, 4000);
    WriteBytes(path, bytes);
    EXPECT_EQ(0, GetBussinessPtr()->IsDBIntegrity(path.c_str()));
    GetBussinessPtr()->ReleaseHandle();
    EXPECT_EQ(bytes, ReadBytes(path));
}

// The watchdog backs the file up while the program goes on writing to it: the
// backup must end, hold a whole snapshot, and the writes must all land.
TEST(ChatBackup, EndsWhileAnotherConnectionKeepsWriting)
{
    CScratchDir dir(L"backup_writing");
    const std::string db = dir.Path("chat.db");
    std::vector<_CHAT_RECORD> rows;
    // Over 6,000,000 characters of text, so that the backup has much to copy while the writer adds
    // rows.
    for (int i = 0; i < 20000; ++i)
        rows.push_back(MakeRow("me", "peer@x", "2024-03-01 10:00:00", "row " + std::to_string(i) + std::string(300, 'r')));
    ASSERT_EQ(0, CDBTChatRecordManager(db.c_str(), "chat_record").Insert(rows));

    std::atomic<bool> bStop(false);
    std::atomic<int> nWritten(0);
    std::thread writer([&] {
        CDBTChatRecordManager records(db.c_str(), "chat_record");
        const _CHAT_RECORD row = MakeRow("me", "peer@x", "2024-03-02 10:00:00", "written meanwhile");
        while (!bStop)
        {
            // Counts acknowledged inserts only, because the final check expects exactly 20000 plus
            // this number of rows in the live file.
            if (records.Insert(row) == 0)
                ++nWritten;
            Sleep(1);
        }
    });
    // Bounded, so that a backup that never ends fails instead of hanging.
    std::atomic<int> rc(-1);
    HANDLE hDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread backup([&] {
        rc = CDBBackupManager((db + ".backup").c_str(), db.c_str()).BackupDBFile();
        SetEvent(hDone);
    });
    const bool bEnded = WaitForSingleObject(hDone, 120000) == WAIT_OBJECT_0;
    // The writer is stopped and joined whether or not the backup ended, so nWritten no longer
    // changes when it is compared below.
    bStop = true;
    writer.join();
    if (!bEnded)
    {
        backup.detach();
        FAIL() << "the backup did not end while the file was written";
    }
    backup.join();
    CloseHandle(hDone);
    EXPECT_EQ(0, rc.load());
    EXPECT_GT(nWritten.load(), 0);
    EXPECT_EQ(1, CDBBackupManager((db + ".backup").c_str()).CheckDBFileIntegrity());
    _QUERY_RECORD q = {};
    q.nSearchKind = 2;
    q.nCount = 100000;
    std::vector<_CHAT_RECORD> saved;
    GetBussinessPtr()->ReleaseHandle();
    ASSERT_EQ(0, CDBTChatRecordManager((db + ".backup").c_str(), "chat_record").LookUp(saved, q));
    // The snapshot may include some of the rows written meanwhile, so only a lower bound holds
    // here. The live file is checked for the exact number.
    EXPECT_GE(saved.size(), 20000u);
    std::vector<_CHAT_RECORD> live;
    ASSERT_EQ(0, CDBTChatRecordManager(db.c_str(), "chat_record").LookUp(live, q));
    EXPECT_EQ(20000u + nWritten.load(), live.size());
}
