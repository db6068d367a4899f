#include <gtest/gtest.h>

#include "app/Watcher.h"

TEST(Watcher, FormatsTheExitOrderOfEachMode)
{
    struct Case
    {
        int nMode;
        const wchar_t* pszOrder;
    };
    const Case cases[] = {
        {0, L"-terminate#1234"}, {1, L"-terminate#1234#r"}, {2, L"-terminate#1234#rl"},
        {3, L"-terminate#1234"}, {-1, L"-terminate#1234"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.pszOrder, FormatExitModeOrder(c.nMode, 1234)) << "mode " << c.nMode;
}

// A folder with blanks in its name, removed again by the fixture.
class WatcherStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        m_strFolder.Format(L"%sovrawnd watcher %lu\\", szTemp, GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(m_strFolder, nullptr));
    }
    void TearDown() override
    {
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
