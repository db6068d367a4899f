#pragma once
// The installation's own defaults: res\Install.ini in the program folder, left
// there by the installer, or by a build for the world it is tested on. Without
// the file or the key the product's built-in value holds.
#include <windows.h>

#include "CorvaneString.h"

inline CUIString GetInstallDefaultIn(const CUIString& strProgramDir, const wchar_t* pszKey, const wchar_t* pszBuiltIn)
{
    CUIString strFile = strProgramDir;
    strFile += L"res\\Install.ini";
    wchar_t sz[129] = {};
    GetPrivateProfileStringW(L"Servers", pszKey, L"", sz, 129, strFile);
    CUIString strValue(sz);
    strValue.TrimLeft(L' ');
    strValue.TrimRight(L' ');
    return strValue.IsEmpty() ? CUIString(pszBuiltIn) : strValue;
}

inline CUIString GetInstallDefault(const wchar_t* pszKey, const wchar_t* pszBuiltIn)
{
    return GetInstallDefaultIn(GetModuleFullPath(), pszKey, pszBuiltIn);
}
