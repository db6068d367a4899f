/*
 * Compares paths as text, makes folders with a restricted access list and removes trees, empty
 * folders or the files a manifest lists. The removal functions test IsDriveRoot, so that an empty
 * path or a bare drive is never itself removed. Links and junctions are not entered by the folder
 * walks. RemoveListedFiles deletes files first and then leaves the emptied folders to
 * RemoveEmptyFolders.
 */
#include "SetupFiles.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

namespace SetupFiles
{

bool IsDriveRoot(const std::wstring& strPath)
{
    std::wstring s = strPath;
    while (!s.empty() && (s.back() == L'\\' || s.back() == L'/'))
        s.pop_back();
    // "C:\" is cut to "C:" and matches, as does a path of slashes alone, which ends up empty;
    // "C:\a" does not.
    return s.empty() || (s.size() == 2 && s[1] == L':');
}

bool Exists(const std::wstring& strPath)
{
    return GetFileAttributesW(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& strPath)
{
    const DWORD a = GetFileAttributesW(strPath.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring WithSlash(const std::wstring& strPath)
{
    // An empty path stays empty; a slash would turn it into the root of the current drive.
    if (strPath.empty() || strPath.back() == L'\\')
        return strPath;
    return strPath + L"\\";
}

std::wstring WithoutSlash(const std::wstring& strPath)
{
    std::wstring s = strPath;
    while (s.size() > 1 && (s.back() == L'\\' || s.back() == L'/'))
        s.pop_back();
    return s;
}

namespace {
// Gives the form in which paths are compared: "C:/Data/" becomes "c:\data". It works on the text
// alone and does not resolve "..", short names or links.
std::wstring Normal(const std::wstring& strPath)
{
    std::wstring s = WithoutSlash(strPath);
    for (wchar_t& c : s)
        if (c == L'/')
            c = L'\\';
    CharLowerBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}
}  // namespace

bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    return Normal(a) == Normal(b);
}

bool IsInside(const std::wstring& strPath, const std::wstring& strFolder)
{
    const std::wstring p = Normal(strPath), f = Normal(strFolder);
    if (f.empty())
        return false;
    // The character after the common part must be a backslash; otherwise "C:\AppData" would count
    // as inside "C:\App".
    return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == L'\\');
}

bool CreatePrivateFolder(const std::wstring& strFolder)
{
    // Protected DACL: full control for Administrators and SYSTEM, inherited
    // by what is made inside; nothing from the parent.
    PSECURITY_DESCRIPTOR pSd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", SDDL_REVISION_1,
                                                              &pSd, nullptr))
        return false;
    SECURITY_ATTRIBUTES sa = {sizeof sa, pSd, FALSE};
    // Fails on a folder that exists, so true means it was made here with this access list.
    // CreateUniquePrivateFolder reads GetLastError afterwards, so no call that changes it may
    // follow.
    const BOOL bMade = CreateDirectoryW(strFolder.c_str(), &sa);
    LocalFree(pSd);
    return bMade != FALSE;
}

std::wstring CreateUniquePrivateFolder(const std::wstring& strParent, const std::wstring& strWord)
{
    const std::wstring parent = WithSlash(strParent);
    // Each level of the parent that is missing.
    for (size_t pos = parent.find(L'\\'); pos != std::wstring::npos; pos = parent.find(L'\\', pos + 1))
        CreateDirectoryW(parent.substr(0, pos).c_str(), nullptr);
    for (int i = 0; i < 100; ++i)
    {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        wchar_t sz[64];
        // The name is strWord, eight hex digits of the process id and four from the counter, so
        // strWord may have at most 51 characters. The step of 7919 changes the number on each try
        // even if the counter stands still.
        swprintf(sz, 64, L"%ls%08lx%04x", strWord.c_str(), static_cast<unsigned long>(GetCurrentProcessId()),
                 static_cast<unsigned>((t.QuadPart + i * 7919) & 0xFFFF));
        const std::wstring folder = parent + sz;
        if (CreatePrivateFolder(folder))
            return folder + L"\\";
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return std::wstring();
    }
    return std::wstring();
}

bool RemoveTree(const std::wstring& strFolder)
{
    const std::wstring dir = WithSlash(strFolder);
    if (dir.empty() || IsDriveRoot(dir))
        return false;
    const DWORD attr = GetFileAttributesW(WithoutSlash(dir).c_str());
    if (attr == INVALID_FILE_ATTRIBUTES)
        return true;
    // A link given as strFolder skips the listing, so only the link goes and its target keeps its
    // content.
    if (!(attr & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::wstring name = fd.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = dir + name;
                if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    RemoveTree(path);
                else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryW(path.c_str());
                else
                {
                    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(path.c_str());
                }
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
    }
    SetFileAttributesW(WithoutSlash(dir).c_str(), FILE_ATTRIBUTE_NORMAL);
    // Failures further down are not collected: anything left behind makes this call fail, and so
    // the result covers the whole tree.
    return RemoveDirectoryW(WithoutSlash(dir).c_str()) != FALSE;
}

void RemoveEmptyFolders(const std::wstring& strFolder, bool bTop)
{
    const std::wstring dir = WithSlash(strFolder);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        std::vector<std::wstring> subs;
        do
        {
            const std::wstring name = fd.cFileName;
            if (name != L"." && name != L".." && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                subs.push_back(dir + name);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        // Runs after the search handle is closed, and deepest first, so a chain of folders holding
        // nothing but each other disappears in one call.
        for (const std::wstring& s : subs)
            RemoveEmptyFolders(s, true);
    }
    if (bTop && !IsDriveRoot(dir))
        RemoveDirectoryW(WithoutSlash(dir).c_str());  // fails while anything is left
}

int RemoveListedFiles(const std::wstring& strFolder, const TSetupManifest& manifest,
                      const std::function<bool(const std::wstring& strRelative)>& pfnKeep, bool bRemoveTop,
                      bool bPrune)
{
    const std::wstring dir = WithSlash(strFolder);
    if (IsDriveRoot(dir))
        return 0;
    int nFailed = 0;
    for (const TManifestEntry& e : manifest.vecEntries)
    {
        if (!IsSafeRelativeName(e.strPath))
            continue;
        const std::wstring rel = ManifestPathToWindows(e.strPath);
        // pfnKeep gets the path with backslashes, relative to strFolder; an empty function keeps
        // nothing.
        if (pfnKeep && pfnKeep(rel))
            continue;
        const std::wstring path = dir + rel;
        const DWORD a = GetFileAttributesW(path.c_str());
        if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // DeleteFileW refuses read-only files, so that attribute is cleared first. Files already
        // gone were skipped above and do not count as failures.
        if (a & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(path.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
        if (!DeleteFileW(path.c_str()))
            ++nFailed;
    }
    if (bPrune)
        RemoveEmptyFolders(dir, bRemoveTop);
    return nFailed;
}

}  // namespace SetupFiles
