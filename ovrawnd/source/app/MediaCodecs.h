#pragma once
// Registration of the product's audio and video codec drivers for the Windows
// multimedia system: the driver's description under drivers.desc, its file
// under its alias in drivers32.
#include <windows.h>

// Where the two keys lie: HKEY_LOCAL_MACHINE and the Windows NT CurrentVersion
// key in the program; a scratch key in tests.
struct TCodecRegistry
{
    HKEY hRoot;
    const wchar_t* pszBase;  // the keys are pszBase + "\drivers.desc" and "\drivers32"
};
TCodecRegistry DefaultCodecRegistry();

// 1 when both values are right afterwards, 0 on a failure. The full path is
// only the caller's; the registry receives the bare file name.
int RegisterCodecDriver(const wchar_t* pszPath, const wchar_t* pszAlias, const wchar_t* pszDesc,
                        const wchar_t* pszFile);
int RegisterCodecDriverAt(const TCodecRegistry& reg, const wchar_t* pszAlias, const wchar_t* pszDesc,
                          const wchar_t* pszFile);

// Every start: each driver of the product's table found in the system folder.
void RegisterMediaCodecs();
// The same for drivers found in pszFolder (no trailing backslash); the number
// of drivers found.
int RegisterMediaCodecsFrom(const wchar_t* pszFolder, const TCodecRegistry& reg);
