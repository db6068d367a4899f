#pragma once
// Path helpers shared by the file classes (private to corelite).
#include <windows.h>

namespace corelite {

// Full path of pszFileName into a buffer of MAX_PATH characters, with the volume's case and
// name rules applied. On failure the given path, cut to 259 characters, is stored and false
// returned; a volume that cannot be queried keeps the full path and also returns false.
bool GetFullFilePath(wchar_t* pszPathOut, const wchar_t* pszFileName);

// UTC file time of a CUITime value (seconds since 1970).
FILETIME FileTimeFromSeconds(__int64 seconds);

} // namespace corelite
