/*
 * Deletes old log files and thins out a user's picture folder when ordered to. RunDeleteLogOrder
 * and RunDeletePicOrder first check the given folder against the data folder, then pass its
 * normalised form and the current time to the worker, so every file's age in a run is measured
 * from the same moment. The workers themselves do not check where the folder lies, so other
 * callers must do that first. All directory walks go through ForEachEntry, and the recursive ones
 * skip links.
 */
#include <windows.h>

#include "CleanUp.h"

#include <map>

#include "WatchLog.h"

namespace {

bool IsLink(DWORD dw) { return (dw & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// The full form of a path without "." and ".." parts or doubled backslashes,
// no closing backslash.
std::wstring Normalised(const std::wstring& strPath)
{
    std::wstring str;
    for (wchar_t ch : strPath)
    {
        if (ch == L'/')
            ch = L'\\';
        // Doubled backslashes are collapsed except at the very start: there str holds just one
        // character when the second arrives, so the "\\" of a network path survives.
        if (ch == L'\\' && !str.empty() && str.back() == L'\\' && str.size() > 1)
            continue;
        str.push_back(ch);
    }
    wchar_t sz[MAX_PATH * 2] = {};
    const DWORD n = GetFullPathNameW(str.c_str(), MAX_PATH * 2, sz, nullptr);
    if (n == 0 || n >= MAX_PATH * 2)
        return std::wstring();
    str = sz;
    while (str.size() > 3 && str.back() == L'\\')
        str.pop_back();
    return str;
}

bool SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// No part of the path below the data folder may be a link.
bool NoLinkBelow(const std::wstring& strPath, const std::wstring& strBase)
{
    // Tests each prefix that ends at a backslash or at the path's end. For base C:\D and path
    // C:\D\Users\ann these are C:\D, C:\D\Users and C:\D\Users\ann, so the data folder itself is
    // tested too. A missing part or a plain file also fails, which means the folder must already
    // exist.
    for (size_t pos = strBase.size(); pos <= strPath.size(); ++pos)
    {
        if (pos != strPath.size() && strPath[pos] != L'\\')
            continue;
        const DWORD dw = GetFileAttributesW(strPath.substr(0, pos).c_str());
        if (dw == INVALID_FILE_ATTRIBUTES || IsLink(dw) || !(dw & FILE_ATTRIBUTE_DIRECTORY))
            return false;
    }
    return true;
}

// Calls fn for each entry, files and folders alike. "." and ".." are left out, since the recursive
// callers would otherwise never come to an end. A folder that cannot be opened gives no calls.
template <class Fn> void ForEachEntry(const std::wstring& strFolder, Fn fn)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
            fn(fd);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

// The map's keys are ages in seconds, not times, so the larger key is the older file: 900 comes
// before 100. A multimap is needed because several files can share the same age.
struct TOlderFirst
{
    bool operator()(int64_t a, int64_t b) const { return a > b; }
};
typedef std::multimap<int64_t, std::wstring, TOlderFirst> PicMap;

void CollectPics(const std::wstring& strFolder, int64_t nNow, PicMap* pMap)
{
    ForEachEntry(strFolder, [&](const WIN32_FIND_DATAW& fd) {
        if (IsLink(fd.dwFileAttributes))
            return;
        const std::wstring strPath = strFolder + L"\\" + fd.cFileName;
        // A file without a creation time stays out of the map and is therefore not deleted, though
        // CalPicFileCount still counts it.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectPics(strPath, nNow, pMap);
        else if (fd.ftCreationTime.dwLowDateTime || fd.ftCreationTime.dwHighDateTime)
            pMap->emplace(nNow - FileTimeSeconds(fd.ftCreationTime), strPath);
    });
}

}  // namespace

// A FILETIME counts 100-nanosecond steps from 1601. Dividing by 10,000,000 gives seconds, and
// 11,644,473,600 is the number of seconds from 1601 to 1970, so 116444736000000000 gives 0.
int64_t FileTimeSeconds(const FILETIME& ft)
{
    const int64_t n = (int64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return n / 10000000 - 11644473600LL;
}

int64_t NowSeconds()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return FileTimeSeconds(ft);
}

bool IsDataLogFolder(const std::wstring& strFolder, const std::wstring& strDataDir)
{
    const std::wstring strBase = Normalised(strDataDir);
    const std::wstring str = Normalised(strFolder);
    // An empty base means the data folder could not be normalised; without that test the
    // comparison would be made against a bare "\log".
    return !strBase.empty() && SameText(str, strBase + L"\\log") && NoLinkBelow(str, strBase);
}

// For data folder C:\D and C:\D\Users\ann\ZQCPic, the prefix has 11 characters, the tail 7 and the
// whole path 21, which leaves 3 for "ann". The size test demands at least one character for the
// user and keeps the subtractions from wrapping around. A backslash in the middle part would mean
// a deeper folder and is refused.
bool IsUserPicFolder(const std::wstring& strFolder, const std::wstring& strDataDir)
{
    const std::wstring strBase = Normalised(strDataDir);
    const std::wstring str = Normalised(strFolder);
    const std::wstring strUsers = strBase + L"\\Users\\";
    const std::wstring strTail = L"\\ZQCPic";
    if (strBase.empty() || str.size() <= strUsers.size() + strTail.size() ||
        !SameText(str.substr(0, strUsers.size()), strUsers) || !SameText(str.substr(str.size() - strTail.size()), strTail))
        return false;
    const std::wstring strUser = str.substr(strUsers.size(), str.size() - strUsers.size() - strTail.size());
    return strUser.find(L'\\') == std::wstring::npos && NoLinkBelow(str, strBase);
}

void DeleteLogFile(const std::wstring& strFolder, int64_t nNow)
{
    const DWORD dw = GetFileAttributesW(strFolder.c_str());
    if (dw == INVALID_FILE_ATTRIBUTES || !(dw & FILE_ATTRIBUTE_DIRECTORY))
        return;
    ForEachEntry(strFolder, [&](const WIN32_FIND_DATAW& fd) {
        if (fd.cFileName[0] == L'.' || (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM)) ||
            IsLink(fd.dwFileAttributes))
            return;
        // A time that cannot be read says nothing of the file's age.
        if (!fd.ftLastWriteTime.dwLowDateTime && !fd.ftLastWriteTime.dwHighDateTime)
            return;
        // The comparison is strict: a file exactly 432,000 seconds old stays.
        if (nNow - FileTimeSeconds(fd.ftLastWriteTime) > LOG_AGE_LIMIT_S)
            DeleteFileW((strFolder + L"\\" + fd.cFileName).c_str());
    });
}

int CalPicFileCount(const std::wstring& strFolder)
{
    int nCount = 0;
    ForEachEntry(strFolder, [&](const WIN32_FIND_DATAW& fd) {
        if (IsLink(fd.dwFileAttributes))
            return;
        // The count includes sub-folders, and each recursive call writes its own log line, so the
        // total for the whole tree is the last one.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            nCount += CalPicFileCount(strFolder + L"\\" + fd.cFileName);
        else
            ++nCount;
    });
    WatchLog(L"[CalPicFileCount]目录%s,文件总数为%d", (strFolder + L"\\*.*").c_str(), nCount);
    return nCount;
}

// Works from the bottom up, so a folder holding only empty folders becomes empty itself and its
// caller can remove it. A file or link keeps every folder above it: with a\b empty and a file in
// a\c, b goes while c and a stay. strFolder itself is not removed here.
int DeleteEmptyDir(const std::wstring& strFolder)
{
    bool bEmpty = true;
    ForEachEntry(strFolder, [&](const WIN32_FIND_DATAW& fd) {
        const std::wstring strPath = strFolder + L"\\" + fd.cFileName;
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsLink(fd.dwFileAttributes))
        {
            bEmpty = false;
            return;
        }
        if (!DeleteEmptyDir(strPath))
        {
            bEmpty = false;
            return;
        }
        if (RemoveDirectoryW(strPath.c_str()))
            WatchLog(L"[DeleteEmptyDir]删除空目录%s", strPath.c_str());
        else
        {
            WatchLog(L"[DeleteEmptyDir]删除空目录失败，错误码%d", static_cast<int>(GetLastError()));
            bEmpty = false;
        }
    });
    return bEmpty ? 1 : 0;
}

int DeletePicFile(const std::wstring& strFolder, int64_t nNow)
{
    // 5,000 files are the first count that triggers a deletion; if all 1,000 attempts succeed,
    // 4,000 remain.
    if (CalPicFileCount(strFolder) > PIC_COUNT_LIMIT)
    {
        PicMap pics;
        CollectPics(strFolder, nNow, &pics);
        WatchLog(L"[DeletePicFile]已加入映射表中的文件总数为%d", static_cast<int>(pics.size()));
        int nDeleted = 0, nFailed = 0;
        // Failures count towards the batch too, so 300 files in use leave at most 700 deleted.
        // This bounds the work of one run.
        for (auto it = pics.begin(); it != pics.end() && nDeleted + nFailed < PIC_DELETE_BATCH; ++it)
        {
            if (DeleteFileW(it->second.c_str()))
            {
                WatchLog(L"[DeletePicFile]已删除%s文件", it->second.c_str());
                ++nDeleted;
            }
            else
            {
                WatchLog(L"[DeletePicFile]无法删除%s文件,错误码为%d", it->second.c_str(), static_cast<int>(GetLastError()));
                ++nFailed;
            }
        }
        WatchLog(L"[DeletePicFile]已删除文件数%d，无法删除文件数%d", nDeleted, nFailed);
    }
    // Runs even when the count is below the limit, so empty folders go on every order.
    return DeleteEmptyDir(strFolder);
}

void RunDeleteLogOrder(const std::wstring& strParam, const std::wstring& strDataDir)
{
    if (!IsDataLogFolder(strParam, strDataDir))
    {
        WatchLog(L"[DeleteLogFile]不是数据目录的日志目录，不清理: %s", strParam.c_str());
        return;
    }
    // The worker gets the same normalised form that the check examined, not the raw parameter.
    DeleteLogFile(Normalised(strParam), NowSeconds());
}

void RunDeletePicOrder(const std::wstring& strParam, const std::wstring& strDataDir)
{
    if (!IsUserPicFolder(strParam, strDataDir))
    {
        WatchLog(L"[DeletePicFile]不是用户的图片目录，不清理: %s", strParam.c_str());
        return;
    }
    DeletePicFile(Normalised(strParam), NowSeconds());
}
