// Skin archives read through minizip: opened from a file or a memory block,
// entries read whole by name.
#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

class CResourceZip {
public:
    static HANDLE OpenFile(LPCWSTR pstrPath);
    // The block is copied; the caller may free it afterwards.
    static HANDLE OpenMemory(const void* pData, unsigned int len);
    static void Close(HANDLE hZip);
    enum { ZIP_OK = 1, ZIP_NOT_FOUND = 0, ZIP_FAILED = -1, ZIP_EMPTY = -2, ZIP_TOO_LARGE = -3 };
    // Reads the named entry whole into *ppData (malloc'ed, *pSize bytes).
    static int ReadEntry(HANDLE hZip, LPCWSTR pstrName, BYTE** ppData, DWORD* pSize,
                         DWORD dwMaxSize = 64u * 1024 * 1024);
};

}  // namespace LumoraCore
