// The diagnosis library's microphone and speaker power tests: synthetic
// levels from the simulated media every 200 ms while a test runs.
#include <cstdio>
#include "ZqvMtMedia.h"
#include "ZqvSimCore.h"
#include "ZqvSimMedia.h"

namespace
{
u32 PowerTest(const char* pszFunc, u32 dwSelector, u32 dwValue, u32 bStart)
{
    char sz[48];
    snprintf(sz, sizeof(sz), "%u %u %u", dwSelector, dwValue, bStart);
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, sz, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimMedia_OnCommand(pszFunc, bStart, nullptr, 0);
    return dwResult;
}
}

FALVRI_API u32 ZqvMt_DiagnoseAudioInPowerTestCmd(u32 dwSelector, u32 dwValue, u32 bStart, u32)
{
    return PowerTest(__func__, dwSelector, dwValue, bStart);
}

FALVRI_API u32 ZqvMt_DiagnoseAudioOutPowerTestCmd(u32 dwSelector, u32 dwValue, u32 bStart, u32)
{
    return PowerTest(__func__, dwSelector, dwValue, bStart);
}
