// The desktop-sharing library's PC assistant stream: the start and stop
// request goes over the conference server, which opens or closes the channel;
// the capture and sending run in the simulated platform (ZqvSimContent.h); the
// encoder and sender settings are logged for the tests to read.
#include <cstdio>
#include <cstring>
#include <string>
#include "ZqvMtMedia.h"
#include "ZqvSimConf.h"
#include "ZqvSimContent.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

namespace
{
// Records the call and hands back the simulation's result, which the exports return to their
// caller. Most that act on the simulated platform do so only when it is ZQVMT_OK. The name is a
// parameter because __func__ in here would name this helper.
u32 Log(const char* pszFunc, const char* pszArgs = nullptr, const void* pRecord = nullptr, u32 dwLen = 0)
{
    return ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
}

// For commands with a single number. The largest, 4294967295, takes ten digits and fits the
// buffer.
u32 LogWord(const char* pszFunc, u32 dwValue)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%u", dwValue);
    return Log(pszFunc, sz);
}

// The first part of the address is in the lowest byte: 0x0100007F gives 127.0.0.1. Returning a
// string lets one snprintf use several addresses, each living until that call ends.
std::string Ip(u32 dwIp)
{
    char sz[20];
    snprintf(sz, sizeof(sz), "%u.%u.%u.%u", dwIp & 0xFF, (dwIp >> 8) & 0xFF, (dwIp >> 16) & 0xFF, dwIp >> 24);
    return sz;
}
}

HALLUM_API u32 ZqvMt_VNCSndPcAssStreamReq(const TTransAddr* ptAddr, u32 bStart, u32)
{
    TTransAddr t = {};
    if (ptAddr)
        t = *ptAddr;
    char sz[64];
    snprintf(sz, sizeof(sz), "%s %u %u", Ip(t.dwIp).c_str(), t.dwPort, bStart);
    u32 dwResult = Log(__func__, sz, &t, sizeof(t));
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, bStart, &t, sizeof(t));
    return dwResult;
}

// Carries no arguments: the function name alone tells the simulated conference whether the sending
// or the receiving state is asked for.
HALLUM_API u32 ZqvMt_VNCGetAssSndVidStatusReq(u32)
{
    u32 dwResult = Log(__func__);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, nullptr, 0);
    return dwResult;
}

HALLUM_API u32 ZqvMt_VNCGetAssRcvVidStatusReq(u32)
{
    u32 dwResult = Log(__func__);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, nullptr, 0);
    return dwResult;
}

HALLUM_API u32 ZqvMt_VNCReportEncoderStatistic(u32) { return Log(__func__); }

HALLUM_API u32 ZqvMt_VNCSetDeskDrawHwnd(HWND hWnd, u32)
{
    char sz[32];
    // Widened to 64 bits so that one format fits handles of either pointer size; a null window is
    // logged as 0.
    snprintf(sz, sizeof(sz), "%llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hWnd)));
    u32 dwResult = Log(__func__, sz);
    if (dwResult == ZQVMT_OK)
        ZqvSimContent_SetTarget(hWnd);
    return dwResult;
}

HALLUM_API u32 ZqvMt_VNCStartVideoCap(u32)
{
    u32 dwResult = Log(__func__);
    // A refused call never starts the capture; otherwise the caller gets the capture's own result,
    // so its failure is not hidden.
    return dwResult == ZQVMT_OK ? ZqvSimContent_StartCapture() : dwResult;
}

HALLUM_API u32 ZqvMt_VNCStartVideoEnc(u32) { return Log(__func__); }
HALLUM_API u32 ZqvMt_VNCStopVideoEnc(u32) { return Log(__func__); }

HALLUM_API u32 ZqvMt_VNCStopVideoCap(u32)
{
    // Stopping does not wait for the logged result: the capture ends even when the call is then
    // answered with an error.
    ZqvSimContent_StopCapture();
    return Log(__func__);
}

HALLUM_API u32 ZqvMt_VNCSetNetSndVideoParam(const TNetSndParam* ptParam, u32)
{
    TNetSndParam t = {};
    if (ptParam)
        t = *ptParam;
    char sz[128];
    // The text shows the first remote address pair alone; the whole record goes along with it, so
    // a test can read the others there.
    snprintf(sz, sizeof(sz), "%u %s:%u %s:%u -> %s:%u %s:%u", t.byCnt, Ip(t.tLocalRtp.dwIp).c_str(), t.tLocalRtp.dwPort,
             Ip(t.tLocalRtcp.dwIp).c_str(), t.tLocalRtcp.dwPort, Ip(t.atRemote[0].tRtp.dwIp).c_str(),
             t.atRemote[0].tRtp.dwPort, Ip(t.atRemote[0].tRtcp.dwIp).c_str(), t.atRemote[0].tRtcp.dwPort);
    return Log(__func__, sz, &t, sizeof(t));
}

HALLUM_API u32 ZqvMt_VideoEnableRtpExStrip(u32 bEnable, u32) { return LogWord(__func__, bEnable); }

// The address record is not read, so the log shows just the switch.
HALLUM_API u32 ZqvMt_VNCVideoSendEnableNatTraversal(u32 bEnable, const TNetSndParam*, u32)
{
    return LogWord(__func__, bEnable);
}

HALLUM_API u32 ZqvMt_VNCSetVidSrtpCrypto(const TSrtpParam*, u32) { return Log(__func__); }

HALLUM_API u32 ZqvMt_VNCSetVidEncryptKey(const u8*, u8 byKeyMode, u32 dwValue, u32)
{
    // The key itself is never logged.
    char sz[32];
    snprintf(sz, sizeof(sz), "%u %u", byKeyMode, dwValue);
    return Log(__func__, sz);
}

HALLUM_API u32 ZqvMt_VNCSetSndNetBand(u32 dwBitrate, u32) { return LogWord(__func__, dwBitrate); }

HALLUM_API u32 ZqvMt_VNCSetVideoActivePT(u8 byPayload, u8 byChannelPayload, u32)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%u %u", byPayload, byChannelPayload);
    return Log(__func__, sz);
}

HALLUM_API u32 ZqvMt_VNCSetVideoEncParam(const TVideoEncParam* ptParam, u32)
{
    TVideoEncParam t = {};
    if (ptParam)
        t = *ptParam;
    char sz[96];
    // For example, format 1 at 1280 by 720 reads "1 1280x720 30 fps 2048 kbit/s"; a null parameter
    // gives zeros throughout.
    snprintf(sz, sizeof(sz), "%u %ux%u %u fps %u kbit/s", t.emFormat, t.dwWidth, t.dwHeight, t.dwFrameRate, t.dwBitrate);
    return Log(__func__, sz, &t, sizeof(t));
}

HALLUM_API u32 ZqvMt_VNCVideoSetVidCapToEncZoomPolicy(u32 dwPolicy, u32) { return LogWord(__func__, dwPolicy); }

HALLUM_API u32 ZqvMt_VNCSetNetFeedbackVideoParam(u16 wTimeSpan, u32 dwValue, u32)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%u %u", wTimeSpan, dwValue);
    return Log(__func__, sz);
}

HALLUM_API u32 ZqvMt_VNCStartSendVideo(u32 dwValue, u32)
{
    u32 dwResult = LogWord(__func__, dwValue);
    // Sending is switched on only after an accepted call, while the stop below switches it off
    // first, whatever result is then returned.
    if (dwResult == ZQVMT_OK)
        ZqvSimContent_SetSending(1);
    return dwResult;
}

HALLUM_API u32 ZqvMt_VNCStopSendVideo(u32)
{
    ZqvSimContent_SetSending(0);
    return Log(__func__);
}
HALLUM_API u32 ZqvMt_VNCSetFastUpdate(u32 dwValue, u32) { return LogWord(__func__, dwValue); }
// Reads one word through the pointer. Null is logged as 0, the same as a pointer to 0, so the log
// cannot tell them apart.
HALLUM_API u32 ZqvMt_VNCSetChanActive(const u32* pdwActive, u32) { return LogWord(__func__, pdwActive ? *pdwActive : 0); }
HALLUM_API u32 ZqvMt_VNCSetVideoSendId(const void*, u32 dwValue, u32) { return LogWord(__func__, dwValue); }
HALLUM_API u32 ZqvMt_VNCSetVidFecEnable(u32 bEnable, u32) { return LogWord(__func__, bEnable); }
