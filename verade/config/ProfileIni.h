// CProfileIni: one key of an ini file through the Windows profile functions.
// Every call opens the file afresh; nothing is cached. Writes go through
// CSharedIni, since other processes of the program share these files. A value that is
// missing, malformed or out of range reads as the caller's default.
#pragma once

#include <windows.h>

#include "UIString.h"

class CProfileIni
{
public:
    // Decimal integer; anything else (letters, blanks inside, overflow) is the default.
    static int GetInt(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, int nDefault);
    // The same, and the default also when the value lies outside [nMin, nMax].
    static int GetIntInRange(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                             int nDefault, int nMin, int nMax);
    // At most nChars - 1 characters; longer values are cut.
    static CUIString GetText(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                             const wchar_t* pszDefault, int nChars);

    static void SetInt(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, int nValue);
    // "1" for any non-zero value, "0" for zero.
    static void SetFlag(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, int nValue);
    // Line breaks in the value become blanks; a key that cannot stand on one
    // "key=value" line (line break, '=', leading '[' or ';') is not written.
    static void SetText(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                        const wchar_t* pszValue);
    static void DeleteKey(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey);
    static void DeleteSection(const wchar_t* pszFile, const wchar_t* pszSection);

    // Strict decimal parse of a whole text (surrounding blanks allowed).
    static bool ParseInt(const wchar_t* pszText, int* pnValue);
};
