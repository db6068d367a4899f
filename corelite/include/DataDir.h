#pragma once
// The machine-wide data folder of the product, always ending with a backslash.
#include "CoreliteApi.h"
#include <windows.h>

// Path of a shell special folder (CSIDL value), cut to capacity - 1 characters; 0 on failure.
CORELITE_API int GetShellFolderPath(wchar_t* dst, int capacity, int csidl);
// The public documents folder + word + "\" (the executable's folder on systems before NT 6).
CORELITE_API int GetProductDataDir(wchar_t* dst, int capacity, const wchar_t* word);
// GetProductDataDir with the word "Velmora".
CORELITE_API int GetDataDir(wchar_t* dst, int capacity);
// The fixed-capacity form the smaller programs use: 260 characters.
inline int GetDataDir(wchar_t (&dst)[260]) { return GetDataDir(dst, 260); }
// Copies into the folder `to` (made when missing) each plain file of `from`
// that `to` lacks; nothing in `to` is replaced. The number copied, or -1 when
// `to` cannot be made.
CORELITE_API int CopyMissingFiles(const wchar_t* from, const wchar_t* to);
