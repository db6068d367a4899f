/*
 * Walks the files that match a pattern, using the Win32 find functions. FindFile starts the search
 * and reads one match ahead; each FindNextFileW call makes that match the current one and fetches
 * the following one. The getters describe the current match, so FindNextFileW must be called once
 * after FindFile before they have anything to report. Close frees both records and the search
 * handle but keeps the root folder.
 */
#include "UIFileFind.h"

#include <cwchar>
#include <utility>

CUIFileFind::CUIFileFind()
    : m_pFoundInfo(nullptr), m_pNextInfo(nullptr), m_hContext(nullptr), m_chDirSeparator(L'\\')
{
}

CUIFileFind::~CUIFileFind()
{
    Close();
    m_strRoot.Empty();
}

void CUIFileFind::Close()
{
    delete m_pFoundInfo;
    m_pFoundInfo = nullptr;
    delete m_pNextInfo;
    m_pNextInfo = nullptr;
    // A failed FindFirstFileW leaves INVALID_HANDLE_VALUE here, which must not reach FindClose.
    if (m_hContext && m_hContext != INVALID_HANDLE_VALUE) CloseContext();
    m_hContext = nullptr;
}

void CUIFileFind::CloseContext() { ::FindClose(m_hContext); }

// Ends any earlier search first, so one object can be used again. Success means that at least one
// match is waiting for FindNextFileW.
BOOL CUIFileFind::FindFile(const wchar_t* pstrName, unsigned long)
{
    Close();
    if (!pstrName) pstrName = L"*.*";
    // The limit also keeps the wcscpy below within cFileName, which holds MAX_PATH characters with
    // the terminator.
    if (wcslen(pstrName) > MAX_PATH - 1) {
        SetLastError(ERROR_BAD_ARGUMENTS);
        return FALSE;
    }

    m_pNextInfo = new WIN32_FIND_DATAW();
    wcscpy(m_pNextInfo->cFileName, pstrName);
    m_hContext = ::FindFirstFileW(pstrName, m_pNextInfo);
    if (m_hContext == INVALID_HANDLE_VALUE) {
        // The error is saved because the clean-up in Close may overwrite it.
        DWORD dwError = GetLastError();
        Close();
        SetLastError(dwError);
        return FALSE;
    }

    // The root is the pattern's folder as a full path with its final separator.
    wchar_t full[MAX_PATH];
    DWORD n = GetFullPathNameW(pstrName, MAX_PATH, full, nullptr);
    int nDirEnd = -1;
    // GetFullPathNameW returns the size it needs when the buffer is too small, so a count of
    // MAX_PATH or more means there is no usable path and nDirEnd stays -1.
    if (n != 0 && n < MAX_PATH) {
        for (int i = 0; full[i]; ++i)
            if (full[i] == L'\\' || full[i] == L'/') nDirEnd = i;
    }
    // Without a separator there is no folder to name; a folder part over 255 characters (after
    // its drive) is outside what the record keeps.
    if (nDirEnd < 0 || nDirEnd + 1 > 255 + 2) {
        m_strRoot.Empty();
        Close();
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    // For C:\logs\*.txt the last separator is at index 7, so the root is the first 8 characters,
    // C:\logs\.
    m_strRoot = CUIString(full, nDirEnd + 1);
    return TRUE;
}

// The result tells whether another match follows, not whether the current one is valid. With
// matches a and b, the first call makes a current and returns TRUE, the second makes b current and
// returns FALSE. The caller must still handle b, then stop, as a further call would swap in a
// record that is no new match.
BOOL CUIFileFind::FindNextFileW()
{
    if (!m_hContext || m_hContext == INVALID_HANDLE_VALUE) return FALSE;
    if (!m_pFoundInfo) m_pFoundInfo = new WIN32_FIND_DATAW();
    std::swap(m_pFoundInfo, m_pNextInfo);
    // The :: is needed because this member hides the Win32 function of the same name.
    return ::FindNextFileW(m_hContext, m_pNextInfo);
}

CUIString CUIFileFind::GetFileName() const
{
    return m_pFoundInfo ? CUIString(m_pFoundInfo->cFileName) : CUIString();
}

CUIString CUIFileFind::GetFilePath() const
{
    CUIString path = m_strRoot;
    int n = path.GetLength();
    if (n > 0 && path[n - 1] != L'\\' && path[n - 1] != L'/') path += m_chDirSeparator;
    path += GetFileName();
    return path;
}

// Cuts at the last dot: a.tar.gz gives a.tar, and a name without a dot is returned whole.
CUIString CUIFileFind::GetFileTitle() const
{
    CUIString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    if (dot >= 0) name = name.Left(dot);
    return name.Left(255);
}

CUIString CUIFileFind::GetFileURL() const { return CUIString(L"file://") + GetFilePath(); }

CUIString CUIFileFind::GetRoot() const { return m_strRoot; }

unsigned __int64 CUIFileFind::GetLength() const
{
    if (!m_pFoundInfo) return 0;
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. A high
    // half of 1 and a low half of 5 give 4294967301.
    return (static_cast<unsigned __int64>(m_pFoundInfo->nFileSizeHigh) << 32) | m_pFoundInfo->nFileSizeLow;
}

namespace {

// A time that cannot be converted is stored as 0 and still reported as TRUE; FALSE from the
// callers means there is no current match.
BOOL LocalTimeOf(const FILETIME& ft, CUITime& refTime)
{
    __int64 t = 0;
    if (FAILED(CUITime::FromFileTime(ft, -1, &t))) t = 0;
    refTime = CUITime(t);
    return TRUE;
}

} // namespace

BOOL CUIFileFind::GetLastWriteTime(CUITime& refTime) const
{
    return m_pFoundInfo ? LocalTimeOf(m_pFoundInfo->ftLastWriteTime, refTime) : FALSE;
}

// Hands out the raw UTC file time, without the conversion the CUITime form makes.
BOOL CUIFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (!m_pFoundInfo || !pTimeStamp) return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastWriteTime;
    return TRUE;
}

BOOL CUIFileFind::GetLastAccessTime(CUITime& refTime) const
{
    return m_pFoundInfo ? LocalTimeOf(m_pFoundInfo->ftLastAccessTime, refTime) : FALSE;
}

BOOL CUIFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    if (!m_pFoundInfo || !pTimeStamp) return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastAccessTime;
    return TRUE;
}

BOOL CUIFileFind::GetCreationTime(CUITime& refTime) const
{
    return m_pFoundInfo ? LocalTimeOf(m_pFoundInfo->ftCreationTime, refTime) : FALSE;
}

BOOL CUIFileFind::GetCreationTime(FILETIME* pTimeStamp) const
{
    if (!m_pFoundInfo || !pTimeStamp) return FALSE;
    *pTimeStamp = m_pFoundInfo->ftCreationTime;
    return TRUE;
}

// One common bit is enough when dwMask has several. Without a current match the answer is FALSE.
BOOL CUIFileFind::MatchesMask(unsigned long dwMask) const
{
    return m_pFoundInfo && (m_pFoundInfo->dwFileAttributes & dwMask) != 0;
}

// True for the directory entries . and .. alone; a directory called .git fails at the second
// character. Recursive searches need this test to avoid walking in circles.
BOOL CUIFileFind::IsDots() const
{
    if (!m_pFoundInfo || !IsDirectory()) return FALSE;
    const wchar_t* n = m_pFoundInfo->cFileName;
    return n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0));
}

BOOL CUIFileFind::IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
BOOL CUIFileFind::IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
BOOL CUIFileFind::IsCompressed() const { return MatchesMask(FILE_ATTRIBUTE_COMPRESSED); }
BOOL CUIFileFind::IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
BOOL CUIFileFind::IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
BOOL CUIFileFind::IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
BOOL CUIFileFind::IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
BOOL CUIFileFind::IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
