/*
 * Formats wide-character lines, converts them to the ANSI code page and sends them to the console,
 * a log file or both.
 */
#include "ToolLog.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace {

std::string Ansi(const wchar_t* psz)
{
    // The count includes the closing NUL, so 1 means empty text and 0 a failed conversion; both
    // give an empty string.
    const int cb = WideCharToMultiByte(CP_ACP, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (cb <= 1)
        return std::string();
    std::string out(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(CP_ACP, 0, psz, -1, &out[0], cb, nullptr, nullptr);
    out.resize(static_cast<size_t>(cb - 1));
    return out;
}

std::string FormatLine(const wchar_t* pszFormat, va_list args)
{
    wchar_t sz[512];
    // A line that is cut gets no NUL from this call, so the last element is set by hand.
    _vsnwprintf(sz, 511, pszFormat, args);
    sz[511] = 0;
    return Ansi(sz);
}

void Print(const std::string& str)
{
    fputs(str.c_str(), stdout);
    fflush(stdout);
}

void Append(const std::wstring& strLog, const std::string& str)
{
    // Binary mode keeps the callers' \r\n; text mode would write \r\r\n.
    FILE* f = _wfopen(strLog.c_str(), L"ab");
    if (!f)
        return;
    fwrite(str.data(), 1, str.size(), f);
    fclose(f);
}

}  // namespace

void ToolPrint(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    Print(FormatLine(pszFormat, args));
    va_end(args);
}

void ToolLog(const std::wstring& strLog, const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::string str = FormatLine(pszFormat, args);
    va_end(args);
    Print(str);
    Append(strLog, str);
}

void ToolLogOnly(const std::wstring& strLog, const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::string str = FormatLine(pszFormat, args);
    va_end(args);
    Append(strLog, str);
}
