/*
 * Finds the folder for a product's data and can fill a folder from another one. GetDataDir
 * supplies a fixed word to GetProductDataDir, which picks the common documents folder or the
 * program's own by Windows version. CommonDocuments remembers the shell's answer under a lock. The
 * path functions return 1 or 0, CopyMissingFiles a count or -1.
 */
#include "DataDir.h"

#include <shlobj.h>

#include <cwchar>
#include <string>

int GetShellFolderPath(wchar_t* dst, int capacity, int csidl)
{
    if (!dst || capacity < 1) return 0;
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &pidl)) || !pidl) return 0;
    // SHGetPathFromIDListW takes no size and expects room for at least MAX_PATH characters.
    wchar_t path[520] = {};
    BOOL ok = SHGetPathFromIDListW(pidl, path);
    // Freed before ok is tested, so the failure path does not leak the list.
    CoTaskMemFree(pidl);
    if (!ok) return 0;
    // Capacity 100 allows 99 characters, keeping one for the terminator; a longer path is cut.
    int max = capacity - 1 < 519 ? capacity - 1 : 519;
    int n = 0;
    while (path[n] && n < max) {
        dst[n] = path[n];
        ++n;
    }
    dst[n] = 0;
    return 1;
}

namespace {

// The shell's answer walks the registry (10 to 16 ms under Wine) and every
// path of the user's folder asks for it; the folder stays put while the
// process runs.
bool CommonDocuments(wchar_t* dst, int capacity)
{
    static SRWLOCK s_lock = SRWLOCK_INIT;
    static wchar_t s_szFolder[520] = {0};
    AcquireSRWLockExclusive(&s_lock);
    // A failure leaves the folder empty, so the next call asks the shell again.
    if (!s_szFolder[0] && !GetShellFolderPath(s_szFolder, 520, CSIDL_COMMON_DOCUMENTS))
        s_szFolder[0] = 0;
    const bool bKnown = s_szFolder[0] != 0;
    if (bKnown)
        _snwprintf(dst, capacity, L"%s", s_szFolder);
    ReleaseSRWLockExclusive(&s_lock);
    // _snwprintf adds no terminator when the text fills the buffer.
    if (bKnown)
        dst[capacity - 1] = 0;
    return bKnown;
}

}  // namespace

int GetProductDataDir(wchar_t* dst, int capacity, const wchar_t* word)
{
    if (!dst || !word || capacity <= 0) return 0;

    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    BOOL haveVersion = GetVersionExW(&version);
#pragma GCC diagnostic pop
    if (haveVersion && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 6) {
        wchar_t folder[520];
        if (!CommonDocuments(folder, 520)) return 0;
        _snwprintf(dst, capacity, L"%s\\%s\\", folder, word);
        dst[capacity - 1] = 0;
        return 1;
    }

    // Older systems keep the data beside the program.
    wchar_t exe[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH - 1);
    // On failure n is 0, the path is empty, and the missing backslash below returns 0.
    exe[n < MAX_PATH ? n : MAX_PATH - 1] = 0;
    wchar_t* slash = wcsrchr(exe, L'\\');
    if (!slash || capacity < 2) return 0;
    int folderLen = static_cast<int>(slash - exe);
    // Keeps room for the backslash and terminator: capacity 10 allows 8 folder characters.
    if (folderLen > capacity - 2) folderLen = capacity - 2;
    wmemcpy(dst, exe, folderLen);
    dst[folderLen] = L'\\';
    dst[folderLen + 1] = 0;
    return 1;
}

int GetDataDir(wchar_t* dst, int capacity) { return GetProductDataDir(dst, capacity, L"Velmora"); }

int CopyMissingFiles(const wchar_t* from, const wchar_t* to)
{
    if (!from || !to || !*from || !*to) return -1;
    std::wstring src = from, dst = to;
    if (src.back() != L'\\') src += L'\\';
    if (dst.back() != L'\\') dst += L'\\';
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((src + L"*").c_str(), &fd);
    // A source that cannot be listed counts as nothing to copy, not as an error.
    if (h == INVALID_HANDLE_VALUE) return 0;
    int copied = 0;
    // The target is created at the first real file, so a source without files leaves no empty
    // folder behind.
    bool made = false;
    do {
        // Also drops "." and ".."; continue goes to the loop condition, so the search still
        // advances.
        if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (!made) {
            const DWORD a = GetFileAttributesW(dst.c_str());
            if (a == INVALID_FILE_ATTRIBUTES && SHCreateDirectoryExW(nullptr, dst.c_str(), nullptr) != ERROR_SUCCESS) {
                FindClose(h);
                return -1;
            }
            made = true;
        }
        // Fails on a name that exists in any form, a link included.
        if (CopyFileW((src + fd.cFileName).c_str(), (dst + fd.cFileName).c_str(), TRUE)) ++copied;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return copied;
}
