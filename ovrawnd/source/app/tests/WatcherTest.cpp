/*
 * Checks the order texts handed to the watchdog and how it is started. Some tests compare the
 * texts literally; another passes backup orders through the system's argument splitting to prove
 * that values survive their quoting. The last ones work in a temporary folder with blanks in its
 * name, first without a watchdog and then with a small system program copied there as
 * vlwatcher.exe. That folder is created before each of those tests and removed after it.
 */
#include <gtest/gtest.h>

#include <shellapi.h>

#include "app/Watcher.h"

TEST(Watcher, FormatsTheExitOrderOfEachMode)
{
    struct Case
    {
        int nMode;
        const wchar_t* pszOrder;
    };
    // Modes 1 and 2 add their suffix; values outside the known modes, here 3 and -1, give the same
    // plain order as mode 0.
    const Case cases[] = {
        {0, L"-terminate#1234"}, {1, L"-terminate#1234#r"}, {2, L"-terminate#1234#rl"},
        {3, L"-terminate#1234"}, {-1, L"-terminate#1234"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszOrder, FormatExitModeOrder(c.nMode, 1234)) << "mode " << c.nMode;
}

TEST(Watcher, OrderTextsOfEveryCaller)
{
    CUIString strBackup, strResume;
    ASSERT_TRUE(FormatBackupOrder(L"C:\\Data\\Users\\alice", L"chat.db", L"alice@velmora", L"42", false, &strBackup));
    ASSERT_TRUE(FormatBackupOrder(L"C:\\Data\\Users\\alice", L"chat.db", L"alice@velmora", L"42", true, &strResume));
    struct Case
    {
        CUIString strOrder;
        const wchar_t* pszExpected;
    };
    // A folder's own trailing backslash is kept and another one added, hence the two before ZQCPic
    // and log. The two backup orders differ only in the final blank, which the true flag leaves
    // out.
    const Case cases[] = {
        {FormatExitModeOrder(1, 1234), L"-terminate#1234#r"},
        {FormatDetectAntivirOrder(1234), L"-detectantivir#1234"},
        {FormatDeletePicOrder(L"C:\\Data\\Users\\alice\\"), L"-deletepicfile#\"C:\\Data\\Users\\alice\\\\ZQCPic\""},
        {FormatDeleteLogOrder(L"C:\\Data\\"), L"-deletelogfile#\"C:\\Data\\\\log\""},
        {strBackup, L"-backupfile# -p \"C:\\Data\\Users\\alice\" -n \"chat.db\" -u \"alice@velmora\" -e \"42\" "},
        {strResume, L"-backupfile# -p \"C:\\Data\\Users\\alice\" -n \"chat.db\" -u \"alice@velmora\" -e \"42\""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszExpected, c.strOrder);
}

// The watchdog reads its arguments back with the system's splitting: every
// value must come back whole, and a value that could end its quotes early is
// refused.
TEST(Watcher, BackupValuesComeBackWholeOrAreRefused)
{
    struct Case
    {
        const wchar_t* pszFolder;
        const wchar_t* pszJid;
        bool bAccepted;
    };
    // A backslash right before a closing quote would escape that quote when split, so folders
    // ending in one or two of them must still come back unchanged. A quote inside a value is
    // refused.
    const Case cases[] = {
        {L"C:\\Users\\a b", L"a b@host -n evil", true},
        {L"C:\\Users\\trailing\\", L"jid", true},
        {L"C:\\Users\\two\\\\", L"jid", true},
        {L"C:\\Users\\x", L"a\" -p \"C:\\Windows", false},
        {L"C:\\Users\\x\"", L"jid", false},
    };
    for (const Case& c : cases)
    {
        CUIString strOrder;
        const bool bAccepted = FormatBackupOrder(c.pszFolder, L"chat.db", c.pszJid, L"7", true, &strOrder);
        EXPECT_EQ(c.bAccepted, bAccepted) << strOrder.GetLength();
        if (!bAccepted)
        {
            EXPECT_TRUE(strOrder.IsEmpty());
            EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER),
                      StartWatcherBackup(c.pszFolder, L"chat.db", c.pszJid, L"7", false));
            continue;
        }
        // Splitting takes the first word as the program name, so the order starts at argv[1].
        CUIString strLine = L"vlwatcher.exe ";
        strLine += strOrder;
        int argc = 0;
        wchar_t** argv = CommandLineToArgvW(strLine, &argc);
        ASSERT_NE(nullptr, argv);
        // Program, order and four pairs of switch and value make ten; the "-n evil" inside a value
        // must not add to them.
        ASSERT_EQ(10, argc);
        EXPECT_STREQ(L"-backupfile#", argv[1]);
        EXPECT_STREQ(L"-p", argv[2]);
        EXPECT_STREQ(c.pszFolder, argv[3]);
        EXPECT_STREQ(L"chat.db", argv[5]);
        EXPECT_STREQ(c.pszJid, argv[7]);
        EXPECT_STREQ(L"7", argv[9]);
        LocalFree(argv);
    }
}

// A folder with blanks in its name, removed again by the fixture.
class WatcherStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps parallel runs apart, and the trailing backslash lets a file name be
        // appended directly.
        m_strFolder.Format(L"%sovrawnd watcher %lu\\", szTemp, GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(m_strFolder, nullptr));
    }
    void TearDown() override
    {
        // The file goes first, because RemoveDirectoryW fails on a folder that is not empty.
        DeleteFileW(m_strFolder + L"vlwatcher.exe");
        RemoveDirectoryW(m_strFolder);
    }
    CUIString m_strFolder;
};

TEST_F(WatcherStartTest, MissingWatchdogGivesTheFileError)
{
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), StartWatcherFrom(m_strFolder, L"-terminate#1"));
}

TEST_F(WatcherStartTest, StartsTheWatchdogFromAFolderWithBlanks)
{
    // Any small program stands in for the watchdog.
    wchar_t szSystem[MAX_PATH];
    GetSystemDirectoryW(szSystem, MAX_PATH);
    CUIString strSource = szSystem;
    strSource += L"\\hostname.exe";
    ASSERT_TRUE(CopyFileW(strSource, m_strFolder + L"vlwatcher.exe", FALSE));
    EXPECT_EQ(0u, StartWatcherFrom(m_strFolder, L"-terminate#1"));
    // The started process may still hold its file for a moment.
    for (int i = 0; i < 50 && !DeleteFileW(m_strFolder + L"vlwatcher.exe"); ++i)
        Sleep(100);
}
