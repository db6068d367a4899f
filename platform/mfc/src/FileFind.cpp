/*
 * Runs a folder search one entry ahead of its caller. FindFile reads the first match into m_next;
 * FindNextFile moves it to m_current and fetches the one after, so its answer can already tell
 * whether more follows. The getters read m_current and therefore give empty, zero or FALSE until
 * FindNextFile has been called.
 */
#include "afx.h"

BOOL CFileFind::FindFile(const wchar_t* pszName, DWORD)
{
    // Ends an earlier search, so one object can be used again without losing its handle.
    Close();
    CStringW strPattern = (pszName && *pszName) ? pszName : L"*.*";
    m_hFind = FindFirstFileW(strPattern, &m_next);
    if (m_hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    m_bHaveNext = true;
    // The root is the pattern's folder, as a full path when the system gives one.
    wchar_t szFull[MAX_PATH * 2];
    wchar_t* pszFilePart = nullptr;
    DWORD n = GetFullPathNameW(strPattern, MAX_PATH * 2, szFull, &pszFilePart);
    // A result of the buffer's size or more means that the path did not fit. The file part begins
    // after the last backslash, so "C:\dir\*.*" gives the root "C:\dir\".
    if (n > 0 && n < MAX_PATH * 2 && pszFilePart)
        m_strRoot = CStringW(szFull, static_cast<int>(pszFilePart - szFull));
    else
    {
        int nSlash = strPattern.ReverseFind(L'\\');
        m_strRoot = nSlash >= 0 ? strPattern.Left(nSlash + 1) : CStringW();
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_hFind == INVALID_HANDLE_VALUE || !m_bHaveNext)
        return FALSE;
    m_current = m_next;
    m_bHaveCurrent = true;
    // With a single match this is already FALSE on the first call, while m_current holds that
    // match.
    m_bHaveNext = ::FindNextFileW(m_hFind, &m_next) != FALSE;
    return m_bHaveNext ? TRUE : FALSE;
}

void CFileFind::Close()
{
    if (m_hFind != INVALID_HANDLE_VALUE)
        FindClose(m_hFind);
    m_hFind = INVALID_HANDLE_VALUE;
    m_bHaveNext = m_bHaveCurrent = false;
    m_strRoot.Empty();
}

CStringW CFileFind::GetFileName() const
{
    return m_bHaveCurrent ? CStringW(m_current.cFileName) : CStringW();
}

CStringW CFileFind::GetFilePath() const
{
    if (!m_bHaveCurrent)
        return CStringW();
    CStringW s = m_strRoot;
    // An empty root adds no separator, which would turn a relative name into one at the drive's
    // root.
    if (!s.IsEmpty() && s[s.GetLength() - 1] != L'\\' && s[s.GetLength() - 1] != L'/')
        s += L'\\';
    return s + m_current.cFileName;
}

ULONGLONG CFileFind::GetLength() const
{
    // Widened before the shift, as a DWORD has only 32 bits: high 1 and low 0 give 4294967296.
    return m_bHaveCurrent ? (static_cast<ULONGLONG>(m_current.nFileSizeHigh) << 32) | m_current.nFileSizeLow : 0;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTime) const
{
    if (!m_bHaveCurrent || !pTime)
        return FALSE;
    *pTime = m_current.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    // One common bit is enough; the mask need not match as a whole.
    return m_bHaveCurrent && (m_current.dwFileAttributes & dwMask) ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const
{
    if (!m_bHaveCurrent || !(m_current.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    const wchar_t* p = m_current.cFileName;
    // Matches "." and ".." exactly, so a folder such as ".git" is not taken for one of them.
    return (p[0] == L'.' && (p[1] == 0 || (p[1] == L'.' && p[2] == 0))) ? TRUE : FALSE;
}
