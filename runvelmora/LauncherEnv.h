#pragma once
// What the launcher reads and does outside itself, gathered so that tests can
// put a scratch folder, a scratch registry key and recorders in its place.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

struct TLauncherEnv
{
    std::wstring strProgramDir;   // ends with a backslash
    std::wstring strSystemDir;    // the Windows system folder, no closing backslash
    std::wstring strDataDir;      // the data folder, ends with a backslash
    std::wstring strStagingDir;   // where system files wait on the system drive; ends with a backslash
    std::wstring strResultFile;   // the integrity tool's md5checkresult.ini
    HKEY hRegRoot = HKEY_LOCAL_MACHINE;
    std::wstring strRegPrefix;    // put before every key path read; empty in the product
    bool bNt6 = true;
    int nLang = 0;

    std::function<bool()> pfnIsElevated;
    std::function<bool()> pfnReboot;
    // The launcher's own box: the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
    std::function<int(const std::wstring& strTitle, const std::wstring& strText, int nKind, int nLang)> pfnShowBox;
    // The disk-space box: IDRETRY or IDCANCEL.
    std::function<int(const std::wstring& strText)> pfnRetryBox;
    std::function<uint64_t(const std::wstring& strPath)> pfnFreeBytes;
    // Starts a program by its full path with a verb; false when it cannot.
    std::function<bool(const std::wstring& strFile, const wchar_t* pszVerb)> pfnStart;
    // This launcher again with administrator rights (the user is asked) for
    // the update's own step, waited for: its LAUNCHER_STEP_ answer.
    std::function<int()> pfnRunElevatedStep;
};

// The running launcher's: its folder, the real system, registry and boxes.
TLauncherEnv DefaultLauncherEnv();
