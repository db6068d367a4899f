// The log packer: the log folder with its subfolders into log\log.zip, a
// folder's files before its own entry, hidden names and the archive itself
// left out, an old archive replaced, and no archive without a log folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <minizip/unzip.h>
// After unzip.h: it needs zlib's declarations first.
#include <minizip/iowin32.h>

#include "packlog/PackLog.h"
#include "TestFolder.h"

namespace
{
std::wstring TempDataDir()
{
    wchar_t sz[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, sz);
    std::wstring dir = std::wstring(sz) + L"velmora-packlog-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

void Write(const std::wstring& path, const char* text)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(nullptr, f);
    fputs(text, f);
    fclose(f);
}

std::vector<std::string> Entries(const std::wstring& zip)
{
    std::vector<std::string> names;
    zlib_filefunc64_def ffunc;
    fill_win32_filefunc64W(&ffunc);
    unzFile uf = unzOpen2_64(zip.c_str(), &ffunc);
    if (!uf)
        return names;
    for (int r = unzGoToFirstFile(uf); r == UNZ_OK; r = unzGoToNextFile(uf))
    {
        char name[512];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK)
            names.push_back(name);
    }
    unzClose(uf);
    return names;
}

void Remove(const std::wstring& dir) { VelmoraTest::RemoveFolderTree(dir); }
}

TEST(PackLog, PacksTheLogFolderWithFilesBeforeTheirFolderEntry)
{
    std::wstring data = TempDataDir();
    std::wstring log = data + L"log\\";
    CreateDirectoryW(log.c_str(), nullptr);
    CreateDirectoryW((log + L"sub").c_str(), nullptr);
    Write(log + L"2019-03-01_conf_log.txt", "conf\r\n");
    Write(log + L"sub\\a.txt", "a\r\n");
    Write(log + L".hidden", "secret");
    Write(log + L"log.zip", "an old archive, not a zip at all");

    ASSERT_EQ(1, CPackLog::PackFolder(data));
    std::vector<std::string> names = Entries(log + L"log.zip");
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<std::string>{"log/2019-03-01_conf_log.txt", "log/sub/", "log/sub/a.txt"}), sorted);
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("log/sub/a.txt"), at("log/sub/"));

    // A second run replaces the archive rather than adding to it.
    Write(log + L"b.txt", "b");
    ASSERT_EQ(1, CPackLog::PackFolder(data));
    EXPECT_EQ(4u, Entries(log + L"log.zip").size());
    Remove(data);
}

TEST(PackLog, NoLogFolderMeansNoArchive)
{
    std::wstring data = TempDataDir();
    EXPECT_EQ(0, CPackLog::PackFolder(data));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((data + L"log\\log.zip").c_str()));
    Remove(data);
}
