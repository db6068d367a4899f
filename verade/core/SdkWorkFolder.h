// The SDK's working folder: the data folder, or in callback mode the folder of
// the product word followed by "SDK" (common documents on NT 6 and later, the
// program's folder before).
#pragma once

#include <windows.h>

int GetSdkWorkFolder(wchar_t* pszBuf, int nCapacity);
