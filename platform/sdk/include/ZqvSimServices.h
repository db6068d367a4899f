// Control of the simulated platform's network-management, REST and portrait
// services. For tests and tools only.
//
// World file (beside "login"):
//   "nms":  {"bandwidth": {"type": 0, "up": 2048, "down": 4096}}
//   "rest": {"notices":  {"<id>": {"type": 112, "subject": 77, "text": "..."}},
//            "meetings": {"<id>": "subject"}, "rooms": {...}, "regulars": {...},
//            "failures": {"notice": 0, "meeting": 2, "room": 0, "regular": 0},
//            "roomErrorId": 0}
// A failure count makes that many answers of the kind fail before one succeeds.
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

// Pushes a meeting-notice list (event 4103) of the world's notices with these ids.
ZQVSIM_API int ZqvSim_PushNotices(const uint32_t* pdwIds, uint32_t dwCount);
// From now on that many answers of a kind ("notice", "meeting", "room", "regular") fail first.
ZQVSIM_API void ZqvSim_SetRestFailures(const char* pszKind, uint32_t dwCount);

// The NMS asks for the logs (1505), for the device performance (1506), or drops the terminal (1401).
ZQVSIM_API void ZqvSim_RequestLogPack();
ZQVSIM_API void ZqvSim_RequestDevicePerformance();
ZQVSIM_API void ZqvSim_DropNmsLink();
// The last pack state reported, -1 when none since the reset.
ZQVSIM_API int ZqvSim_GetPackState();
// Entry names of the last uploaded log package, in archive order; -1 past the end.
ZQVSIM_API uint32_t ZqvSim_GetUploadedCount();
ZQVSIM_API int ZqvSim_GetUploadedEntry(uint32_t nIndex, char* pszBuf, uint32_t dwBufSize);
// The bytes of the crash log last reported (the file the report named); -1 when none.
ZQVSIM_API int ZqvSim_GetCrashLog(void* pBuf, uint32_t dwBufSize);

// A user whose portrait lies at an address; the download copies the source file.
ZQVSIM_API void ZqvSim_AddPortraitUser(const char* pszId, const char* pszUrl, const wchar_t* pszSource);
// The user the own-portrait upload and reset belong to.
ZQVSIM_API void ZqvSim_SetOwnPortraitUser(const char* pszId);
// The portrait address the platform holds for a user now (UTF-8); -1 when none.
ZQVSIM_API int ZqvSim_GetPortraitUrl(const char* pszId, char* pszBuf, uint32_t dwBufSize);
// User-information answer (6083) for comma-separated ids, account answer (6091) for one.
ZQVSIM_API int ZqvSim_RaiseUserInfo(const char* pszIds);
ZQVSIM_API int ZqvSim_RaiseAccountInfo(const char* pszId);
