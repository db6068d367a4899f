// A chat's whole history exported, deleted by page and in full, and searched
// by keyword and date range over its backup files and its current file.
#include <gtest/gtest.h>

#include <time.h>

#include "DBBackUpFileManager.h"
#include "DBTChatRcdIndexMgr.h"
#include "DBTChatRecordManager.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/DbLoadQueue.h"
#include "chatrecord/MultiChatRecord.h"
#include "chatrecord/P2PChatRecord.h"
#include "chatrecord/SearchChatRecord.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "chatrecord/tests/ChatRecordTestKit.h"

using namespace chatrecordtest;

namespace {

// A row as "5.0.0" writes it, with its sender in the body.
_CHAT_RECORD HistoryRow(const std::string& target, const std::string& sender, const std::string& time,
                        const std::string& text, uint32_t sendTime)
{
    // The body goes through a real struct with memcpy, since abyBody is a raw byte array. Only the
    // sender is replaced, so whatever else Row put into the body stays.
    _CHAT_RECORD r = Row(target, time, text, sendTime);
    TChatRecordBody body;
    memcpy(&body, r.abyBody, sizeof(body));
    Put(body.achSender, sizeof(body.achSender) - 1, sender);
    memcpy(r.abyBody, &body, sizeof(body));
    return r;
}

// Returns the file's bytes in pieces of up to 64 KB until a read gives none. A missing file and an
// empty one both give an empty string, so a test that must tell them apart checks
// HistoryFileExists as well.
std::string ReadAll(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string out;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof(buf), &n, nullptr) && n)
        out.append(buf, n);
    CloseHandle(h);
    return out;
}

// Views the wide string as its bytes in memory, two per character on Windows and without the
// terminating null, so that expected text can be compared with what ReadAll returns.
std::string Utf16Bytes(const std::wstring& w)
{
    return std::string(reinterpret_cast<const char*>(w.data()), w.size() * sizeof(wchar_t));
}

// The time is turned into local time, so the expected line follows the zone of the machine that
// runs the test. The line end belongs to the result: callers append the message text directly.
std::wstring LocalTimeLine(uint32_t t)
{
    const time_t tt = t;
    wchar_t buf[64];
    wcsftime(buf, 64, L"(%Y-%m-%d %H:%M:%S)\r\n", localtime(&tt));
    return buf;
}

// struct tm counts years from 1900 and months from 0, so 2024, 3, 2 is stored as 124, 2, 2. With
// tm_isdst at -1 mktime itself finds out whether daylight saving time applies on that day.
int64_t LocalMidnightOf(int y, int m, int d)
{
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

bool HistoryFileExists(const std::string& path)
{
    return GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Counts the batches the export writes.
class CCountingP2PStore : public CP2PChatRecord
{
public:
    explicit CCountingP2PStore(const wchar_t* peer) : CP2PChatRecord(peer, 1, 1) {}
    // The size is noted before the base class writes, so a batch whose write fails is counted too.
    bool WriteRecordsToFile(HANDLE h, const std::vector<_CHAT_RECORD>& rows) override
    {
        m_batches.push_back(rows.size());
        return CP2PChatRecord::WriteRecordsToFile(h, rows);
    }
    std::vector<size_t> m_batches;
};

int g_nWritesBeforeShort = 0;
// Counts g_nWritesBeforeShort down and cuts the write in half once it falls below zero. Set to 2,
// the counter reads 1 and 0 for two whole writes and -1 for the third, which writes n / 2 bytes
// and returns false because done differs from n. Later calls stay short until the counter is set
// again.
bool ShortOnTheThirdWrite(HANDLE h, const void* p, DWORD n)
{
    DWORD done = 0;
    const DWORD want = --g_nWritesBeforeShort < 0 ? n / 2 : n;
    return WriteFile(h, p, want, &done, nullptr) && done == n;
}

}  // namespace

// Gives each test its own m_host, whose folder holds the chat files, and helpers that fill those
// files and the backup table directly, without going through a store.
class ChatHistoryStore : public ::testing::Test
{
protected:
    ChatHistoryStore() : m_host(L"history") { CDbLoadQueue::DetachCurrent(); }
    ~ChatHistoryStore() override
    {
        // The export writer is static and outlives the test. Without this reset a test that stops
        // early would leave its short writer to the tests after it.
        CChatRecord::SetExportWriter(nullptr);
        CUpdateMsgmgrItem::DestroyInstance();
        CDbLoadQueue::DetachCurrent();
    }
    // A failed ASSERT in here leaves this helper and not the calling test, which then runs on with
    // the file unfilled.
    void Write(const std::string& file, const std::vector<_CHAT_RECORD>& rows, const char* table = "chat_record")
    {
        ASSERT_EQ(0, CDBTChatRecordManager((m_host.ChatDir() + file).c_str(), table).Insert(rows));
    }
    // Number 3 asks GetChatDbPath for the path and table of the backup file list. A new manager is
    // built on each call, so a test reads what is stored at that moment.
    CDBBackUpFileManager Backups()
    {
        std::string path, table;
        EXPECT_TRUE(GetChatDbPath(3, &path, &table));
        return CDBBackUpFileManager(path.c_str(), table.c_str());
    }
    // Both indexes are inclusive and number the target's own records: 0, 0 stands for one record,
    // and 4, 8 for five.
    void RegisterBackup(const std::string& target, const std::string& file, int first, int last, int64_t tFirst = 0,
                        int64_t tLast = 0)
    {
        _BACKUP_FILE b = {};
        Put(b.achTarget, 127, target);
        Put(b.achFileName, 259, file);
        b.nFirstIndex = first;
        b.nLastIndex = last;
        b.tFirst = tFirst;
        b.tLast = tLast;
        ASSERT_EQ(0, Backups().Insert(b));
    }
    // Walks from the first page to the last and leaves the store there. With 1 as second argument
    // GotoDate takes a page number. The page is read before NextPage moves on, so the first one is
    // not skipped, and a store without pages returns early because there is nothing to go to.
    static std::vector<std::wstring> AllTexts(CChatRecord& store)
    {
        std::vector<std::wstring> texts;
        if (!store.GetPageCount())
            return texts;
        store.GotoDate(1, 1);
        do
        {
            std::vector<TChatRecordItem> items;
            store.GetPageRecords(items);
            for (const TChatRecordItem& i : items)
                texts.push_back(i.szText);
        } while (store.NextPage());
        return texts;
    }
    std::wstring ExportPath(const wchar_t* name) { return m_host.Dir() + name; }

    CTestHost m_host;
};

// The 2500 matching rows must reach WriteRecordsToFile as 1000, 1000 and 500. The row of other@x
// lies in the same file and must be in neither the batches nor the text.
TEST_F(ChatHistoryStore, ExportWritesEveryRecordInBatchesOfAThousandByteForByte)
{
    std::vector<_CHAT_RECORD> rows;
    // The expected file opens with the byte order mark, which Utf16Bytes turns into FF FE.
    std::wstring want = L"\xFEFF";
    for (int i = 0; i < 2500; ++i)
    {
        // Steps of 61 seconds change both the minutes and the seconds from row to row, so a record
        // exported with its neighbour's time shows up.
        const uint32_t t = 1700000000 + static_cast<uint32_t>(i) * 61;
        // Even rows have a sender of three UTF-8 bytes that must come out as the one character
        // U+6211, and odd rows have a plain ASCII one.
        const std::string sender = i % 2 ? "demo2" : "\xE6\x88\x91";   // "me" in Chinese
        rows.push_back(HistoryRow("peer@x", sender, "2024-03-01 10:00:00", "line " + std::to_string(i), t));
        want += (i % 2 ? L"demo2" : L"\x6211") + LocalTimeLine(t) + L"line " + std::to_wstring(i) + L"\r\n";
    }
    rows.push_back(HistoryRow("other@x", "x", "2024-03-01 10:00:00", "not this chat", 1700000000));
    Write("chat.db", rows);
    CCountingP2PStore store(L"peer@x");
    const std::wstring path = ExportPath(L"export.txt");
    ASSERT_TRUE(store.ExportToFile(path.c_str()));
    EXPECT_EQ((std::vector<size_t>{1000, 1000, 500}), store.m_batches);
    const std::string got = ReadAll(path);
    // Sizes are compared first, and the contents through EXPECT_TRUE, so a mismatch prints two
    // numbers or the message below instead of the whole text.
    ASSERT_EQ(Utf16Bytes(want).size(), got.size());
    EXPECT_TRUE(Utf16Bytes(want) == got) << "mark, sender, time line, text and CR LF, record after record";
    EXPECT_FALSE(HistoryFileExists(U8(path) + ".part"));
}

// Covers the three line ends a message can hold: a lone CR and a lone LF each become CR LF, while
// a CR LF already there stays a single one and does not turn into two.
TEST_F(ChatHistoryStore, ExportEndsEveryLineWithOneCrLfAndTakesTheBackupFilesFirst)
{
    Write("chat_old.db", {HistoryRow("peer@x", "a", "2024-03-01 10:00:00", "old", 1700000000)});
    RegisterBackup("peer@x", "chat_old.db", 0, 0);
    Write("chat.db", {HistoryRow("peer@x", "a", "2024-03-02 10:00:00", "one\rtwo", 1700000100),
                      HistoryRow("peer@x", "a", "2024-03-02 10:00:00", "three\r\nfour\nfive", 1700000200)});
    CP2PChatRecord store(L"peer@x", 1, 1);
    const std::wstring path = ExportPath(L"lines.txt");
    ASSERT_TRUE(store.ExportToFile(path.c_str()));
    // The mark stands in a literal of its own. Written as one literal with the sender, the letter
    // a would be read as a further hex digit of the escape.
    const std::wstring want = std::wstring(L"\xFEFF") + L"a" + LocalTimeLine(1700000000) + L"old\r\n" + L"a" +
                              LocalTimeLine(1700000100) + L"one\r\ntwo\r\n" + L"a" + LocalTimeLine(1700000200) +
                              L"three\r\nfour\r\nfive\r\n";
    EXPECT_TRUE(Utf16Bytes(want) == ReadAll(path));
}

// An export that fails midway must leave the file already at the target path as it was, and must
// also remove its own part file.
TEST_F(ChatHistoryStore, AFailedExportLeavesTheEarlierFileAndNoPart)
{
    std::vector<_CHAT_RECORD> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(HistoryRow("peer@x", "a", "2024-03-01 10:00:00", "r" + std::to_string(i), 1700000000));
    Write("chat.db", rows);
    CP2PChatRecord store(L"peer@x", 1, 1);
    const std::wstring path = ExportPath(L"kept.txt");
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, "earlier", 7, &n, nullptr);
    CloseHandle(h);

    // The first two writes go through whole and the third is cut, so the failure comes after part
    // of the export has been written.
    g_nWritesBeforeShort = 2;
    CChatRecord::SetExportWriter(ShortOnTheThirdWrite);
    EXPECT_FALSE(store.ExportToFile(path.c_str()));
    EXPECT_EQ("earlier", ReadAll(path));
    EXPECT_FALSE(HistoryFileExists(U8(path) + ".part"));
    // The normal writer has to be back before the last export. The counter is below zero by now,
    // so ShortOnTheThirdWrite would cut each further write as well.
    CChatRecord::SetExportWriter(nullptr);
    EXPECT_FALSE(store.ExportToFile((m_host.Dir() + L"no such folder\\x.txt").c_str()));
    EXPECT_TRUE(store.ExportToFile(path.c_str()));
    EXPECT_NE("earlier", ReadAll(path));
}

// At 20 records a page, 41 records make three pages, the last holding r41 alone. Deleting it
// removes the page being shown, so the store has to step back to page 2 with r21 to r40.
TEST_F(ChatHistoryStore, DeletingALastPageOfOneRecordShowsTheNewLastPage)
{
    std::vector<_CHAT_RECORD> rows;
    for (int i = 1; i <= 41; ++i)
        rows.push_back(HistoryRow("peer@x", "a", "2024-03-01 10:00:00", "r" + std::to_string(i), 1700000000));
    Write("chat.db", rows);
    CP2PChatRecord store(L"peer@x", 1, 1);
    CP2PChatRecord other(L"peer@x", 1, 1);
    // A new store opens on its last page, which is therefore the page DeleteSelected empties.
    ASSERT_EQ(3, store.GetCurPage());
    store.DeleteSelected();
    EXPECT_EQ(40, store.GetRecordCount());
    EXPECT_EQ(2, store.GetPageCount());
    EXPECT_EQ(2, store.GetCurPage());
    std::vector<TChatRecordItem> items;
    store.GetPageRecords(items);
    ASSERT_EQ(20u, items.size());
    EXPECT_STREQ(L"r40", items.back().szText);
    EXPECT_EQ(40, other.GetRecordCount()) << "the chat's other stores recount";

    // Deleting page 1 takes r1 to r20. The store stays on page 1, where r21 has moved up to the
    // front.
    store.GotoDate(1, 1);
    store.DeleteSelected();
    EXPECT_EQ(20, store.GetRecordCount());
    EXPECT_EQ(1, store.GetCurPage());
    store.GetPageRecords(items);
    EXPECT_STREQ(L"r21", items.front().szText);
}

// Both chats are in the recent list and share chat.db. Emptying one must take its list row away
// and leave the other chat's list row and message alone.
TEST_F(ChatHistoryStore, AOneToOneChatEmptiedLeavesTheRecentList)
{
    std::string path, table;
    ASSERT_TRUE(GetChatDbPath(emRecentChats, &path, &table));
    _CHATS_INFO_LIST row = {};
    row.uType = RECENT_CHAT_OUTSIDER;
    strcpy(row.achId, "peer@x");
    ASSERT_EQ(0, CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).Insert(row));
    strcpy(row.achId, "keep@x");
    ASSERT_EQ(0, CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).Insert(row));
    Write("chat.db", {HistoryRow("peer@x", "a", "2024-03-01 10:00:00", "only", 1700000000),
                      HistoryRow("keep@x", "a", "2024-03-01 10:00:00", "stays", 1700000000)});
    CP2PChatRecord store(L"peer@x", 1, 1);
    store.DeleteSelected();
    EXPECT_EQ(0, store.GetRecordCount());
    // The list change goes through CUpdateMsgmgrItem, so it is flushed before the table is read
    // back.
    CUpdateMsgmgrItem::Instance()->Flush();
    std::vector<_CHATS_INFO_LIST> rows;
    CDBTChatRcdIndexMgr(path.c_str(), table.c_str()).LookupAll(rows);
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("keep@x", rows[0].achId);
    CP2PChatRecord kept(L"keep@x", 1, 1);
    EXPECT_EQ(1, kept.GetRecordCount());
}

TEST_F(ChatHistoryStore, AOneToOneDeleteAllEmptiesItsBackupFilesAndTheCurrentFile)
{
    std::string unused, backupTable;
    // Only the table name is used here. The backup file is filled under that name instead of the
    // default of Write.
    ASSERT_TRUE(GetChatDbPath(1, &unused, &backupTable));
    Write("chat_old.db", {HistoryRow("peer@x", "a", "2024-03-01 10:00:00", "old", 1700000000),
                          HistoryRow("keep@x", "a", "2024-03-01 10:00:00", "other old", 1700000000)},
          backupTable.c_str());
    RegisterBackup("peer@x", "chat_old.db", 0, 0);
    Write("chat.db", {HistoryRow("peer@x", "a", "2024-03-02 10:00:00", "new", 1700000100),
                      HistoryRow("keep@x", "a", "2024-03-02 10:00:00", "other new", 1700000100)});
    CP2PChatRecord store(L"peer@x", 1, 1);
    // One record comes from the registered backup file and one from the current file.
    ASSERT_EQ(2, store.GetRecordCount());
    store.DeleteAll();
    EXPECT_EQ(0, store.GetRecordCount());
    // A second store counts anew, which shows that the rows are gone from the files and not just
    // from the first store's count.
    CP2PChatRecord again(L"peer@x", 1, 1);
    EXPECT_EQ(0, again.GetRecordCount());
    _BACKUP_FILE last;
    // The lookup returns 0 when the target has no row left, so the registration has gone along
    // with the records.
    EXPECT_EQ(0, Backups().LookupLastOneByJid(last, "peer@x"));
    // The count is 1 and not 2, because chat_old.db was registered for peer@x alone. The current
    // file's row of keep@x has survived.
    CP2PChatRecord other(L"keep@x", 1, 1);
    EXPECT_EQ(1, other.GetRecordCount());
}

TEST_F(ChatHistoryStore, AGroupDeleteAllRemovesItsOwnFilesAndNothingElse)
{
    const std::string dir = m_host.ChatDir();
    Write(GetGroupFileName("room-x"), {HistoryRow("room-x", "a", "2024-03-02 10:00:00", "now", 1700000100)});
    Write("room-x_chat_1.db", {HistoryRow("room-x", "a", "2024-03-01 10:00:00", "split", 1700000000)});
    Write("room-y_chat_1.db", {HistoryRow("room-y", "a", "2024-03-01 10:00:00", "other room", 1700000000)});
    Write("chat.db", {HistoryRow("peer@x", "a", "2024-03-01 10:00:00", "one to one", 1700000000)});
    const std::wstring outside = m_host.Dir() + L"outside.db";
    CloseHandle(CreateFileW(outside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    RegisterBackup("room-x", "room-x_chat_1.db", 0, 0);
    // These three rows name files that are not the room's own: one above the chat folder, the
    // shared one-to-one file and another room's file. DeleteAll must drop the rows but leave all
    // three files in place.
    RegisterBackup("room-x", "..\\outside.db", 1, 1);
    RegisterBackup("room-x", "chat.db", 2, 2);
    RegisterBackup("room-x", "room-y_chat_1.db", 3, 3);
    RegisterBackup("room-y", "room-y_chat_1.db", 0, 0);

    CMultiChatRecord store(L"room-x", 1, 1);
    store.DeleteAll();
    EXPECT_FALSE(HistoryFileExists(dir + GetGroupFileName("room-x")));
    EXPECT_FALSE(HistoryFileExists(dir + "room-x_chat_1.db"));
    EXPECT_TRUE(HistoryFileExists(dir + "room-y_chat_1.db"));
    EXPECT_TRUE(HistoryFileExists(dir + "chat.db"));
    EXPECT_TRUE(HistoryFileExists(U8(outside)));
    _BACKUP_FILE last;
    // All four rows of room-x are gone, including those whose files were kept, while the row of
    // room-y stays.
    EXPECT_EQ(0, Backups().LookupLastOneByJid(last, "room-x"));
    EXPECT_NE(0, Backups().LookupLastOneByJid(last, "room-y"));
    EXPECT_EQ(0, store.GetRecordCount());
}

TEST_F(ChatHistoryStore, SearchRangesNumberTheMatchingBackupRecordsContiguously)
{
    // Three matching records after the start date in the first file, five in the second.
    std::vector<_CHAT_RECORD> first, second;
    // This record lies before the later start date. It takes index 0 in the registered range 0 to
    // 3 but must drop out once the search has a date.
    first.push_back(HistoryRow("peer@x", "a", "2024-02-20 10:00:00", "before", 1700000000));
    for (int i = 0; i < 3; ++i)
        first.push_back(HistoryRow("peer@x", "a", "2024-03-02 10:00:00", "f" + std::to_string(i), 1700000000));
    for (int i = 0; i < 5; ++i)
        second.push_back(HistoryRow("peer@x", "a", "2024-03-03 10:00:00", "s" + std::to_string(i), 1700000000));
    Write("chat_a.db", first);
    Write("chat_b.db", second);
    Write("chat.db", {HistoryRow("peer@x", "a", "2024-03-04 10:00:00", "current", 1700000000)});
    const int64_t tMarch = LocalMidnightOf(2024, 3, 2);
    // Eleven days before 2 March 2024 is 20 February, the day of the first record, since that
    // February has 29 days.
    RegisterBackup("peer@x", "chat_a.db", 0, 3, tMarch - 86400 * 11, tMarch);
    RegisterBackup("peer@x", "chat_b.db", 4, 8, tMarch + 86400, tMarch + 86400);
    // No such file is written. Its one listed record counts as long as the listed rows are taken
    // as they stand, and drops out once the files are searched.
    RegisterBackup("peer@x", "chat_gone.db", 9, 9, tMarch + 86400, tMarch + 86400);

    CP2PChatRecord base(L"peer@x", 1, 1);
    CSearchChatRecord search(0);
    search.CopyFrom(base);
    EXPECT_STREQ("peer@x", search.GetTarget());
    search.SetSearchKind(2);
    // The listed ranges hold 4, 5 and 1 records, which makes 10.
    EXPECT_EQ(10, search.CountBackupRecords()) << "no start date: the target's rows themselves";
    ASSERT_EQ(3u, search.GetRanges().size());
    EXPECT_EQ(4, search.GetRanges()[1].nFirstIndex);

    search.SetDateRange(L"2024-03-01", L"");
    // With a start date the matches are counted in the files: 3 and 5. The ranges are then
    // renumbered without gaps, so the second one starts at 3 although its row says 4.
    EXPECT_EQ(8, search.CountBackupRecords());
    ASSERT_EQ(2u, search.GetRanges().size()) << "a listed file that is gone is skipped";
    EXPECT_EQ(0, search.GetRanges()[0].nFirstIndex);
    EXPECT_EQ(2, search.GetRanges()[0].nLastIndex);
    EXPECT_EQ(3, search.GetRanges()[1].nFirstIndex);
    EXPECT_EQ(7, search.GetRanges()[1].nLastIndex);
    // Adds the current file's one match to the 8 from the backup files.
    search.CountRecords();
    EXPECT_EQ(9, search.GetRecordCount());
    EXPECT_EQ((std::vector<std::wstring>{L"f0", L"f1", L"f2", L"s0", L"s1", L"s2", L"s3", L"s4", L"current"}),
              AllTexts(search));

    // GetTarget now gives the keyword, cut from 200 characters to 127.
    search.SetKeyword(std::wstring(200, L'k').c_str());
    EXPECT_EQ(std::string(127, 'k'), search.GetTarget());
}

// Builds the expected hits by a plain scan of the seeds and compares them with the search, in
// count and in order. The scan is case sensitive, so "the MEETING moved" is no hit for "meeting",
// which leaves three.
TEST_F(ChatHistoryStore, KeywordAndRangeSearchesFindWhatAScanFinds)
{
    struct TSeed
    {
        const char* file;
        const char* time;
        const char* text;
    };
    // The seeds are listed backup file first and by rising time, so the scan gives its hits in the
    // order the search has to page them.
    const TSeed seeds[] = {
        {"chat_a.db", "2024-01-10 09:00:00", "meeting at nine"},
        {"chat_a.db", "2024-01-11 09:00:00", "lunch"},
        {"chat_a.db", "2024-02-01 09:00:00", "the MEETING moved"},
        {"chat_a.db", "2024-02-02 09:00:00", "\xE4\xBC\x9A\xE8\xAE\xAE\xE5\xAE\xA4 meeting room"},
        {"chat.db", "2024-02-20 09:00:00", "no match here"},
        {"chat.db", "2024-03-01 09:00:00", "meetings all day"},
        {"chat.db", "2024-03-02 09:00:00", "\xE4\xBC\x9A\xE8\xAE\xAE\xE5\xAE\xA4"},
        {"chat.db", "2024-03-03 09:00:00", "meet"},
    };
    std::vector<_CHAT_RECORD> a, cur;
    for (const TSeed& s : seeds)
        (std::string(s.file) == "chat.db" ? cur : a).push_back(HistoryRow("peer@x", "a", s.time, s.text, 1700000000));
    // This text would match but belongs to another chat in the same file. It is also left out of
    // the registered range, which numbers the four rows of peer@x from 0 to 3.
    a.push_back(HistoryRow("other@x", "a", "2024-02-01 09:00:00", "meeting elsewhere", 1700000000));
    Write("chat_a.db", a);
    Write("chat.db", cur);
    RegisterBackup("peer@x", "chat_a.db", 0, 3, LocalMidnightOf(2024, 1, 10), LocalMidnightOf(2024, 2, 2));

    const struct
    {
        const wchar_t* keyword;
        const char* start;
    } cases[] = {{L"meeting", ""}, {L"", "2024-02-01"}, {L"meeting", "2024-02-01"}, {L"\x4F1A\x8BAE", ""}, {L"zzz", ""}};
    CP2PChatRecord base(L"peer@x", 1, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(U8(c.keyword) + " from " + c.start);
        std::vector<std::wstring> want;
        for (const TSeed& s : seeds)
        {
            const std::string text = s.text, time = s.time;
            const bool bText = !*c.keyword || text.find(U8(c.keyword)) != std::string::npos;
            // Dates written year first compare correctly as text. The start day itself counts, so
            // a record of 2024-02-01 is a hit for that start.
            const bool bDate = !*c.start || time.substr(0, 10) >= c.start;
            if (bText && bDate)
                want.push_back(W(text));
        }
        CSearchChatRecord search(0);
        search.CopyFrom(base);
        // Kind 1 searches by keyword, with or without a date, and kind 2 by date alone.
        search.SetSearchKind(*c.keyword ? 1 : 2);
        search.SetSearchText(c.keyword);
        search.SetDateRange(W(c.start).c_str(), L"");
        search.Init();
        EXPECT_EQ(static_cast<int>(want.size()), search.GetRecordCount());
        // For "zzz" both sides are empty: the search has no pages and AllTexts returns at once.
        EXPECT_EQ(want, AllTexts(search));
    }
}
