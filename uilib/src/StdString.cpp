/*
 * Implements a wide-character string that keeps short text in a buffer inside the object and moves
 * longer text to a malloc block. m_pstr points at whichever one holds the text, and comparing it
 * with m_szBuffer tells the code whether there is a block to free. Assign and Append own the
 * choice of storage; trimming, replacing, deleting and formatting work out their result and hand
 * it to Assign, while SetAt and the case changes edit in place. The length is not stored but
 * counted up to the terminator, and UTF-8 input is converted before it is stored.
 */
#include "StdString.h"
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>
#include <string>
#include <vector>

namespace LumoraCore {

namespace {
// Converts in two passes, first asking for the size and then filling the buffer. Null, empty or
// unconvertible input gives an empty string.
std::wstring FromUtf8(const char* s) {
    if (!s || !*s) return std::wstring();
    // A source length of -1 makes the count include the terminator, so "abc" gives n = 4 and the
    // resize below cuts the result back to 3 characters.
    int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s, -1, &w[0], n);
    w.resize(n - 1);
    return w;
}
}  // namespace

CStdString::CStdString() : m_pstr(m_szBuffer) { m_szBuffer[0] = L'\0'; }
CStdString::CStdString(const WCHAR ch) : m_pstr(m_szBuffer) {
    m_szBuffer[0] = ch;
    m_szBuffer[1] = L'\0';
}
CStdString::CStdString(LPCWSTR lpsz, int nLen) : m_pstr(m_szBuffer) {
    // Assign measures the current text to detect overlap, so the buffer must hold a valid empty
    // string before the call.
    m_szBuffer[0] = L'\0';
    Assign(lpsz, nLen);
}
CStdString::CStdString(const CStdString& src) : m_pstr(m_szBuffer) {
    m_szBuffer[0] = L'\0';
    Assign(src.m_pstr);
}
CStdString::CStdString(const char* lpszUtf8) : m_pstr(m_szBuffer) {
    m_szBuffer[0] = L'\0';
    std::wstring w = FromUtf8(lpszUtf8);
    Assign(w.c_str(), static_cast<int>(w.size()));
}
CStdString::~CStdString() {
    // Only a heap block may be freed; m_szBuffer is part of the object itself.
    if (m_pstr != m_szBuffer) free(m_pstr);
}

// Counts on each call, so loops should keep the result. A terminator written by SetAt shortens the
// string at once.
int CStdString::GetLength() const { return static_cast<int>(wcslen(m_pstr)); }
CStdString::operator LPCWSTR() const { return m_pstr; }
LPCWSTR CStdString::GetData() const { return m_pstr; }
bool CStdString::IsEmpty() const { return m_pstr[0] == L'\0'; }
WCHAR CStdString::GetAt(int nIndex) const { return m_pstr[nIndex]; }
WCHAR CStdString::operator[](int nIndex) const { return m_pstr[nIndex]; }
// No bounds check: the caller keeps nIndex inside the current text, since overwriting the
// terminator would leave the length undefined.
void CStdString::SetAt(int nIndex, WCHAR ch) { m_pstr[nIndex] = ch; }

// Returns to the local buffer and releases any heap block, so a pointer obtained earlier from
// GetData may no longer be valid.
void CStdString::Empty() {
    if (m_pstr != m_szBuffer) free(m_pstr);
    m_pstr = m_szBuffer;
    m_szBuffer[0] = L'\0';
}

// Replaces the text with nLen characters of pstr; a negative cchMax means up to the terminator.
// With an explicit count the source must really have that many characters, because the count is
// not checked against its length. If memory runs out, the old text stays.
void CStdString::Assign(LPCWSTR pstr, int cchMax) {
    if (pstr == nullptr) pstr = L"";
    int nLen = cchMax < 0 ? static_cast<int>(wcslen(pstr)) : cchMax;
    // The source may live inside this string's own buffer (Mid, Trim...).
    std::wstring hold;
    // The copy must be made before the storage changes, as the free or realloc below could destroy
    // the source. The range includes the terminator, so a pointer to the very end of the text
    // counts as inside too.
    if (pstr >= m_pstr && pstr <= m_pstr + GetLength()) {
        hold.assign(pstr, nLen);
        pstr = hold.c_str();
    }
    if (nLen > MAX_LOCAL_STRING_LEN) {
        if (m_pstr == m_szBuffer) {
            LPWSTR p = static_cast<LPWSTR>(malloc((nLen + 1) * sizeof(WCHAR)));
            if (!p) return;
            m_pstr = p;
        } else if (nLen > GetLength()) {
            // Storing the result in p first keeps m_pstr valid when realloc fails.
            LPWSTR p = static_cast<LPWSTR>(realloc(m_pstr, (nLen + 1) * sizeof(WCHAR)));
            if (!p) return;
            m_pstr = p;
        }
    } else if (m_pstr != m_szBuffer) {
        free(m_pstr);
        m_pstr = m_szBuffer;
    }
    wmemmove(m_pstr, pstr, nLen);
    m_pstr[nLen] = L'\0';
}

// Adds pstr behind the current text; null adds nothing, and a failed allocation leaves the text as
// it was. Appending a string to itself works because the source is copied to hold first.
void CStdString::Append(LPCWSTR pstr) {
    if (!pstr) return;
    std::wstring hold;
    if (pstr >= m_pstr && pstr <= m_pstr + GetLength()) {
        hold.assign(pstr);
        pstr = hold.c_str();
    }
    int nCur = GetLength();
    int nAdd = static_cast<int>(wcslen(pstr));
    int nNewLength = nCur + nAdd;
    if (nNewLength > MAX_LOCAL_STRING_LEN) {
        if (m_pstr == m_szBuffer) {
            LPWSTR p = static_cast<LPWSTR>(malloc((nNewLength + 1) * sizeof(WCHAR)));
            if (!p) return;
            // Unlike Assign, the old text must survive the move to the heap; nCur + 1 carries the
            // terminator along.
            wmemcpy(p, m_szBuffer, nCur + 1);
            m_pstr = p;
        } else {
            LPWSTR p = static_cast<LPWSTR>(realloc(m_pstr, (nNewLength + 1) * sizeof(WCHAR)));
            if (!p) return;
            m_pstr = p;
        }
    } else if (m_pstr != m_szBuffer) {
        wmemcpy(m_szBuffer, m_pstr, nCur + 1);
        free(m_pstr);
        m_pstr = m_szBuffer;
    }
    // Starts on the old terminator and copies nAdd + 1 characters, so the new terminator comes
    // from the source.
    wmemcpy(m_pstr + nCur, pstr, nAdd + 1);
}

const CStdString& CStdString::operator=(const CStdString& src) { Assign(src.m_pstr); return *this; }
const CStdString& CStdString::operator=(LPCWSTR pstr) { Assign(pstr); return *this; }
const CStdString& CStdString::operator=(const WCHAR ch) {
    WCHAR s[2] = {ch, 0};
    Assign(s);
    return *this;
}
const CStdString& CStdString::operator=(const char* lpszUtf8) {
    std::wstring w = FromUtf8(lpszUtf8);
    Assign(w.c_str(), static_cast<int>(w.size()));
    return *this;
}
const CStdString& CStdString::operator+=(const CStdString& src) { Append(src.m_pstr); return *this; }
const CStdString& CStdString::operator+=(LPCWSTR pstr) { Append(pstr); return *this; }
const CStdString& CStdString::operator+=(const WCHAR ch) {
    WCHAR s[2] = {ch, 0};
    Append(s);
    return *this;
}
const CStdString& CStdString::operator+=(const char* lpszUtf8) {
    std::wstring w = FromUtf8(lpszUtf8);
    Append(w.c_str());
    return *this;
}
CStdString CStdString::operator+(const CStdString& src) const {
    CStdString s(*this);
    s.Append(src.m_pstr);
    return s;
}
CStdString CStdString::operator+(LPCWSTR pstr) const {
    CStdString s(*this);
    s.Append(pstr);
    return s;
}

// A null argument compares like an empty string, and the comparison operators below inherit this.
int CStdString::Compare(LPCWSTR lpsz) const { return wcscmp(m_pstr, lpsz ? lpsz : L""); }
int CStdString::CompareNoCase(LPCWSTR lpsz) const { return _wcsicmp(m_pstr, lpsz ? lpsz : L""); }
bool CStdString::operator==(LPCWSTR str) const { return Compare(str) == 0; }
bool CStdString::operator!=(LPCWSTR str) const { return Compare(str) != 0; }
bool CStdString::operator<=(LPCWSTR str) const { return Compare(str) <= 0; }
bool CStdString::operator<(LPCWSTR str) const { return Compare(str) < 0; }
bool CStdString::operator>=(LPCWSTR str) const { return Compare(str) >= 0; }
bool CStdString::operator>(LPCWSTR str) const { return Compare(str) > 0; }

void CStdString::MakeUpper() { _wcsupr(m_pstr); }
void CStdString::MakeLower() { _wcslwr(m_pstr); }

void CStdString::TrimLeft() {
    LPCWSTR p = m_pstr;
    while (*p && iswspace(*p)) p++;
    // p points into this string's own text, which Assign handles through its overlap copy.
    if (p != m_pstr) Assign(p);
}

// Scans down to the first character as well, so a text of white space alone
// ends up empty.
void CStdString::TrimRight() {
    int n = GetLength();
    while (n > 0 && iswspace(m_pstr[n - 1])) n--;
    if (n != GetLength()) Assign(m_pstr, n);
}

void CStdString::Trim() {
    // Trimming the left side first leaves an all-blank text empty, so TrimRight then has nothing
    // to scan.
    TrimLeft();
    TrimRight();
}

// Clamps the count to the text, so a negative length gives an empty string and an excessive one
// gives the whole text.
CStdString CStdString::Left(int iLength) const {
    if (iLength < 0) iLength = 0;
    if (iLength > GetLength()) iLength = GetLength();
    return CStdString(m_pstr, iLength);
}

// A negative iLength means the rest of the text, and a start at or past the end gives an empty
// string. On "hello", Mid(3, 10) is cut to 5 - 3 = 2 characters and returns "lo".
CStdString CStdString::Mid(int iPos, int iLength) const {
    int nLen = GetLength();
    if (iPos < 0) iPos = 0;
    if (iPos >= nLen) return CStdString();
    if (iLength < 0 || iPos + iLength > nLen) iLength = nLen - iPos;
    return CStdString(m_pstr + iPos, iLength);
}

CStdString CStdString::Right(int iLength) const {
    int nLen = GetLength();
    if (iLength < 0) iLength = 0;
    if (iLength > nLen) iLength = nLen;
    return CStdString(m_pstr + nLen - iLength, iLength);
}

// Takes only the unbroken run at the start: "12a3" with the set "0123456789" gives "12", whereas
// GetAllSpanIncluding gives "123".
CStdString CStdString::SpanIncluding(LPCWSTR pstrSet) const {
    return Left(static_cast<int>(wcsspn(m_pstr, pstrSet ? pstrSet : L"")));
}

CStdString CStdString::SpanExcluding(LPCWSTR pstrSet) const {
    return Left(static_cast<int>(wcscspn(m_pstr, pstrSet ? pstrSet : L"")));
}

// Filters src into dst, keeping the order. The caller provides dst with room for the whole of src
// plus a terminator, as every character may match.
void CStdString::CopySpanIncluding(LPCWSTR src, LPWSTR dst, LPCWSTR pstrSet) {
    for (; *src; ++src)
        if (pstrSet && wcschr(pstrSet, *src)) *dst++ = *src;
    *dst = L'\0';
}

void CStdString::CopySpanExcluding(LPCWSTR src, LPWSTR dst, LPCWSTR pstrSet) {
    for (; *src; ++src)
        if (!pstrSet || !wcschr(pstrSet, *src)) *dst++ = *src;
    *dst = L'\0';
}

CStdString CStdString::GetAllSpanIncluding(LPCWSTR pstrSet) const {
    // Sized for the case where no character is dropped, plus the terminator.
    std::vector<WCHAR> buf(GetLength() + 1);
    CopySpanIncluding(m_pstr, buf.data(), pstrSet);
    return CStdString(buf.data());
}

CStdString CStdString::GetAllSpanExcluding(LPCWSTR pstrSet) const {
    std::vector<WCHAR> buf(GetLength() + 1);
    CopySpanExcluding(m_pstr, buf.data(), pstrSet);
    return CStdString(buf.data());
}

// Returns an index counted from the start of the string, not from iPos. Starting exactly at the
// end is allowed and finds nothing.
int CStdString::Find(WCHAR ch, int iPos) const {
    if (iPos < 0 || iPos > GetLength()) return -1;
    LPCWSTR p = wcschr(m_pstr + iPos, ch);
    // wcschr also matches the terminator, so a search for L'\0' is turned into "not found" here.
    if (!p || ch == L'\0') return -1;
    return static_cast<int>(p - m_pstr);
}

int CStdString::Find(LPCWSTR pstrSub, int iPos) const {
    if (!pstrSub || iPos < 0 || iPos > GetLength()) return -1;
    LPCWSTR p = wcsstr(m_pstr + iPos, pstrSub);
    if (!p) return -1;
    return static_cast<int>(p - m_pstr);
}

int CStdString::ReverseFind(WCHAR ch) const {
    LPCWSTR p = wcsrchr(m_pstr, ch);
    if (!p || ch == L'\0') return -1;
    return static_cast<int>(p - m_pstr);
}

// Returns the number of replacements. The result is built in out and assigned at the end, so the
// arguments may point into this string.
int CStdString::Replace(LPCWSTR pstrFrom, LPCWSTR pstrTo) {
    // An empty search text would match at the same place forever.
    if (!pstrFrom || !*pstrFrom) return 0;
    if (!pstrTo) pstrTo = L"";
    size_t nFrom = wcslen(pstrFrom);
    std::wstring out;
    int nCount = 0;
    LPCWSTR p = m_pstr;
    for (;;) {
        LPCWSTR hit = wcsstr(p, pstrFrom);
        if (!hit) break;
        out.append(p, hit - p);
        out.append(pstrTo);
        // Continues behind the hit in the original text, so inserted text is not searched again:
        // replacing "a" with "aa" in "aba" gives "aabaa" and returns 2.
        p = hit + nFrom;
        nCount++;
    }
    if (nCount == 0) return 0;
    out.append(p);
    Assign(out.c_str(), static_cast<int>(out.size()));
    return nCount;
}

// Removes nCount characters from nIndex on and returns the new length. On "hello", Delete(1, 2)
// joins "h" and "lo" and returns 3. A negative index is moved to 0 without shortening the count.
int CStdString::Delete(int nIndex, int nCount) {
    int nLen = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nCount < 0) nCount = 0;
    if (nIndex > nLen) nIndex = nLen;
    if (nIndex + nCount > nLen) nCount = nLen - nIndex;
    if (nCount > 0) {
        std::wstring s(m_pstr, nIndex);
        s.append(m_pstr + nIndex + nCount);
        Assign(s.c_str(), static_cast<int>(s.size()));
    }
    return GetLength();
}

namespace {
// Output that does not fit is cut at the buffer's end, never past it.
int FormatInto(CStdString& s, WCHAR* buf, int cch, LPCWSTR fmt, va_list args) {
    int n = _vsnwprintf(buf, cch - 1, fmt, args);
    // _vsnwprintf writes no terminator when the output fills the space exactly or is cut, so one
    // is set here in any case.
    buf[cch - 1] = L'\0';
    // A cut result is reported as a negative value, so the stored length is counted instead.
    if (n < 0 || n > cch - 1) n = static_cast<int>(wcslen(buf));
    s.Assign(buf, n);
    return n;
}
}  // namespace

// Keeps at most 1024 characters and returns the number stored. The text is formatted into buf
// before this string changes, so its own text may be one of the arguments.
int CStdString::Format(LPCWSTR pstrFormat, ...) {
    WCHAR buf[1025];
    va_list args;
    va_start(args, pstrFormat);
    int n = FormatInto(*this, buf, 1025, pstrFormat, args);
    va_end(args);
    return n;
}

// Works like Format with a smaller stack buffer, keeping at most 63 characters.
int CStdString::SmallFormat(LPCWSTR pstrFormat, ...) {
    WCHAR buf[64];
    va_list args;
    va_start(args, pstrFormat);
    int n = FormatInto(*this, buf, 64, pstrFormat, args);
    va_end(args);
    return n;
}

}  // namespace LumoraCore
