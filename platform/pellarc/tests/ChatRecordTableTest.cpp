/*
 * Checks the chat record table from outside: rows go in through CDBTChatRecordManager and are read
 * back, counted, deleted or retargeted, and the results are compared with what was inserted. Some
 * tests go below that interface and look at the file itself, its size, its header bytes or the
 * packed rows, and most of those release the library's handle first so that the main file is
 * complete. Others set a size limit to see how a full file behaves. The fixture supplies the path
 * and the short helpers, each of which makes a new manager for its call.
 */
#include <gtest/gtest.h>

#include "DBTChatRecordManager.h"
#include "PellarcTestKit.h"
#include "sqlite3.h"

using namespace pellarctest;

namespace {
const char kTable[] = "chat_record";
}  // namespace

class ChatRecordTable : public ::testing::Test
{
protected:
    ChatRecordTable() : m_dir(L"records"), m_path(m_dir.Path("chat.db")) {}
    // The size limit is set on a shared object and would outlive the test. Lifting it here works
    // even when an ASSERT has left the test body early.
    ~ChatRecordTable() override { GetBussinessPtr()->SetMaximumSize(0); }

    int Insert(const std::vector<_CHAT_RECORD>& rows) { return CDBTChatRecordManager(m_path.c_str(), kTable).Insert(rows); }
    // A failed LookUp is reported here but does not stop the test; the caller then gets whatever
    // rows were filled in.
    std::vector<_CHAT_RECORD> Look(const _QUERY_RECORD& q)
    {
        std::vector<_CHAT_RECORD> rows;
        EXPECT_EQ(0, CDBTChatRecordManager(m_path.c_str(), kTable).LookUp(rows, q));
        return rows;
    }
    int Count(const _QUERY_RECORD& q) { return CDBTChatRecordManager(m_path.c_str(), kTable).GetRstCount(q); }

    // Declared before m_path, which is built from it: members are initialised in this order.
    CScratchDir m_dir;
    std::string m_path;
};

namespace {

// Rows of every shape a writer version may leave: each must come back whole.
std::vector<_CHAT_RECORD> OddRows()
{
    std::vector<_CHAT_RECORD> rows;
    rows.push_back(MakeRow("me", "peer@x", "2024-03-01 10:00:00", "plain", "peer@x"));
    _CHAT_RECORD full = MakeRow("me", "peer@x", "2024-03-01 10:00:01", "");
    memset(full.achText, 'a', sizeof(full.achText));             // no terminator in the field
    memset(full.abyBody + 992, 'a', 1024);
    // The target fills its field as well, so its length is the whole width and no NUL ends it.
    memset(full.achTarget, 't', sizeof(full.achTarget));
    rows.push_back(full);
    _CHAT_RECORD tails = MakeRow("me", "peer@x", "2024-03-01 10:00:02", "short");
    tails.achText[100] = 'x';                                     // bytes after the terminator
    tails.achAccount[40] = 'y';
    tails.achTime[30] = 'z';
    tails.nReserved = 0x12345678;
    // Mostly two zeros between set bytes, too short a gap to end a literal run. At i = 768 the low
    // byte is itself 0, which leaves five zeros in a row, bytes 766 to 770, and starts a new pair.
    for (int i = 0; i < 2048; i += 3)
        tails.achReserved2[i] = static_cast<char>(i);
    rows.push_back(tails);
    // A time without zero padding must come back as written, not put into the usual form.
    _CHAT_RECORD oddTime = MakeRow("me", "peer@x", "2024-3-1 9:00", "odd time");
    rows.push_back(oddTime);
    _CHAT_RECORD old = MakeRow("me", "peer@x", "2013-01-02 03:04:05", "\xc4\xe3\xba\xc3");   // GBK text of an old writer
    SetText(old.achVersion, sizeof(old.achVersion), "2.5.1");
    // The body is cleared first, so that it holds just the two strings written next, at offsets 0
    // and 200. The second is not valid UTF-8 and must survive as plain bytes.
    memset(old.abyBody, 0, sizeof(old.abyBody));
    SetText(reinterpret_cast<char*>(old.abyBody), 64, "peer@x");
    SetText(reinterpret_cast<char*>(old.abyBody + 200), 1024, "\xc4\xe3\xba\xc3");
    rows.push_back(old);
    _CHAT_RECORD noise = MakeRow("me", "peer@x", "2024-03-01 10:00:03", "noise");
    // 131 is odd, so each 256 bytes in a row take all 256 values once. Zeros therefore stand alone
    // and the body gains nothing from packing.
    for (size_t i = 0; i < sizeof(noise.abyBody); ++i)
        noise.abyBody[i] = static_cast<unsigned char>((i * 131) ^ 0x5A);
    rows.push_back(noise);
    return rows;
}

}  // namespace

TEST_F(ChatRecordTable, RowsOfEveryShapeReadBackByteForByte)
{
    // All the shapes go in as one batch, so a row that packs or unpacks wrongly cannot hide behind
    // a separate insert.
    const std::vector<_CHAT_RECORD> rows = OddRows();
    ASSERT_EQ(0, Insert(rows));
    // The row with the long target has a key of its own.
    std::vector<_CHAT_RECORD> back = Look(MakeQuery("me", ""));
    ASSERT_EQ(rows.size(), back.size());
    // Whole structs are compared, so bytes after a terminator and reserved fields count too. The
    // comparison by index also requires the rows in the order they were inserted.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(0, memcmp(&rows[i], &back[i], sizeof(_CHAT_RECORD))) << "row " << i;
}

TEST_F(ChatRecordTable, QueriesMatchAccountTargetDatesAndText)
{
    std::vector<_CHAT_RECORD> rows;
    const char* days[] = {"2024-03-01", "2024-03-02", "2024-03-05", "2024-04-01"};
    // Three cycles overlap: every third row goes to other@x, the day repeats every four rows and
    // the text alternates. Row 11 alone belongs to another account. The number ending each text
    // makes it unique, so texts can stand for rows below.
    for (int i = 0; i < 12; ++i)
    {
        const std::string target = i % 3 == 2 ? "other@x" : "peer@x";
        const std::string account = i == 11 ? "someone" : "me";
        rows.push_back(MakeRow(account, target, std::string(days[i % 4]) + " 12:00:00",
                               (i % 2 ? "hello world " : "good night ") + std::to_string(i)));
    }
    ASSERT_EQ(0, Insert(rows));

    // One query and the rows it must give. An empty target, text or date sets no condition, and
    // start and count cut a page out of the matching rows.
    struct TCase
    {
        const char* name;
        const char* account;
        const char* target;
        int kind;
        const char* text;
        const char* from;
        const char* to;
        int start, count;
        std::vector<int> expected;   // indexes of rows, file order
    };
    // The day range case shows both ends included: peer@x has rows 1 and 9 on March 2, 6 and 10 on
    // March 5. The case from a day gives 3 before 6 although row 3 is dated April, since order
    // follows insertion and not date.
    const TCase cases[] = {
        {"target", "me", "peer@x", 2, "", "", "", 0, 100, {0, 1, 3, 4, 6, 7, 9, 10}},
        {"page", "me", "peer@x", 2, "", "", "", 2, 3, {3, 4, 6}},
        {"past the end", "me", "peer@x", 2, "", "", "", 7, 5, {10}},
        {"whole file", "me", "", 2, "", "", "", 0, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"other account", "someone", "", 2, "", "", "", 0, 100, {11}},
        {"no such target", "me", "nobody", 2, "", "", "", 0, 100, {}},
        {"text", "me", "peer@x", 1, "world", "", "", 0, 100, {1, 3, 7, 9}},
        {"kind 2 ignores text", "me", "peer@x", 2, "world", "", "", 0, 100, {0, 1, 3, 4, 6, 7, 9, 10}},
        {"from a day", "me", "peer@x", 2, "", "2024-03-05", "", 0, 100, {3, 6, 7, 10}},
        {"day range", "me", "peer@x", 2, "", "2024-03-02", "2024-03-05", 0, 100, {1, 6, 9, 10}},
        {"text in range", "me", "peer@x", 1, "night", "2024-03-01", "2024-03-01", 0, 100, {0, 4}},
    };
    for (const TCase& c : cases)
    {
        _QUERY_RECORD q = MakeQuery(c.account, c.target, c.start, c.count);
        q.nSearchKind = c.kind;
        SetText(q.achSearchText, sizeof(q.achSearchText), c.text);
        SetText(q.achStartDate, sizeof(q.achStartDate), c.from);
        SetText(q.achEndDate, sizeof(q.achEndDate), c.to);
        // Texts are compared instead of structs, so a failure prints which messages came back.
        std::vector<std::string> got, want;
        for (const _CHAT_RECORD& r : Look(q))
            got.push_back(Text(r));
        for (int i : c.expected)
            want.push_back(Text(rows[i]));
        EXPECT_EQ(want, got) << c.name;
        // The count ignores the page: the case named page asks for three rows, yet Count gives all
        // 8 that match. 1000 is well above the 12 rows stored.
        _QUERY_RECORD all = q;
        all.nStart = 0;
        all.nCount = 1000;
        EXPECT_EQ(static_cast<int>(Look(all).size()), Count(q)) << c.name;
        // Told how many rows match, a read past their middle starts from their
        // end: every page holds the rows a read from the start gives, in order.
        const int nRows = Count(q);
        auto texts = [this](const _QUERY_RECORD& page) {
            std::vector<std::string> v;
            for (const _CHAT_RECORD& r : Look(page))
                v.push_back(Text(r));
            return v;
        };
        // Runs up to start == nRows, where both reads must be empty. With 8 matches, 3 rows from 6
        // must give just the last two, so a read from the end has to cut its page short as well.
        for (int start = 0; start <= nRows; ++start)
            for (int count : {1, 3})
            {
                _QUERY_RECORD page = q;
                page.nStart = start;
                page.nCount = count;
                // 0 says that the number of rows is not known; the copy made next differs only in
                // carrying the true count.
                page.nFileRows = 0;
                _QUERY_RECORD counted = page;
                counted.nFileRows = nRows;
                EXPECT_EQ(texts(page), texts(counted)) << c.name << ", " << count << " from " << start;
            }
    }
}

TEST_F(ChatRecordTable, MonthCountFlagsTheDaysHoldingRows)
{
    // The row for q on the 15th and the one in April test the target and the end date: day 15 or
    // day 2 would be flagged if either were ignored. The row at 23:59:59 must still belong to the
    // 31st.
    ASSERT_EQ(0, Insert({MakeRow("me", "p", "2024-03-01 08:00:00", "a"), MakeRow("me", "p", "2024-03-09 08:00:00", "b"),
                         MakeRow("me", "p", "2024-03-09 09:00:00", "c"), MakeRow("me", "p", "2024-03-31 23:59:59", "d"),
                         MakeRow("me", "q", "2024-03-15 08:00:00", "e"), MakeRow("me", "p", "2024-04-02 08:00:00", "f")}));
    _QUERY_RECORD q = MakeQuery("me", "p");
    SetText(q.achStartDate, sizeof(q.achStartDate), "2024-03-01");
    SetText(q.achEndDate, sizeof(q.achEndDate), "2024-03-31");
    // Indexed by day of the month, so 31 needs 32 entries and entry 0 must stay clear.
    unsigned char days[32] = {};
    ASSERT_EQ(0, CDBTChatRecordManager(m_path.c_str(), kTable).GetRstMonthCount(q, days, 1, 31));
    std::vector<int> marked;
    for (int d = 0; d < 32; ++d)
        if (days[d])
            marked.push_back(d);
    // Day 9 holds two rows and appears once: the entries are read as flags, not as counts.
    EXPECT_EQ((std::vector<int>{1, 9, 31}), marked);
}

TEST_F(ChatRecordTable, FullFileGives13AndAVectorGoesInWholeOrNotAtAll)
{
    GetBussinessPtr()->SetMaximumSize(96 * 1024);
    int written = 0, r = 0;
    // 5000 rows of over 300 characters are about 1.5 MB against a limit of 96 KB, so the loop
    // should end by the refusal and not by its bound.
    for (int i = 0; i < 5000; ++i)
    {
        _CHAT_RECORD row = MakeRow("me", "peer@x", "2024-03-01 10:00:00", "message " + std::to_string(i) +
                                                                              std::string(300, 'x'));
        r = CDBTChatRecordManager(m_path.c_str(), kTable).Insert(row);
        if (r != 0)
            break;
        ++written;
    }
    // 13 is SQLite's code for a full database.
    ASSERT_EQ(13, r);
    // More than ten rows show that the limit leaves room for the tables and real data, and does
    // not simply block the first insert.
    EXPECT_GT(written, 10);
    // The refused row must leave no trace: the count equals the inserts that returned 0.
    EXPECT_EQ(written, Count(MakeQuery("me", "peer@x")));

    // Room for a few more single rows is gone: a batch changes nothing.
    std::vector<_CHAT_RECORD> batch(50, MakeRow("me", "peer@x", "2024-03-02 10:00:00", std::string(900, 'y')));
    EXPECT_EQ(13, Insert(batch));
    EXPECT_EQ(written, Count(MakeQuery("me", "peer@x")));
    EXPECT_LE(static_cast<int>(ReadBytes(m_path).size()), 96 * 1024);

    // With the limit lifted the very same batch goes in, so the earlier refusals have not left the
    // file unusable.
    GetBussinessPtr()->SetMaximumSize(0);
    EXPECT_EQ(0, Insert(batch));
    EXPECT_EQ(written + 50, Count(MakeQuery("me", "peer@x")));
}

TEST_F(ChatRecordTable, ANewFilesFirstBatchThatFailsLeavesItEmptyAndWritable)
{
    // A new file's tables go in with its first rows: a refused batch takes them back too.
    GetBussinessPtr()->SetMaximumSize(64 * 1024);
    // About 300 KB of text against 64 KB, so the insert fails part way through the batch.
    std::vector<_CHAT_RECORD> batch;
    for (int i = 0; i < 1000; ++i)
        batch.push_back(MakeRow("me", "peer@x", "2024-03-01 10:00:00", std::to_string(i) + std::string(300, 'x')));
    ASSERT_EQ(13, Insert(batch));
    // 0 matches, and the file still passes as intact, although its first write was taken back.
    EXPECT_EQ(0, Count(MakeQuery("me", "peer@x")));
    EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(m_path.c_str()));

    GetBussinessPtr()->SetMaximumSize(0);
    EXPECT_EQ(0, Insert({MakeRow("me", "peer@x", "2024-03-01 10:00:00", "first")}));
    // Closes the library's connection before the raw bytes are read: until a checkpoint, recent
    // pages may be in the WAL file and not in the main one.
    GetBussinessPtr()->ReleaseHandle();
    // In WAL mode, so that the watchdog and a second client read while it is written.
    const std::vector<char> bytes = ReadBytes(m_path);
    ASSERT_GT(bytes.size(), 20u);
    // Bytes 18 and 19 of an SQLite header are the write and read versions: 2 stands for WAL, 1 for
    // a rollback journal.
    EXPECT_EQ(2, bytes[18]);
    EXPECT_EQ(2, bytes[19]);
    // Opens the file again, so the row is read from what was stored and not from a connection
    // still open.
    const std::vector<_CHAT_RECORD> rows = Look(MakeQuery("me", "peer@x"));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("first", Text(rows[0]));
}

TEST_F(ChatRecordTable, AnEmptyFileAnotherWriterSwitchedToWalStaysInWal)
{
    // The other writer has switched the new file and holds it open, its tables not yet made.
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(m_path.c_str(), &other, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
    // The query after the switch makes this connection read the file in its new mode while the
    // file still has no tables.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "PRAGMA journal_mode=WAL; SELECT count(*) FROM sqlite_master",
                                      nullptr, nullptr, nullptr));
    EXPECT_EQ(0, Insert({MakeRow("me", "peer@x", "2024-03-01 10:00:00", "first")}));
    EXPECT_EQ(1, Count(MakeQuery("me", "peer@x")));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &st, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
    EXPECT_STREQ("wal", reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // Finalised after the text is checked, since that text belongs to the statement, and before
    // the close, which SQLite refuses while a statement remains.
    sqlite3_finalize(st);
    sqlite3_close(other);
}

TEST_F(ChatRecordTable, DeleteRemovesOneEqualRowEachAndDeleteAllOnlyTheQuery)
{
    const _CHAT_RECORD a = MakeRow("me", "p", "2024-03-01 08:00:00", "a");
    const _CHAT_RECORD b = MakeRow("me", "p", "2024-03-01 08:00:01", "b");
    const _CHAT_RECORD c = MakeRow("me", "q", "2024-03-01 08:00:02", "c");
    ASSERT_EQ(0, Insert({a, b, a, c}));
    CDBTChatRecordManager mgr(m_path.c_str(), kTable);
    // One of the two equal rows goes, and a row that matches nothing is no error.
    ASSERT_EQ(0, mgr.Delete({a, MakeRow("me", "p", "2024-03-01 08:00:00", "not stored")}));
    std::vector<std::string> left;
    for (const _CHAT_RECORD& r : Look(MakeQuery("me", "")))
        left.push_back(Text(r));
    // b now comes first, so it was the earlier copy of a that was deleted; the later one keeps its
    // place.
    EXPECT_EQ((std::vector<std::string>{"b", "a", "c"}), left);

    ASSERT_EQ(0, CDBTChatRecordManager(m_path.c_str(), kTable).DeleteAll(MakeQuery("me", "p")));
    EXPECT_EQ(0, Count(MakeQuery("me", "p")));
    EXPECT_EQ(1, Count(MakeQuery("me", "q")));
}

TEST_F(ChatRecordTable, UpdateTargetMovesRowsOfOlderKeysToTheJid)
{
    // One person under three keys, a number, a mail name and the JID, with bob as a row that must
    // not move.
    ASSERT_EQ(0, Insert({MakeRow("me", "1001", "2024-03-01 08:00:00", "by number"),
                         MakeRow("me", "alice", "2024-03-01 08:00:01", "by mail name"),
                         MakeRow("me", "alice@jid", "2024-03-01 08:00:02", "by jid"),
                         MakeRow("me", "bob", "2024-03-01 08:00:03", "someone else")}));
    // The target is the key to move to; the two fields set next name the older keys whose rows are
    // to be moved.
    _QUERY_RECORD q = MakeQuery("me", "alice@jid");
    SetText(q.achE164, sizeof(q.achE164), "1001");
    SetText(q.achEmailName, sizeof(q.achEmailName), "alice");
    ASSERT_EQ(0, CDBTChatRecordManager(m_path.c_str(), kTable).UpdateTarget(&q, 1));
    std::vector<_CHAT_RECORD> rows = Look(MakeQuery("me", "alice@jid"));
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("by number", Text(rows[0]));
    // The target inside the returned row changes too, not only the key by which the row is found.
    EXPECT_STREQ("alice@jid", rows[0].achTarget);
    EXPECT_STREQ("alice@jid", rows[1].achTarget);
    EXPECT_EQ(1, Count(MakeQuery("me", "bob")));
    EXPECT_EQ(0, Count(MakeQuery("me", "alice")));
}

TEST_F(ChatRecordTable, ShortMessagesLeaveTheirEmptyFieldsOutOfTheFile)
{
    std::vector<_CHAT_RECORD> rows;
    // Twenty targets with 100 rows each, so the cost of storing keys is spread over many rows, as
    // in a real file.
    for (int i = 0; i < 2000; ++i)
        rows.push_back(MakeRow("me", "peer" + std::to_string(i % 20) + "@x", "2024-03-01 10:00:00",
                               "short message " + std::to_string(i)));
    ASSERT_EQ(0, Insert(rows));
    // Released first, so that the size measured next includes pages that were still in the WAL
    // file.
    GetBussinessPtr()->ReleaseHandle();
    const size_t bytes = ReadBytes(m_path).size();
    // A whole row is 5,572 bytes; its filled parts are some 150.
    EXPECT_LT(bytes / rows.size(), 200u) << bytes;
}

namespace {

// Reads the packed rows through a connection of its own, past the library's unpacking. Callers
// release the library's handle first. A failure to open or prepare gives an empty list, which then
// fails the caller's comparison.
std::vector<std::string> StoredRowsHex(const std::string& path)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT row FROM chat_record ORDER BY id", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
        {
            const unsigned char* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
            std::string hex;
            for (int i = 0; i < sqlite3_column_bytes(st, 0); ++i)
            {
                // Two hex digits and the terminator.
                char two[3];
                snprintf(two, sizeof(two), "%02x", p[i]);
                hex += two;
            }
            out.push_back(hex);
        }
    // Also reached when the open or the prepare failed: st is then null, which sqlite3_finalize
    // accepts.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace

// Deleting a row finds it by its stored bytes: rows written by earlier
// versions must pack to exactly what they stored.
TEST_F(ChatRecordTable, RowsPackToTheBytesEarlierVersionsStored)
{
    std::vector<_CHAT_RECORD> rows;
    for (int tail = 0; tail < 3; ++tail)
    {
        _CHAT_RECORD r = MakeRow("me", "peer@x", "2024-03-01 10:00:00", "hi");
        memset(r.abyBody, 0, 60);
        // Gaps of one, two and three zeros, and rows ending in two, one or no zeros.
        const char gaps[] = {'a', 0, 'b', 0, 0, 'c', 0, 0, 0, 'd'};
        memcpy(r.achReserved2, gaps, sizeof(gaps));
        // Moves the last set byte through the final three: e is followed by two zeros, f by one,
        // and g is the last byte of the row.
        reinterpret_cast<char*>(&r)[sizeof(r) - 3 + tail] = static_cast<char>('e' + tail);
        rows.push_back(r);
    }
    ASSERT_EQ(0, Insert(rows));
    GetBussinessPtr()->ReleaseHandle();
    // Near the end, 06 61 00 62 00 00 63 is one literal run that keeps the gaps of one and two
    // zeros; 03 01 64 is the gap of three, then d. In the first row f30f is 0x73 + 15 * 128 = 2035
    // zeros, 01 65 is e, and 02 00 is the closing pair of two zeros and no literals. The third row
    // ends in a literal and has no such pair.
    const std::vector<std::string> expected = {
        "430b840a05352e302e30bb1106610062000063030164f30f01650200",
        "430b840a05352e302e30bb1106610062000063030164f40f01660100",
        "430b840a05352e302e30bb1106610062000063030164f50f0167",
    };
    EXPECT_EQ(expected, StoredRowsHex(m_path));
    // Just the middle row. It differs from its neighbours only in the last three bytes, so
    // deleting it also shows that the match covers the end of the row.
    std::vector<_CHAT_RECORD> one(rows.begin() + 1, rows.begin() + 2);
    EXPECT_EQ(0, CDBTChatRecordManager(m_path.c_str(), kTable).Delete(one));
    EXPECT_EQ(2, Count(MakeQuery("me", "peer@x")));
}

TEST_F(ChatRecordTable, AMissingFileReadsAsEmptyAndIsNotCreatedByReading)
{
    EXPECT_EQ(0, Count(MakeQuery("me", "p")));
    EXPECT_TRUE(Look(MakeQuery("me", "p")).empty());
    // Checked straight after the reads, so it speaks for Count and Look.
    EXPECT_FALSE(FileExists(m_path));
    // A missing file counts as intact, and preloading it is no error.
    EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(m_path.c_str()));
    EXPECT_EQ(0, GetBussinessPtr()->PreLoad(m_path.c_str()));
}

TEST_F(ChatRecordTable, AnUnknownTableNameIsRefused)
{
    // The name starts with a valid one, so it has to be matched whole. The insert must also be
    // refused before the file is created.
    CDBTChatRecordManager mgr(m_path.c_str(), "chat_record; DROP TABLE chat_key");
    EXPECT_NE(0, mgr.Insert(MakeRow("me", "p", "2024-03-01 10:00:00", "x")));
    EXPECT_FALSE(FileExists(m_path));
}
