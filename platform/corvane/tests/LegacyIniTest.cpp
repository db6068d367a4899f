/*
 * Exercises the conversion of ini files from a legacy code page to UTF-16 with a byte order mark.
 * Tests write raw bytes into a temp folder, convert the file, then look at it two ways: Read
 * returns the bytes on disk and Value asks GetPrivateProfileStringW. FileCount shows whether a
 * conversion left an extra file behind. ConvertLegacyIniOnce differs from the plain call in that
 * it remembers which files it has finished.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LegacyIni.h"

#include <windows.h>

namespace {

// Bytes written out so the fixtures do not depend on the source charset.
const char kGbkIni[] = "[UserName]\r\nname0=\xD5\xC5\xC8\xFD\r\nname1=\xC0\xEE\xCB\xC4@zq\r\n[Server]\r\nSerCount=1\r\n";
const wchar_t kName0[] = L"\x5F20\x4E09";          // 张三
const wchar_t kName1[] = L"\x674E\x56DB" L"@zq";   // 李四@zq

class LegacyIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the folder, so files from one test cannot reach another;
        // widening it char by char works because test names are plain ASCII identifiers.
        m_dir = std::wstring(tmp) + L"corvane_ini_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::wstring(info->name(), info->name() + strlen(info->name()));
        CreateDirectoryW(m_dir.c_str(), nullptr);
    }
    void TearDown() override
    {
        // The folder is listed rather than tracked, since a conversion may create files Write
        // knows nothing of. The . and .. entries come up too, but DeleteFileW fails on folders and
        // the result is ignored.
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((m_dir + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::wstring f = m_dir + L"\\" + fd.cFileName;
                // DeleteFileW refuses read-only files.
                SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(f.c_str());
            } while (FindNextFileW(h, &fd));
            // An open search handle can keep the folder from being removed, so it is closed first.
            FindClose(h);
        }
        RemoveDirectoryW(m_dir.c_str());
    }
    std::wstring Path(const wchar_t* name) const { return m_dir + L"\\" + name; }
    std::wstring Write(const wchar_t* name, const std::string& bytes) const
    {
        std::wstring path = Path(name);
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD put = 0;
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr);
        CloseHandle(h);
        return path;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string Read(const std::wstring& path)
    {
        std::string bytes;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return bytes;
        char buf[4096];
        DWORD got = 0;
        while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
            bytes.append(buf, got);
        CloseHandle(h);
        return bytes;
    }
    // The default text tells a missing key from one with an empty value; results are cut at 127
    // characters.
    static std::wstring Value(const std::wstring& path, const wchar_t* section, const wchar_t* key)
    {
        wchar_t v[128];
        GetPrivateProfileStringW(section, key, L"<none>", v, 128, path.c_str());
        return v;
    }
    // Files left beside the fixture (a conversion's new file that was not renamed).
    int FileCount() const
    {
        int n = 0;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((m_dir + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                n += (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
            while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        return n;
    }

    std::wstring m_dir;
};

TEST_F(LegacyIniTest, GbkFileReadsBackWholeAfterConversionAndStaysSoAfterwards)
{
    std::wstring ini = Write(L"login.ini", kGbkIni);
    EXPECT_EQ(ConvertLegacyIniToUnicode(ini.c_str()), LEGACY_INI_CONVERTED) << "code page " << GetACP();
    std::string once = Read(ini);
    ASSERT_GE(once.size(), 2u);
    EXPECT_EQ(once.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Value(ini, L"UserName", L"name0"), kName0) << "code page " << GetACP();
    EXPECT_EQ(Value(ini, L"UserName", L"name1"), kName1);
    EXPECT_EQ(Value(ini, L"Server", L"SerCount"), L"1");

    // The file now starts with the mark, so a second conversion has to leave it alone; decoding it
    // as GBK again would ruin the text.
    EXPECT_EQ(ConvertLegacyIniToUnicode(ini.c_str()), LEGACY_INI_UNCHANGED);
    EXPECT_EQ(Read(ini), once) << "a second run leaves the file byte for byte";
    EXPECT_EQ(FileCount(), 1);
}

TEST_F(LegacyIniTest, MarkedAndMissingFilesAreLeftAlone)
{
    // The length is given because the text holds zero bytes that would end a plain literal early:
    // 2 mark bytes plus 10 characters of 2 bytes make 22.
    const std::string utf16 = std::string("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\x2D\x4E\r\0\n\0", 22);
    const std::string utf8 = "\xEF\xBB\xBF[a]\r\nk=\xE4\xB8\xAD\r\n";
    const std::string utf16be = std::string("\xFE\xFF\0[\0a\0]\0\r\0\n\0k\0=\x4E\x2D\0\r\0\n", 22);
    for (const std::string* bytes : {&utf16, &utf8, &utf16be}) {
        // CREATE_ALWAYS replaces the previous round's file, so after the loop marked.ini holds the
        // big-endian text, and the Value check below reads that one.
        std::wstring ini = Write(L"marked.ini", *bytes);
        EXPECT_EQ(ConvertLegacyIniToUnicode(ini.c_str()), LEGACY_INI_UNCHANGED);
        EXPECT_EQ(Read(ini), *bytes);
    }
    EXPECT_EQ(Value(Path(L"marked.ini"), L"a", L"k"), L"\x4E2D");
    EXPECT_EQ(ConvertLegacyIniToUnicode(Path(L"none.ini").c_str()), LEGACY_INI_UNCHANGED);
    EXPECT_EQ(GetFileAttributesW(Path(L"none.ini").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing is created";
    EXPECT_EQ(ConvertLegacyIniToUnicode(nullptr), LEGACY_INI_UNCHANGED);
}

TEST_F(LegacyIniTest, EmptyFileGetsTheMarkSoLaterWritesKeepAnyText)
{
    std::wstring ini = Write(L"config.ini", "");
    EXPECT_EQ(ConvertLegacyIniToUnicode(ini.c_str()), LEGACY_INI_CONVERTED);
    // Only the two mark bytes are written. Without them WritePrivateProfileStringW would store the
    // font name in the machine's code page, losing characters it lacks.
    EXPECT_EQ(Read(ini), "\xFF\xFE");
    ASSERT_TRUE(WritePrivateProfileStringW(L"Font", L"FontName", L"\x5FAE\x8F6F\x96C5\x9ED1", ini.c_str()));
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, ini.c_str());
    EXPECT_EQ(Value(ini, L"Font", L"FontName"), L"\x5FAE\x8F6F\x96C5\x9ED1");
}

TEST_F(LegacyIniTest, BytesThatAreNotGbkFallBackToTheMachinesCodePage)
{
    // "café" as 1252 wrote it: E9 before a line end is no GBK character.
    std::wstring ini = Write(L"login.ini", "[a]\r\nk=caf\xE9\r\nnext=ok\r\n");
    EXPECT_EQ(ConvertLegacyIniToUnicode(ini.c_str()), LEGACY_INI_CONVERTED);
    if (GetACP() == 1252) {
        EXPECT_EQ(Value(ini, L"a", L"k"), L"caf\x00E9");
    }
    EXPECT_EQ(Value(ini, L"a", L"next"), L"ok") << "the lines after it survive under code page " << GetACP();
}

TEST_F(LegacyIniTest, FailedRewriteKeepsTheOldFile)
{
    std::wstring ini = Write(L"login.ini", kGbkIni);
    // Held open without delete sharing, the file cannot be replaced.
    HANDLE hold = CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ConvertLegacyIniToUnicode(ini.c_str()), LEGACY_INI_FAILED);
    CloseHandle(hold);
    EXPECT_EQ(Read(ini), kGbkIni);
    EXPECT_EQ(FileCount(), 1) << "the new file is removed again";
}

TEST_F(LegacyIniTest, OnceConvertsAFileOnlyOnceButRetriesOneThatWasMissing)
{
    std::wstring ini = Path(L"Login.INI");
    // Nothing exists at this path yet, and this answer must not be remembered, or the file written
    // next would stay unconverted.
    EXPECT_EQ(ConvertLegacyIniOnce(ini.c_str()), LEGACY_INI_UNCHANGED);
    Write(L"Login.INI", kGbkIni);
    EXPECT_EQ(ConvertLegacyIniOnce(ini.c_str()), LEGACY_INI_CONVERTED) << "a missing file is looked at again";
    EXPECT_EQ(Value(ini, L"UserName", L"name0"), kName0);

    // The same file under another spelling of its name counts as done.
    Write(L"Login.INI", kGbkIni);
    // Differs in case and by a . step, so the two match only once the path is normalised.
    std::wstring other = m_dir + L"\\.\\login.ini";
    EXPECT_EQ(ConvertLegacyIniOnce(other.c_str()), LEGACY_INI_UNCHANGED);
    // The GBK bytes were put back on purpose: had the call converted again, they would now be
    // UTF-16.
    EXPECT_EQ(Read(ini), kGbkIni);
}

}  // namespace
