#pragma once
// The watchdog's day log: data folder + "log\<date>_vlwatch_log.txt", UTF-16
// with a byte-order mark, one line per call. The file is opened per line, so
// several watchdogs interleave whole lines; a missing log folder drops them.
#include <string>

void WatchLog(const wchar_t* pszFormat, ...);
// The day's log file.
std::wstring WatchLogPath();
