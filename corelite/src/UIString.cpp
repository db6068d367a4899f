/*
 * Implements a wide string whose copies share one reference-counted buffer until one of them is
 * changed. m_pchData points at the text, and a CUIStringData header with reference count, length
 * and capacity lies directly before it. A count of 1 means a private buffer, more than 1 a shared
 * one, and a negative count marks a locked buffer or the common empty text. Changing methods first
 * obtain a buffer of their own through CopyBeforeWrite, AllocBeforeWrite or GetBuffer. Code that
 * writes through GetBuffer must call ReleaseBuffer afterwards to bring the stored length up to
 * date.
 */
#include "UIString.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>
#include <string>
#include <vector>

namespace {

// The one empty text: never counted, never freed, never written.
struct EmptyRep
{
    // The terminator has to follow the header directly, because GetData steps back one header from
    // the text.
    CUIStringData header;
    wchar_t terminator;
};
EmptyRep g_empty = {{-1, 0, 0}, 0};

inline CUIStringData* EmptyData() { return &g_empty.header; }

// Ordinal walk over unsigned code units up to the first difference or the first 0.
int OrdinalCompare(const wchar_t* a, const wchar_t* b)
{
    // Null counts as empty text, so it equals an empty string and sorts before any other.
    if (!a) a = L"";
    if (!b) b = L"";
    for (;; ++a, ++b) {
        unsigned ua = static_cast<unsigned short>(*a);
        unsigned ub = static_cast<unsigned short>(*b);
        if (ua != ub) return ua < ub ? -1 : 1;
        if (ua == 0) return 0;
    }
}

// True for null and for addresses below 65536, the range Windows programs use to pass resource
// identifiers in place of pointers.
inline bool IsLowPointer(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) >> 16) == 0;
}

// Bytes above 0x7F widen as signed values, as stored texts of the system expect.
inline wchar_t WidenByte(char ch)
{
    // 0x41 becomes 0x0041, but 0xE9 becomes 0xFFE9. No code page is involved, unlike in the
    // conversions from char strings.
    return static_cast<wchar_t>(static_cast<short>(static_cast<signed char>(ch)));
}

// The end is included, so a pointer to the terminator counts as inside.
inline bool PointsInto(const wchar_t* p, const wchar_t* begin, int count)
{
    return p >= begin && p <= begin + count;
}

} // namespace

// ---- protected machinery ----------------------------------------------------------------------

void CUIString::Init() { m_pchData = EmptyData()->data(); }

// Works only while m_pchData is the start of a text set by Init or AllocBuffer, never a position
// within it.
CUIStringData* CUIString::GetData() const
{
    return reinterpret_cast<CUIStringData*>(m_pchData) - 1;
}

// Replaces m_pchData without releasing the old buffer, so the caller must hold on to that buffer
// or have released it. The length is set to the full capacity at once; the caller fills all nLen
// characters or corrects the length.
void CUIString::AllocBuffer(int nLen)
{
    if (nLen <= 0) {
        Init();
        return;
    }
    size_t bytes = sizeof(CUIStringData) + (static_cast<size_t>(nLen) + 1) * sizeof(wchar_t);
    // If this throws, m_pchData has not changed yet and the object still has its previous text.
    CUIStringData* pData = static_cast<CUIStringData*>(::operator new(bytes));
    pData->nRefs = 1;
    pData->nDataLength = nLen;
    pData->nAllocLength = nLen;
    pData->data()[nLen] = 0;
    m_pchData = pData->data();
}

void CUIString::FreeData(CUIStringData* pData) { ::operator delete(pData); }

// Gives up this object's share and falls back to the empty text, so the object stays usable.
void CUIString::Release()
{
    Release(GetData());
    Init();
}

void CUIString::Release(CUIStringData* pData)
{
    // The empty text is static storage and must never reach FreeData.
    if (pData == EmptyData()) return;
    // The test is <= 0 because a locked buffer goes from -1 to -2 and still has to be freed by its
    // single owner.
    if (InterlockedDecrement(&pData->nRefs) <= 0) FreeData(pData);
}

// For overwriting: the old text is lost whenever the buffer is shared or too small. Use
// CopyBeforeWrite where the text must survive.
void CUIString::AllocBeforeWrite(int nLen)
{
    CUIStringData* pData = GetData();
    if (pData->nRefs > 1 || nLen > pData->nAllocLength) {
        Release();
        AllocBuffer(nLen);
    }
}

// Gives this object a private copy when the buffer is shared. It returns at once for private and
// locked buffers and also for the empty text, so callers must rule out the empty text before they
// write.
void CUIString::CopyBeforeWrite()
{
    CUIStringData* pOld = GetData();
    if (pOld->nRefs <= 1) return;
    AllocBuffer(pOld->nDataLength);
    if (pOld->nDataLength > 0)
        memcpy(m_pchData, pOld->data(), (pOld->nDataLength + 1) * sizeof(wchar_t));
    // Released last, because the old buffer is the source of the copy.
    Release(pOld);
}

// Fills dest with part of this text. dest must own no buffer, since its pointer is simply
// replaced, and the caller must have checked the range. The nExtraLen places count toward the
// length but are left unset.
void CUIString::AllocCopy(CUIString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const
{
    int nNewLen = nCopyLen + nExtraLen;
    if (nNewLen <= 0) {
        dest.Init();
        return;
    }
    dest.AllocBuffer(nNewLen);
    if (nCopyLen > 0) memcpy(dest.m_pchData, m_pchData + nCopyIndex, nCopyLen * sizeof(wchar_t));
}

void CUIString::AssignCopy(int nSrcLen, const wchar_t* pszSrcData)
{
    AllocBeforeWrite(nSrcLen);
    // With a length of 0 the string may now be the common empty text, which must not be written.
    if (GetData() == EmptyData()) return;
    // memmove, because the source may lie in this very buffer, as when a string is assigned its
    // own tail.
    if (nSrcLen > 0) memmove(m_pchData, pszSrcData, nSrcLen * sizeof(wchar_t));
    GetData()->nDataLength = nSrcLen;
    m_pchData[nSrcLen] = 0;
}

// Builds the joined text in a new buffer and does not release the old one: the + operators call it
// on fresh objects, and ConcatInPlace releases the old buffer itself.
void CUIString::ConcatCopy(int nSrc1Len, const wchar_t* pszSrc1Data, int nSrc2Len,
                           const wchar_t* pszSrc2Data)
{
    int nNewLen = nSrc1Len + nSrc2Len;
    if (nNewLen <= 0) {
        Init();
        return;
    }
    AllocBuffer(nNewLen);
    if (nSrc1Len > 0) memcpy(m_pchData, pszSrc1Data, nSrc1Len * sizeof(wchar_t));
    if (nSrc2Len > 0) memcpy(m_pchData + nSrc1Len, pszSrc2Data, nSrc2Len * sizeof(wchar_t));
}

void CUIString::ConcatInPlace(int nSrcLen, const wchar_t* pszSrcData)
{
    if (nSrcLen <= 0) return;
    CUIStringData* pData = GetData();
    // With length 5 and capacity 8, 3 more characters fit in place, while 4 lead to a new buffer
    // of exactly 9. The empty text has capacity 0 and so always takes the copying path.
    if (pData->nRefs > 1 || pData->nDataLength + nSrcLen > pData->nAllocLength) {
        // The old buffer stays alive until the copy is made, so appending to itself works.
        ConcatCopy(pData->nDataLength, pData->data(), nSrcLen, pszSrcData);
        Release(pData);
    } else {
        memmove(m_pchData + pData->nDataLength, pszSrcData, nSrcLen * sizeof(wchar_t));
        pData->nDataLength += nSrcLen;
        m_pchData[pData->nDataLength] = 0;
    }
}

int CUIString::SafeStrlen(const wchar_t* psz)
{
    return psz ? static_cast<int>(wcslen(psz)) : 0;
}

// With a null pszDest it returns the size needed, terminator included. If the result does not fit,
// WideCharToMultiByte fails and pszDest becomes empty, not a shortened text.
int CUIString::_UnicodeToANSI(char* pszDest, const wchar_t* pszSrc, unsigned nDestSize)
{
    if (pszDest && nDestSize == 0) return 0;
    if (!pszSrc) pszSrc = L"";
    if (!pszDest) return WideCharToMultiByte(CP_ACP, 0, pszSrc, -1, nullptr, 0, nullptr, nullptr);
    int n = WideCharToMultiByte(CP_ACP, 0, pszSrc, -1, pszDest, static_cast<int>(nDestSize),
                                nullptr, nullptr);
    if (n <= 0) {
        pszDest[0] = 0;
        n = 0;
    }
    pszDest[nDestSize - 1] = 0;
    return n;
}

// Mirror of _UnicodeToANSI: nDestSize counts wide characters, and the returned count includes the
// terminator.
int CUIString::_ANSIToUnicode(wchar_t* pszDest, const char* pszSrc, unsigned nDestSize)
{
    if (pszDest && nDestSize == 0) return 0;
    if (!pszSrc) pszSrc = "";
    if (!pszDest) return MultiByteToWideChar(CP_ACP, 0, pszSrc, -1, nullptr, 0);
    int n = MultiByteToWideChar(CP_ACP, 0, pszSrc, -1, pszDest, static_cast<int>(nDestSize));
    if (n <= 0) {
        pszDest[0] = 0;
        n = 0;
    }
    pszDest[nDestSize - 1] = 0;
    return n;
}

// ---- construction ---------------------------------------------------------------------------

CUIString::CUIString() { Init(); }

// Normally shares the source's buffer and raises its count, so no text is copied.
CUIString::CUIString(const CUIString& src)
{
    CUIStringData* pSrc = src.GetData();
    if (pSrc->nRefs >= 0) {
        m_pchData = src.m_pchData;
        InterlockedIncrement(&pSrc->nRefs);
        return;
    }
    // A locked source is never shared: take a private copy of its text.
    Init();
    // The copy ends at the first zero character, since the length is measured, not taken from the
    // header.
    int n = SafeStrlen(src.m_pchData);
    if (n > 0) {
        AllocBuffer(n);
        memcpy(m_pchData, src.m_pchData, n * sizeof(wchar_t));
    }
}

CUIString::CUIString(const wchar_t* psz)
{
    Init();
    if (!psz || IsLowPointer(psz)) return;
    int n = SafeStrlen(psz);
    if (n > 0) {
        AllocBuffer(n);
        memcpy(m_pchData, psz, n * sizeof(wchar_t));
    }
}

// Copies exactly nLength characters, embedded zeros included; AllocBuffer has already placed the
// terminator.
CUIString::CUIString(const wchar_t* pch, int nLength)
{
    Init();
    if (!pch || nLength <= 0) return;
    AllocBuffer(nLength);
    memcpy(m_pchData, pch, nLength * sizeof(wchar_t));
}

CUIString::CUIString(wchar_t ch, int nRepeat)
{
    Init();
    if (nRepeat <= 0) return;
    AllocBuffer(nRepeat);
    for (int i = 0; i < nRepeat; ++i) m_pchData[i] = ch;
}

CUIString::CUIString(const char* psz)
{
    Init();
    int n = psz ? static_cast<int>(strlen(psz)) : 0;
    if (n == 0) return;
    AllocBuffer(n);
    // n counts bytes, an upper bound for the characters produced. Two double-byte characters take
    // 4 bytes and give 2 characters, so ReleaseBuffer measures the real length afterwards.
    _ANSIToUnicode(m_pchData, psz, n + 1);
    ReleaseBuffer();
}

CUIString::CUIString(const unsigned char* psz) : CUIString(reinterpret_cast<const char*>(psz)) {}

CUIString::CUIString(const char* pch, int nLength)
{
    Init();
    if (!pch || nLength <= 0) return;
    AllocBuffer(nLength);
    // With an explicit byte count the conversion writes no terminator, so length and terminator
    // are set by hand below.
    int n = MultiByteToWideChar(CP_ACP, 0, pch, nLength, m_pchData, nLength);
    if (n < 0) n = 0;
    GetData()->nDataLength = n;
    m_pchData[n] = 0;
}

CUIString::~CUIString() { Release(GetData()); }

// ---- assignment -----------------------------------------------------------------------------

CUIString& CUIString::operator=(const CUIString& src)
{
    // Covers self-assignment and two strings that already share one buffer.
    if (m_pchData == src.m_pchData) return *this;
    CUIStringData* pMine = GetData();
    CUIStringData* pSrc = src.GetData();
    // A locked target keeps its own buffer and a locked source may not be shared, so the text is
    // copied. An empty source also has a negative count and takes this path with length 0.
    if ((pMine->nRefs < 0 && pMine != EmptyData()) || pSrc->nRefs < 0) {
        AssignCopy(pSrc->nDataLength, src.m_pchData);
    } else {
        InterlockedIncrement(&pSrc->nRefs);
        Release();
        m_pchData = src.m_pchData;
    }
    return *this;
}

CUIString& CUIString::operator=(const wchar_t* psz)
{
    if (!psz || IsLowPointer(psz)) psz = L"";
    AssignCopy(SafeStrlen(psz), psz);
    return *this;
}

CUIString& CUIString::operator=(const char* psz)
{
    int n = psz ? static_cast<int>(strlen(psz)) : 0;
    if (n == 0) {
        AssignCopy(0, L"");
        return *this;
    }
    // The old text is dropped before the conversion. The byte count bounds the number of
    // characters, and ReleaseBuffer sets the true length.
    AllocBeforeWrite(n);
    _ANSIToUnicode(m_pchData, psz, n + 1);
    ReleaseBuffer();
    return *this;
}

CUIString& CUIString::operator=(const unsigned char* psz)
{
    return operator=(reinterpret_cast<const char*>(psz));
}

CUIString& CUIString::operator=(wchar_t ch)
{
    AssignCopy(1, &ch);
    return *this;
}

CUIString& CUIString::operator=(char ch)
{
    wchar_t w = WidenByte(ch);
    AssignCopy(1, &w);
    return *this;
}

// ---- concatenation --------------------------------------------------------------------------

CUIString operator+(const CUIString& s1, const CUIString& s2)
{
    CUIString s;
    s.ConcatCopy(s1.GetData()->nDataLength, s1.m_pchData, s2.GetData()->nDataLength, s2.m_pchData);
    return s;
}

CUIString operator+(const CUIString& s, const wchar_t* psz)
{
    CUIString r;
    // psz may be null: its length is then 0 and ConcatCopy never reads it.
    r.ConcatCopy(s.GetData()->nDataLength, s.m_pchData, CUIString::SafeStrlen(psz), psz);
    return r;
}

CUIString operator+(const wchar_t* psz, const CUIString& s)
{
    CUIString r;
    r.ConcatCopy(CUIString::SafeStrlen(psz), psz, s.GetData()->nDataLength, s.m_pchData);
    return r;
}

CUIString operator+(const CUIString& s, wchar_t ch)
{
    CUIString r;
    r.ConcatCopy(s.GetData()->nDataLength, s.m_pchData, 1, &ch);
    return r;
}

CUIString operator+(wchar_t ch, const CUIString& s)
{
    CUIString r;
    r.ConcatCopy(1, &ch, s.GetData()->nDataLength, s.m_pchData);
    return r;
}

CUIString operator+(const CUIString& s, char ch) { return s + WidenByte(ch); }

CUIString operator+(char ch, const CUIString& s) { return WidenByte(ch) + s; }

CUIString& CUIString::operator+=(const wchar_t* psz)
{
    ConcatInPlace(SafeStrlen(psz), psz);
    return *this;
}

CUIString& CUIString::operator+=(wchar_t ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

// Appending a string to itself works, because ConcatInPlace keeps the source text intact until it
// has been copied.
CUIString& CUIString::operator+=(const CUIString& src)
{
    ConcatInPlace(src.GetData()->nDataLength, src.m_pchData);
    return *this;
}

CUIString& CUIString::operator+=(char ch)
{
    wchar_t w = WidenByte(ch);
    ConcatInPlace(1, &w);
    return *this;
}

// ---- attributes -----------------------------------------------------------------------------

int CUIString::GetLength() const { return GetData()->nDataLength; }
int CUIString::GetAllocLength() const { return GetData()->nAllocLength; }
BOOL CUIString::IsEmpty() const { return GetData()->nDataLength == 0; }

void CUIString::Empty()
{
    CUIStringData* pData = GetData();
    if (pData->nDataLength == 0) return;
    // A locked buffer stays in place and stays locked, with its text cut to nothing; other buffers
    // are released.
    if (pData->nRefs < 0) {
        pData->nDataLength = 0;
        m_pchData[0] = 0;
    } else {
        Release();
    }
}

// The index is not checked. It must lie between 0 and the length, where the length itself reads
// the terminator.
wchar_t CUIString::GetAt(int nIndex) const { return m_pchData[nIndex]; }
wchar_t CUIString::operator[](int nIndex) const { return m_pchData[nIndex]; }

// Copies a shared buffer first, so other strings keep their text. nIndex must be below the length,
// which also rules out an empty string.
void CUIString::SetAt(int nIndex, wchar_t ch)
{
    CopyBeforeWrite();
    m_pchData[nIndex] = ch;
}

// The pointer leads straight into the buffer and may become stale as soon as the string changes or
// is destroyed.
CUIString::operator const wchar_t*() const { return m_pchData; }

// ---- comparison -----------------------------------------------------------------------------

int CUIString::Compare(const wchar_t* psz) const { return OrdinalCompare(m_pchData, psz); }
int CUIString::CompareNoCase(const wchar_t* psz) const { return _wcsicmp(m_pchData, psz ? psz : L""); }
// Orders by the C runtime's current locale, while Compare goes by character codes.
int CUIString::Collate(const wchar_t* psz) const { return wcscoll(m_pchData, psz ? psz : L""); }
int CUIString::CollateNoCase(const wchar_t* psz) const { return _wcsicoll(m_pchData, psz ? psz : L""); }

// These operators reach the text through the const wchar_t* conversion, so they compare up to the
// first zero character and ignore the stored length.
bool operator==(const CUIString& a, const CUIString& b) { return OrdinalCompare(a, b) == 0; }
bool operator==(const CUIString& a, const wchar_t* b) { return OrdinalCompare(a, b) == 0; }
bool operator==(const wchar_t* a, const CUIString& b) { return OrdinalCompare(a, b) == 0; }
bool operator!=(const CUIString& a, const CUIString& b) { return OrdinalCompare(a, b) != 0; }
bool operator!=(const CUIString& a, const wchar_t* b) { return OrdinalCompare(a, b) != 0; }
bool operator!=(const wchar_t* a, const CUIString& b) { return OrdinalCompare(a, b) != 0; }
bool operator<(const CUIString& a, const CUIString& b) { return OrdinalCompare(a, b) < 0; }
bool operator<(const CUIString& a, const wchar_t* b) { return OrdinalCompare(a, b) < 0; }
bool operator<(const wchar_t* a, const CUIString& b) { return OrdinalCompare(a, b) < 0; }
bool operator>(const CUIString& a, const CUIString& b) { return OrdinalCompare(a, b) > 0; }
bool operator>(const CUIString& a, const wchar_t* b) { return OrdinalCompare(a, b) > 0; }
bool operator>(const wchar_t* a, const CUIString& b) { return OrdinalCompare(a, b) > 0; }
bool operator<=(const CUIString& a, const CUIString& b) { return OrdinalCompare(a, b) <= 0; }
bool operator<=(const CUIString& a, const wchar_t* b) { return OrdinalCompare(a, b) <= 0; }
bool operator<=(const wchar_t* a, const CUIString& b) { return OrdinalCompare(a, b) <= 0; }
bool operator>=(const CUIString& a, const CUIString& b) { return OrdinalCompare(a, b) >= 0; }
bool operator>=(const CUIString& a, const wchar_t* b) { return OrdinalCompare(a, b) >= 0; }
bool operator>=(const wchar_t* a, const CUIString& b) { return OrdinalCompare(a, b) >= 0; }

// ---- extraction -----------------------------------------------------------------------------

CUIString CUIString::Mid(int nFirst) const { return Mid(nFirst, GetData()->nDataLength - nFirst); }

// Out-of-range arguments are clamped, not refused: on "hello", Mid(3, 10) reduces nCount to 2 and
// returns "lo". A start past the end gives empty text.
CUIString CUIString::Mid(int nFirst, int nCount) const
{
    int nLen = GetData()->nDataLength;
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    CUIString dest;
    if (nFirst > nLen) return dest;
    if (nCount > nLen - nFirst) nCount = nLen - nFirst;
    // Asking for the whole text returns a copy that shares the buffer.
    if (nFirst == 0 && nCount == nLen) return *this;
    AllocCopy(dest, nCount, nFirst, 0);
    return dest;
}

CUIString CUIString::Left(int nCount) const
{
    if (nCount < 0) nCount = 0;
    if (nCount >= GetData()->nDataLength) return *this;
    CUIString dest;
    AllocCopy(dest, nCount, 0, 0);
    return dest;
}

CUIString CUIString::Right(int nCount) const
{
    int nLen = GetData()->nDataLength;
    if (nCount < 0) nCount = 0;
    if (nCount >= nLen) return *this;
    CUIString dest;
    // Right(2) of "hello" copies 2 characters from index 3. Larger requests were answered above by
    // sharing the whole string.
    AllocCopy(dest, nCount, nLen - nCount, 0);
    return dest;
}

CUIString CUIString::SpanIncluding(const wchar_t* pszCharSet) const
{
    // A null set matches nothing and gives empty text, whereas in SpanExcluding a null set
    // excludes nothing and gives the whole text.
    return Left(pszCharSet ? static_cast<int>(wcsspn(m_pchData, pszCharSet)) : 0);
}

CUIString CUIString::SpanExcluding(const wchar_t* pszCharSet) const
{
    return Left(static_cast<int>(wcscspn(m_pchData, pszCharSet ? pszCharSet : L"")));
}

// ---- search ---------------------------------------------------------------------------------

int CUIString::Find(wchar_t ch) const { return Find(ch, 0); }

int CUIString::Find(wchar_t ch, int nStart) const
{
    if (nStart < 0) nStart = 0;
    // Searching for the zero character returns -1; the terminator does not count as a match.
    if (nStart >= GetData()->nDataLength || ch == 0) return -1;
    for (const wchar_t* p = m_pchData + nStart; *p; ++p)
        if (*p == ch) return static_cast<int>(p - m_pchData);
    return -1;
}

int CUIString::Find(const wchar_t* pszSub) const { return Find(pszSub, 0); }

int CUIString::Find(const wchar_t* pszSub, int nStart) const
{
    if (nStart < 0) nStart = 0;
    // A start equal to the length is allowed, so an empty pszSub is found there, at the end of the
    // text.
    if (nStart > GetData()->nDataLength) return -1;
    if (!pszSub || !*pszSub) return nStart;
    const wchar_t* p = wcsstr(m_pchData + nStart, pszSub);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

// Scans forward and keeps the last hit, so it always reads the text up to its terminator.
int CUIString::ReverseFind(wchar_t ch) const
{
    int found = -1;
    if (ch == 0) return -1;
    for (const wchar_t* p = m_pchData; *p; ++p)
        if (*p == ch) found = static_cast<int>(p - m_pchData);
    return found;
}

int CUIString::FindOneOf(const wchar_t* pszCharSet) const
{
    if (!pszCharSet) return -1;
    const wchar_t* p = wcspbrk(m_pchData, pszCharSet);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

// ---- modification ---------------------------------------------------------------------------

void CUIString::MakeUpper()
{
    CopyBeforeWrite();
    // CopyBeforeWrite may leave the common empty text in place, and that must not be written.
    if (GetData() != EmptyData()) _wcsupr(m_pchData);
}

void CUIString::MakeLower()
{
    CopyBeforeWrite();
    if (GetData() != EmptyData()) _wcslwr(m_pchData);
}

void CUIString::MakeReverse()
{
    CopyBeforeWrite();
    if (GetData() != EmptyData()) _wcsrev(m_pchData);
}

int CUIString::Replace(wchar_t chOld, wchar_t chNew)
{
    if (chOld == chNew) return 0;
    int nCount = 0;
    int nLen = GetData()->nDataLength;
    for (int i = 0; i < nLen; ++i) {
        if (m_pchData[i] != chOld) continue;
        // The private copy is made at the first match, so a string without matches stays shared.
        if (nCount == 0) CopyBeforeWrite();
        m_pchData[i] = chNew;
        ++nCount;
    }
    return nCount;
}

int CUIString::Replace(const wchar_t* pszOld, const wchar_t* pszNew)
{
    int nOldLen = SafeStrlen(pszOld);
    if (nOldLen == 0) return 0;
    // The arguments may point into this string, whose buffer can move below.
    std::wstring oldText(pszOld, nOldLen);
    std::wstring newText(pszNew ? pszNew : L"");
    int nNewLen = static_cast<int>(newText.size());

    int nCount = 0;
    {
        const wchar_t* pStart = m_pchData;
        const wchar_t* pEnd = m_pchData + GetData()->nDataLength;
        // wcsstr stops at a zero character. Stepping over it lets the search go on in the text
        // behind an embedded zero; the replacing loop below does the same.
        while (pStart < pEnd) {
            const wchar_t* pTarget;
            while ((pTarget = wcsstr(pStart, oldText.c_str())) != nullptr) {
                ++nCount;
                pStart = pTarget + nOldLen;
            }
            pStart += wcslen(pStart) + 1;
        }
    }
    if (nCount == 0) return 0;

    CopyBeforeWrite();
    int nLen = GetData()->nDataLength;
    // The final length is known before any change, so the buffer grows at most once. Replacing X
    // by YY in "aXbX": 4 + (2 - 1) * 2 = 6.
    int nReplacedLen = nLen + (nNewLen - nOldLen) * nCount;
    CUIStringData* pOld = GetData();
    if (pOld->nAllocLength < nReplacedLen) {
        AllocBuffer(nReplacedLen);
        memcpy(m_pchData, pOld->data(), (nLen + 1) * sizeof(wchar_t));
        Release(pOld);
    }

    wchar_t* pStart = m_pchData;
    wchar_t* pEnd = m_pchData + nLen;
    while (pStart < pEnd) {
        wchar_t* pTarget;
        while ((pTarget = wcsstr(pStart, oldText.c_str())) != nullptr) {
            // Number of characters behind the match. In "aXbX" the first X is at 1, so 4 - 2 = 2
            // characters, "bX", move one place right before YY is written.
            int nBalance = nLen - static_cast<int>(pTarget - m_pchData + nOldLen);
            memmove(pTarget + nNewLen, pTarget + nOldLen, nBalance * sizeof(wchar_t));
            if (nNewLen > 0) memcpy(pTarget, newText.data(), nNewLen * sizeof(wchar_t));
            // The search resumes behind the inserted text, so replacing "a" by "aa" ends.
            pStart = pTarget + nNewLen;
            nLen += nNewLen - nOldLen;
            // The moved tail has no terminator of its own, and the next wcsstr call needs one.
            m_pchData[nLen] = 0;
            pEnd = m_pchData + nLen;
        }
        pStart += wcslen(pStart) + 1;
    }
    GetData()->nDataLength = nReplacedLen;
    m_pchData[nReplacedLen] = 0;
    return nCount;
}

int CUIString::Remove(wchar_t ch)
{
    CopyBeforeWrite();
    CUIStringData* pData = GetData();
    if (pData == EmptyData()) return 0;
    int nLen = pData->nDataLength;
    int nOut = 0;
    // Compacts in place: nOut never runs ahead of i, so no character is overwritten before it has
    // been read. Returns how many were removed.
    for (int i = 0; i < nLen; ++i)
        if (m_pchData[i] != ch) m_pchData[nOut++] = m_pchData[i];
    m_pchData[nOut] = 0;
    pData->nDataLength = nOut;
    return nLen - nOut;
}

int CUIString::Insert(int nIndex, wchar_t ch)
{
    CopyBeforeWrite();
    int nLen = GetData()->nDataLength;
    if (nIndex < 0) nIndex = 0;
    if (nIndex > nLen) nIndex = nLen;
    int nNewLen = nLen + 1;
    CUIStringData* pOld = GetData();
    if (pOld->nAllocLength < nNewLen) {
        AllocBuffer(nNewLen);
        memcpy(m_pchData, pOld->data(), (nLen + 1) * sizeof(wchar_t));
        Release(pOld);
    }
    // The count includes the terminator: inserting at 1 in a two-character text moves one
    // character and the final zero.
    memmove(m_pchData + nIndex + 1, m_pchData + nIndex, (nNewLen - nIndex) * sizeof(wchar_t));
    m_pchData[nIndex] = ch;
    GetData()->nDataLength = nNewLen;
    return nNewLen;
}

// Returns the resulting length; a null or empty psz changes nothing. nIndex is clamped to the
// text, so a large value appends.
int CUIString::Insert(int nIndex, const wchar_t* psz)
{
    if (nIndex < 0) nIndex = 0;
    int nInsertLen = SafeStrlen(psz);
    int nLen = GetData()->nDataLength;
    if (nInsertLen == 0) return nLen;
    std::wstring copy;
    // psz may lie in this string's own buffer, which is about to be shifted or released, so it is
    // copied out first.
    if (PointsInto(psz, m_pchData, GetData()->nAllocLength)) {
        copy.assign(psz, nInsertLen);
        psz = copy.c_str();
    }
    if (nIndex > nLen) nIndex = nLen;
    CopyBeforeWrite();
    int nNewLen = nLen + nInsertLen;
    CUIStringData* pOld = GetData();
    if (pOld->nAllocLength < nNewLen) {
        AllocBuffer(nNewLen);
        memcpy(m_pchData, pOld->data(), (nLen + 1) * sizeof(wchar_t));
        Release(pOld);
    }
    memmove(m_pchData + nIndex + nInsertLen, m_pchData + nIndex,
            (nLen - nIndex + 1) * sizeof(wchar_t));
    memcpy(m_pchData + nIndex, psz, nInsertLen * sizeof(wchar_t));
    GetData()->nDataLength = nNewLen;
    return nNewLen;
}

// Returns the length before the deletion, not the new one.
int CUIString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0) nIndex = 0;
    int nLenBefore = GetData()->nDataLength;
    if (nCount > 0 && nIndex < nLenBefore) {
        CopyBeforeWrite();
        // On "hello", Delete(3, 10) is cut to 2 characters, and the move below then carries just
        // the terminator.
        if (nCount > nLenBefore - nIndex) nCount = nLenBefore - nIndex;
        memmove(m_pchData + nIndex, m_pchData + nIndex + nCount,
                (nLenBefore - nIndex - nCount + 1) * sizeof(wchar_t));
        GetData()->nDataLength = nLenBefore - nCount;
    }
    return nLenBefore;
}

namespace {
// Counts the matching characters at the start. The terminator ends the run even if the predicate
// would accept zero.
template <class Pred>
int LeadingRun(const wchar_t* p, Pred inRun)
{
    int n = 0;
    while (p[n] && inRun(p[n])) ++n;
    return n;
}

// Index where the final run of matching characters begins, or -1 when the text does not end in one.
template <class Pred>
int TrailingRunStart(const wchar_t* p, Pred inRun)
{
    // Marks where the current run began and forgets it at the next character outside the run: "ab"
    // with two trailing blanks gives 2, while "a b" gives -1.
    int last = -1;
    for (int i = 0; p[i]; ++i) {
        if (inRun(p[i])) {
            if (last < 0) last = i;
        } else {
            last = -1;
        }
    }
    return last;
}
} // namespace

// Returns from the calling method when there is nothing to trim, before a shared buffer would be
// copied. If everything matches, just the terminator moves. The predicate must not contain a comma
// outside parentheses, or the preprocessor would split it into two arguments.
#define CUISTRING_TRIM_LEFT(pred)                                                                 \
    do {                                                                                          \
        int nSkip = LeadingRun(m_pchData, pred);                                                  \
        if (nSkip == 0) return;                                                                   \
        CopyBeforeWrite();                                                                        \
        int nLen = GetData()->nDataLength - nSkip;                                                \
        memmove(m_pchData, m_pchData + nSkip, (nLen + 1) * sizeof(wchar_t));                      \
        GetData()->nDataLength = nLen;                                                            \
    } while (0)

// Cuts the text by placing a terminator where the final run begins. Like the left version, it
// returns from the calling method when nothing matches.
#define CUISTRING_TRIM_RIGHT(pred)                                                                \
    do {                                                                                          \
        int nCut = TrailingRunStart(m_pchData, pred);                                             \
        if (nCut < 0) return;                                                                     \
        CopyBeforeWrite();                                                                        \
        m_pchData[nCut] = 0;                                                                      \
        GetData()->nDataLength = nCut;                                                            \
    } while (0)

void CUIString::TrimLeft()
{
    CUISTRING_TRIM_LEFT([](wchar_t c) { return iswspace(c) != 0; });
}

void CUIString::TrimLeft(wchar_t chTarget)
{
    CUISTRING_TRIM_LEFT([chTarget](wchar_t c) { return c == chTarget; });
}

void CUIString::TrimLeft(const wchar_t* pszTargets)
{
    // The predicate hands pszTargets to wcschr, which needs a valid string, so null has to leave
    // here.
    if (SafeStrlen(pszTargets) == 0) return;
    CUISTRING_TRIM_LEFT([pszTargets](wchar_t c) { return wcschr(pszTargets, c) != nullptr; });
}

void CUIString::TrimRight()
{
    CUISTRING_TRIM_RIGHT([](wchar_t c) { return iswspace(c) != 0; });
}

void CUIString::TrimRight(wchar_t chTarget)
{
    CUISTRING_TRIM_RIGHT([chTarget](wchar_t c) { return c == chTarget; });
}

void CUIString::TrimRight(const wchar_t* pszTargets)
{
    if (SafeStrlen(pszTargets) == 0) return;
    CUISTRING_TRIM_RIGHT([pszTargets](wchar_t c) { return wcschr(pszTargets, c) != nullptr; });
}

void CUIString::Trim()
{
    TrimLeft();
    TrimRight();
}

// ---- buffer access --------------------------------------------------------------------------

wchar_t* CUIString::GetBuffer(int nMinBufLength)
{
    // Gives the caller a private buffer for at least nMinBufLength characters, with the old text
    // and length kept. An empty string asked for 0 characters yields the common empty text, which
    // must not be written.
    CUIStringData* pOld = GetData();
    if (pOld->nRefs > 1 || nMinBufLength > pOld->nAllocLength) {
        int nOldLen = pOld->nDataLength;
        // A shared string may be asked for less than it holds; its whole text is kept all the
        // same.
        int nNewAlloc = nMinBufLength > nOldLen ? nMinBufLength : nOldLen;
        AllocBuffer(nNewAlloc);
        if (GetData() != EmptyData()) {
            memcpy(m_pchData, pOld->data(), (nOldLen + 1) * sizeof(wchar_t));
            // AllocBuffer set the length to the new capacity, so the real one is restored: "abc"
            // with GetBuffer(10) has capacity 10 and length 3.
            GetData()->nDataLength = nOldLen;
        }
        Release(pOld);
    }
    return m_pchData;
}

void CUIString::ReleaseBuffer(int nNewLength)
{
    CopyBeforeWrite();
    if (GetData() == EmptyData()) return;
    // -1 means the caller ended the text with a zero, and the length is measured up to it. An
    // explicit length must not exceed the capacity.
    if (nNewLength == -1) nNewLength = static_cast<int>(wcslen(m_pchData));
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = 0;
}

// Cuts or extends the string to exactly nNewLength. Characters beyond the old text are not
// initialised, so the caller has to fill them.
wchar_t* CUIString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0) nNewLength = 0;
    GetBuffer(nNewLength);
    if (GetData() != EmptyData()) {
        GetData()->nDataLength = nNewLength;
        m_pchData[nNewLength] = 0;
    }
    return m_pchData;
}

void CUIString::FreeExtra()
{
    CUIStringData* pOld = GetData();
    if (pOld->nDataLength == pOld->nAllocLength) return;
    // Moves the text to a buffer of exactly its own length. A string of length 0 ends up with the
    // common empty text and needs no copy.
    AllocBuffer(pOld->nDataLength);
    if (GetData() != EmptyData())
        memcpy(m_pchData, pOld->data(), (pOld->nDataLength + 1) * sizeof(wchar_t));
    Release(pOld);
}

wchar_t* CUIString::LockBuffer()
{
    wchar_t* p = GetBuffer(0);
    // A negative count keeps the buffer from being shared: copying or assigning from this string
    // now duplicates the text. A change that needs more capacity still moves it to a new, unlocked
    // buffer.
    if (GetData() != EmptyData()) GetData()->nRefs = -1;
    return p;
}

// Call it after LockBuffer and not on a shared string, where setting the count to 1 would lose the
// other owners.
void CUIString::UnlockBuffer()
{
    if (GetData() != EmptyData()) GetData()->nRefs = 1;
}

// ---- formatting -----------------------------------------------------------------------------

namespace {

enum class SizePrefix { None, Narrow, Wide, Int64 };

int ReadDecimal(const wchar_t*& p)
{
    long long v = 0;
    while (*p >= L'0' && *p <= L'9') {
        if (v < 0x10000000) v = v * 10 + (*p - L'0');
        // Digits are consumed even when they no longer change the value, so p ends at the first
        // character that is no digit.
        ++p;
    }
    return static_cast<int>(v);
}

// Upper bound of the formatted length, consuming the arguments in step with the conversions.
int EstimateFormatLength(const wchar_t* fmt, va_list argList)
{
    va_list args;
    // Works on its own copy of the list, because FormatV reads the same arguments again for the
    // real output.
    va_copy(args, argList);
    long long total = 0;
    const wchar_t* p = fmt;
    while (*p) {
        if (*p != L'%') {
            ++total;
            ++p;
            continue;
        }
        ++p;
        if (*p == 0) break;
        if (*p == L'%') {
            ++total;
            ++p;
            continue;
        }
        int width = 0;
        for (; *p; ++p) {
            if (*p == L'#')
                total += 2;
            else if (*p == L'*')
                width = va_arg(args, int);
            else if (*p != L'-' && *p != L'+' && *p != L'0' && *p != L' ')
                break;
        }
        if (width == 0) width = ReadDecimal(p);
        // A negative width from * means left alignment, so its size counts. INT_MIN has no
        // positive counterpart.
        if (width < 0) width = width == INT_MIN ? 0 : -width;
        // 0 also stands for no precision. For text the limit is then not applied, which can only
        // make the estimate larger.
        int precision = 0;
        if (*p == L'.') {
            ++p;
            if (*p == L'*') {
                precision = va_arg(args, int);
                ++p;
            } else {
                precision = ReadDecimal(p);
            }
            if (precision < 0) precision = 0;
        }
        SizePrefix prefix = SizePrefix::None;
        if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
            prefix = SizePrefix::Int64;
            p += 3;
        } else if (*p == L'h') {
            prefix = SizePrefix::Narrow;
            ++p;
        } else if (*p == L'l') {
            prefix = SizePrefix::Wide;
            ++p;
        } else if (*p == L'F' || *p == L'L' || *p == L'N') {
            ++p;
        }

        long long item = 0;
        bool isText = false;
        switch (*p) {
        case L'c':
        case L'C':
            // A character passed through the variable arguments arrives as an int.
            va_arg(args, int);
            item = 2;
            isText = true;
            break;
        case L's':
        case L'S': {
            // In this wide format, s means wide text unless h precedes it, and S means narrow text
            // unless l does. Reading the wrong kind would measure the string incorrectly.
            bool wide = (*p == L's') ? prefix != SizePrefix::Narrow : prefix == SizePrefix::Wide;
            if (wide) {
                const wchar_t* s = va_arg(args, const wchar_t*);
                // The runtime prints a null string as "(null)", which is 6 characters.
                item = s ? static_cast<long long>(wcslen(s)) : 6;
            } else {
                const char* s = va_arg(args, const char*);
                item = s ? static_cast<long long>(strlen(s)) : 6;
            }
            if (item < 1) item = 1;
            isText = true;
            break;
        }
        case L'd': case L'i': case L'o': case L'u': case L'x': case L'X':
            // The size fetched must match the argument passed, or the arguments after it would be
            // read from the wrong place. long is 32 bits on Windows, so l needs no case of its
            // own.
            if (prefix == SizePrefix::Int64)
                va_arg(args, long long);
            else
                va_arg(args, int);
            // 32 covers the longest plain 64-bit result, 22 octal digits, with room for a sign or
            // prefix.
            item = std::max<long long>(32, static_cast<long long>(width) + precision);
            break;
        case L'p':
            va_arg(args, void*);
            item = std::max<long long>(32, static_cast<long long>(width) + precision);
            break;
        case L'e': case L'E': case L'g': case L'G':
            va_arg(args, double);
            item = std::max<long long>(128, static_cast<long long>(width) + precision);
            break;
        case L'f': {
            double d = va_arg(args, double);
            // A double can have 309 digits before the point. With sign, point and precision + 6
            // decimals that makes precision + 317, which fits.
            size_t size = static_cast<size_t>(std::max(width, precision + 318)) + 1;
            std::vector<wchar_t> temp(size);
            // Formats the number to learn its length. The 6 extra decimals cover the default
            // precision: "%.2f" is measured with 8 decimals, so the estimate is 6 characters too
            // long.
            int n = _snwprintf(temp.data(), size - 1, L"%*.*f", width, precision + 6, d);
            temp[size - 1] = 0;
            item = n >= 0 ? n : static_cast<long long>(wcslen(temp.data()));
            break;
        }
        case L'n':
            va_arg(args, void*);
            item = 0;
            break;
        default:
            item = 0;
            break;
        }
        if (isText) {
            // Precision shortens the text before width pads it: "%10.3s" with "hello" goes from 5
            // to 3 and then to 10.
            if (precision != 0 && item > precision) item = precision;
            if (item < width) item = width;
        }
        total += item;
        if (total > 0x3FFFFFFF) total = 0x3FFFFFFF;
        // A format that breaks off inside a conversion leaves p on the terminator, which must not
        // be passed.
        if (*p) ++p;
    }
    va_end(args);
    return static_cast<int>(total);
}

} // namespace

void CUIString::Format(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

// Sizes the buffer from the estimate and then formats into it. The arguments must not point into
// this string, since GetBuffer can move its text and the output overwrites it.
void CUIString::FormatV(const wchar_t* pszFormat, va_list argList)
{
    if (!pszFormat) pszFormat = L"";
    int nEstimate = EstimateFormatLength(pszFormat, argList);
    GetBuffer(nEstimate);
    // Still empty after GetBuffer means an estimate of 0, so there is nothing to write.
    if (GetData() == EmptyData()) return;
    int nAlloc = GetData()->nAllocLength;
    va_list args;
    va_copy(args, argList);
    // The limit includes the terminator's place, which exists because AllocBuffer reserves one
    // character beyond the capacity.
    _vsnwprintf(m_pchData, nAlloc + 1, pszFormat, args);
    va_end(args);
    m_pchData[nAlloc] = 0;   // a cut text has no terminator of its own
    ReleaseBuffer();
}

void CUIString::FormatMessageW(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    wchar_t* pBuffer = nullptr;
    // Uses the system's numbered inserts such as %1, not printf conversions. With
    // FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer parameter receives a pointer, hence the cast of
    // its address. This string is replaced after formatting, so the arguments may refer to its old
    // text.
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                               pszFormat, 0, 0, reinterpret_cast<wchar_t*>(&pBuffer), 0, &args);
    va_end(args);
    if (n == 0 || !pBuffer) {
        Empty();
    } else {
        *this = pBuffer;
    }
    // The assignment has copied the text, and memory from FormatMessageW must be given back with
    // LocalFree.
    if (pBuffer) LocalFree(pBuffer);
}

// ---- automation strings ---------------------------------------------------------------------

BSTR CUIString::AllocSysString() const
{
    // Copies by stored length, so embedded zeros survive. The caller owns the result and frees it
    // with SysFreeString.
    return SysAllocStringLen(m_pchData, GetData()->nDataLength);
}

// *pbstr must hold a valid BSTR or null on entry, because the call reallocates it. The returned
// BSTR is the one in *pbstr, not a second copy.
BSTR CUIString::SetSysString(BSTR* pbstr) const
{
    SysReAllocStringLen(pbstr, m_pchData, GetData()->nDataLength);
    return *pbstr;
}

// ---- validity checks ------------------------------------------------------------------------

BOOL IsValidString(const wchar_t* psz, int nLength)
{
    if (!psz) return FALSE;
    // A length of -1 becomes the largest UINT, so the check then runs to the terminator.
    return !IsBadStringPtrW(psz, static_cast<UINT_PTR>(static_cast<UINT>(nLength)));
}

// Asking for write access requires the range to be readable as well. Null fails even when nBytes
// is 0.
BOOL IsValidAddress(const void* p, unsigned nBytes, BOOL bReadWrite)
{
    if (!p) return FALSE;
    if (IsBadReadPtr(p, nBytes)) return FALSE;
    return !bReadWrite || !IsBadWritePtr(const_cast<void*>(p), nBytes);
}
