#pragma once
// The CUIString forms of the corvane helpers, for callers that link corelite.
// They are thin inline layers over the buffer functions of the library, so
// corvane.dll itself does not depend on corelite.
#include <string.h>
#include <vector>

#include "FileDigest.h"
#include "ModulePath.h"
#include "StrConv.h"
#include "UIString.h"

// A multi-byte text never needs more UTF-16 units than it has bytes.
inline CUIString CopyMultiToCStringT(int (*pfnCopy)(const char*, wchar_t*, int, int), const char* pszText)
{
    CUIString out;
    if (!pszText || !*pszText)
        return out;
    const int need = static_cast<int>(strlen(pszText)) + 1;
    wchar_t* p = out.GetBuffer(need);
    out.ReleaseBuffer(pfnCopy(pszText, p, need, -1));
    return out;
}

// UTF-8 -> CUIString.
inline CUIString CopyUtf8ToCStringT(const char* pszUtf8)
{
    return CopyMultiToCStringT(&CopyUtf8ToTChar, pszUtf8);
}

// GBK -> CUIString, whatever the machine's code page (see StrConv.h).
inline CUIString CopyGbkToCStringT(const char* pszGbk)
{
    return CopyMultiToCStringT(&CopyGbkToTChar, pszGbk);
}

// The machine's code page -> CUIString, for local things only.
inline CUIString CopyCharToCStringT(const char* pszText)
{
    return CopyMultiToCStringT(&CopyCharToTChar, pszText);
}

// CUIString -> UTF-8 in a buffer of nSize bytes, terminator included.
inline int CopyCStringTToUtf8(const CUIString& str, char* pszOut, int nSize)
{
    return CopyTCharToUtf8(static_cast<const wchar_t*>(str), pszOut, nSize);
}

// CUIString -> GBK in a buffer of nSize bytes, terminator included.
inline int CopyCStringTToGbk(const CUIString& str, char* pszOut, int nSize)
{
    return CopyTCharToGbk(static_cast<const wchar_t*>(str), pszOut, nSize);
}

// CUIString -> the machine's code page in a buffer of nSize bytes, for local things only.
inline int CopyCStringTToChar(const CUIString& str, char* pszOut, int nSize)
{
    return CopyTCharToChar(static_cast<const wchar_t*>(str), pszOut, nSize);
}

// CUIString -> a TCHAR buffer of nChars characters, cut at a whole character.
inline int CopyCStringTToTChar(const CUIString& str, wchar_t* pszOut, int nChars)
{
    if (!pszOut || nChars <= 0)
        return 0;
    int n = str.GetLength();
    if (n > nChars - 1)
        n = nChars - 1;
    const wchar_t* src = str;
    if (n > 0 && n < str.GetLength() && IS_HIGH_SURROGATE(src[n - 1]))
        --n;
    wmemcpy(pszOut, src, static_cast<size_t>(n));
    pszOut[n] = 0;
    return n;
}

// Folder of a module with its trailing backslash; null: the program's folder.
inline CUIString GetModuleFullPath(HMODULE hModule = nullptr)
{
    wchar_t buf[32768 / 4];
    return GetModuleFullPathW(hModule, buf, sizeof buf / sizeof buf[0]) ? CUIString(buf) : CUIString();
}

// Lower-case hexadecimal digests of a file; empty when it cannot be read.
inline CUIString MD5File(const wchar_t* pszPath)
{
    char hex[33];
    return MD5FileHex(pszPath, hex, sizeof hex) ? CUIString(hex) : CUIString();
}

inline CUIString SM3File(const wchar_t* pszPath)
{
    char hex[65];
    return SM3FileHex(pszPath, hex, sizeof hex) ? CUIString(hex) : CUIString();
}

// Splits a text at every separator; empty pieces (two separators in a row,
// or one at an end) are kept, so line lists keep their blank lines.
inline int SplitString(const CUIString& str, wchar_t chSep, std::vector<CUIString>& out)
{
    out.clear();
    const wchar_t* p = str;
    const int len = str.GetLength();
    int start = 0;
    for (int i = 0; i <= len; ++i) {
        if (i == len || p[i] == chSep) {
            out.push_back(CUIString(p + start, i - start));
            start = i + 1;
        }
    }
    if (len == 0)
        out.clear();
    return static_cast<int>(out.size());
}
