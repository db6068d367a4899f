// The video-conference library's drawing windows and the conference's
// encryption type: windows go to the simulated media's drawing thread, the
// encryption question to the conference server.
#include <cstdio>
#include "ZqvMtMedia.h"
#include "ZqvSimConf.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

PELMAR_API u32 ZqvMt_SetPlayHwndCmd(u32 dwStream, u32 dwValue, HWND hWnd, u32)
{
    char sz[64];
    snprintf(sz, sizeof(sz), "%u %u %llu", dwStream, dwValue,
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hWnd)));
    u32 dwResult = ZqvSimCore_OnCall(__func__, sz, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_SetPlayWindow(dwStream, hWnd);
    return dwResult;
}

PELMAR_API u32 ZqvMt_ClearWindowCmd(u32 dwStream, u32 dwValue, u32)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%u %u", dwStream, dwValue);
    u32 dwResult = ZqvSimCore_OnCall(__func__, sz, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_ClearWindow(dwStream);
    return dwResult;
}

PELMAR_API u32 ZqvMt_ConfGetEncryptTypeReq(u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, nullptr, 0);
    return dwResult;
}
