/*
 * Checks the log code at two levels. The LogCategory tests build their own category over a
 * temporary folder and pass in the date, so rotation and day changes need no waiting. The
 * AppLogTest cases call the public functions, which write under the folder GetAppDataDir gives,
 * and read the result back once the writer's buffer is flushed. That buffer and the console
 * switches are shared by the whole process, so the fixture flushes before and after each test and
 * turns the ui log off at the end.
 */
#include <gtest/gtest.h>
#include <cctype>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "VerAdeLog.h"
#include "log/AppLog.h"
#include "log/LogCategory.h"
#include "system/AppPaths.h"

namespace {

// A data folder of its own for one test. The process id and a counter go into the name, so neither
// parallel runs nor several objects in one run share a folder.
class TempDataDir
{
public:
    TempDataDir()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        static LONG seq = 0;
        wchar_t name[64];
        _snwprintf(name, 64, L"ovrawnd_log_%lu_%ld\\", GetCurrentProcessId(), InterlockedIncrement(&seq));
        m_dir = std::wstring(base) + name;
        // Creates the missing parent folder as well, so one call makes both levels.
        SHCreateDirectoryExW(nullptr, (m_dir + L"log").c_str(), nullptr);
    }
    ~TempDataDir()
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((m_dir + L"log\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                // The search also yields the "." and ".." entries; DeleteFileW fails on
                // directories, so they need no test of their own.
                DeleteFileW((m_dir + L"log\\" + fd.cFileName).c_str());
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        // RemoveDirectoryW takes only an empty folder, hence the order: files, then the log
        // folder, then its parent.
        RemoveDirectoryW((m_dir + L"log").c_str());
        RemoveDirectoryW(m_dir.c_str());
    }
    const std::wstring& Dir() const { return m_dir; }
    std::wstring Log(const wchar_t* name) const { return m_dir + L"log\\" + name; }

private:
    std::wstring m_dir;
};

bool MakeFileOfSize(const std::wstring& path, DWORD size, char fill = 'x')
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(h, &fill, 1, &written, nullptr);
    // Moving the end of the file gives it its size without writing 100 MiB; just the first byte is
    // written. The sizes used here stay below 2 GiB, so the cast to LONG keeps them positive.
    SetFilePointer(h, static_cast<LONG>(size), nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
    return true;
}

SYSTEMTIME Day(int year, int month, int day, int hour = 12)
{
    // Fields not set here stay zero, the weekday too; GetPath reads only the year, month and day.
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    return t;
}

std::wstring W(const CUIString& s)
{
    return static_cast<const wchar_t*>(s);
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(LogCategory, RotatesAtTheSizeLimitOnly)
{
    TempDataDir data;
    // The first size to rotate is 104857600 - 512 = 104857088; one byte less stays in use.
    struct Case { DWORD size; bool rotated; } cases[] = {
        {kLogRotateLimit - kLogRotateMargin - 1, false},
        {kLogRotateLimit - kLogRotateMargin, true},
        {kLogRotateLimit + 10, true},
    };
    for (const Case& c : cases) {
        CLogCategory chat(L"_chat_log.txt", L"_chat_log_1.txt", data.Dir().c_str());
        std::wstring current = data.Log(L"2019-02-03_chat_log.txt");
        std::wstring rotated = data.Log(L"2019-02-03_chat_log_1.txt");
        // The first call only settles the name, since the file does not exist yet; the second
        // call, after the file is made, is the one that tests the size.
        EXPECT_EQ(current, W(chat.GetPath(Day(2019, 2, 3))));
        ASSERT_TRUE(MakeFileOfSize(current, c.size));
        ASSERT_TRUE(MakeFileOfSize(rotated, 5, 'o'));  // an older rotated file
        EXPECT_EQ(current, W(chat.GetPath(Day(2019, 2, 3))));
        EXPECT_EQ(c.rotated, !Exists(current)) << c.size;
        // The size tells which file bears the rotated name: the full one after a rotation, or the
        // old 5-byte one when nothing moved.
        EXPECT_EQ(c.rotated ? c.size : 5u, GetLogFileSize(rotated.c_str())) << c.size;
        DeleteFileW(current.c_str());
        DeleteFileW(rotated.c_str());
    }
}

TEST(LogCategory, NameKeepsTheDayOfFirstUseUntilARotation)
{
    TempDataDir data;
    CLogCategory conf(L"_conf_log.txt", L"_conf_log_1.txt", data.Dir().c_str());
    std::wstring first = data.Log(L"2019-02-03_conf_log.txt");
    EXPECT_EQ(first, W(conf.GetPath(Day(2019, 2, 3, 23))));
    // The date passed in counts only while no name is set, so a call on the next day still gets
    // the first file. The rotation below clears the name, and then the new day is used.
    EXPECT_EQ(first, W(conf.GetPath(Day(2019, 2, 4, 0)))) << "after midnight";
    ASSERT_TRUE(MakeFileOfSize(first, kLogRotateLimit));
    EXPECT_EQ(data.Log(L"2019-02-04_conf_log.txt"), W(conf.GetPath(Day(2019, 2, 4, 0))));
    EXPECT_TRUE(Exists(data.Log(L"2019-02-03_conf_log_1.txt"))) << "the rotated file keeps its day";
}

TEST(LogCategory, HeldFileStaysInUse)
{
    TempDataDir data;
    CLogCategory live(L"_live_log.txt", L"_live_log_1.txt", data.Dir().c_str());
    std::wstring current = data.Log(L"2019-02-03_live_log.txt");
    // Sets the current name; without it the next call would skip the size test and try no move.
    live.GetPath(Day(2019, 2, 3));
    ASSERT_TRUE(MakeFileOfSize(current, kLogRotateLimit));
    // The handle does not share delete access, so the rename fails while it is open. GetPath then
    // builds the name again from the same day and returns the same path.
    HANDLE holder = CreateFileW(current.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    EXPECT_EQ(current, W(live.GetPath(Day(2019, 2, 3))));
    CloseHandle(holder);
    EXPECT_EQ(current, W(live.GetPath(Day(2019, 2, 3))));
    EXPECT_TRUE(Exists(data.Log(L"2019-02-03_live_log_1.txt"))) << "retried at the next line";
}

// The UTF-16 text of a log file after its mark; the file is removed.
std::wstring TakeLogText(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::wstring();
    // The buffer takes the file's full size, so a single read fetches the text.
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    DeleteFileW(path.c_str());
    if (bytes.size() < 2)
        return std::wstring();
    // The mark takes two bytes and a wchar_t on Windows two more each: a file of 22 bytes gives 10
    // characters.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

class AppLogTest : public ::testing::Test
{
protected:
    // Starts the test with an empty buffer, because the tests compare GetCurrentLogSize with exact
    // line counts.
    void SetUp() override { WriteLogBufferToDisk(); }
    void TearDown() override
    {
        uilogoff();
        WriteLogBufferToDisk();
    }
};

TEST_F(AppLogTest, CategoriesHaveTheirDailyFiles)
{
    wchar_t today[16];
    SYSTEMTIME now;
    GetLocalTime(&now);
    _snwprintf(today, 16, L"%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    // The folder is joined to "log\\" with no separator between, as in GetPath, so GetAppDataDir
    // has to end in a backslash.
    std::wstring base = W(GetAppDataDir()) + L"log\\" + today;
    struct Case { CUIString (*get)(); const wchar_t* suffix; } cases[] = {
        {GetHistoryLogPath, L"_history_log.txt"}, {GetContactLogPath, L"_contact_log.txt"},
        {GetChatLogPath, L"_chat_log.txt"},       {GetConfLogPath, L"_conf_log.txt"},
        {GetLiveLogPath, L"_live_log.txt"},       {GetUpdateLogPath, L"_update_log.txt"},
        {GetWbLogPath, L"_wb_log.txt"},           {GetLoginLogPath, L"_login_log.txt"},
        {GetErrLogPath, L"_logerr.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base + c.suffix, W(c.get()));
}

TEST_F(AppLogTest, LinesGoThroughTheMiddlewareTaggedForTheProgram)
{
    std::wstring path = W(GetContactLogPath());
    std::wstring folder = path.substr(0, path.rfind(L'\\'));
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    // Removes what earlier runs left, so the text read back comes from this test.
    DeleteFileW(path.c_str());
    WriteContactLog(L"[CTest::Line] 联系人");
    WriteContactLog(nullptr);
    // Two calls but one line: WriteTo drops the null text before it reaches the writer.
    EXPECT_EQ(1, GetCurrentLogSize());
    WriteLogBufferToDisk();

    std::wstring text = TakeLogText(path);
    // The line break is expected although the text passed in has none, so the writer has to add
    // it.
    EXPECT_NE(std::wstring::npos, text.find(L"][ovrawnd][CTest::Line] 联系人\r\n"));
}

TEST_F(AppLogTest, UiLogKeepsChineseLiteralsUnderEveryCodePage)
{
    std::wstring path = W(GetErrLogPath());
    std::wstring folder = path.substr(0, path.rfind(L'\\'));
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    DeleteFileW(path.c_str());
    uilogon();
    UiLog("[CTest] 联系人 %d", 3);
    WriteLogBufferToDisk();
    std::wstring text = TakeLogText(path);
    EXPECT_NE(std::wstring::npos, text.find(L"[ui][CTest] 联系人 3")) << "code page " << GetACP();
}

TEST_F(AppLogTest, UiLogOnlyWhileSwitchedOnAndCutToTheBuffer)
{
    uilogoff();
    UiLog("[CTest] %d", 1);
    EXPECT_EQ(0, GetCurrentLogSize());
    uilogon();
    UiLog("[CTest] %d", 2);
    EXPECT_EQ(1, GetCurrentLogSize());

    // "[ui]" adds 4 characters and the line feed 1: 10 gives 15 and 506 gives 511. With 507 the
    // text alone fills the 511 places and the line feed is left out; 600 is cut to the same
    // length.
    struct Case { size_t length; size_t expected; bool lineFeed; } cases[] = {
        {10, 15, true}, {506, 511, true}, {507, 511, false}, {600, 511, false},
    };
    for (const Case& c : cases) {
        std::string text(c.length, 'a');
        // The text holds no conversion, so the empty argument list is not read.
        va_list none = {};
        std::string line = FormatUiLog(text.c_str(), none);
        EXPECT_EQ(c.expected, line.size()) << c.length;
        EXPECT_EQ(0u, line.find("[ui]aaa"));
        EXPECT_EQ(c.lineFeed, line.back() == '\n') << c.length;
    }
}

TEST_F(AppLogTest, ErrorReportNamesTheFileAndLineThenTheMessage)
{
    std::string place = FormatUiErr("D:\\src\\view\\chatdlg", 12);
    // The stamp is the log unit's own build date and time ("Dec 18 2026 01:40:53"),
    // which need not be this test's: the two units may be built on different days.
    ASSERT_EQ(0u, place.find("\n[uiErr][")) << place;
    // The opening "\n[uiErr][" takes 9 characters; the date of 11, a space and the time of 8 make
    // the 20 after it.
    const std::string stamp = place.substr(9, 20);
    ASSERT_EQ(20u, stamp.size()) << place;
    EXPECT_NE(std::string::npos, std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(stamp.substr(0, 3))) << place;
    // Index 4 is left out, because __DATE__ pads a one-digit day with a space.
    for (size_t i : {7u, 8u, 9u, 10u, 12u, 13u, 15u, 16u, 18u, 19u})
        EXPECT_TRUE(isdigit(static_cast<unsigned char>(stamp[i]))) << place << " at " << i;
    EXPECT_EQ(':', stamp[14]) << place;
    EXPECT_EQ(':', stamp[17]) << place;
    EXPECT_NE(std::string::npos, place.find(" chatdlg Line:12]"));
    EXPECT_EQ(std::string::npos, place.find("src"));
    EXPECT_NE(std::string::npos, FormatUiErr("plain.cpp", 7).find(" plain.cpp Line:7]"));
    // The name is first cut to 259 characters and then the whole line to 254, so the line number
    // is lost here.
    EXPECT_EQ(254u, FormatUiErr(std::string(400, 'n').c_str(), 1).size());

    UI_ERROR_REPORT(L"[CTest::Report] failed %d", 5);
    EXPECT_EQ(2, GetCurrentLogSize()) << "the place and the message, whatever the [ui] switch";
}

TEST(ConsoleSwitch, CpuInfoToggles)
{
    // Starts from whatever state the switch has, and the second toggle puts it back.
    bool start = IsCpuInfoOn();
    EXPECT_EQ(start ? 0 : 1, uicpuinfo());
    EXPECT_EQ(!start, IsCpuInfoOn());
    EXPECT_EQ(start ? 1 : 0, uicpuinfo());
    EXPECT_EQ(start, IsCpuInfoOn());
}

}  // namespace
