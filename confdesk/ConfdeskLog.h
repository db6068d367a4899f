#pragma once
// The daily log: <data folder>log\YYYY-MM-DD_confdesk_log.txt in UTF-16 with
// a byte-order mark, opened and closed for every line.
#include <string>

// Data texts go in as arguments, never as the format.
void ConfdeskLog(const wchar_t* pszFormat, ...);
std::wstring ConfdeskLogPath();
