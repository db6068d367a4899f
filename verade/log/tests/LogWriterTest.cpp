/*
 * Checks the log from the formatted line to the bytes on disk, with real files, threads and a
 * console connection. The queue is process-wide, so LogWriterTest empties it around each of its
 * tests, while TempDir gives each one its own folder. A typical test queues through WriteLogFunc,
 * flushes, then reads the file back with ReadLogText and SplitLines. ConsoleEchoTest adds a Tarsk
 * console and reads the echo through a client.
 */
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleClient.h"
#include "Tarsk.h"
#include "VerAdeLog.h"
#include "log/LogBuffer.h"
#include "log/LogWriter.h"
#include "system/DataDir.h"
#include "core/VeradeSettings.h"

namespace {

// A folder for one test, deleted with its files at the end. The path ends in a backslash, which
// File relies on. The process id and a counter keep the names apart between parallel runs and
// within one run.
class TempDir
{
public:
    TempDir()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        wchar_t name[64];
        static LONG seq = 0;
        _snwprintf(name, 64, L"verade_log_%lu_%ld\\", GetCurrentProcessId(), InterlockedIncrement(&seq));
        m_path = std::wstring(base) + name;
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    // Deletes files only, not subfolders: a test that creates a folder must remove it and close
    // its file handles first, or RemoveDirectoryW fails because the folder is not empty.
    ~TempDir()
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((m_path + L"*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::wstring f = m_path + fd.cFileName;
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(f.c_str());
                }
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(m_path.c_str());
    }
    std::wstring File(const wchar_t* name) const { return m_path + name; }

private:
    std::wstring m_path;
};

// Gives an empty string for a missing file as well as for an empty one, so tests of existence use
// GetFileAttributesW instead.
std::string ReadBytes(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string data(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    if (!data.empty())
        ReadFile(h, &data[0], static_cast<DWORD>(data.size()), &got, nullptr);
    CloseHandle(h);
    data.resize(got);
    return data;
}

// The file's text after its byte-order mark; empty when the mark is missing.
std::wstring ReadLogText(const std::wstring& path, bool* hasBom = nullptr)
{
    std::string bytes = ReadBytes(path);
    bool bom = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
               static_cast<unsigned char>(bytes[1]) == 0xFE;
    if (hasBom)
        *hasBom = bom;
    // Without a mark reading starts at byte 0, so the lines of a file that existed before the log
    // wrote to it are returned as well.
    size_t from = bom ? 2 : 0;
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + from),
                        (bytes.size() - from) / 2);
}

// Returns only lines closed by CR LF, without those two characters. For two lines "a" and "b",
// start moves from 0 to 3 to 6, which is the size of the text, and the final check passes; a cut
// last line would leave start short of it.
std::vector<std::wstring> SplitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// Each test starts from an empty queue and leaves one behind.
class LogWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { WriteLogBufferToDisk(); }
    // Runs before m_dir is destroyed, so files created by this last flush are still removed with
    // the folder. Mode and flag go back to 0 even when a test stops at a failed ASSERT.
    void TearDown() override
    {
        CVeradeSettings::SetMode(0);
        CVeradeSettings::SetLogOn(0);
        WriteLogBufferToDisk();
    }
    TempDir m_dir;
};

TEST(LogLineFormat, PrefixTagTextAndLineEnd)
{
    // One-digit values show the zero padding, with three digits for the milliseconds; modules 3
    // and -1 have no tag.
    SYSTEMTIME t = {};
    t.wYear = 2019;
    t.wMonth = 2;
    t.wDay = 3;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 7;
    t.wMilliseconds = 4;
    struct Case { int module; const wchar_t* expected; } cases[] = {
        {0, L"2019-02-03 09:05:07:004   [pid:40,tid:8][verade][X::Y] a\r\n"},
        {1, L"2019-02-03 09:05:07:004   [pid:40,tid:8][ovrawnd][X::Y] a\r\n"},
        {2, L"2019-02-03 09:05:07:004   [pid:40,tid:8][config][X::Y] a\r\n"},
        {3, L"2019-02-03 09:05:07:004   [pid:40,tid:8][X::Y] a\r\n"},
        {-1, L"2019-02-03 09:05:07:004   [pid:40,tid:8][X::Y] a\r\n"},
    };
    for (const Case& c : cases) {
        CUIString line = FormatLogLine(L"[X::Y] a", c.module, t, 40, 8);
        EXPECT_STREQ(c.expected, static_cast<const wchar_t*>(line)) << "module " << c.module;
    }
    // Format characters in the caller's text are kept as they are.
    CUIString odd = FormatLogLine(L"[A::B] 100% %s %d 中文", 0, t, 1, 2);
    EXPECT_STREQ(L"2019-02-03 09:05:07:004   [pid:1,tid:2][verade][A::B] 100% %s %d 中文\r\n",
                 static_cast<const wchar_t*>(odd));
}

TEST_F(LogWriterTest, QueuedLineCarriesTheCallersIdsAndReachesItsFile)
{
    std::wstring file = m_dir.File(L"a.txt");
    WriteLogFunc(L"[T::One] hello", CUIString(file.c_str()), 1);
    EXPECT_EQ(1, GetCurrentLogSize());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str())) << "caller touched the disk";

    EXPECT_EQ(0, WriteLogBufferToDisk());
    EXPECT_EQ(0, GetCurrentLogSize());
    bool bom = false;
    std::vector<std::wstring> lines = SplitLines(ReadLogText(file, &bom));
    EXPECT_TRUE(bom);
    ASSERT_EQ(1u, lines.size());
    wchar_t ids[64];
    _snwprintf(ids, 64, L"   [pid:%lu,tid:%lu][ovrawnd][T::One] hello", GetCurrentProcessId(),
             GetCurrentThreadId());
    // The time stamp takes 23 characters: 10 for the date, 1 space and 12 for a time such as
    // 09:05:07:004. The second check shows that nothing follows the text.
    EXPECT_EQ(23u, lines[0].find(ids)) << "line: " << lines[0].size();
    EXPECT_EQ(lines[0].size(), 23u + wcslen(ids));
}

TEST_F(LogWriterTest, NullTextAndSilencedCallbackModeQueueNothing)
{
    std::wstring file = m_dir.File(L"b.txt");
    WriteLogFunc(nullptr, CUIString(file.c_str()), 0);
    WriteConfLog(nullptr);
    EXPECT_EQ(0, GetCurrentLogSize());

    CVeradeSettings::SetMode(1);
    WriteLogFunc(L"[T::Cb] off", CUIString(file.c_str()), 0);
    WriteConfLog(L"[T::Cb] off");
    WriteLoginLog(L"[T::Cb] off");
    EXPECT_EQ(0, GetCurrentLogSize());

    CVeradeSettings::SetLogOn(1);
    WriteLogFunc(L"[T::Cb] on", CUIString(file.c_str()), 0);
    EXPECT_EQ(1, GetCurrentLogSize());
    CLogBuffer::Instance().Flush(-1, "%d");

    // Outside callback mode the log-on flag does not matter.
    CVeradeSettings::SetMode(0);
    CVeradeSettings::SetLogOn(0);
    WriteLogFunc(L"[T::Main] on", CUIString(file.c_str()), 0);
    EXPECT_EQ(1, GetCurrentLogSize());
}

TEST_F(LogWriterTest, OneBatchFeedsManyFilesInOrderAndMarksOnlyNewFiles)
{
    std::wstring fresh = m_dir.File(L"fresh.txt");
    std::wstring empty = m_dir.File(L"empty.txt");
    HANDLE h = CreateFileW(empty.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The handle was opened without sharing, so the writer could not open the file while it stayed
    // open.
    CloseHandle(h);

    // The first batch holds F, E, F: the two F lines are joined and written with one open, which
    // creates the file and its mark. The third F line comes in a second batch and finds the file
    // there, so it adds no mark.
    WriteLogFunc(L"[T::F] 1", CUIString(fresh.c_str()), 0);
    WriteLogFunc(L"[T::E] 1", CUIString(empty.c_str()), 0);
    WriteLogFunc(L"[T::F] 2 中文", CUIString(fresh.c_str()), 0);
    WriteLogBufferToDisk();
    WriteLogFunc(L"[T::F] 3", CUIString(fresh.c_str()), 0);
    WriteLogBufferToDisk();

    bool bom = false;
    std::vector<std::wstring> f = SplitLines(ReadLogText(fresh, &bom));
    EXPECT_TRUE(bom);
    ASSERT_EQ(3u, f.size());
    EXPECT_NE(std::wstring::npos, f[0].find(L"[verade][T::F] 1"));
    EXPECT_NE(std::wstring::npos, f[1].find(L"[verade][T::F] 2 中文"));
    EXPECT_NE(std::wstring::npos, f[2].find(L"[verade][T::F] 3"));
    EXPECT_EQ(std::string::npos, ReadBytes(fresh).find("\xFF\xFE", 2)) << "second mark";

    std::vector<std::wstring> e = SplitLines(ReadLogText(empty, &bom));
    EXPECT_FALSE(bom) << "an existing empty file receives no mark";
    ASSERT_EQ(1u, e.size());
    EXPECT_NE(std::wstring::npos, e[0].find(L"[T::E] 1"));
}

TEST_F(LogWriterTest, WriterThreadWritesOnlyAboveThreshold)
{
    std::wstring file = m_dir.File(L"threshold.txt");
    CUIString path(file.c_str());
    for (int i = 0; i < kLogWriterThreshold; ++i)
        WriteLogFunc(L"[T::Th] x", path, 0);
    EXPECT_EQ(0, WriteLogBufferToDiskInLogThread());
    EXPECT_EQ(kLogWriterThreshold, GetCurrentLogSize());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));

    WriteLogFunc(L"[T::Th] x", path, 0);
    EXPECT_EQ(kLogWriterThreshold + 1, WriteLogBufferToDiskInLogThread());
    EXPECT_EQ(0, GetCurrentLogSize());
    EXPECT_EQ(static_cast<size_t>(kLogWriterThreshold + 1), SplitLines(ReadLogText(file)).size());
}

TEST_F(LogWriterTest, ConcurrentWritersAndFlushesLoseAndMixNoLine)
{
    // Eight writers queue 400 lines each, 3200 in all. Every fifth line goes to the other file: 80
    // per writer, so 640 there and 2560 in the first. Order within each file and the total
    // together show that no line was lost, doubled or torn.
    std::wstring file = m_dir.File(L"threads.txt");
    std::wstring other = m_dir.File(L"other.txt");
    const int kThreads = 8;
    const int kLines = 400;
    volatile LONG running = kThreads;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            CUIString path(file.c_str());
            CUIString side(other.c_str());
            for (int i = 0; i < kLines; ++i) {
                wchar_t text[96];
                // Odd and even lines differ in length, and the tail must fit the sequence number,
                // so a piece of another line would show.
                _snwprintf(text, 96, L"[T::Run] writer=%d seq=%04d payload-%s", t, i,
                         i % 2 ? L"odd-odd-odd" : L"even");
                WriteLogFunc(text, (i % 5) ? path : side, 0);
            }
            InterlockedDecrement(&running);
        });
    }
    // Flushes from two other threads race with the writers and each other.
    std::thread flusherA([&] { while (running) WriteLogBufferToDisk(); });
    // Takes a batch only when 11 or more lines wait, while the first flusher takes whatever it
    // finds.
    std::thread flusherB([&] { while (running) CLogBuffer::Instance().Flush(10, "%d"); });
    for (std::thread& w : writers)
        w.join();
    flusherA.join();
    flusherB.join();
    WriteLogBufferToDisk();

    std::map<int, int> next;
    size_t total = 0;
    for (const std::wstring& f : {file, other}) {
        std::map<int, int> seen;
        for (const std::wstring& line : SplitLines(ReadLogText(f))) {
            int writer = -1, seq = -1;
            size_t at = line.find(L"[verade][T::Run] writer=");
            ASSERT_NE(std::wstring::npos, at) << "broken line";
            ASSERT_EQ(2, swscanf(line.c_str() + at, L"[verade][T::Run] writer=%d seq=%d", &writer, &seq));
            std::wstring tail = line.substr(line.find(L"payload-"));
            EXPECT_EQ(seq % 2 ? L"payload-odd-odd-odd" : L"payload-even", tail);
            // Within one file each writer's lines keep their order.
            auto it = seen.find(writer);
            if (it != seen.end()) {
                // Gaps are normal, since every fifth number is in the other file; only a repeated
                // or smaller number is an error.
                EXPECT_LT(it->second, seq);
            }
            seen[writer] = seq;
            ++total;
        }
    }
    EXPECT_EQ(static_cast<size_t>(kThreads * kLines), total);
}

TEST_F(LogWriterTest, UnwritableFilesLoseOnlyTheirOwnLines)
{
    std::wstring good = m_dir.File(L"good.txt");
    std::wstring locked = m_dir.File(L"locked.txt");
    std::wstring missingFolder = m_dir.File(L"no-such-folder\\x.txt");
    std::wstring folder = m_dir.File(L"a-folder");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // Another program holds this file without sharing it.
    HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);

    // Besides the good file the batch has a locked file, one in a missing folder, a path that is a
    // folder, and an empty path. Each of these is given up on its own and the loop goes on to the
    // next file, so both good lines arrive.
    WriteLogFunc(L"[T::G] 1", CUIString(good.c_str()), 0);
    WriteLogFunc(L"[T::L] 1", CUIString(locked.c_str()), 0);
    WriteLogFunc(L"[T::M] 1", CUIString(missingFolder.c_str()), 0);
    WriteLogFunc(L"[T::D] 1", CUIString(folder.c_str()), 0);
    WriteLogFunc(L"[T::X] 1", CUIString(), 0);
    WriteLogFunc(L"[T::G] 2", CUIString(good.c_str()), 0);
    EXPECT_EQ(0, WriteLogBufferToDisk());
    EXPECT_EQ(0, GetCurrentLogSize());
    EXPECT_EQ(0u, GetFileSize(holder, nullptr));
    // Both steps are needed for the cleanup: TempDir cannot delete a file that is held without
    // sharing, and it does not delete folders.
    CloseHandle(holder);
    RemoveDirectoryW(folder.c_str());

    EXPECT_EQ(2u, SplitLines(ReadLogText(good)).size());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(missingFolder.c_str()));
}

TEST(LogCategoryPath, EachCategoryHasItsDailyFileInTheDataFolderLog)
{
    wchar_t dir[260] = {0};
    ASSERT_TRUE(GetMtcDataDir(dir, 260));
    SYSTEMTIME now;
    GetLocalTime(&now);
    struct Case { CUIString (*get)(); const wchar_t* suffix; } cases[] = {
        {GetMsgErrorLogPath, L"_msg_error_log.txt"}, {GetLoginLogPath, L"_login_log.txt"},
        {GetContactLogPath, L"_contact_log.txt"},    {GetChatLogPath, L"_chat_log.txt"},
        {GetConfLogPath, L"_conf_log.txt"},          {GetLiveLogPath, L"_live_log.txt"},
        {GetVodPlayLogPath, L"_vodplay_log.txt"},    {GetConfigLogPath, L"_config_log.txt"},
        {GetWbLogPath, L"_wb_log.txt"},
    };
    wchar_t expected[400];
    for (const Case& c : cases) {
        _snwprintf(expected, 400, L"%slog\\%04d-%02d-%02d%s", dir, now.wYear, now.wMonth, now.wDay,
                 c.suffix);
        CUIString first = c.get();
        EXPECT_STREQ(expected, static_cast<const wchar_t*>(first));
        // Fixed for the rest of the process, also when the mode changes.
        CVeradeSettings::SetMode(1);
        EXPECT_TRUE(first == c.get());
        CVeradeSettings::SetMode(0);
    }
}

TEST(LogCategoryPath, FirstUseFromManyThreadsGivesOneValue)
{
    // Sized before the threads start, so each thread writes its own element and nothing is
    // reallocated.
    std::vector<CUIString> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = GetVodPlayLogPath(); });
    for (std::thread& t : threads)
        t.join();
    for (const CUIString& s : seen) {
        EXPECT_FALSE(s.IsEmpty());
        EXPECT_TRUE(s == seen[0]);
    }
}

TEST(MsgPrintSwitch, IndexZeroSetsAllAndOutOfRangeChangesNothing)
{
    SetMsgPrintSwitch(0, 0);
    LONG changes = GetMsgPrintChangeCount();
    SetMsgPrintSwitch(1, 0);
    for (unsigned i = 1; i <= 9; ++i)
        EXPECT_EQ(1, GetMsgPrintSwitch(i)) << i;
    EXPECT_EQ(changes + 1, GetMsgPrintChangeCount());

    SetMsgPrintSwitch(0, 4);
    EXPECT_EQ(0, GetMsgPrintSwitch(4));
    EXPECT_EQ(1, GetMsgPrintSwitch(5));
    // Index 12 is ignored: values and counter stay as they are, so the count has grown by 2 and
    // not by 3.
    SetMsgPrintSwitch(0, 12);
    EXPECT_EQ(1, GetMsgPrintSwitch(5));
    EXPECT_EQ(changes + 2, GetMsgPrintChangeCount());
    // The switches outlive this test; the console test expects to find them off.
    SetMsgPrintSwitch(0, 0);
}

class ConsoleEchoTest : public LogWriterTest
{
protected:
    // Winsock is started before Tarsk and before the client connects to the console, and is
    // stopped after Tarsk has quit.
    void SetUp() override
    {
        LogWriterTest::SetUp();
        WSADATA wd;
        WSAStartup(MAKEWORD(2, 2), &wd);
        ASSERT_TRUE(TarskInit(0, 0, 0, 64, 2048));
        ASSERT_NE(0, TarskGetConsolePort());
    }
    // SetMsgPrintSwitch prints its table, so it is called while Tarsk is still up.
    void TearDown() override
    {
        SetLogTelnetEcho(0);
        SetMsgPrintSwitch(0, 0);
        TarskQuit();
        WSACleanup();
        LogWriterTest::TearDown();
    }
};

TEST_F(ConsoleEchoTest, LinesAreEchoedAsTextNeverAsFormats)
{
    ConsoleClient console(TarskGetConsolePort());
    ASSERT_TRUE(console.ok());
    std::string got;
    // Waiting for this first output makes sure the connection is served before anything is echoed.
    ASSERT_TRUE(console.ReadUntil("->", &got));

    CUIString path(m_dir.File(L"echo.txt").c_str());
    WriteLogFunc(L"[T::Quiet] not shown", path, 0);
    SetLogTelnetEcho(1);
    // Used as a format, this text would make %s read a missing argument and %n write through one.
    WriteLogFunc(L"[T::Echo] 100% %s %d %n end", path, 0);
    ASSERT_TRUE(console.ReadUntil("end\r\n", &got)) << got;
    EXPECT_NE(std::string::npos, got.find("[verade][T::Echo] 100% %s %d %n end\r\n")) << got;
    // The quiet line was queued before the echo was switched on, and switching it on does not
    // print lines already waiting.
    EXPECT_EQ(std::string::npos, got.find("T::Quiet"));

    // An index beyond the switches changes nothing but still shows them all.
    SetMsgPrintSwitch(1, 12);
    // Row 9 is printed last, so once it has arrived the whole table has.
    ASSERT_TRUE(console.ReadUntil("9.\t皮芙拉消息\tOff", &got)) << got;
    EXPECT_NE(std::string::npos, got.find("终端控制台静态库消息输出状态:"));
    EXPECT_NE(std::string::npos, got.find("\n\t1.\t多点会议消息\tOff"));
    SetMsgPrintSwitch(1, 3);
    ASSERT_TRUE(console.ReadUntil("9.\t皮芙拉消息\tOff", &got)) << got;
    EXPECT_NE(std::string::npos, got.find("\n\t3.\t音频消息\tOn"));
}

}  // namespace
