/*
 * Formats a message, puts time, process and thread in front and appends it to the day's file.
 * Nothing is kept between calls: the path is worked out each time, so a run past midnight moves to
 * the next file. Failures are ignored, and the thread's last error may change.
 */
#include "WatchLog.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "DataDir.h"

std::wstring WatchLogPath()
{
    wchar_t szDir[MAX_PATH] = {};
    GetDataDir(szDir, MAX_PATH);
    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t szName[64];
    _snwprintf(szName, 64, L"log\\%.4d-%.2d-%.2d_vlwatch_log.txt", st.wYear, st.wMonth, st.wDay);
    szName[63] = 0;
    return std::wstring(szDir) + szName;
}

void WatchLog(const wchar_t* pszFormat, ...)
{
    wchar_t szText[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(szText, 1024, pszFormat, args);
    va_end(args);
    // Over-long text is cut at 1023 characters, as _vsnwprintf then leaves no terminator.
    szText[1023] = 0;

    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t szLine[1200];
    _snwprintf(szLine, 1200, L"%04d-%02d-%02d %02d:%02d:%02d:%03d   [pid:%d,tid:%d][vlwatcher]%s\r\n", st.wYear,
               st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds,
               static_cast<int>(GetCurrentProcessId()), static_cast<int>(GetCurrentThreadId()), szText);
    szLine[1199] = 0;

    const std::wstring strPath = WatchLogPath();
    HANDLE hFile = CreateFileW(strPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    DWORD dwWritten = 0;
    // OPEN_ALWAYS reports an existing file this way; only a new one gets the mark.
    if (GetLastError() != ERROR_ALREADY_EXISTS)
    {
        const BYTE bom[2] = {0xFF, 0xFE};
        WriteFile(hFile, bom, 2, &dwWritten, nullptr);
    }
    WriteFile(hFile, szLine, static_cast<DWORD>(wcslen(szLine) * sizeof(wchar_t)), &dwWritten, nullptr);
    CloseHandle(hFile);
}
