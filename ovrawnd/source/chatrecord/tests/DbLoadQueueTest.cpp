#include <gtest/gtest.h>

#include "DBTChatRecordManager.h"
#include "chatrecord/ChatRecordNotifier.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/P2PChatRecord.h"
#include "chatrecord/SearchChatRecord.h"
#include "chatrecord/tests/ChatRecordTestKit.h"

using namespace chatrecordtest;

namespace {

// Counts the loader's notices; registered before any store, so it sees them first.
class CCountedWatch : public ::ReceiverImpl<int, tagTChatRecordParam>
{
public:
    CCountedWatch() { CChatRecordNotifier::Instance()->AddReceiver(this); }
    ~CCountedWatch() override { CChatRecordNotifier::Instance()->RemoveReceiver(this); }
    int Receive(tagTChatRecordParam p) override
    {
        if (p.nType == CHAT_RECORD_FILE_COUNTED)
            InterlockedIncrement(&m_nCounted);
        return 0;
    }
    volatile LONG m_nCounted = 0;
};

}  // namespace

class DbLoadQueueTest : public ::testing::Test
{
protected:
    DbLoadQueueTest() : m_host(L"queue") { m_pQueue = CDbLoadQueue::Create(); }
    ~DbLoadQueueTest() override
    {
        m_host.Open();
        m_pQueue->StopLoadThread();
        Sleep(50);
        CDbLoadQueue::DetachCurrent();
    }
    CTestHost m_host;
    CDbLoadQueue* m_pQueue;
};

TEST_F(DbLoadQueueTest, TwoStoresOfAChatMakeOneRequestCountedOnce)
{
    ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + "chat.db").c_str(), "chat_record")
                     .Insert(std::vector<_CHAT_RECORD>(7, Row("peer@x", "2024-03-01 10:00:00", "x"))));
    CCountedWatch watch;
    m_host.Close();
    m_pQueue->ReleaseHandles();
    CP2PChatRecord a(L"peer@x", 1, 1), b(L"peer@x", 1, 1);
    EXPECT_EQ(1, m_pQueue->GetRequestCount());
    TDbLoadRequest req;
    ASSERT_TRUE(m_pQueue->NextCountRequest(&req));
    EXPECT_EQ(10, req.nWeight);
    m_host.Open();
    ASSERT_TRUE(WaitFor([&] { return watch.m_nCounted > 0 && !m_host.Loaded().empty(); }));
    Sleep(100);
    EXPECT_EQ(1, watch.m_nCounted);
    EXPECT_EQ(1u, m_host.Loaded().size());
    EXPECT_EQ(7, m_pQueue->GetCount(a.GetCurrentPath()));
    EXPECT_EQ(DB_INTEGRITY_INTACT, m_pQueue->GetIntegrity(a.GetCurrentPath()));
    a.Refresh();
    EXPECT_EQ(7, a.GetRecordCount());

    // Asking again for a counted file changes nothing.
    m_pQueue->IncreasePriority(a.GetCurrentPath(), 5, "peer@x", a.GetQuery());
    Sleep(100);
    EXPECT_EQ(1, watch.m_nCounted);
}

TEST_F(DbLoadQueueTest, AStoreTakesTheLoadersCountOnlyWhenItWasMadeWithItsOwnFilter)
{
    std::vector<_CHAT_RECORD> rows(5, Row("peer@x", "2024-03-01 10:00:00", "hay"));
    rows.push_back(Row("peer@x", "2024-03-01 11:00:00", "needle one"));
    rows.push_back(Row("peer@x", "2024-03-01 12:00:00", "needle two"));
    ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + "chat.db").c_str(), "chat_record").Insert(rows));
    // Both stores of the chat ask for the one file while the loader is held:
    // the file is counted once, with the query of the store that asked last.
    m_host.Close();
    m_pQueue->ReleaseHandles();
    CP2PChatRecord chat(L"peer@x", 1, 1);
    CSearchChatRecord search(1);
    search.CopyFrom(chat);
    search.SetSearchKind(1);
    search.SetSearchText(L"needle");
    search.Init();
    EXPECT_EQ(-1, chat.GetRecordCount());
    EXPECT_EQ(-1, search.GetRecordCount());
    m_host.Open();
    ASSERT_TRUE(WaitFor([&] { return m_pQueue->IsCounted(chat.GetCurrentPath()) != 0; }));
    chat.Refresh();
    search.Refresh();
    EXPECT_EQ(7, chat.GetRecordCount());
    EXPECT_EQ(2, search.GetRecordCount());
}

// The loader counts a file once; rows stored after it are counted on, so a
// history that waited for the count pages every row and ends with the newest.
TEST_F(DbLoadQueueTest, AStoreWaitingForTheCountPagesTheRowsStoredSince)
{
    std::vector<_CHAT_RECORD> rows;
    for (int i = 0; i < 25; ++i)
        rows.push_back(Row("peer@x", "2024-03-01 10:00:00", "old" + std::to_string(i)));
    ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + "chat.db").c_str(), "chat_record").Insert(rows));
    m_host.Close();
    m_pQueue->ReleaseHandles();
    CP2PChatRecord writer(L"peer@x", 1, 1), history(L"peer@x", 1, 1);
    m_host.Open();
    ASSERT_TRUE(WaitFor([&] { return m_pQueue->IsCounted(writer.GetCurrentPath()) != 0; }));
    writer.Refresh();
    ASSERT_EQ(25, writer.GetRecordCount());
    for (int i = 0; i < 3; ++i)
    {
        _CHAT_RECORD r = Row("peer@x", "2024-03-02 10:00:00", "new" + std::to_string(i));
        ASSERT_EQ(1, writer.InsertRecordToDB(&r));
    }
    std::vector<std::wstring> last;
    for (int i = 20; i < 25; ++i)
        last.push_back(L"old" + std::to_wstring(i));
    for (int i = 0; i < 3; ++i)
        last.push_back(L"new" + std::to_wstring(i));
    history.Refresh();
    EXPECT_EQ(28, history.GetRecordCount());
    EXPECT_EQ(last, PageTexts(history));
}

TEST_F(DbLoadQueueTest, FiveRequestsEndTheLoaderAndTheNextStartsANewOne)
{
    _QUERY_RECORD q = {};
    q.nSearchKind = 2;
    for (int i = 0; i < 5; ++i)
        m_pQueue->IncreasePriority(m_host.ChatDir() + "f" + std::to_string(i) + ".db", 1, "peer@x", q);
    const DWORD first = m_pQueue->GetThreadId();
    ASSERT_TRUE(WaitFor([&] { return !m_pQueue->IsLoaderStarted(); }));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(1, m_pQueue->IsCounted(m_host.ChatDir() + "f" + std::to_string(i) + ".db"));
    m_pQueue->IncreasePriority(m_host.ChatDir() + "f5.db", 1, "peer@x", q);
    // The new loader may count f5 and end itself before this looks: its
    // thread id is what shows it was started.
    EXPECT_NE(first, m_pQueue->GetThreadId());
    ASSERT_TRUE(WaitFor([&] { return m_pQueue->IsCounted(m_host.ChatDir() + "f5.db") != 0; }));
}

// Requests and the stop made right after the loader's start, before it
// has a message queue, still reach it in their order.
TEST_F(DbLoadQueueTest, WorkAndAStopAskedAtTheLoadersStartReachIt)
{
    _QUERY_RECORD q = {};
    q.nSearchKind = 2;
    for (int nRound = 0; nRound < 20; ++nRound)
    {
        const std::string path = m_host.ChatDir() + "s" + std::to_string(nRound) + ".db";
        m_pQueue->IncreasePriority(path, 1, "peer@x", q);
        // From the fifth request held on, a loader ends itself once it has counted: it may be gone already.
        ASSERT_TRUE(m_pQueue->IsLoaderStarted() || m_pQueue->IsCounted(path) != 0) << nRound;
        ASSERT_TRUE(WaitFor([&] { return m_pQueue->IsCounted(path) != 0; })) << nRound;
        ASSERT_TRUE(m_pQueue->StopLoadThreadAndWait(5000)) << nRound;
        // Started and stopped at once: the stop is not lost either.
        m_pQueue->AddDbToPreLoadEntry(path + ".next");
        ASSERT_TRUE(m_pQueue->StopLoadThreadAndWait(5000)) << nRound;
        ASSERT_FALSE(m_pQueue->IsLoaderStarted());
    }
}

TEST_F(DbLoadQueueTest, AFileThatCannotBePreloadedDoesNotHoldUpTheLoader)
{
    const std::string missing = m_host.ChatDir() + "gone.db";
    m_pQueue->AddDbToPreLoadEntry(missing);
    _QUERY_RECORD q = {};
    q.nSearchKind = 2;
    m_pQueue->IncreasePriority(m_host.ChatDir() + "chat.db", 5, "peer@x", q);
    ASSERT_TRUE(WaitFor([&] { return m_pQueue->IsCounted(m_host.ChatDir() + "chat.db") != 0; }));
    TDbLoadRequest req;
    std::vector<std::string> tried;
    ASSERT_TRUE(m_pQueue->NextPreloadRequest(&req, tried));   // still waiting for the next preload message
    EXPECT_EQ(missing, req.achPath);
}

TEST_F(DbLoadQueueTest, OldRowKeysMoveToTheMembersJids)
{
    const std::string path = m_host.ChatDir() + "chat.db";
    ASSERT_EQ(0, CDBTChatRecordManager(path.c_str(), "chat_record").Insert(Row("1001", "2024-03-01 10:00:00", "old")));
    m_host.m_roster.push_back({"peer@x", "1001", "peer@mail.example"});
    m_host.m_roster.push_back({"plain@x", "", ""});
    m_pQueue->ReleaseHandles();
    _QUERY_RECORD q = {};
    q.nSearchKind = 2;
    Put(q.achAccount, 64, "me");
    Put(q.achTarget, 64, "peer@x");
    ASSERT_TRUE(WaitFor([&] { return CDBTChatRecordManager(path.c_str(), "chat_record").GetRstCount(q) == 1; }));
}
