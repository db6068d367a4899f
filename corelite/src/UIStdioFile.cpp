/*
 * Reads and writes files through a C runtime stream laid over the handle that CUIFile opens. Open
 * gets the handle from the base class and then hands it to a descriptor and a stream; from there
 * on the stream owns it, and closing the stream closes the handle. Until a stream is attached, the
 * read, write and seek methods do nothing or report failure.
 */
#include "UIStdioFile.h"

#include <cwchar>
#include <fcntl.h>
#include <io.h>

CUIStdioFile::CUIStdioFile() : m_pStream(nullptr) {}

// Borrows a stream the caller has opened: with m_bCloseOnDelete off, the destructor and Abort
// leave it open.
CUIStdioFile::CUIStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream)
{
    if (m_pStream) m_hFile = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_pStream)));
    m_bCloseOnDelete = FALSE;
}

CUIStdioFile::CUIStdioFile(const wchar_t* pszFileName, unsigned nOpenFlags) : m_pStream(nullptr)
{
    Open(pszFileName, nOpenFlags);
}

CUIStdioFile::~CUIStdioFile()
{
    if (m_pStream && m_bCloseOnDelete) Close();
}

BOOL CUIStdioFile::Open(const wchar_t* pszFileName, unsigned nOpenFlags)
{
    m_pStream = nullptr;
    if (!CUIFile::Open(pszFileName, nOpenFlags & ~static_cast<unsigned>(typeText))) return FALSE;

    wchar_t mode[4];
    int n = 0;
    const unsigned access = nOpenFlags & 3;
    // Builds the stream mode from the flags: modeCreate with modeWrite and typeBinary gives "wb",
    // and adding modeNoTruncate gives "ab". The longest mode is three characters plus the
    // terminator.
    if (nOpenFlags & modeCreate) {
        mode[n++] = (nOpenFlags & modeNoTruncate) ? L'a' : L'w';
        if (access != modeWrite) mode[n++] = L'+';
    } else if (nOpenFlags & modeWrite) {
        mode[n++] = L'a';
        if (access != modeWrite) mode[n++] = L'+';
    } else {
        mode[n++] = L'r';
        if (access == modeReadWrite) mode[n++] = L'+';
    }
    const bool binary = (nOpenFlags & typeBinary) != 0;
    mode[n++] = binary ? L'b' : L't';
    mode[n] = 0;

    int fdFlags = binary ? _O_BINARY : _O_TEXT;
    if (mode[0] == L'a') fdFlags |= _O_APPEND;
    if (access == modeRead) fdFlags |= _O_RDONLY;
    // Ownership moves in steps, from handle to descriptor to stream. A failure must therefore
    // close whatever owns the handle at that point, and just once.
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(m_hFile), fdFlags);
    FILE* stream = fd != -1 ? _wfdopen(fd, mode) : nullptr;
    if (!stream) {
        if (fd != -1)
            _close(fd);   // also closes the handle
        else
            CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
        m_bCloseOnDelete = FALSE;
        m_strFileName.Empty();
        return FALSE;
    }
    m_pStream = stream;
    return TRUE;
}

unsigned CUIStdioFile::Read(void* lpBuf, unsigned nCount)
{
    if (nCount == 0 || !lpBuf || !m_pStream) return 0;
    size_t n = fread(lpBuf, 1, nCount, m_pStream);
    // A failed read returns 0 like the end of the file; clearing the error lets later reads try
    // again.
    if (n == 0 && ferror(m_pStream)) clearerr(m_pStream);
    return static_cast<unsigned>(n);
}

void CUIStdioFile::Write(const void* lpBuf, unsigned nCount)
{
    if (nCount == 0 || !lpBuf || !m_pStream) return;
    fwrite(lpBuf, 1, nCount, m_pStream);
}

void CUIStdioFile::WriteString(const wchar_t* psz)
{
    if (psz && m_pStream) fputws(psz, m_pStream);
}

wchar_t* CUIStdioFile::ReadString(wchar_t* psz, unsigned nMax)
{
    if (!psz || nMax == 0 || !m_pStream) return nullptr;
    wchar_t* r = fgetws(psz, static_cast<int>(nMax), m_pStream);
    if (!r && !feof(m_pStream)) clearerr(m_pStream);
    return r;
}

BOOL CUIStdioFile::ReadString(CUIString& rString)
{
    const int kChunk = 128;
    rString.Empty();
    if (!m_pStream) return FALSE;
    int nRead = 0;
    bool bDelivered = false;
    for (;;) {
        // Reads in pieces of up to 128 characters; the buffer has one more place for the
        // terminator. A line of 300 characters arrives as 128, 128 and 45 with its newline.
        wchar_t* p = rString.GetBuffer(nRead + kChunk) + nRead;
        p[0] = 0;
        wchar_t* r = fgetws(p, kChunk + 1, m_pStream);
        int nChunk = r ? static_cast<int>(wcslen(p)) : 0;
        // The length must be set before the next GetBuffer call, which copies just the recorded
        // text when it reallocates.
        rString.ReleaseBuffer(nRead + nChunk);
        if (!r) {
            if (!feof(m_pStream)) clearerr(m_pStream);
            bDelivered = false;
            break;
        }
        bDelivered = true;
        nRead += nChunk;
        if (nChunk < kChunk || p[nChunk - 1] == L'\n') break;
    }
    // The newline is dropped, so a blank line returns TRUE with empty text.
    if (nRead > 0 && rString[nRead - 1] == L'\n') rString.GetBufferSetLength(nRead - 1);
    return bDelivered;
}

long CUIStdioFile::Seek(long lOff, unsigned nFrom)
{
    if (!m_pStream || nFrom > end) return -1;
    if (fseek(m_pStream, lOff, static_cast<int>(nFrom)) != 0) return -1;
    return ftell(m_pStream);
}

unsigned long CUIStdioFile::GetPosition() const
{
    // Without a stream the result is the largest unsigned long, the same value a failed ftell
    // gives.
    return m_pStream ? static_cast<unsigned long>(ftell(m_pStream)) : static_cast<unsigned long>(-1);
}

void CUIStdioFile::Flush()
{
    if (m_pStream) fflush(m_pStream);
}

// fclose also closes the handle, so m_hFile is just reset. Unlike Abort, this closes a borrowed
// stream too.
void CUIStdioFile::Close()
{
    if (m_pStream) fclose(m_pStream);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_pStream = nullptr;
}

void CUIStdioFile::Abort()
{
    if (m_pStream && m_bCloseOnDelete) fclose(m_pStream);
    m_hFile = INVALID_HANDLE_VALUE;
    m_pStream = nullptr;
    m_bCloseOnDelete = FALSE;
}

CUIFile* CUIStdioFile::Duplicate() const { return nullptr; }
