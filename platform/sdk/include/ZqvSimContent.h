// The simulated platform's content (assistant) stream in this process. While
// the SDK captures (ZqvMt_VNCStartVideoCap until ZqvMt_VNCStopVideoCap) a
// thread grabs the drawing target set by ZqvMt_VNCSetDeskDrawHwnd five times a
// second from the screen: the desktop window the whole screen, another window
// its rectangle, scaled down to fit 1280 x 1024, 24-bit. While sending
// (ZqvMt_VNCStartSendVideo until ZqvMt_VNCStopSendVideo) each frame goes,
// zlib-compressed and numbered from 1, through the conference server to the
// other members of the call or conference. A receiver keeps the last frame,
// draws it into the window of stream 7 and answers the calls below. A target
// that is no window fails the capture with its reason and stops the stream
// (3037, then the server's stop), so nobody gets a black picture.
#pragma once

#include <windows.h>
#include <stdint.h>
#include "ZqvSim.h"

// The capture's result when the target is no window.
#define SIMCONTENT_NO_TARGET 0x5C01u

#pragma pack(push, 1)
// Head of a content frame on the conference road; the compressed rows follow.
struct TSimContentHead
{
    uint32_t dwFrame;        // from 1 in each stream
    uint32_t dwWidth, dwHeight;
    uint32_t dwRawLen;       // dwWidth * 3 * dwHeight: top-down BGR rows, unpadded
    uint64_t qwCaptureUs;    // the sender's performance counter at capture, in microseconds
    char achFrom[33];        // the sender's number, filled in by the server
    uint8_t abyPad[3];
};
static_assert(sizeof(TSimContentHead) == 60, "content frame head");

// The last frame this process received.
struct TSimContentFrame
{
    uint32_t dwFrame;
    uint32_t dwWidth, dwHeight;
    uint32_t dwPackedLen;    // its compressed size on the road
    uint64_t qwCaptureUs;    // as sent
    uint64_t qwReceivedUs;   // this process's performance counter when it arrived, in microseconds
    uint32_t dwReceived;     // frames received in all
    char achFrom[33];
    uint8_t abyPad[3];
};
static_assert(sizeof(TSimContentFrame) == 72, "content frame record");
#pragma pack(pop)

// The performance counter in microseconds, as the frames carry it.
ZQVSIM_API uint64_t ZqvSimContent_NowUs();
// The last frame received: 0 when none came. With pBgr, copies its rows
// (dwWidth * 3 * dwHeight bytes, top-down BGR) when dwBufSize holds them.
ZQVSIM_API int ZqvSimContent_GetLastFrame(TSimContentFrame* pFrame, void* pBgr, uint32_t dwBufSize);
// From now on every frame received is written into the folder as a 24-bit
// bottom-up BMP "dual-N.bmp" (N its number); the one before is removed once
// the new one is whole. Empty or null stops it. 0 when the folder is missing.
ZQVSIM_API int ZqvSimContent_SaveFramesTo(const wchar_t* pszFolder);
// Writes the last frame received as a 24-bit BMP; 0 when none came or the
// file could not be written.
ZQVSIM_API int ZqvSimContent_SaveLastFrame(const wchar_t* pszPath);
// The sender's side: frames captured and sent, their compressed bytes in all,
// and why the last capture failed ("" when it did not).
ZQVSIM_API void ZqvSimContent_GetSent(uint32_t* pdwFrames, uint64_t* pqwBytes, char* pszReason, uint32_t dwLen);

// The hallum module's commands enter here after the core logged them.
ZQVSIM_API void ZqvSimContent_SetTarget(HWND hWnd);
ZQVSIM_API uint32_t ZqvSimContent_StartCapture();
ZQVSIM_API void ZqvSimContent_StopCapture();
ZQVSIM_API void ZqvSimContent_SetSending(int bSending);
