#pragma once
// Libraries a module imports through a delay-import library are loaded at the
// first call into them, from the module's own folder by full path: never
// along the search path, where another folder's file of that name could be
// taken. Each such module defines its hook once (LATE_LOAD_HOOK below).
#include "CoreliteApi.h"
#include <windows.h>
#include <delayimp.h>

// The library named (a bare file name) from the folder of hOwner; null, with
// the last error set, when the name has a folder part or the file does not
// load from there.
CORELITE_API HMODULE LoadLibraryBeside(HMODULE hOwner, const char* pszDll);

// The delay-load notification of the module hOwner: takes the library from its
// folder. A library that does not load there ends the program with a box that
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
