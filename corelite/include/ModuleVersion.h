#pragma once
// The product's version text as the build stamped it into a module's version
// resource ("ProductVersion" of block 040904b0), so that a restamped copy
// reports its own. Header-only: the main program and the middleware each
// read their own module.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace ModuleVersion
{
// The version text of a file into a buffer; false when it has none.
inline bool ProductVersionOf(const wchar_t* pszPath, char* pszOut, size_t cchOut)
{
    DWORD dwHandle = 0;
    const DWORD cb = GetFileVersionInfoSizeW(pszPath, &dwHandle);
    if (cb == 0 || cb > (1u << 20) || cchOut == 0)
        return false;
    std::vector<char> buf(cb);
    wchar_t* pszValue = nullptr;
    UINT cch = 0;
    if (!GetFileVersionInfoW(pszPath, 0, cb, buf.data()) ||
        !VerQueryValueW(buf.data(), L"\\StringFileInfo\\040904b0\\ProductVersion", reinterpret_cast<void**>(&pszValue),
                        &cch) ||
        !pszValue || cch == 0)
        return false;
    // Digits and dots only: the text travels in records and command lines.
    size_t n = 0;
    for (UINT i = 0; i < cch && pszValue[i] && n + 1 < cchOut; ++i)
    {
        const wchar_t c = pszValue[i];
        if ((c < L'0' || c > L'9') && c != L'.')
            return false;
        pszOut[n++] = static_cast<char>(c);
    }
    pszOut[n] = 0;
    return n > 0;
}

// The version text of the module holding an address, else the fallback.
inline void OfModuleAt(const void* pAddress, const char* pszFallback, char* pszOut, size_t cchOut)
{
    HMODULE hModule = nullptr;
    wchar_t szPath[MAX_PATH + 1] = {};
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(pAddress), &hModule) &&
        GetModuleFileNameW(hModule, szPath, MAX_PATH) && ProductVersionOf(szPath, pszOut, cchOut))
        return;
    snprintf(pszOut, cchOut, "%s", pszFallback);
}
}  // namespace ModuleVersion
