/*
 * Checks CLoginLogic from the command line inward: a line goes in through SetCmdLine, ParseCmdLine
 * sorts it into a result code, and the getters show which values were kept. A line that parses as
 * a login then feeds UpdateServerList, which puts its server first in an ini file, so those tests
 * parse before they update. Tables drive the tests that have many inputs, with a new CLoginLogic
 * for each row so that nothing carries over. The ini tests work on a temporary file named after
 * the process, and the password test also reads the log back from disk.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "VerAdeLog.h"
#include "log/AppLog.h"
#include "login/LoginLogic.h"

namespace {

// One row: the raw line, the code ParseCmdLine has to return for it, and what IsCmdLineLogin has
// to say afterwards.
struct CmdLineCase
{
    const wchar_t* pszLine;
    int nResult;
    bool bLogin;
};

// A login needs platform 3 and a non-empty server, account and password, in whatever order. In
// "loginPlatform=3serverAddr=h" the missing "#" makes "3serverAddr=h" the platform's value; its
// leading 3 would pass, but no server key is left, so the line is refused.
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
        // The row number comes from pointer distance, so c has to stay a reference into kCases; a
        // copy would give a meaningless index.
        EXPECT_EQ(c.nResult, logic.ParseCmdLine()) << "case #" << (&c - kCases);
        EXPECT_EQ(c.bLogin, logic.IsCmdLineLogin()) << "#" << (&c - kCases);
        EXPECT_STREQ(MaskCmdLinePasswordValue(c.pszLine), logic.GetCmdLine())
            << "the command line is kept as given, less its password";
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
    // The same object is parsed twice on purpose. "account=bob" lacks the other three keys, and
    // the server from the first line must not show through.
    EXPECT_EQ(LOGIN_CMDLINE_MALFORMED, logic.ParseCmdLine());
    EXPECT_FALSE(logic.IsCmdLineLogin());
    EXPECT_STREQ(L"", logic.GetCmdLineServerAddr());
}

// Gives each test an ini file that does not exist yet, plus short access to its [Server] section.
class UpdateServerListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        wchar_t szName[64];
        // The process id keeps test processes that run side by side off each other's file. The
        // longest name is 28 characters, well within szName.
        wsprintfW(szName, L"ovrawnd_login_%lu.ini", GetCurrentProcessId());
        // GetTempPathW ends its result with a backslash, so the name can be appended directly.
        m_strIni = std::wstring(szTemp) + szName;
        DeleteFileW(m_strIni.c_str());
    }
    void TearDown() override
    {
        // Three null strings make the profile API flush its cached copy of the file. This comes
        // before the delete, so that later reads do not answer from old contents.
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

TEST_F(UpdateServerListTest, MovesTheServerToTheFrontKeepingTheOthersInOrder)
{
    struct Case
    {
        const wchar_t* pszList[3];  // stored list before
        // Three stored servers plus a new one can make four, hence one slot more than pszList. In
        // both arrays the first null ends the list.
        const wchar_t* pszExpect[4];
        const wchar_t* pszCount;
    };
    // In turn: the server is taken from the middle of the list, is new and pushes two others down,
    // meets an empty list, and matches an entry that differs only in case. In the last row the
    // count stays 1 and the spelling from the command line replaces the stored one.
    const Case cases[] = {
        {{L"a.org", L"vc.org", L"b.org"}, {L"vc.org", L"a.org", L"b.org", nullptr}, L"3"},
        {{L"a.org", L"b.org", nullptr}, {L"vc.org", L"a.org", L"b.org", nullptr}, L"3"},
        {{nullptr, nullptr, nullptr}, {L"vc.org", nullptr, nullptr, nullptr}, L"1"},
        {{L"VC.ORG", nullptr, nullptr}, {L"vc.org", nullptr, nullptr, nullptr}, L"1"},
    };
    for (const Case& c : cases)
    {
        // The fixture's own TearDown runs once per test, not once per row, so it is called here to
        // delete the previous row's file.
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
        logic.UpdateServerList(m_strIni.c_str());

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

// "-Restart" is a recognised line but not a login, so UpdateServerList has no server to place and
// must leave AutoLogin on as well.
TEST_F(UpdateServerListTest, LeavesTheListAloneWithoutACommandLineLogin)
{
    Write(L"SerCount", L"1");
    Write(L"ServerAddr0", L"a.org");
    Write(L"AutoLogin", L"1");
    CLoginLogic logic;
    logic.SetCmdLine(L"-Restart");
    logic.ParseCmdLine();
    logic.UpdateServerList(m_strIni.c_str());
    EXPECT_EQ(L"1", Read(L"AutoLogin"));
    EXPECT_EQ(L"a.org", Read(L"ServerAddr0"));
}

namespace {

// Returns the log as text, or an empty string if the file cannot be opened or is shorter than two
// bytes. The buffer is flushed first, since lines still in memory would be missed.
std::wstring ContactLogText()
{
    WriteLogBufferToDisk();
    const std::wstring path = static_cast<const wchar_t*>(GetContactLogPath());
    // Sharing write access lets the open succeed even while the logger holds the file open for
    // writing.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    if (!bytes.empty())
        ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    if (bytes.size() < 2)
        return std::wstring();
    // Skips the first two bytes and takes the rest as UTF-16. An odd last byte is dropped: 11
    // bytes give (11 - 2) / 2 = 4 characters.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

struct ValueCase
{
    const wchar_t* pszLine;
    int nResult;
    const wchar_t* pszAccount;
    const wchar_t* pszPassword;  // what the logic holds after parsing
};

// The refused rows still expect account "a" but an empty password: a refusal drops the password
// and leaves the account readable.
const ValueCase kValueCases[] = {
    // The leading number of the platform counts.
    {L"loginPlatform=3x#serverAddr=h#account=a#password=Pw-Value-1", LOGIN_CMDLINE_LOGIN, L"a", L"Pw-Value-1"},
    {L"loginPlatform=03#serverAddr=h#account=a#password=Pw-Value-1", LOGIN_CMDLINE_LOGIN, L"a", L"Pw-Value-1"},
    {L"loginPlatform=x3#serverAddr=h#account=a#password=Pw-Value-1", LOGIN_CMDLINE_MALFORMED, L"a", L""},
    // A later key replaces an earlier one; a trailing "#" adds nothing.
    {L"loginPlatform=3#serverAddr=h#account=a#account=b#password=Pw-Value-1#", LOGIN_CMDLINE_LOGIN, L"b", L"Pw-Value-1"},
    {L"loginPlatform=3#serverAddr=h#account=a#password=Pw-Old-0#password=Pw-Value-1", LOGIN_CMDLINE_LOGIN, L"a",
     L"Pw-Value-1"},
    // Keys are exact: a capital letter is another key.
    {L"loginPlatform=3#serverAddr=h#account=a#Password=Pw-Value-1", LOGIN_CMDLINE_MALFORMED, L"a", L""},
    // A token without "=" is key and value at once.
    {L"loginPlatform=3#serverAddr=h#account#password=Pw-Value-1", LOGIN_CMDLINE_LOGIN, L"account", L"Pw-Value-1"},
    // A value keeps its own "=".
    {L"loginPlatform=3#serverAddr=h#account=a#password=Pw=Value=1", LOGIN_CMDLINE_LOGIN, L"a", L"Pw=Value=1"},
};

}  // namespace

TEST(LoginLogicCmdLine, TakesTheValuesAsTheyStand)
{
    for (const ValueCase& c : kValueCases)
    {
        CLoginLogic logic;
        logic.SetCmdLine(c.pszLine);
        const int nCase = static_cast<int>(&c - kValueCases);
        EXPECT_EQ(c.nResult, logic.ParseCmdLine()) << nCase;
        EXPECT_STREQ(c.pszAccount, logic.GetCmdLineAccount()) << nCase;
        EXPECT_STREQ(c.pszPassword, logic.GetCmdLinePassword()) << nCase;
    }
}

// The command-line password is in no kept text, no log line, and gone from
// the logic once the login record holds it.
TEST(LoginLogicCmdLine, ThePasswordLeavesNoTrace)
{
    const std::wstring logPath = static_cast<const wchar_t*>(GetContactLogPath());
    // Creates the missing folders above the log file, whose path is cut at its last backslash, so
    // that the logger has somewhere to write.
    SHCreateDirectoryExW(nullptr, logPath.substr(0, logPath.rfind(L'\\')).c_str(), nullptr);
    // Rows two and three are refused, for the platform and for the missing server, and row four
    // carries two passwords. Neither the replaced value nor the last one may survive in the kept
    // text.
    const wchar_t* const lines[] = {
        L"loginPlatform=3#serverAddr=h#account=a#password=Pw-Trace-93",
        L"loginPlatform=2#serverAddr=h#account=a#password=Pw-Trace-93",
        L"password=Pw-Trace-93#loginPlatform=3#account=a",
        L"loginPlatform=3#serverAddr=h#account=a#password=Pw-Old-0#password=Pw-Trace-93",
    };
    for (const wchar_t* pszLine : lines)
    {
        CLoginLogic logic;
        logic.SetCmdLine(pszLine);
        const int nResult = logic.ParseCmdLine();
        const std::wstring kept = static_cast<const wchar_t*>(logic.GetCmdLine());
        EXPECT_EQ(std::wstring::npos, kept.find(L"Pw-Trace-93")) << pszLine;
        EXPECT_EQ(std::wstring::npos, kept.find(L"Pw-Old-0")) << pszLine;
        EXPECT_NE(std::wstring::npos, kept.find(L"password=")) << "the key stays, its value goes: " << kept.size();
        if (nResult == LOGIN_CMDLINE_LOGIN)
        {
            EXPECT_STREQ(L"Pw-Trace-93", logic.GetCmdLinePassword());
            // After a successful parse the password stays readable until this call. For a refused
            // line nothing is called here, so ParseCmdLine itself must have emptied it before the
            // check below.
            logic.WipeCmdLinePassword();
        }
        EXPECT_STREQ(L"", logic.GetCmdLinePassword()) << pszLine;
        EXPECT_TRUE(logic.IsCmdLineLogin() == (nResult == LOGIN_CMDLINE_LOGIN));
    }
    const std::wstring log = ContactLogText();
    // Finding the refused line proves that the log was written and read back. Without that, an
    // empty log would satisfy the password check that follows.
    EXPECT_NE(std::wstring::npos, log.find(L"[CLoginLogic::ParseCmdLine]命令行不合法, CmdLine:loginPlatform=2"))
        << "the refused line is logged";
    EXPECT_EQ(std::wstring::npos, log.find(L"Pw-Trace-93"));
}

// The duplicate entry is the marker: rebuilding the list without repeats would lower the count to
// 1, so a count of 2 with ServerAddr1 intact shows that the list was not rewritten.
TEST_F(UpdateServerListTest, AServerAlreadyFirstOnlyTurnsAutoLoginOff)
{
    Write(L"SerCount", L"2");
    Write(L"ServerAddr0", L"vc.org");
    Write(L"ServerAddr1", L"vc.org");
    Write(L"AutoLogin", L"1");
    CLoginLogic logic;
    logic.SetCmdLine(L"loginPlatform=3#serverAddr=vc.org#account=a#password=p");
    ASSERT_EQ(LOGIN_CMDLINE_LOGIN, logic.ParseCmdLine());
    logic.UpdateServerList(m_strIni.c_str());
    EXPECT_EQ(L"0", Read(L"AutoLogin"));
    EXPECT_EQ(L"2", Read(L"SerCount")) << "nothing else is written";
    EXPECT_EQ(L"vc.org", Read(L"ServerAddr1"));
}

// The server moves from index 1 to 0 and a.org takes its old place, so the key ServerAddr1 must be
// overwritten and the count must not grow to 3.
TEST_F(UpdateServerListTest, EarlierServersFollowWithoutTheirOldKeysLeftOver)
{
    Write(L"SerCount", L"2");
    Write(L"ServerAddr0", L"a.org");
    Write(L"ServerAddr1", L"vc.org");
    CLoginLogic logic;
    logic.SetCmdLine(L"loginPlatform=3#serverAddr=vc.org#account=a#password=p");
    ASSERT_EQ(LOGIN_CMDLINE_LOGIN, logic.ParseCmdLine());
    logic.UpdateServerList(m_strIni.c_str());
    EXPECT_EQ(L"vc.org", Read(L"ServerAddr0"));
    EXPECT_EQ(L"a.org", Read(L"ServerAddr1"));
    EXPECT_EQ(L"2", Read(L"SerCount"));
}
