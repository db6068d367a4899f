/*
 * Implements the searching, cutting, trimming and formatting of CStringW on top of std::wstring.
 * Counts and starts are checked first, because a negative int would turn into a huge size_t and
 * substr throws for a start past the end. Cutting gives a new string, while trimming and case
 * changes work on m_str in place and return the object for chaining. Both calls with an ellipsis
 * do their formatting in FormatV.
 */
#include "afxstr.h"

#include <cwchar>
#include <cwctype>

int CStringW::Find(wchar_t ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    size_t at = m_str.find(ch, static_cast<size_t>(nStart));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CStringW::Find(const wchar_t* pszSub, int nStart) const
{
    // Unlike the search for one character, a start equal to the length is allowed: Find(L"", 3) on
    // "abc" gives 3.
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    size_t at = m_str.find(pszSub, static_cast<size_t>(nStart));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CStringW::ReverseFind(wchar_t ch) const
{
    size_t at = m_str.rfind(ch);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

CStringW CStringW::Left(int nCount) const
{
    if (nCount <= 0)
        return CStringW();
    return CStringW(m_str.substr(0, static_cast<size_t>(nCount)).c_str());
}

CStringW CStringW::Mid(int nFirst) const
{
    // The whole length may be more than what is left; substr cuts it. Mid(13) on 18 characters
    // gives the last 5.
    return Mid(nFirst, GetLength());
}

CStringW CStringW::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nCount <= 0 || nFirst >= GetLength())
        return CStringW();
    CStringW s;
    s.m_str = m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount));
    return s;
}

CStringW CStringW::Right(int nCount) const
{
    if (nCount <= 0)
        return CStringW();
    // Without this the subtraction below would wrap around for a count above the length.
    if (nCount >= GetLength())
        return *this;
    CStringW s;
    s.m_str = m_str.substr(m_str.size() - static_cast<size_t>(nCount));
    return s;
}

CStringW& CStringW::MakeLower()
{
    if (!m_str.empty())
        CharLowerBuffW(&m_str[0], static_cast<DWORD>(m_str.size()));
    return *this;
}

CStringW& CStringW::MakeUpper()
{
    if (!m_str.empty())
        CharUpperBuffW(&m_str[0], static_cast<DWORD>(m_str.size()));
    return *this;
}

int CStringW::Replace(wchar_t chOld, wchar_t chNew)
{
    int n = 0;
    for (wchar_t& c : m_str)
        if (c == chOld)
        {
            c = chNew;
            ++n;
        }
    return n;
}

int CStringW::Replace(const wchar_t* pszOld, const wchar_t* pszNew)
{
    if (!pszOld || !*pszOld)
        return 0;
    // Copies are taken first because either pointer may point into m_str, which the loop changes.
    const std::wstring from(pszOld), to(pszNew ? pszNew : L"");
    int n = 0;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text ends: "a" to "aa" turns "aba" into "aabaa" and counts 2.
    for (size_t at = m_str.find(from); at != std::wstring::npos; at = m_str.find(from, at + to.size()))
    {
        m_str.replace(at, from.size(), to);
        ++n;
    }
    return n;
}

CStringW& CStringW::TrimRight(wchar_t ch)
{
    while (!m_str.empty() && m_str.back() == ch)
        m_str.pop_back();
    return *this;
}

CStringW& CStringW::TrimRight(const wchar_t* pszTargets)
{
    if (!pszTargets)
        return *this;
    // wcschr also finds the closing zero of pszTargets, so zero characters at the end of the text
    // are trimmed too.
    while (!m_str.empty() && wcschr(pszTargets, m_str.back()))
        m_str.pop_back();
    return *this;
}

CStringW& CStringW::TrimRight()
{
    while (!m_str.empty() && iswspace(m_str.back()))
        m_str.pop_back();
    return *this;
}

CStringW& CStringW::TrimLeft(wchar_t ch)
{
    size_t n = 0;
    while (n < m_str.size() && m_str[n] == ch)
        ++n;
    m_str.erase(0, n);
    return *this;
}

int CStringW::Compare(const wchar_t* psz) const
{
    return wcscmp(m_str.c_str(), psz ? psz : L"");
}

int CStringW::CompareNoCase(const wchar_t* psz) const
{
    return _wcsicmp(m_str.c_str(), psz ? psz : L"");
}

void CStringW::Format(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CStringW::FormatV(const wchar_t* pszFormat, va_list args)
{
    // The old text goes first, so no argument may point into this string. A null format, or a
    // result too long for the largest buffer, leaves it empty.
    m_str.clear();
    if (!pszFormat)
        return;
    // The msvcrt formatter answers -1 when the buffer is short: grow until it fits.
    for (size_t cap = 256; cap <= (1u << 24); cap *= 2)
    {
        std::wstring buf(cap, L'\0');
        va_list copy;
        // Each try uses up its argument list, so every round needs a fresh copy.
        va_copy(copy, args);
        int n = _vsnwprintf(&buf[0], cap - 1, pszFormat, copy);
        va_end(copy);
        // A result that fills the buffer counts as too short: 256 takes up to 254 characters, and
        // 5000 need the round with 8192.
        if (n >= 0 && static_cast<size_t>(n) < cap - 1)
        {
            buf.resize(static_cast<size_t>(n));
            m_str.swap(buf);
            return;
        }
    }
}

void CStringW::AppendFormat(const wchar_t* pszFormat, ...)
{
    // Formatted apart and then appended, so the arguments may point into this string's own text.
    CStringW s;
    va_list args;
    va_start(args, pszFormat);
    s.FormatV(pszFormat, args);
    va_end(args);
    m_str += s.m_str;
}

wchar_t* CStringW::GetBuffer(int nMinLength)
{
    // Never shrinks. Added characters are zeros, by which ReleaseBuffer(-1) finds the end of a
    // shorter text.
    if (nMinLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinLength));
    return &m_str[0];
}

void CStringW::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = static_cast<int>(wcsnlen(m_str.c_str(), m_str.size()));
    // Only shortens; a length beyond the buffer changes nothing.
    if (nNewLength < GetLength())
        m_str.resize(static_cast<size_t>(nNewLength));
}
