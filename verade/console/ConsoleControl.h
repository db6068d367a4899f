// Console commands that change call answering, the camera or the volumes run
// only while the current user has switched console control on in his own
// registry hive: any local process can reach the loopback console.
#pragma once

// HKEY_CURRENT_USER\Software\Velmora\Console, DWORD "Control": 1 allows; off by default.
bool IsConsoleControlOn();
// Prints the refusal for the command and returns -1.
int RefuseConsoleControl(const char* pszCommand);
