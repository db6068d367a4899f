// Full and damaged files: a group file is split in place, a damaged file is
// moved aside under a ".corrupted" name.
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "Bussiness.h"
#include "DBBackUpFileManager.h"
#include "DBTChatRecordManager.h"
#include "StrConv.h"
#include "chatrecord/ChatRecord.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/ChatRecordHost.h"

namespace {

// One unit per UTF-8 byte plus the terminator is enough, because UTF-8 never needs fewer bytes
// than UTF-16 needs units.
std::wstring WideOf(const std::string& s)
{
    std::vector<wchar_t> buf(s.size() + 1, 0);
    CopyUtf8ToTChar(s.c_str(), buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

bool PathExists(const std::string& s)
{
    return GetFileAttributesW(WideOf(s).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The first free "<stem>_<n><tail>" from n = 1.
std::string FirstFree(const std::string& strStem, const std::string& strTail)
{
    for (int n = 1;; ++n)
    {
        const std::string candidate = strStem + "_" + std::to_string(n) + strTail;
        if (!PathExists(candidate))
            return candidate;
    }
}

}  // namespace

// Renames the full file and leaves m_strCurrentPath as it is, so the old name is free for a new
// file. pszOutName needs room for MAX_PATH characters and is not touched when the rename fails.
void CChatRecord::BackupFile(wchar_t* pszOutName)
{
    // An open database handle could make Windows refuse the rename.
    GetBussinessPtr()->CloseHandle(m_strCurrentPath.c_str());
    const std::string& path = m_strCurrentPath;
    // The last three characters count as the extension, so "77_chat.db" becomes "77_chat_1.db", or
    // "77_chat_2.db" if that is taken. CMultiChatRecord::DeleteAll recognises split files by this
    // pattern.
    const size_t tail = path.size() >= 3 ? path.size() - 3 : 0;
    const std::string candidate = FirstFree(path.substr(0, tail), path.substr(tail));
    if (!MoveFileW(WideOf(path).c_str(), WideOf(candidate).c_str()))
    {
        ChatRecordLog(L"[CChatRecord::BackupFile]聊天记录分割重命名错误码：%lu", GetLastError());
        return;
    }
    ChatRecordLog(L"[CChatRecord::BackupFile]聊天记录分割重命名成功，文件名为：%ls", WideOf(candidate).c_str());
    std::string backupPath, backupTable;
    GetChatDbPath(3, &backupPath, &backupTable);
    // Runs only after a successful rename, so a failed one keeps the index entries for this file
    // name.
    CDBBackUpFileManager(backupPath.c_str(), backupTable.c_str()).DeleteByFile(GetFileName(path).c_str());
    if (pszOutName)
        CopyUtf8ToTChar(candidate.c_str(), pszOutName, MAX_PATH);
}

// Keeps the whole old name, so "77_chat.db" becomes "77_chat.db_1.corrupted". The "-wal" and
// "-shm" files take the same new stem, since SQLite finds them by the database's name and would
// otherwise match them to a fresh file. Returns 0 if the main rename fails.
int CChatRecord::BackupCorruptedDbFile()
{
    GetBussinessPtr()->CloseHandle(m_strCurrentPath.c_str());
    const std::string candidate = FirstFree(m_strCurrentPath, ".corrupted");
    if (!MoveFileW(WideOf(m_strCurrentPath).c_str(), WideOf(candidate).c_str()))
    {
        ChatRecordLog(L"[CChatRecord::BackupCorruptedDbFile]已损坏聊天记录重命名错误码：%lu", GetLastError());
        return 0;
    }
    // What SQLite kept beside the file belongs to it.
    for (const char* side : {"-wal", "-shm"})
        if (PathExists(m_strCurrentPath + side))
            MoveFileW(WideOf(m_strCurrentPath + side).c_str(), WideOf(candidate + side).c_str());
    ChatRecordLog(L"[CChatRecord::BackupCorruptedDbFile]已损坏聊天记录重命名成功，文件名为：%ls", WideOf(candidate).c_str());
    return 1;
}
