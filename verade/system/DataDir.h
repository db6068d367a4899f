// Where the middleware's files lie. Every deliverable applies the same rule
// with the same product word, so that all of them meet in one data folder.
#pragma once

#include <windows.h>

// Path of a shell special folder (CSIDL), cut to capacity - 1 characters.
int GetShellFolderPath(wchar_t* dst, int capacity, int csidl);

// Data folder for a product word, always ending in a backslash: the common
// documents folder + word on NT 6 and later, else the program's own folder.
int GetProductDataDir(wchar_t* dst, int capacity, const wchar_t* word);

// The middleware's data folder: "Velmora", or "VelmoraSDK" in callback mode.
int GetMtcDataDir(wchar_t* dst, int capacity);

// A folder of a test's own in place of the data folder (ending in a backslash); null or empty goes back. The data
// folder is the machine's, shared by every program of it.
void RedirectMtcDataDir(const wchar_t* pszDir);
