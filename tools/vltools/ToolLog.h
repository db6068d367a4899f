#pragma once
// Console and log lines of the tool: formatted into 512 characters, written in
// the system's ANSI code page, the log file opened and closed for every line.
#include <string>

// Data texts are passed as arguments, never as formats.
void ToolPrint(const wchar_t* pszFormat, ...);
// Prints the line and appends it to the log (a log that cannot be opened
// loses its line).
void ToolLog(const std::wstring& strLog, const wchar_t* pszFormat, ...);
// Appends without printing.
void ToolLogOnly(const std::wstring& strLog, const wchar_t* pszFormat, ...);
