/*
 * Formats printf-style wide lines and hands each to the writer of one log category. The four
 * variadic functions share one helper and differ in the writer they pass; the console function
 * forwards its format and single number unformatted.
 */
#include "ConfigLog.h"

#include <cstdarg>
#include <cwchar>

#include "Tarsk.h"
#include "log/LogWriter.h"

namespace
{
void Write(void (*pfnWrite)(const wchar_t*), const wchar_t* pszFormat, va_list args)
{
    wchar_t szLine[1024];
    int n = _vsnwprintf(szLine, 1023, pszFormat, args);
    // _vsnwprintf returns a negative count when it cuts the text and adds no terminator at exactly
    // 1023 characters, so the end is set here for both cases.
    szLine[n < 0 ? 1023 : n] = 0;
    pfnWrite(szLine);
}
}

namespace configlog
{
void Conf(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    Write(&WriteConfLog, pszFormat, args);
    va_end(args);
}

void Login(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    Write(&WriteLoginLog, pszFormat, args);
    va_end(args);
}

void Contact(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    Write(&WriteContactLog, pszFormat, args);
    va_end(args);
}

void Config(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    Write(&WriteConfigLog, pszFormat, args);
    va_end(args);
}

void Console(const char* pszFormat, int nValue)
{
    TarskPrintf(TRUE, FALSE, pszFormat, nValue);
}
}
