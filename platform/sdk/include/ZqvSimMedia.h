// Control of the simulated platform's media in this process: the devices of
// the world's "devices" section ({"waveIn": [{"name", "id"}], "waveOut",
// "videoCapture"}; the first is current; "configuredCamera": an id the SDK's
// configuration names; "cameraParams": {"hue": {"value", "min", "max",
// "default", "auto"}, "balance", "contrast", "saturation", "sharpness"}),
// plugged in and removed, and what the SDK keeps of volumes and mute. For
// tests and tools only.
#pragma once

#include <windows.h>
#include <stdint.h>
#include "ZqvSim.h"

// kind: "waveIn", "waveOut" or "videoCapture". A plug or removal raises the
// device-check event of its kind (2182 audio, 2183 video); 0 when refused
// (an unknown kind, a known identity plugged again, an unknown one removed).
ZQVSIM_API int ZqvSimMedia_PlugDevice(const char* pszKind, const char* pszName, const char* pszId);
ZQVSIM_API int ZqvSimMedia_UnplugDevice(const char* pszKind, const char* pszId);
// The SDK's stored volume of "in" or "out", as set (a test may store past 31).
ZQVSIM_API void ZqvSimMedia_SetVolume(const char* pszWhich, uint32_t dwVolume);
// The loss percentages the next call statistics report, received and sent, in place of the world's
// "media.loss"; a negative value goes back to the world's.
ZQVSIM_API void ZqvSimMedia_SetCallLoss(int32_t nRecv, int32_t nSend);
// 1 while a power test of "in" or "out" runs.
ZQVSIM_API int ZqvSimMedia_IsPowerTestRunning(const char* pszWhich);

// The SDK modules' media commands enter here after the core logged them.
ZQVSIM_API void ZqvSimMedia_OnCommand(const char* pszFunc, uint32_t dwArg, const void* pRecord, uint32_t dwLen);
ZQVSIM_API uint32_t ZqvSimMedia_GetVolume(int bIn);
// The camera the SDK's configuration names (a TMtDevInfo).
ZQVSIM_API void ZqvSimMedia_GetConfiguredCamera(void* pDev, uint32_t dwLen);

// Video. Every window handed to a stream (0 preview, 1 first, 7 second) is
// painted at 10 frames/s from a drawing thread: a band over the top eighth in
// the colour of the source's number, then its name and a frame counter.
// Stream 0 shows this terminal while the world lists a camera, 1 the peer of a
// call or the terminal seen in a conference, 7 the dual stream's sender. A
// window value of 1 and a stream without source draw nothing; a cleared window
// is blanked, and the stream's next frame draws again.
ZQVSIM_API void ZqvSimMedia_SetPlayWindow(uint32_t dwStream, HWND hWnd);
ZQVSIM_API void ZqvSimMedia_ClearWindow(uint32_t dwStream);
// The band colour of a source, by its number ("" gives black).
ZQVSIM_API uint32_t ZqvSimMedia_ColourOf(const char* pszNumber);
// The first stream follows its sender's camera: while the sender's encoder is off no frame is drawn (the
// last picture stays), while it sends its static picture the window is filled with this colour and the
// sender's name.
ZQVSIM_API uint32_t ZqvSimMedia_StaticPictureColour();
// Frames drawn into the stream's window so far; the number whose picture it shows.
ZQVSIM_API uint32_t ZqvSimMedia_GetFrameCount(uint32_t dwStream);
ZQVSIM_API int ZqvSimMedia_GetSource(uint32_t dwStream, char* pszNumber, uint32_t dwLen);
// Settings records the SDK keeps by name; Get leaves the buffer alone when the
// record was never set.
ZQVSIM_API void ZqvSimMedia_SetRecord(const char* pszName, const void* p, uint32_t dwLen);
ZQVSIM_API int ZqvSimMedia_GetRecord(const char* pszName, void* p, uint32_t dwLen);

// Local recording: StartRecCmd writes FOLDER\NAME.avi (the main video) and,
// with the second stream, FOLDER\NAME_2.avi, uncompressed RIFF AVIs of the
// streams' frames at 10 frames/s; pause leaves frames out. The free space the
// alarm levels are checked against each second (MiB; UINT64_MAX: the drive's).
ZQVSIM_API void ZqvSimMedia_SetDiskFree(uint64_t ullMb);
// 1 while the stream (1 or 7) is recorded.
ZQVSIM_API int ZqvSimMedia_IsRecording(uint32_t dwStream);
