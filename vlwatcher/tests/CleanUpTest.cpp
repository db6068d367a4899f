// The log and picture clean-ups on scratch trees, and the folders they accept.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "CleanUp.h"
#include "TestFolder.h"

namespace {

// Builds scratch trees with files of chosen ages, runs the log and picture clean-ups on them and
// checks which paths survive. SetUp takes one time stamp per test and File counts ages back from
// it, so the ages keep their exact spacing however long the files take to write. Folder has to run
// before File, which creates no parents. The run orders get the data folder as well and judge the
// given path against it, while DeletePicFile is handed the folder and the time directly.
class CleanUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strDir = VelmoraTest::MakeScratchFolder(L"vlwatcher_clean");
        m_nNow = NowSeconds();
    }
    void TearDown() override { VelmoraTest::RemoveFolderTree(m_strDir); }
    // CreateDirectoryW makes a single level, so the parents are made one by one. For data\log the
    // loop tries the scratch folder (already there, a harmless failure) and data; the call after
    // the loop makes log.
    std::wstring Folder(const wchar_t* pszRel)
    {
        const std::wstring str = m_strDir + pszRel;
        for (size_t pos = m_strDir.size(); pos != std::wstring::npos; pos = str.find(L'\\', pos + 1))
            CreateDirectoryW(str.substr(0, pos).c_str(), nullptr);
        CreateDirectoryW(str.c_str(), nullptr);
        return str;
    }
    // A file whose write and creation times lie nAge seconds back.
    std::wstring File(const std::wstring& strPath, int64_t nAge, DWORD dwAttributes = FILE_ATTRIBUTE_NORMAL)
    {
        HANDLE h = CreateFileW(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, dwAttributes, nullptr);
        // FILETIME counts 100 ns steps from 1601 while m_nNow counts seconds from 1970, hence the
        // 11,644,473,600 s added and the factor of ten million.
        const int64_t n = (m_nNow - nAge + 11644473600LL) * 10000000;
        FILETIME ft = {static_cast<DWORD>(n), static_cast<DWORD>(n >> 32)};
        SetFileTime(h, &ft, &ft, &ft);
        CloseHandle(h);
        return strPath;
    }
    static bool Exists(const std::wstring& str) { return GetFileAttributesW(str.c_str()) != INVALID_FILE_ATTRIBUTES; }
    // The thousands of pictures go into sub-folders of a hundred or so: Wine
    // compares a new name with every name of its folder, and filling one
    // folder with 5,000 took ten seconds. Sub(folder, i) is file i's.
    static const int kSubs = 40;
    std::wstring Sub(const std::wstring& strFolder, int i)
    {
        const std::wstring str = strFolder + L"\\s" + std::to_wstring(i % kSubs);
        if (m_made.insert(str).second)
            CreateDirectoryW(str.c_str(), nullptr);
        return str;
    }

    std::wstring m_strDir;
    int64_t m_nNow = 0;
    std::set<std::wstring> m_made;
};

TEST_F(CleanUp, OrdersTakeOnlyTheDataFoldersLogAndAUsersPictures)
{
    const std::wstring strData = m_strDir + L"data\\";
    const struct
    {
        std::wstring strFolder;
        // Expected answers of the two folder checks; no row expects both. ZQCPic\..\..\..\log
        // climbs through demo1 and Users to data, so it counts as the log folder.
        bool bLog, bPic;
    } cases[] = {
        {strData + L"log", true, false},
        {strData + L"LOG\\", true, false},
        {strData + L"x\\..\\log", true, false},
        {strData + L"log\\sub", false, false},
        {strData + L"logs", false, false},
        {m_strDir + L"log", false, false},
        {strData + L"Users\\demo1\\ZQCPic", false, true},
        {strData + L"Users\\demo1\\\\ZQCPic", false, true},
        {strData + L"Users\\demo1\\ZQCPic\\..\\..\\..\\log", true, false},
        {strData + L"Users\\ZQCPic", false, false},
        {strData + L"Users\\a\\b\\ZQCPic", false, false},
        {strData + L"Users\\demo1\\Pictures", false, false},
        {L"C:\\windows\\system32", false, false},
        {L"-deletelogfile", false, false},
    };
    // The refused folders made here do exist, so their refusal comes from where they lie and not
    // from being absent.
    Folder(L"data\\log");
    Folder(L"data\\Users\\demo1\\ZQCPic");
    Folder(L"data\\Users\\a\\b\\ZQCPic");
    Folder(L"data\\Users\\demo1\\Pictures");
    Folder(L"log");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.strFolder.begin(), c.strFolder.end()));
        EXPECT_EQ(c.bLog, IsDataLogFolder(c.strFolder, strData));
        EXPECT_EQ(c.bPic, IsUserPicFolder(c.strFolder, strData));
    }
}

TEST_F(CleanUp, LogFilesOlderThanFiveDaysGoAndNoOthers)
{
    const std::wstring strLog = Folder(L"data\\log");
    // One second past the limit is enough, as the order runs after m_nNow was taken and the file
    // has only aged since.
    const std::wstring strOld = File(strLog + L"\\old.txt", LOG_AGE_LIMIT_S + 1);
    const std::wstring strYoung = File(strLog + L"\\young.txt", 4 * 86400);
    const std::wstring strDot = File(strLog + L"\\.hidden", 30 * 86400);
    const std::wstring strSystem = File(strLog + L"\\sys.txt", 30 * 86400, FILE_ATTRIBUTE_SYSTEM);
    const std::wstring strSub = File(Folder(L"data\\log\\sub") + L"\\deep.txt", 30 * 86400);
    // Same age, outside the data folder's log folder.
    const std::wstring strElse = File(Folder(L"else") + L"\\old.txt", 30 * 86400);

    // The file in there is old enough to go, so only the folder check can keep it.
    RunDeleteLogOrder(m_strDir + L"else", m_strDir + L"data\\");
    EXPECT_TRUE(Exists(strElse)) << "a folder that is not the log folder was cleaned";
    RunDeleteLogOrder(strLog, m_strDir + L"data\\");
    EXPECT_FALSE(Exists(strOld));
    EXPECT_TRUE(Exists(strYoung));
    EXPECT_TRUE(Exists(strDot));
    EXPECT_TRUE(Exists(strSystem));
    EXPECT_TRUE(Exists(strSub)) << "sub-folders are not entered";
    SetFileAttributesW(strSystem.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(CleanUp, PictureTreeAboveTheLimitLosesItsThousandOldest)
{
    const std::wstring strPic = Folder(L"data\\Users\\demo1\\ZQCPic");
    const std::wstring strA = Folder(L"data\\Users\\demo1\\ZQCPic\\a");
    const std::wstring strB = Folder(L"data\\Users\\demo1\\ZQCPic\\b");
    // 5,001 files over two trees, ages 1 to 5,001 s interleaved between them.
    const auto pic = [&](int i) { return Sub(i % 2 ? strA : strB, i / 2) + L"\\p" + std::to_wstring(i) + L".png"; };
    // The age equals i. Passing i / 2 to Sub fills all 40 sub-folders of each tree, where i itself
    // would give odd numbers only 20 of them: pic(5001) is a\s20\p5001.png, as 2500 % 40 = 20.
    for (int i = 1; i <= 5001; ++i)
        File(pic(i), i);
    Folder(L"data\\Users\\demo1\\ZQCPic\\empty\\inner");
    Folder(L"data\\Users\\demo1\\ZQCPic\\full\\inner");
    File(m_strDir + L"data\\Users\\demo1\\ZQCPic\\full\\inner\\keep.png", 1);
    EXPECT_EQ(5002, CalPicFileCount(strPic));

    RunDeletePicOrder(strPic, m_strDir + L"data\\");
    // 5,002 less the thousand oldest, ages 5,001 down to 4,002. File 4002 lies under b and 4001
    // under a, so the ages are ranked over the whole tree and not per sub-folder.
    EXPECT_EQ(4002, CalPicFileCount(strPic));
    EXPECT_FALSE(Exists(pic(5001)));
    EXPECT_FALSE(Exists(pic(4002)));
    EXPECT_TRUE(Exists(pic(4001)));
    EXPECT_TRUE(Exists(pic(2)));
    EXPECT_FALSE(Exists(m_strDir + L"data\\Users\\demo1\\ZQCPic\\empty")) << "the empty tree goes, inner first";
    EXPECT_TRUE(Exists(m_strDir + L"data\\Users\\demo1\\ZQCPic\\full\\inner\\keep.png"));
    EXPECT_TRUE(Exists(strPic)) << "the folder itself stays";
}

TEST_F(CleanUp, PictureTreeAtTheLimitOnlyLosesEmptyFolders)
{
    const std::wstring strPic = Folder(L"data\\Users\\demo1\\ZQCPic");
    // Far older than the pictures of the test above: below the limit, age alone removes nothing.
    for (int i = 0; i < 4999; ++i)
        File(Sub(strPic, i) + L"\\p" + std::to_wstring(i) + L".png", 100000 + i);
    Folder(L"data\\Users\\demo1\\ZQCPic\\empty");
    EXPECT_EQ(1, DeletePicFile(strPic, m_nNow) == 0 ? 1 : 0);
    EXPECT_EQ(4999, CalPicFileCount(strPic));
    EXPECT_FALSE(Exists(strPic + L"\\empty"));
}

TEST_F(CleanUp, LinkOutOfTheTreeIsLeftAlone)
{
    const std::wstring strPic = Folder(L"data\\Users\\demo1\\ZQCPic");
    const std::wstring strOutside = Folder(L"outside");
    // Older than all 5,000 pictures made below, so these would be the first to go if the link were
    // followed.
    for (int i = 0; i < 10; ++i)
        File(strOutside + L"\\o" + std::to_wstring(i) + L".png", 900000);
    // Creating a link can need a privilege; the skip comes before the slow filling of the tree.
    if (!CreateSymbolicLinkW((strPic + L"\\out").c_str(), strOutside.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
        GTEST_SKIP() << "no symbolic links here";
    for (int i = 0; i < 5000; ++i)
        File(Sub(strPic, i) + L"\\p" + std::to_wstring(i) + L".png", i + 1);
    EXPECT_EQ(5000, CalPicFileCount(strPic)) << "the link is not counted into";
    DeletePicFile(strPic, m_nNow);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Exists(strOutside + L"\\o" + std::to_wstring(i) + L".png"));
    // 5,000 files already set off the removal, where the 4,999 of the test before did not.
    EXPECT_EQ(4000, CalPicFileCount(strPic));
    // RemoveDirectoryW takes away the link and not its target, so TearDown meets no link.
    RemoveDirectoryW((strPic + L"\\out").c_str());
}

}  // namespace
