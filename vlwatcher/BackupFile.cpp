#include "BackupFile.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "Bussiness.h"
#include "DBBackUpFileManager.h"
#include "DBTChatRcdIndexMgr.h"
#include "DBTChatRecordManager.h"
#include "WatchLog.h"

namespace {

std::string ToUtf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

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
    // The name is a file of the chat folder and nothing else.
    if (strName.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos || strName == L"." || strName == L"..")
        return 0;
    CBussiness* b = GetBussinessPtr();
    b->SetJid(ToUtf8(strJid).c_str());
    const std::string chatDir = ToUtf8(strFolder) + "\\chat\\";
    char name[MAX_PATH] = {}, table[128] = {};
    b->GetDBFileName(name, 2);
    const std::string type2 = chatDir + name;
    if (!b->Init(type2.c_str(), 2))
        return 0;
    const std::string file = chatDir + ToUtf8(strName);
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
    CDBTChatRcdIndexMgr(indexPath.c_str(), table).LookupAll(chats);

    const std::string account = ToUtf8(strAccount);
    std::vector<_BACKUP_FILE> rows;
    for (const _CHATS_INFO_LIST& chat : chats)
    {
        _QUERY_RECORD q;
        memset(&q, 0, sizeof(q));
        q.nSearchKind = 2;
        PutField(q.achAccount, sizeof(q.achAccount), account);
        PutField(q.achTarget, sizeof(q.achTarget), std::string(chat.achId, strnlen(chat.achId, sizeof(chat.achId))));
        _BACKUP_FILE row;
        if (backups.PrepareRow(records, q, q.achTarget, ToUtf8(strName).c_str(), &row))
            rows.push_back(row);
    }
    const int r = backups.Insert(rows);
    b->ReleaseHandle();
    if (r != 0)
    {
        WatchLog(L"[BackupChatFile]登记备份文件失败：%d", r);
        return 0;
    }
    // The key goes before the signal: the waiting program writes the same file next.
    const std::wstring ini = strFolder + L"\\config.ini";
    WritePrivateProfileStringW(L"BKF", L"Argv", nullptr, ini.c_str());
    if (HANDLE hEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"BackUpFile"))
    {
        SetEvent(hEvent);
        CloseHandle(hEvent);
    }
    WatchLog(L"[BackupChatFile]登记了%d个会话", static_cast<int>(rows.size()));
    return 1;
}

int RunBackupFileOrder(int argc, wchar_t** argv)
{
    std::wstring strFolder, strName, strJid, strAccount;
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::wstring strOption = argv[i] ? argv[i] : L"";
        std::wstring* pValue = strOption == L"-p"   ? &strFolder
                               : strOption == L"-n" ? &strName
                               : strOption == L"-u" ? &strJid
                               : strOption == L"-e" ? &strAccount
                                                    : nullptr;
        if (!pValue)
        {
            --i;  // an unknown word takes no value
            continue;
        }
        *pValue = argv[i + 1] ? argv[i + 1] : L"";
    }
    return BackupChatFile(strFolder, strName, strJid, strAccount) ? 0 : 1;
}
