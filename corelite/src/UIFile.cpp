/*
 * Wraps a Win32 file handle together with the full path it was opened under. Open sets the handle,
 * the path and the flag that makes the destructor close the handle; reading, writing, seeking and
 * locking then go straight to that handle. Errors come back as FALSE, 0, -1 or null where a method
 * has a result, and the void methods drop them. The static methods work on a path alone and need
 * no open file.
 */
#include "UIFile.h"

#include "FullPath.h"

#include <cwchar>

namespace {

// File times become CUITime values; a time the run time cannot represent reads as 0, since an
// exception raised here could not reach a caller in another module.
CUITime TimeOf(const FILETIME& ft)
{
    // The value is cleared again on failure, so nothing FromFileTime may have left in t gets
    // through.
    __int64 t = 0;
    if (FAILED(CUITime::FromFileTime(ft, -1, &t))) t = 0;
    return CUITime(t);
}

// Creation and access times that read as 0 take the write time, so the write time must be filled
// in first. If that is 0 too, all three stay 0.
void FillTimes(CUIFileStatus& status, const FILETIME& c, const FILETIME& a, const FILETIME& w)
{
    status.m_mtime = TimeOf(w);
    status.m_ctime = TimeOf(c);
    status.m_atime = TimeOf(a);
    if (status.m_ctime.GetTime() == 0) status.m_ctime = status.m_mtime;
    if (status.m_atime.GetTime() == 0) status.m_atime = status.m_mtime;
}

// The destination must hold MAX_PATH characters. A null source gives an empty path.
void CopyPath(wchar_t* dst, const wchar_t* src)
{
    wcsncpy(dst, src ? src : L"", MAX_PATH - 1);
    // wcsncpy writes no terminator when the source has 259 characters or more, so the last place
    // is set by hand.
    dst[MAX_PATH - 1] = 0;
}

} // namespace

CUIFile::CUIFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// Adopts a handle opened elsewhere. The close flag stays FALSE, so the destructor leaves the
// handle open, though an explicit Close still closes it.
CUIFile::CUIFile(INT_PTR hFile)
    : m_hFile(reinterpret_cast<HANDLE>(hFile)), m_bCloseOnDelete(FALSE)
{
}

// The result of Open is not passed on; after a failure the handle is INVALID_HANDLE_VALUE.
CUIFile::CUIFile(const wchar_t* pszFileName, unsigned nOpenFlags)
    : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE)
{
    Open(pszFileName, nOpenFlags);
}

CUIFile::~CUIFile()
{
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) Close();
    m_strFileName.Empty();
}

// State is reset before anything can fail. After a failed CreateFileW the path is still set, but
// the handle stays invalid and the close flag FALSE.
BOOL CUIFile::Open(const wchar_t* pszFileName, unsigned nOpenFlags)
{
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (!pszFileName) return FALSE;

    wchar_t full[MAX_PATH];
    corelite::GetFullFilePath(full, pszFileName);   // a failure keeps the given path
    m_strFileName = full;

    DWORD dwAccess = 0;
    // The low two bits carry the access mode, so the three modes are alternatives and not flags to
    // be combined.
    switch (nOpenFlags & 3) {
    case modeRead: dwAccess = GENERIC_READ; break;
    case modeWrite: dwAccess = GENERIC_WRITE; break;
    case modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
    default: break;
    }

    DWORD dwShare = 0;
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite: dwShare = FILE_SHARE_READ; break;
    case shareDenyRead: dwShare = FILE_SHARE_WRITE; break;
    case shareDenyNone: dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: break;   // compatibility, exclusive and anything else share nothing
    }

    // The handle can be inherited by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};

    DWORD dwCreate = OPEN_EXISTING;
    // modeNoTruncate counts only together with modeCreate: both open an existing file with its
    // contents or make a new one, while modeCreate alone empties an existing file. Without
    // modeCreate the file must already exist.
    if (nOpenFlags & modeCreate) dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    HANDLE h = CreateFileW(pszFileName, dwAccess, dwShare, &sa, dwCreate, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

// Returns the bytes actually read, which may be fewer than asked for. A 0 can mean the end of the
// file, an error or an empty request.
unsigned CUIFile::Read(void* lpBuf, unsigned nCount)
{
    if (nCount == 0 || !lpBuf) return 0;
    DWORD dwRead = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &dwRead, nullptr)) return 0;
    return dwRead;
}

void CUIFile::Write(const void* lpBuf, unsigned nCount)
{
    if (nCount == 0 || !lpBuf) return;
    DWORD dwWritten = 0;
    WriteFile(m_hFile, lpBuf, nCount, &dwWritten, nullptr);
}

long CUIFile::Seek(long lOff, unsigned nFrom)
{
    // nFrom goes to SetFilePointerEx unchanged, so begin, current and end must keep the values of
    // the Win32 move methods.
    if (nFrom > end) return -1;
    LARGE_INTEGER dist;
    dist.QuadPart = lOff;
    LARGE_INTEGER pos;
    if (!SetFilePointerEx(m_hFile, dist, &pos, nFrom)) return -1;
    return static_cast<long>(pos.LowPart);
}

long CUIFile::SeekToBegin() { return Seek(0, begin); }
long CUIFile::SeekToEnd() { return Seek(0, end); }

// A move by zero from the current place reports the position without changing it; -1 as an
// unsigned value marks failure.
unsigned long CUIFile::GetPosition() const
{
    LARGE_INTEGER zero = {};
    LARGE_INTEGER pos = {};
    if (!SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT)) return static_cast<unsigned long>(-1);
    return pos.LowPart;
}

// Measures by seeking to the end and then back to the remembered position. The file pointer really
// moves in between, so nothing else may read or write through this handle meanwhile.
unsigned long CUIFile::GetLength() const
{
    CUIFile* self = const_cast<CUIFile*>(this);
    unsigned long pos = GetPosition();
    long len = self->Seek(0, end);
    self->Seek(static_cast<long>(pos), begin);
    return static_cast<unsigned long>(len);
}

// SetEndOfFile cuts or extends the file at the current pointer, so the seek must come first. The
// position is left at the new end and not restored.
void CUIFile::SetLength(unsigned long dwNewLen)
{
    Seek(static_cast<long>(dwNewLen), begin);
    SetEndOfFile(m_hFile);
}

void CUIFile::Flush()
{
    if (m_hFile != INVALID_HANDLE_VALUE) FlushFileBuffers(m_hFile);
}

// Closes the handle whatever the close flag says, an adopted one included. A second call does
// nothing more, since the handle is invalid by then.
void CUIFile::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CUIFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_strFileName.Empty();
}

// The high halves of offset and length are passed as 0, so a range starts within the first 4 GB.
// UnlockRange must be given the same range.
void CUIFile::LockRange(unsigned long dwPos, unsigned long dwCount)
{
    LockFile(m_hFile, dwPos, 0, dwCount, 0);
}

void CUIFile::UnlockRange(unsigned long dwPos, unsigned long dwCount)
{
    UnlockFile(m_hFile, dwPos, 0, dwCount, 0);
}

// The caller owns the returned object. Both handles refer to one open file and share its position,
// so a Seek through one moves the other. The path is not carried over, so the copy has an empty
// file name.
CUIFile* CUIFile::Duplicate() const
{
    if (m_hFile == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE hDup = nullptr;
    HANDLE hProcess = GetCurrentProcess();
    if (!DuplicateHandle(hProcess, m_hFile, hProcess, &hDup, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    CUIFile* pFile = new CUIFile();
    pFile->m_hFile = hDup;
    pFile->m_bCloseOnDelete = m_bCloseOnDelete;
    return pFile;
}

// Each separator moves the start of the name past itself: C:\logs\a.txt gives a.txt, C:a.txt gives
// a.txt as well, and a path ending in a separator gives an empty name.
CUIString CUIFile::GetFileName() const
{
    const wchar_t* path = m_strFileName;
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
    return CUIString(name).Left(255);
}

CUIString CUIFile::GetFilePath() const { return m_strFileName.Left(MAX_PATH - 1); }

void CUIFile::SetFilePath(const wchar_t* pszNewName) { m_strFileName = pszNewName ? pszNewName : L""; }

unsigned long CUIFile::ReadHuge(void* lpBuffer, unsigned long dwCount) { return Read(lpBuffer, dwCount); }
void CUIFile::WriteHuge(const void* lpBuffer, unsigned long dwCount) { Write(lpBuffer, dwCount); }

// Without an open handle this succeeds with just the path filled in and the rest at its defaults.
BOOL CUIFile::GetStatus(CUIFileStatus& rStatus) const
{
    rStatus = CUIFileStatus();
    CopyPath(rStatus.m_szFullName, m_strFileName);
    if (m_hFile == INVALID_HANDLE_VALUE) return TRUE;

    FILETIME c, a, w;
    if (!GetFileTime(m_hFile, &c, &a, &w)) return FALSE;
    DWORD dwSize = GetFileSize(m_hFile, nullptr);
    // INVALID_FILE_SIZE can also be a real low half of a size, so only the last error tells the
    // two apart.
    if (dwSize == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return FALSE;
    rStatus.m_size = dwSize;

    // The attributes come from the path and not the handle, so a file without a stored path
    // reports 0.
    DWORD dwAttr = m_strFileName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(m_strFileName);
    rStatus.m_attribute = dwAttr == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<BYTE>(dwAttr);
    FillTimes(rStatus, c, a, w);
    return TRUE;
}

// Looks the file up through the directory and never opens it, so this also works on files that
// others hold locked.
BOOL CUIFile::GetStatus(const wchar_t* pszFileName, CUIFileStatus& rStatus)
{
    if (!pszFileName) return FALSE;
    if (!corelite::GetFullFilePath(rStatus.m_szFullName, pszFileName)) {
        rStatus.m_szFullName[0] = 0;
        return FALSE;
    }
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pszFileName, &data);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    FindClose(h);
    // The mask drops bit 0x80, FILE_ATTRIBUTE_NORMAL: a plain file reads as 0, an archived one as
    // 0x20.
    rStatus.m_attribute = static_cast<BYTE>(data.dwFileAttributes & 0x7F);
    rStatus.m_size = data.nFileSizeLow;
    FillTimes(rStatus, data.ftCreationTime, data.ftLastAccessTime, data.ftLastWriteTime);
    return TRUE;
}

// Times are written before attributes, because the new attributes may make the file read-only. A
// write time of 0 leaves all the times alone.
void CUIFile::SetStatus(const wchar_t* pszFileName, const CUIFileStatus& status)
{
    if (!pszFileName) return;
    DWORD dwAttr = GetFileAttributesW(pszFileName);
    if (dwAttr == INVALID_FILE_ATTRIBUTES) return;

    // A read-only file keeps its times as well (the system refuses to open it for writing).
    if (status.m_mtime.GetTime() != 0 && !(dwAttr & FILE_ATTRIBUTE_READONLY)) {
        FILETIME w = corelite::FileTimeFromSeconds(status.m_mtime.GetTime());
        FILETIME a = corelite::FileTimeFromSeconds(status.m_atime.GetTime());
        FILETIME c = corelite::FileTimeFromSeconds(status.m_ctime.GetTime());
        HANDLE h = CreateFileW(pszFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            // A null pointer tells SetFileTime to keep that time, so a creation or access time of
            // 0 is left as it is on disk.
            SetFileTime(h, status.m_ctime.GetTime() ? &c : nullptr,
                        status.m_atime.GetTime() ? &a : nullptr, &w);
            CloseHandle(h);
        }
    }
    // A read-only file keeps its attributes; only the byte the status carries is compared.
    if (static_cast<BYTE>(dwAttr) != status.m_attribute && !(dwAttr & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(pszFileName, status.m_attribute);
}

void CUIFile::Rename(const wchar_t* pszOldName, const wchar_t* pszNewName)
{
    MoveFileW(pszOldName, pszNewName);
}

void CUIFile::Remove(const wchar_t* pszFileName) { DeleteFileW(pszFileName); }
