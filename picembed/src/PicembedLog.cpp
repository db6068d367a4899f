/*
 * Formats, stamps and appends log lines to one file. WriteLogF builds the text and hands it to
 * WriteLog, which asks LogFilePath for the name and opens, writes and closes the file within the
 * call, so no handle is kept between lines.
 */
#include "PicembedLog.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "DataDir.h"

namespace Picembed {

namespace {

wchar_t g_szLogPath[MAX_PATH] = {};
bool g_bLogPathSet = false;

}  // namespace

const wchar_t* LogFilePath()
{
    // Named by the day of the first line, for the life of the process.
    if (!g_bLogPathSet)
    {
        g_bLogPathSet = true;
        wchar_t szDir[260] = {};
        GetDataDir(szDir, 260);
        SYSTEMTIME st;
        GetLocalTime(&st);
        _snwprintf(g_szLogPath, MAX_PATH - 1, L"%slog\\%04d-%02d-%02d_picembed_log.txt", szDir, st.wYear,
                   st.wMonth, st.wDay);
    }
    return g_szLogPath;
}

int WriteLog(const wchar_t* pszText)
{
    if (!pszText)
        return 0;
    const wchar_t* pszPath = LogFilePath();
    // Asked before opening, since the "ab+" mode creates the file; a new one gets the byte order
    // mark first.
    const bool bExisted = GetFileAttributesW(pszPath) != INVALID_FILE_ATTRIBUTES;
    FILE* f = _wfopen(pszPath, L"ab+");
    if (!f)
        return 0;
    if (!bExisted)
    {
        const unsigned char bom[2] = {0xFF, 0xFE};
        fwrite(bom, 1, 2, f);
    }
    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t szHead[64];
    const int nHead = _snwprintf(szHead, 64, L"%04d-%02d-%02d %02d:%02d:%02d:%03d [picembed]", st.wYear, st.wMonth,
                                 st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    // Written as UTF-16 little-endian whatever the C library's text mode.
    fwrite(szHead, sizeof(wchar_t), nHead > 0 ? static_cast<size_t>(nHead) : 0, f);
    fwrite(pszText, sizeof(wchar_t), wcslen(pszText), f);
    fwrite(L"\r\n", sizeof(wchar_t), 2, f);
    fclose(f);
    return 1;
}

int WriteLogF(const wchar_t* pszFormat, ...)
{
    if (!pszFormat)
        return 0;
    wchar_t szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    const int n = _vsnwprintf(szLine, 1023, pszFormat, args);
    va_end(args);
    // The count is negative for text beyond 1023 characters, which is left unterminated: of 2000
    // characters the first 1023 stay, with the zero at index 1023.
    szLine[n < 0 ? 1023 : n] = 0;
    return WriteLog(szLine);
}

}  // namespace Picembed
