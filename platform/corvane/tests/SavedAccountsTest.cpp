// The saved-account list of login.ini: removal moves the later entries up
// with their stored texts, clearing leaves the other list and sections alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "SavedAccounts.h"

namespace {

// Works on a real ini file holding two lists, one with an empty prefix and one with Jyve. An entry
// is spread over five sections under numbered keys: index 1 of the Jyve list has Num1 in
// JyveUserNum, Pwd1 in JyvePassword and so on, and NumCount in JyveUserNum gives the length. Code
// that moves or removes an entry must keep all five in step.
class SavedAccounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        m_strIni = std::wstring(tmp) + L"corvane_accounts_" + std::to_wstring(GetCurrentProcessId()) + L".ini";
        // The name is the same for every test in the process, so a leftover file goes before the
        // entries are written.
        DeleteFileW(m_strIni.c_str());
        Write(L"Server", L"SerCount", L"1");
        for (const wchar_t* pszPrefix : {L"", L"Jyve"})
        {
            const std::wstring p = pszPrefix;
            Write((p + L"UserNum").c_str(), L"NumCount", L"3");
            for (int i = 0; i < 3; ++i)
            {
                const std::wstring n = std::to_wstring(i);
                Write((p + L"UserNum").c_str(), (L"Num" + n).c_str(), (L"user" + n).c_str());
                Write((p + L"Password").c_str(), (L"Pwd" + n).c_str(), (L"cipher" + n).c_str());
                Write((p + L"UserName").c_str(), (L"UserName" + n).c_str(), (L"Name " + n).c_str());
                // Only the last entry has the flag set, so the removal test can see it move.
                Write((p + L"Remember").c_str(), (L"IsRem" + n).c_str(), i == 2 ? L"1" : L"0");
                // The first entry has no own account: its folder is its number.
                if (i)
                    Write((p + L"UserAccount").c_str(), (L"UserAccount" + n).c_str(), (L"acc" + n).c_str());
            }
        }
    }
    void TearDown() override
    {
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_strIni.c_str());
        DeleteFileW(m_strIni.c_str());
    }
    void Write(const wchar_t* s, const wchar_t* k, const wchar_t* v) { WritePrivateProfileStringW(s, k, v, m_strIni.c_str()); }
    std::wstring Read(const wchar_t* s, const wchar_t* k)
    {
        wchar_t sz[256];
        GetPrivateProfileStringW(s, k, L"<none>", sz, 256, m_strIni.c_str());
        return sz;
    }
    // Collects the numbers in list order until ReadSavedAccount returns 0; the loop has no other
    // bound.
    std::vector<std::wstring> Nums(const wchar_t* pszPrefix)
    {
        std::vector<std::wstring> v;
        TSavedAccount t;
        for (int i = 0; ReadSavedAccount(m_strIni.c_str(), pszPrefix, i, &t); ++i)
            v.push_back(t.szNum);
        return v;
    }
    std::wstring m_strIni;
};

TEST_F(SavedAccounts, RemovingMovesTheLaterEntriesUpWithTheirStoredTexts)
{
    // The rows run in order on the same file, each starting from what the one before left:
    // removing user1 leaves user0 and user2, two misses change nothing, then user2 and user0 go,
    // and a repeat finds an empty list.
    struct
    {
        const wchar_t* pszNum;
        int nResult;
        std::vector<std::wstring> vecLeft;
    } cases[] = {
        {L"user1", 1, {L"user0", L"user2"}},
        {L"user9", 0, {L"user0", L"user2"}},
        {L"USER0", 0, {L"user0", L"user2"}},  // the number is matched as typed
        {L"user2", 1, {L"user0"}},
        {L"user0", 1, {}},
        {L"user0", 0, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.nResult, RemoveSavedAccount(m_strIni.c_str(), L"", c.pszNum)) << c.pszNum;
        EXPECT_EQ(c.vecLeft, Nums(L"")) << "after " << c.pszNum;
        EXPECT_EQ(static_cast<int>(c.vecLeft.size()), SavedAccountCount(m_strIni.c_str(), L""));
        // One side is a std::wstring so that text is compared, not two pointers.
        if (c.pszNum == std::wstring(L"user1"))
        {
            // user2 is now entry 1: its password text, name, flag and account came along.
            EXPECT_EQ(L"cipher2", Read(L"Password", L"Pwd1"));
            EXPECT_EQ(L"Name 2", Read(L"UserName", L"UserName1"));
            EXPECT_EQ(L"1", Read(L"Remember", L"IsRem1"));
            EXPECT_EQ(L"acc2", Read(L"UserAccount", L"UserAccount1"));
            // Two entries remain, at 0 and 1, so keys numbered 2 must be gone.
            EXPECT_EQ(L"<none>", Read(L"Password", L"Pwd2")) << "no stale last entry";
            // Entry 0 had no own account and still has none.
            EXPECT_EQ(L"<none>", Read(L"UserAccount", L"UserAccount0"));
        }
    }
    EXPECT_EQ(3u, Nums(L"Jyve").size()) << "the other platform's list is its own";
    EXPECT_EQ(L"1", Read(L"Server", L"SerCount"));
}

TEST_F(SavedAccounts, ClearingRemovesOneListOnly)
{
    EXPECT_EQ(1, ClearSavedAccounts(m_strIni.c_str(), L"Jyve"));
    EXPECT_EQ(0, SavedAccountCount(m_strIni.c_str(), L"Jyve"));
    // A count of 0 would not be enough: the stored password texts must leave the file too.
    EXPECT_EQ(L"<none>", Read(L"JyvePassword", L"Pwd0"));
    EXPECT_EQ(3, SavedAccountCount(m_strIni.c_str(), L""));
    EXPECT_EQ(L"1", Read(L"Server", L"SerCount"));
    TSavedAccount t;
    EXPECT_EQ(0, ReadSavedAccount(m_strIni.c_str(), L"Jyve", 0, &t));
}

TEST_F(SavedAccounts, ACountBeyondTheListIsBoundedAndTheFolderNameFollowsTheEntry)
{
    // The count comes from a file that can be edited by hand, so it is limited at both ends: 5000
    // falls to SAVED_ACCOUNT_LIST_MAX and -4 rises to 0.
    Write(L"UserNum", L"NumCount", L"5000");
    EXPECT_EQ(SAVED_ACCOUNT_LIST_MAX, SavedAccountCount(m_strIni.c_str(), L""));
    Write(L"UserNum", L"NumCount", L"-4");
    EXPECT_EQ(0, SavedAccountCount(m_strIni.c_str(), L""));
    // Restores the real length before entries are read.
    Write(L"UserNum", L"NumCount", L"3");
    struct
    {
        const wchar_t* pszPrefix;
        int nIndex;
        const wchar_t* pszFolder;
    } cases[] = {{L"", 0, L"user0"}, {L"", 1, L"acc1"}, {L"Jyve", 0, L"Jyveuser0"}, {L"Jyve", 2, L"Jyveacc2"}};
    // The folder is the prefix followed by the account, or by the number if there is no account:
    // Jyve entry 2 gives Jyveacc2, entry 0 gives Jyveuser0.
    for (const auto& c : cases)
    {
        TSavedAccount t;
        ASSERT_EQ(1, ReadSavedAccount(m_strIni.c_str(), c.pszPrefix, c.nIndex, &t));
        wchar_t sz[MAX_PATH];
        SavedAccountFolderName(c.pszPrefix, &t, sz, MAX_PATH);
        EXPECT_STREQ(c.pszFolder, sz);
    }
}

}  // namespace
