#include "log/LogCategory.h"

#include <cwchar>

#include "system/AppPaths.h"

DWORD GetLogFileSize(const wchar_t* path)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(path, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(find);
    return fd.nFileSizeLow;
}

CLogCategory::CLogCategory(const wchar_t* suffix, const wchar_t* rotatedSuffix, const wchar_t* dataDir)
    : m_suffix(suffix), m_rotatedSuffix(rotatedSuffix), m_dataDir(dataDir)
{
}

CUIString CLogCategory::GetPath()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return GetPath(now);
}

CUIString CLogCategory::GetPath(const SYSTEMTIME& now)
{
    m_lock.Lock();
    if (!m_current.IsEmpty() && GetFileAttributesW(m_current) != INVALID_FILE_ATTRIBUTES &&
        static_cast<unsigned long long>(GetLogFileSize(m_current)) + kLogRotateMargin >= kLogRotateLimit) {
        // One call replaces an older rotated file; when it fails (the file is
        // held elsewhere) logging goes on in the same file and tries again
        // at the next line.
        MoveFileExW(m_current, m_rotated, MOVEFILE_REPLACE_EXISTING);
        m_current.Empty();
    }
    if (m_current.IsEmpty()) {
        CUIString dir = m_dataDir.IsEmpty() ? GetAppDataDir() : m_dataDir;
        wchar_t day[16];
        _snwprintf(day, 16, L"%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
        day[15] = 0;
        CUIString base = dir + L"log\\" + day;
        m_rotated = base + m_rotatedSuffix;
        m_current = base + m_suffix;
    }
    CUIString copy = m_current;
    m_lock.Unlock();
    return copy;
}
