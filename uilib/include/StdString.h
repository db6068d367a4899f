/*
 * Keeps text behind one pointer, which refers either to the buffer inside the object or to a block
 * elsewhere. Reading, comparing and searching go through that pointer, and IsInline tells the two
 * cases apart by comparing addresses.
 */
#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// UTF-16 string with a 16-unit inline buffer: texts of up to 15 characters
// need no heap block.
class LUMORA_API CStdString {
public:
    enum { MAX_LOCAL_STRING_LEN = 15 };

    CStdString();
    CStdString(const WCHAR ch);
    CStdString(const CStdString& src);
    CStdString(LPCWSTR lpsz, int nLen = -1);
    // Narrow text is taken as UTF-8 here, so text in an ANSI code page must be converted first.
    CStdString(const char* lpszUtf8);
    ~CStdString();

    void Empty();
    int GetLength() const;
    bool IsEmpty() const;
    WCHAR GetAt(int nIndex) const;
    void Append(LPCWSTR pstr);
    void Assign(LPCWSTR pstr, int nLength = -1);
    LPCWSTR GetData() const;
    bool IsInline() const { return m_pstr == m_szBuffer; }

    void SetAt(int nIndex, WCHAR ch);
    // This conversion is not applied to the variable arguments of Format; cast a CStdString to
    // LPCWSTR there or pass GetData().
    operator LPCWSTR() const;

    WCHAR operator[](int nIndex) const;
    const CStdString& operator=(const CStdString& src);
    const CStdString& operator=(const WCHAR ch);
    const CStdString& operator=(LPCWSTR pstr);
    const CStdString& operator=(const char* lpszUtf8);
    const CStdString& operator+=(const CStdString& src);
    const CStdString& operator+=(LPCWSTR pstr);
    const CStdString& operator+=(const WCHAR ch);
    const CStdString& operator+=(const char* lpszUtf8);
    CStdString operator+(const CStdString& src) const;
    CStdString operator+(LPCWSTR pstr) const;

    bool operator==(LPCWSTR str) const;
    bool operator!=(LPCWSTR str) const;
    bool operator<=(LPCWSTR str) const;
    bool operator<(LPCWSTR str) const;
    bool operator>=(LPCWSTR str) const;
    bool operator>(LPCWSTR str) const;

    int Compare(LPCWSTR pstr) const;
    int CompareNoCase(LPCWSTR pstr) const;

    void MakeUpper();
    void MakeLower();
    void TrimLeft();
    void TrimRight();
    void Trim();

    CStdString Left(int nLength) const;
    CStdString Mid(int iPos, int nLength = -1) const;
    CStdString Right(int nLength) const;
    CStdString SpanIncluding(LPCWSTR pstrSet) const;
    CStdString SpanExcluding(LPCWSTR pstrSet) const;
    CStdString GetAllSpanIncluding(LPCWSTR pstrSet) const;
    CStdString GetAllSpanExcluding(LPCWSTR pstrSet) const;
    // No size is passed for dst, so the caller must provide enough room.
    static void CopySpanIncluding(LPCWSTR src, LPWSTR dst, LPCWSTR pstrSet);
    static void CopySpanExcluding(LPCWSTR src, LPWSTR dst, LPCWSTR pstrSet);

    int Find(WCHAR ch, int iPos = 0) const;
    int Find(LPCWSTR pstr, int iPos = 0) const;
    int ReverseFind(WCHAR ch) const;
    int Replace(LPCWSTR pstrFrom, LPCWSTR pstrTo);
    int Delete(int nIndex, int nCount = 1);

    // A variadic function needs the caller to clean the stack, since only the caller knows how
    // many arguments it pushed.
    int __cdecl Format(LPCWSTR pstrFormat, ...);
    int __cdecl SmallFormat(LPCWSTR pstrFormat, ...);

protected:
    // May point into this very object, so a bytewise copy would leave the copy pointing at the
    // source's buffer.
    LPWSTR m_pstr;
    WCHAR m_szBuffer[MAX_LOCAL_STRING_LEN + 1];
};
// The 32 bytes are 16 two-byte units, giving 40 bytes in all on 64-bit and 36 on 32-bit.
static_assert(sizeof(CStdString) == sizeof(void*) + 32, "CStdString layout");

}  // namespace LumoraCore
