/*
 * Makes codec drivers known to Windows by walking the kCodecDrivers table and writing two registry
 * values for each file present. Both values pass through EnsureIn, which opens the key, and
 * EnsureValue, which writes only on a difference. The registry location travels down as a
 * parameter, so DefaultCodecRegistry alone names the real one.
 */
#include "app/MediaCodecs.h"

#include <shlwapi.h>

#include <string>

#include "CodecDrivers.h"

namespace {

// Writes pszName = pszWanted unless it already holds exactly that. False on a
// failed read (other than a missing value) or a failed write.
bool EnsureValue(HKEY hKey, const wchar_t* pszName, const wchar_t* pszWanted)
{
    wchar_t szValue[522] = {};
    DWORD dwType = 0;
    // One character is held back because registry text may be stored without its terminator; the
    // zeroed last element then still ends the string for wcscmp.
    DWORD cb = sizeof szValue - sizeof(wchar_t);
    LONG r = RegQueryValueExW(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(szValue), &cb);
    // A stored value too long for the buffer also ends here, with ERROR_MORE_DATA, and is not
    // overwritten.
    if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND)
        return false;
    if (r == ERROR_SUCCESS && dwType == REG_SZ && wcscmp(szValue, pszWanted) == 0)
        return true;
    // The size is in bytes and includes the terminator: a five-character name takes 12.
    return RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszWanted),
                          static_cast<DWORD>((wcslen(pszWanted) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool EnsureIn(const TCodecRegistry& reg, const wchar_t* pszKey, const wchar_t* pszName, const wchar_t* pszWanted)
{
    std::wstring strKey = std::wstring(reg.pszBase) + L"\\" + pszKey;
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(reg.hRoot, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool bOk = EnsureValue(hKey, pszName, pszWanted);
    RegCloseKey(hKey);
    return bOk;
}

}  // namespace

TCodecRegistry DefaultCodecRegistry()
{
    return {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"};
}

int RegisterCodecDriverAt(const TCodecRegistry& reg, const wchar_t* pszAlias, const wchar_t* pszDesc,
                          const wchar_t* pszFile)
{
    // The description is stored under the file name, then the file name under the alias. If the
    // first step fails, drivers32 is left alone.
    if (!EnsureIn(reg, L"drivers.desc", pszFile, pszDesc))
        return 0;
    return EnsureIn(reg, L"drivers32", pszAlias, pszFile) ? 1 : 0;
}

int RegisterCodecDriver(const wchar_t*, const wchar_t* pszAlias, const wchar_t* pszDesc, const wchar_t* pszFile)
{
    return RegisterCodecDriverAt(DefaultCodecRegistry(), pszAlias, pszDesc, pszFile);
}

int RegisterMediaCodecsFrom(const wchar_t* pszFolder, const TCodecRegistry& reg)
{
    int nFound = 0;
    for (const TCodecDriverRow& row : kCodecDrivers)
    {
        std::wstring strPath = std::wstring(pszFolder) + L"\\" + row.pszFile;
        if (!PathFileExistsW(strPath.c_str()))
            continue;
        ++nFound;
        // A failed registration neither stops the loop nor lowers the count.
        RegisterCodecDriverAt(reg, row.pszAlias, row.pszDesc, row.pszFile);
    }
    return nFound;
}

void RegisterMediaCodecs()
{
    wchar_t szSystem[MAX_PATH] = {};
    if (!GetSystemDirectoryW(szSystem, MAX_PATH))
        return;
    RegisterMediaCodecsFrom(szSystem, DefaultCodecRegistry());
}
