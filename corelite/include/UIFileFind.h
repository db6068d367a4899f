/*
 * Steps through a directory search like a cursor: FindFile starts it, FindNextFileW moves on, and
 * the getters and attribute tests describe the entry found. One object holds the search handle and
 * its two find records, so copying is deleted.
 */
#pragma once
// CUIFileFind: the entries of one directory that match a pattern, one step at a time.
#include "UIString.h"
#include "UITime.h"

// The common dialogs define GetFileTitle as a macro; keep the member's own name.
#include <commdlg.h>
#ifdef GetFileTitle
#undef GetFileTitle
#endif

class CORELITE_API CUIFileFind
{
public:
    CUIFileFind();
    virtual ~CUIFileFind();

    virtual CUIString GetFileName() const;
    virtual CUIString GetFilePath() const;
    virtual CUIString GetFileTitle() const;
    virtual CUIString GetFileURL() const;
    virtual CUIString GetRoot() const;
    virtual BOOL GetLastWriteTime(CUITime& refTime) const;
    // A derived class that overrides one of the two overloads hides the other unless it adds a
    // using declaration.
    virtual BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetLastAccessTime(CUITime& refTime) const;
    virtual BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
    virtual BOOL GetCreationTime(CUITime& refTime) const;
    virtual BOOL GetCreationTime(FILETIME* pTimeStamp) const;
    virtual BOOL MatchesMask(unsigned long dwMask) const;
    virtual BOOL IsDots() const;
    virtual BOOL FindFile(const wchar_t* pstrName = nullptr, unsigned long dwUnused = 0);
    // windows.h turns FindNextFile into this name in Unicode builds, so callers may write either
    // there.
    virtual BOOL FindNextFileW();

    void Close();
    // The find record splits a size into two 32-bit halves: high 1 and low 0 is 4,294,967,296
    // bytes.
    unsigned __int64 GetLength() const;

    BOOL IsReadOnly() const;
    BOOL IsDirectory() const;
    BOOL IsCompressed() const;
    BOOL IsSystem() const;
    BOOL IsHidden() const;
    BOOL IsTemporary() const;
    BOOL IsNormal() const;
    BOOL IsArchived() const;

protected:
    virtual void CloseContext();

    WIN32_FIND_DATAW* m_pFoundInfo;
    WIN32_FIND_DATAW* m_pNextInfo;
    HANDLE m_hContext;
    CUIString m_strRoot;
    wchar_t m_chDirSeparator;

private:
    CUIFileFind(const CUIFileFind&) = delete;
    CUIFileFind& operator=(const CUIFileFind&) = delete;
};
