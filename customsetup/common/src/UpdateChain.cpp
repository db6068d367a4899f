/*
 * Helpers for the update steps: reading command line options, writing a dated log and reading the
 * interface language. The first Log call that finds a data folder fixes the log path for the rest
 * of the process. LogFile is therefore empty before that, and lines written after midnight stay in
 * the first day's file.
 */
#include "UpdateChain.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "HelperDataDir.h"
#include "SetupLog.h"

namespace UpdateChain
{

std::wstring GetCmdValue(int argc, wchar_t** argv, const wchar_t* pszOption)
{
    // The bound leaves out an option in last place, which has no value after it.
    for (int i = 1; i + 1 < argc; ++i)
    {
        std::wstring token = argv[i];
        CharLowerBuffW(&token[0], static_cast<DWORD>(token.size()));
        // Only the argument is lower-cased, so pszOption must be given in lower case.
        if (token == pszOption)
            return argv[i + 1];
    }
    return std::wstring();
}

namespace {

std::wstring& CachedLogFile()
{
    static std::wstring s_strFile;
    return s_strFile;
}

}  // namespace

std::wstring LogFile() { return CachedLogFile(); }

void Log(const wchar_t* pszText)
{
    std::wstring& file = CachedLogFile();
    if (file.empty())
    {
        const std::wstring dir = HelperPaths::DataDir();
        // The line is dropped, but the path stays unset, so the next call tries again.
        if (dir.empty())
            return;
        SYSTEMTIME st;
        GetLocalTime(&st);
        wchar_t sz[32];
        _snwprintf(sz, 31, L"%04d-%02d-%02d", st.wYear, st.wMonth, st.wDay);
        sz[31] = 0;
        file = dir + L"log\\" + sz + L"_update_log.txt";
    }
    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t szLine[2200];
    const int n = _snwprintf(szLine, 2199, L"%04d-%02d-%02d %02d:%02d:%02d:%03d  %ls\r\n", st.wYear, st.wMonth,
                             st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, pszText ? pszText : L"");
    szLine[2199] = 0;
    const size_t cch = n < 0 ? wcslen(szLine) : static_cast<size_t>(n);
    AppendLogLine(file, szLine, cch);
}

void Logf(const wchar_t* pszFormat, ...)
{
    wchar_t sz[2048];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(sz, 2047, pszFormat, args);
    va_end(args);
    sz[2047] = 0;
    Log(sz);
}

int ReadUiLanguage(std::wstring* pstrIni, std::wstring* pstrValue)
{
    const std::wstring ini = HelperPaths::DataDir() + L"login.ini";
    wchar_t sz[65] = {};
    GetPrivateProfileStringW(L"LangType", L"loginlang", L"chinese", sz, 64, ini.c_str());
    if (pstrIni)
        *pstrIni = ini;
    if (pstrValue)
        *pstrValue = sz;
    // The comparison minds case: "Chinese" gives 1, as does any other unlisted value, while a
    // missing entry falls back to "chinese" and gives 0.
    if (wcscmp(sz, L"japanese") == 0)
        return 2;
    if (wcscmp(sz, L"chinese") == 0)
        return 0;
    return 1;
}

}  // namespace UpdateChain
