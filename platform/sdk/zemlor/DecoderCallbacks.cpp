// The kernel's decoder callbacks. No decoded media exists here: the callbacks
// are kept and the calls logged.
#include <cstdio>
#include "ZqvMtConf.h"
#include "ZqvSimCore.h"

namespace
{
void* g_pfnAudioPcm = nullptr;
void* g_pfnVideoI420 = nullptr;
}

ZEMLOR_API u32 ZqvMt_MediaDecCallBackControlCmd(u32 dw1, u32 dw2, u32 dw3, u32 dw4)
{
    char szArgs[64];
    snprintf(szArgs, sizeof(szArgs), "%u %u %u %u", dw1, dw2, dw3, dw4);
    return ZqvSimCore_OnCall(__func__, szArgs, nullptr, 0);
}

ZEMLOR_API u32 ZqvMt_SetAudioDecPCMCallBack(void* pfnCallback)
{
    g_pfnAudioPcm = pfnCallback;
    return ZqvSimCore_OnCall(__func__, pfnCallback ? "set" : "cleared", nullptr, 0);
}

ZEMLOR_API u32 ZqvMt_SetVideoDecI420CallBack(void* pfnCallback)
{
    g_pfnVideoI420 = pfnCallback;
    return ZqvSimCore_OnCall(__func__, pfnCallback ? "set" : "cleared", nullptr, 0);
}
