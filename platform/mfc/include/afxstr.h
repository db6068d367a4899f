// MFC's wide-character string, with the members the programs use. Formats
// follow the Windows wide-character conventions (%s takes a wide text).
#pragma once
#include <windows.h>

#include <cstdarg>
#include <string>

// Wraps one std::wstring, so copies are independent and need no code of their own. A null pointer
// counts as empty text when constructing, assigning, appending or comparing. Lengths and positions
// are ints counted in wchar_t units.
class CStringW
{
public:
    CStringW() = default;
    CStringW(const wchar_t* psz) : m_str(psz ? psz : L"") {}
    // Takes exactly nLength characters, zeros included, so the source needs no terminator.
    CStringW(const wchar_t* pch, int nLength) : m_str(pch && nLength > 0 ? std::wstring(pch, nLength) : std::wstring()) {}
    // A repeat count of zero or less gives an empty text.
    CStringW(wchar_t ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}

    CStringW& operator=(const wchar_t* psz)
    {
        m_str = psz ? psz : L"";
        return *this;
    }
    CStringW& operator+=(const CStringW& s)
    {
        m_str += s.m_str;
        return *this;
    }
    CStringW& operator+=(const wchar_t* psz)
    {
        if (psz)
            m_str += psz;
        return *this;
    }
    CStringW& operator+=(wchar_t ch)
    {
        m_str += ch;
        return *this;
    }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const wchar_t* GetString() const { return m_str.c_str(); }
    // Lets the object go straight to calls that take a const wchar_t*. The pointer holds only
    // until the text is changed or the object is destroyed.
    operator const wchar_t*() const { return m_str.c_str(); }
    // No range check: i must lie between 0 and GetLength(), where the last value reads the closing
    // zero.
    wchar_t GetAt(int i) const { return m_str[static_cast<size_t>(i)]; }
    wchar_t operator[](int i) const { return GetAt(i); }

    // -1 when not found; a start outside the text finds nothing.
    int Find(wchar_t ch, int nStart = 0) const;
    int Find(const wchar_t* pszSub, int nStart = 0) const;
    int ReverseFind(wchar_t ch) const;
    CStringW Left(int nCount) const;
    CStringW Mid(int nFirst) const;
    CStringW Mid(int nFirst, int nCount) const;
    CStringW Right(int nCount) const;
    CStringW& MakeLower();
    CStringW& MakeUpper();
    int Replace(wchar_t chOld, wchar_t chNew);
    int Replace(const wchar_t* pszOld, const wchar_t* pszNew);
    CStringW& TrimRight(wchar_t ch);
    CStringW& TrimRight(const wchar_t* pszTargets);
    CStringW& TrimRight();
    CStringW& TrimLeft(wchar_t ch);
    int Compare(const wchar_t* psz) const;
    int CompareNoCase(const wchar_t* psz) const;
    void Format(const wchar_t* pszFormat, ...);
    void FormatV(const wchar_t* pszFormat, va_list args);
    void AppendFormat(const wchar_t* pszFormat, ...);

    // A buffer of at least nMinLength characters; ReleaseBuffer(-1) takes the
    // length up to the first zero.
    wchar_t* GetBuffer(int nMinLength);
    // Call it after writing through GetBuffer; until then GetLength still counts the whole
    // enlarged buffer.
    void ReleaseBuffer(int nNewLength = -1);

    // The class converts both from and to const wchar_t*, so the mixed overloads give such
    // operands an exact match.
    friend CStringW operator+(const CStringW& a, const CStringW& b)
    {
        CStringW s(a);
        s += b;
        return s;
    }
    friend CStringW operator+(const CStringW& a, const wchar_t* b)
    {
        CStringW s(a);
        s += b;
        return s;
    }
    friend CStringW operator+(const wchar_t* a, const CStringW& b)
    {
        CStringW s(a);
        s += b;
        return s;
    }
    friend CStringW operator+(const CStringW& a, wchar_t b)
    {
        CStringW s(a);
        s += b;
        return s;
    }
    friend bool operator==(const CStringW& a, const CStringW& b) { return a.m_str == b.m_str; }
    // Goes through Compare, so it stops at the first zero and null equals an empty text. The
    // overload for two objects compares their full lengths instead.
    friend bool operator==(const CStringW& a, const wchar_t* b) { return a.Compare(b) == 0; }
    friend bool operator!=(const CStringW& a, const CStringW& b) { return !(a == b); }
    friend bool operator!=(const CStringW& a, const wchar_t* b) { return !(a == b); }
    // Orders by character code, so "Z" comes before "a".
    friend bool operator<(const CStringW& a, const CStringW& b) { return a.m_str < b.m_str; }

private:
    std::wstring m_str;
};
