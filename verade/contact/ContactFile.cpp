/*
 * Gathers bytes in memory and writes them in blocks to a neighbouring file with ".new" added to
 * its name, which Commit then moves over the real path. The first failed open or write clears
 * m_bOk; later writes then do nothing and Commit returns false, so a caller can write freely and
 * test only the result of Commit. A separate helper tests for a folder and can create it.
 */
#include "contact/ContactFile.h"

#include <cstring>

namespace
{
const size_t kReplacingFileBlock = 1 << 20;
}

CReplacingFile::CReplacingFile(const std::wstring& strPath)
    : m_strPath(strPath), m_strTemp(strPath + L".new"), m_hFile(INVALID_HANDLE_VALUE), m_bOk(false)
{
    if (strPath.empty())
        return;
    m_hFile = CreateFileW(m_strTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_bOk = m_hFile != INVALID_HANDLE_VALUE;
}

CReplacingFile::~CReplacingFile()
{
    // Commit resets the handle whether it succeeds or not, so this runs only when Commit was never
    // called.
    if (m_hFile != INVALID_HANDLE_VALUE)
    {
        CloseHandle(m_hFile);
        DeleteFileW(m_strTemp.c_str());
    }
}

void CReplacingFile::Write(const void* p, size_t n)
{
    if (!m_bOk || n == 0)
        return;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    m_buf.insert(m_buf.end(), b, b + n);
    if (m_buf.size() >= kReplacingFileBlock)
        Flush();
}

bool CReplacingFile::Flush()
{
    if (m_bOk && !m_buf.empty())
    {
        DWORD dwDone = 0;
        // A short write, as on a full disk, counts as a failure too.
        m_bOk = WriteFile(m_hFile, m_buf.data(), static_cast<DWORD>(m_buf.size()), &dwDone, nullptr) &&
                dwDone == m_buf.size();
    }
    m_buf.clear();
    return m_bOk;
}

bool CReplacingFile::Commit()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return false;
    bool bOk = Flush() && FlushFileBuffers(m_hFile);
    // Closed before the move because the file was opened with share mode 0, which would block the
    // rename.
    CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    if (!bOk || !MoveFileExW(m_strTemp.c_str(), m_strPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        DeleteFileW(m_strTemp.c_str());
        return false;
    }
    return true;
}

bool ContactFolderReady(const std::wstring& strFolder, bool bCreate)
{
    if (strFolder.empty())
        return false;
    DWORD dw = GetFileAttributesW(strFolder.c_str());
    if (dw != INVALID_FILE_ATTRIBUTES)
        return (dw & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // CreateDirectoryW makes only the last level, so the parent folder must exist.
    return bCreate && CreateDirectoryW(strFolder.c_str(), nullptr);
}
