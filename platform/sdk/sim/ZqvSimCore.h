// What the SDK module libraries call in the simulated platform core.
#pragma once

#include "ZqvMtDefs.h"
#include "ZqvSim.h"

// Records the call (name, argument text, the record passed) and returns the
// status the platform answers with.
ZQVSIM_API u32 ZqvSimCore_OnCall(const char* pszFunc, const char* pszArgs, const void* pRecord,
                                 u32 dwRecordLen);
// The base module's notify callback, through which every event is raised.
ZQVSIM_API void ZqvSimCore_SetNotify(PFN_ZqvMtNotify pfnNotify);
