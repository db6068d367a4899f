// The video-conference library's camera commands: selection and picture
// parameters go to the simulated media, picture grabs are logged, and the
// far-end camera commands travel over the conference server to their target.
#include <cstdio>
#include <cstring>
#include "ZqvMtMedia.h"
#include "ZqvSimConf.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

namespace
{
// Sends camera commands down three paths, each starting with the core's log. Selection, parameters
// and saved pictures continue to the simulated media through CamForward, far-end commands are
// packed by FarEnd into one TSimFarEnd record for the conference server, and ZqvMt_GrabPicCmd ends
// at the log. The second step runs only after the core returned ZQVMT_OK, and the caller gets the
// core's result.
u32 CamForward(const char* pszFunc, const char* pszArgs, u32 dwArg, const void* pRecord, u32 dwLen)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_OnCommand(pszFunc, dwArg, pRecord, dwLen);
    return dwResult;
}

u32 CamType(const char* pszFunc, u32 emType)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%u", emType);
    return CamForward(pszFunc, sz, emType, nullptr, 0);
}

u32 FarEnd(const char* pszFunc, u32 dwCamera, u32 dwValue, u32 dwAction, const TTerminalId* ptTarget)
{
    TSimFarEnd t = {};
    // Copying one byte less than the field holds, into a zeroed record, keeps the name terminated
    // even when it is cut.
    strncpy(t.achFunc, pszFunc, sizeof(t.achFunc) - 1);
    t.dwCamera = dwCamera;
    t.dwValue = dwValue;
    t.dwAction = dwAction;
    // Without a target both ids stay 0, and the command is still sent.
    if (ptTarget)
    {
        t.dwMcuId = ptTarget->McuId;
        t.dwTerId = ptTarget->TerId;
    }
    char sz[80];
    // Camera 1, value 2, action 0 and no target give "1 2 0 0 0". Five numbers of up to ten digits
    // with their spaces need 55 bytes including the terminator, so 80 is enough.
    snprintf(sz, sizeof(sz), "%u %u %u %u %u", dwCamera, dwValue, dwAction, t.dwMcuId, t.dwTerId);
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, sz, &t, sizeof(t));
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(pszFunc, dwAction, &t, sizeof(t));
    return dwResult;
}
}

PELMAR_API u32 ZqvMt_SetVidCapDevCmd(const TMtDevInfo* ptDev, u32)
{
    TMtDevInfo d = {};
    if (ptDev)
        d = *ptDev;
    d.achDevId[sizeof(d.achDevId) - 1] = '\0';
    // Unlike the audio device commands, a null device still sends a full record here, all zeros
    // with an empty id.
    return CamForward(__func__, d.achDevId, 0, &d, sizeof(d));
}

PELMAR_API u32 ZqvMt_GrabPicCmd(u32 dwA, u32 dwB, u32 dwC, u32)
{
    char sz[48];
    snprintf(sz, sizeof(sz), "%u %u %u", dwA, dwB, dwC);
    return ZqvSimCore_OnCall(__func__, sz, nullptr, 0);
}

PELMAR_API u32 ZqvMt_SavePicCmd(u32 dwStream, u32 dwA, u32 dwB, const char* pszPath, u32)
{
    char sz[320];
    snprintf(sz, sizeof(sz), "%u %u %u %s", dwStream, dwA, dwB, pszPath ? pszPath : "");
    // The record length leaves out the terminator, so the receiver must go by the length. It is
    // capped at 1024, while the logged text is cut by its own 320-byte buffer.
    size_t n = pszPath ? strnlen(pszPath, 1024) : 0;
    return CamForward(__func__, sz, dwStream, pszPath, static_cast<u32>(n));
}

PELMAR_API u32 ZqvMt_FeccCameraPantiltCmd(u32 dwCamera, u32 dwDirection, u32 dwAction, const TTerminalId* ptTarget, u32)
{
    return FarEnd(__func__, dwCamera, dwDirection, dwAction, ptTarget);
}

PELMAR_API u32 ZqvMt_FeccCameraAutoFocusCmd(u32 dwCamera, const TTerminalId* ptTarget, u32)
{
    // Auto focus has neither value nor action, so both are sent as 0.
    return FarEnd(__func__, dwCamera, 0, 0, ptTarget);
}

PELMAR_API u32 ZqvMt_FeccCameraFocusCmd(u32 dwCamera, u32 dwValue, u32 dwAction, const TTerminalId* ptTarget, u32)
{
    return FarEnd(__func__, dwCamera, dwValue, dwAction, ptTarget);
}

PELMAR_API u32 ZqvMt_FeccCameraBrightCmd(u32 dwCamera, u32 dwValue, u32 dwAction, const TTerminalId* ptTarget, u32)
{
    return FarEnd(__func__, dwCamera, dwValue, dwAction, ptTarget);
}

PELMAR_API u32 ZqvMt_FeccCameraZoomCmd(u32 dwCamera, u32 dwValue, u32 dwAction, const TTerminalId* ptTarget, u32)
{
    return FarEnd(__func__, dwCamera, dwValue, dwAction, ptTarget);
}

PELMAR_API u32 ZqvMt_CameraGetParamReq(u32 emType, u32) { return CamType(__func__, emType); }
PELMAR_API u32 ZqvMt_CameraGetDefaultParamReq(u32 emType, u32) { return CamType(__func__, emType); }

PELMAR_API u32 ZqvMt_CameraSetParamCmd(const TCameraParam* ptParam, u32)
{
    // A null parameter record is sent as zeros, which is logged as "0 0 0".
    TCameraParam t = {};
    if (ptParam)
        t = *ptParam;
    char sz[48];
    snprintf(sz, sizeof(sz), "%u %u %u", t.emType, t.nValue, t.bAuto);
    return CamForward(__func__, sz, t.emType, &t, sizeof(t));
}
