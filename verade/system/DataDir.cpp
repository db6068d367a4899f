/*
 * Works out the folder that holds the program's data. GetMtcDataDir prefers a redirected folder
 * and otherwise asks GetProductDataDir, which builds a product folder under the common documents
 * on NT 6 or later and falls back to the executable's own folder on older systems. The common
 * documents path is looked up through the shell and cached under a lock. The functions only build
 * paths and create no folders.
 */
#include "system/DataDir.h"

#include <shlobj.h>
#include <cwchar>

#include "core/VeradeSettings.h"

int GetShellFolderPath(wchar_t* dst, int capacity, int csidl)
{
    if (!dst || capacity < 1)
        return 0;
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &pidl)) || !pidl)
        return 0;
    wchar_t path[520] = {0};
    BOOL ok = SHGetPathFromIDListW(pidl, path);
    if (ok) {
        int n = static_cast<int>(wcslen(path));
        if (n > 519)
            n = 519;
        // Leaves room for the terminator; a longer path is cut and still reported as 1.
        if (n > capacity - 1)
            n = capacity - 1;
        wmemcpy(dst, path, n);
        dst[n] = 0;
    }
    CoTaskMemFree(pidl);
    return ok ? 1 : 0;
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
    // Only a successful lookup is kept, so after a failure the next call asks the shell again.
    if (!s_szFolder[0] && !GetShellFolderPath(s_szFolder, 520, CSIDL_COMMON_DOCUMENTS))
        s_szFolder[0] = 0;
    const bool bKnown = s_szFolder[0] != 0;
    if (bKnown)
        _snwprintf(dst, capacity, L"%s", s_szFolder);
    ReleaseSRWLockExclusive(&s_lock);
    // _snwprintf writes no terminator when the text fills the buffer.
    if (bKnown)
        dst[capacity - 1] = 0;
    return bKnown;
}


bool IsNt6OrLater()
{
    OSVERSIONINFOEXW vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&vi)))
        return false;
#pragma GCC diagnostic pop
    return vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion >= 6;
}

}  // namespace

int GetProductDataDir(wchar_t* dst, int capacity, const wchar_t* word)
{
    if (!dst || capacity <= 0 || !word)
        return 0;
    if (IsNt6OrLater()) {
        wchar_t docs[520] = {0};
        if (!CommonDocuments(docs, 520))
            return 0;
        _snwprintf(dst, capacity, L"%s\\%s\\", docs, word);
        dst[capacity - 1] = 0;
        return 1;
    }
    wchar_t exe[260] = {0};
    GetModuleFileNameW(nullptr, exe, 259);
    wchar_t* slash = wcsrchr(exe, L'\\');
    if (!slash)
        return 0;
    // For C:\app\a.exe the last backslash is at index 6, so C:\app is copied and the backslash
    // added again.
    int n = static_cast<int>(slash - exe);
    // Two places are kept for the backslash and the terminator.
    if (n > capacity - 2)
        n = capacity - 2 < 0 ? 0 : capacity - 2;
    if (capacity < 2) {
        dst[0] = 0;
        return 1;
    }
    wmemcpy(dst, exe, n);
    dst[n] = L'\\';
    dst[n + 1] = 0;
    return 1;
}

namespace {
wchar_t g_szRedirected[260];
}  // namespace

void RedirectMtcDataDir(const wchar_t* pszDir)
{
    // Cleared first, so null or a path of 260 characters or more ends the redirection.
    g_szRedirected[0] = 0;
    if (pszDir && wcslen(pszDir) < 260)
        wcscpy(g_szRedirected, pszDir);
}

int GetMtcDataDir(wchar_t* dst, int capacity)
{
    // The strict comparison leaves room for the terminator.
    if (g_szRedirected[0] && dst && capacity > static_cast<int>(wcslen(g_szRedirected)))
    {
        wcscpy(dst, g_szRedirected);
        return 1;
    }
    // A callback-mode host keeps its files apart from an installed client's.
    if (CVeradeSettings::IsCallbackMode())
        return GetProductDataDir(dst, capacity, L"VelmoraSDK");
    return GetProductDataDir(dst, capacity, L"Velmora");
}
