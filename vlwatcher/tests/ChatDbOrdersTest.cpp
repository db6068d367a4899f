// The chat-database orders of vlwatcher.exe on a user's chat file of known
// rows: backup, check, restore and the registration of a split-off file.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "Bussiness.h"
#include "DBBackUpFileManager.h"
#include "DBBackupManager.h"
#include "DBTChatRcdIndexMgr.h"
#include "DBTChatRecordManager.h"
#include "DataDir.h"
#include "TestFolder.h"

namespace {

// Writes a fixed-width text field: zeroed first, then at most nWidth - 1 bytes, so it always ends
// in a zero. Eighty characters in a 64-byte field leave 63.
void Put(char* pField, size_t nWidth, const std::string& str)
{
    memset(pField, 0, nWidth);
    memcpy(pField, str.data(), str.size() < nWidth - 1 ? str.size() : nWidth - 1);
}

_CHAT_RECORD Row(const std::string& strTarget, int n)
{
    _CHAT_RECORD r;
    memset(&r, 0, sizeof r);
    Put(r.achAccount, 64, "me");
    // n % 50 + 10 keeps the seconds between 10 and 59, always two digits; rows 0 and 50 share a
    // time.
    Put(r.achTime, 64, "2024-03-01 10:00:" + std::to_string(10 + n % 50));
    // Each text has at least 309 bytes, so the 300 rows of the first test carry more than 92,000.
    Put(r.achText, 1024, "message " + std::to_string(n) + std::string(300, 'x'));
    Put(r.achTarget, 64, strTarget);
    Put(r.achVersion, 32, "5.0.0");
    return r;
}

std::string U8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // The length of -1 counts the terminator in n, so the string is one shorter, and the second
    // call's final zero falls on the string's own end. An empty or failed conversion gives an
    // empty string.
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

// Runs the built vlwatcher.exe and returns its exit code. 12345 stands for a failed start; a run
// longer than 120 s yields STILL_ACTIVE, so neither passes for the 0 or 1 the tests expect.
DWORD RunWatcher(const std::wstring& strArgs)
{
    const std::wstring strExe = std::wstring(VELMORA_BIN_DIR) + L"\\vlwatcher.exe";
    std::wstring strCmd = L"\"" + strExe + L"\" " + strArgs;
    // CreateProcessW may write to its command line, so it gets a writable copy.
    std::vector<wchar_t> cmd(strCmd.begin(), strCmd.end());
    cmd.push_back(0);
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(strExe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 12345;
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, 120000);
    DWORD dw = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &dw);
    CloseHandle(pi.hProcess);
    return dw;
}

// Gives each test a user folder named after the process id, with a chat folder inside, and removes
// it afterwards. The tests fill the databases in this process, release the handles and then let
// the watchdog work on the files.
class ChatDbOrders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t szData[MAX_PATH] = {};
        GetDataDir(szData, MAX_PATH);
        // CreateDirectoryW makes one level at a time, so the outer folders come first; one that
        // exists already is no error here.
        CreateDirectoryW(szData, nullptr);
        CreateDirectoryW((std::wstring(szData) + L"Users").c_str(), nullptr);
        m_strUser = std::wstring(szData) + L"Users\\vlwatcher_db_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_strUser.c_str(), nullptr);
        CreateDirectoryW((m_strUser + L"\\chat").c_str(), nullptr);
        m_strDb = U8(m_strUser) + "\\chat\\chat.db";
    }
    void TearDown() override
    {
        // Open databases could keep their files from being deleted.
        GetBussinessPtr()->ReleaseHandle();
        VelmoraTest::RemoveFolderTree(m_strUser + L"\\");
    }
    std::wstring Db() const { return m_strUser + L"\\chat\\chat.db"; }
    // The path carries no trailing backslash, which would escape the closing quote.
    std::wstring Order(const wchar_t* pszTail) const { return L"-backupfile# -p \"" + m_strUser + L"\" -n chat.db " + pszTail; }
    // Returns only the message texts, in LookUp's order, so comparing two results also checks the
    // order. The limit of 100,000 lies far above the rows inserted.
    std::vector<std::string> Texts(const std::string& strPath)
    {
        std::vector<_CHAT_RECORD> rows;
        _QUERY_RECORD q;
        memset(&q, 0, sizeof q);
        q.nSearchKind = 2;
        q.nCount = 100000;
        CDBTChatRecordManager(strPath.c_str(), "chat_record").LookUp(rows, q);
        GetBussinessPtr()->ReleaseHandle();
        std::vector<std::string> texts;
        for (const _CHAT_RECORD& r : rows)
            texts.push_back(r.achText);
        return texts;
    }
    std::wstring m_strUser;
    std::string m_strDb;
};

std::string ReadAll(const std::wstring& strPath)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<none>";
    std::string str(GetFileSize(h, nullptr), '\0');
    DWORD cb = 0;
    ReadFile(h, &str[0], static_cast<DWORD>(str.size()), &cb, nullptr);
    CloseHandle(h);
    return str;
}

// Backs up 300 rows, damages the file, and follows the exit codes: the check gives 0 before and 1
// after, the restore 0 and then 1 once the backup is used up.
TEST_F(ChatDbOrders, WatchdogEndToEndBacksUpChecksAndRestoresADamagedFile)
{
    std::vector<_CHAT_RECORD> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(Row("peer@x", i));
    ASSERT_EQ(0, CDBTChatRecordManager(m_strDb.c_str(), "chat_record").Insert(rows));
    GetBussinessPtr()->ReleaseHandle();
    const std::vector<std::string> original = Texts(m_strDb);
    ASSERT_EQ(300u, original.size());

    ASSERT_EQ(0u, RunWatcher(Order(L"-b")));
    EXPECT_EQ(1, CDBBackupManager((m_strDb + ".backup").c_str()).CheckDBFileIntegrity());
    EXPECT_EQ(original, Texts(m_strDb + ".backup"));
    EXPECT_EQ(0u, RunWatcher(Order(L"-c")));

    // Later rows only in a -wal, then the file cut to half and 8 KiB overwritten at 4096.
    std::vector<_CHAT_RECORD> later(1, Row("peer@x", 999));
    ASSERT_EQ(0, CDBTChatRecordManager(m_strDb.c_str(), "chat_record").Insert(later));
    HANDLE hWalKeeper = CreateFileW((Db() + L"-wal").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    // Read before ReleaseHandle, since the last close may fold the -wal in and remove it.
    std::string strWal = ReadAll(Db() + L"-wal");
    if (hWalKeeper != INVALID_HANDLE_VALUE)
        CloseHandle(hWalKeeper);
    GetBussinessPtr()->ReleaseHandle();
    if (strWal == "<none>" || strWal.empty())
    {
        // The last close folded the -wal in: put one back beside the file.
        strWal = std::string(32768, '\x5a');
    }
    {
        HANDLE h = CreateFileW((Db() + L"-wal").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD cb = 0;
        WriteFile(h, strWal.data(), static_cast<DWORD>(strWal.size()), &cb, nullptr);
        CloseHandle(h);
    }
    {
        // Opened without sharing, so a database handle still open makes the test stop here.
        HANDLE h = CreateFileW(Db().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        SetFilePointer(h, static_cast<LONG>(GetFileSize(h, nullptr) / 2), nullptr, FILE_BEGIN);
        SetEndOfFile(h);
        // The junk covers bytes 4096 to 12,287; the first 4096 stay as they were.
        SetFilePointer(h, 4096, nullptr, FILE_BEGIN);
        std::string junk(8192, '\xA5');
        DWORD cb = 0;
        WriteFile(h, junk.data(), 8192, &cb, nullptr);
        CloseHandle(h);
    }
    const std::string strDamaged = ReadAll(Db());

    EXPECT_EQ(1u, RunWatcher(Order(L"-c")));
    EXPECT_EQ(strDamaged, ReadAll(Db())) << "the check wrote to the damaged file";
    ASSERT_EQ(0u, RunWatcher(Order(L"-r")));
    EXPECT_EQ(0u, RunWatcher(Order(L"-c")));
    // Row 999 came after the backup, so it is not among the restored 300.
    EXPECT_EQ(original, Texts(m_strDb)) << "the restored file holds the backed-up rows";
    EXPECT_EQ(strDamaged, ReadAll(Db() + L".corrupted")) << "the damaged file is kept";
    EXPECT_EQ(strWal, ReadAll(Db() + L".corrupted-wal")) << "its -wal goes with it";

    // No backup left: nothing changes.
    const std::string strRestored = ReadAll(Db());
    EXPECT_EQ(1u, RunWatcher(Order(L"-r")));
    EXPECT_EQ(strRestored, ReadAll(Db()));
}

TEST_F(ChatDbOrders, OrdersRefuseFoldersAndNamesOutsideTheUsersChat)
{
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    // In turn: a folder outside, the parent through "..", a file name that climbs out, a name not
    // ending in .db, the action ahead of -p, and no action. The x after the temporary path keeps
    // its last backslash from escaping the quote.
    const std::wstring cases[] = {
        L"-backupfile# -p \"" + std::wstring(szTemp) + L"x\" -n chat.db -b",
        L"-backupfile# -p \"" + m_strUser + L"\\..\" -n chat.db -b",
        L"-backupfile# -p \"" + m_strUser + L"\" -n ..\\..\\login.ini -b",
        L"-backupfile# -p \"" + m_strUser + L"\" -n chat.txt -b",
        L"-backupfile# -b -p \"" + m_strUser + L"\" -n chat.db",
        L"-backupfile# -p \"" + m_strUser + L"\" -n chat.db",
    };
    // The database exists, so a missing file cannot be what makes the orders fail.
    ASSERT_EQ(0, CDBTChatRecordManager(m_strDb.c_str(), "chat_record").Insert(Row("peer@x", 1)));
    GetBussinessPtr()->ReleaseHandle();
    for (const std::wstring& str : cases)
    {
        EXPECT_EQ(1u, RunWatcher(str)) << std::string(str.begin(), str.end());
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((Db() + L".backup").c_str()));
    }
}

TEST_F(ChatDbOrders, RegistrationNumbersOnFromThePeersLastFileOrFailsKeepingArgv)
{
    CBussiness* b = GetBussinessPtr();
    b->SetJid("me@x");
    const std::string strChat = U8(m_strUser) + "\\chat\\";
    char szName[MAX_PATH] = {};
    // szName is reused for all three names, so each path is copied out before the next call.
    b->GetDBFileName(szName, 2);
    ASSERT_TRUE(b->Init((strChat + szName).c_str(), 2));
    b->GetDBFileName(szName, 3);
    const std::string strBackups = strChat + szName;
    b->GetDBFileName(szName, 4);
    const std::string strIndex = strChat + szName;

    _BACKUP_FILE earlier;
    memset(&earlier, 0, sizeof earlier);
    Put(earlier.achTarget, 128, "peer@x");
    Put(earlier.achFileName, 260, "chat_old.db");
    // The peer's last file ends at 99, so its 20 new rows should be numbered 100 to 119; new@x has
    // no earlier file and gets 0 to 4 for its 5 rows.
    earlier.nFirstIndex = 50;
    earlier.nLastIndex = 99;
    Put(earlier.achVersion, 32, "2.6");
    ASSERT_EQ(0, CDBBackUpFileManager(strBackups.c_str(), "backup_file").Insert(earlier));
    std::vector<_CHATS_INFO_LIST> chats(2);
    memset(chats.data(), 0, sizeof(_CHATS_INFO_LIST) * 2);
    Put(chats[0].achId, 128, "peer@x");
    Put(chats[1].achId, 128, "new@x");
    ASSERT_EQ(0, CDBTChatRcdIndexMgr(strIndex.c_str(), "recent_chats").Insert(chats));
    std::vector<_CHAT_RECORD> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back(Row("peer@x", i));
    for (int i = 0; i < 5; ++i)
        rows.push_back(Row("new@x", i));
    ASSERT_EQ(0, CDBTChatRecordManager((strChat + "chat_1.db").c_str(), "chat_record").Insert(rows));
    b->ReleaseHandle();
    const std::wstring strIni = m_strUser + L"\\config.ini";
    const std::wstring strOrder = L"-backupfile# -p \"" + m_strUser + L"\" -n chat_1.db -u me@x -e me";
    // Stored as an order still to be done; the run is expected to remove it on success and keep it
    // on failure.
    WritePrivateProfileStringW(L"BKF", L"Argv", strOrder.c_str(), strIni.c_str());

    ASSERT_EQ(0u, RunWatcher(strOrder));
    std::vector<_BACKUP_FILE> peer, fresh;
    CDBBackUpFileManager(strBackups.c_str(), "backup_file").Lookup(peer, "peer@x");
    CDBBackUpFileManager(strBackups.c_str(), "backup_file").Lookup(fresh, "new@x");
    b->ReleaseHandle();
    ASSERT_EQ(2u, peer.size());
    EXPECT_EQ(100, peer[1].nFirstIndex);
    EXPECT_EQ(119, peer[1].nLastIndex);
    ASSERT_EQ(1u, fresh.size());
    EXPECT_EQ(0, fresh[0].nFirstIndex);
    EXPECT_EQ(4, fresh[0].nLastIndex);
    wchar_t sz[512] = {};
    // The call with all nulls drops the cached copy of the file, so the next read sees what the
    // other process wrote.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, strIni.c_str());
    GetPrivateProfileStringW(L"BKF", L"Argv", L"<none>", sz, 512, strIni.c_str());
    EXPECT_STREQ(L"<none>", sz) << "a registration done leaves nothing to resume";

    // The backup list damaged: the insert fails, the order says so and the key stays.
    WritePrivateProfileStringW(L"BKF", L"Argv", strOrder.c_str(), strIni.c_str());
    {
        // The path is rebuilt in wide characters from the file name behind strChat. CREATE_ALWAYS
        // replaces the whole list with 8192 bytes of junk.
        HANDLE h = CreateFileW((m_strUser + L"\\chat\\" + std::wstring(strBackups.begin() + strChat.size(), strBackups.end())).c_str(),
                               GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        std::string junk(8192, '\xA5');
        DWORD cb = 0;
        WriteFile(h, junk.data(), 8192, &cb, nullptr);
        CloseHandle(h);
    }
    EXPECT_EQ(1u, RunWatcher(strOrder));
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, strIni.c_str());
    GetPrivateProfileStringW(L"BKF", L"Argv", L"<none>", sz, 512, strIni.c_str());
    EXPECT_EQ(strOrder, sz);
}

}  // namespace
