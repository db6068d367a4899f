// The main program's category logs (lines go through the middleware's log
// writer, tagged "[ovrawnd]") and its developer console echo.
#pragma once

#include <cstdarg>
#include <string>

#include "UIString.h"

CUIString GetHistoryLogPath();
CUIString GetContactLogPath();
CUIString GetChatLogPath();
CUIString GetConfLogPath();
CUIString GetLiveLogPath();
CUIString GetUpdateLogPath();
CUIString GetWbLogPath();
CUIString GetLoginLogPath();
CUIString GetErrLogPath();

void WriteHistoryLog(const wchar_t* text);
void WriteContactLog(const wchar_t* text);
void WriteChatLog(const wchar_t* text);
void WriteConfLog(const wchar_t* text);
void WriteLiveLog(const wchar_t* text);
void WriteUpdateLog(const wchar_t* text);
void WriteWbLog(const wchar_t* text);
void WriteLoginLog(const wchar_t* text);
void WriteErrLog(const wchar_t* text);

// "[ui]" console line (only while the "[ui]" switch is on), also written to
// the error log. Narrow printf-style format.
void UiLog(const char* format, ...);
// "[uiErr]" line naming the source file and line; always printed and logged.
void UiErr(const char* sourceFile, int line);
// Wide console and error-log line; always printed and logged.
void UiLogW(const wchar_t* format, ...);
void UiWriteErrLog(const wchar_t* text);
bool IsCpuInfoOn();
bool IsUiLogOn();

// The texts UiLog and UiErr print, without printing them.
std::string FormatUiLog(const char* format, va_list args);
std::string FormatUiErr(const char* sourceFile, int line);

// An error report: the place, then the message.
#define UI_ERROR_REPORT(...)        \
    do {                            \
        UiErr(__FILE__, __LINE__);  \
        UiLogW(__VA_ARGS__);        \
    } while (0)

extern "C" {
// Console commands of the developer console.
__declspec(dllexport) void uilogon();
__declspec(dllexport) void uilogoff();
__declspec(dllexport) int uicpuinfo();
__declspec(dllexport) void uishowhtr();
__declspec(dllexport) void uishowerr();
}
