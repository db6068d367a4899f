// The video-conference library's local recording: the simulated media write
// the streams' frames into files and watch the drive.
#include <cstdio>
#include <cstring>
#include "ZqvMtMedia.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

namespace
{
// Sends recording commands to the core and, once it answers ZQVMT_OK, to the simulated media under
// the same function name. Pause, resume and stop need only a stream number and share RecSelector;
// start and disk alarm work on a local copy of the caller's struct. The core's result is returned,
// not the media's.
u32 RecForward(const char* pszFunc, const char* pszArgs, u32 dwArg, const void* pRecord, u32 dwLen)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_OnCommand(pszFunc, dwArg, pRecord, dwLen);
    return dwResult;
}

u32 RecSelector(const char* pszFunc, u32 dwStream)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%u", dwStream);
    return RecForward(pszFunc, sz, dwStream, nullptr, 0);
}
}

PELMAR_API u32 ZqvMt_StartRecCmd(const TRecStartParam* ptParam, u32)
{
    // A null ptParam leaves a zeroed record, which is still sent.
    TRecStartParam t = {};
    if (ptParam)
        t = *ptParam;
    // Both texts must end inside their arrays before "%s" reads them. Doing this on the copy
    // leaves the caller's const struct alone.
    t.achFolder[sizeof(t.achFolder) - 1] = '\0';
    t.achFileName[sizeof(t.achFileName) - 1] = '\0';
    char sz[440];
    snprintf(sz, sizeof(sz), "%u %u %s %s", t.dwStream, t.bSecond, t.achFolder, t.achFileName);
    return RecForward(__func__, sz, t.dwStream, &t, sizeof(t));
}

PELMAR_API u32 ZqvMt_PauseRecCmd(u32 dwStream, u32) { return RecSelector(__func__, dwStream); }
PELMAR_API u32 ZqvMt_ResumeRecCmd(u32 dwStream, u32) { return RecSelector(__func__, dwStream); }
PELMAR_API u32 ZqvMt_StopRecCmd(u32 dwStream, u32) { return RecSelector(__func__, dwStream); }

PELMAR_API u32 ZqvMt_SetRecDiskAlarmLevelCmd(const TRecDiskAlarm* ptAlarm, u32)
{
    TRecDiskAlarm t = {};
    if (ptAlarm)
        t = *ptAlarm;
    t.achDrive[sizeof(t.achDrive) - 1] = '\0';
    char sz[300];
    snprintf(sz, sizeof(sz), "%s %u %u", t.achDrive, t.dwLowMb, t.dwFullMb);
    // The alarm belongs to a drive, not a stream, so the number passed is 0.
    return RecForward(__func__, sz, 0, &t, sizeof(t));
}
