/*
 * Measures a folder tree, empties it while sparing the database and settings files, or deletes it
 * outright, and turns byte counts into short text. Measuring and emptying share one recursive
 * walk, told apart by a flag, so both pass over links and stop at the same depth. Deleting a whole
 * tree is a separate recursion without the list of spared files: databases and settings go too. An
 * empty folder name does nothing in any of these operations.
 */
#include "FolderCleaner.h"

#include <windows.h>

#include <cwchar>

namespace {
// An empty path stays empty; a lone backslash would mean the root of the current drive.
std::wstring WithSlash(const std::wstring& s) { return !s.empty() && s.back() != L'\\' ? s + L'\\' : s; }

// The length test comes first, since a name shorter than the tail would put the start of the
// comparison before the string.
bool EndsWithNoCase(const std::wstring& s, const wchar_t* pszTail)
{
    const size_t n = wcslen(pszTail);
    return s.size() >= n && _wcsicmp(s.c_str() + s.size() - n, pszTail) == 0;
}

// Walks the tree; bRemove deletes what it may. Sizes come from the entries.
void Walk(const std::wstring& strDir, bool bRemove, uint64_t& nBytes, int& nKept, int nDepth)
{
    // The starting folder has depth 0, so contents down to depth 32 are handled; the limit bounds
    // the recursion.
    if (nDepth > 32)
        return;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strDir + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring strName = fd.cFileName;
        if (strName == L"." || strName == L"..")
            continue;
        const std::wstring strPath = strDir + strName;
        // A junction leads elsewhere: neither counted nor followed.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // Children go first, because RemoveDirectoryW takes empty folders only. A folder that
            // still holds a kept or locked file therefore survives.
            Walk(strPath + L"\\", bRemove, nBytes, nKept, nDepth + 1);
            if (bRemove)
                RemoveDirectoryW(strPath.c_str());
            continue;
        }
        // The high half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. High 1 and low 0 give 4294967296 bytes.
        nBytes += (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        if (!bRemove)
            continue;
        // A spared file and a failed deletion count alike.
        if (IsKeptFile(strName) || !DeleteFileW(strPath.c_str()))
            ++nKept;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}
}  // namespace

bool IsKeptFile(const std::wstring& strName)
{
    for (const wchar_t* psz : {L".db", L".db-journal", L".db-wal", L".db-shm", L".ini"})
        if (EndsWithNoCase(strName, psz))
            return true;
    return false;
}

uint64_t FolderSize(const std::wstring& strFolder)
{
    uint64_t nBytes = 0;
    int nKept = 0;
    if (!strFolder.empty())
        Walk(WithSlash(strFolder), false, nBytes, nKept, 0);
    return nBytes;
}

int ClearFolder(const std::wstring& strFolder)
{
    uint64_t nBytes = 0;
    int nKept = 0;
    if (!strFolder.empty())
        Walk(WithSlash(strFolder), true, nBytes, nKept, 0);
    return nKept;
}

// Each unit starts exactly at its power of 1024: 1023 gives "1023 B", 1536 gives "1.5 KB".
std::wstring SizeText(uint64_t nBytes)
{
    wchar_t sz[32];
    if (nBytes < 1024)
        swprintf(sz, 32, L"%u B", static_cast<unsigned>(nBytes));
    else if (nBytes < 1024 * 1024)
        swprintf(sz, 32, L"%.1f KB", static_cast<double>(nBytes) / 1024.0);
    else if (nBytes < 1024ull * 1024 * 1024)
        swprintf(sz, 32, L"%.1f MB", static_cast<double>(nBytes) / (1024.0 * 1024.0));
    else
        swprintf(sz, 32, L"%.1f GB", static_cast<double>(nBytes) / (1024.0 * 1024.0 * 1024.0));
    return sz;
}

void RemoveFolderTree(const std::wstring& strFolder)
{
    if (strFolder.empty())
        return;
    std::wstring strDir = strFolder;
    // Trailing backslashes are dropped so that the attribute query and the final removal name the
    // folder itself.
    while (!strDir.empty() && strDir.back() == L'\\')
        strDir.pop_back();
    const DWORD dwAttr = GetFileAttributesW(strDir.c_str());
    if (dwAttr == INVALID_FILE_ATTRIBUTES)
        return;
    // When the folder itself is a link, its contents belong elsewhere, so the listing is skipped
    // and just the link is removed below.
    if (!(dwAttr & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((strDir + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::wstring strName = fd.cFileName;
                if (strName == L"." || strName == L"..")
                    continue;
                const std::wstring strPath = strDir + L"\\" + strName;
                // DeleteFileW refuses read-only files, so the attributes are reset first. The
                // tests below use those already read into fd.
                SetFileAttributesW(strPath.c_str(), FILE_ATTRIBUTE_NORMAL);
                const bool bDir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                if (bDir && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    RemoveFolderTree(strPath);
                else if (bDir)
                    RemoveDirectoryW(strPath.c_str());
                else
                    DeleteFileW(strPath.c_str());
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
    }
    SetFileAttributesW(strDir.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(strDir.c_str());
}
