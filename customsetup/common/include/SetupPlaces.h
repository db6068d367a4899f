#pragma once
// Where the setup programs read and write outside themselves: the registry
// roots, the shell's folders, the system and data folders. The programs fill
// it from the system; tests point every place at scratch folders and keys.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

struct TSetupPlaces
{
    HKEY hMachineRoot = HKEY_LOCAL_MACHINE;  // the uninstall entry, Local Settings, the codecs
    HKEY hUserRoot = HKEY_CURRENT_USER;      // Run, compatibility layers, Explorer
    std::wstring strRegPrefix;               // put before every key path; empty in the product
    std::wstring strSystemDir;               // no closing backslash
    std::wstring strDataDir;                 // the machine-wide data folder, closing backslash
    std::wstring strCommonDesktop;           // no closing backslash; empty when unknown
    std::wstring strUserDesktop;
    std::wstring strCommonPrograms;
    std::wstring strProgramFiles;
    std::wstring strUserAppData;   // the quick-launch links live below it
    std::wstring strUserPrograms;
    std::wstring strTrayClass = L"Shell_TrayWnd";
    std::wstring strTrayOverflowClass = L"NotifyIconOverflowWindow";
    bool bNt6 = true;
    LANGID wUiLanguage = 0;  // the user's UI language; 0 asks the system
    // Bytes the caller may still write on the volume of a path; 0 when unknown.
    std::function<uint64_t(const std::wstring& strPath)> pfnFreeBytes;
};

// The user's UI language: the places' own, else the system's.
inline LANGID SetupUiLanguage(const TSetupPlaces& places)
{
    return places.wUiLanguage ? places.wUiLanguage : GetUserDefaultUILanguage();
}

// The running system's places.
TSetupPlaces SystemSetupPlaces();

// A registry key path below one of the roots, with the places' prefix.
inline std::wstring SetupKey(const TSetupPlaces& places, const std::wstring& strPath)
{
    return places.strRegPrefix + strPath;
}
