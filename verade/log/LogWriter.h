// The middleware's side of the log writer: its nine category files, the
// writer thread, the console switches. The exports are in VerAdeLog.h.
#pragma once

#include <windows.h>

#include "UIString.h"
#include "VerAdeLog.h"

// Writer thread: checks at once, then every five minutes, and writes when
// more than this many lines wait.
const int kLogWriterThreshold = 1000;
const DWORD kLogWriterPeriodMs = 300000;

// The complete line for a text: local time, ids, module tag, text, CR LF.
CUIString FormatLogLine(const wchar_t* text, int module, const SYSTEMTIME& time, DWORD pid,
                        DWORD tid);

// data folder + "log\" + date ("%Y-%m-%d") + suffix.
CUIString BuildLogFilePath(const wchar_t* dataDir, const SYSTEMTIME& date, const wchar_t* suffix);

// Set by the console command that echoes every line on the console.
void SetLogTelnetEcho(int value);
int GetLogTelnetEcho();

// Category writers: WriteLogFunc(text, the category's path, 0).
void WriteMsgErrorLog(const wchar_t* text);
void WriteLoginLog(const wchar_t* text);
void WriteContactLog(const wchar_t* text);
void WriteChatLog(const wchar_t* text);
void WriteConfLog(const wchar_t* text);
void WriteLiveLog(const wchar_t* text);
void WriteVodPlayLog(const wchar_t* text);
void WriteConfigLog(const wchar_t* text);
void WriteWbLog(const wchar_t* text);

// Category paths, fixed at the first use for the rest of the process.
CUIString GetMsgErrorLogPath();
CUIString GetLoginLogPath();
CUIString GetContactLogPath();
CUIString GetChatLogPath();
CUIString GetConfLogPath();
CUIString GetLiveLogPath();
CUIString GetVodPlayLogPath();
CUIString GetConfigLogPath();
CUIString GetWbLogPath();

// One check of the writer thread: writes every waiting line when more than
// kLogWriterThreshold wait. Returns the number written.
int WriteLogBufferToDiskInLogThread();
DWORD WINAPI LogWriterThread(void* param);
// Starts the writer thread once, detached; later calls do nothing.
void StartLogWriterThread();

// Message-print switches 1 to 9: index 0 sets all of them, 10 and more none.
// Prints their status on the console either way.
void SetMsgPrintSwitch(int value, unsigned int index);
int GetMsgPrintSwitch(unsigned int index);
LONG GetMsgPrintChangeCount();
