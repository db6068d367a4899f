/*
 * Checks how a chat's store counts, pages and writes its rows. Rows are either put straight into
 * the database files, to see how a store reads them, or inserted through one store and read back
 * through another or through the database manager. Stores of the same chat hear of each other's
 * inserts and keep their counts in step. While a load queue has not yet counted the file, inserts
 * wait in the store and are written by a later insert or when the store ends.
 */
#include <gtest/gtest.h>

#include "DBBackUpFileManager.h"
#include "DBTChatRecordManager.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/MultiChatRecord.h"
#include "chatrecord/P2PChatRecord.h"
#include "chatrecord/SearchChatRecord.h"
#include "chatrecord/tests/ChatRecordTestKit.h"

using namespace chatrecordtest;

// Each test has its own m_host with a chat folder and an ini file. The load queue is detached
// before and after, and a test that needs one creates it itself.
class ChatRecordStore : public ::testing::Test
{
protected:
    ChatRecordStore() : m_host(L"store") { CDbLoadQueue::DetachCurrent(); }
    ~ChatRecordStore() override { CDbLoadQueue::DetachCurrent(); }

    void Write(const std::string& file, const std::vector<_CHAT_RECORD>& rows)
    {
        ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + file).c_str(), "chat_record").Insert(rows));
    }
    static std::vector<std::wstring> Texts(CChatRecord& store) { return PageTexts(store); }

    CTestHost m_host;
};

// Counts, page moves and reads must all give 0 for a chat without a file or rows.
TEST_F(ChatRecordStore, AnEmptyChatHasNoPages)
{
    CP2PChatRecord store(L"peer@x", 1, 1);
    EXPECT_EQ(0, store.GetPageCount());
    EXPECT_EQ(0, store.GetRecordCount());
    EXPECT_EQ(0, store.LastPage());
    std::vector<TChatRecordItem> items;
    EXPECT_EQ(0, store.GetPageRecords(items));
    EXPECT_STREQ(L"CP2PChatRecord", store.GetClassName());
    // The peer's identity went into the query.
    EXPECT_STREQ("peer", store.GetQuery().achEmailName);
    EXPECT_STREQ("", store.GetQuery().achE164);
}

TEST_F(ChatRecordStore, FortyOneRecordsMakeThreePagesAndADateFindsItsFirstRecord)
{
    std::vector<_CHAT_RECORD> rows;
    char time[32];
    for (int i = 1; i <= 41; ++i)
    {
        // Rows 1 to 20 fall on 1 March and the rest on 5 March, so the first record of the later
        // day is r21, at the top of page 2.
        snprintf(time, sizeof(time), "2024-03-%02d 10:00:%02d", i <= 20 ? 1 : 5, i % 60);
        rows.push_back(Row("peer@x", time, "r" + std::to_string(i)));
    }
    Write("chat.db", rows);
    CP2PChatRecord store(L"peer@x", 1, 1);
    EXPECT_EQ(41, store.GetRecordCount());
    EXPECT_EQ(3, store.GetPageCount());
    // The store opens on its last page, which holds the 41st record alone, and NextPage returns 0
    // there.
    EXPECT_EQ(3, store.GetCurPage());
    EXPECT_EQ(std::vector<std::wstring>{L"r41"}, Texts(store));
    EXPECT_EQ(0, store.NextPage());
    ASSERT_EQ(1, store.FirstPage());
    std::vector<std::wstring> first = Texts(store);
    ASSERT_EQ(20u, first.size());
    EXPECT_EQ(L"r1", first.front());
    EXPECT_EQ(L"r20", first.back());

    SYSTEMTIME day = {};
    day.wYear = 2024;
    day.wMonth = 3;
    day.wDay = 5;
    // With 0 as second argument GotoDate takes a pointer to a day, moves to the page of that day's
    // first record and returns -1. With 1 it takes a page number and returns it, or 0 when there
    // is no such page.
    EXPECT_EQ(-1, store.GotoDate(reinterpret_cast<LPARAM>(&day), 0));
    EXPECT_EQ(2, store.GetCurPage());
    EXPECT_EQ(L"r21", Texts(store).front());
    EXPECT_EQ(3, store.GotoDate(3, 1));
    EXPECT_EQ(0, store.GotoDate(4, 1));

    // The array is indexed by the day itself, so entry 0 stays unused and 32 entries are needed
    // for day 31.
    unsigned char days[32] = {};
    SYSTEMTIME from = day, to = day;
    from.wDay = 1;
    to.wDay = 31;
    ASSERT_EQ(1, store.GetRecordDaysOfMonth(from, &to, days));
    for (int d = 0; d < 32; ++d)
        EXPECT_EQ(d == 1 || d == 5 ? 1 : 0, days[d]) << d;
}

// The 25 backup records and 10 current ones are paged as one run of 35. Page 2 starts at record
// 20, so it shows b20 to b24 from the old file and then c0 to c9.
TEST_F(ChatRecordStore, APageRunsFromABackupFileIntoTheCurrentFile)
{
    std::vector<_CHAT_RECORD> old, current;
    for (int i = 0; i < 25; ++i)
        old.push_back(Row("peer@x", "2024-03-01 10:00:00", "b" + std::to_string(i)));
    for (int i = 0; i < 10; ++i)
        current.push_back(Row("peer@x", "2024-03-02 10:00:00", "c" + std::to_string(i)));
    old.push_back(Row("other@x", "2024-03-01 10:00:00", "someone else"));
    Write("chat.db", old);
    Write("chat_1.db", current);
    // The current file is named before the store is built. The store then writes to and counts
    // chat_1.db, and chat.db is reached through its row in the backup list.
    WritePrivateProfileStringW(L"BKF", L"CurrentChatFile", L"chat_1.db", m_host.Ini().c_str());
    _BACKUP_FILE b = {};
    Put(b.achTarget, 128, "peer@x");
    Put(b.achFileName, 260, "chat.db");
    b.nFirstIndex = 0;
    // The range 0 to 24 numbers the records of peer@x alone, although the file holds 26 rows.
    b.nLastIndex = 24;
    char name[260] = {};
    GetBussinessPtr()->GetDBFileName(name, 3);
    ASSERT_EQ(0, CDBBackUpFileManager((m_host.ChatDir() + name).c_str(), "backup_file").Insert(b));

    CP2PChatRecord store(L"peer@x", 1, 1);
    EXPECT_EQ(m_host.ChatDir() + "chat_1.db", store.GetCurrentPath());
    EXPECT_EQ(35, store.GetRecordCount());
    EXPECT_EQ(2, store.GetCurPage());
    std::vector<std::wstring> want;
    for (int i = 20; i < 25; ++i)
        want.push_back(L"b" + std::to_wstring(i));
    for (int i = 0; i < 10; ++i)
        want.push_back(L"c" + std::to_wstring(i));
    EXPECT_EQ(want, Texts(store));
    ASSERT_EQ(1, store.PrevPage());
    EXPECT_EQ(L"b0", Texts(store).front());
}

namespace {

// One writer version and what its rows look like: whether the body has the old layout, whether the
// text is UTF-8 or code page 936, and whether the extra bytes are to be read.
struct TWriterVersion
{
    const char* version;
    bool bOldBody;
    bool bUtf8;
    bool bExtra;
};

}  // namespace

// A row's version string decides how its body and text are read. All five rows lie in one file and
// must come out with the same text, whatever their layout and encoding.
TEST_F(ChatRecordStore, RowsOfEveryWriterVersionAreReadByTheirLayout)
{
    const char gbk[] = "\xc4\xe3\xba\xc3";       // "ni hao" in code page 936
    const char utf8[] = "\xe4\xbd\xa0\xe5\xa5\xbd";
    const TWriterVersion versions[] = {{"2.5", true, false, false},
                                       {"2.6", false, false, false},
                                       {"2.6.1", false, false, true},
                                       {"2.6.2", false, true, true},
                                       {"5.0.0", false, true, true}};
    std::vector<_CHAT_RECORD> rows;
    for (const TWriterVersion& v : versions)
    {
        _CHAT_RECORD r;
        // The row is cleared first, so bytes that the shorter strings and the body do not cover
        // are zero.
        memset(&r, 0, sizeof(r));
        Put(r.achAccount, 64, "me");
        Put(r.achTime, 64, "2024-03-01 10:00:00");
        Put(r.achTarget, 64, "peer@x");
        Put(r.achVersion, 32, v.version);
        const char* text = v.bUtf8 ? utf8 : gbk;
        Put(r.achText, 1024, text);
        if (v.bOldBody)
        {
            TChatRecordBodyOld body;
            memset(&body, 0, sizeof(body));
            body.dwFlag = 1;
            body.dwSendTime = 1234567;
            Put(body.achSender, 64, "sender");
            Put(body.achText, 1024, text);
            body.byAttachCount = 1;
            Put(body.aachAttach[0], 260, "a.txt");
            memcpy(r.abyBody, &body, sizeof(body));
        }
        else
        {
            TChatRecordBody body;
            memset(&body, 0, sizeof(body));
            body.dwSendTime = 7654321;
            body.dwSentFlag = 0;
            Put(body.achSender, 64, "sender");
            Put(body.achText, 1024, text);
            // The extra bytes are filled for 2.6 as well, though its entry says they are not read.
            // That item must therefore show 0 for them.
            memset(body.abyExtra, 0xE7, sizeof(body.abyExtra));
            body.dwWord72 = 72;
            memcpy(r.abyBody, &body, sizeof(body));
        }
        rows.push_back(r);
    }
    Write("chat.db", rows);
    CP2PChatRecord store(L"peer@x", 1, 1);
    std::vector<TChatRecordItem> items;
    ASSERT_EQ(1, store.GetPageRecords(items));
    ASSERT_EQ(5u, items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        const TWriterVersion& v = versions[i];
        EXPECT_STREQ(L"\x4f60\x597d", items[i].szText) << v.version;
        EXPECT_STREQ(L"sender", items[i].szSender) << v.version;
        // The two layouts carry different send times, so a body read by the wrong layout does not
        // pass by chance.
        EXPECT_EQ(v.bOldBody ? 1234567 : 7654321, items[i].nSendTime) << v.version;
        EXPECT_EQ(v.bOldBody ? 1u : 0u, items[i].dwSent) << v.version;
        // The last of the 32 bytes is checked, which a copy that stops short would miss.
        EXPECT_EQ(v.bExtra ? 0xE7 : 0, items[i].abyExtra[31]) << v.version;
        if (v.bOldBody)
        {
            EXPECT_EQ(1, items[i].byAttachCount);
            EXPECT_STREQ("a.txt", items[i].aachAttach[0]);
        }
        else
            EXPECT_EQ(72u, items[i].dwWord200) << v.version;
    }
}

TEST_F(ChatRecordStore, AReceivedAndASentMessageBecomeWholeRows)
{
    // The messages are built as zeroed byte buffers and filled at the CHAT_MSG offsets, so the
    // strings copied in without a terminator still end in a null.
    std::vector<uint8_t> msg(CHAT_MSG_SIZE, 0), sent(CHAT_MSG_EX_SIZE, 0);
    const uint32_t when = 1709287200;   // 2024-03-01 10:00:00 UTC
    memcpy(&msg[CHAT_MSG_SEND_TIME], &when, 4);
    memcpy(&msg[CHAT_MSG_SENDER], "peer@x", 6);
    memcpy(&msg[CHAT_MSG_TEXT], "hello", 5);
    msg[CHAT_MSG_ATTACH_COUNT] = 2;
    // Attachment names lie 260 bytes apart. The first stays empty and the second is filled, which
    // shows that entries keep their place.
    memcpy(&msg[CHAT_MSG_ATTACHES + 260], "second", 6);
    unsigned char extra[32];
    memset(extra, 0x5C, sizeof(extra));
    memcpy(&sent[CHAT_MSG_EX_JID], "peer@x", 6);
    const uint32_t flag = 9;
    memcpy(&sent[CHAT_MSG_EX_WORD64], &flag, 4);
    memcpy(&sent[CHAT_MSG_EX_MSG + CHAT_MSG_TEXT], "answer", 6);
    memcpy(&sent[CHAT_MSG_EX_MSG + CHAT_MSG_SEND_TIME], &when, 4);

    CP2PChatRecord store(L"peer@x", 1, 1);
    ASSERT_EQ(1, store.InsertReceivedMsg(*reinterpret_cast<const TImChatMsg*>(msg.data()), extra));
    ASSERT_EQ(1, store.InsertSentMsg(*reinterpret_cast<const TImChatMsgEx*>(sent.data())));
    EXPECT_EQ(2, store.GetRecordCount());

    std::vector<_CHAT_RECORD> rows;
    // The store's own query is copied and given a window of ten rows from the start, so the rows
    // are read from the file and not from the store.
    _QUERY_RECORD q = store.GetQuery();
    q.nStart = 0;
    q.nCount = 10;
    CDBTChatRecordManager(store.GetCurrentPath().c_str(), "chat_record").LookUp(rows, q);
    ASSERT_EQ(2u, rows.size());
    const TChatRecordBody* body = reinterpret_cast<const TChatRecordBody*>(rows[0].abyBody);
    EXPECT_STREQ("me", rows[0].achAccount);
    EXPECT_STREQ("peer@x", rows[0].achSender);
    EXPECT_STREQ("hello", rows[0].achText);
    EXPECT_STREQ("5.0.0", rows[0].achVersion);
    // A time such as 2024-03-01 10:00:00 has 19 characters. Its value is not compared.
    EXPECT_EQ(19u, strlen(rows[0].achTime));
    EXPECT_STREQ("peer@x", body->achTarget);
    EXPECT_STREQ("second", body->aachAttach[1]);
    EXPECT_EQ(2, body->byAttachCount);
    EXPECT_EQ(0x5C, body->abyExtra[0]);
    EXPECT_EQ(0u, body->dwSentFlag);
    const TChatRecordBody* sentBody = reinterpret_cast<const TChatRecordBody*>(rows[1].abyBody);
    // A sent row has no sender but is filed under the chat partner. The flag at CHAT_MSG_EX_WORD64
    // ends up as dwSentFlag, while a received row has 0 there.
    EXPECT_STREQ("", rows[1].achSender);
    EXPECT_STREQ("peer@x", rows[1].achTarget);
    EXPECT_EQ(9u, sentBody->dwSentFlag);
    EXPECT_EQ(0, sentBody->abyExtra[0]);
}

// The same message goes in through both methods. The name cannot tell the rows apart, so the mark
// must come from the method that inserted them.
TEST_F(ChatRecordStore, OnlyTheOwnInsertMarksItsRowAsThisAccounts)
{
    // A peer bearing the user's own name sends the same text as the user.
    std::vector<uint8_t> msg(CHAT_MSG_SIZE, 0);
    memcpy(&msg[CHAT_MSG_SENDER], "Me", 2);
    memcpy(&msg[CHAT_MSG_TEXT], "same", 4);
    const TImChatMsg& m = *reinterpret_cast<const TImChatMsg*>(msg.data());
    unsigned char extra[32] = {};
    CP2PChatRecord store(L"peer@x", 1, 1);
    ASSERT_EQ(1, store.InsertReceivedMsg(m, extra));
    ASSERT_EQ(1, store.InsertOwnMsg(m, extra));

    // Read back by another store, as the history reads them.
    CP2PChatRecord again(L"peer@x", 1, 1);
    std::vector<TChatRecordItem> items;
    again.GetPageRecords(items);
    ASSERT_EQ(2u, items.size());
    EXPECT_STREQ(L"Me", items[0].szSender);
    EXPECT_STREQ(L"Me", items[1].szSender);
    EXPECT_EQ(0u, items[0].dwOwn) << "the namesake's row";
    EXPECT_EQ(1u, items[1].dwOwn) << "the own row";
    EXPECT_EQ(0u, items[1].dwSent) << "an own message is a message, not a tip line";

    std::vector<_CHAT_RECORD> rows;
    _QUERY_RECORD q = store.GetQuery();
    q.nStart = 0;
    q.nCount = 10;
    CDBTChatRecordManager(store.GetCurrentPath().c_str(), "chat_record").LookUp(rows, q);
    ASSERT_EQ(2u, rows.size());
    EXPECT_STREQ("peer@x", rows[1].achTarget) << "filed under the chat, like the peer's";
}

TEST_F(ChatRecordStore, EveryOtherStoreOfAChatFollowsAnInsert)
{
    // Three stores share a chat and the fourth has another one, so the notice has to reach each
    // store of the chat and pass the fourth by.
    CP2PChatRecord a(L"peer@x", 1, 1), b(L"peer@x", 1, 1), c(L"peer@x", 1, 1), other(L"other@x", 1, 1);
    EXPECT_EQ(0, a.FlushPendingRecords());   // nothing to write
    _CHAT_RECORD r = Row("peer@x", "2024-03-01 10:00:00", "x");
    ASSERT_EQ(1, a.InsertRecordToDB(&r));
    EXPECT_EQ(1, a.GetRecordCount());
    EXPECT_EQ(1, b.GetRecordCount());
    EXPECT_EQ(1, c.GetRecordCount());
    EXPECT_EQ(1, c.GetPageCount());
    EXPECT_EQ(0, other.GetRecordCount());
}

// The last pages are read from the rows' end: only while the store's count
// still holds, whatever was stored since and whoever was told.
TEST_F(ChatRecordStore, PagesFromTheEndHoldTheRowsOfAReadFromTheStart)
{
    std::vector<_CHAT_RECORD> rows;
    for (int i = 0; i < 65; ++i)
        rows.push_back(Row("peer@x", "2024-03-01 10:00:00", "r" + std::to_string(i)));
    Write("chat.db", rows);
    // Gives the texts from nFirst up to but not including nEnd, so texts(60, 65) is the last page
    // with its five rows.
    auto texts = [](int nFirst, int nEnd) {
        std::vector<std::wstring> v;
        for (int i = nFirst; i < nEnd; ++i)
            v.push_back(L"r" + std::to_wstring(i));
        return v;
    };
    CP2PChatRecord store(L"peer@x", 1, 1);
    // The 65 rows make three pages of 20 and a fourth with 5. The walk goes back from the end,
    // then jumps to the first page.
    ASSERT_EQ(4, store.GetPageCount());
    EXPECT_EQ(texts(60, 65), Texts(store));
    store.PrevPage();
    EXPECT_EQ(texts(40, 60), Texts(store));
    store.PrevPage();
    EXPECT_EQ(texts(20, 40), Texts(store));
    store.FirstPage();
    EXPECT_EQ(texts(0, 20), Texts(store));
    // A copy that hears no insert keeps its count: a row stored since must
    // not shift its pages.
    CSearchChatRecord copy(0);
    copy.CopyFrom(store);
    copy.SetSearchKind(2);
    copy.Init();
    // The copy has counted 65 and keeps that number when the file grows to 66 rows.
    ASSERT_EQ(65, copy.GetRecordCount());
    _CHAT_RECORD r = Row("peer@x", "2024-03-02 10:00:00", "new");
    ASSERT_EQ(1, store.InsertRecordToDB(&r));
    std::vector<std::wstring> last = texts(60, 65);
    last.push_back(L"new");
    copy.PrevPage();
    // If this page were found by counting back from the end of the 66 rows with the old count, it
    // would show r41 to the new row's predecessors by one place too far.
    EXPECT_EQ(texts(40, 60), Texts(copy));
    copy.LastPage();
    EXPECT_EQ(last, Texts(copy)) << "its last page runs on from its first row, as read from the start";
    // The store that was told pages the new row last.
    store.LastPage();
    EXPECT_EQ(last, Texts(store));
}

// The gate of m_host holds the loader back, so the file stays uncounted and inserts have to wait
// in the writer. Once it is counted, the next insert writes the waiting rows together with its
// own.
TEST_F(ChatRecordStore, InsertsWaitUntilTheFileIsCountedAndGoInWithOneNotice)
{
    CDbLoadQueue* queue = CDbLoadQueue::Create();
    m_host.Close();
    queue->ReleaseHandles();   // the loader now waits at the gate
    CP2PChatRecord writer(L"peer@x", 1, 1), reader(L"peer@x", 1, 1);
    // A count of -1 means the file has not been counted yet, which differs from a chat with 0
    // records.
    EXPECT_EQ(-1, writer.GetRecordCount());
    for (int i = 0; i < 3; ++i)
    {
        _CHAT_RECORD r = Row("peer@x", "2024-03-01 10:00:00", "w" + std::to_string(i));
        // The insert returns 1 although the row merely waits in memory.
        EXPECT_EQ(1, writer.InsertRecordToDB(&r));
    }
    EXPECT_EQ(3u, writer.GetWaitingCount());
    EXPECT_EQ(-1, reader.GetRecordCount());   // no notice yet
    // Whether the file exists is asked first, so the count runs only on a file that is there.
    // Either no file or no matching row will do.
    EXPECT_FALSE(GetFileAttributesW(W(writer.GetCurrentPath()).c_str()) != INVALID_FILE_ATTRIBUTES &&
                 CDBTChatRecordManager(writer.GetCurrentPath().c_str(), "chat_record").GetRstCount(writer.GetQuery()));

    m_host.Open();
    ASSERT_TRUE(WaitFor([&] { return queue->IsCounted(writer.GetCurrentPath()) != 0; }));
    reader.Refresh();
    writer.Refresh();
    // The loader's count is 0, since the waiting rows are in no file yet, and a refresh does not
    // write them.
    EXPECT_EQ(0, reader.GetRecordCount());
    _CHAT_RECORD r = Row("peer@x", "2024-03-01 10:00:00", "w3");
    ASSERT_EQ(1, writer.InsertRecordToDB(&r));
    // The fourth insert has emptied the waiting list, so the file holds w0 to w3.
    EXPECT_EQ(0u, writer.GetWaitingCount());
    EXPECT_EQ(4, writer.GetRecordCount());
    EXPECT_EQ(4, reader.GetRecordCount());   // one notice with all four
    EXPECT_EQ(4, CDBTChatRecordManager(writer.GetCurrentPath().c_str(), "chat_record").GetRstCount(writer.GetQuery()));
    queue->StopLoadThread();
}

TEST_F(ChatRecordStore, WaitingRowsAreWrittenWhenTheStoreEnds)
{
    CDbLoadQueue* queue = CDbLoadQueue::Create();
    m_host.Close();
    queue->ReleaseHandles();
    // Path and query are copied out of the store because they are needed after the inner block has
    // destroyed it.
    std::string path;
    _QUERY_RECORD query;
    {
        CMultiChatRecord store(L"room1", 1, 1);
        path = store.GetCurrentPath();
        query = store.GetQuery();
        for (int i = 0; i < 3; ++i)
        {
            _CHAT_RECORD r = Row("room1", "2024-03-01 10:00:00", "g" + std::to_string(i));
            store.InsertRecordToDB(&r);
        }
        EXPECT_EQ(3u, store.GetWaitingCount());
    }
    EXPECT_EQ(m_host.ChatDir() + "room1_chat.db", path);
    // The three rows reached the file while the gate was still closed, so ending the store does
    // not depend on the count.
    EXPECT_EQ(3, CDBTChatRecordManager(path.c_str(), "chat_record").GetRstCount(query));
    // The gate opens before the thread is stopped, since the loader waits at it until then.
    m_host.Open();
    queue->StopLoadThread();
}

// Letters, digits, dots, hyphens and @ stay as they are, while separators become a percent sign
// and two hex digits. So "..\..\evil" gives one plain name inside the chat folder. The percent
// sign is escaped too, as in 50%25, so a room whose id already contains %2F gets a different file
// from one with a slash.
TEST(ChatRecordFileNames, ARoomIdKeepsItsNameWhenSafeAndIsEscapedOtherwise)
{
    const struct
    {
        const char* room;
        const char* file;
    } cases[] = {
        {"r1", "r1_chat.db"},
        {"0f1e-22@conference.example.com", "0f1e-22@conference.example.com_chat.db"},
        {"..\\..\\evil", "..%5C..%5Cevil_chat.db"},
        {"a/b:c", "a%2Fb%3Ac_chat.db"},
        {"50%", "50%25_chat.db"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.file, GetGroupFileName(c.room)) << c.room;
}
