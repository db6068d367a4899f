/*
 * Compares the hex MD5 and SM3 text of temp files with known digests, and checks that failed calls
 * leave an empty string instead of old text. Write creates a file in the fixture's folder and
 * records its path in m_files; TearDown deletes those paths first, because RemoveDirectoryW
 * refuses a folder that still holds files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileDigest.h"

#include <windows.h>

namespace {

class FileDigestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        m_dir = std::wstring(tmp) + L"corvane_digest_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_dir.c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const std::wstring& f : m_files)
            DeleteFileW(f.c_str());
        RemoveDirectoryW(m_dir.c_str());
    }
    std::wstring Write(const wchar_t* name, const std::string& content)
    {
        std::wstring path = m_dir + L"\\" + name;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD put = 0;
        WriteFile(h, content.data(), DWORD(content.size()), &put, nullptr);
        // Opened with share mode 0, the file cannot be opened by the digest call until this handle
        // is closed.
        CloseHandle(h);
        m_files.push_back(path);
        return path;
    }

    std::wstring m_dir;
    std::vector<std::wstring> m_files;
};

TEST_F(FileDigestTest, KnownDigestsOfFiles)
{
    struct Case {
        const wchar_t* name;
        std::string content;
        const char* md5;
        const char* sm3;
    };
    // Sixteen times four letters make 64 bytes, exactly one block of either hash, so the padding
    // has to go into a second block.
    std::string abcd16;
    for (int i = 0; i < 16; ++i)
        abcd16 += "abcd";
    // A null digest means that hash is not checked for the row.
    const Case cases[] = {
        {L"empty.bin", "", "d41d8cd98f00b204e9800998ecf8427e",
         "1ab21d8355cfa17f8e61194831e81a8f22bec8c728fefb747ed035eb5082aa2b"},
        {L"abc.txt", "abc", "900150983cd24fb0d6963f7d28e17f72",
         "66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0"},
        {L"abcd16.txt", abcd16, nullptr,
         "debe9ff92275b8a138604889c18e5a4d6fdb70e5387e5765293dcba39c0c5732"},
        {L"\x4E2D\x6587.txt", "message digest", "f96b697d7cb7938d525a2f31aaf161d0", nullptr},
        {L"million.bin", std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21", nullptr},
    };
    for (const Case& c : cases) {
        std::wstring path = Write(c.name, c.content);
        // 32 or 64 hex digits plus the terminator.
        char md5[33], sm3[65];
        if (c.md5) {
            EXPECT_TRUE(MD5FileHex(path.c_str(), md5, sizeof md5));
            EXPECT_STREQ(md5, c.md5);
        }
        if (c.sm3) {
            EXPECT_TRUE(SM3FileHex(path.c_str(), sm3, sizeof sm3));
            EXPECT_STREQ(sm3, c.sm3);
        }
    }
}

TEST_F(FileDigestTest, MissingFileOrShortBufferGivesEmptyText)
{
    std::wstring missing = m_dir + L"\\missing.bin";
    // Filled beforehand so that an empty string afterwards proves the call wrote it.
    char md5[33] = "stale", sm3[65] = "stale";
    EXPECT_FALSE(MD5FileHex(missing.c_str(), md5, sizeof md5));
    EXPECT_STREQ(md5, "");
    EXPECT_FALSE(SM3FileHex(missing.c_str(), sm3, sizeof sm3));
    EXPECT_STREQ(sm3, "");
    std::wstring path = Write(L"x.txt", "abc");
    // One byte short: 32 digits need 33 bytes with the terminator.
    char small[32] = "stale";
    EXPECT_FALSE(MD5FileHex(path.c_str(), small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(SM3FileHex(nullptr, sm3, sizeof sm3));
}

}  // namespace
