#pragma once
// "-backupfile": registers a full one-to-one chat-record file of the main
// program as a backup file, one row per chat of the chat index that has
// records in it, then tells the waiting program ("BackUpFile").
#include <string>

// 1 when the rows went in and the program was told; 0 when a value is
// missing or anything failed (the event then stays unsignalled).
int BackupChatFile(const std::wstring& strFolder, const std::wstring& strName, const std::wstring& strJid,
                   const std::wstring& strAccount);

// The user folder must be one user's folder below the data folder's Users,
// the name a plain ".db" file name of its chat folder.
bool IsUserFolder(const std::wstring& strFolder);
bool IsPlainDbName(const std::wstring& strName);

// "-b", "-c" and "-r": the database strFolder\chat\strName backed up into
// its ".backup" copy, checked, or replaced by its checked backup (the damaged
// file kept with its -wal and -shm as ".corrupted"). 1 on success.
int BackupChatRecordDB(const std::wstring& strFolder, const std::wstring& strName);
int CheckChatRecordDB(const std::wstring& strFolder, const std::wstring& strName);
int RecoveryChatRecordDB(const std::wstring& strFolder, const std::wstring& strName);

// "-backupfile": its options from argv[2] on, each with the next argument as
// its value. Registration runs when the options end with all four values
// given; -b, -c and -r act at once with the values seen so far. The exit code: 0 when the work succeeded, 1 otherwise.
int RunBackupFileOrder(int argc, wchar_t** argv);
