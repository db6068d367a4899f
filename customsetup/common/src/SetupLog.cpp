/*
 * Appends time-stamped lines to a UTF-16 log file that is opened and closed for each line. Writef
 * formats its text and passes it to Write, which adds the time and calls AppendLogLine. A file
 * that can't be opened is skipped silently.
 */
#include "SetupLog.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

void AppendLogLine(const std::wstring& strFile, const wchar_t* pszLine, size_t cch)
{
    HANDLE h = CreateFileW(strFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD cb = 0;
    // OPEN_ALWAYS sets this code when the file was already there; otherwise it is new and needs a
    // byte order mark.
    if (GetLastError() != ERROR_ALREADY_EXISTS)
    {
        const wchar_t bom = 0xFEFF;
        WriteFile(h, &bom, sizeof bom, &cb, nullptr);
    }
    WriteFile(h, pszLine, static_cast<DWORD>(cch * sizeof(wchar_t)), &cb, nullptr);
    CloseHandle(h);
}

void CSetupLog::Write(const wchar_t* pszText) const
{
    if (!pszText || m_strFile.empty())
        return;
    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t szLine[2200];
    const int n = _snwprintf(szLine, 2199, L"%04d-%02d-%02d %02d:%02d:%02d   %ls\r\n", st.wYear, st.wMonth, st.wDay,
                             st.wHour, st.wMinute, st.wSecond, pszText);
    szLine[2199] = 0;
    // A negative result means the line was cut, so its length is counted.
    const size_t cch = n < 0 ? wcslen(szLine) : static_cast<size_t>(n);
    AppendLogLine(m_strFile, szLine, cch);
}

void CSetupLog::Writef(const wchar_t* pszFormat, ...) const
{
    wchar_t sz[2048];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(sz, 2047, pszFormat, args);
    va_end(args);
    sz[2047] = 0;
    Write(sz);
}
