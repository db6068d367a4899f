/*
 * Moves text between fixed-size char fields, std::string and wide UI strings. Fields are read up
 * to the first zero or their full size, and written zero-filled with room kept for a terminator.
 * Wide goes through Utf8ToUi, so log arguments are converted the same way as UI text.
 */
#include "contact/ContactText.h"

#include <windows.h>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include "log/LogWriter.h"

std::string FieldText(const char* pField, size_t nSize)
{
    if (!pField)
        return std::string();
    size_t n = 0;
    while (n < nSize && pField[n])
        ++n;
    return std::string(pField, n);
}

bool FieldEquals(const char* pField, size_t nSize, const std::string& strText)
{
    size_t n = strText.size();
    if (!pField || n > nSize || memcmp(pField, strText.data(), n) != 0)
        return false;
    // A text that fills the field leaves no terminator to look at, so the size test comes first
    // and keeps pField[n] inside the field.
    return n == nSize || pField[n] == '\0';
}

void PutField(char* pField, size_t nSize, const std::string& strText)
{
    if (!pField || !nSize)
        return;
    memset(pField, 0, nSize);
    // With nSize 4 and the bytes 61 62 E2 82 AC, n starts at 3, where 82 is a continuation byte;
    // it steps back to 2 and only 61 62 are copied.
    size_t n = strText.size() < nSize - 1 ? strText.size() : nSize - 1;
    // Never leave half a UTF-8 sequence at the end.
    if (n < strText.size())
        while (n > 0 && (static_cast<unsigned char>(strText[n]) & 0xC0) == 0x80)
            --n;
    memcpy(pField, strText.data(), n);
}

CUIString Utf8ToUi(const std::string& strText)
{
    if (strText.empty())
        return CUIString();
    int n = MultiByteToWideChar(CP_UTF8, 0, strText.data(), static_cast<int>(strText.size()), nullptr, 0);
    if (n <= 0)
        return CUIString();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, strText.data(), static_cast<int>(strText.size()), &w[0], n);
    return CUIString(w.c_str(), n);
}

std::string UiToUtf8(const CUIString& strText, size_t nMaxBytes)
{
    const wchar_t* p = strText;
    if (!p || !*p)
        return std::string();
    // Length -1 makes the count include the terminator, so 1 means no text and n - 1 is the length
    // kept.
    int n = WideCharToMultiByte(CP_UTF8, 0, p, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, p, -1, &s[0], n, nullptr, nullptr);
    s.resize(static_cast<size_t>(n - 1));
    if (nMaxBytes && s.size() > nMaxBytes)
    {
        size_t cut = nMaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        s.resize(cut);
    }
    return s;
}

std::wstring Wide(const std::string& strUtf8)
{
    CUIString s = Utf8ToUi(strUtf8);
    const wchar_t* p = s;
    return p ? std::wstring(p) : std::wstring();
}

void ContactLogF(const wchar_t* pszFormat, ...)
{
    wchar_t szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(szLine, 1023, pszFormat, args);
    va_end(args);
    // _vsnwprintf writes no terminator when the output fills the count.
    szLine[1023] = L'\0';
    WriteContactLog(szLine);
}
