/*
 * Expands a file name to a full path fitted to its volume's rules, and converts seconds to a
 * FILETIME. GetFullFilePath cuts the volume root out of a copy of the path, asks that volume for
 * its flags, then changes the caller's buffer in place. Nothing is kept between calls.
 */
#include "FullPath.h"

#include <cwchar>

namespace corelite {

namespace {

inline bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// max leaves out the terminator, so dst needs room for max + 1 characters.
void CopyCut(wchar_t* dst, const wchar_t* src, size_t max)
{
    size_t n = 0;
    while (src[n] && n < max) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = 0;
}

} // namespace

bool GetFullFilePath(wchar_t* pszPathOut, const wchar_t* pszFileName)
{
    if (!pszFileName) pszFileName = L"";
    wchar_t* pszFilePart = nullptr;
    DWORD n = GetFullPathNameW(pszFileName, MAX_PATH, pszPathOut, &pszFilePart);
    if (n == 0 || n >= MAX_PATH) {
        CopyCut(pszPathOut, pszFileName, MAX_PATH - 1);
        return false;
    }

    // Volume root: "\\server\share\" for a share, else up to the first separator ("C:\").
    wchar_t root[MAX_PATH];
    CopyCut(root, pszPathOut, MAX_PATH - 1);
    wchar_t* p = root;
    if (IsSeparator(p[0]) && IsSeparator(p[1])) {
        p += 2;
        while (*p && !IsSeparator(*p)) ++p;   // server
        if (*p) ++p;
        while (*p && !IsSeparator(*p)) ++p;   // share
        if (*p) ++p;
        *p = 0;
    } else {
        while (*p && !IsSeparator(*p)) ++p;
        // The separator stays in the root because GetVolumeInformationW wants a trailing
        // backslash.
        if (*p) ++p;
        *p = 0;
    }

    DWORD dwFlags = 0;
    DWORD dwMaxLen = 0;
    if (!GetVolumeInformationW(root, nullptr, 0, nullptr, &dwMaxLen, &dwFlags, nullptr, 0)) {
        wchar_t msg[MAX_PATH + 64];
        _snwprintf(msg, MAX_PATH + 63, L"Warning: could not get volume information '%s'.\n", root);
        msg[MAX_PATH + 63] = 0;
        OutputDebugStringW(msg);
        return false;
    }
    if (!(dwFlags & FILE_CASE_PRESERVED_NAMES)) CharUpperW(pszPathOut);
    if (!(dwFlags & FILE_UNICODE_ON_DISK)) {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(pszFileName, &data);
        if (h != INVALID_HANDLE_VALUE) {
            FindClose(h);
            wchar_t* pLast = pszPathOut;
            for (wchar_t* q = pszPathOut; *q; ++q)
                if (IsSeparator(*q) || *q == L':') pLast = q + 1;
            // With the last name starting at index 9, room is 250, so the terminator lands at
            // index 259 at the latest, the buffer's last element.
            size_t room = MAX_PATH - 1 - static_cast<size_t>(pLast - pszPathOut);
            CopyCut(pLast, data.cFileName, room);
        }
    }
    return true;
}

FILETIME FileTimeFromSeconds(__int64 seconds)
{
    // FILETIME counts 100-ns units from 1601. For 0 seconds this gives 116444736000000000, split
    // into high 0x019DB1DE and low 0xD53E8000.
    ULONGLONG ticks = static_cast<ULONGLONG>(seconds + 11644473600LL) * 10000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ft;
}

} // namespace corelite
