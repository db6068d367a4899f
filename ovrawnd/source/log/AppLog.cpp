/*
 * Turns plain text and printf-style calls into lines for the category log files and the console
 * echo. Each category path comes from one static CLogCategory, and WriteTo asks it for the path
 * again at every line, so the size test runs before each write. UiLog, UiErr and UiLogW print
 * first and then hand the same text to the error log; of these, UiLog alone depends on a switch.
 * The two switches are process-wide flags that the exported console commands set and other threads
 * may read.
 */
#include "log/AppLog.h"

#include <windows.h>
#include <cstdio>
#include <cstring>

#include "CorvaneString.h"
#include "Tarsk.h"
#include "VerAdeLog.h"
#include "log/LogCategory.h"

namespace {

volatile LONG g_nUiLogOn = 0;
volatile LONG g_bCpuInfoOn = 0;

// The static object is built at the first call and then lives on, because it remembers the current
// file name between lines; a fresh object for each call would lose that.
#define OVRAWND_LOG_CATEGORY(Name, suffix, rotated)            \
    CUIString Get##Name##LogPathImpl()                         \
    {                                                          \
        static CLogCategory category(suffix, rotated);         \
        return category.GetPath();                             \
    }

OVRAWND_LOG_CATEGORY(History, L"_history_log.txt", L"_history_log_1.txt")
OVRAWND_LOG_CATEGORY(Contact, L"_contact_log.txt", L"_contact_log_1.txt")
OVRAWND_LOG_CATEGORY(Chat, L"_chat_log.txt", L"_chat_log_1.txt")
OVRAWND_LOG_CATEGORY(Conf, L"_conf_log.txt", L"_conf_log_1.txt")
OVRAWND_LOG_CATEGORY(Live, L"_live_log.txt", L"_live_log_1.txt")
OVRAWND_LOG_CATEGORY(Update, L"_update_log.txt", L"_update_log_1.txt")
OVRAWND_LOG_CATEGORY(Wb, L"_wb_log.txt", L"_wb_log_1.txt")
OVRAWND_LOG_CATEGORY(Login, L"_login_log.txt", L"_login_log_1.txt")
OVRAWND_LOG_CATEGORY(Err, L"_logerr.txt", L"_logerr_1.txt")

void WriteTo(CUIString (*getPath)(), const wchar_t* text)
{
    if (!text)
        return;
    // Asking for the path may rename a full file, so a path kept from an earlier line could be out
    // of date.
    CUIString path = getPath();
    if (!path.IsEmpty())
        WriteLogFunc(text, path, VERADE_LOG_MODULE_OVRAWND);
}

void Print(const char* text)
{
    // The text is passed as an argument, not as the format, so a percent sign in a finished line
    // prints as it is.
    TarskPrintf(TRUE, FALSE, "%s", text);
}

}  // namespace

#define OVRAWND_LOG_EXPORTS(Name)                                              \
    CUIString Get##Name##LogPath() { return Get##Name##LogPathImpl(); }        \
    void Write##Name##Log(const wchar_t* text) { WriteTo(&Get##Name##LogPathImpl, text); }

OVRAWND_LOG_EXPORTS(History)
OVRAWND_LOG_EXPORTS(Contact)
OVRAWND_LOG_EXPORTS(Chat)
OVRAWND_LOG_EXPORTS(Conf)
OVRAWND_LOG_EXPORTS(Live)
OVRAWND_LOG_EXPORTS(Update)
OVRAWND_LOG_EXPORTS(Wb)
OVRAWND_LOG_EXPORTS(Login)
OVRAWND_LOG_EXPORTS(Err)

void UiWriteErrLog(const wchar_t* text)
{
    WriteErrLog(text);
}

bool IsUiLogOn()
{
    // Swapping 0 for 0 changes nothing and returns the current value, which makes this an atomic
    // read.
    return InterlockedCompareExchange(&g_nUiLogOn, 0, 0) != 0;
}

bool IsCpuInfoOn()
{
    return InterlockedCompareExchange(&g_bCpuInfoOn, 0, 0) != 0;
}

std::string FormatUiLog(const char* format, va_list args)
{
    char buffer[512] = {0};
    strcpy(buffer, "[ui]");
    if (format)
        _vsnprintf(buffer + 4, sizeof(buffer) - 4 - 1, format, args);
    // _vsnprintf writes no terminator when it fills its 507 characters; this one closes the text
    // at "[ui]" plus 507, or 511.
    buffer[511] = 0;
    size_t n = strlen(buffer);
    if (n > 510)
        buffer[511] = 0;  // a long text is cut, without a line feed
    else
        buffer[n] = '\n';
    return std::string(buffer);
}

void UiLog(const char* format, ...)
{
    if (!IsUiLogOn())
        return;
    va_list args;
    va_start(args, format);
    std::string text = FormatUiLog(format, args);
    va_end(args);
    Print(text.c_str());
    // The program's narrow literals are UTF-8 as compiled, on any machine.
    UiWriteErrLog(CopyUtf8ToCStringT(text.c_str()));
}

std::string FormatUiErr(const char* sourceFile, int line)
{
    const char* name = sourceFile ? sourceFile : "";
    const char* slash = strrchr(name, '\\');
    if (slash)
        name = slash + 1;
    char file[260] = {0};
    // Copies at most 259 characters, so the zeroed last element still ends the name.
    strncpy(file, name, sizeof(file) - 1);
    char buffer[255] = {0};
    _snprintf(buffer, sizeof(buffer) - 1, "\n[uiErr][%s %s %s Line:%d]", __DATE__, __TIME__, file, line);
    buffer[254] = 0;
    return std::string(buffer);
}

void UiErr(const char* sourceFile, int line)
{
    std::string text = FormatUiErr(sourceFile, line);
    Print(text.c_str());
    WriteErrLog(CopyUtf8ToCStringT(text.c_str()));
}

void UiLogW(const wchar_t* format, ...)
{
    wchar_t buffer[512] = {0};
    if (format) {
        va_list args;
        va_start(args, format);
        _vsnwprintf(buffer, 509, format, args);
        va_end(args);
    }
    // The text keeps to indexes 0 to 508; the carriage return, line feed and terminator then take
    // 509, 510 and 511, exactly filling the buffer.
    buffer[509] = 0;
    wcscat(buffer, L"\r\n");
    char utf8[1024] = {0};
    WideCharToMultiByte(CP_UTF8, 0, buffer, -1, utf8, sizeof(utf8) - 1, nullptr, nullptr);
    utf8[sizeof(utf8) - 1] = 0;
    Print(utf8);
    WriteErrLog(buffer);
}

extern "C" {

void uilogon()
{
    InterlockedExchange(&g_nUiLogOn, 1);
}

void uilogoff()
{
    InterlockedExchange(&g_nUiLogOn, 0);
}

int uicpuinfo()
{
    LONG now = InterlockedCompareExchange(&g_bCpuInfoOn, 0, 0) ? 0 : 1;
    InterlockedExchange(&g_bCpuInfoOn, now);
    return static_cast<int>(now);
}

void uishowhtr() {}
void uishowerr() {}
}
