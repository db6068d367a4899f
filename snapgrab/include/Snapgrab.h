#pragma once
// snapgrab.dll's exports, taken by name by the program's capture answerer.
#include <windows.h>

#ifdef SNAPGRAB_EXPORTS
#define SNAPGRAB_API extern "C" __declspec(dllexport)
#else
#define SNAPGRAB_API extern "C" __declspec(dllimport)
#endif

// Runs the modal capture; pszPicDir (may be null) is the save folder with its
// trailing backslash.
SNAPGRAB_API void __cdecl DoSnapgrab(const wchar_t* pszPicDir);
// How the last capture ended; -1 while none has closed.
SNAPGRAB_API int __cdecl GetQuitType();
// 1 when the last capture wrote a picture into the save folder.
SNAPGRAB_API int __cdecl IsPicFileSaved();
// Copies the last saved picture's path with its terminating zero; 0 when the
// buffer is null, there is no path, or nChars is not above its length + 1.
SNAPGRAB_API int __cdecl GetPicFileSavedPath(wchar_t* pszBuffer, int nChars);

typedef void(__cdecl* PFN_DoSnapgrab)(const wchar_t* pszPicDir);
typedef int(__cdecl* PFN_GetQuitType)();
typedef int(__cdecl* PFN_IsPicFileSaved)();
typedef int(__cdecl* PFN_GetPicFileSavedPath)(wchar_t* pszBuffer, int nChars);
