#include "log/LogCategory.h"

#include <cwchar>

#include "system/AppPaths.h"

namespace {
// Every line asks: one attribute read, not a directory search, which costs the UI thread far more.
bool ReadFileSize(const wchar_t* path, unsigned long long& size)
{
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &fa))
        return false;
    size = (static_cast<unsigned long long>(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
    return true;
}
}  // namespace

DWORD GetLogFileSize(const wchar_t* path)
{
    unsigned long long size = 0;
    return ReadFileSize(path, size) ? static_cast<DWORD>(size) : 0;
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
    unsigned long long size = 0;
    if (!m_current.IsEmpty() && ReadFileSize(m_current, size) && size + kLogRotateMargin >= kLogRotateLimit) {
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
