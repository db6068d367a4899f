// Control interface of the simulated platform behind the SDK stand-in.
// For tests and tools only: product code never calls these.
#pragma once

#include <stdint.h>

#if defined(ZQVSIM_EXPORTS)
#define ZQVSIM_API extern "C" __declspec(dllexport)
#else
#define ZQVSIM_API extern "C" __declspec(dllimport)
#endif

// Forgets the call log, the result overrides and the loaded world; waits for
// events already queued to be raised first. The notify callback stays.
ZQVSIM_API void ZqvSim_Reset();

// Loads the world from a JSON file (UTF-8). 1 on success, 0 when the file is
// missing or malformed (the previous world stays). Without a load or reset
// before the first SDK call, the platform reads the file named by the
// environment variable ZQVSIM_WORLD, else platform.json beside zqvsim.dll.
ZQVSIM_API int ZqvSim_LoadWorld(const wchar_t* pszPath);
// That default lookup now: 1 when a world was found and loaded, else 0.
ZQVSIM_API int ZqvSim_LoadDefaultWorld();

// Queues an event with copies of its bodies; the SDK thread raises it later
// through the notify callback. A null body or a zero length gives a null body.
// 1 when queued, 0 when a body is larger than the SDK ever sends.
ZQVSIM_API int ZqvSim_InjectEvent(uint32_t dwEvent, const void* pBody1, uint32_t dwLen1,
                                  const void* pBody2, uint32_t dwLen2);

// Waits until every queued event has been raised. 1 when idle, 0 on time-out.
ZQVSIM_API int ZqvSim_WaitIdle(uint32_t dwTimeoutMs);

// Number of events raised through the notify callback since the last reset.
ZQVSIM_API uint32_t ZqvSim_GetRaisedCount();

// The log of SDK calls received, in order. Each entry is the function name,
// optionally followed by a blank and its arguments, e.g. "ZqvMt_SYSStartService im".
ZQVSIM_API uint32_t ZqvSim_GetCallCount();
// Copies entry nIndex (UTF-8, NUL-terminated, cut to the buffer). Length of
// the full entry, or -1 when the index is out of range.
ZQVSIM_API int ZqvSim_GetCall(uint32_t nIndex, char* pszBuf, uint32_t dwBufSize);

// Copies the last record passed to the named function (start record, session
// parameters, service table, ...). Bytes copied, -1 when it was never called.
ZQVSIM_API int ZqvSim_GetLastRecord(const char* pszFunc, void* pBuf, uint32_t dwBufSize);

// From now on the named function returns dwResult instead of success.
ZQVSIM_API void ZqvSim_SetResult(const char* pszFunc, uint32_t dwResult);
