// MFC's core classes that the programs take: its wide string and the folder
// search class, CFileFind.
#pragma once
#include "afxstr.h"

// Walks the entries that match a pattern. As in MFC, FindNextFile moves to the
// next entry and answers FALSE when that entry is the last one; the entry it
// moved to stays readable until the next call.
class CFileFind
{
public:
    CFileFind() = default;
    ~CFileFind() { Close(); }
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Null or empty means "*.*" in the current folder.
    BOOL FindFile(const wchar_t* pszName = nullptr, DWORD dwUnused = 0);
    BOOL FindNextFile();
    void Close();

    CStringW GetFileName() const;
    // The folder of the pattern with a closing separator, then the entry's name.
    CStringW GetFilePath() const;
    CStringW GetRoot() const { return m_strRoot; }
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(FILETIME* pTime) const;
    BOOL MatchesMask(DWORD dwMask) const;
    BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsReparsePoint() const { return MatchesMask(FILE_ATTRIBUTE_REPARSE_POINT); }

private:
    HANDLE m_hFind = INVALID_HANDLE_VALUE;
    bool m_bHaveNext = false;
    bool m_bHaveCurrent = false;
    WIN32_FIND_DATAW m_current = {};
    WIN32_FIND_DATAW m_next = {};
    CStringW m_strRoot;
};
