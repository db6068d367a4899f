/*
 * Formats a log line in a fixed stack buffer and passes it to one replaceable sink.
 */
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>

#include "log/LogWriter.h"
#include "login/LoginLog.h"

namespace {

void WriterSink(const wchar_t* line)
{
    WriteLoginLog(line);
}

volatile LoginLogSink g_sink = WriterSink;

} // namespace

void LoginLogF(const wchar_t* format, ...)
{
    if (!format)
        return;
    wchar_t line[1024];
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(line, 1023, format, args);
    va_end(args);
    // A negative count means the text was cut; the line then keeps its first 1023 characters.
    if (n < 0)
        n = 1023;
    line[n] = 0;
    LoginLogSink sink = g_sink;
    sink(line);
}

LoginLogSink SetLoginLogSink(LoginLogSink sink)
{
    LoginLogSink old = g_sink;
    g_sink = sink ? sink : WriterSink;
    return old;
}
