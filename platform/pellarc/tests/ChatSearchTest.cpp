/*
 * Checks that a text search over stored chat records returns the rows whose text holds the
 * searched bytes, with letter case, wildcards, quotes and broken encodings taken literally. The
 * fixture passes inserts, deletes and searches to the record manager, while the tests keep a plain
 * vector of what the file should hold and work out expected results from it by substring search. A
 * second, direct SQLite connection then compares the trigram index and its high-water mark with
 * the stored texts, since a correct search result alone does not prove a correct index. Searching
 * is what brings the index up to date, so tests search before they look at the mark. The
 * connections and the size limit behind GetBussinessPtr() are shared state: tests release the
 * handles before they alter the file from outside.
 */
#include <gtest/gtest.h>

#include <set>

#include "DBTChatRecordManager.h"
#include "PellarcTestKit.h"
#include "sqlite3.h"

using namespace pellarctest;

namespace {

const char kSearchTable[] = "chat_record";

// Texts of every kind a search meets: letter case, the characters of LIKE,
// FTS and SQL syntax, UTF-8, GBK bytes of an old writer, and bytes that a
// UTF-8 reader would join across the place where a pattern ends or starts.
const char* const kTexts[] = {
    "Hello world",
    "hello World",
    "HELLO WORLD",
    "50% off_today",
    "50%_off",
    "100 percent",
    "say \"hi\" now",
    "it's mine",
    "quote\"\"double",
    "AND OR NOT NEAR",
    "col: value* (paren) ^caret",
    "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c",   // UTF-8
    "\xe4\xb8\x96\xe7\x95\x8c\xe5\x92\x8c\xe5\xb9\xb3",
    "caf\xc3\xa9 au lait",
    "na\xc3\xafve caf\xc3\xa9",
    "\xc4\xe3\xba\xc3",                                   // GBK
    "\xc4\xa1\xa1\xa2" "AB",                              // GBK, then ASCII
    "AB\xc3\xa9\xa1" "z",                                 // a trail byte after a UTF-8 character
    "\xa1\xa2 lead",
    "aaaaaa",
    "aaa",
    "needle in a haystack",
    "haystack, needle",
    "abc",
    "x",
};

struct TPattern
{
    const char* name;
    std::string text;
};

// Lengths run from one byte to a full field because patterns under three characters have no
// trigram and take another path. Some patterns share trigrams with texts that do not hold them:
// "aaaa" breaks down into "aaa" alone, which the text "aaa" has too, yet only "aaaaaa" may be
// found.
const TPattern kPatterns[] = {
    {"one letter", "o"},
    {"two letters", "lo"},
    {"three letters", "llo"},
    {"word", "Hello"},
    {"lower case", "hello"},
    {"upper case", "WORLD"},
    {"across a space", "o w"},
    {"percent", "%"},
    {"underscore", "_"},
    {"percent underscore", "%_"},
    {"percent long", "50%"},
    {"percent space", "% off"},
    {"underscore long", "off_"},
    {"quote", "\""},
    {"quoted word", "\"hi\""},
    {"apostrophe", "'"},
    {"apostrophe long", "it's"},
    {"two quotes", "\"\""},
    {"quotes inside", "e\"\"d"},
    {"fts keyword", "AND"},
    {"fts keywords", "OR NOT"},
    {"fts near", "NEAR"},
    {"star", "value*"},
    {"lone star", "*"},
    {"caret", "^caret"},
    {"colon", "col:"},
    {"parenthesis", "(paren)"},
    {"utf-8 one character", "\xe4\xbd\xa0"},
    {"utf-8 two characters", "\xe4\xbd\xa0\xe5\xa5\xbd"},
    {"utf-8 three characters", "\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c"},
    {"utf-8 in two texts", "\xe4\xb8\x96\xe7\x95\x8c"},
    {"accent", "\xc3\xa9"},
    {"accented word", "caf\xc3\xa9"},
    {"accent at the end", "f\xc3\xa9"},
    {"gbk character", "\xc4\xe3"},
    {"gbk second character", "\xba\xc3"},
    {"gbk two characters", "\xc4\xe3\xba\xc3"},
    {"gbk then ascii", "\xa1\xa2" "AB"},
    {"gbk lead bytes", "\xc4\xa1\xa1"},
    {"trail byte after utf-8", "AB\xc3\xa9"},
    {"utf-8 then trail byte", "B\xc3\xa9\xa1"},
    {"trail bytes only", "\xa9\xa1"},
    {"leading trail bytes", "\xa1\xa2 le"},
    {"repeated", "aaaa"},
    {"repeated three", "aaa"},
    {"repeated two", "aa"},
    {"needle", "needle"},
    {"needle and comma", "k, n"},
    {"exact text", "abc"},
    {"no such text", "xyz"},
    {"longer than any text", "needle in a haystack and more"},
    {"whole field", std::string(66, 'a')},
};

// Builds two rows for each text, peer@x at even positions and other@x at odd ones, 50 in all.
// Tests pick rows by position, so adding or reordering texts shifts them: stored[43] is text 21,
// "needle in a haystack", in other@x.
std::vector<_CHAT_RECORD> SearchRows()
{
    std::vector<_CHAT_RECORD> rows;
    int n = 0;
    for (const char* text : kTexts)
    {
        // The other chat's rows lie between: the search must keep to its chat.
        for (const char* target : {"peer@x", "other@x"})
        {
            char time[32];
            // The day wraps after 28 rows, so row 28 is dated 2024-03-01 again, after row 27 on
            // the 28th. Insertion order and time order therefore differ, and the expected lists
            // follow insertion order.
            snprintf(time, sizeof(time), "2024-03-%02d 10:00:%02d", 1 + n % 28, n % 60);
            rows.push_back(MakeRow("me", target, time, text));
            ++n;
        }
    }
    return rows;
}

// The default count of 1000 is meant to exceed the number of matches, so that a search returns
// them all unless a test asks for a page.
_QUERY_RECORD SearchQuery(const std::string& target, const std::string& text, int start = 0, int count = 1000)
{
    _QUERY_RECORD q = MakeQuery("me", target, start, count);
    q.nSearchKind = 1;
    SetText(q.achSearchText, sizeof(q.achSearchText), text);
    return q;
}

// Cuts a pattern to 66 bytes, the length at which the expected side takes a longer one to match.
// The "whole field" pattern is exactly that long and stays uncut.
std::string FieldOf(const std::string& text)
{
    return text.substr(0, 66);
}

// An empty target stands for all chats, as it does in the queries the tests send.
bool SameChat(const _CHAT_RECORD& r, const std::string& target)
{
    return target.empty() || target == r.achTarget;
}

// Reduces rows to "target|text" strings, so that a failed comparison prints something readable and
// a right text found in the wrong chat still counts as a difference.
std::vector<std::string> Texts(const std::vector<_CHAT_RECORD>& rows)
{
    std::vector<std::string> texts;
    for (const _CHAT_RECORD& r : rows)
        texts.push_back(std::string(r.achTarget) + "|" + Text(r));
    return texts;
}

// What the search must give: the stored rows whose text holds the pattern's bytes.
std::vector<std::string> Holding(const std::vector<_CHAT_RECORD>& rows, const std::string& target,
                                 const std::string& pattern)
{
    // std::string::find compares bytes and knows neither case, wildcards nor character borders,
    // which makes it the reference for the real search. The rows keep the order of the input, so
    // comparing with this list checks the order of the results too.
    std::vector<_CHAT_RECORD> found;
    for (const _CHAT_RECORD& r : rows)
        if (SameChat(r, target) && Text(r).find(FieldOf(pattern)) != std::string::npos)
            found.push_back(r);
    return Texts(found);
}

// A connection of the test's own, beside the library's.
class CRawDb
{
public:
    // Without the CREATE flag a missing file is not made anew, so a wrong path shows up as failing
    // statements instead of an empty database.
    explicit CRawDb(const std::string& path) { sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr); }
    ~CRawDb() { sqlite3_close(m_db); }
    int Exec(const std::string& sql) { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }
    // Returns the first column of the result rows as integers. An aggregate such as max(id) over
    // an empty table still yields one row, whose NULL reads as 0, so the list is then {0} and not
    // empty.
    std::vector<int64_t> Ids(const std::string& sql, const std::string& arg = std::string())
    {
        std::vector<int64_t> ids;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << ": " << sql;
            return ids;
        }
        // The argument is bound as a blob because it may hold bytes that are not valid UTF-8 and
        // must reach SQLite unchanged. Statements without a placeholder ignore it.
        if (sql.find('?') != std::string::npos)
            sqlite3_bind_blob(st, 1, arg.data(), static_cast<int>(arg.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return ids;
    }
    std::set<std::string> SchemaNames()
    {
        std::set<std::string> names;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE name LIKE 'chat_search%' AND type='table'",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return names;
    }

private:
    sqlite3* m_db = nullptr;
};

// These are the virtual table and the shadow tables FTS5 makes for it. A table keeping its own
// copy of the texts would add chat_search_content, and one storing column sizes
// chat_search_docsize, so the set also pins down that the index has neither.
const std::set<std::string> kIndexSchema = {"chat_search", "chat_search_config", "chat_search_data",
                                            "chat_search_idx"};

// The index's own rows for one trigram against the texts holding it: a stale
// or missing entry shows here even where the search's final check hides it.
void ExpectIndexMatchesTexts(CRawDb& raw, const char* const* trigrams, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const std::string tri = trigrams[i];
        // An FTS5 phrase stands in double quotes, with each quote inside it doubled. The trigram
        // ""d becomes """""d": one opening quote, two doubled quotes, the letter and the closing
        // quote.
        std::string phrase = "\"";
        for (char c : tri)
            phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
        phrase += '"';
        // instr tells upper from lower case, so the index must as well: "llo" has to list "Hello
        // world" but not "HELLO WORLD". The ids are compared in order, which shows entries for
        // deleted rows as well as rows without entries.
        EXPECT_EQ(raw.Ids("SELECT id FROM chat_text WHERE instr(txt, ?)>0 ORDER BY id", tri),
                  raw.Ids("SELECT rowid FROM chat_search WHERE chat_search MATCH ? ORDER BY rowid", phrase))
            << tri;
    }
}

}  // namespace

class ChatSearch : public ::testing::Test
{
protected:
    ChatSearch() : m_dir(L"search"), m_path(m_dir.Path("chat.db")) {}
    // The limit outlives the fixture, so it is lifted here even when an ASSERT has left the test
    // early. Otherwise the tests that follow would run under it.
    ~ChatSearch() override { GetBussinessPtr()->SetMaximumSize(0); }

    int Insert(const std::vector<_CHAT_RECORD>& rows)
    {
        return CDBTChatRecordManager(m_path.c_str(), kSearchTable).Insert(rows);
    }
    std::vector<_CHAT_RECORD> Look(const _QUERY_RECORD& q)
    {
        std::vector<_CHAT_RECORD> rows;
        EXPECT_EQ(0, CDBTChatRecordManager(m_path.c_str(), kSearchTable).LookUp(rows, q));
        return rows;
    }
    int Count(const _QUERY_RECORD& q) { return CDBTChatRecordManager(m_path.c_str(), kSearchTable).GetRstCount(q); }

    // Every pattern against what is stored: pages, counts and days as the bytes say.
    void ExpectEverySearchExact(const std::vector<_CHAT_RECORD>& stored)
    {
        for (const TPattern& p : kPatterns)
        {
            for (const char* target : {"peer@x", ""})
            {
                const std::vector<std::string> want = Holding(stored, target, p.text);
                EXPECT_EQ(want, Texts(Look(SearchQuery(target, p.text)))) << p.name << " in '" << target << "'";
                EXPECT_EQ(static_cast<int>(want.size()), Count(SearchQuery(target, p.text))) << p.name;
                // The rows a query with start 1 and count 2 must give, clamped to the matches
                // there are: five matches leave the second and third, two leave the second, one or
                // none leaves an empty page.
                const std::vector<std::string> page(want.begin() + (want.size() > 1 ? 1 : want.size()),
                                                    want.begin() + (want.size() > 3 ? 3 : want.size()));
                EXPECT_EQ(page, Texts(Look(SearchQuery(target, p.text, 1, 2)))) << p.name << " page";
            }
            // Byte 8 of "2024-03-05 10:00:00" begins the day, and atoi stops at the space, giving
            // 5. Months are not compared, so rows added to a test should stay in March 2024.
            std::set<int> wantDays;
            for (const _CHAT_RECORD& r : stored)
                if (SameChat(r, "peer@x") && Text(r).find(FieldOf(p.text)) != std::string::npos)
                    wantDays.insert(atoi(r.achTime + 8));
            unsigned char days[32] = {};
            EXPECT_EQ(0, CDBTChatRecordManager(m_path.c_str(), kSearchTable)
                             .GetRstMonthCount(SearchQuery("peer@x", p.text), days, 1, 31));
            std::set<int> gotDays;
            // The array is indexed by the day itself, so slot 0 belongs to no day. The loop
            // includes it to catch a result shifted by one.
            for (int d = 0; d < 32; ++d)
                if (days[d])
                    gotDays.insert(d);
            EXPECT_EQ(wantDays, gotDays) << p.name << " days";
        }
    }

    // The script's steps, one word each, on the file and on the model of what
    // it holds: aN adds N rows, lN and fN delete the last or first N one by
    // one, c deletes a text search, s searches, r reopens, A and B pick the
    // connection the next steps use (B opens the file by another spelling of
    // its path, so it is a connection of its own).
    void Run(const std::string& strScript, std::vector<_CHAT_RECORD>* pStored)
    {
        // On Windows both spellings lead to the same file. The swap depends on m_path holding a
        // backslash; without one B would be the same connection as A, and the two-connection
        // scripts would prove nothing more.
        std::string other = m_path;
        for (char& c : other)
            if (c == '\\')
                c = '/';
        const std::string* pPath = &m_path;
        size_t pos = 0;
        while (pos < strScript.size())
        {
            size_t end = strScript.find(' ', pos);
            if (end == std::string::npos)
                end = strScript.size();
            const std::string step = strScript.substr(pos, end - pos);
            pos = end + 1;
            // A step such as "a50" gives 50, and a bare letter gives 0.
            const int n = step.size() > 1 ? atoi(step.c_str() + 1) : 0;
            // The manager is made afresh for each step, so a switch to A or B takes effect from
            // the following step.
            CDBTChatRecordManager mgr(pPath->c_str(), kSearchTable);
            std::vector<_CHAT_RECORD> rows;
            switch (step[0])
            {
            case 'a':
                for (int i = 0; i < n; ++i, ++m_nSerial)
                {
                    char time[32];
                    // Serial 100 becomes day 17, hour 3, minute 0. No time repeats within 28 * 24
                    // * 60 = 40320 rows, so two rows with the same text still differ and a delete
                    // can name one of them.
                    snprintf(time, sizeof(time), "2024-03-%02d %02d:%02d:00", 1 + m_nSerial % 28, m_nSerial / 28 % 24,
                             m_nSerial / 672 % 60);
                    // The number of texts is odd, so a text changes chats on each round: serial 21
                    // puts "needle in a haystack" in other@x and serial 46 puts it in peer@x.
                    rows.push_back(MakeRow("me", m_nSerial % 2 ? "other@x" : "peer@x", time,
                                           kTexts[m_nSerial % (sizeof(kTexts) / sizeof(kTexts[0]))]));
                }
                ASSERT_EQ(0, mgr.Insert(rows)) << step;
                pStored->insert(pStored->end(), rows.begin(), rows.end());
                break;
            case 'l':
            case 'f':
            {
                // Guards the iterator arithmetic below: a script that deletes more rows than it
                // added stops here.
                ASSERT_LE(static_cast<size_t>(n), pStored->size()) << step;
                const auto first = step[0] == 'l' ? pStored->end() - n : pStored->begin();
                // The rows are copied before the erase, which would invalidate the range they come
                // from.
                rows.assign(first, first + n);
                ASSERT_EQ(0, mgr.Delete(rows)) << step;
                pStored->erase(first, first + n);
                break;
            }
            case 'c':
                ASSERT_EQ(0, mgr.DeleteAll(SearchQuery("peer@x", "aaa"))) << step;
                // Runs backwards, so that an erase moves only rows already looked at.
                for (size_t i = pStored->size(); i-- > 0;)
                    if (SameChat((*pStored)[i], "peer@x") && Text((*pStored)[i]).find("aaa") != std::string::npos)
                        pStored->erase(pStored->begin() + i);
                break;
            case 's':
                // The first pattern is long enough for the index, so the step also indexes
                // whatever earlier steps added. Both chats are searched at once.
                for (const char* pattern : {"needle", "llo", "aaa", "50%", "\xe4\xb8\x96\xe7\x95\x8c"})
                {
                    const std::vector<std::string> want = Holding(*pStored, "", pattern);
                    EXPECT_EQ(static_cast<int>(want.size()), mgr.GetRstCount(SearchQuery("", pattern)))
                        << pattern << " at " << step;
                    rows.clear();
                    EXPECT_EQ(0, mgr.LookUp(rows, SearchQuery("", pattern)));
                    EXPECT_EQ(want, Texts(rows)) << pattern << " at " << step;
                }
                break;
            case 'r': GetBussinessPtr()->ReleaseHandle(); break;
            case 'A': pPath = &m_path; break;
            case 'B': pPath = &other; break;
            default: FAIL() << "no such step: " << step;
            }
        }
    }

    // Must stay declared before m_path, whose initializer asks it for the path.
    CScratchDir m_dir;
    std::string m_path;
    // Runs on across steps and across the scripts of one test, so a later script starts at another
    // text: after the 81 rows of the first script the next one begins with text 6.
    int m_nSerial = 0;
};

TEST_F(ChatSearch, FindsExactlyTheRowsHoldingThePatternsBytes)
{
    const std::vector<_CHAT_RECORD> rows = SearchRows();
    ASSERT_EQ(0, Insert(rows));
    ExpectEverySearchExact(rows);
}

TEST_F(ChatSearch, PatternsOfThreeCharactersOrMoreAreAnsweredFromTheIndex)
{
    // The first rows of a new file, so they get the ids 1 and 2 that the statement below counts
    // on.
    ASSERT_EQ(0, Insert({MakeRow("me", "p", "2024-03-01 10:00:00", "needle one"),
                         MakeRow("me", "p", "2024-03-01 10:00:01", "needle two")}));
    ASSERT_EQ(2, Count(SearchQuery("p", "needle")));   // indexes both
    GetBussinessPtr()->ReleaseHandle();
    {
        // The first row leaves the index behind the library's back.
        CRawDb raw(m_path);
        // This is FTS5's own delete command, given as an insert into the column named after the
        // table. It needs the same text that was indexed, hence the read from chat_text, where the
        // row itself stays. The mark already covers id 1, so later searches do not index the row
        // again.
        ASSERT_EQ(SQLITE_OK, raw.Exec("INSERT INTO chat_search(chat_search, rowid, txt) "
                                      "SELECT 'delete', id, CAST(txt AS TEXT) FROM chat_text WHERE id=1"));
    }
    // The damaged index tells the two paths apart. An answer from the index misses the first row,
    // while a scan of chat_text still sees both.
    struct
    {
        const char* pattern;
        int count;
    } const cases[] = {
        {"needle", 1},   // the index's answer
        {"one", 0},
        {"two", 1},
        {"ne", 2},       // too short for trigrams: the texts are scanned
        {"e", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.count, Count(SearchQuery("p", c.pattern))) << c.pattern;
}

TEST_F(ChatSearch, IndexFollowsDeletesAndMovedChats)
{
    std::vector<_CHAT_RECORD> stored = SearchRows();
    ASSERT_EQ(0, Insert(stored));
    CDBTChatRecordManager mgr(m_path.c_str(), kSearchTable);

    // One-by-one deletes, a delete of a text search, and a chat moved to its jid.
    ASSERT_EQ(0, mgr.Delete({stored[0], stored[43]}));
    ASSERT_EQ(0, mgr.DeleteAll(SearchQuery("peer@x", "needle")));
    // The last id is freed, and given to a new row with another text.
    ASSERT_EQ(0, mgr.Delete({stored.back()}));
    // The query's target is the new name and achEmailName the old one.
    _QUERY_RECORD move = MakeQuery("me", "jid@x");
    SetText(move.achEmailName, sizeof(move.achEmailName), "other@x");
    ASSERT_EQ(0, mgr.UpdateTarget(&move, 1));
    const _CHAT_RECORD late = MakeRow("me", "peer@x", "2024-03-20 10:00:00", "late needle");
    ASSERT_EQ(0, Insert({late}));

    std::vector<_CHAT_RECORD> expected;
    // Applies the same changes to the model: the bounds leave out the first and last rows, and the
    // loop skips row 43 and peer@x's two needle rows. Of the needle rows only "haystack, needle"
    // remains, now under jid@x.
    for (size_t i = 1; i + 1 < stored.size(); ++i)
    {
        _CHAT_RECORD r = stored[i];
        if (i == 43 || (SameChat(r, "peer@x") && Text(r).find("needle") != std::string::npos))
            continue;
        if (SameChat(r, "other@x"))
        {
            SetText(r.achTarget, sizeof(r.achTarget), "jid@x");
            // The body carries the chat's name a second time, at byte 132, so the expected row is
            // changed in both places.
            SetText(reinterpret_cast<char*>(r.abyBody + 132), 64, "jid@x");
        }
        expected.push_back(r);
    }
    expected.push_back(late);
    ExpectEverySearchExact(expected);
    EXPECT_EQ(Holding(expected, "jid@x", "needle"), Texts(Look(SearchQuery("jid@x", "needle"))));

    GetBussinessPtr()->ReleaseHandle();
    CRawDb raw(m_path);
    const char* const trigrams[] = {"edl", "llo", "aaa", "50%", "t's", "\"\"d", "ell", "ate", "lat", "hay"};
    ExpectIndexMatchesTexts(raw, trigrams, sizeof(trigrams) / sizeof(trigrams[0]));
}

TEST_F(ChatSearch, AFileWrittenBeforeTheIndexGetsItOnItsFirstSearch)
{
    std::vector<_CHAT_RECORD> stored = SearchRows();
    ASSERT_EQ(0, Insert(stored));
    GetBussinessPtr()->ReleaseHandle();
    {
        // What an earlier writer left: the texts without their index.
        CRawDb raw(m_path);
        // No search has run yet, so this shows that the first insert into a new file already
        // creates the index tables, though nothing is in them.
        ASSERT_EQ(kIndexSchema, raw.SchemaNames());
        // Dropping the virtual table takes its shadow tables with it.
        ASSERT_EQ(SQLITE_OK, raw.Exec("DROP TABLE chat_search; VACUUM"));
        ASSERT_TRUE(raw.SchemaNames().empty());
    }
    // Reading without a text search leaves the file alone.
    EXPECT_EQ(static_cast<int>(stored.size()), Count(MakeQuery("me", "")));
    EXPECT_EQ(0, Insert({MakeRow("me", "peer@x", "2024-03-21 10:00:00", "written before the search: needle")}));
    stored.push_back(MakeRow("me", "peer@x", "2024-03-21 10:00:00", "written before the search: needle"));
    GetBussinessPtr()->ReleaseHandle();
    {
        CRawDb raw(m_path);
        // Neither the count nor the insert above may bring the index back; that is left to the
        // first text search.
        EXPECT_TRUE(raw.SchemaNames().empty());
    }

    EXPECT_EQ(Holding(stored, "peer@x", "needle"), Texts(Look(SearchQuery("peer@x", "needle"))));
    const _CHAT_RECORD after = MakeRow("me", "other@x", "2024-03-22 10:00:00", "after the index: needle");
    ASSERT_EQ(0, Insert({after}));
    stored.push_back(after);
    ExpectEverySearchExact(stored);

    GetBussinessPtr()->ReleaseHandle();
    CRawDb raw(m_path);
    EXPECT_EQ(kIndexSchema, raw.SchemaNames());
    // The last trigram, "e: ", is in none of the texts, so both lists must be empty. The others
    // occur in at least one row.
    const char* const trigrams[] = {"edl", "ell", "aaa", "efo", "e: "};
    ExpectIndexMatchesTexts(raw, trigrams, sizeof(trigrams) / sizeof(trigrams[0]));
    EXPECT_EQ(1, GetBussinessPtr()->IsDBIntegrity(m_path.c_str()));
}

TEST_F(ChatSearch, RowsWrittenSinceTheLastSearchAreFoundAndIndexedByTheNext)
{
    // In the second script the rows get ids 1 to 50 and are indexed, l5 frees 46 to 50, and a5
    // hands them out again with other texts. If the mark stayed at 50, those rows would pass for
    // indexed and never be found. The third deletes rows 51 to 60 before any search has indexed
    // them, so there are no entries to take out.
    struct
    {
        const char* name;
        const char* script;
    } const cases[] = {
        {"insert after a search", "a50 s a30 s a1 s"},
        {"the last rows deleted, their ids given again", "a50 s l5 a5 s l1 a2"},
        {"rows deleted before they were indexed", "a40 s a20 l10 f5 s a5 l7 a3"},
        {"a text search deleted", "a50 s a10 c a5 s c a3"},
        {"reopened between", "a30 s r a20 r s l3 r a4 r"},
        {"two connections", "a30 A s B a20 A s B l5 A a5 B s A l2 a1"},
        {"the searching connection deletes", "B a40 s A s l3 B a6 s A l2 a1 s B f3 c"},
    };
    int nCase = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each script gets a file of its own, so ids and mark start afresh.
        m_path = m_dir.Path(("case" + std::to_string(++nCase) + ".db").c_str());
        std::vector<_CHAT_RECORD> stored;
        Run(c.script, &stored);
        ExpectEverySearchExact(stored);
        GetBussinessPtr()->ReleaseHandle();
        {
            CRawDb raw(m_path);
            // Caught up: the index holds every row and none that is gone.
            EXPECT_EQ(raw.Ids("SELECT max(id) FROM chat_text"), raw.Ids("SELECT indexed FROM chat_index_mark"));
            const char* const trigrams[] = {"edl", "llo", "aaa", "50%", "t's", "\"\"d", "ell", "hay", "abc"};
            ExpectIndexMatchesTexts(raw, trigrams, sizeof(trigrams) / sizeof(trigrams[0]));
        }
    }
}

TEST_F(ChatSearch, AWorkerCatchesTheIndexUpInStepsAheadOfTheSearch)
{
    CDBTChatRecordManager mgr(m_path.c_str(), kSearchTable);
    EXPECT_EQ(0, mgr.GetSearchBacklog()) << "a missing file";
    EXPECT_EQ(0, mgr.CatchUpSearch(10));
    std::vector<_CHAT_RECORD> stored = SearchRows();
    ASSERT_EQ(0, Insert(stored));
    const int n = static_cast<int>(stored.size());
    ASSERT_GT(n, 14);
    EXPECT_EQ(n, mgr.GetSearchBacklog()) << "nothing is indexed before a search";
    // The return value is the number of rows still waiting, not the number indexed: 50 rows less a
    // step of 7 gives 43.
    EXPECT_EQ(n - 7, mgr.CatchUpSearch(7));
    EXPECT_EQ(n - 7, mgr.GetSearchBacklog());
    {
        CRawDb raw(m_path);
        EXPECT_EQ(raw.Ids("SELECT id FROM chat_text ORDER BY id LIMIT 1 OFFSET 6"),
                  raw.Ids("SELECT indexed FROM chat_index_mark")) << "the mark stands on the step's last row";
    }
    // Half indexed, a search still finds exactly the rows holding its text.
    EXPECT_EQ(Holding(stored, "", "needle"), Texts(Look(SearchQuery("", "needle"))));
    EXPECT_EQ(0, mgr.GetSearchBacklog()) << "the search indexed the rest";
    const _CHAT_RECORD more = MakeRow("me", "peer@x", "2024-03-23 10:00:00", "one more needle");
    ASSERT_EQ(0, Insert({more}));
    stored.push_back(more);
    EXPECT_EQ(1, mgr.GetSearchBacklog());
    EXPECT_EQ(0, mgr.CatchUpSearch(1000));
    EXPECT_EQ(0, mgr.CatchUpSearch(1000)) << "nothing left";
    ExpectEverySearchExact(stored);
}

TEST_F(ChatSearch, RowsTheIndexCannotTakeInAFullFileAreScanned)
{
    // Room for the first rows and their index entries, yet small enough for the loop below to fill
    // within its 1000 tries.
    GetBussinessPtr()->SetMaximumSize(96 * 1024);
    std::vector<_CHAT_RECORD> stored = SearchRows();
    ASSERT_EQ(0, Insert(stored));
    // Indexes the first 50 rows while there is room, which fixes the mark at 50 for the check
    // further down.
    ASSERT_EQ(static_cast<int>(Holding(stored, "", "needle").size()), Count(SearchQuery("", "needle")));
    // Filled to the limit: the next search cannot write the new rows' entries.
    for (int i = 0;; ++i)
    {
        const _CHAT_RECORD row = MakeRow("me", i % 2 ? "peer@x" : "other@x", "2024-03-05 10:00:00",
                                         "late needle " + std::to_string(i) + std::string(200, 'z'));
        const int r = Insert({row});
        // 13 is SQLITE_FULL. The refused row is not added to the model, so it must not turn up in
        // a search either.
        if (r == 13)
            break;
        ASSERT_EQ(0, r);
        stored.push_back(row);
        ASSERT_LT(i, 1000);
    }
    ExpectEverySearchExact(stored);
    EXPECT_EQ(Holding(stored, "peer@x", "needle"), Texts(Look(SearchQuery("peer@x", "needle"))));
    {
        CRawDb raw(m_path);
        // Ids run from 1 without gaps here, so the number of first rows is also the id of the last
        // one indexed. A higher mark would mean the searches above never had to scan.
        ASSERT_EQ(std::vector<int64_t>{static_cast<int64_t>(SearchRows().size())},
                  raw.Ids("SELECT indexed FROM chat_index_mark"))
            << "the catch-up was not held back by the limit";
    }

    // With room again the next search indexes them.
    GetBussinessPtr()->SetMaximumSize(0);
    EXPECT_EQ(Holding(stored, "", "late"), Texts(Look(SearchQuery("", "late"))));
    GetBussinessPtr()->ReleaseHandle();
    CRawDb raw(m_path);
    EXPECT_EQ(raw.Ids("SELECT max(id) FROM chat_text"), raw.Ids("SELECT indexed FROM chat_index_mark"));
    const char* const trigrams[] = {"ate", "zzz", "edl", "e 1"};
    ExpectIndexMatchesTexts(raw, trigrams, sizeof(trigrams) / sizeof(trigrams[0]));
}

TEST_F(ChatSearch, FindsTheRowsAnotherProcessWrote)
{
    std::vector<_CHAT_RECORD> stored = SearchRows();
    ASSERT_EQ(0, Insert(stored));
    ASSERT_EQ(static_cast<int>(Holding(stored, "", "needle").size()), Count(SearchQuery("", "needle")));

    // While the writer adds its rows, this process adds and searches its own:
    // every acknowledged row of either is found.
    const int count = 200;
    CWriterProcess writer(m_path, "w", count);
    ASSERT_TRUE(writer.Started());
    std::string line;
    int acked = 0, own = 0;
    // The search for "w 1" is a substring search, so it finds each number that begins with 1. Of 0
    // to 24 these are 1 and 10 to 19, eleven rows.
    auto startsWith1 = [](int n) { return std::to_string(n)[0] == '1'; };
    while (writer.ReadLine(&line))
    {
        // rfind with position 0 tests the start of the line only, so anything but an
        // acknowledgement ends the test and shows the line.
        ASSERT_EQ(0u, line.rfind("ok ", 0)) << line;
        ++acked;
        if (acked % 25 != 0)
            continue;
        // One row of its own after each 25 acknowledgements, eight in all, numbered 0 to 7. This
        // process alone writes the "c" rows, so their count can be checked exactly even while the
        // writer runs.
        ASSERT_EQ(0, Insert({MakeRow("me", "peer@x", "2024-03-06 10:00:00", "c " + std::to_string(own++))}));
        int want = 0;
        for (int i = 0; i < own; ++i)
            want += startsWith1(i);
        EXPECT_EQ(want, Count(SearchQuery("peer@x", "c 1"))) << acked;
        int seen = 0;
        for (int i = 0; i < acked; ++i)
            seen += startsWith1(i);
        const int found = Count(SearchQuery("peer@x", "w 1"));
        EXPECT_LE(seen, found) << acked;   // the writer may have gone on meanwhile
    }
    // After the writer has ended its numbers are final, and exact counts replace the lower bound
    // used in the loop.
    ASSERT_EQ(0u, writer.Wait());
    ASSERT_EQ(count, acked);

    // Of 0 to 199, these are 1, 10 to 19 and 100 to 199: 111 rows.
    int want = 0;
    for (int i = 0; i < count; ++i)
        want += startsWith1(i);
    EXPECT_EQ(want, Count(SearchQuery("peer@x", "w 1")));
    std::vector<_CHAT_RECORD> rows = Look(SearchQuery("", "w 19"));
    std::vector<std::string> texts = Texts(rows), expected = {"peer@x|w 19"};
    for (int i = 190; i < 200; ++i)
        expected.push_back("peer@x|w " + std::to_string(i));
    EXPECT_EQ(expected, texts);

    GetBussinessPtr()->ReleaseHandle();
    CRawDb raw(m_path);
    // The searches just above ran after the last write of either process, so the mark must have
    // reached the highest id, whichever process wrote that row.
    EXPECT_EQ(raw.Ids("SELECT max(id) FROM chat_text"), raw.Ids("SELECT indexed FROM chat_index_mark"));
    const char* const trigrams[] = {"w 1", "c 1", " 19", "edl"};
    ExpectIndexMatchesTexts(raw, trigrams, sizeof(trigrams) / sizeof(trigrams[0]));
}
