// One category of the main program's log files: a daily file in the data
// folder's log folder, set aside under a "_1" name when it reaches the size
// limit.
#pragma once

#include <windows.h>

#include "UICriticalSection.h"
#include "UIString.h"

// A file is set aside once its size plus 512 bytes reaches 100 MiB.
const DWORD kLogRotateLimit = 104857600;
const DWORD kLogRotateMargin = 512;

// Size of an existing file as a directory search reports it; 0 when missing.
DWORD GetLogFileSize(const wchar_t* path);

class CLogCategory
{
public:
    // An empty data folder means the product's data folder.
    CLogCategory(const wchar_t* suffix, const wchar_t* rotatedSuffix, const wchar_t* dataDir = L"");
    CLogCategory(const CLogCategory&) = delete;
    CLogCategory& operator=(const CLogCategory&) = delete;

    // The file for the next line, after the rotation test.
    CUIString GetPath();
    CUIString GetPath(const SYSTEMTIME& now);

private:
    CUICriticalSection m_lock;  // one rotation at a time
    const wchar_t* m_suffix;
    const wchar_t* m_rotatedSuffix;
    CUIString m_dataDir;
    CUIString m_current;
    CUIString m_rotated;
};
