/*
 * Formats each line in fixed buffers and appends it to the file of the current day, so a run past
 * midnight moves on to a new file. Longer texts are cut, and a line is dropped when the file
 * cannot be opened.
 */
#include "ConfdeskLog.h"

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>

#include "DataDir.h"

std::wstring ConfdeskLogPath()
{
    wchar_t szData[MAX_PATH] = {};
    GetDataDir(szData, MAX_PATH);
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t szPath[MAX_PATH + 64];
    _snwprintf(szPath, MAX_PATH + 63, L"%slog\\%.4d-%.2d-%.2d_confdesk_log.txt", szData, now.wYear, now.wMonth,
               now.wDay);
    szPath[MAX_PATH + 63] = 0;
    return szPath;
}

void ConfdeskLog(const wchar_t* pszFormat, ...)
{
    wchar_t szText[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(szText, 1023, pszFormat, args);
    va_end(args);
    szText[1023] = 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t szLine[1100];
    _snwprintf(szLine, 1099, L"%04d-%02d-%02d %02d:%02d:%02d   [confdesk]%s\r\n", now.wYear, now.wMonth, now.wDay,
               now.wHour, now.wMinute, now.wSecond, szText);
    szLine[1099] = 0;
    const std::wstring strPath = ConfdeskLogPath();
    CreateDirectoryW(strPath.substr(0, strPath.rfind(L'\\')).c_str(), nullptr);
    FILE* f = _wfopen(strPath.c_str(), L"ab+");
    if (!f)
        return;
    // The position of a stream opened for appending need not be the end before the first write;
    // after the seek, 0 means an empty file that still needs its mark.
    fseek(f, 0, SEEK_END);
    if (ftell(f) == 0)
        fwrite("\xFF\xFE", 1, 2, f);
    fwrite(szLine, sizeof(wchar_t), wcslen(szLine), f);
    fclose(f);
}
