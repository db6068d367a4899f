/*
 * Puts an interface of virtual members over one Win32 handle, so that a derived class such as
 * CUIStdioFile can put a stream behind the same calls. The handle, the close flag and the stored
 * name are the object's state, while the static members work by path and need no open file.
 * Copying is deleted because two objects with one handle could both close it; Duplicate is the way
 * to a second object.
 */
#pragma once
// CUIFile: one operating-system file handle with MFC-style open flags.
#include "UIString.h"
#include "UITime.h"

// Three 8-byte times, the 8-byte size, two single bytes and 260 two-byte characters make 554
// bytes, which 8-byte alignment rounds up to 560.
struct CUIFileStatus
{
    CUITime m_ctime;            // creation
    CUITime m_mtime;            // last write
    CUITime m_atime;            // last access
    unsigned __int64 m_size;    // only the low 32 bits are filled
    BYTE m_attribute;
    BYTE m_padding;
    wchar_t m_szFullName[260];
};
static_assert(sizeof(CUIFileStatus) == 560, "file status record layout");

class CORELITE_API CUIFile
{
public:
    // The share modes are values in one field, not separate bits: 0x30 is 0x10 | 0x20, so mask
    // with 0x70 and compare. modeRead and shareCompat are zero and cannot be tested with &.
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    // The values equal both FILE_BEGIN, FILE_CURRENT, FILE_END and SEEK_SET, SEEK_CUR, SEEK_END.
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CUIFile();
    CUIFile(INT_PTR hFile);   // attaches without owning; int-sized in the 32-bit product
    CUIFile(const wchar_t* pszFileName, unsigned nOpenFlags);

    virtual unsigned long GetPosition() const;
    virtual CUIString GetFileName() const;
    virtual CUIString GetFilePath() const;
    virtual void SetFilePath(const wchar_t* pszNewName);
    virtual BOOL Open(const wchar_t* pszFileName, unsigned nOpenFlags);
    virtual CUIFile* Duplicate() const;
    virtual long Seek(long lOff, unsigned nFrom);
    virtual void SetLength(unsigned long dwNewLen);
    virtual unsigned long GetLength() const;
    virtual unsigned Read(void* lpBuf, unsigned nCount);
    virtual void Write(const void* lpBuf, unsigned nCount);
    virtual void LockRange(unsigned long dwPos, unsigned long dwCount);
    virtual void UnlockRange(unsigned long dwPos, unsigned long dwCount);
    virtual void Abort();
    virtual void Flush();
    virtual void Close();
    virtual ~CUIFile();

    long SeekToBegin();
    long SeekToEnd();
    unsigned long ReadHuge(void* lpBuffer, unsigned long dwCount);
    void WriteHuge(const void* lpBuffer, unsigned long dwCount);

    BOOL GetStatus(CUIFileStatus& rStatus) const;
    static BOOL GetStatus(const wchar_t* pszFileName, CUIFileStatus& rStatus);
    static void SetStatus(const wchar_t* pszFileName, const CUIFileStatus& status);
    static void Rename(const wchar_t* pszOldName, const wchar_t* pszNewName);
    static void Remove(const wchar_t* pszFileName);

    HANDLE m_hFile;            // INVALID_HANDLE_VALUE when no file is open
    BOOL m_bCloseOnDelete;

protected:
    CUIString m_strFileName;

private:
    CUIFile(const CUIFile&) = delete;
    CUIFile& operator=(const CUIFile&) = delete;
};
