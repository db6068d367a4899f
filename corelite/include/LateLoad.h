#pragma once
// Libraries a module imports through a delay-import library are loaded at the
// first call into them, by full path from the module's own folder (or the
// system folder for a system library): never along the search path, where another folder's file of that name could be
// taken. Each such module defines its hook once (LATE_LOAD_HOOK below).
#include "CoreliteApi.h"
#include <windows.h>
#include <delayimp.h>

// The library named (a bare file name) from the folder of hOwner; null, with
// the last error set, when the name has a folder part or the file does not
// load from there.
CORELITE_API HMODULE LoadLibraryBeside(HMODULE hOwner, const char* pszDll);

// The library named (a bare file name) from the system folder; null, with the
// last error ERROR_MOD_NOT_FOUND, when no file of that name is there.
CORELITE_API HMODULE LoadSystemLibrary(const char* pszDll);

// The delay-load notification of the module hOwner: takes a system library
// from the system folder and any other from hOwner's folder. A library that does not load there ends the program with a box that
// names the file, as a missing import did when the program started: the call
// that needed it cannot go on.
CORELITE_API FARPROC LateLoadNotify(unsigned dliNotify, PDelayLoadInfo pdli, HMODULE hOwner);

extern "C" IMAGE_DOS_HEADER __ImageBase;

#define LATE_LOAD_HOOK                                                                       \
    static FARPROC WINAPI LateLoadHookOfThisModule(unsigned dliNotify, PDelayLoadInfo pdli) \
    {                                                                                        \
        return LateLoadNotify(dliNotify, pdli, reinterpret_cast<HMODULE>(&__ImageBase));     \
    }                                                                                        \
    extern "C" PfnDliHook __pfnDliNotifyHook2 = LateLoadHookOfThisModule
