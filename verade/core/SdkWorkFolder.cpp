/*
 * Builds the path of the SDK's working folder, ending in a backslash, from the product word and
 * the Windows version. GetSdkWorkFolder picks the word, and ProductDataDir joins it to the common
 * documents folder or falls back to the program's own folder. The paths are only composed here; no
 * folder is created. Results are 1 for a path and 0 for failure.
 */
#include "SdkWorkFolder.h"

#include "VeradeSettings.h"

#include <shlobj.h>
#include <cwchar>

namespace
{
bool IsNt6OrLater()
{
    // GetVersionEx is shimmed on newer systems; the native call tells the truth.
    typedef LONG(WINAPI * PFN_RtlGetVersion)(OSVERSIONINFOEXW*);
    OSVERSIONINFOEXW vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
    HMODULE hNt = GetModuleHandleW(L"ntdll.dll");
    PFN_RtlGetVersion pfn =
        hNt ? reinterpret_cast<PFN_RtlGetVersion>(GetProcAddress(hNt, "RtlGetVersion")) : nullptr;
    // A version that cannot be read counts as older than NT 6, which leads to the program's
    // folder.
    if (!pfn || pfn(&vi) != 0)
        return false;
    return vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion >= 6;
}

int ShellFolderPath(wchar_t* pszBuf, int nCapacity, int nCsidl)
{
    if (!pszBuf || nCapacity < 1)
        return 0;
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, nCsidl, &pidl)) || !pidl)
        return 0;
    wchar_t szPath[520] = {};
    BOOL bOk = SHGetPathFromIDListW(pidl, szPath);
    CoTaskMemFree(pidl);
    if (!bOk)
        return 0;
    size_t n = wcsnlen(szPath, 519);
    // One place is kept for the terminator, so a longer path is cut to nCapacity - 1 characters.
    if (n > static_cast<size_t>(nCapacity - 1))
        n = nCapacity - 1;
    wmemcpy(pszBuf, szPath, n);
    pszBuf[n] = L'\0';
    return 1;
}

int ProductDataDir(wchar_t* pszBuf, int nCapacity, const wchar_t* pszProduct)
{
    if (!pszBuf || nCapacity <= 0 || !pszProduct)
        return 0;
    if (IsNt6OrLater())
    {
        wchar_t szDocs[520] = {};
        if (!ShellFolderPath(szDocs, 520, CSIDL_COMMON_DOCUMENTS))
            return 0;
        _snwprintf(pszBuf, nCapacity - 1, L"%s\\%s\\", szDocs, pszProduct);
        // _snwprintf writes no terminator when the text fills the space, so it is set by hand.
        pszBuf[nCapacity - 1] = L'\0';
        return 1;
    }
    wchar_t szExe[260] = {};
    GetModuleFileNameW(nullptr, szExe, 259);
    const wchar_t* pSlash = wcsrchr(szExe, L'\\');
    if (!pSlash)
        return 0;
    size_t n = pSlash - szExe;
    if (nCapacity < 2)
        return 0;
    // Two places are kept, for the backslash and the terminator. "C:\App\run.exe" has its last
    // backslash at index 6 and gives "C:\App\".
    if (n > static_cast<size_t>(nCapacity - 2))
        n = nCapacity - 2;
    wmemcpy(pszBuf, szExe, n);
    pszBuf[n] = L'\\';
    pszBuf[n + 1] = L'\0';
    return 1;
}

}

int GetSdkWorkFolder(wchar_t* pszBuf, int nCapacity)
{
    wchar_t szWord[64];
    _snwprintf(szWord, 63, L"%s%s", L"Velmora", CVeradeSettings::IsCallbackMode() ? L"SDK" : L"");
    szWord[63] = L'\0';
    return ProductDataDir(pszBuf, nCapacity, szWord);
}
