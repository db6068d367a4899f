/*
 * Registers a chat-record file in the backup table, or backs up, checks or restores one chat
 * database, as the command-line options ask. RunBackupFileOrder collects the values and picks the
 * job. Folder and name must pass IsUserFolder and IsPlainDbName before a path is built from them,
 * in BackupChatFile directly and in the other three jobs through ChatDbPath. Paths are joined as
 * UTF-8 for the database classes, while the Windows file calls take wide strings.
 */
#include "BackupFile.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "Bussiness.h"
#include "DBBackupManager.h"
#include "DataDir.h"
#include "DBBackUpFileManager.h"
#include "DBTChatRcdIndexMgr.h"
#include "DBTChatRecordManager.h"
#include "WatchLog.h"

namespace {

// With length -1 the count includes the terminator: "abc" gives n = 4 and a string of 3, whose own
// terminator slot takes the final zero. A failed conversion gives n = 0 and an empty string.
std::string ToUtf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

// Copies at most nWidth - 1 bytes into a zeroed field, so the text always ends in a zero. nWidth
// must be at least 1, since 0 would wrap around in the subtraction.
void PutField(char* pField, size_t nWidth, const std::string& s)
{
    memset(pField, 0, nWidth);
    memcpy(pField, s.data(), s.size() < nWidth - 1 ? s.size() : nWidth - 1);
}

}  // namespace

int BackupChatFile(const std::wstring& strFolder, const std::wstring& strName, const std::wstring& strJid,
                   const std::wstring& strAccount)
{
    WatchLog(L"[BackupChatFile]%s %s", strFolder.c_str(), strName.c_str());
    if (strFolder.empty() || strName.empty() || strJid.empty() || strAccount.empty())
        return 0;
    if (!IsUserFolder(strFolder) || !IsPlainDbName(strName))
    {
        WatchLog(L"[BackupChatFile]输入参数错误");
        return 0;
    }
    CBussiness* b = GetBussinessPtr();
    // The user is set on the shared object before any file or table name is asked of it.
    b->SetJid(ToUtf8(strJid).c_str());
    const std::string chatDir = ToUtf8(strFolder) + "\\chat\\";
    char name[MAX_PATH] = {}, table[128] = {};
    // The name buffer is reused for kinds 2, 3 and 4, so each path is joined into its own string
    // before the next call overwrites it.
    b->GetDBFileName(name, 2);
    const std::string type2 = chatDir + name;
    if (!b->Init(type2.c_str(), 2))
        return 0;
    const std::string file = chatDir + ToUtf8(strName);
    // All three table names are looked up through the kind 2 path, although the record manager
    // below is given the file named by strName.
    b->GetTblName(type2.c_str(), table, 0);
    CDBTChatRecordManager records(file.c_str(), table);
    b->GetDBFileName(name, 3);
    b->GetTblName(type2.c_str(), table, 3);
    const std::string backupPath = chatDir + name;
    CDBBackUpFileManager backups(backupPath.c_str(), table);
    b->GetDBFileName(name, 4);
    b->GetTblName(type2.c_str(), table, 4);
    const std::string indexPath = chatDir + name;
    std::vector<_CHATS_INFO_LIST> chats;
    // The index manager is a temporary and is destroyed at the end of this statement, before any
    // rows are inserted.
    CDBTChatRcdIndexMgr(indexPath.c_str(), table).LookupAll(chats);

    const std::string account = ToUtf8(strAccount);
    std::vector<_BACKUP_FILE> rows;
    for (const _CHATS_INFO_LIST& chat : chats)
    {
        _QUERY_RECORD q;
        // Zeroing first leaves every field not set below at zero.
        memset(&q, 0, sizeof(q));
        q.nSearchKind = 2;
        PutField(q.achAccount, sizeof(q.achAccount), account);
        // achId may fill its whole array without a terminator; strnlen stops at the array's end.
        PutField(q.achTarget, sizeof(q.achTarget), std::string(chat.achId, strnlen(chat.achId, sizeof(chat.achId))));
        _BACKUP_FILE row;
        // A chat for which PrepareRow returns false simply adds no row; it does not fail the
        // order.
        if (backups.PrepareRow(records, q, q.achTarget, ToUtf8(strName).c_str(), &row))
            rows.push_back(row);
    }
    const int r = backups.Insert(rows);
    // Released before r is examined, so that a failed insert gives the handle back too.
    b->ReleaseHandle();
    if (r != 0)
    {
        WatchLog(L"[BackupChatFile]登记备份文件失败：%d", r);
        return 0;
    }
    // The key goes before the signal: the waiting program writes the same file next.
    const std::wstring ini = strFolder + L"\\config.ini";
    // A null value removes the Argv key instead of storing an empty one.
    WritePrivateProfileStringW(L"BKF", L"Argv", nullptr, ini.c_str());
    // Without such an event nobody is told, yet the order still counts as done because the rows
    // are in.
    if (HANDLE hEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"BackUpFile"))
    {
        SetEvent(hEvent);
        CloseHandle(hEvent);
    }
    WatchLog(L"[BackupChatFile]登记了%d个会话", static_cast<int>(rows.size()));
    return 1;
}

namespace {

// The full form of a path, no closing backslash; empty when it has none.
std::wstring FullPath(const std::wstring& strPath)
{
    wchar_t sz[MAX_PATH * 2] = {};
    const DWORD n = GetFullPathNameW(strPath.c_str(), MAX_PATH * 2, sz, nullptr);
    // When the buffer is too small the call returns the size it needs, so a large n means sz holds
    // no usable path.
    if (n == 0 || n >= MAX_PATH * 2)
        return std::wstring();
    std::wstring str = sz;
    // The limit of 3 keeps the backslash of a drive root such as "C:\".
    while (str.size() > 3 && str.back() == L'\\')
        str.pop_back();
    return str;
}

std::wstring Utf8ToWide(const std::string& str)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, str.c_str(), -1, nullptr, 0);
    std::wstring w(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, str.c_str(), -1, &w[0], n);
    return w;
}

bool Exists(const std::wstring& strPath) { return GetFileAttributesW(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A database path of the user's chat folder, or empty after the input-error line.
std::string ChatDbPath(const std::wstring& strFolder, const std::wstring& strName, const wchar_t* pszWhat)
{
    if (strFolder.empty() || strName.empty() || !IsUserFolder(strFolder) || !IsPlainDbName(strName))
    {
        WatchLog(L"%s：输入参数错误", pszWhat);
        return std::string();
    }
    return ToUtf8(FullPath(strFolder)) + "\\chat\\" + ToUtf8(strName);
}

}  // namespace

// Compares full forms, so ".." parts are resolved before the test. With data folder C:\Data the
// prefix "C:\Data\Users\" has 14 characters: C:\Data\Users\bob passes, C:\Data\Users is too short,
// and C:\Data\Users\bob\chat fails on the backslash found after position 14. Case is ignored.
bool IsUserFolder(const std::wstring& strFolder)
{
    wchar_t szData[MAX_PATH] = {};
    GetDataDir(szData, MAX_PATH);
    const std::wstring strUsers = FullPath(szData) + L"\\Users\\";
    const std::wstring str = FullPath(strFolder);
    if (str.size() <= strUsers.size() || _wcsnicmp(str.c_str(), strUsers.c_str(), strUsers.size()) != 0 ||
        str.find(L'\\', strUsers.size()) != std::wstring::npos)
        return false;
    // Neither Users nor the user's folder may lead elsewhere.
    for (const std::wstring& strPart : {str.substr(0, strUsers.size() - 1), str})
    {
        // A folder that does not exist passes this test; only an existing reparse point is
        // refused.
        const DWORD dw = GetFileAttributesW(strPart.c_str());
        if (dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_REPARSE_POINT))
            return false;
    }
    return true;
}

// Without separators or a colon the name cannot leave the chat folder or name a drive or stream.
// "msg.db" and "msg.DB" pass; ".db" fails because something must stand before the extension.
bool IsPlainDbName(const std::wstring& strName)
{
    return strName.size() > 3 && strName.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos &&
           _wcsicmp(strName.c_str() + strName.size() - 3, L".db") == 0 && strName != L"..db";
}

int BackupChatRecordDB(const std::wstring& strFolder, const std::wstring& strName)
{
    const std::string strDb = ChatDbPath(strFolder, strName, L"[Backup]BackupChatRecordDB");
    if (strDb.empty())
        return 0;
    // BackupDBFile reports success as 0, whereas CheckDBFileIntegrity, used by the check and the
    // recovery, reports it as 1.
    const int r = CDBBackupManager((strDb + ".backup").c_str(), strDb.c_str()).BackupDBFile();
    if (r != 0)
    {
        WatchLog(L"[Backup]BackupChatRecordDB：数据库备份失败，错误码：%d", r);
        return 0;
    }
    WatchLog(L"[Backup]BackupChatRecordDB：数据库备份成功");
    return 1;
}

int CheckChatRecordDB(const std::wstring& strFolder, const std::wstring& strName)
{
    const std::string strDb = ChatDbPath(strFolder, strName, L"[Checkup]CheckChatRecordDB");
    if (strDb.empty())
        return 0;
    if (CDBBackupManager(strDb.c_str()).CheckDBFileIntegrity() != 1)
    {
        WatchLog(L"[Checkup]CheckChatRecordDB：数据库不完整");
        return 0;
    }
    WatchLog(L"[Checkup]CheckChatRecordDB：数据库完整");
    return 1;
}

int RecoveryChatRecordDB(const std::wstring& strFolder, const std::wstring& strName)
{
    const std::string strDb = ChatDbPath(strFolder, strName, L"[Recovery]RecoveryChatRecordDB");
    if (strDb.empty())
        return 0;
    const std::wstring strDbW = Utf8ToWide(strDb);
    const std::wstring strBackupW = strDbW + L".backup";
    // Nothing is touched before the backup is known to be good.
    if (CDBBackupManager((strDb + ".backup").c_str()).CheckDBFileIntegrity() != 1)
    {
        WatchLog(L"[Recovery]RecoveryChatRecordDB：备份数据库不存在或不完整，不恢复");
        return 0;
    }
    // A handle still open on the database can make the renames below fail, so the shared object
    // lets go of it first.
    GetBussinessPtr()->ReleaseHandle(strDb.c_str());
    // The damaged file is set aside with its -wal and -shm, so that neither is
    // replayed onto the backup and nothing is lost for good.
    for (const wchar_t* pszSuffix : {L"", L"-wal", L"-shm"})
    {
        // The suffix goes after ".corrupted", so a.db-wal becomes a.db.corrupted-wal and still
        // matches the name of a.db.corrupted. A missing file is skipped, since a database need not
        // have either companion.
        const std::wstring strFrom = strDbW + pszSuffix;
        if (!Exists(strFrom))
            continue;
        // An earlier ".corrupted" copy is overwritten, so only the latest damaged set is kept.
        if (!MoveFileExW(strFrom.c_str(), (strDbW + L".corrupted" + pszSuffix).c_str(), MOVEFILE_REPLACE_EXISTING))
        {
            WatchLog(L"[Recovery]RecoveryChatRecordDB：删除不完整的数据库失败，错误码 = %d ", static_cast<int>(GetLastError()));
            return 0;
        }
    }
    WatchLog(L"[Recovery]RecoveryChatRecordDB：删除不完整的数据库成功");
    // The backup is moved, not copied, so no ".backup" remains after a successful recovery.
    // Without the replace flag the move fails if a database is present under the target name
    // again.
    if (!MoveFileExW(strBackupW.c_str(), strDbW.c_str(), MOVEFILE_WRITE_THROUGH))
    {
        WatchLog(L"[Recovery]RecoveryChatRecordDB：从备份数据库处恢复失败，错误码 = %d ", static_cast<int>(GetLastError()));
        return 0;
    }
    WatchLog(L"[Recovery]RecoveryChatRecordDB：从备份数据库处恢复成功");
    return 1;
}

// Options are read left to right, so values must come before the action: "-p F -n a.db -b" backs
// up F\chat\a.db if F is a valid user folder, while "-b -p F -n a.db" runs with empty values and
// returns 1. The jobs' 1 for success is turned into exit code 0 here.
int RunBackupFileOrder(int argc, wchar_t** argv)
{
    std::wstring strFolder, strName, strJid, strAccount;
    for (int i = 2; i < argc; ++i)
    {
        const std::wstring strOption = argv[i] ? argv[i] : L"";
        if (strOption == L"-b")
            return BackupChatRecordDB(strFolder, strName) ? 0 : 1;
        if (strOption == L"-c")
            return CheckChatRecordDB(strFolder, strName) ? 0 : 1;
        if (strOption == L"-r")
            return RecoveryChatRecordDB(strFolder, strName) ? 0 : 1;
        std::wstring* pValue = strOption == L"-p"   ? &strFolder
                               : strOption == L"-n" ? &strName
                               : strOption == L"-u" ? &strJid
                               : strOption == L"-e" ? &strAccount
                                                    : nullptr;
        // The next argument is taken as the value whatever it looks like, even "-b". An option at
        // the very end has no value and is ignored; a repeated option replaces the earlier value.
        if (pValue && i + 1 < argc)
            *pValue = argv[++i] ? argv[i] : L"";
    }
    return BackupChatFile(strFolder, strName, strJid, strAccount) ? 0 : 1;
}
