#pragma once
// "-deletelogfile" and "-deletepicfile": old logs go from the data folder's
// log folder, and a user's picture folder is thinned once it holds 5,000
// files. Only those folders are touched, and no link is followed.
#include <cstdint>
#include <string>

enum
{
    LOG_AGE_LIMIT_S = 432000,
    PIC_COUNT_LIMIT = 4999,
    PIC_DELETE_BATCH = 1000,
};

// The folders an order may name: the data folder's "log", and "ZQCPic" of
// one user below the data folder's "Users". strDataDir ends in a backslash.
bool IsDataLogFolder(const std::wstring& strFolder, const std::wstring& strDataDir);
bool IsUserPicFolder(const std::wstring& strFolder, const std::wstring& strDataDir);

// Deletes the folder's own files (not its sub-folders) last written more than
// five days before nNow (seconds since 1970); names with a leading dot, system
// files and files whose time cannot be read stay.
void DeleteLogFile(const std::wstring& strFolder, int64_t nNow);

// Files of the tree, links not entered.
int CalPicFileCount(const std::wstring& strFolder);
// Above 4,999 files, the 1,000 oldest by creation go; then the empty
// sub-folders. 1 when the folder is left empty.
int DeletePicFile(const std::wstring& strFolder, int64_t nNow);
// Removes the empty sub-folders, depth first; 1 when the folder itself is empty.
int DeleteEmptyDir(const std::wstring& strFolder);

// The orders as the dispatch runs them: the parameter checked against the
// data folder, then the work at the current time.
void RunDeleteLogOrder(const std::wstring& strParam, const std::wstring& strDataDir);
void RunDeletePicOrder(const std::wstring& strParam, const std::wstring& strDataDir);

// Seconds since 1970 of a file time.
int64_t FileTimeSeconds(const FILETIME& ft);
int64_t NowSeconds();
