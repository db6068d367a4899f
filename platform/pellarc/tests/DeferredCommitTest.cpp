// Chat rows sharing a delayed commit: read at once in this process, seen by
// other connections after each way the commit is made, a full file failing
// only its own insert, and a writer killed after the delay keeping its rows.
#include <gtest/gtest.h>

#include <functional>

#include "DBTChatRecordManager.h"
#include "PellarcTestKit.h"
#include "sqlite3.h"

using namespace pellarctest;

namespace {

// The rows another connection (another process, the watchdog) sees: only committed ones.
int CommittedRows(const std::string& path)
{
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM chat_text", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

int CommittedRowsWithin(const std::string& path, int nWanted, DWORD dwMs)
{
    const DWORD t0 = GetTickCount();
    int n = CommittedRows(path);
    while (n != nWanted && GetTickCount() - t0 < dwMs)
    {
        Sleep(20);
        n = CommittedRows(path);
    }
    return n;
}

int InsertText(const std::string& path, const std::string& text)
{
    return CDBTChatRecordManager(path.c_str(), "chat_record").Insert(MakeRow("me", "peer@x", "2024-03-01 10:00:00", text));
}

std::vector<_CHAT_RECORD> Stored(const std::string& path)
{
    std::vector<_CHAT_RECORD> rows;
    CDBTChatRecordManager(path.c_str(), "chat_record").LookUp(rows, MakeQuery("me", "peer@x"));
    return rows;
}

// Every test leaves the library as the other tests expect it: no delay, no size limit.
class DeferredCommit : public ::testing::Test
{
protected:
    void TearDown() override
    {
        GetBussinessPtr()->SetCommitDelay(0);
        GetBussinessPtr()->SetMaximumSize(0);
    }
};

}  // namespace

TEST_F(DeferredCommit, WaitingRowsAreReadAtOnceAndReachOtherConnectionsByEachWayOfCommitting)
{
    struct TCase
    {
        const char* pszName;
        int nDelayMs;
        std::function<void(const std::string&)> commit;
    };
    const TCase cases[] = {
        {"CommitPending", 600000, [](const std::string&) { GetBussinessPtr()->CommitPending(); }},
        {"release of the file", 600000, [](const std::string& p) { GetBussinessPtr()->ReleaseHandle(p.c_str()); }},
        {"release of every file", 600000, [](const std::string&) { GetBussinessPtr()->ReleaseHandle(); }},
        {"delay set to none", 600000, [](const std::string&) { GetBussinessPtr()->SetCommitDelay(0); }},
        {"another write of the file", 600000,
         [](const std::string& p) {
             // A delete of nothing still takes the file's write transaction.
             _QUERY_RECORD q = MakeQuery("me", "nobody@x");
             EXPECT_EQ(0, CDBTChatRecordManager(p.c_str(), "chat_record").DeleteAll(q));
         }},
        {"the delay running out", 150, [](const std::string&) {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CScratchDir dir(L"deferred");
        const std::string path = dir.Path("chat.db");
        ASSERT_EQ(0, InsertText(path, "committed"));   // the file and its tables, written at once
        GetBussinessPtr()->SetCommitDelay(c.nDelayMs);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(0, InsertText(path, "waiting " + std::to_string(i)));
        const std::vector<_CHAT_RECORD> rows = Stored(path);
        ASSERT_EQ(4u, rows.size());
        EXPECT_EQ("waiting 2", Text(rows.back()));
        if (c.nDelayMs > 1000)
            EXPECT_EQ(1, CommittedRows(path)) << "the rows were committed one by one";
        c.commit(path);
        EXPECT_EQ(4, CommittedRowsWithin(path, 4, 10000));
        GetBussinessPtr()->SetCommitDelay(0);
        EXPECT_EQ(4u, Stored(path).size());
    }
}

TEST_F(DeferredCommit, AFullFileFailsOnlyTheInsertThatMeetsItsLimitAndKeepsTheRowsBefore)
{
    CScratchDir dir(L"deferredfull");
    const std::string path = dir.Path("chat.db");
    GetBussinessPtr()->SetMaximumSize(2 * 1024 * 1024);
    GetBussinessPtr()->SetCommitDelay(600000);
    const std::string filler(900, 'f');
    int nOk = 0, r = 0;
    while ((r = InsertText(path, std::to_string(nOk) + filler)) == 0 && nOk < 10000)
    {
        ++nOk;
        if (nOk == 100)
            ASSERT_EQ(0, CommittedRows(path)) << "far from the limit the rows wait";
    }
    ASSERT_EQ(13, r);
    ASSERT_GT(nOk, 100);
    const std::vector<_CHAT_RECORD> rows = Stored(path);
    ASSERT_EQ(static_cast<size_t>(nOk), rows.size());
    for (int i = 0; i < nOk; ++i)
        ASSERT_EQ(std::to_string(i) + filler, Text(rows[static_cast<size_t>(i)]));
    // Meeting the limit committed what waited: another process sees it all.
    EXPECT_EQ(nOk, CommittedRows(path));
    // The full file still fails such a row as full, and takes nothing of it.
    EXPECT_EQ(13, InsertText(path, "again" + filler));
    GetBussinessPtr()->ReleaseHandle();
    EXPECT_EQ(nOk, CommittedRows(path));
    EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(path.c_str()));
}

TEST_F(DeferredCommit, AWriterKilledAfterTheDelayKeepsEveryRow)
{
    CScratchDir dir(L"deferredkill");
    const std::string path = dir.Path("chat.db");
    const int nRows = 40;
    CWriterProcess writer(path, "w", nRows, 200);
    ASSERT_TRUE(writer.Started());
    std::string line;
    int nAcked = 0;
    while (writer.ReadLine(&line) && line.rfind("done", 0) != 0)
        if (line.rfind("ok ", 0) == 0)
            ++nAcked;
    ASSERT_EQ(nRows, nAcked) << line;
    // The writer releases nothing: its own thread commits.
    ASSERT_EQ(nRows, CommittedRowsWithin(path, nRows, 10000));
    writer.Kill();
    EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(path.c_str()));
    const std::vector<_CHAT_RECORD> rows = Stored(path);
    ASSERT_EQ(static_cast<size_t>(nRows), rows.size());
    for (int i = 0; i < nRows; ++i)
        EXPECT_EQ("w " + std::to_string(i), Text(rows[static_cast<size_t>(i)]));
}
