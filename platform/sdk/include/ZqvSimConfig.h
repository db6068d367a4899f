// The configuration the simulated platform keeps for the SDK's configuration
// calls, by name ("CallProtocol", "H323Pxy", ...). The module libraries store
// what a Set call is given and answer a Get call from it; tests read it back
// or preset what the SDK will answer. Not for product code.
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

// Forgets everything set and restores the platform's defaults.
ZQVSIM_API void ZqvSim_ResetConfig();

// Keeps a copy of the value under the name, replacing an earlier one.
ZQVSIM_API void ZqvSim_SetConfig(const char* pszName, const void* pData, uint32_t dwLen);

// Copies the kept value (cut to the buffer). Bytes copied, -1 when nothing is kept.
ZQVSIM_API int ZqvSim_GetConfig(const char* pszName, void* pBuf, uint32_t dwBufSize);

// The same for a 32-bit value; dwDefault when nothing is kept.
ZQVSIM_API uint32_t ZqvSim_GetConfigWord(const char* pszName, uint32_t dwDefault);
ZQVSIM_API void ZqvSim_SetConfigWord(const char* pszName, uint32_t dwValue);
