/*
 * Registers a module with TarskRegistModule under its bare file name; a null handle stands for the
 * module that contains the caller.
 */
#include "TarskReg.h"

#include <string.h>

#include "Tarsk.h"

// Not inlined, so that the return address is the caller's.
__attribute__((noinline)) BOOL ModuleRegToTarsk(HMODULE hModule)
{
    if (!hModule) {
        void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
        // The reference count is left alone, so no FreeLibrary is owed for this handle.
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                static_cast<LPCWSTR>(caller), &hModule))
            return FALSE;
    }
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(hModule, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut.
    if (n == 0 || n >= MAX_PATH)
        return FALSE;
    const char* name = strrchr(path, '\\');
    name = name ? name + 1 : path;
    return TarskRegistModule(name);
}
