/*
 * Rewrites the current user's autostart entry when it names something other than the launcher path
 * built from the program folder.
 */
#include "app/AutoStart.h"

#include "CorvaneString.h"

bool RepairAutoStartIn(HKEY hRunKey, const CUIString& strProgramDir)
{
    wchar_t szValue[522] = {};
    DWORD dwType = 0;
    // One character is held back so the text stays terminated even if the stored value is not. A
    // value too long for the buffer fails the query and is left alone.
    DWORD cb = sizeof szValue - sizeof(wchar_t);
    if (RegQueryValueExW(hRunKey, L"Velmora", nullptr, &dwType, reinterpret_cast<BYTE*>(szValue), &cb) !=
            ERROR_SUCCESS ||
        dwType != REG_SZ || !szValue[0])
        return false;

    CUIString strLauncher;
    strLauncher.Format(L"%sRun%s.exe", static_cast<const wchar_t*>(strProgramDir), L"Velmora");
    if (strLauncher == szValue)
        return false;
    const BYTE* pData = reinterpret_cast<const BYTE*>(static_cast<const wchar_t*>(strLauncher));
    // The size is in bytes and includes the terminator, as REG_SZ requires.
    return RegSetValueExW(hRunKey, L"Velmora", 0, REG_SZ, pData,
                          static_cast<DWORD>((strLauncher.GetLength() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

void RepairAutoStart()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return;
    RepairAutoStartIn(hKey, GetModuleFullPath());
    RegCloseKey(hKey);
}
