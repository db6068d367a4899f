// The chat-record tables of pellarc: inserts per second one by one (each its
// own commit) and in batches of 1,000; the first text search
// after them, which indexes what they wrote, apart; a text search over
// 1,000,000 records, and the first one after a batch of 1,000 more; opening
// such a store; the file's size and its search index's share; the index built
// for such a file written before it. One line per measure.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "Bussiness.h"
#include "DBTChatRecordManager.h"
#include "sqlite3.h"

namespace {

// Clears the whole field, then copies at most width bytes. A text of width bytes or more would
// leave no closing zero; the texts written in this bench are shorter than their fields.
void Put(char* field, size_t width, const std::string& s)
{
    memset(field, 0, width);
    memcpy(field, s.data(), s.size() < width ? s.size() : width);
}

// Builds the record from i alone, so each run writes the same rows and the match counts can be
// foreseen.
_CHAT_RECORD Row(int i)
{
    _CHAT_RECORD r;
    memset(&r, 0, sizeof(r));
    char time[32];
    // i = 3661 gives 2024-01-01 01:01:01, and i = 1,000,000 gives 2024-01-13 13:46:40.
    snprintf(time, sizeof(time), "2024-%02d-%02d %02d:%02d:%02d", 1 + i / 2000000 % 12, 1 + i / 80000 % 28,
             i / 3600 % 24, i / 60 % 60, i % 60);
    // Holds the keyword at i = 7, 100007, 200007 and so on: 10 rows in the first 1,000,000, and an
    // 11th at 1000007 in the batch added later.
    const std::string text = i % 100000 == 7 ? "the needle " + std::to_string(i) : "short message number " + std::to_string(i);
    Put(r.achAccount, 64, "me");
    Put(r.achTime, 64, time);
    Put(r.achText, 1024, text);
    Put(r.achTarget, 64, "peer@example.com");
    Put(r.achVersion, 32, "5.0.0");
    // The body repeats the target and the text at fixed byte offsets, and holds the time as a
    // four-byte number. memcpy is used for the number because the body is a plain byte array.
    Put(reinterpret_cast<char*>(r.abyBody + 132), 64, "peer@example.com");
    Put(reinterpret_cast<char*>(r.abyBody + 992), 1024, text);
    const uint32_t t = 1700000000u + i;
    memcpy(r.abyBody + 64, &t, 4);
    return r;
}

_QUERY_RECORD Query()
{
    // Zeroed, so a query starts at row 0 with no search text. Callers that search for a word
    // change the kind to 1 and fill in the text.
    _QUERY_RECORD q;
    memset(&q, 0, sizeof(q));
    q.nSearchKind = 2;
    Put(q.achAccount, 64, "me");
    Put(q.achTarget, 64, "peer@example.com");
    return q;
}

std::string Utf8(const std::wstring& w)
{
    // One UTF-16 unit takes at most three bytes in UTF-8. The last byte is kept out of the
    // conversion, so the buffer always ends in a zero.
    char buf[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, buf, sizeof(buf) - 1, nullptr, nullptr);
    return buf;
}

// One number from the file, over a connection of the bench's own.
long long RawNumber(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    long long n = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
    {
        const int rc = sqlite3_step(st);
        // A statement without a result row, such as DROP TABLE, gives 0; -1 stands for a failed
        // open, prepare or step.
        n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : rc == SQLITE_DONE ? 0 : -1;
    }
    // The statement goes first, since sqlite3_close refuses a connection with live statements.
    // Both calls accept null, and a connection that failed to open still has to be closed.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

long long FileBytes(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d))
        return 0;
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    return (static_cast<long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

}  // namespace

int main()
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    wchar_t name[64];
    // The process id keeps runs at the same time in separate folders. The closing backslash lets
    // file names be appended directly.
    _snwprintf(name, 64, L"chat_store_bench_%lu\\", GetCurrentProcessId());
    const std::wstring dir = std::wstring(tmp) + name;
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring single = dir + L"single.db", big = dir + L"chat.db";
    CBussiness* b = GetBussinessPtr();

    const int nSingle = 300;
    double t0 = BenchNowMs();
    for (int i = 0; i < nSingle; ++i)
        CDBTChatRecordManager(Utf8(single).c_str(), "chat_record").Insert(Row(i));
    double ms = BenchNowMs() - t0;
    // Rows times 1000 over milliseconds: 300 rows in 600 ms print as 500 rows/s.
    printf("chat_store insert single: %.0f rows/s (%d rows, each its own commit)\n", nSingle * 1000.0 / ms, nSingle);

    const int nTotal = 1000000, nBatch = 1000;
    std::vector<_CHAT_RECORD> batch(nBatch);
    double batchMs = 0;
    for (int done = 0; done < nTotal; done += nBatch)
    {
        for (int k = 0; k < nBatch; ++k)
            batch[k] = Row(done + k);
        // The clock starts after the rows are built, so batchMs sums up the Insert calls alone.
        t0 = BenchNowMs();
        if (CDBTChatRecordManager(Utf8(big).c_str(), "chat_record").Insert(batch) != 0)
        {
            printf("chat_store insert batched: failed at %d\n", done);
            return 1;
        }
        batchMs += BenchNowMs() - t0;
    }
    printf("chat_store insert batched: %.0f rows/s (1,000 rows a call, %d rows)\n", nTotal * 1000.0 / batchMs, nTotal);
    b->ReleaseHandle();
    const std::string path = Utf8(big);
    // Read before the first text search, so that the growth caused by indexing shows against the
    // later size.
    const long long rawBytes = FileBytes(big);

    // The first text search indexes every row the inserts left to it.
    _QUERY_RECORD q = Query();
    q.nSearchKind = 1;
    Put(q.achSearchText, 66, "needle");
    t0 = BenchNowMs();
    // The count alone makes the index catch up, so this time covers indexing 1,000,000 rows plus
    // one search.
    int found = CDBTChatRecordManager(path.c_str(), "chat_record").GetRstCount(q);
    ms = BenchNowMs() - t0;
    printf("chat_store index catch-up: %.0f ms (first search after the inserts, %d rows to index, count %d)\n", ms,
           nTotal, found);
    b->ReleaseHandle();
    printf("chat_store file size: %.1f MB for %d records (%.0f bytes a record; %.1f MB before the index caught up)\n",
           FileBytes(big) / 1048576.0, nTotal, static_cast<double>(FileBytes(big)) / nTotal, rawBytes / 1048576.0);
    // Adds up the stored block lengths only, without SQLite's page and row overhead, so the
    // index's real share of the file is somewhat larger.
    const long long indexBytes = RawNumber(path, "SELECT sum(length(block)) FROM chat_search_data");
    printf("chat_store search index: %.1f MB of the file (%.0f bytes a record)\n", indexBytes / 1048576.0,
           static_cast<double>(indexBytes) / nTotal);

    // Opening: the first count and the last page of a fresh handle.
    t0 = BenchNowMs();
    // Replaces the keyword query: opening a chat counts its records without a search text.
    q = Query();
    const int count = CDBTChatRecordManager(path.c_str(), "chat_record").GetRstCount(q);
    // With a count of 1,000,000 the page starts at 999,980 and holds the last 20 rows.
    q.nStart = count - 20;
    q.nCount = 20;
    std::vector<_CHAT_RECORD> page;
    CDBTChatRecordManager(path.c_str(), "chat_record").LookUp(page, q);
    ms = BenchNowMs() - t0;
    printf("chat_store open: %.1f ms (count %d and the last page of %d rows)\n", ms, count, static_cast<int>(page.size()));

    t0 = BenchNowMs();
    const int intact = b->IsDBIntegrity(path.c_str());
    printf("chat_store integrity check: %.0f ms (%s)\n", BenchNowMs() - t0, intact ? "intact" : "damaged");

    q = Query();
    // The index has caught up by now, so this measures the steady search, unlike the first one.
    q.nSearchKind = 1;
    Put(q.achSearchText, 66, "needle");
    t0 = BenchNowMs();
    found = CDBTChatRecordManager(path.c_str(), "chat_record").GetRstCount(q);
    // Set after the count; nStart is still 0 from Query, so LookUp reads the first page of
    // matches.
    q.nCount = 20;
    page.clear();
    CDBTChatRecordManager(path.c_str(), "chat_record").LookUp(page, q);
    ms = BenchNowMs() - t0;
    printf("chat_store search: %.1f ms (count %d and first page of %d over %d records)\n", ms, found,
           static_cast<int>(page.size()), count);

    // The usual case: a search after a batch of new messages indexes them first.
    for (int k = 0; k < nBatch; ++k)
        batch[k] = Row(nTotal + k);
    // The numbering goes on from nTotal, so these rows are new ones and one of them holds the
    // keyword.
    if (CDBTChatRecordManager(path.c_str(), "chat_record").Insert(batch) != 0)
    {
        printf("chat_store insert batched: failed at %d\n", nTotal);
        return 1;
    }
    t0 = BenchNowMs();
    // q is still the keyword query. The count comes first and so bears the indexing of the new
    // rows; the page read after it is timed without that work.
    found = CDBTChatRecordManager(path.c_str(), "chat_record").GetRstCount(q);
    const double catchUpMs = BenchNowMs() - t0;
    t0 = BenchNowMs();
    page.clear();
    CDBTChatRecordManager(path.c_str(), "chat_record").LookUp(page, q);
    ms = BenchNowMs() - t0;
    printf("chat_store search after 1,000 new rows: %.1f ms count with their catch-up, then %.1f ms first page "
           "(count %d over %d records)\n", catchUpMs, ms, found, count + nBatch);

    // A file of a writer from before the index gets it on its first text search.
    b->ReleaseHandle();
    // Dropped over the bench's own connection, after the store's handle was released, so that the
    // two do not compete for the file's lock.
    RawNumber(path, "DROP TABLE chat_search");
    RawNumber(path, "DROP TABLE chat_index_mark");
    t0 = BenchNowMs();
    // With the keyword query unchanged, the count should equal that of the search before the
    // tables were dropped.
    const int rebuilt = CDBTChatRecordManager(path.c_str(), "chat_record").GetRstCount(q);
    ms = BenchNowMs() - t0;
    printf("chat_store index build: %.0f ms (first search of a file without the index, %d records, count %d)\n", ms,
           count + nBatch, rebuilt);

    // Windows does not delete a database that SQLite holds open, and RemoveDirectoryW takes only
    // an empty folder, hence this order.
    b->ReleaseHandle();
    DeleteFileW(single.c_str());
    DeleteFileW(big.c_str());
    RemoveDirectoryW(dir.c_str());
    return 0;
}
