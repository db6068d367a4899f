/*
 * Gives the tests scratch folders, whole-file reads and writes, and registry keys under a prefix
 * made from the process id. Tests build paths and keys from NewTempFolder and TestRegPrefix, fill
 * them with the writers, and must call DeleteTestKeys at the end, because the keys outlive the
 * process.
 */
#pragma once
// Scratch folders and registry keys of the launcher's tests.
#include <windows.h>

#include <string>

#include "TestFolder.h"

namespace LauncherTest
{

inline std::wstring NewTempFolder(const wchar_t* pszWord)
{
    // Counts across the whole process, so two folders of one word still differ: runvelmora_flow_1,
    // then runvelmora_flow_2.
    static int s_n = 0;
    return VelmoraTest::MakeScratchFolder(std::wstring(L"runvelmora_") + pszWord + L"_" + std::to_wstring(++s_n));
}

inline void WriteBytes(const std::wstring& strPath, const std::string& str) { VelmoraTest::WriteFileBytes(strPath, str); }

inline std::string ReadBytes(const std::wstring& strPath)
{
    HANDLE h = CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    // A marker instead of an empty string, so a test can tell a missing file from an empty one.
    if (h == INVALID_HANDLE_VALUE)
        return std::string("<none>");
    std::string str(static_cast<size_t>(GetFileSize(h, nullptr)), '\0');
    DWORD cb = 0;
    ReadFile(h, &str[0], static_cast<DWORD>(str.size()), &cb, nullptr);
    CloseHandle(h);
    return str;
}

inline bool Exists(const std::wstring& strPath) { return GetFileAttributesW(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A key of its own under HKEY_CURRENT_USER that stands for HKEY_LOCAL_MACHINE.
inline std::wstring TestRegPrefix()
{
    return L"Software\\VelmoraTests\\Launcher" + std::to_wstring(GetCurrentProcessId()) + L"\\";
}

inline void SetDword(const std::wstring& strKey, const wchar_t* pszName, DWORD dw)
{
    HKEY h = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
    // A null name leaves just the key, without the value.
    if (pszName)
        RegSetValueExW(h, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), sizeof dw);
    RegCloseKey(h);
}

inline void SetText(const std::wstring& strKey, const wchar_t* pszName, const wchar_t* pszText)
{
    HKEY h = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
    // The size in bytes takes in the ending null: zqh4.dll is (8 + 1) * 2 = 18.
    if (pszName)
        RegSetValueExW(h, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszText),
                       static_cast<DWORD>((wcslen(pszText) + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
}

inline void DeleteTestKeys() { RegDeleteTreeW(HKEY_CURRENT_USER, TestRegPrefix().c_str()); }

}  // namespace LauncherTest
