/*
 * Holds text through a single pointer, with the share count, length and capacity in a header in
 * front of the characters. Copies can share one block, so a writer first needs a block of its own,
 * which is the task of CopyBeforeWrite and AllocBeforeWrite. Raw access comes in pairs: GetBuffer
 * with ReleaseBuffer, LockBuffer with UnlockBuffer. Object size and header layout are asserted
 * because separately built modules exchange these strings.
 */
#pragma once
// CUIString: the reference-counted, copy-on-write UTF-16 text type shared by every deliverable.
// The object is one pointer to the characters; the header below lies right before them.
#include "CoreliteApi.h"
#include <windows.h>
#include <oleauto.h>
#include <cstdarg>

struct CUIStringData
{
    // A locked block's count cannot record a second holder, so a copy of such a string needs its
    // own block.
    long nRefs;         // 1+ = sharers, -1 = locked or the shared empty representation
    int nDataLength;    // characters, without the terminator
    // Capacity 10 needs at least 12 + 11 * 2 = 34 bytes: the header, ten characters and the
    // terminator.
    int nAllocLength;   // capacity, without the terminator

    // Stepping over one whole header lands 12 bytes on, at the first character; getting from
    // m_pchData to the header is the same step backwards.
    wchar_t* data() { return reinterpret_cast<wchar_t*>(this + 1); }
};
static_assert(sizeof(CUIStringData) == 12, "CUIStringData is shared between deliverables");

class CORELITE_API CUIString
{
public:
    CUIString();
    CUIString(const CUIString& src);
    CUIString(const wchar_t* psz);
    CUIString(const wchar_t* pch, int nLength);
    CUIString(wchar_t ch, int nRepeat = 1);
    CUIString(const char* psz);
    CUIString(const unsigned char* psz);
    CUIString(const char* pch, int nLength);
    ~CUIString();

    CUIString& operator=(const CUIString& src);
    CUIString& operator=(const wchar_t* psz);
    CUIString& operator=(const char* psz);
    CUIString& operator=(const unsigned char* psz);
    CUIString& operator=(wchar_t ch);
    CUIString& operator=(char ch);

    CUIString& operator+=(const wchar_t* psz);
    CUIString& operator+=(wchar_t ch);
    CUIString& operator+=(const CUIString& src);
    CUIString& operator+=(char ch);

    int GetLength() const;
    int GetAllocLength() const;
    BOOL IsEmpty() const;
    void Empty();

    wchar_t GetAt(int nIndex) const;
    wchar_t operator[](int nIndex) const;
    void SetAt(int nIndex, wchar_t ch);
    // Lends the internal pointer, which is good only until the string is changed or destroyed.
    // Variadic calls do not apply this conversion, so cast explicitly there.
    operator const wchar_t*() const;

    int Compare(const wchar_t* psz) const;
    int CompareNoCase(const wchar_t* psz) const;
    int Collate(const wchar_t* psz) const;
    int CollateNoCase(const wchar_t* psz) const;

    CUIString Mid(int nFirst) const;
    CUIString Mid(int nFirst, int nCount) const;
    CUIString Left(int nCount) const;
    CUIString Right(int nCount) const;
    CUIString SpanIncluding(const wchar_t* pszCharSet) const;
    CUIString SpanExcluding(const wchar_t* pszCharSet) const;

    int Find(wchar_t ch) const;
    int Find(wchar_t ch, int nStart) const;
    int Find(const wchar_t* pszSub) const;
    int Find(const wchar_t* pszSub, int nStart) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* pszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    int Replace(wchar_t chOld, wchar_t chNew);
    // The text may outgrow its block: replacing "a" with "bb" adds one character per match.
    int Replace(const wchar_t* pszOld, const wchar_t* pszNew);
    int Remove(wchar_t ch);
    int Insert(int nIndex, wchar_t ch);
    int Insert(int nIndex, const wchar_t* psz);
    // Deleting two characters from five returns 5; ask GetLength for the new 3.
    int Delete(int nIndex, int nCount = 1);   // returns the length before the deletion

    void Trim();
    void TrimLeft();
    void TrimLeft(wchar_t chTarget);
    void TrimLeft(const wchar_t* pszTargets);
    void TrimRight();
    void TrimRight(wchar_t chTarget);
    void TrimRight(const wchar_t* pszTargets);

    wchar_t* GetBuffer(int nMinBufLength);
    // Writing through the pointer from GetBuffer does not update nDataLength, so call this before
    // using other members. The default -1 has the text measured up to its terminator; pass the
    // length if the text contains zero characters.
    void ReleaseBuffer(int nNewLength = -1);
    wchar_t* GetBufferSetLength(int nNewLength);
    void FreeExtra();
    // The count stays at -1 until UnlockBuffer, which keeps other strings from sharing the block
    // while a caller writes into it.
    wchar_t* LockBuffer();
    void UnlockBuffer();

    // Arguments are not converted to fit the format, so their types must match its codes; pass a
    // CUIString as an explicit const wchar_t*.
    void Format(const wchar_t* pszFormat, ...);
    void FormatV(const wchar_t* pszFormat, va_list argList);
    // Uses the numbered inserts of the Windows function, such as %1, not printf codes. windows.h
    // maps FormatMessage to this name in Unicode builds.
    void FormatMessageW(const wchar_t* pszFormat, ...);

    // The caller owns the BSTR and has to free it with SysFreeString.
    BSTR AllocSysString() const;
    BSTR SetSysString(BSTR* pbstr) const;

protected:
    // Points past the header, not at the start of the allocation, so it must not be freed
    // directly; FreeData takes the header.
    wchar_t* m_pchData;

    void Init();
    CUIStringData* GetData() const;
    void AllocBuffer(int nLen);
    static void FreeData(CUIStringData* pData);
    void Release();
    static void Release(CUIStringData* pData);
    // Suits writers that replace the whole text, as the old characters need not survive.
    // CopyBeforeWrite suits edits such as SetAt, where they must.
    void AllocBeforeWrite(int nLen);
    void CopyBeforeWrite();
    // Length comes before index here, the reverse of Mid: Mid(2, 3) corresponds to nCopyLen 3 and
    // nCopyIndex 2.
    void AllocCopy(CUIString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const;
    void AssignCopy(int nSrcLen, const wchar_t* pszSrcData);
    void ConcatCopy(int nSrc1Len, const wchar_t* pszSrc1Data, int nSrc2Len, const wchar_t* pszSrc2Data);
    void ConcatInPlace(int nSrcLen, const wchar_t* pszSrcData);
    static int SafeStrlen(const wchar_t* psz);
    static int _UnicodeToANSI(char* pszDest, const wchar_t* pszSrc, unsigned nDestSize);
    static int _ANSIToUnicode(wchar_t* pszDest, const char* pszSrc, unsigned nDestSize);

    // Friendship lets these free operators reach protected members such as ConcatCopy.
    friend CORELITE_API CUIString operator+(const CUIString&, const CUIString&);
    friend CORELITE_API CUIString operator+(const CUIString&, const wchar_t*);
    friend CORELITE_API CUIString operator+(const wchar_t*, const CUIString&);
    friend CORELITE_API CUIString operator+(const CUIString&, wchar_t);
    friend CORELITE_API CUIString operator+(wchar_t, const CUIString&);
    friend CORELITE_API CUIString operator+(const CUIString&, char);
    friend CORELITE_API CUIString operator+(char, const CUIString&);
};
static_assert(sizeof(CUIString) == sizeof(void*), "CUIString is one pointer across deliverables");

CORELITE_API CUIString operator+(const CUIString& s1, const CUIString& s2);
CORELITE_API CUIString operator+(const CUIString& s, const wchar_t* psz);
CORELITE_API CUIString operator+(const wchar_t* psz, const CUIString& s);
// Takes a character directly; otherwise the implicit conversion to const wchar_t* would bring
// pointer arithmetic into the choice.
CORELITE_API CUIString operator+(const CUIString& s, wchar_t ch);
CORELITE_API CUIString operator+(wchar_t ch, const CUIString& s);
CORELITE_API CUIString operator+(const CUIString& s, char ch);
CORELITE_API CUIString operator+(char ch, const CUIString& s);

CORELITE_API bool operator==(const CUIString& s1, const CUIString& s2);
// The mixed forms are needed because a CUIString converts to a pointer and a pointer to a
// CUIString: without them, s == psz could equally mean comparing addresses.
CORELITE_API bool operator==(const CUIString& s1, const wchar_t* s2);
CORELITE_API bool operator==(const wchar_t* s1, const CUIString& s2);
CORELITE_API bool operator!=(const CUIString& s1, const CUIString& s2);
CORELITE_API bool operator!=(const CUIString& s1, const wchar_t* s2);
CORELITE_API bool operator!=(const wchar_t* s1, const CUIString& s2);
CORELITE_API bool operator<(const CUIString& s1, const CUIString& s2);
CORELITE_API bool operator<(const CUIString& s1, const wchar_t* s2);
CORELITE_API bool operator<(const wchar_t* s1, const CUIString& s2);
CORELITE_API bool operator>(const CUIString& s1, const CUIString& s2);
CORELITE_API bool operator>(const CUIString& s1, const wchar_t* s2);
CORELITE_API bool operator>(const wchar_t* s1, const CUIString& s2);
CORELITE_API bool operator<=(const CUIString& s1, const CUIString& s2);
CORELITE_API bool operator<=(const CUIString& s1, const wchar_t* s2);
CORELITE_API bool operator<=(const wchar_t* s1, const CUIString& s2);
CORELITE_API bool operator>=(const CUIString& s1, const CUIString& s2);
CORELITE_API bool operator>=(const CUIString& s1, const wchar_t* s2);
CORELITE_API bool operator>=(const wchar_t* s1, const CUIString& s2);

CORELITE_API BOOL IsValidString(const wchar_t* psz, int nLength = -1);
// The default asks for write access too, so pass FALSE for constant data. The answer holds only
// for the moment of the call, as another thread may unmap the memory.
CORELITE_API BOOL IsValidAddress(const void* p, unsigned nBytes, BOOL bReadWrite = TRUE);
