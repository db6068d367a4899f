#pragma once
// The autostart entry "Velmora" of the current user's Run key, written by the
// installer, always starts the launcher RunVelmora.exe of the program folder.
#include <windows.h>

#include "UIString.h"

// Points an existing, non-empty entry at the launcher; never creates one.
void RepairAutoStart();
// The same on an open Run key and a program folder ending in a backslash.
// True when the entry was rewritten.
bool RepairAutoStartIn(HKEY hRunKey, const CUIString& strProgramDir);
