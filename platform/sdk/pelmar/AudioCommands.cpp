// The video-conference library's audio device commands over the simulated
// media: device selection, local mute and quiet.
#include <cstdio>
#include "ZqvMtMedia.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

namespace
{
// Reduces every audio command to a device record or an on/off number, reports it to the core and,
// only on ZQVMT_OK, passes it to the simulated media. The media part tells the commands apart by
// the function name, so that name has to come from the entry point itself.
u32 AudForward(const char* pszFunc, const char* pszArgs, u32 dwArg, const void* pRecord, u32 dwLen)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_OnCommand(pszFunc, dwArg, pRecord, dwLen);
    return dwResult;
}

u32 AudDevice(const char* pszFunc, const TMtDevInfo* ptDev)
{
    TMtDevInfo d = {};
    if (ptDev)
        d = *ptDev;
    // The id is used as log text, so it must end in a zero byte; the caller's record stays
    // untouched because this is a copy.
    d.achDevId[sizeof(d.achDevId) - 1] = '\0';
    return AudForward(pszFunc, d.achDevId, 0, ptDev ? &d : nullptr, ptDev ? sizeof(d) : 0);
}

u32 AudFlag(const char* pszFunc, u32 bOn)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%u", bOn);
    return AudForward(pszFunc, sz, bOn, nullptr, 0);
}
}

PELMAR_API u32 ZqvMt_AudSetWaveInDevCmd(const TMtDevInfo* ptDev, u32) { return AudDevice(__func__, ptDev); }
PELMAR_API u32 ZqvMt_AudSetWaveOutDevCmd(const TMtDevInfo* ptDev, u32) { return AudDevice(__func__, ptDev); }
PELMAR_API u32 ZqvMt_AudMuteLocalMicCmd(u32 bMute, u32) { return AudFlag(__func__, bMute); }
PELMAR_API u32 ZqvMt_AudQuiteLocalSpeakerCmd(u32 bQuiet, u32) { return AudFlag(__func__, bQuiet); }
