// Windows, processor and memory facts the login reports to the
// network-management server, and the time-zone privilege.
#pragma once

#include <windows.h>

#include "UIString.h"

// What the Windows name and edition are chosen from.
struct TOsVersionFacts
{
    DWORD major;
    DWORD minor;
    DWORD platformId;
    BYTE productType;    // 1 workstation
    WORD suiteMask;
    WORD architecture;   // as GetSystemInfo reports it; 9 is x64
    int serverR2;        // system metric 89
};

// The two tables behind GetOSName and GetOSEdition; empty for any other
// combination.
CUIString OsNameFromFacts(const TOsVersionFacts& facts);
CUIString OsEditionFromFacts(const TOsVersionFacts& facts);

CUIString GetOSName();
CUIString GetOSEdition();
CUIString GetOSFullName();  // name immediately followed by the edition

// Leaves `name` unchanged when the processor key cannot be read.
void GetCpuName(CUIString& name);
unsigned int GetCpuMHz();
unsigned long long GetTotalPhysMemMB();
int GetProcessorCount();  // at least 1

// 1 when the process may now change the time zone.
int EnableTimeZonePrivilege();
