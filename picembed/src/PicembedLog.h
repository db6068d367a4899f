// The library's log: log\<date>_picembed_log.txt in the data folder, UTF-16.
#pragma once
#include <windows.h>

namespace Picembed {

// Appends one line; 0 when there is no text or the file cannot be opened.
int WriteLog(const wchar_t* pszText);
// printf-style form of WriteLog.
int WriteLogF(const wchar_t* pszFormat, ...);
// The file the process writes to (fixed on first use).
const wchar_t* LogFilePath();

}  // namespace Picembed
