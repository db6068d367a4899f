// The saved accounts of login.ini: the lists, their order and limits, and the
// passwords, which reach the file only enciphered for the current user.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>
#include <memory>
#include <string>
#include <vector>

#include "ContactRecords.h"
#include "IMtcContact.h"
#include "MainFrameTestSupport.h"
#include "PwdCipher.h"
#include "SharedIni.h"
#include "VerAde.h"
#include "login/LoginLogic.h"
#include "system/AppPaths.h"

namespace {

// googletest calls SetUp once before the first test of the program and TearDown once after the
// last, so InitVerAde and FreeVerAde enclose the whole run instead of each single test.
class StoredAccountsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitVerAde(); }
    void TearDown() override { FreeVerAde(); }
};
// The variable exists so that its initializer registers the environment before main starts the
// tests. googletest takes ownership of the object and deletes it, so no code here may do so.
const ::testing::Environment* const g_pStoredAccountsEnv =
    ::testing::AddGlobalTestEnvironment(new StoredAccountsEnvironment);

// The platform the tests pretend to be on. It outlives a single test, so the fixture sets it back
// to false both before and after each one.
bool g_bV4 = false;
// Handed to SetPlatformSource as a plain function. It reads g_bV4 at the moment of the call, so a
// test can switch platforms under a CLoginLogic that already exists.
bool TestIsV4() { return g_bV4; }

// Builds a login record by hand. The zeroed memory together with the size - 1 limits keeps both
// texts terminated; a longer text is cut without notice.
TLoginUserInfo Record(const char* pszNum, const char* pszPwd, bool bRem, bool bAuto = false)
{
    TLoginUserInfo t;
    memset(&t, 0, sizeof(t));
    strncpy(t.achNum, pszNum, sizeof(t.achNum) - 1);
    strncpy(t.achPwd, pszPwd, sizeof(t.achPwd) - 1);
    t.bIsRem = bRem ? 1 : 0;
    t.bAutoLogin = bAuto ? 1 : 0;
    return t;
}

// The own account record the contact module answers with after a login.
struct TSelf
{
    // All five must be non-null, since SetSelf passes them straight to strncpy. An empty text
    // stands for a field the servers did not fill.
    const char* pszAccount;
    const char* pszMail;
    const char* pszE164;
    const char* pszJid;
    const char* pszName;
};

// googletest makes a new fixture object for each test, so each starts with a scratch folder of its
// own and no accounts left from the test before.
class StoredAccounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The redirect has to precede the first CLoginLogic of the test, so that the logic and
        // m_strIni mean the same file. The name is appended without a separator, so Path() must
        // end in one.
        RedirectAppDataDir(m_data.Path().c_str());
        m_strIni = m_data.Path() + L"login.ini";
        g_bV4 = false;
        SetSelf(TSelf{"", "", "", "", ""});
    }
    void TearDown() override
    {
        // The self record belongs to the contact module and g_bV4 is a global. Both outlive the
        // fixture and would otherwise carry over into whichever test runs next.
        SetSelf(TSelf{"", "", "", "", ""});
        RedirectAppDataDir(L"");
        g_bV4 = false;
    }

    // Overwrites the contact module's own record in place, so the next LogIn finds these values as
    // the servers' answer. A failed ASSERT leaves just this helper; the calling test goes on.
    void SetSelf(const TSelf& self)
    {
        IMtcContact* pContact = GetContactPtr();
        ASSERT_NE(nullptr, pContact);
        TAccountInfo* p = pContact->GetSelfDetailInfo();
        ASSERT_NE(nullptr, p);
        // The copies below stop at size - 1, so the terminating zero in the last byte of each
        // field comes from these clears.
        memset(p->achAccount, 0, sizeof(p->achAccount));
        memset(p->achentMail, 0, sizeof(p->achentMail));
        memset(p->achE164, 0, sizeof(p->achE164));
        memset(p->achJid, 0, sizeof(p->achJid));
        memset(p->achName, 0, sizeof(p->achName));
        strncpy(p->achAccount, self.pszAccount, sizeof(p->achAccount) - 1);
        strncpy(p->achentMail, self.pszMail, sizeof(p->achentMail) - 1);
        strncpy(p->achE164, self.pszE164, sizeof(p->achE164) - 1);
        strncpy(p->achJid, self.pszJid, sizeof(p->achJid) - 1);
        strncpy(p->achName, self.pszName, sizeof(p->achName) - 1);
    }

    // A login that went through: the record of the attempt becomes the first entry.
    void LogIn(CLoginLogic& logic, const TLoginUserInfo& t)
    {
        std::vector<TLoginUserInfo> list;
        logic.GetAccountList(list);
        // SaveLoginAccount takes no argument: it saves the record set here, so the two calls
        // cannot change places.
        logic.SetCurLoginInfo(t);
        logic.SaveLoginAccount();
    }

    // The file once the saves handed to the writer are in it.
    std::wstring Read(const wchar_t* pszSection, const wchar_t* pszKey)
    {
        // Saves land in the file some time after LogIn returns, and without this wait a test could
        // read the previous list. While another thread holds the file's lock use ReadNow, because
        // the wait would last until the lock is free.
        CLoginLogic::WaitForAccountWrites();
        return ReadNow(pszSection, pszKey);
    }
    // The file as it stands.
    std::wstring ReadNow(const wchar_t* pszSection, const wchar_t* pszKey)
    {
        wchar_t sz[2048] = {};
        // The default text tells a key that is missing from one that is there but empty.
        GetPrivateProfileStringW(pszSection, pszKey, L"<none>", sz, 2048, m_strIni.c_str());
        return sz;
    }
    void Write(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue)
    {
        // A save still on its way could otherwise land after this line and replace the value
        // written by hand.
        CLoginLogic::WaitForAccountWrites();
        WritePrivateProfileStringW(pszSection, pszKey, pszValue, m_strIni.c_str());
    }
    // Goes through the logic, not the file: on a CLoginLogic already in use it shows that object's
    // list, on a new one what was read back.
    std::vector<std::string> Nums(CLoginLogic& logic)
    {
        std::vector<TLoginUserInfo> list;
        logic.GetAccountList(list);
        std::vector<std::string> out;
        for (const TLoginUserInfo& t : list)
            out.push_back(t.achNum);
        return out;
    }
    // Takes the raw bytes instead of single keys, so that a search for a password covers the whole
    // file whatever section or encoding it might sit in.
    std::string FileBytes()
    {
        CLoginLogic::WaitForAccountWrites();
        std::string out;
        HANDLE h = CreateFileW(m_strIni.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return out;
        char buf[4096];
        DWORD n = 0;
        // At the end of the file ReadFile succeeds with zero bytes, so the loop needs both
        // conditions to stop.
        while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n)
            out.append(buf, n);
        CloseHandle(h);
        return out;
    }

    CScratchFolder m_data{L"accounts"};
    std::wstring m_strIni;
};

TEST_F(StoredAccounts, KeepsOneEntryPerUserMostRecentFirst)
{
    // One login and the list expected after it, front first. The list ends at nullptr, and the
    // loop that reads it also stops at four.
    struct Step
    {
        const char* pszNum;
        TSelf self;
        const char* apszExpect[4];
    };
    // Once an entry carries the servers' account, the same user coming back by
    // e-mail address or number replaces it too.
    const Step steps[] = {
        {"alice", {"", "", "", "", ""}, {"alice", nullptr}},
        {"bob", {"", "", "", "", ""}, {"bob", "alice", nullptr}},
        {"alice", {"", "", "", "", ""}, {"alice", "bob", nullptr}},
        {"carol", {"carol.k", "carol@example.org", "8613", "carol@im", "Carol"}, {"carol", "alice", "bob", nullptr}},
        {"carol@example.org", {"carol.k", "carol@example.org", "8613", "carol@im", "Carol"},
         {"carol@example.org", "alice", "bob", nullptr}},
        {"8613", {"carol.k", "carol@example.org", "8613", "carol@im", "Carol"}, {"8613", "alice", "bob", nullptr}},
        {"bob", {"", "", "", "", ""}, {"bob", "8613", "alice", nullptr}},
    };
    CLoginLogic logic;
    for (const Step& s : steps)
    {
        SetSelf(s.self);
        LogIn(logic, Record(s.pszNum, "", false));
        std::vector<std::string> expect;
        for (int i = 0; i < 4 && s.apszExpect[i]; ++i)
            expect.push_back(s.apszExpect[i]);
        const int nStep = static_cast<int>(&s - steps);
        EXPECT_EQ(expect, Nums(logic)) << "step " << nStep;
        // The file mirrors the list.
        CLoginLogic reread;
        // A new CLoginLogic has no list of its own yet, so this compares what was saved. Nums does
        // not wait for the writer, so the new object has to come up with the latest list by
        // itself.
        EXPECT_EQ(expect, Nums(reread)) << "step " << nStep << " as read back";
    }
    TLoginUserInfo t;
    // After the last step the order is bob, 8613, alice, so index 1 is the entry with the servers'
    // data. It must have kept them through bob's login, which came with an empty self record.
    ASSERT_TRUE(logic.GetAccountAt(1, t));
    EXPECT_STREQ("carol.k", t.achUserAccount);
    EXPECT_STREQ("carol@im", t.achUserJid);
    EXPECT_STREQ("Carol", t.achUserName);
}

TEST_F(StoredAccounts, TheTwentyFirstAccountPushesTheOldestOut)
{
    CLoginLogic logic;
    // Logs in user0 to user20. With room for 20, user20 ends at index 0, user1 at index 19, and
    // user0 drops out.
    for (int i = 0; i < 21; ++i)
        LogIn(logic, Record(("user" + std::to_string(i)).c_str(), "", false));
    EXPECT_EQ(L"20", Read(L"UserNum", L"NumCount"));
    EXPECT_EQ(L"user20", Read(L"UserNum", L"Num0"));
    EXPECT_EQ(L"user1", Read(L"UserNum", L"Num19"));
    CLoginLogic reread;
    const std::vector<std::string> nums = Nums(reread);
    ASSERT_EQ(20u, nums.size());
    EXPECT_EQ("user20", nums.front());
    EXPECT_EQ("user1", nums.back());
}

TEST_F(StoredAccounts, PasswordsAreStoredOnlyEncipheredAndOnlyWhenRemembered)
{
    struct Case
    {
        const char* pszNum;
        const char* pszPwd;
        bool bRem;
        bool bAuto;
        const char* pszReadBack;
    };
    // The last password has 32 characters and must come back uncut. The second is given but not
    // remembered, so it has to read back empty.
    const Case cases[] = {
        {"rem", "Secret-77", true, true, "Secret-77"},
        {"norem", "Secret-88", false, false, ""},
        {"empty", "", true, false, ""},
        {"longest", "0123456789abcdef0123456789ABCDEF", true, false, "0123456789abcdef0123456789ABCDEF"},
    };
    CLoginLogic logic;
    for (const Case& c : cases)
        LogIn(logic, Record(c.pszNum, c.pszPwd, c.bRem, c.bAuto));

    const std::string bytes = FileBytes();
    for (const Case& c : cases)
    {
        // Searching for an empty text finds it at position 0 of anything, so the case without a
        // password has to be left out.
        if (!*c.pszPwd)
            continue;
        // An ini file can hold UTF-16 or single-byte text, so the password is searched for in both
        // forms. Widening character by character is enough because the test passwords are plain
        // ASCII.
        std::wstring wide(c.pszPwd, c.pszPwd + strlen(c.pszPwd));
        std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
        EXPECT_EQ(std::string::npos, bytes.find(utf16)) << c.pszNum << ": a password in the clear";
        EXPECT_EQ(std::string::npos, bytes.find(c.pszPwd)) << c.pszNum;
    }
    CLoginLogic reread;
    std::vector<TLoginUserInfo> list;
    reread.GetAccountList(list);
    ASSERT_EQ(4u, list.size());
    for (const Case& c : cases)
    {
        // The latest login stands first, so the cases come back in reverse: with four entries,
        // case 0 is at index 3 and case 3 at index 0.
        const size_t i = list.size() - 1 - static_cast<size_t>(&c - cases);
        EXPECT_STREQ(c.pszNum, list[i].achNum);
        EXPECT_STREQ(c.pszReadBack, list[i].achPwd) << c.pszNum;
        EXPECT_EQ(c.bRem ? 1 : 0, list[i].bIsRem) << c.pszNum;
        EXPECT_EQ(c.bAuto ? 1 : 0, list[i].bAutoLogin) << c.pszNum;
        // Every entry has a stored text, the enciphered empty one included.
        const std::wstring stored = Read(L"Password", (L"Pwd" + std::to_wstring(i)).c_str());
        // The leading 2 marks the current enciphered form. The length limit is a second check: the
        // earlier form is given a 64-character buffer in this suite, which leaves it at most 63
        // characters.
        EXPECT_EQ(L'2', stored[0]) << c.pszNum;
        EXPECT_GT(stored.size(), 63u) << c.pszNum;
    }
}

TEST_F(StoredAccounts, RemovingLeavesTheOldKeysUnreadAndNamesTheUserFolder)
{
    CLoginLogic logic;
    // Only dave is saved with a servers' account. The record is emptied before erin and frank, so
    // that their entries do not take over his data.
    SetSelf(TSelf{"dave.k", "", "", "dave@im", "Dave"});
    LogIn(logic, Record("dave", "", false));
    SetSelf(TSelf{"", "", "", "", ""});
    LogIn(logic, Record("erin", "", false));
    LogIn(logic, Record("frank", "", false));
    ASSERT_EQ(L"3", Read(L"UserNum", L"NumCount"));

    struct Case
    {
        const wchar_t* pszNum;
        const wchar_t* pszFolder;
        const wchar_t* pszCount;
    };
    // Run in this order, since each case starts from the list the one before left: three entries
    // become two, stay two when no entry matches, then become one.
    const Case cases[] = {
        {L"dave", L"dave.k", L"2"},      // the servers' account names the folder
        {L"nobody", L"", L"2"},           // nothing matched: written unchanged
        {L"frank", L"frank", L"1"},      // no servers' account: the login text
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.pszFolder, std::wstring(logic.RemoveAccount(c.pszNum))) << c.pszNum;
        EXPECT_EQ(c.pszCount, Read(L"UserNum", L"NumCount")) << c.pszNum;
    }
    // Removing dave writes frank and erin to Num0 and Num1 and lowers NumCount to 2, leaving the
    // old Num2 in place. Readers go by NumCount, so the leftover does no harm to the list.
    EXPECT_EQ(L"dave", Read(L"UserNum", L"Num2")) << "left over, never read";
    CLoginLogic reread;
    EXPECT_EQ(std::vector<std::string>{"erin"}, Nums(reread));
}

TEST_F(StoredAccounts, ReadsWhatTheFileHoldsWithinItsLimits)
{
    char achOld[64] = {};
    ASSERT_TRUE(EncryptPwdV1("Old-Form-1", achOld));
    char achNew[PWD_CIPHER_TEXT_MAX] = {};
    ASSERT_TRUE(EncryptPwd("New-Form-2", achNew));
    std::wstring strOld(achOld, achOld + strlen(achOld));
    std::wstring strNew(achNew, achNew + strlen(achNew));
    std::wstring strAltered = strNew;
    // A changed character in the enciphered part, at the end of the blob.
    const size_t nAt = strAltered.size() - 10;
    // Swapping A for B, or anything else for A, makes sure the character really differs from what
    // was there.
    strAltered[nAt] = strAltered[nAt] == L'A' ? L'B' : L'A';

    // Has to live as long as the entries below, because the last one keeps a pointer into it.
    const std::wstring strLongNum(70, L'n');
    struct Entry
    {
        const wchar_t* pszNum;
        std::wstring strPwd;
        const wchar_t* pszRem;
        const char* pszExpectPwd;
        int nExpectRem;
    };
    // An entry whose password cannot be recovered also loses its remember flag, even where the
    // file says 1. The remtwo row is the reverse: the password is read, the flag is not accepted.
    const Entry entries[] = {
        {L"oldform", strOld, L"1", "Old-Form-1", 1},          // the earlier per-machine form
        {L"newform", strNew, L"1", "New-Form-2", 1},
        {L"altered", strAltered, L"1", "", 0},                // deciphers in neither form
        {L"foreign", L"1AAAAAAAAAAAAAAAAAAAAAAAAAAAA", L"1", "", 0},
        {L"plain", L"Secret-77", L"1", "", 0},                // a clear text is never taken
        {L"remtwo", strNew, L"2", "New-Form-2", 0},           // only "1" remembers
        {strLongNum.c_str(), strNew, L"1", "New-Form-2", 1},
    };
    const int nKeys = static_cast<int>(sizeof entries / sizeof entries[0]);
    for (int i = 0; i < nKeys; ++i)
    {
        const std::wstring n = std::to_wstring(i);
        Write(L"UserNum", (L"Num" + n).c_str(), entries[i].pszNum);
        Write(L"Password", (L"Pwd" + n).c_str(), entries[i].strPwd.c_str());
        Write(L"Remember", (L"IsRem" + n).c_str(), entries[i].pszRem);
        Write(L"AutoLogin", (L"AutoLogin" + n).c_str(), entries[i].pszRem);
    }
    // Two more entries than keys: they come out empty.
    Write(L"UserNum", L"NumCount", std::to_wstring(nKeys + 2).c_str());

    // Created after all keys are written, so its list comes from the hand-made file.
    CLoginLogic logic;
    std::vector<TLoginUserInfo> list;
    logic.GetAccountList(list);
    // NumCount decides the length, not the keys found: seven written entries and a count of 9 give
    // nine records.
    ASSERT_EQ(static_cast<size_t>(nKeys + 2), list.size());
    for (int i = 0; i < nKeys; ++i)
    {
        EXPECT_STREQ(entries[i].pszExpectPwd, list[i].achPwd) << i;
        EXPECT_EQ(entries[i].nExpectRem, list[i].bIsRem) << i;
    }
    EXPECT_EQ(std::string(64, 'n'), list[nKeys - 1].achNum) << "a long login text is cut at 64 characters";
    EXPECT_STREQ("", list[nKeys].achNum);
    EXPECT_EQ(0, list[nKeys + 1].bIsRem);

    // The next save writes every password in the current form.
    LogIn(logic, Record("newcomer", "", false));
    CLoginLogic reread;
    reread.GetAccountList(list);
    for (size_t i = 0; i < list.size(); ++i)
    {
        const std::wstring stored = Read(L"Password", (L"Pwd" + std::to_wstring(i)).c_str());
        EXPECT_EQ(L'2', stored[0]) << i;
    }
    // The newcomer took the front, which moved this entry from index 0 to 1. Its password came in
    // the earlier form and must still decipher after being rewritten in the current one.
    EXPECT_STREQ("Old-Form-1", list[1].achPwd);
}

TEST_F(StoredAccounts, ListsOfTheTwoPlatformsStayApart)
{
    CLoginLogic logic;
    g_bV4 = true;
    // The source is asked again as the logic works, so one object serves both lists: the login as
    // 301 goes to the sections with the Jyve prefix, the one as alice to those without.
    logic.SetPlatformSource(&TestIsV4);
    LogIn(logic, Record("301", "", false));
    g_bV4 = false;
    LogIn(logic, Record("alice", "", false));
    EXPECT_EQ(L"301", Read(L"JyveUserNum", L"Num0"));
    EXPECT_EQ(L"1", Read(L"JyveUserNum", L"NumCount"));
    EXPECT_EQ(L"alice", Read(L"UserNum", L"Num0"));
    EXPECT_EQ(L"1", Read(L"UserNum", L"NumCount"));
    EXPECT_NE(L"<none>", Read(L"JyvePassword", L"Pwd0"));
    EXPECT_NE(L"<none>", Read(L"JyveRemember", L"IsRem0"));

    CLoginLogic reread;
    reread.SetPlatformSource(&TestIsV4);
    // The same object is switched from one platform to the other, so a list read for the first
    // must not be handed out for the second.
    g_bV4 = true;
    EXPECT_EQ(std::vector<std::string>{"301"}, Nums(reread));
    g_bV4 = false;
    EXPECT_EQ(std::vector<std::string>{"alice"}, Nums(reread));
}

// The remembered password of a saved account; the file is left for a look
// from outside when VELMORA_TEST_OUT names a folder.
TEST_F(StoredAccounts, StoreCheckKeepsTheRememberedPasswordEnciphered)
{
    CLoginLogic logic;
    LogIn(logic, Record("store.check", "Plain-Pw-4711", true));
    const std::string bytes = FileBytes();
    const std::wstring wide = L"Plain-Pw-4711";
    EXPECT_EQ(std::string::npos, bytes.find(std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)));
    EXPECT_EQ(std::string::npos, bytes.find("Plain-Pw-4711"));
    EXPECT_EQ(L"store.check", Read(L"UserNum", L"Num0"));
    EXPECT_EQ(L"1", Read(L"Remember", L"IsRem0"));

    CLoginLogic reread;
    TLoginUserInfo t;
    std::vector<TLoginUserInfo> list;
    reread.GetAccountList(list);
    ASSERT_TRUE(reread.GetAccountAt(0, t));
    EXPECT_STREQ("Plain-Pw-4711", t.achPwd);

    wchar_t szOut[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"VELMORA_TEST_OUT", szOut, MAX_PATH);
    // The call returns 0 when the variable is not set, and the size needed, which is at least
    // MAX_PATH, when the buffer is too small. In between, szOut holds the full path.
    if (n > 0 && n < MAX_PATH)
    {
        std::wstring strTo = szOut;
        if (strTo.back() != L'\\' && strTo.back() != L'/')
            strTo += L'\\';
        // The result is ignored because the folder may exist already; if it could not be made, the
        // copy below fails and reports it.
        CreateDirectoryW(szOut, nullptr);
        EXPECT_TRUE(CopyFileW(m_strIni.c_str(), (strTo + L"login.ini").c_str(), FALSE)) << GetLastError();
    }
}

// Reads snapshots of the file until told to stop or one holds an account
// without its own password and flags.
struct TTornReader
{
    // The three pointers lead to variables of the test, which must outlive the thread. nLooks and
    // strTorn belong to the thread until the test has waited for its end.
    const std::wstring* pIni;
    const std::wstring* pSnapshot;
    volatile LONG* pStop;
    int nLooks = 0;
    std::string strTorn;
    // Lets the test's loop see a finding while the thread still runs, when strTorn may be in the
    // middle of being written.
    volatile LONG lTorn = 0;
};

DWORD WINAPI ReadUntilTorn(void* p)
{
    TTornReader& r = *static_cast<TTornReader*>(p);
    while (!*r.pStop && r.strTorn.empty())
    {
        // The keys are read one by one, so reading the live file could mix two saves into a false
        // finding. A copy fixes one state; it fails while the file does not exist yet, and the
        // loop tries again.
        if (!CopyFileW(r.pIni->c_str(), r.pSnapshot->c_str(), FALSE))
            continue;
        ++r.nLooks;
        const wchar_t* pszFile = r.pSnapshot->c_str();
        const int nCount = static_cast<int>(GetPrivateProfileIntW(L"UserNum", L"NumCount", 0, pszFile));
        for (int i = 0; i < nCount && r.strTorn.empty(); ++i)
        {
            const std::wstring strIndex = std::to_wstring(i);
            wchar_t szNum[64] = {}, szPwd[512] = {}, szRem[8] = {};
            GetPrivateProfileStringW(L"UserNum", (L"Num" + strIndex).c_str(), L"", szNum, 64, pszFile);
            GetPrivateProfileStringW(L"Password", (L"Pwd" + strIndex).c_str(), L"", szPwd, 512, pszFile);
            GetPrivateProfileStringW(L"Remember", (L"IsRem" + strIndex).c_str(), L"", szRem, 8, pszFile);
            const std::string strNum(szNum, szNum + wcslen(szNum)), strPwd(szPwd, szPwd + wcslen(szPwd));
            // Room for 32 characters, the longest password tested in this suite, and the
            // terminator.
            char szPlain[33] = {};
            // An entry is whole when it has a number, the flag 1 and a password that deciphers to
            // its own number: user3 must give pw-user3.
            if (strNum.empty() || wcscmp(szRem, L"1") != 0 || !DecryptPwd(strPwd.c_str(), szPlain, sizeof szPlain) ||
                "pw-" + strNum != szPlain)
                r.strTorn = "entry " + std::to_string(i) + " of " + std::to_string(nCount) + ": '" + strNum +
                            "' with the password of '" + std::string(szPlain) + "'";
            // Set after strTorn is complete, and with an interlocked write, as another thread
            // polls it.
            if (!r.strTorn.empty())
                InterlockedExchange(&r.lTorn, 1);
            SecureZeroMemory(szPlain, sizeof szPlain);
        }
    }
    return 0;
}

// Another process may read the file while a login saves its list: each state
// it can find holds every account whole, with its own password and flags.
TEST_F(StoredAccounts, AReaderFindsEveryAccountWithItsOwnPassword)
{
    const std::wstring strSnapshot = m_strIni + L".snapshot";
    volatile LONG lStop = 0;
    TTornReader reader = {&m_strIni, &strSnapshot, &lStop};
    HANDLE hReader = CreateThread(nullptr, 0, ReadUntilTorn, &reader, 0, nullptr);
    ASSERT_NE(nullptr, hReader);
    CLoginLogic logic;
    // Each save moves all earlier accounts down one index, so a half-written list would pair a
    // number with its neighbour's password. The loop ends early once the reader has found one.
    for (int i = 0; i < 12 && !reader.lTorn; ++i)
    {
        const std::string strNum = "user" + std::to_string(i);
        LogIn(logic, Record(strNum.c_str(), ("pw-" + strNum).c_str(), true));
    }
    InterlockedExchange(&lStop, 1);
    // The thread has to be over before the snapshot is deleted and before strTorn and nLooks are
    // read.
    WaitForSingleObject(hReader, INFINITE);
    CloseHandle(hReader);
    DeleteFileW(strSnapshot.c_str());
    EXPECT_EQ("", reader.strTorn);
    // An empty strTorn proves something only if at least one snapshot was taken.
    EXPECT_LT(0, reader.nLooks);
}

// Holds login.ini's lock from a thread of its own, as another process's write
// does, until told to let go or until the time given is over.
struct TLockHolder
{
    // The constructor returns once the lock is taken, and LetGo once it is given back. The thread
    // works on this object, so the object must not go away before the thread has ended.
    std::wstring strIni;
    DWORD dwHoldMs = 0;
    // Both events are manual-reset and stay set, so it does not matter whether the signal or the
    // wait comes first.
    HANDLE hHeld = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE hLetGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = nullptr;
    volatile LONG lHeldToTheEnd = 0;

    TLockHolder(const std::wstring& strFile, DWORD dwMs) : strIni(strFile), dwHoldMs(dwMs)
    {
        hThread = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
        if (hThread)
            WaitForSingleObject(hHeld, INFINITE);
    }
    ~TLockHolder()
    {
        // Ends the thread before the events it waits on are closed. After an earlier LetGo this
        // does nothing more, because hThread is then null.
        LetGo();
        CloseHandle(hHeld);
        CloseHandle(hLetGo);
    }
    void LetGo()
    {
        SetEvent(hLetGo);
        if (hThread)
        {
            WaitForSingleObject(hThread, INFINITE);
            CloseHandle(hThread);
            hThread = nullptr;
        }
    }
    static DWORD WINAPI Hold(void* p)
    {
        TLockHolder& h = *static_cast<TLockHolder*>(p);
        // The lock lasts as long as this local variable, until the function returns. hHeld is set
        // after it, which is what lets the constructor promise a held lock.
        CSharedIni::CLock lock(h.strIni.c_str());
        SetEvent(h.hHeld);
        // A timeout means the full hold time passed without LetGo; the lock is then released all
        // the same.
        if (WaitForSingleObject(h.hLetGo, h.dwHoldMs) == WAIT_TIMEOUT)
            InterlockedExchange(&h.lHeldToTheEnd, 1);
        return 0;
    }
};

// A login saves its list while another process holds the file: the UI thread
// goes on at once, nothing is written under the other's lock, and the latest
// list reaches the file once the lock is free.
TEST_F(StoredAccounts, ASaveNeverWaitsForTheFilesLockAndTheLatestListLandsWhenItIsFree)
{
    CLoginLogic logic;
    // The program's start has written the platform: its read never waits on the lock.
    logic.SetPlatformSource(&TestIsV4);
    LogIn(logic, Record("alice", "pw-alice", true));
    ASSERT_EQ(L"alice", Read(L"UserNum", L"Num0"));

    // Far longer than a save takes, shorter than the lock's own wait.
    TLockHolder holder(m_strIni, 8000);
    ASSERT_NE(nullptr, holder.hThread);
    LogIn(logic, Record("bob", "pw-bob", true));
    LogIn(logic, Record("carol", "pw-carol", true));
    // ReadNow is needed here: Read would wait for the two pending saves, which cannot finish while
    // the holder has the lock.
    EXPECT_EQ(L"1", ReadNow(L"UserNum", L"NumCount")) << "written under another's lock";
    EXPECT_EQ(L"alice", ReadNow(L"UserNum", L"Num0"));
    holder.LetGo();
    // LetGo has waited for the thread, so the value is final. Zero shows that both logins returned
    // and LetGo was called within the 8000 ms.
    EXPECT_EQ(0, holder.lHeldToTheEnd) << "the saves waited for the other's lock";

    EXPECT_EQ(L"3", Read(L"UserNum", L"NumCount"));
    CLoginLogic reread;
    // bob's and carol's lists were both made while the file was locked. The one that lands must
    // hold both, with carol, the later login, in front.
    EXPECT_EQ((std::vector<std::string>{"carol", "bob", "alice"}), Nums(reread));
    TLoginUserInfo t;
    ASSERT_TRUE(reread.GetAccountAt(0, t));
    EXPECT_STREQ("pw-carol", t.achPwd);
    SecureZeroMemory(t.achPwd, sizeof(t.achPwd));
}

// The quit's wait and the end of the logic return only once a save still
// waiting for the lock is in the file.
TEST_F(StoredAccounts, TheQuitAndTheLogicsEndWaitForASaveStillWaiting)
{
    struct Case
    {
        const char* pszWay;
        bool bDestroy;
    };
    const Case cases[] = {{"the quit's wait", false}, {"the logic's end", true}};
    for (const Case& c : cases)
    {
        const std::string strNum = std::string("user-") + (c.bDestroy ? "end" : "quit");
        std::unique_ptr<CLoginLogic> pLogic(new CLoginLogic);
        pLogic->SetPlatformSource(&TestIsV4);
        // Nobody calls LetGo before the wait under test, so the lock comes free by itself after
        // 300 ms, and the wait has to last that long.
        TLockHolder holder(m_strIni, 300);
        ASSERT_NE(nullptr, holder.hThread);
        LogIn(*pLogic, Record(strNum.c_str(), "", false));
        if (c.bDestroy)
            pLogic.reset();
        else
            CLoginLogic::WaitForAccountWrites();
        const std::wstring strWide(strNum.begin(), strNum.end());
        // ReadNow again, because the wait inside Read would hide a return that came too early. The
        // two cases use different numbers, so the entry left by the first cannot satisfy the
        // second.
        EXPECT_EQ(strWide, ReadNow(L"UserNum", L"Num0")) << c.pszWay;
    }
}

TEST_F(StoredAccounts, TheAttemptsPasswordIsWipedOnRequest)
{
    CLoginLogic logic;
    logic.SetCurLoginInfo(Record("alice", "Secret-1", true));
    EXPECT_STREQ("Secret-1", logic.GetCurLoginInfo().achPwd);
    logic.WipeCurLoginPassword();
    const TLoginUserInfo t = logic.GetCurLoginInfo();
    EXPECT_STREQ("alice", t.achNum);
    // Looks at each byte of the buffer, since clearing the first one alone would already make the
    // text look empty.
    for (char c : t.achPwd)
        ASSERT_EQ(0, c);
}

}  // namespace
