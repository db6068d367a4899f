#pragma once
// The watchdog's technical orders: "-changedisplay" and "-prereadfile".
#include <windows.h>

#include <functional>
#include <string>

// Applies a display mode without storing it (ChangeDisplaySettings with 0);
// tests put a recorder in its place.
typedef std::function<LONG(DEVMODEW* pMode, DWORD dwFlags)> DisplayChangeFn;
DisplayChangeFn& DisplayChanger();

// The primary display at width x height, up to three tries; after three
// failures the stored mode is put back. 0 on success, else the last result or
// the system error code.
int ChangeDisplayRes(int nWidth, int nHeight);
// "-changedisplay#W#H": 0 without a height or with a zero, else ChangeDisplayRes.
int RunChangeDisplayOrder(const std::wstring& strParam);

// Reads an existing file once from start to end, so that the system caches it;
// a missing file is not created.
void PreReadChatRecord(const std::wstring& strPath);

// "-outprocessdump -p pid -t tid -e address": a full-memory dump of this
// installation's crashed main program, with its exception information (the
// address lies in that process), into a new file of the temporary folder's
// CrashReport folder. Any other process, or a missing value, writes nothing.
void RunOutProcessDumpOrder(int argc, wchar_t** argv);
bool CreateDump(ULONG_PTR uExceptionPointers, DWORD dwPid, DWORD dwTid);
