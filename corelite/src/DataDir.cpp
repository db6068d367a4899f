#include "DataDir.h"

#include <shlobj.h>

#include <cwchar>

int GetShellFolderPath(wchar_t* dst, int capacity, int csidl)
{
    if (!dst || capacity < 1) return 0;
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &pidl)) || !pidl) return 0;
    wchar_t path[520] = {};
    BOOL ok = SHGetPathFromIDListW(pidl, path);
    CoTaskMemFree(pidl);
    if (!ok) return 0;
    int max = capacity - 1 < 519 ? capacity - 1 : 519;
    int n = 0;
    while (path[n] && n < max) {
        dst[n] = path[n];
        ++n;
    }
    dst[n] = 0;
    return 1;
}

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
        if (!GetShellFolderPath(folder, 520, CSIDL_COMMON_DOCUMENTS)) return 0;
        _snwprintf(dst, capacity, L"%s\\%s\\", folder, word);
        dst[capacity - 1] = 0;
        return 1;
    }

    // Older systems keep the data beside the program.
    wchar_t exe[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH - 1);
    exe[n < MAX_PATH ? n : MAX_PATH - 1] = 0;
    wchar_t* slash = wcsrchr(exe, L'\\');
    if (!slash || capacity < 2) return 0;
    int folderLen = static_cast<int>(slash - exe);
    if (folderLen > capacity - 2) folderLen = capacity - 2;
    wmemcpy(dst, exe, folderLen);
    dst[folderLen] = L'\\';
    dst[folderLen + 1] = 0;
    return 1;
}

int GetDataDir(wchar_t* dst, int capacity) { return GetProductDataDir(dst, capacity, L"Velmora"); }
