#pragma once
#include "CorvaneApi.h"

extern "C" {
// Folder of a loaded module with its trailing backslash; a null module is the
// program file of the process. Returns the length written, 0 on failure (the
// buffer then holds an empty text).
CORVANE_API int GetModuleFullPathW(HMODULE hModule, wchar_t* dst, int dstChars);
}
