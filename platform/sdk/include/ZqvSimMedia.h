// Control of the simulated platform's media in this process: the devices of
// the world's "devices" section ({"waveIn": [{"name", "id"}], "waveOut",
// "videoCapture"}; the first is current), plugged in and removed, and what
// the SDK keeps of volumes and mute. For tests and tools only.
#pragma once

#include <stdint.h>
#include "ZqvSim.h"

// kind: "waveIn", "waveOut" or "videoCapture". A plug or removal raises the
// device-check event of its kind (2182 audio, 2183 video); 0 when refused
// (an unknown kind, a known identity plugged again, an unknown one removed).
ZQVSIM_API int ZqvSimMedia_PlugDevice(const char* pszKind, const char* pszName, const char* pszId);
ZQVSIM_API int ZqvSimMedia_UnplugDevice(const char* pszKind, const char* pszId);
// The SDK's stored volume of "in" or "out", as set (a test may store past 31).
ZQVSIM_API void ZqvSimMedia_SetVolume(const char* pszWhich, uint32_t dwVolume);
// 1 while a power test of "in" or "out" runs.
ZQVSIM_API int ZqvSimMedia_IsPowerTestRunning(const char* pszWhich);

// The SDK modules' media commands enter here after the core logged them.
ZQVSIM_API void ZqvSimMedia_OnCommand(const char* pszFunc, uint32_t dwArg, const void* pRecord, uint32_t dwLen);
ZQVSIM_API uint32_t ZqvSimMedia_GetVolume(int bIn);
