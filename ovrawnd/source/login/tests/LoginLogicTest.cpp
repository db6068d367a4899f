#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "login/LoginLogic.h"

namespace {

struct CmdLineCase
{
    const wchar_t* pszLine;
    int nResult;
    bool bLogin;
};

const CmdLineCase kCases[] = {
    {L"", LOGIN_CMDLINE_EMPTY, false},
    {L"   ", LOGIN_CMDLINE_EMPTY, false},
    {L"-Restart", LOGIN_CMDLINE_RESTART, false},
    {L"x -Restart y", LOGIN_CMDLINE_RESTART, false},
    {L"loginPlatform=3#serverAddr=10.1.2.3#account=alice#password=s3cret", LOGIN_CMDLINE_LOGIN, true},
    {L"account=alice#password=pw#loginPlatform=3#serverAddr=host", LOGIN_CMDLINE_LOGIN, true},
    {L"loginPlatform=2#serverAddr=10.1.2.3#account=alice#password=pw", LOGIN_CMDLINE_MALFORMED, false},
    {L"loginPlatform=3#serverAddr=10.1.2.3#account=alice#password=", LOGIN_CMDLINE_MALFORMED, false},
    {L"loginPlatform=3#account=alice#password=pw", LOGIN_CMDLINE_MALFORMED, false},
    {L"loginPlatform=3serverAddr=h#account=a#password=p", LOGIN_CMDLINE_MALFORMED, false},
    {L"hello", LOGIN_CMDLINE_MALFORMED, false},
};

}  // namespace

TEST(LoginLogicCmdLine, ParsesEveryFormOfTheCommandLine)
{
    for (const CmdLineCase& c : kCases)
    {
        CLoginLogic logic;
        logic.SetCmdLine(c.pszLine);
        EXPECT_EQ(c.nResult, logic.ParseCmdLine()) << "case #" << (&c - kCases);
        EXPECT_EQ(c.bLogin, logic.IsCmdLineLogin()) << "#" << (&c - kCases);
        EXPECT_STREQ(c.pszLine, logic.GetCmdLine()) << "the command line is kept as given";
    }
}

TEST(LoginLogicCmdLine, KeepsTheLoginValues)
{
    CLoginLogic logic;
    logic.SetCmdLine(L"loginPlatform=3#serverAddr=vc.example.org#account=alice#password=pw");
    ASSERT_EQ(LOGIN_CMDLINE_LOGIN, logic.ParseCmdLine());
    EXPECT_STREQ(L"vc.example.org", logic.GetCmdLineServerAddr());
    EXPECT_STREQ(L"alice", logic.GetCmdLineAccount());

    // A later malformed line forgets the earlier login.
    logic.SetCmdLine(L"account=bob");
    EXPECT_EQ(LOGIN_CMDLINE_MALFORMED, logic.ParseCmdLine());
    EXPECT_FALSE(logic.IsCmdLineLogin());
    EXPECT_STREQ(L"", logic.GetCmdLineServerAddr());
}

class ApplyCmdLineServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        wchar_t szName[64];
        wsprintfW(szName, L"ovrawnd_login_%lu.ini", GetCurrentProcessId());
        m_strIni = std::wstring(szTemp) + szName;
        DeleteFileW(m_strIni.c_str());
    }
    void TearDown() override
    {
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_strIni.c_str());
        DeleteFileW(m_strIni.c_str());
    }

    void Write(const wchar_t* pszKey, const wchar_t* pszValue)
    {
        WritePrivateProfileStringW(L"Server", pszKey, pszValue, m_strIni.c_str());
    }
    std::wstring Read(const wchar_t* pszKey)
    {
        wchar_t sz[128] = {};
        GetPrivateProfileStringW(L"Server", pszKey, L"<none>", sz, 128, m_strIni.c_str());
        return sz;
    }

    std::wstring m_strIni;
};

TEST_F(ApplyCmdLineServerTest, MovesTheServerToTheFrontKeepingTheOthersInOrder)
{
    struct Case
    {
        const wchar_t* pszList[3];  // stored list before
        const wchar_t* pszExpect[4];
        const wchar_t* pszCount;
    };
    const Case cases[] = {
        {{L"a.org", L"vc.org", L"b.org"}, {L"vc.org", L"a.org", L"b.org", nullptr}, L"3"},
        {{L"a.org", L"b.org", nullptr}, {L"vc.org", L"a.org", L"b.org", nullptr}, L"3"},
        {{nullptr, nullptr, nullptr}, {L"vc.org", nullptr, nullptr, nullptr}, L"1"},
        {{L"VC.ORG", nullptr, nullptr}, {L"vc.org", nullptr, nullptr, nullptr}, L"1"},
    };
    for (const Case& c : cases)
    {
        TearDown();
        int n = 0;
        for (; n < 3 && c.pszList[n]; ++n)
        {
            wchar_t szKey[32];
            wsprintfW(szKey, L"ServerAddr%d", n);
            Write(szKey, c.pszList[n]);
        }
        wchar_t szCount[8];
        wsprintfW(szCount, L"%d", n);
        Write(L"SerCount", szCount);
        Write(L"AutoLogin", L"1");

        CLoginLogic logic;
        logic.SetCmdLine(L"loginPlatform=3#serverAddr=vc.org#account=a#password=p");
        ASSERT_EQ(LOGIN_CMDLINE_LOGIN, logic.ParseCmdLine());
        logic.ApplyCmdLineServer(m_strIni.c_str());

        const int nCase = static_cast<int>(&c - cases);
        EXPECT_EQ(L"0", Read(L"AutoLogin")) << nCase;
        EXPECT_EQ(c.pszCount, Read(L"SerCount")) << nCase;
        for (int i = 0; i < 4 && c.pszExpect[i]; ++i)
        {
            wchar_t szKey[32];
            wsprintfW(szKey, L"ServerAddr%d", i);
            EXPECT_EQ(c.pszExpect[i], Read(szKey)) << nCase << " " << i;
        }
    }
}

TEST_F(ApplyCmdLineServerTest, LeavesTheListAloneWithoutACommandLineLogin)
{
    Write(L"SerCount", L"1");
    Write(L"ServerAddr0", L"a.org");
    Write(L"AutoLogin", L"1");
    CLoginLogic logic;
    logic.SetCmdLine(L"-Restart");
    logic.ParseCmdLine();
    logic.ApplyCmdLineServer(m_strIni.c_str());
    EXPECT_EQ(L"1", Read(L"AutoLogin"));
    EXPECT_EQ(L"a.org", Read(L"ServerAddr0"));
}
